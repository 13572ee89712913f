#pragma once

namespace Orvex::Serialization
{
class IReadDataStream;
class IWriteDataStream;
} // namespace Orvex::Serialization

namespace Orvex::Audio::Plugin
{

// What the presets need of the plug-in instance they belong to: its state
// read from and written into a preset document (whose "ApplicativeContext"
// attribute says why), and a reset of every input to its default. Called on
// the thread that works on the presets, with the presets lock held.
class IPluginPresetsHost
{
public:
    virtual bool ReadPresetState(const Serialization::IReadDataStream& document) = 0;
    virtual bool WritePresetState(Serialization::IWriteDataStream& document) = 0;
    virtual void ResetToDefaultValues() = 0;
    virtual ~IPluginPresetsHost() = default;
};

} // namespace Orvex::Audio::Plugin
