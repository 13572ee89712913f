#pragma once

#include "Platform/PluginFormats/Vst2.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Orvex::Audio::VSTHost
{

// What saved states and preset files hold is outside input: before it
// reaches an effect it is held to what the VST 2 interface lets the effect
// expect, as the host's own calls are.

// True when the program is one of the effect's own.
inline bool IsVstProgramOfEffect(const AEffect* effect, std::int64_t program)
{
    return program >= 0 && program < effect->numPrograms;
}

// A parameter value held to the interface's [0, 1]; false for a NaN, which
// sets nothing.
inline bool BoundVstParameterValue(double value, float& bounded)
{
    if (std::isnan(value))
        return false;
    bounded = static_cast<float>(std::clamp(value, 0.0, 1.0));
    return true;
}

// A program name for effSetProgramName: at most `available` bytes of the
// source (which need not end in a NUL), cut to fit the effect's name buffer
// of kVstMaxProgNameLen bytes with its NUL.
struct VSTProgramName
{
    VSTProgramName(const char* source, std::size_t available)
    {
        if (source != nullptr)
            std::memcpy(text, source, strnlen(source, std::min(available, sizeof(text) - 1)));
    }

    char text[kVstMaxProgNameLen] = {};
};

} // namespace Orvex::Audio::VSTHost
