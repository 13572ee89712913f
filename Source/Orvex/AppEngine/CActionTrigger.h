#pragma once

#include "Orvex/Core/ICommand.h"
#include "Orvex/DataModel/IDisconnectAndPause.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Orvex::Core
{
class ICapture;
class IEventProvider;
template <typename T>
class TIConstValue;
} // namespace Orvex::Core

namespace Orvex::DataModel::Objects
{
class IConstAction;
}

namespace Orvex::System
{
class IThreadInvoker;
}

namespace Orvex::AppEngine
{

// Runs a model action each time an event fires, when its optional condition
// is neither 0 nor NaN. Events while paused give one run at resume. While the
// user holds the GUI capture, each event opens a nested capture that stays
// open until its run ended, so an asynchronous run still belongs to the
// gesture that caused it.
//
// Asynchronous runs are queued on the model's invoker without a bare pointer
// to the trigger: a run that arrives after the trigger was disconnected or
// destroyed does nothing, and both end the nested captures still held.
class CActionTrigger : public virtual DataModel::IDisconnectAndPause, public virtual Core::ICommand
{
public:
    // Neither is owned; both may be null (no model thread, no GUI).
    CActionTrigger(System::IThreadInvoker* invoker, Core::ICapture* guiCapture);
    ~CActionTrigger() override;

    CActionTrigger(const CActionTrigger&) = delete;
    CActionTrigger& operator=(const CActionTrigger&) = delete;

    // Forgets the event source and the action; the condition stays.
    void Disconnect() override;
    void Pause(bool paused) override;
    // The event fired (on the firing thread).
    void Execute() override;

    // Replaces the source; null leaves the trigger unconnected.
    void SetEvent(Core::IEventProvider* provider);
    void SetAction(DataModel::Objects::IConstAction* action);
    void SetAsync(bool async) { m_async = async; }
    // Not owned; null runs unconditionally.
    void SetCondition(const Core::TIConstValue<double>* condition) { m_condition = condition; }

private:
    class CQueuedRun;
    struct SLifeToken
    {
        std::atomic<CActionTrigger*> trigger;
    };

    void Run();
    void EndOneCapture();
    void EndHeldCaptures();

    System::IThreadInvoker* m_invoker;
    Core::ICapture* m_guiCapture;
    Core::IEventProvider* m_eventSource = nullptr;
    DataModel::Objects::IConstAction* m_action = nullptr;
    const Core::TIConstValue<double>* m_condition = nullptr;
    std::atomic<bool> m_paused{false};
    std::atomic<bool> m_pending{false};
    bool m_async = false;
    std::atomic<std::int32_t> m_captureCount{0};
    // Queued runs check both: the token outlives the trigger, the generation
    // moves on at each Disconnect.
    std::shared_ptr<SLifeToken> m_lifeToken;
    std::atomic<std::uint32_t> m_generation{0};
};

} // namespace Orvex::AppEngine
