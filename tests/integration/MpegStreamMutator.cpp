// libFuzzer's custom mutator for program and transport streams: mutations that keep the stream's
// shape in view, or libFuzzer's own. Program streams: cuts, flipped bytes, packets swapped, a huge or
// a zero length declared in a pack or PES header, an empty packet put in. Transport streams: what a
// broadcast recording suffers: packets lost, repeated or swapped, the transport error flag, broken
// continuity counters, flipped bytes in packet headers.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace
{

// Where packs, system headers and PES packets start: 00 00 01 followed by a stream id of 0xBA up.
std::vector<std::size_t> PacketStarts(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i + 4 <= size; ++i)
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1 && data[i + 3] >= 0xBA)
            starts.push_back(i);
    return starts;
}

// Swaps two neighbouring packets.
std::size_t SwapPackets(std::uint8_t* data, std::size_t size, const std::vector<std::size_t>& starts,
                        std::minstd_rand& rng)
{
    if (starts.size() < 3)
        return size;
    const std::size_t k = rng() % (starts.size() - 2);
    const std::size_t a = starts[k];
    const std::size_t b = starts[k + 1];
    const std::size_t end = starts[k + 2];
    std::rotate(data + a, data + b, data + end);
    return size;
}

// Writes a length into a header: a pack's stuffing length, else the 16-bit length after the id.
void DeclareLength(std::uint8_t* data, std::size_t size, std::size_t start, unsigned length)
{
    if (data[start + 3] == 0xBA) {
        if (start + 14 <= size)
            data[start + 13] = static_cast<std::uint8_t>((data[start + 13] & 0xF8) | (length ? 7 : 0));
        return;
    }
    if (start + 6 <= size) {
        data[start + 4] = static_cast<std::uint8_t>(length >> 8);
        data[start + 5] = static_cast<std::uint8_t>(length);
    }
}

// Puts a PES packet with no payload in front of a packet.
std::size_t InsertEmptyPacket(std::uint8_t* data, std::size_t size, std::size_t maxSize, std::size_t at,
                              std::minstd_rand& rng)
{
    constexpr std::size_t kBytes = 6;
    if (size + kBytes > maxSize)
        return size;
    static constexpr std::uint8_t kIds[] = {0xE0, 0xC0, 0xBD, 0xBE};
    const std::uint8_t packet[kBytes] = {0, 0, 1, kIds[rng() % 4], 0, 0};
    std::memmove(data + at + kBytes, data + at, size - at);
    std::memcpy(data + at, packet, kBytes);
    return size + kBytes;
}

constexpr std::size_t kTsPacket = 188;
constexpr std::uint8_t kTsSync = 0x47;

bool IsTransportStream(const std::uint8_t* data, std::size_t size)
{
    return size >= 2 * kTsPacket && data[0] == kTsSync && data[kTsPacket] == kTsSync;
}

std::size_t MutateTransportStream(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                  std::minstd_rand& rng)
{
    const std::size_t packets = size / kTsPacket;
    const std::size_t at = (rng() % packets) * kTsPacket;
    switch (rng() % 7) {
    case 0: // a packet lost
        std::memmove(data + at, data + at + kTsPacket, size - at - kTsPacket);
        return size - kTsPacket;
    case 1: // a packet repeated
        if (size + kTsPacket > maxSize)
            return size;
        std::memmove(data + at + kTsPacket, data + at, size - at);
        return size + kTsPacket;
    case 2: // neighbours swapped
        if (at + 2 * kTsPacket <= size)
            std::swap_ranges(data + at, data + at + kTsPacket, data + at + kTsPacket);
        return size;
    case 3: // the transport error flag
        data[at + 1] |= 0x80;
        return size;
    case 4: // a broken continuity counter
        data[at + 3] ^= static_cast<std::uint8_t>(1 + rng() % 15);
        return size;
    case 5: // flipped bytes in a header and its adaptation field
        for (unsigned n = 1 + rng() % 4; n > 0; --n)
            data[at + 1 + rng() % 11] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
        return size;
    default:
        return LLVMFuzzerMutate(data, size, maxSize);
    }
}

} // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned seed)
{
    std::minstd_rand rng(seed);
    if (IsTransportStream(data, size))
        return MutateTransportStream(data, size, maxSize, rng);
    const std::vector<std::size_t> starts = PacketStarts(data, size);
    const auto anyStart = [&] { return starts[rng() % starts.size()]; };
    switch (starts.empty() || size == 0 ? 5 : rng() % 6) {
    case 0: // cut, at a packet boundary or anywhere
        return rng() % 2 ? anyStart() : rng() % size;
    case 1: // bytes flipped
        for (unsigned n = 1 + rng() % 8; n > 0; --n)
            data[rng() % size] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
        return size;
    case 2:
        return SwapPackets(data, size, starts, rng);
    case 3: // a huge declared size
        DeclareLength(data, size, anyStart(), 0xFF00u | (rng() & 0xFF));
        return size;
    case 4: // a zero-length packet
        if (rng() % 2)
            return InsertEmptyPacket(data, size, maxSize, anyStart(), rng);
        DeclareLength(data, size, anyStart(), 0);
        return size;
    default:
        return LLVMFuzzerMutate(data, size, maxSize);
    }
}
