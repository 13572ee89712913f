#pragma once

#include "Orvex/DataModel/Controls/CCurveViewer.h"
#include "Orvex/DataModel/GUIWidgets/CGUIRulerGraphics.h"
#include "Orvex/GUI/CLightWidget.h"

namespace Orvex::DataModel::GUIWidgets
{

// The horizontal scale of a curve graph: labels at the positions of the X
// axis of its own curve binding. It never takes the keyboard focus. GUI
// thread only.
class CGUIXCurveRuler : public GUI::CLightWidget
{
public:
    explicit CGUIXCurveRuler(const IConstCaptureCurve* curve = nullptr);
    ~CGUIXCurveRuler() override;

    Controls::CCurveViewer& GetViewer() { return m_viewer; }
    CGUIRulerGraphics& GetRulerGraphics() { return m_graphics; }

    using CLightWidget::GetGraphics;
    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }

private:
    // The graphics reads the binding's axes: the binding is made first and
    // goes last.
    Controls::CCurveViewer m_viewer;
    CGUIRulerGraphics m_graphics;
};

} // namespace Orvex::DataModel::GUIWidgets
