#pragma once

#include "Orvex/DataModel/Controls/CCurveViewer.h"
#include "Orvex/DataModel/GUIWidgets/CCurveGraphics.h"
#include "Orvex/GUI/CLightWidget.h"

namespace Orvex::DataModel::GUIWidgets
{

// The curve graph: a light widget that draws the curve of its own binding,
// connected to a model curve later. It takes no mouse unless the skin says
// so. GUI thread only.
class CGUICurveViewer : public GUI::CLightWidget
{
public:
    explicit CGUICurveViewer(const IConstCaptureCurve* curve = nullptr);
    ~CGUICurveViewer() override;

    Controls::CCurveViewer& GetViewer() { return m_viewer; }
    CCurveGraphics& GetCurveGraphics() { return m_graphics; }

    using CLightWidget::GetGraphics;
    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }

private:
    // The graphics watches the binding: the binding is made first and goes last.
    Controls::CCurveViewer m_viewer;
    CCurveGraphics m_graphics;
};

} // namespace Orvex::DataModel::GUIWidgets
