// The chosen DVD subtitle stream in the outputs: burned into the pictures, or copied into a
// Matroska file as a subtitle track.
#include "VistrelView.h"

#include "Dib.h"
#include "SubtitleBurn.h"
#include "VistrelDoc.h"
#include "mp4/EncMp4.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr int kSubBurn = 1;

struct SubtitleCopy {
    std::vector<BYTE> data;
    std::int64_t start;
    std::int64_t duration;
};
} // namespace

bool CVistrelView::SubtitleToBurn(PictrixSubtitleImage& image)
{
    return m_doc.m_info.m_nSubMode == kSubBurn && Decoder().GetSubtitleImage(image) &&
           (m_doc.m_info.m_nSubForced == 0 || image.forced != 0);
}

// The subtitle goes into a copy of the decoder's picture, which the unfiltered-picture window keeps
// showing as decoded.
const BYTE* CVistrelView::BurnSubtitleInto(const BYTE* bits, const BITMAPINFOHEADER& h)
{
    PictrixSubtitleImage image{};
    if (!SubtitleToBurn(image))
        return bits;
    const int bytes = Rgb24Stride(h.biWidth) * std::abs(h.biHeight);
    if (!m_bufSubtitle.GetBuffer(bytes))
        return nullptr;
    std::memcpy(m_bufSubtitle.m_pBuff, bits, static_cast<std::size_t>(bytes));
    BurnSubtitle(m_bufSubtitle.m_pBuff, h.biWidth, std::abs(h.biHeight),
                 SubtitlePixels{image.pixels, image.x, image.y, image.width, image.height});
    return m_bufSubtitle.m_pBuff;
}

bool CVistrelView::CopiesSubtitles() const
{
    return m_doc.m_info.m_nSubMode != kSubBurn && m_doc.m_info.m_mp4.container == Mp4Choice::kMatroska;
}

void CVistrelView::PostSubtitleCopies(int count)
{
    CPictrix& decoder = Decoder();
    const int packets = CopiesSubtitles() ? decoder.GetSubtitlePacketCount() : 0;
    if (packets <= 0)
        return;
    auto copies = std::make_shared<std::vector<SubtitleCopy>>();
    for (int i = 0; i < packets; ++i) {
        PictrixSubtitlePacket packet{};
        if (decoder.GetSubtitlePacket(i, packet))
            copies->push_back({{packet.data, packet.data + packet.bytes}, packet.start, packet.duration});
    }
    // Ahead of the picture's frame: the writer places the packets from the start of its next picture.
    m_outputs.Mp4().Post(OutputPipeline::Key(count, OutputPipeline::kMp4Frame), [this, copies] {
        for (const SubtitleCopy& copy : *copies) {
            const int e = Mp4().WriteSubtitle(copy.data.data(), static_cast<int>(copy.data.size()),
                                              copy.start, copy.duration);
            if (e != 0)
                return e;
        }
        return 0;
    });
}
