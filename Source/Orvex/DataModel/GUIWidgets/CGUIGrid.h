#pragma once

#include "Orvex/DataModel/Controls/CParamViewerConfig.h"
#include "Orvex/DataModel/GUIWidgets/CGridGraphics.h"
#include "Orvex/GUI/CLightWidget.h"

namespace Orvex::DataModel::GUIWidgets
{

// The grid widget: its own X and Y axis configurations, connected to
// parameter descriptions later, and the grid graphics over them. It takes no
// mouse unless the skin says so. GUI thread only.
class CGUIGrid : public GUI::CLightWidget
{
public:
    CGUIGrid();
    ~CGUIGrid() override;

    Controls::CParamViewerConfig& GetXAxisConfig() { return m_xAxis; }
    Controls::CParamViewerConfig& GetYAxisConfig() { return m_yAxis; }
    CGridGraphics& GetGridGraphics() { return m_graphics; }

    using CLightWidget::GetGraphics;
    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }

private:
    // The graphics watches the configurations: they are made first and go last.
    Controls::CParamViewerConfig m_xAxis;
    Controls::CParamViewerConfig m_yAxis;
    CGridGraphics m_graphics;
};

} // namespace Orvex::DataModel::GUIWidgets
