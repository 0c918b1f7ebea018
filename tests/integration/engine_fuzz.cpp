// Fuzz target: a program or transport stream through a whole play of the controller on the headless host,
// with AVI (Motion JPEG and PCM sound), WMV, JPEG and PNG outputs, in a temporary folder of its own that goes
// with the run.
#include "EngineHarness.h"

#include "avi/EncAVI2.h"

#include <cstddef>
#include <cstdint>
#include <fstream>

namespace
{

constexpr std::size_t kMaxInput = 64 * 1024;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > kMaxInput)
        size = kMaxInput;
    EngineHarness h;
    const fs::path source = h.temp / "fuzz.mpg";
    std::ofstream(source, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (h.Open(source.string()) != 0)
        return 0;
    h.host.audioRate = 0; // PCM at the source's rate
    h.view->Avi().GetSetting().m_fccHandler = MakeFourCC('M', 'J', 'P', 'G');
    h.doc->m_bOutAVI = TRUE;
    h.doc->m_bOutWMV = TRUE;
    h.doc->m_bOutJPG = TRUE;
    h.doc->m_bOutPNG = TRUE;
    h.Play();
    return 0;
}
