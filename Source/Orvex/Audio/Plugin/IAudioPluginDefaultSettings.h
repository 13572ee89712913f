#pragma once

#include "Orvex/Containers/IVector.h"

namespace Orvex::Core
{
class IEventProvider;
}

namespace Orvex::Audio::Plugin
{
class IMIDICCSetting;

// The settings a user makes the defaults of every instance of a plug-in
// module, kept in the module's global.pref.
class IAudioPluginDefaultSettings
{
public:
    using CCSettings = Containers::IVector<IMIDICCSetting>;
    using ConstCCSettings = Containers::IConstVector<IMIDICCSetting>;

    // Resets to the defaults, then reads global.pref.
    virtual void Load() = 0;
    virtual void Save() = 0;
    virtual void SetSkinFile(const char* path) = 0;
    virtual void SetInputCCSettings(const ConstCCSettings& settings) = 0;
    virtual void SetOutputCCSettings(const ConstCCSettings& settings) = 0;
    virtual void SetOutputRefreshRate(double rate) = 0;
    virtual void SetProgramChangeChannel(int channel) = 0;
    virtual void SetMIDIOutForInputParams(bool on) = 0;
    // A new[] copy.
    virtual void GetSkinFile(char*& path) const = 0;
    virtual void GetInputCCSettings(CCSettings& target) const = 0;
    virtual void GetOutputCCSettings(CCSettings& target) const = 0;
    virtual double GetOutputRefreshRate() const = 0;
    virtual int GetProgramChangeChannel() const = 0;
    virtual bool IsMIDIOutForInputParamsEnabled() const = 0;
    // A new[] copy of the data folder's default skin.
    virtual void GetDefaultSkinFile(char*& path) const = 0;
    virtual void MakeDefaultInputCCSettings(CCSettings& target) const = 0;
    virtual void MakeDefaultOutputCCSettings(CCSettings& target) const = 0;
    virtual double GetDefaultOutputRefreshRate() const = 0;
    virtual Core::IEventProvider& GetInputCCSettingsChangedEvent() = 0;
    virtual Core::IEventProvider& GetOutputCCSettingsChangedEvent() = 0;
    // Offered for listeners that follow every event; nothing fires it.
    virtual Core::IEventProvider& GetSettingsChangedEvent() = 0;
    virtual Core::IEventProvider& GetOutputRefreshRateChangedEvent() = 0;
    virtual Core::IEventProvider& GetMIDIOutForInputParamsChangedEvent() = 0;
    virtual ~IAudioPluginDefaultSettings() = default;
};

} // namespace Orvex::Audio::Plugin
