#pragma once

#include "Orvex/Containers/IVector.h"
#include "Orvex/Serialization/ISerializable.h"

namespace Orvex::System
{
class IFileLoader;
class IFileSaver;
} // namespace Orvex::System

namespace Orvex::Audio::DSP
{
class IConstFilterProductInfo;
}

namespace Orvex::Audio::Plugin
{

class IAudioProcessor;
class IPluginEditor;
class IPreset;
class IPresetsManager;

// A plug-in as the hosting side sees it: our own core (the standalone) or a
// hosted VST 2 or VST3 plug-in. Serialising it writes or reads the plug-in's
// whole state. Owned by its creator; shared holders keep it through a counted
// holder. Any thread but the audio thread; returned pointers live as long as
// the plug-in.
class IAudioPlugin : public virtual Serialization::ISerializable
{
public:
    virtual const DSP::IConstFilterProductInfo& GetProductInfo() const = 0;
    // Never null for our implementations.
    virtual IAudioProcessor* GetProcessor() = 0;
    // Null when the plug-in has no editor.
    virtual IPluginEditor* GetEditor() = 0;
    // May be null.
    virtual Containers::IVector<IPreset>* GetPresets() = 0;
    // Null when preset files are not supported.
    virtual System::IFileLoader* GetPresetLoader() = 0;
    virtual System::IFileSaver* GetPresetSaver() = 0;
    // Our own core's presets; null for hosted plug-ins.
    virtual IPresetsManager* GetPresetsManager() = 0;
    virtual ~IAudioPlugin() = default;
};

} // namespace Orvex::Audio::Plugin
