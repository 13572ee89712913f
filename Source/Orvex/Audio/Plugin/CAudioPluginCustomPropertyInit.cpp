/*
 * Passes a plug-in's property metadata and audio set-up to a new property value.
 */
#include "Orvex/Audio/Plugin/CAudioPluginCustomPropertyInit.h"

#include "Orvex/Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Orvex/Audio/Plugin/ConnectHostInterfaces.h"
#include "Orvex/DataModel/Objects/IDynamicPropertyValue.h"

namespace Orvex::Audio::Plugin
{

void CAudioPluginCustomPropertyInit::Execute(DataModel::Objects::IDynamicPropertyValue* value)
{
    if (value == nullptr)
        return;
    // Read at each call, so a value made later gets the set-up in force then.
    const DSP::AudioInitParams settings = m_internals.GetAudioInitParams();
    ConnectHostInterfaces(*value, m_info, nullptr, &settings);
}

} // namespace Orvex::Audio::Plugin
