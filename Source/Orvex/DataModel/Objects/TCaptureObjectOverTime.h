#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/IDisconnect.h"
#include "Orvex/Core/IRefreshTime.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/DataModel/TCaptureKind.h"
#include "Orvex/System/CPreciseCPUWatch.h"
#include "Orvex/System/ITimerProvider.h"

#include <cmath>
#include <cstdint>

namespace Orvex::DataModel::Objects
{

// What the objects recorded over time share: a source sampled on a timer of
// the model into a swept history, offered read-only as the history function
// (time in seconds before the newest sample as its first variable). Sample
// times count from construction and never reset; changing the duration or
// the refresh time empties the history, changing the source keeps it. The
// value-changed event follows every tick that samples; the capture events
// never fire. Runs on the timer provider's thread, which must own the source
// and read the function.
//
// IConstObject is the read-only capture interface offered, TSource the
// sampled object's, CInfo the description class (with GetXAxis), THistory the
// swept history. The derived class records a sample, follows the source's
// description and resets the default on disconnection.
template <typename IConstObject, typename TSource, typename CInfo, typename THistory>
class TCaptureObjectOverTime : public virtual IConstObject,
                               public virtual Core::IDisconnect,
                               public virtual Core::IRefreshTime
{
public:
    // Bounds the history whatever duration and refresh time are asked for.
    static constexpr std::int32_t kMaxSamples = 1 << 20;

    TCaptureObjectOverTime(const TCaptureObjectOverTime&) = delete;
    TCaptureObjectOverTime& operator=(const TCaptureObjectOverTime&) = delete;

    typename IConstObject::ValueType GetValue() const override { return m_history; }
    Core::IEventProvider& GetValueChangedEvent() const override { return m_valueChanged; }
    Core::IEventProvider& GetBeginCaptureEvent() const override { return m_beginCapture; }
    Core::IEventProvider& GetEndCaptureEvent() const override { return m_endCapture; }
    bool IsCaptured() const override { return false; }
    const typename IConstObject::InfoType& GetInfo() const override { return m_description; }
    char* GetValueAsString() const override
    {
        return TCaptureKind<typename IConstObject::InfoType>::ValueToString(m_description, m_history);
    }

    // Listens to the source's description (which the object's description
    // follows); null disconnects. The history is kept.
    void SetSource(TSource* source)
    {
        Disconnect();
        if (source == nullptr)
            return;
        m_source = source;
        Refresh();
        m_source->GetInfo().GetEventProvider().Connect(m_sourceInfoCommand);
    }

    TSource* GetSource() const { return m_source; }

    void Disconnect() override
    {
        DetachSource();
        OnDisconnected();
    }

    // Sizes the history for the duration at the refresh period (emptying it)
    // and describes the X axis as "time" in "s", from -duration to 0.
    void SetDuration(std::int32_t milliseconds)
    {
        const double seconds = static_cast<double>(static_cast<float>(milliseconds) * 0.001f);
        m_history.SetDuration(seconds);
        m_history.Reset(SampleCount(seconds * 1000.0 / m_refreshPeriod));
        m_description.GetXAxis().CopyFrom(
            CParamInfo(kParamReal, -(static_cast<double>(milliseconds) * 0.001), 0.0, 0.0, "time", "s"));
    }

    // The timer gets the period as given; the history is sized for a period
    // of at least 1 ms, and emptied even when the period does not change.
    void SetRefreshTime(std::int32_t milliseconds) override
    {
        m_refreshPeriod = milliseconds > 1 ? static_cast<double>(milliseconds) : 1.0;
        m_timerProvider->StopTimer(m_tickCommand, true);
        m_tickCommand = new Core::TCommand<TCaptureObjectOverTime>(this, &TCaptureObjectOverTime::OnTick);
        m_timerProvider->StartTimer(milliseconds, m_tickCommand);
        m_history.Reset(SampleCount(std::trunc(m_history.GetDuration() * 1000.0) / m_refreshPeriod));
    }

    std::int32_t GetRefreshTime() override { return static_cast<std::int32_t>(m_refreshPeriod); }

    void SetPaused(bool paused) { m_running = !paused; }
    bool IsPaused() const { return !m_running; }

    const THistory& GetHistory() const { return m_history; }
    // For the creator, which names and comments the object; the axes follow
    // the source and the duration.
    CInfo& GetEditableInfo() { return m_description; }

protected:
    // The timer provider is not owned and must outlive the object.
    TCaptureObjectOverTime(System::ITimerProvider& timerProvider, double refreshPeriodMs)
        : m_timerProvider(&timerProvider), m_refreshPeriod(refreshPeriodMs),
          m_sourceInfoCommand(this, &TCaptureObjectOverTime::Refresh)
    {
    }

    // Lets go of the source without announcing anything (listeners may be
    // gone by now) and withdraws the tick.
    ~TCaptureObjectOverTime() override
    {
        DetachSource();
        m_timerProvider->StopTimer(m_tickCommand, true);
        m_tickCommand = nullptr;
    }

    // Records the source's current sample at the time; false when the history
    // refused it.
    virtual bool Sample(double time) = 0;
    // Follows the source's description (the source is set).
    virtual void Refresh() = 0;
    // The source is gone: the history's default becomes 0.
    virtual void OnDisconnected() = 0;

    void StartWatch() { m_watch.Start(); }
    THistory& History() { return m_history; }
    CInfo& Description() { return m_description; }
    void NotifyValueChanged() { m_valueChanged.Notify(); }

private:
    void DetachSource()
    {
        if (m_source != nullptr)
            m_source->GetInfo().GetEventProvider().DisconnectAll(&m_sourceInfoCommand);
        m_source = nullptr;
    }

    static std::int32_t SampleCount(double request)
    {
        if (!(request > 0.0))
            return 0;
        return request >= kMaxSamples ? kMaxSamples : static_cast<std::int32_t>(request);
    }

    void OnTick()
    {
        if (!m_running || m_source == nullptr)
            return;
        const std::int64_t elapsedMs = m_watch.GetElapsedTicks() * 1000 / m_watch.GetFrequency();
        // Stored at single precision, as the times are compared.
        const double time = static_cast<double>(static_cast<float>(static_cast<double>(elapsedMs) * 0.001));
        Sample(time);
        m_valueChanged.Notify();
    }

    TSource* m_source = nullptr;
    System::ITimerProvider* m_timerProvider;
    Core::ICommand* m_tickCommand = nullptr;
    mutable Core::CEventProvider m_valueChanged;
    mutable Core::CEventProvider m_beginCapture;
    mutable Core::CEventProvider m_endCapture;
    THistory m_history;
    CInfo m_description;
    double m_refreshPeriod;
    bool m_running = true;
    System::CPreciseCPUWatch m_watch;
    Core::TCommand<TCaptureObjectOverTime> m_sourceInfoCommand;
};

} // namespace Orvex::DataModel::Objects
