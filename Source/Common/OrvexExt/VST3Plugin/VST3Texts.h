#pragma once

#include "Platform/PluginFormats/Vst3Base.h"

namespace OrvexExt::VST3Plugin
{

// Widens ASCII text byte by byte into a 128-unit field: at most 127
// characters and a NUL. A null text gives an empty field.
void CopyAsciiToString128(Steinberg::String128 field, const char* text);

} // namespace OrvexExt::VST3Plugin
