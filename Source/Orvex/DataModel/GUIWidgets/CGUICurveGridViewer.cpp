/*
 * Builds the grid graphics from the two axes of the curve binding, and keeps its events connected
 * for the widget's lifetime.
 */
#include "Orvex/DataModel/GUIWidgets/CGUICurveGridViewer.h"

namespace Orvex::DataModel::GUIWidgets
{

CGUICurveGridViewer::CGUICurveGridViewer(const IConstCaptureCurve* curve)
    : m_viewer(curve), m_graphics(m_viewer.GetXAxisConfig(), m_viewer.GetYAxisConfig())
{
    ConnectGraphicsEvents();
    SetAcceptFocus(false);
}

CGUICurveGridViewer::~CGUICurveGridViewer()
{
    DisconnectGraphicsEvents();
}

} // namespace Orvex::DataModel::GUIWidgets
