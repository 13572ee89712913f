/*
 * Connects an object to what its host offers and disconnects it again, asking the object for each
 * interface by its type GUID. Interfaces the object does not answer are skipped, so callers need
 * not know its kind. Connecting goes from metadata to preferences to audio settings.
 */
#include "Orvex/Audio/Plugin/ConnectHostInterfaces.h"

#include "Orvex/Audio/DSP/AudioInitParams.h"
#include "Orvex/Audio/DSP/IAudioInit.h"
#include "Orvex/Audio/DSP/IAudioSampleRate.h"
#include "Orvex/Audio/Plugin/IMetadataConnect.h"
#include "Orvex/Audio/Plugin/IPreferencesConnect.h"
#include "Orvex/DataModel/IConstObjectInfo.h"
#include "Orvex/Runtime/IClonableNamedObjectsFactory.h"
#include "Orvex/Runtime/IDynamicObject.h"

namespace Orvex::Audio::Plugin
{

namespace
{

template <typename TInterface>
TInterface* Find(Runtime::IDynamicObject& target)
{
    // The cast relies on GetObject answering a pointer of exactly the type the GUID names. Null
    // means the interface is not offered.
    return static_cast<TInterface*>(target.GetObject(TInterface::GetStaticTypeGUID()));
}

} // namespace

void ConnectHostInterfaces(Runtime::IDynamicObject& target, const DataModel::IConstObjectInfo* metadataSource,
                           Runtime::INamedObjectsFactory* preferences, const DSP::AudioInitParams* settings)
{
    if (metadataSource != nullptr)
    {
        // The metadata only hands out new objects; it stays as it is.
        auto* metadata = const_cast<Runtime::IClonableNamedObjectsFactory*>(metadataSource->GetMetadata());
        auto* connect = Find<IMetadataConnect>(target);
        if (metadata != nullptr && connect != nullptr)
            connect->ConnectMetadata(metadata);
    }
    if (preferences != nullptr)
    {
        if (auto* connect = Find<IPreferencesConnect>(target))
            connect->ConnectPreferences(preferences);
    }
    if (settings != nullptr)
    {
        // The rate is set before the audio init and only when it differs, so an unchanged rate
        // causes no call.
        if (auto* rate = Find<DSP::IAudioSampleRate>(target);
            rate != nullptr && rate->GetSampleRate() != settings->sampleRate)
            rate->SetSampleRate(settings->sampleRate);
        if (auto* init = Find<DSP::IAudioInit>(target))
        {
            // This copy ends with the block, so the target must not keep its address.
            const DSP::AudioInitParams copy = *settings;
            init->SetAudioInit(copy);
        }
    }
}

void DisconnectHostInterfaces(Runtime::IDynamicObject& target, bool metadata)
{
    // Preferences are always disconnected, metadata only on request.
    if (auto* connect = Find<IPreferencesConnect>(target))
        connect->DisconnectPreferences();
    if (!metadata)
        return;
    if (auto* connect = Find<IMetadataConnect>(target))
        connect->DisconnectMetadata();
}

} // namespace Orvex::Audio::Plugin
