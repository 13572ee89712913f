/*
 * Plots its own two curve bindings, which are constructed before the graphics that points to them.
 */
#include "Orvex/DataModel/GUIWidgets/CXYCurvesViewer.h"

namespace Orvex::DataModel::GUIWidgets
{

CXYCurvesViewer::CXYCurvesViewer() : m_graphics(m_xCurve, m_yCurve)
{
    ConnectGraphicsEvents();
    SetMouseSensitive(false);
}

CXYCurvesViewer::~CXYCurvesViewer()
{
    DisconnectGraphicsEvents();
}

} // namespace Orvex::DataModel::GUIWidgets
