/*
 * Keeps a hosted plug-in prepared to match the audio settings and channel map it is given.
 * SetAudioInit and SetIOMap store a change and end in ApplyAudioInit, which runs the settings
 * through the configurator, lets the map's counts replace theirs, caps them at the plug-in's own
 * and calls Prepare. ConnectMetadata and SetPluginItem only swap a held item, so preparing with
 * the new one waits for a later call. GetObject hands out interfaces, plug-in and map by key, and
 * IsEqual uses it to recognise its own class.
 */
#include "Orvex/Audio/PluginHost/CAudioPluginPropertyValue.h"

#include "Orvex/Audio/DSP/CProcessInfo.h"
#include "Orvex/Audio/DSP/IProcessInfo.h"
#include "Orvex/Audio/DSP/ProcessingSetup.h"
#include "Orvex/Audio/PluginHost/DSP/IAudioInitConfig.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioPlugin.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioProcessor.h"
#include "Orvex/Core/MTRefCountItem.h"
#include "Orvex/Core/TOwnership.h"
#include "Orvex/Runtime/INamedObjectsFactory.h"

#include <cstring>

namespace Orvex::Audio::PluginHost
{

namespace
{

bool Is(const char* key, const char* guid)
{
    // The null test must come first, as strcmp on a null key is undefined; a null key thus matches
    // nothing.
    return key != nullptr && std::strcmp(key, guid) == 0;
}

template <typename TItem>
void Release(TItem*& item)
{
    if (item != nullptr)
        item->Release();
    item = nullptr;
}

// Counts one more holder for a copied pointer; the copy constructor needs it because each copy's
// destructor releases both items.
template <typename TItem>
TItem* Share(TItem* item)
{
    if (item != nullptr)
        item->AddRef();
    return item;
}

Plugin::IAudioProcessor* ProcessorOf(const IAudioPluginPropertyValue::PluginItem* item)
{
    Plugin::IAudioPlugin* plugin = item != nullptr ? item->Get() : nullptr;
    return plugin != nullptr ? plugin->GetProcessor() : nullptr;
}

std::int32_t AtMost(std::int32_t count, std::int32_t limit)
{
    return count > limit ? limit : count;
}

} // namespace

CAudioPluginPropertyValue::CAudioPluginPropertyValue(const CAudioPluginPropertyValue& other)
    : m_effective(other.m_effective), m_requested(other.m_requested), m_plugin(Share(other.m_plugin)),
      m_ioMap(other.m_ioMap), m_config(Share(other.m_config))
{
}

CAudioPluginPropertyValue::~CAudioPluginPropertyValue()
{
    Release(m_plugin);
    Release(m_config);
}

void CAudioPluginPropertyValue::SetIOMap(const DSP::CProcessorIOMap& map)
{
    if (map == m_ioMap)
        return;
    m_ioMap = map;
    ApplyAudioInit(false);
}

DSP::AudioInitParams CAudioPluginPropertyValue::Configured(const DSP::AudioInitParams& requested) const
{
    Plugin::IAudioProcessor* processor = ProcessorOf(m_plugin);
    DSP::IAudioInitConfig* config = m_config != nullptr ? m_config->Get() : nullptr;
    // Without a processor there are no I/O configurations to choose from, so the request passes
    // through unchanged, as it does without a configurator.
    if (processor == nullptr || config == nullptr)
        return requested;
    return config->Configure(processor->GetIOConfigurations(), requested);
}

void CAudioPluginPropertyValue::SetAudioInit(const DSP::AudioInitParams& settings)
{
    const DSP::AudioInitParams candidate = Configured(settings);
    // Equal settings alone are not enough to skip: a configurator or plug-in swapped since the
    // last call can turn the same request into a different candidate.
    if (settings == m_requested && candidate == m_effective)
        return;
    m_requested = settings;
    m_effective = candidate;
    ApplyAudioInit(false);
}

void CAudioPluginPropertyValue::ApplyAudioInit(bool initialize)
{
    Plugin::IAudioProcessor* processor = ProcessorOf(m_plugin);
    if (processor == nullptr)
        return;
    DSP::AudioInitParams settings = m_requested;
    if (m_config != nullptr)
    {
        // Worked out again here because the plug-in or configurator may have changed since
        // SetAudioInit stored its result.
        m_effective = Configured(m_requested);
        settings = m_effective;
    }

    std::int32_t inputs = settings.inputsCount;
    std::int32_t outputs = settings.outputsCount;
    if (m_ioMap.IsSet())
    {
        // A negative map count leaves that direction to the settings, while 0 does override them.
        // With 8 inputs in the settings, 2 in the map and 1 in the plug-in, `inputs` goes from 8
        // to 2, then to 1 at the cap below.
        if (m_ioMap.GetInputsCount() >= 0)
            inputs = m_ioMap.GetInputsCount();
        if (m_ioMap.GetOutputsCount() >= 0)
            outputs = m_ioMap.GetOutputsCount();
    }
    const DSP::IProcessInfo& info = processor->GetIOConfigurations();
    inputs = AtMost(inputs, info.GetInputs().GetCount());
    outputs = AtMost(outputs, info.GetOutputs().GetCount());

    DSP::ProcessingSetup setup;
    setup.initialize = initialize;
    setup.maxBlockSize = settings.maxBlockSize;
    setup.paramSlotsCount = 2;
    setup.ioConfigIndex =
        DSP::FindIOConfiguration(info, inputs, outputs, settings.inputBussesCount, settings.outputBussesCount);
    setup.inputsCount = inputs;
    setup.outputsCount = outputs;
    processor->Prepare(settings.sampleRate, setup);
}

void CAudioPluginPropertyValue::ConnectMetadata(Runtime::INamedObjectsFactory* source)
{
    Release(m_config);
    if (source == nullptr)
        return;
    void* object =
        source->CreateObject(DSP::IAudioInitConfig::GetStaticName(), DSP::IAudioInitConfig::GetStaticTypeGUID(), nullptr);
    if (object != nullptr)
        m_config = new Core::MTRefCountItem<DSP::IAudioInitConfig*, Core::TOwnership<DSP::IAudioInitConfig>>(
            static_cast<DSP::IAudioInitConfig*>(object));
}

void CAudioPluginPropertyValue::DisconnectMetadata()
{
    Release(m_config);
}

bool CAudioPluginPropertyValue::IsEqual(const DataModel::Objects::IDynamicPropertyValue& other) const
{
    // The cast is valid because GetObject returns `this` unconverted under the class key.
    const auto* value = static_cast<const CAudioPluginPropertyValue*>(other.GetObject(GetStaticClassGUID()));
    return value != nullptr && value->m_ioMap == m_ioMap;
}

const void* CAudioPluginPropertyValue::GetObject(const char* key) const
{
    return const_cast<CAudioPluginPropertyValue*>(this)->GetObject(key);
}

void* CAudioPluginPropertyValue::GetObject(const char* key)
{
    if (Is(key, GetStaticClassGUID()))
        return this;
    // The casts matter because the result is a void pointer: each base may sit at its own address,
    // so a caller must cast back to the exact type its key stands for.
    if (Is(key, IAudioPluginPropertyValue::GetStaticTypeGUID()))
        return static_cast<IAudioPluginPropertyValue*>(this);
    if (Is(key, DSP::IAudioInit::GetStaticTypeGUID()))
        return static_cast<DSP::IAudioInit*>(this);
    if (Is(key, Plugin::IPreferencesConnect::GetStaticTypeGUID()))
        return static_cast<Plugin::IPreferencesConnect*>(this);
    if (Is(key, Plugin::IMetadataConnect::GetStaticTypeGUID()))
        return static_cast<Plugin::IMetadataConnect*>(this);
    if (Is(key, GetPluginGUID()))
        return m_plugin != nullptr ? m_plugin->Get() : nullptr;
    if (Is(key, GetIOMapGUID()))
        return &m_ioMap;
    return nullptr;
}

void CAudioPluginPropertyValue::SetPluginItem(PluginItem* item)
{
    // The old reference goes first, so `item` must bring a reference of its own even when it is
    // the item already held.
    Release(m_plugin);
    m_plugin = item;
}

} // namespace Orvex::Audio::PluginHost
