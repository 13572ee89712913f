/*
 * Turns a filled definition into an effect once the host has answered a version query, and
 * forwards the host's opcode calls to the effect class's dispatcher.
 */
#include "Common/OrvexExt/VSTPlugin/VSTPluginInstance.h"

#include "Orvex/Audio/DSP/IFilter.h"
#include "Orvex/Audio/DSP/ProcessingSetup.h"
#include "Orvex/Audio/Plugin/IPluginGUI.h"
#include "Orvex/Audio/Plugin/PluginDefinition.h"

namespace OrvexExt::VSTPlugin
{

AudioEffect* CreateVSTPlugInstance(audioMasterCallback audioMaster, VstInt32 uniqueID,
                                   Orvex::Audio::Plugin::PluginDefinition& definition,
                                   const CVSTPlug::Environment& environment)
{
    // Asked with a null effect because none exists yet; the null test comes first, so a missing
    // callback is never called.
    const bool hostAnswers = audioMaster != nullptr && audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0F) != 0;
    if (definition.filter == nullptr || !hostAnswers)
    {
        // Either pointer may be null here, which delete accepts; clearing them leaves the caller's
        // definition nothing dangling.
        delete definition.filter;
        definition.filter = nullptr;
        delete definition.gui;
        definition.gui = nullptr;
        return nullptr;
    }
    Orvex::Audio::DSP::ProcessingSetup setup;
    setup.initialize = true;
    setup.maxBlockSize = -1;
    setup.paramSlotsCount = 2;
    definition.filter->SetProcessingSetup(AudioEffect::kDefaultSampleRate, setup);
    auto* effect = new CVSTPlug(audioMaster, definition, environment);
    // Cleared only after the constructor has been given the definition, so the caller can't delete
    // these objects through it.
    definition.filter = nullptr;
    definition.gui = nullptr;
    effect->setUniqueID(uniqueID);
    return effect;
}

VstIntPtr DispatchEffect(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    return AudioEffect::dispatchEffectClass(effect, opcode, index, value, ptr, opt);
}

} // namespace OrvexExt::VSTPlugin
