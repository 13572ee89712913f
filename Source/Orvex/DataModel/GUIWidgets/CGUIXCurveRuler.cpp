/*
 * Gives the ruler graphics the X axis configuration of its own curve binding, and keeps the
 * graphics' events connected for the widget's lifetime.
 */
#include "Orvex/DataModel/GUIWidgets/CGUIXCurveRuler.h"

namespace Orvex::DataModel::GUIWidgets
{

CGUIXCurveRuler::CGUIXCurveRuler(const IConstCaptureCurve* curve)
    : m_viewer(curve), m_graphics(m_viewer.GetXAxisConfig())
{
    ConnectGraphicsEvents();
    SetAcceptFocus(false);
}

CGUIXCurveRuler::~CGUIXCurveRuler()
{
    DisconnectGraphicsEvents();
}

} // namespace Orvex::DataModel::GUIWidgets
