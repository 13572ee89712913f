/*
 * Drives the scrolling map from a timer: the constructor registers a command that calls the
 * drawer's OnTimer, and the destructor takes it back.
 */
#include "Orvex/DataModel/GUIWidgets/CGUICurveOverTimeColorMap.h"

#include "Orvex/Core/TCommand.h"
#include "Orvex/System/ITimerProvider.h"

namespace Orvex::DataModel::GUIWidgets
{

namespace
{
constexpr std::int32_t kRefreshPeriodMs = 50;
}

CGUICurveOverTimeColorMap::CGUICurveOverTimeColorMap(System::ITimerProvider* timerProvider,
                                                     const IConstCaptureCurve* curve)
    : m_viewer(curve), m_drawer(m_viewer), m_timerProvider(timerProvider)
{
    ConnectGraphicsEvents();
    SetMouseSensitive(false);
    // m_refreshPeriod starts at 0, so this call sees a change and registers the first tick.
    SetRefreshPeriod(kRefreshPeriodMs);
}

CGUICurveOverTimeColorMap::~CGUICurveOverTimeColorMap()
{
    DisconnectGraphicsEvents();
    // The tick points at m_drawer, so it has to stop before the members are destroyed.
    if (m_timerProvider != nullptr && m_tick != nullptr)
        m_timerProvider->StopTimer(m_tick, true);
}

void CGUICurveOverTimeColorMap::SetRefreshPeriod(std::int32_t milliseconds)
{
    if (milliseconds == m_refreshPeriod)
        return;
    m_refreshPeriod = milliseconds;
    // The new period is stored even when there is no provider to use it.
    if (m_timerProvider == nullptr)
        return;
    if (m_tick != nullptr)
        m_timerProvider->StopTimer(m_tick, true);
    m_tick = new Core::TCommand<CGUICurveOverTimeColorMapDrawer>(&m_drawer, &CGUICurveOverTimeColorMapDrawer::OnTimer);
    m_timerProvider->StartTimer(milliseconds, m_tick);
}

} // namespace Orvex::DataModel::GUIWidgets
