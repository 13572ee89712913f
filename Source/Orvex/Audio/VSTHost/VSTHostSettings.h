#pragma once

#include <cstdint>

namespace Orvex::Audio::VSTHost
{

// The bounds a hosted VST 2 effect's answers are held to, and the load
// check's settings, in one place. An effect is foreign code: what it reports
// sizes the host's buffers, so nonsense is refused rather than allocated.
struct VSTHostSettings
{
    // Creation is refused above these.
    std::int32_t maxChannels = 256;
    std::int32_t maxParameters = 65536;
    std::int32_t maxPrograms = 65536;
    // A longer latency counts as this for the bypass delay line.
    std::int32_t maxLatency = 1 << 22;
    // A larger chunk is no chunk.
    std::int64_t maxChunkBytes = std::int64_t{256} * 1024 * 1024;
    // How long the load check waits for its child's answer.
    std::int32_t loadCheckTimeoutMilliseconds = 15000;
};

// The process-wide record. Set it up before plug-ins are created; creation
// reads it on the creating thread.
VSTHostSettings& GetVSTHostSettings();

} // namespace Orvex::Audio::VSTHost
