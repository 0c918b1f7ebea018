#include "StatusBoxes.h"

#include "VistrelDoc.h"

#include <cwchar>
#include <limits>

namespace
{

std::wstring Hms(unsigned int t)
{
    wchar_t text[64];
    std::swprintf(text, 64, L"%02d:%02d:%02d", static_cast<int>(t / 3600), static_cast<int>(t % 3600 / 60),
                  static_cast<int>(t % 60));
    return text;
}

StatusBox Box(int left, int top, int right, int bottom, BYTE r, BYTE g, BYTE b, std::wstring text)
{
    StatusBox box;
    box.rect = {left, top, right, bottom};
    box.red = r;
    box.green = g;
    box.blue = b;
    box.text = std::move(text);
    return box;
}

} // namespace

unsigned int RemainingSeconds(unsigned int elapsed, std::uint64_t pos, std::uint64_t start, std::uint64_t end)
{
    if (!(start < pos && pos < end))
        return 0;
    return static_cast<unsigned int>(static_cast<double>(elapsed) * static_cast<double>(end - pos) /
                                     static_cast<double>(pos - start));
}

int SliderUnits(std::uint64_t pos)
{
    return static_cast<int>(static_cast<std::int64_t>(pos) / 2048);
}

StatusPicture BuildStatus(const StatusInputs& in)
{
    StatusPicture picture;
    picture.inputs = in;
    const bool jp = in.japanese;
    picture.boxes.push_back(Box(160, 3, 310, 23, 0, 255, 0, Hms(in.timeSeconds)));

    StatusBox state;
    if (in.state == kStatePaused || in.state == kStateStepOne)
        state = Box(10, 3, 150, 23, 255, 0, 255, jp ? L"【一時停止中】" : L"[Pause]");
    else if (in.state == kStateStopped)
        state = Box(10, 3, 150, 23, 0, 255, 255, jp ? L"【停止中】" : L"[Stop]");
    else if (!in.anyOutput && !in.extracting)
        state = Box(10, 3, 150, 23, 255, 255, 0, jp ? L"【再生中】" : L"[Play]");
    else if (in.wmvFirstPass)
        state = Box(10, 3, 150, 23, 255, 0, 0, jp ? L"【1パス目】" : L"[1Pass]");
    else
        state = Box(10, 3, 150, 23, 255, 0, 0, jp ? L"【作成中】" : L"[Make]");
    picture.boxes.push_back(state);

    if (in.range) {
        std::wstring text;
        if (in.state == kStateStopped) {
            text = jp ? L"【範囲指定中】" : L"[Range Selected]";
        } else {
            const unsigned int e = in.totalMs / 1000;
            const unsigned int r = RemainingSeconds(e, in.pos, in.rangeStart, in.rangeEnd);
            wchar_t buffer[128];
            std::swprintf(buffer, 128, L"%d (%ls%ls%ls)", in.frameCount, Hms(e).c_str(), jp ? L"／" : L"/",
                          Hms(r).c_str());
            text = buffer;
        }
        picture.boxes.push_back(Box(320, 3, 620, 23, state.red, state.green, state.blue, text));
    }
    picture.sliderPos = SliderUnits(in.pos);
    return picture;
}

PreviewPlacement PlacePreview(const BITMAPINFOHEADER& picture, const BITMAPINFOHEADER& out,
                              const ClipRect& clip, double zoom, PixelShape shape)
{
    PreviewPlacement p;
    p.zoom = zoom;
    p.dest.left = 10;
    p.dest.top = 25;
    // The zoom has no limit; a size beyond what a coordinate holds stays at the largest one.
    const auto extent = [zoom](LONG size, int origin) {
        const double scaled = size * zoom;
        const double largest = static_cast<double>(std::numeric_limits<int>::max() - origin);
        return static_cast<int>(scaled < largest ? scaled : largest);
    };
    // Square display pixels: the width follows the pixel shape, the height stays the output's.
    const LONG wide =
        shape.num > 0 && shape.den > 0
            ? static_cast<LONG>((static_cast<long long>(out.biWidth) * shape.num + shape.den / 2) / shape.den)
            : out.biWidth;
    p.dest.right = 10 + extent(wide, 10);
    p.dest.bottom = 25 + extent(out.biHeight, 25);
    p.srcX = clip.left;
    p.srcY = picture.biHeight - clip.bottom;
    p.srcWidth = clip.right - clip.left;
    p.srcHeight = clip.bottom - clip.top;
    return p;
}
