/*
 * Connects the graph's events after the binding and graphics are built, and disconnects them
 * before either is destroyed.
 */
#include "Orvex/DataModel/GUIWidgets/CGUICurveViewer.h"

namespace Orvex::DataModel::GUIWidgets
{

CGUICurveViewer::CGUICurveViewer(const IConstCaptureCurve* curve) : m_viewer(curve), m_graphics(m_viewer)
{
    ConnectGraphicsEvents();
    SetMouseSensitive(false);
}

CGUICurveViewer::~CGUICurveViewer()
{
    DisconnectGraphicsEvents();
}

} // namespace Orvex::DataModel::GUIWidgets
