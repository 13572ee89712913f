#pragma once

#include "Orvex/Core/IRefreshTime.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/TBaseCaptureObjectLink.h"
#include "Orvex/System/CPreciseCPUWatch.h"
#include "Orvex/System/ITimerProvider.h"

#include <cstdint>

namespace Orvex::DataModel
{

// A link whose target glides to the source's value: each source change
// starts a movement from wherever the target is, in equal-time linear steps
// over the duration (250 ms unless set), one step per tick of the timer
// provider (every 50 ms unless set). Captures are forwarded as by any link,
// but a source's end of capture that arrives during a movement is held back
// until the movement stops, also when the last step was clamped or
// quantised short of the goal. The derived class fixes the end points
// (Start) and places the target (Step).
//
// Runs on the model's thread, which must be the timer provider's thread;
// nothing is locked. Movements in progress finish on the ticks even while
// the link is disabled or paused.
template <typename TSource, typename TTarget>
class TCaptureObjectTimeLink : public TBaseCaptureObjectLink<TSource, TTarget>, public virtual Core::IRefreshTime
{
    using Base = TBaseCaptureObjectLink<TSource, TTarget>;

public:
    static constexpr double kDefaultDurationMs = 250.0;
    static constexpr std::int32_t kDefaultRefreshTimeMs = 50;

    // The timer provider is not owned and must outlive the link; the tick is
    // registered with it from here until destruction.
    TCaptureObjectTimeLink(System::ITimerProvider& timerProvider, TSource* source, TTarget* target)
        : Base(source, target), m_timerProvider(&timerProvider), m_tickCommand(this, &TCaptureObjectTimeLink::OnTick)
    {
        SetRefreshTime(kDefaultRefreshTimeMs);
    }

    ~TCaptureObjectTimeLink() override { m_timerProvider->StopTimer(&m_tickCommand, false); }

    void SetRefreshTime(std::int32_t milliseconds) override
    {
        if (milliseconds == m_refreshTime)
            return;
        m_refreshTime = milliseconds;
        m_timerProvider->StopTimer(&m_tickCommand, false);
        m_timerProvider->StartTimer(milliseconds, &m_tickCommand);
    }

    std::int32_t GetRefreshTime() override { return m_refreshTime; }

    // Zero or less makes every change reach the goal at once; switching to it
    // during a movement (while not paused) ends the movement at the goal.
    virtual void SetDuration(std::int32_t milliseconds)
    {
        const double duration = static_cast<double>(milliseconds);
        if (duration == m_duration)
            return;
        const double previous = m_duration;
        m_duration = duration;
        if (duration <= 0.0 && previous > 0.0 && !this->IsPaused())
            OnTick();
    }

    double GetDuration() const { return m_duration; }
    bool IsAnimating() const { return m_animating; }
    // True only while the link writes a step into the target, so that the
    // target's listeners can tell those writes from others.
    bool IsInStep() const { return m_inStep; }
    bool IsEndCapturePending() const { return m_endCapturePending; }

protected:
    // Fixes the movement's end points; true when there is something to move.
    virtual bool Start() = 0;
    // Places the target at the fraction (0 to 1) of the movement; true while
    // the target is still away from the goal.
    virtual bool Step(double fraction) = 0;

    void Update() override
    {
        m_watch.Start();
        m_animating = Start();
        if (!m_animating && m_endCapturePending)
            DeliverPendingEndCapture();
        if (m_duration <= 0.0)
            OnTick();
    }

    // Disabling ends the target's capture at once; an end held back for the
    // movement is settled with it, so the movement's end cannot end a later
    // capture of the target.
    void OnDisabled() override { m_endCapturePending = false; }

    void OnSourceBeginCapture() override
    {
        if (this->IsTargetCaptured())
            return;
        if (this->IsActive() && this->GetTarget() != nullptr)
        {
            this->SetTargetCaptured(true);
            if (this->GetCaptureForwarding())
                this->GetTarget()->BeginCapture();
        }
        m_endCapturePending = false;
    }

    void OnSourceEndCapture() override
    {
        if (!this->IsTargetCaptured())
            return;
        if (m_animating)
        {
            m_endCapturePending = true;
            return;
        }
        if (this->IsActive() && this->GetTarget() != nullptr)
            this->EndTargetCapture();
    }

private:
    void OnTick()
    {
        if (!m_animating)
            return;
        double fraction = 1.0;
        if (m_duration > 0.0)
        {
            const std::int64_t elapsedMs = m_watch.GetElapsedTicks() * 1000;
            fraction = static_cast<double>(elapsedMs) / static_cast<double>(m_watch.GetFrequency()) / m_duration;
            fraction = fraction > 1.0 ? 1.0 : (fraction < 0.0 ? 0.0 : fraction);
        }
        if (fraction == 1.0)
            m_animating = false;

        m_inStep = true;
        const bool more = Step(fraction);
        m_inStep = false;

        if (more && fraction < 1.0)
            return;
        // A new movement started from within the step.
        if (fraction == 1.0 && m_animating)
            return;
        // Over: the goal is reached, or the last step left the target where
        // it limits itself. Either way a held end of capture is due now.
        m_animating = false;
        if (m_endCapturePending)
            DeliverPendingEndCapture();
    }

    void DeliverPendingEndCapture()
    {
        this->EndTargetCapture();
        m_endCapturePending = false;
    }

    System::CPreciseCPUWatch m_watch;
    bool m_animating = false;
    bool m_inStep = false;
    bool m_endCapturePending = false;
    System::ITimerProvider* m_timerProvider;
    double m_duration = kDefaultDurationMs;
    std::int32_t m_refreshTime = 0;
    Core::TCommand<TCaptureObjectTimeLink> m_tickCommand;
};

} // namespace Orvex::DataModel
