#pragma once

#include "Orvex/System/ITimeProvider.h"

#include <cstdint>

namespace Orvex::Audio::IO
{

class IAudioIOCallback;

// One open audio stream, opened stopped. Its owner sets the callback, starts
// and stops it and deletes it, which closes the stream. GetTime is the stream
// clock. Every operation but SetCallback belongs to the thread that opened the
// session (the GUI thread).
class IAudioSession : public virtual System::ITimeProvider
{
public:
    virtual std::int32_t GetInputChannelsCount() const = 0;
    virtual std::int32_t GetOutputChannelsCount() const = 0;
    // Sets or clears (null) the receiver, also while the stream runs: once it
    // returns, the previous receiver is never called again. May wait for the
    // chunk in progress; never call it from the callback itself.
    virtual void SetCallback(IAudioIOCallback* callback) = 0;
    virtual bool Start() = 0;
    // Stops after the pending buffers are played; true also when already stopped.
    virtual bool Stop() = 0;
    // Stops at once.
    virtual bool Abort() = 0;
    virtual bool IsRunning() const = 0;
    // The rate of the open stream; 0 when it reports none.
    virtual double GetSampleRate() const = 0;
    // Seconds.
    virtual double GetInputLatency() const = 0;
    virtual double GetOutputLatency() const = 0;
    // The block size given at opening: the longest chunk the callback gets.
    virtual std::int32_t GetBlockSize() const = 0;
};

} // namespace Orvex::Audio::IO
