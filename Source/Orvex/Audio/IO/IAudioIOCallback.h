#pragma once

#include "Orvex/Containers/IVector.h"

#include <cstdint>

namespace Orvex::Audio::DSP
{
class IAudioStream;
}

namespace Orvex::Audio::IO
{

struct CAudioIOTimeInfo;

// The receiver of an audio session's chunks (the engine's audio callback).
class IAudioIOCallback
{
public:
    // One chunk of frameCount frames (at most the session's block size), one
    // stream per device channel; the lists and their streams are valid only
    // during the call. Runs on the device's audio thread: it must not
    // allocate, wait, or take a lock another thread may hold. False asks the
    // session to end the stream; the chunk's output frames are kept.
    virtual bool Process(const Containers::IConstVector<DSP::IAudioStream>& inputs,
                         Containers::IVector<DSP::IAudioStream>& outputs, std::int32_t frameCount,
                         const CAudioIOTimeInfo* times) = 0;
    virtual ~IAudioIOCallback() = default;
};

} // namespace Orvex::Audio::IO
