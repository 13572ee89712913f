#pragma once

#include "Orvex/DataModel/Controls/CCurveViewer.h"
#include "Orvex/DataModel/GUIWidgets/CXYCurvesGraphics.h"
#include "Orvex/GUI/CLightWidget.h"

namespace Orvex::DataModel::GUIWidgets
{

// The XY curves graph: two curve bindings, connected to model curves later,
// and the parametric plot over them. It takes no mouse unless the skin says
// so. GUI thread only.
class CXYCurvesViewer : public GUI::CLightWidget
{
public:
    CXYCurvesViewer();
    ~CXYCurvesViewer() override;

    Controls::CCurveViewer& GetXCurveViewer() { return m_xCurve; }
    Controls::CCurveViewer& GetYCurveViewer() { return m_yCurve; }
    CXYCurvesGraphics& GetXYGraphics() { return m_graphics; }

    using CLightWidget::GetGraphics;
    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }

private:
    Controls::CCurveViewer m_xCurve;
    Controls::CCurveViewer m_yCurve;
    CXYCurvesGraphics m_graphics;
};

} // namespace Orvex::DataModel::GUIWidgets
