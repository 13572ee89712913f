#include "Orvex/Audio/PluginHost/GUI/CParameterListener.h"

#include "Orvex/System/IThreadInvoker.h"

namespace Orvex::Audio::PluginHost
{

CParameterListener::CParameterListener(System::IThreadInvoker* invoker, DataModel::IConstCaptureParam* watched)
    : m_watched(watched),
      m_invoker(invoker),
      m_beginEvent(this, &CParameterListener::PostBeginCapture),
      m_valueEvent(this, &CParameterListener::PostValueChanged),
      m_endEvent(this, &CParameterListener::PostEndCapture),
      m_postedBegin(this, &CParameterListener::RunBeginCapture),
      m_postedValue(this, &CParameterListener::RunValueChanged),
      m_postedEnd(this, &CParameterListener::RunEndCapture)
{
    if (m_watched == nullptr)
        return;
    m_watched->GetBeginCaptureEvent().Connect(m_beginEvent);
    m_watched->GetValueChangedEvent().Connect(m_valueEvent);
    m_watched->GetEndCaptureEvent().Connect(m_endEvent);
}

CParameterListener::~CParameterListener()
{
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

void CParameterListener::Release(CParameterListener* listener)
{
    if (listener == nullptr)
        return;
    listener->Disconnect();
    listener->Unhold();
}

void CParameterListener::Unhold()
{
    if (m_holds.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

bool CParameterListener::Post(Core::ICommand& command)
{
    m_holds.fetch_add(1, std::memory_order_relaxed);
    if (m_invoker->InvokeAsync(&command, false))
        return true;
    // Refused, it never runs: its hold goes now. The owner's hold is still
    // there (Release disconnects first, which waits for this notification).
    Unhold();
    return false;
}

void CParameterListener::PostBeginCapture()
{
    if (m_invoker != nullptr && m_enabled.load())
        Post(m_postedBegin);
}

void CParameterListener::PostValueChanged()
{
    if (m_invoker == nullptr || !m_enabled.load() || m_valuePending.exchange(true))
        return;
    if (!Post(m_postedValue))
        m_valuePending.store(false);
}

void CParameterListener::PostEndCapture()
{
    if (m_invoker != nullptr && m_enabled.load())
        Post(m_postedEnd);
}

// Each run ends by giving up its post's hold, which may delete the listener:
// nothing of it is touched afterwards.

void CParameterListener::RunBeginCapture()
{
    OnBeginCapture();
    Unhold();
}

void CParameterListener::RunValueChanged()
{
    // Cleared first: a change arriving while the handler runs posts again.
    m_valuePending.store(false);
    OnValueChanged();
    Unhold();
}

void CParameterListener::RunEndCapture()
{
    OnEndCapture();
    Unhold();
}

} // namespace Orvex::Audio::PluginHost
