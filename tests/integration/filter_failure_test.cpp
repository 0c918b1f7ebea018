// A filter step that runs out of memory: error 501 is reported once, the picture is still previewed,
// and it goes into no file. The controller's own reallocations go through a stand-in (the test links
// with --wrap=realloc) that fails once for the size the test names: the luminance buffer's growth
// when a list of a 176x144 and a 352x240 file reaches its larger pictures.
#include "Dib.h"
#include "EngineHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>

extern "C" void* __real_realloc(void* block, std::size_t size);

namespace
{

std::atomic<std::size_t> gFailingSize{0};
std::atomic<int> gFailures{0};

} // namespace

extern "C" void* __wrap_realloc(void* block, std::size_t size)
{
    std::size_t failing = gFailingSize.load();
    if (failing != 0 && size == failing && gFailingSize.compare_exchange_strong(failing, 0)) {
        ++gFailures;
        return nullptr;
    }
    return __real_realloc(block, size);
}

namespace
{

TEST(FilterFailure, ThePictureIsPreviewedButWrittenNowhere)
{
    // Every picture previewed, where the failing step is the preview's; every 30th, where it is the
    // output's.
    for (const int interval : {1, 30}) {
        SCOPED_TRACE(interval);
        EngineHarness h;
        ASSERT_EQ(h.view->OpenFileList({WFixture("qcif.mpg"), WFixture("noaudio.mpg")}), 0);
        h.view->OnSetLumi(64, 0);
        h.doc->m_bOutJPG = TRUE;
        h.doc->m_nPreviewInterval = interval;
        int largerPreviews = 0;
        h.host.onPreview = [&](const BYTE*, const BITMAPINFOHEADER& picture, const PreviewPlacement&) {
            largerPreviews += picture.biWidth == 352 ? 1 : 0;
        };
        gFailures = 0;
        gFailingSize = static_cast<std::size_t>(Rgb24Stride(352)) * 240;
        h.Play();
        gFailingSize = 0;
        EXPECT_EQ(gFailures, 1);
        ASSERT_EQ(h.host.errorBoxes.size(), 1u);
        EXPECT_EQ(h.host.errorBoxes[0].caption, L"Error.No.0501");
        // The run ends with the picture whose filter failed, the first of the larger ones.
        const int failed = h.view->FrameCount();
        EXPECT_GE(failed, 24);
        std::vector<int> before(static_cast<std::size_t>(failed - 1));
        for (std::size_t i = 0; i < before.size(); ++i)
            before[i] = static_cast<int>(i) + 1;
        EXPECT_EQ(h.ImageNumbers(".jpg"), before);
        if (interval == 1) {
            EXPECT_EQ(largerPreviews, 1);
        }
    }
}

} // namespace
