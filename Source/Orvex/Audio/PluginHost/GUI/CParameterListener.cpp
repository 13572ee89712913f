#include "Orvex/Audio/PluginHost/GUI/CParameterListener.h"

#include "Orvex/System/IThreadInvoker.h"

namespace Orvex::Audio::PluginHost
{

// One notification on its way to the model's thread; its deletion, after it
// ran or unrun, gives up its hold.
class CParameterListener::CPost : public Core::ICommand
{
public:
    CPost(CParameterListener& listener, PostKind kind) : m_listener(listener), m_kind(kind) {}
    ~CPost() override
    {
        // Dropped unrun: a later change must post again.
        if (!m_ran && m_kind == PostKind::Value)
            m_listener.m_valuePending.store(false);
        m_listener.Unhold();
    }
    CPost(const CPost&) = delete;
    CPost& operator=(const CPost&) = delete;
    void Execute() override
    {
        m_ran = true;
        m_listener.Run(m_kind);
    }

private:
    CParameterListener& m_listener;
    PostKind m_kind;
    bool m_ran = false;
};

// Carries the owner's hold behind the queued posts; gives it up when deleted.
class CParameterListener::CRelease : public Core::ICommand
{
public:
    explicit CRelease(CParameterListener& listener) : m_listener(listener) {}
    ~CRelease() override { m_listener.Unhold(); }
    CRelease(const CRelease&) = delete;
    CRelease& operator=(const CRelease&) = delete;
    void Execute() override {}

private:
    CParameterListener& m_listener;
};

CParameterListener::CParameterListener(System::IThreadInvoker* invoker, DataModel::IConstCaptureParam* watched)
    : m_watched(watched), m_invoker(invoker), m_beginEvent(this, &CParameterListener::PostBeginCapture),
      m_valueEvent(this, &CParameterListener::PostValueChanged), m_endEvent(this, &CParameterListener::PostEndCapture)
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

void CParameterListener::Silence()
{
    m_enabled.store(false);
    m_silenced = true;
}

void CParameterListener::PostDelete(CParameterListener* listener)
{
    if (listener == nullptr)
        return;
    listener->Disconnect();
    if (System::IThreadInvoker* invoker = listener->m_invoker)
        invoker->InvokeAsync(new CRelease(*listener), true);
    else
        listener->Unhold();
}

void CParameterListener::Unhold()
{
    if (m_holds.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

// Out of line: a change merged into a pending post returns before it, with
// no frame to build.
__attribute__((noinline)) void CParameterListener::Post(PostKind kind)
{
    // The owner's hold stays until this returns: PostDelete disconnects
    // first, which waits for the notification that posts.
    m_holds.fetch_add(1, std::memory_order_relaxed);
    m_invoker->InvokeAsync(new CPost(*this, kind), true);
}

void CParameterListener::PostBeginCapture()
{
    if (m_invoker != nullptr && m_enabled.load())
        Post(PostKind::Begin);
}

void CParameterListener::PostValueChanged()
{
    if (m_invoker != nullptr && m_enabled.load() && !m_valuePending.exchange(true))
        Post(PostKind::Value);
}

void CParameterListener::PostEndCapture()
{
    if (m_invoker != nullptr && m_enabled.load())
        Post(PostKind::End);
}

void CParameterListener::Run(PostKind kind)
{
    if (m_silenced)
        return;
    switch (kind)
    {
    case PostKind::Begin: OnBeginCapture(); break;
    case PostKind::Value:
        // Cleared first: a change arriving while the handler runs posts again.
        m_valuePending.store(false);
        OnValueChanged();
        break;
    case PostKind::End: OnEndCapture(); break;
    }
}

} // namespace Orvex::Audio::PluginHost
