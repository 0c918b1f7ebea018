#include "SequenceHeader.h"

namespace
{
constexpr std::size_t kSearched = 64; // stuffing and zero bytes may come first
constexpr std::uint8_t kSequenceHeaderCode = 0xB3;
} // namespace

bool ReadSequenceSize(const std::uint8_t* data, std::size_t size, SequenceSize& out)
{
    if (!data)
        return false;
    const std::size_t last = size < kSearched ? size : kSearched;
    for (std::size_t i = 0; i + 7 <= size && i < last; ++i) {
        if (data[i] != 0 || data[i + 1] != 0 || data[i + 2] != 1 || data[i + 3] != kSequenceHeaderCode)
            continue;
        out.width = (data[i + 4] << 4) | (data[i + 5] >> 4);
        out.height = ((data[i + 5] & 0x0F) << 8) | data[i + 6];
        return true;
    }
    return false;
}
