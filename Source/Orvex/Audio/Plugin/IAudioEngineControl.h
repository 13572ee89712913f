#pragma once

namespace Orvex::Core
{
class IEventProvider;
}

namespace Orvex::Audio::Plugin
{

class ITransportControl;

// The standalone engine's running state as the plug-in core sees it (through
// the plug-in definition). GUI thread; the event may fire on the thread that
// made the change.
class IAudioEngineControl
{
public:
    // True starts the processor and the audio session, false stops them.
    virtual void SetRunning(bool running) = 0;
    // True while an audio session is open and running.
    virtual bool IsRunning() const = 0;
    // Why the engine does not run, for the user ("" while it runs as asked);
    // it changes only where the running-state event follows. The text lives
    // until the next change.
    virtual const char* GetStatusText() const = 0;
    virtual Core::IEventProvider& GetRunningChangedEvent() = 0;
    // Null when the engine has no transport.
    virtual ITransportControl* GetTransportControl() = 0;
    virtual ~IAudioEngineControl() = default;
};

} // namespace Orvex::Audio::Plugin
