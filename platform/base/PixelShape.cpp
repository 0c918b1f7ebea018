#include "PixelShape.h"

#include "Dib.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace
{

constexpr long long kMaxTerm = 65535;
constexpr long long kPelsPerMeter72Dpi = 2835;

} // namespace

// Terms beyond kMaxTerm are scaled down together, which moves the ratio by less than one part in
// kMaxTerm.
PixelShape MakePixelShape(long long num, long long den)
{
    if (num <= 0 || den <= 0)
        return {};
    const long long g = std::gcd(num, den);
    num /= g;
    den /= g;
    const long long larger = std::max(num, den);
    if (larger > kMaxTerm) {
        const long double scale = static_cast<long double>(kMaxTerm) / static_cast<long double>(larger);
        num = std::max(1LL, std::llround(static_cast<long double>(num) * scale));
        den = std::max(1LL, std::llround(static_cast<long double>(den) * scale));
        const long long h = std::gcd(num, den);
        num /= h;
        den /= h;
    }
    if (num == den)
        return {};
    return {static_cast<int>(num), static_cast<int>(den)};
}

void SetPixelShape(BITMAPINFOHEADER& bih, long long num, long long den)
{
    const PixelShape a = MakePixelShape(num, den);
    if (a.num == 0) {
        bih.biXPelsPerMeter = 0;
        bih.biYPelsPerMeter = 0;
        return;
    }
    const long long k = std::max(1LL, kPelsPerMeter72Dpi / std::max(a.num, a.den));
    bih.biXPelsPerMeter = static_cast<LONG>(a.den * k);
    bih.biYPelsPerMeter = static_cast<LONG>(a.num * k);
}

bool GetPixelShape(const BITMAPINFOHEADER& bih, PixelShape& aspect)
{
    aspect = MakePixelShape(bih.biYPelsPerMeter, bih.biXPelsPerMeter);
    return aspect.num != 0;
}

BITMAPINFOHEADER DibHeaderKeepingShape(const BITMAPINFOHEADER& bih)
{
    PixelShape aspect;
    GetPixelShape(bih, aspect);
    BITMAPINFOHEADER out = MakeDibHeader(bih.biWidth, bih.biHeight);
    SetPixelShape(out, aspect.num, aspect.den);
    return out;
}
