#pragma once

#include "Orvex/Audio/DSP/AudioInitParams.h"
#include "Orvex/Audio/PluginHost/DSP/CProcessorIOMap.h"
#include "Orvex/Audio/PluginHost/IAudioPluginPropertyValue.h"

namespace Orvex::Audio::DSP
{
class IAudioInitConfig;
}

namespace Orvex::Audio::PluginHost
{

// What the VST 2 and VST3 values share: the plug-in item, the I/O map, the
// requested and effective audio settings and the settings configurator that
// the property's metadata may offer. Every effective change of settings or map
// prepares the plug-in once; copies share the plug-in and the configurator, so
// preparing through any copy prepares the one instance.
//
// SetAudioInit comes from the thread that prepares processing, SetIOMap from
// the GUI thread; the value takes no lock of its own, the items are counted
// atomically.
class CAudioPluginPropertyValue : public virtual IAudioPluginPropertyValue
{
public:
    using ConfigItem = Core::IRefCountItem<DSP::IAudioInitConfig*>;

    static const char* GetStaticClassGUID() { return "{5E522DDD-C426-466f-ACBD-6CBAA35C2FE6}"; }
    // The lookup keys of the hosted plug-in and of the I/O map.
    static const char* GetPluginGUID() { return "{E900AD5C-B0A3-480f-A963-328411029EE6}"; }
    static const char* GetIOMapGUID() { return "{9CBE95AB-0FFA-4D53-BDC3-E36467C9CCC0}"; }

    CAudioPluginPropertyValue() = default;
    CAudioPluginPropertyValue(const CAudioPluginPropertyValue& other);
    CAudioPluginPropertyValue& operator=(const CAudioPluginPropertyValue&) = delete;
    ~CAudioPluginPropertyValue() override;

    PluginItem* GetPlugin() const override { return m_plugin; }
    const DSP::CProcessorIOMap& GetIOMap() const override { return m_ioMap; }
    void SetIOMap(const DSP::CProcessorIOMap& map) override;

    void SetAudioInit(const DSP::AudioInitParams& settings) override;

    // Holds the metadata's "AudioInitConfig" object when it offers one; it
    // takes effect at the next SetAudioInit or ApplyAudioInit.
    void ConnectMetadata(Runtime::INamedObjectsFactory* source) override;
    void DisconnectMetadata() override;

    // Equal when the other is a hosted plug-in value with an equal I/O map;
    // the formats then compare what names their plug-in.
    bool IsEqual(const DataModel::Objects::IDynamicPropertyValue& other) const override;

    const void* GetObject(const char* key) const override;
    void* GetObject(const char* key) override;

    // Prepares the held plug-in with the requested settings (through the
    // configurator when one is held) and the I/O map's channel counts, within
    // the plug-in's own counts, in the configuration that fits them.
    void ApplyAudioInit(bool initialize);

    const DSP::AudioInitParams& GetRequestedAudioInit() const { return m_requested; }
    const DSP::AudioInitParams& GetEffectiveAudioInit() const { return m_effective; }

protected:
    // Takes over the creator's reference of `item` (null: none); the old item
    // is released. The caller prepares the new plug-in with ApplyAudioInit.
    void SetPluginItem(PluginItem* item);
    // Drops the map's content for the default one (an unreadable stored map).
    void ResetIOMap() { m_ioMap = DSP::CProcessorIOMap(); }
    DSP::CProcessorIOMap& GetEditableIOMap() { return m_ioMap; }

private:
    DSP::AudioInitParams Configured(const DSP::AudioInitParams& requested) const;

    DSP::AudioInitParams m_effective;
    DSP::AudioInitParams m_requested;
    PluginItem* m_plugin = nullptr;
    DSP::CProcessorIOMap m_ioMap;
    ConfigItem* m_config = nullptr;
};

} // namespace Orvex::Audio::PluginHost
