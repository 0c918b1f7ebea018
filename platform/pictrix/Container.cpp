#include "Container.h"

#include <array>
#include <fstream>
#include <vector>

namespace
{
constexpr std::uint8_t kSync = 0x47;
constexpr std::size_t kLeastPackets = 4; // a short file still opens; random data rarely passes four
constexpr std::size_t kCheckedPackets = 32;

struct Packing {
    std::size_t size;
    std::size_t syncOffset;
};
constexpr std::array<Packing, 2> kPackings{{{188, 0}, {192, 4}}};

bool SyncsFrom(const std::uint8_t* head, std::size_t size, std::size_t start, std::size_t stride)
{
    std::size_t seen = 0;
    for (std::size_t at = start; at < size && seen < kCheckedPackets; at += stride, ++seen)
        if (head[at] != kSync)
            return false;
    return seen >= kLeastPackets;
}
} // namespace

bool LooksLikeTransportStream(const std::uint8_t* head, std::size_t size)
{
    if (!head)
        return false;
    for (const Packing& packing : kPackings)
        for (std::size_t lead = 0; lead < packing.size; ++lead)
            if (SyncsFrom(head, size, lead + packing.syncOffset, packing.size))
                return true;
    return false;
}

const AVInputFormat* ContainerFormat(const std::uint8_t* head, std::size_t size)
{
    return av_find_input_format(LooksLikeTransportStream(head, size) ? "mpegts" : "mpeg");
}

const AVInputFormat* FileContainerFormat(const std::string& path)
{
    std::vector<std::uint8_t> head(kContainerProbeBytes);
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    return ContainerFormat(head.data(), static_cast<std::size_t>(in.gcount()));
}
