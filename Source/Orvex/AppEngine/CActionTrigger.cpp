/*
 * Runs one action on request, either at once or queued through the invoker. Execute() only notes
 * the request while paused; otherwise it extends a GUI capture that is already held, then runs or
 * queues. Run() tests the pause and the condition and gives the capture back. A shared life token
 * and a generation number decide whether a queued run still counts when its turn comes.
 */
#include "Orvex/AppEngine/CActionTrigger.h"

#include "Orvex/Core/IEventProvider.h"
#include "Orvex/Core/TIConstValue.h"
#include "Orvex/DataModel/Core/ICapture.h"
#include "Orvex/DataModel/Objects/IConstAction.h"
#include "Orvex/System/IThreadInvoker.h"

#include <cmath>
#include <utility>

namespace Orvex::AppEngine
{

// Holds the token instead of the trigger, which may be gone by the time this runs. A run queued at
// generation 3 is dropped once Disconnect() has made it 4. A dropped run ends no capture, since
// Disconnect() and the destructor end those held.
class CActionTrigger::CQueuedRun : public virtual Core::ICommand
{
public:
    CQueuedRun(std::shared_ptr<SLifeToken> token, std::uint32_t generation)
        : m_token(std::move(token)), m_generation(generation)
    {
    }

    void Execute() override
    {
        CActionTrigger* const trigger = m_token->trigger.load();
        if (trigger != nullptr && trigger->m_generation.load() == m_generation)
            trigger->Run();
    }

private:
    std::shared_ptr<SLifeToken> m_token;
    std::uint32_t m_generation;
};

CActionTrigger::CActionTrigger(System::IThreadInvoker* invoker, Core::ICapture* guiCapture)
    : m_invoker(invoker), m_guiCapture(guiCapture), m_lifeToken(std::make_shared<SLifeToken>())
{
    m_lifeToken->trigger.store(this);
}

CActionTrigger::~CActionTrigger()
{
    m_lifeToken->trigger.store(nullptr);
    EndHeldCaptures();
}

void CActionTrigger::Disconnect()
{
    SetEvent(nullptr);
    m_action = nullptr;
    ++m_generation;
    EndHeldCaptures();
}

void CActionTrigger::Pause(bool paused)
{
    if (paused == m_paused.load())
        return;
    // The flag must be cleared before Execute(), which would otherwise just note the request
    // again. However many requests came during the pause, one run follows.
    m_paused.store(paused);
    if (!paused && m_pending.exchange(false))
        Execute();
}

void CActionTrigger::Execute()
{
    if (m_paused.load())
    {
        m_pending.store(true);
        return;
    }
    // Keeps an existing capture going until the action has run; without one, none is begun.
    if (m_guiCapture != nullptr && m_guiCapture->IsCaptured())
    {
        ++m_captureCount;
        m_guiCapture->BeginCapture();
    }
    if (!m_async || m_invoker == nullptr)
    {
        Run();
        return;
    }
    // A refusing invoker (its thread has ended) dropped the run: running the
    // action here would put it on the wrong thread, so only the capture ends.
    if (!m_invoker->InvokeAsync(new CQueuedRun(m_lifeToken, m_generation.load()), true))
        EndOneCapture();
}

void CActionTrigger::SetEvent(Core::IEventProvider* provider)
{
    if (m_eventSource != nullptr)
        m_eventSource->DisconnectAll(this);
    m_eventSource = provider;
    if (m_eventSource != nullptr)
        m_eventSource->Connect(this);
}

void CActionTrigger::SetAction(DataModel::Objects::IConstAction* action)
{
    m_action = action;
}

void CActionTrigger::Run()
{
    // A pause may have begun while the run was queued, so Execute()'s test is not enough.
    if (m_paused.load())
    {
        // The resume executes afresh and opens its own capture if needed.
        m_pending.store(true);
        EndOneCapture();
        return;
    }
    if (m_action != nullptr)
    {
        // No condition allows the run. Zero and NaN block it, and other values such as -1 or 0.5
        // allow it. NaN needs its own test because it compares unequal to 0.0.
        const bool allowed = m_condition == nullptr || [this] {
            const double value = m_condition->GetValue();
            return value != 0.0 && !std::isnan(value);
        }();
        if (allowed)
            m_action->Execute();
    }
    EndOneCapture();
}

// Run() calls this whether or not a capture was begun for it; the count keeps the ends from
// outnumbering the begins made here.
void CActionTrigger::EndOneCapture()
{
    if (m_guiCapture != nullptr && m_captureCount.load() > 0)
    {
        --m_captureCount;
        m_guiCapture->EndCapture();
    }
}

void CActionTrigger::EndHeldCaptures()
{
    while (m_guiCapture != nullptr && m_captureCount.load() > 0)
        EndOneCapture();
}

} // namespace Orvex::AppEngine
