#include "Orvex/Audio/PluginHost/GUI/CParameterListener.h"

#include "Orvex/System/IThreadInvoker.h"

namespace Orvex::Audio::PluginHost
{

namespace
{

// An invoker that drops the command unrun (its window gone) deletes it all the
// same, and the listener goes with it: its own posts were dropped before it.
class CDeleteListenerCommand : public Core::ICommand
{
public:
    explicit CDeleteListenerCommand(CParameterListener* listener) : m_listener(listener) {}
    ~CDeleteListenerCommand() override { delete m_listener; }
    CDeleteListenerCommand(const CDeleteListenerCommand&) = delete;
    CDeleteListenerCommand& operator=(const CDeleteListenerCommand&) = delete;
    void Execute() override
    {
        delete m_listener;
        m_listener = nullptr;
    }

private:
    CParameterListener* m_listener;
};

} // namespace

CParameterListener::CParameterListener(System::IThreadInvoker* invoker, DataModel::IConstCaptureParam* watched)
    : m_watched(watched),
      m_beginEvent(this, &CParameterListener::PostBeginCapture),
      m_valueEvent(this, &CParameterListener::PostValueChanged),
      m_endEvent(this, &CParameterListener::PostEndCapture),
      m_postedBegin(this, &CParameterListener::OnBeginCapture),
      m_postedValue(this, &CParameterListener::RunValueChanged),
      m_postedEnd(this, &CParameterListener::OnEndCapture),
      m_invoker(invoker)
{
    if (m_watched == nullptr)
        return;
    m_watched->GetBeginCaptureEvent().Connect(m_beginEvent);
    m_watched->GetValueChangedEvent().Connect(m_valueEvent);
    m_watched->GetEndCaptureEvent().Connect(m_endEvent);
}

CParameterListener::~CParameterListener()
{
    if (m_watched != nullptr)
        CParameterListener::Disconnect();
}

void CParameterListener::Disconnect()
{
    if (m_watched == nullptr)
        return;
    m_watched->GetBeginCaptureEvent().DisconnectAll(&m_beginEvent);
    m_watched->GetValueChangedEvent().DisconnectAll(&m_valueEvent);
    m_watched->GetEndCaptureEvent().DisconnectAll(&m_endEvent);
    m_watched = nullptr;
}

void CParameterListener::PostDelete(CParameterListener* listener)
{
    if (listener == nullptr)
        return;
    if (System::IThreadInvoker* invoker = listener->m_invoker)
        invoker->InvokeAsync(new CDeleteListenerCommand(listener), true);
    else
        delete listener;
}

void CParameterListener::Post(Core::ICommand& command)
{
    if (m_invoker != nullptr && m_enabled.load())
        m_invoker->InvokeAsync(&command, false);
}

void CParameterListener::PostBeginCapture()
{
    Post(m_postedBegin);
}

void CParameterListener::PostValueChanged()
{
    if (m_invoker == nullptr || !m_enabled.load() || m_valuePending.exchange(true))
        return;
    m_invoker->InvokeAsync(&m_postedValue, false);
}

void CParameterListener::PostEndCapture()
{
    Post(m_postedEnd);
}

void CParameterListener::RunValueChanged()
{
    // Cleared first: a change arriving while the handler runs posts again.
    m_valuePending.store(false);
    OnValueChanged();
}

} // namespace Orvex::Audio::PluginHost
