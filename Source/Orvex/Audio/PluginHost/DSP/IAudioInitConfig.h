#pragma once

#include "Orvex/Audio/DSP/AudioInitParams.h"

namespace Orvex::Audio::DSP
{

class IProcessInfo;

// Turns the settings a host asks for into those a hosted plug-in is prepared
// with, from the plug-in's I/O configurations. A skin offers one through the
// metadata of a hosted plug-in's property, under the name "AudioInitConfig";
// the system itself provides none. Called on the thread that prepares the
// plug-in; must not keep the references.
class IAudioInitConfig
{
public:
    virtual AudioInitParams Configure(const IProcessInfo& configurations, const AudioInitParams& requested) = 0;
    virtual ~IAudioInitConfig() = default;

    static const char* GetStaticTypeGUID() { return "{A0BE585B-1E48-4115-926B-735420DD2024}"; }
    static const char* GetStaticName() { return "AudioInitConfig"; }
};

} // namespace Orvex::Audio::DSP
