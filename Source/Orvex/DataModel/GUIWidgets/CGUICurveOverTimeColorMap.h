#pragma once

#include "Orvex/DataModel/Controls/CCurveViewer.h"
#include "Orvex/DataModel/GUIWidgets/CGUICurveOverTimeColorMapDrawer.h"
#include "Orvex/GUI/CLightWidget.h"

#include <cstdint>

namespace Orvex::System
{
class ITimerProvider;
}

namespace Orvex::DataModel::GUIWidgets
{

// The curve-over-time colour map widget: its own curve binding, connected to
// a model curve later, the scrolling map over it, and its tick registered
// with a timer provider (not owned, may be null: then nothing ticks) every
// 50 ms. It takes no mouse unless the skin says so. GUI thread only.
class CGUICurveOverTimeColorMap : public GUI::CLightWidget
{
public:
    explicit CGUICurveOverTimeColorMap(System::ITimerProvider* timerProvider,
                                       const IConstCaptureCurve* curve = nullptr);
    ~CGUICurveOverTimeColorMap() override;

    // Registers the tick anew when the period changes.
    void SetRefreshPeriod(std::int32_t milliseconds);

    Controls::CCurveViewer& GetViewer() { return m_viewer; }
    CGUICurveOverTimeColorMapDrawer& GetMapDrawer() { return m_drawer; }

    using CLightWidget::GetGraphics;
    Graphics::I2DGraphics& GetGraphics() override { return m_drawer; }

private:
    Controls::CCurveViewer m_viewer;
    CGUICurveOverTimeColorMapDrawer m_drawer;
    System::ITimerProvider* m_timerProvider;
    // Owned through the provider: deleted by StopTimer.
    Core::ICommand* m_tick = nullptr;
    std::int32_t m_refreshPeriod = 0;
};

} // namespace Orvex::DataModel::GUIWidgets
