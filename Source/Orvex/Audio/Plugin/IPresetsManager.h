#pragma once

#include "Orvex/Containers/IFolder.h"
#include "Orvex/Containers/IVector.h"

#include <cstdint>

namespace Orvex::Core
{
class IEventProvider;
}

namespace Orvex::Audio::Plugin
{

class IPreset;

// The presets of a plug-in instance for its GUI, the format wrappers and MIDI
// program changes: factory presets (0..F-1 in the combined index), then user
// presets (F..F+U-1), each list with a folder tree whose items are positions
// in that list; the current preset; saving and loading preset files. Any
// thread except the audio thread.
class IPresetsManager
{
public:
    virtual Containers::IVector<IPreset>& GetFactoryPresets() = 0;
    // Named "Factory Presets".
    virtual Containers::IFolder<int>& GetFactoryPresetsFolder() = 0;
    // Rebuilt by RescanPresets, SavePresetFile and DeleteDefaultPreset: drop
    // references to its entries before calling them.
    virtual Containers::IVector<IPreset>& GetUserPresets() = 0;
    // Named "User Presets".
    virtual Containers::IFolder<int>& GetUserPresetsFolder() = 0;
    virtual void RescanPresets() = 0;
    // New arrays (delete[]) copied under the presets lock; never null.
    virtual char* GetCurrentPresetName() const = 0;
    virtual char* GetCurrentPresetFilePath() const = 0;
    // -1 when no preset of the lists is current.
    virtual std::int32_t GetCurrentPresetIndex() const = 0;
    virtual void PreviousPreset() = 0;
    virtual void NextPreset() = 0;
    virtual Core::IEventProvider& GetPresetChangedEvent() = 0;
    virtual void SetCurrentPresetFilePath(const char* path) = 0;
    // context null means "Preset".
    virtual bool SavePresetFile(const char* path, const char* context) = 0;
    virtual bool LoadPresetFile(const char* path, const char* context) = 0;
    virtual bool SaveDefaultPreset() = 0;
    virtual bool ResetToDefaults() = 0;
    virtual void DeleteDefaultPreset() = 0;
    virtual ~IPresetsManager() = default;
};

} // namespace Orvex::Audio::Plugin
