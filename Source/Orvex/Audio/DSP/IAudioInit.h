#pragma once

#include "Orvex/Runtime/TypeGUIDs.h"

namespace Orvex::Audio::DSP
{

struct AudioInitParams;

// A value that prepares something with the host's audio settings (a custom
// property value standing for a hosted plug-in). Found through the dynamic
// object lookup under GetStaticTypeGUID.
class IAudioInit
{
public:
    virtual void SetAudioInit(const AudioInitParams& settings) = 0;
    virtual ~IAudioInit() = default;

    static const char* GetStaticTypeGUID() { return Runtime::GUIDs::Interface::IAudioInit; }
};

} // namespace Orvex::Audio::DSP
