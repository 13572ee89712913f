#pragma once

#include "Orvex/Audio/DSP/IAudioInit.h"
#include "Orvex/Audio/Plugin/IMetadataConnect.h"
#include "Orvex/Audio/Plugin/IPreferencesConnect.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/IRefCountItem.h"
#include "Orvex/DataModel/Objects/IDynamicPropertyValue.h"
#include "Orvex/Runtime/TypeGUIDs.h"

namespace Orvex::Audio::Plugin
{
class IAudioPlugin;
}

namespace Orvex::Audio::DSP
{
class CProcessorIOMap;
}

namespace Orvex::Audio::PluginHost
{

// A hosted VST 2 or VST3 plug-in as the value of a custom property: the
// shared plug-in instance, its I/O map and the audio settings it is prepared
// with. Copies share the instance.
class IAudioPluginPropertyValue : public virtual DataModel::Objects::IDynamicPropertyValue,
                                  public virtual DSP::IAudioInit,
                                  public virtual Plugin::IPreferencesConnect,
                                  public virtual Plugin::IMetadataConnect
{
public:
    using PluginItem = Core::IRefCountItem<Plugin::IAudioPlugin*>;

    // The name the plug-in reports, or the stored one while it cannot load.
    virtual Core::CCharString GetPluginName() const = 0;
    // The shared holder of the loaded plug-in (AddRef to keep it); null when
    // none is loaded.
    virtual PluginItem* GetPlugin() const = 0;
    virtual const DSP::CProcessorIOMap& GetIOMap() const = 0;
    // Prepares the plug-in again when the map differs from the held one.
    virtual void SetIOMap(const DSP::CProcessorIOMap& map) = 0;

    static const char* GetStaticTypeName() { return "IAudioPluginPropertyValue"; }
    static const char* GetStaticTypeGUID() { return Runtime::GUIDs::Interface::IAudioPluginPropertyValue; }
};

} // namespace Orvex::Audio::PluginHost
