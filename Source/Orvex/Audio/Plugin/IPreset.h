#pragma once

namespace Orvex::Audio::Plugin
{

// One entry of a preset list.
class IPreset
{
public:
    virtual const char* GetName() const = 0;
    // Loads the preset with the context "Preset"; false when it cannot be
    // loaded.
    virtual bool Load() = 0;
    virtual ~IPreset() = default;
};

} // namespace Orvex::Audio::Plugin
