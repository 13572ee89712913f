#pragma once

#include <cstdint>

namespace Orvex::Audio::Plugin
{

// What a preset file needs of the plug-in that owns it: loading the file at a
// path with an applicative context, as the preset of a global index.
class IPresetFileLoader
{
public:
    virtual bool LoadPresetFile(const char* path, const char* context, std::int32_t index) = 0;
    virtual ~IPresetFileLoader() = default;
};

} // namespace Orvex::Audio::Plugin
