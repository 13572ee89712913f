#pragma once

#include "Orvex/DataModel/Controls/CCurveViewer.h"
#include "Orvex/DataModel/GUIWidgets/CGridGraphics.h"
#include "Orvex/GUI/CLightWidget.h"

namespace Orvex::DataModel::GUIWidgets
{

// The grid behind a curve graph over the axes of its own curve binding, which
// the skin binds to the graph's curve and configures like the graph's, so the
// lines follow the curve's axes. It never takes the keyboard focus. GUI
// thread only.
class CGUICurveGridViewer : public GUI::CLightWidget
{
public:
    explicit CGUICurveGridViewer(const IConstCaptureCurve* curve = nullptr);
    ~CGUICurveGridViewer() override;

    Controls::CCurveViewer& GetViewer() { return m_viewer; }
    CGridGraphics& GetGridGraphics() { return m_graphics; }

    using CLightWidget::GetGraphics;
    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }

private:
    // The graphics reads the binding's axes: the binding is made first and
    // goes last.
    Controls::CCurveViewer m_viewer;
    CGridGraphics m_graphics;
};

} // namespace Orvex::DataModel::GUIWidgets
