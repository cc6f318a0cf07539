#pragma once

#include <array>
#include <cstdint>

namespace pelm {

// Per-channel values of the graph window, channels 0 to 8 (the window uses 0 to 7).
// The settings file keeps LogColumn and Divisions of channels 0 to 7.
struct GraphChannelsRecord {
    std::array<int16_t, 9> LogColumn{};  // data-log column chosen for the channel, 0 = none
    std::array<int32_t, 9> Divisions{10, 10, 10, 10, 10, 10, 10, 10, 10};
};

inline GraphChannelsRecord GraphChannels;

}  // namespace pelm
