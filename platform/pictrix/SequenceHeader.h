// The picture size an MPEG video packet announces in a sequence header of its own. The parser cuts
// packets so that a sequence header opens the packet of the picture it goes with.
#pragma once

#include <cstddef>
#include <cstdint>

struct SequenceSize {
    int width = 0;
    int height = 0;
    bool operator==(const SequenceSize&) const = default;
};

// True, with the size, when a sequence header starts within the first bytes of data.
bool ReadSequenceSize(const std::uint8_t* data, std::size_t size, SequenceSize& out);
