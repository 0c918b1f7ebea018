#include "SystemProfileLists.h"

namespace
{

constexpr ProfileListEntry kWmvV4[] = {
    {"01. 160x120 (14-28K)", 13}, {"02. 160x120 (28-56K)", 1},  {"03. 176x144 (14-28K)", 12},
    {"04. 176x144 (28-56K)", 15}, {"05. 176x144 (28-100K)", 3}, {"06. 320x240 (100-700K)", 2},
    {"07. 160x120 (28K)", 14},    {"08. 176x144 (56K)", 16},    {"09. 320x240 (100K)", 17},
    {"10. 320x240 (250K)", 18},   {"11. 320x240 (512K)", 19},   {"12. 320x240 (1M)", 20},
    {"13. 320x240 (3M)", 21},
};

constexpr ProfileListEntry kWmvV7[] = {
    {"01. 160x120 (14-28K)", 5},  {"02. 176x144 (14-28K)", 4},   {"03. 176x144 (28-56K)", 1},
    {"04. 176x144 (28-100K)", 3}, {"05. 320x240 (100-500K)", 2}, {"06. 160x120 (28K)", 6},
    {"07. 176x144 (28K)", 7},     {"08. 208x160 (150K)", 26},    {"09. 208x160 (225K)", 25},
    {"10. 240x176 (56K)", 8},     {"11. 320x240 (100K)", 9},     {"12. 320x240 (250K)", 10},
    {"13. 320x240 (384K)", 11},   {"14. 320x240 (700K)", 12},    {"15. 640x480 (700K)", 15},
    {"16. 640x480 (1M)", 16},     {"17. 640x480 (1M)", 13},      {"18. 640x480 (2M)", 14},
};

constexpr ProfileListEntry kWmvV8[] = {
    {"01. 176x144 (28-56K)", 3},    {"02. 176x144 (28-100K)", 5},   {"03. 320x240 (100-500K)", 4},
    {"04. 160x120 (28K)", 6},       {"05. 176x144 (28K)", 23},      {"06. 176x144 (56K)", 7},
    {"07. 208x160 (150K)", 2},      {"08. 208x160 (225K)", 1},      {"09. 240x176 (56K)", 24},
    {"10. 240x176 (100K)", 8},      {"11. 320x240 (256K)", 9},      {"12. 320x240 (384K)", 10},
    {"13. 320x240 (450K)", 11},     {"14. 320x240 (700K)", 12},     {"15. 320x240 (1400K)", 13},
    {"16. 352x288 (384K)", 14},     {"17. 352x288 (700K)", 15},     {"18. 320x240 (VBR Fair)", 25},
    {"19. 320x240 (VBR High)", 26}, {"20. 320x240 (VBR Best)", 27},
};

constexpr ProfileListEntry kWmaV4[] = {
    {"  6.5kbps Mono", 4}, {" 16kbps Mono", 5},   {" 20kbps Mono", 6},    {" 20kbps Stereo", 7},
    {" 32kbps Stereo", 8}, {" 64kbps Stereo", 9}, {" 96kbps Stereo", 10}, {"128kbps Stereo", 11},
};

constexpr ProfileListEntry kWmaV7[] = {
    {"  6.5kbps Mono", 17}, {" 20kbps Mono", 18},   {" 20kbps Stereo", 19}, {" 32kbps Stereo", 20},
    {" 48kbps Stereo", 21}, {" 64kbps Stereo", 22}, {" 96kbps Stereo", 23}, {"128kbps Stereo", 24},
};

} // namespace

std::span<const ProfileListEntry> WmvV4Profiles()
{
    return kWmvV4;
}
std::span<const ProfileListEntry> WmvV7Profiles()
{
    return kWmvV7;
}
std::span<const ProfileListEntry> WmvV8Profiles()
{
    return kWmvV8;
}
std::span<const ProfileListEntry> WmaV4Profiles()
{
    return kWmaV4;
}
std::span<const ProfileListEntry> WmaV7Profiles()
{
    return kWmaV7;
}
