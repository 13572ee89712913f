#pragma once

#include "Orvex/Core/TCommand.h"

#include <cstdint>

namespace Orvex::System
{
class ITimerProvider;
}

namespace Orvex::DataModel::Controls
{
class IParamControl;
}

namespace Orvex::DataModel::GUIWidgets
{

// The capture of a wheel gesture on one binding: the first notch begins it,
// and it ends at the first timer tick that follows a whole period without a
// notch (one period after a single notch). Without a delay or a timer
// provider every notch is a capture of its own. Destroyed while a tick is
// pending, it stops the timer and ends the capture. The provider and the
// binding are not owned and outlive it. GUI thread only; the provider ticks
// on the GUI thread.
class CWheelCapture
{
public:
    CWheelCapture(System::ITimerProvider* timers, Controls::IParamControl& binding);
    ~CWheelCapture();
    CWheelCapture(const CWheelCapture&) = delete;
    CWheelCapture& operator=(const CWheelCapture&) = delete;

    // 0 ends the capture with its notch.
    void SetDelay(std::uint32_t delayMs) { m_delayMs = delayMs; }
    std::uint32_t GetDelay() const { return m_delayMs; }
    bool IsPending() const { return m_pending; }

    // One notch: the position moved by `step` inside the gesture's capture,
    // then fine mode off.
    void Notch(double step);

private:
    void OnTick();

    System::ITimerProvider* m_timers;
    Controls::IParamControl& m_binding;
    Core::TCommand<CWheelCapture> m_command;
    std::uint32_t m_delayMs = 200;
    bool m_pending = false;
    // The next tick ends the capture: no notch came since the last one.
    bool m_armed = false;
};

} // namespace Orvex::DataModel::GUIWidgets
