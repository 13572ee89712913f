/*
 * Shows a curve's y axis as a vertical ruler, configured by the axis of its own viewer, and takes
 * no focus.
 */
#include "Orvex/DataModel/GUIWidgets/CGUIYCurveRuler.h"

namespace Orvex::DataModel::GUIWidgets
{

CGUIYCurveRuler::CGUIYCurveRuler(const IConstCaptureCurve* curve)
    : m_viewer(curve), m_graphics(m_viewer.GetYAxisConfig())
{
    m_graphics.SetVertical(1);
    ConnectGraphicsEvents();
    SetAcceptFocus(false);
}

CGUIYCurveRuler::~CGUIYCurveRuler()
{
    DisconnectGraphicsEvents();
}

} // namespace Orvex::DataModel::GUIWidgets
