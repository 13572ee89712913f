#pragma once

#include <cstdint>

namespace Orvex::Audio::VST3Host
{

// What the VST3 host takes from a plug-in before it calls the answer absurd.
// A plug-in beyond the first three is refused at creation; the others bound
// work the host would otherwise do without end.
struct VST3HostLimits
{
    // Audio or event busses on one side.
    static constexpr std::int32_t kMaxBusses = 64;
    static constexpr std::int32_t kMaxParameters = 65536;
    static constexpr std::int32_t kMaxClasses = 1024;
    // setBusArrangements calls while probing; what was found until then is kept.
    static constexpr std::int32_t kMaxProbes = 65536;
    // The dry path's delay never exceeds this many samples.
    static constexpr std::int32_t kMaxLatency = 1 << 22;
    // A state stream refuses writes beyond this size.
    static constexpr std::int64_t kMaxStateBytes = std::int64_t{256} * 1024 * 1024;
    // Prepare waits this long for a block that does not end.
    static constexpr std::int32_t kPrepareWaitMilliseconds = 1000;
};

} // namespace Orvex::Audio::VST3Host
