#pragma once

#include "Common/OrvexExt/VSTPlugin/CVSTPlug.h"
#include "Platform/PluginFormats/Vst2Effect.h"

namespace Orvex::Audio::Plugin
{
struct PluginDefinition;
}

namespace OrvexExt::VSTPlugin
{

// One effect over a filled definition, or null (no filter, no host, or a
// host that answers no version). The definition's filter and GUI are taken
// over either way: what is not used is deleted. The effect has no editor
// yet, so the GUI is never used.
AudioEffect* CreateVSTPlugInstance(audioMasterCallback audioMaster, VstInt32 uniqueID,
                                   Orvex::Audio::Plugin::PluginDefinition& definition,
                                   const CVSTPlug::Environment& environment = {});

// The dispatcher of the effects' records: the effect's own dispatcher;
// effClose deletes the effect after it answered.
VstIntPtr DispatchEffect(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

} // namespace OrvexExt::VSTPlugin
