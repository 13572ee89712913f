#pragma once

#include "Platform/PluginFormats/Vst2.h"

#include <cstdint>

namespace Orvex::Audio::VSTHost
{

// The chunk an effect hands out through effGetChunk; the bytes stay the
// effect's. Not valid when the effect answers a negative size, a size above
// the settings' chunk limit, or a size with no data: such an answer is no
// chunk. An empty chunk is valid.
struct VSTChunk
{
    const unsigned char* data = nullptr;
    std::int64_t size = 0;
    bool valid = false;
};

// index 0: the whole bank; 1: the current program.
VSTChunk GetVSTChunk(AEffect* effect, VstInt32 index);

} // namespace Orvex::Audio::VSTHost
