#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/IEnable.h"
#include "Orvex/Core/TCommand.h"

namespace Orvex::Audio::Plugin
{
class IConstMIDICCMessage;
class IMIDIEventSetting;

// Copies the type "CC", the controller number and the channel of every
// changed last message into one setting while learning is on. Off after
// construction unless asked otherwise. GUI thread: the source's changed event
// must be raised there (the timer proxy's is). The source and the setting
// must outlive the learner.
class CMIDIEventLearner : public virtual Core::IEnable
{
public:
    CMIDIEventLearner(IConstMIDICCMessage& source, IMIDIEventSetting& setting, bool learning);
    ~CMIDIEventLearner() override;

    CMIDIEventLearner(const CMIDIEventLearner&) = delete;
    CMIDIEventLearner& operator=(const CMIDIEventLearner&) = delete;

    // Notifies the enabled-changed event only when the state changes.
    void SetEnabled(bool enabled) override;
    bool IsEnabled() const override { return m_learning; }
    Core::IEventProvider& GetEnabledChangedEvent() const override { return m_enabledChanged; }

private:
    void OnMessageChanged();

    IConstMIDICCMessage& m_source;
    IMIDIEventSetting& m_setting;
    Core::TCommand<CMIDIEventLearner> m_messageCommand{this, &CMIDIEventLearner::OnMessageChanged};
    bool m_learning;
    mutable Core::CEventProvider m_enabledChanged;
};

} // namespace Orvex::Audio::Plugin
