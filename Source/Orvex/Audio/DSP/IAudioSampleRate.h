#pragma once

#include "Orvex/Runtime/TypeGUIDs.h"

namespace Orvex::Audio::DSP
{

// A value that only needs the host's sample rate. Found through the dynamic
// object lookup under GetStaticTypeGUID.
class IAudioSampleRate
{
public:
    virtual double GetSampleRate() const = 0;
    virtual void SetSampleRate(double sampleRate) = 0;
    virtual ~IAudioSampleRate() = default;

    static const char* GetStaticTypeGUID() { return Runtime::GUIDs::Interface::IAudioSampleRate; }
};

} // namespace Orvex::Audio::DSP
