/*
 * Stays connected to the source's changed event for its whole life; the learning flag alone
 * decides whether a change reaches the setting, so switching learning on copies nothing until the
 * next change.
 */
#include "Orvex/Audio/Plugin/SkinGUI/CMIDIEventLearner.h"

#include "Orvex/Audio/Plugin/IConstMIDICCMessage.h"
#include "Orvex/Audio/Plugin/IMIDIEventSetting.h"

namespace Orvex::Audio::Plugin
{

CMIDIEventLearner::CMIDIEventLearner(IConstMIDICCMessage& source, IMIDIEventSetting& setting, bool learning)
    : m_source(source), m_setting(setting), m_learning(learning)
{
    m_source.GetChangedEvent().Connect(m_messageCommand);
}

CMIDIEventLearner::~CMIDIEventLearner()
{
    // The command is a member, so the event must let go of it before it is destroyed.
    m_source.GetChangedEvent().DisconnectAll(&m_messageCommand);
}

void CMIDIEventLearner::SetEnabled(bool enabled)
{
    if (m_learning == enabled)
        return;
    // Set before notifying, so a listener that asks IsEnabled sees the new state.
    m_learning = enabled;
    m_enabledChanged.Notify();
}

void CMIDIEventLearner::OnMessageChanged()
{
    if (!m_learning)
        return;
    // A learned mapping always listens to control changes.
    m_setting.SetType(0);
    m_setting.SetNumber(m_source.GetNumber());
    m_setting.SetChannel(m_source.GetChannel());
}

} // namespace Orvex::Audio::Plugin
