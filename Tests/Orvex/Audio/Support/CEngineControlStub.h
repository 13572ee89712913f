// An engine control that does nothing: the plug-in definition and the GUI
// connections only carry its address.
#pragma once

#include "Orvex/Audio/Plugin/IAudioEngineControl.h"
#include "Orvex/Core/CEventProvider.h"

namespace OrvexTest
{

class CEngineControlStub : public Orvex::Audio::Plugin::IAudioEngineControl
{
public:
    void SetRunning(bool running) override { m_running = running; }
    bool IsRunning() const override { return m_running; }
    const char* GetStatusText() const override { return ""; }
    Orvex::Core::IEventProvider& GetRunningChangedEvent() override { return m_runningChanged; }
    Orvex::Audio::Plugin::ITransportControl* GetTransportControl() override { return nullptr; }

private:
    bool m_running = false;
    Orvex::Core::CEventProvider m_runningChanged;
};

} // namespace OrvexTest
