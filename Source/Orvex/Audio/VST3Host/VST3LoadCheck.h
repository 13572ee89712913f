#pragma once

#include "Platform/PluginFormats/Vst3.h"

#include <string>

namespace Orvex::Audio::VST3Host
{

// The load check of VSTHost/VSTLoadCheck.h for VST3 modules: before this
// process first runs a module's code, the checker program lists its classes
// or creates the class in a process of its own. True when the module may be
// loaded; false with the reason in Platform::OS::GetLastErrorText.
bool PassVST3LoadCheck(const char* path, const Steinberg::FUID& classID, bool listing);

// The checker program's side: the listing walks the audio classes; the
// creation creates the class (an invalid class ID text refuses), prepares it,
// runs a silent block, writes and reads back its state and destroys it.
// Answers "ok" or the refusal's reason.
std::string RunVST3LoadCheck(const char* path, const char* classIDText, bool listing);

} // namespace Orvex::Audio::VST3Host
