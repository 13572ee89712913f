/*
 * Joins the grid graphics to the widget's events between construction and destruction, with the
 * mouse off.
 */
#include "Orvex/DataModel/GUIWidgets/CGUIGrid.h"

namespace Orvex::DataModel::GUIWidgets
{

CGUIGrid::CGUIGrid() : m_graphics(m_xAxis, m_yAxis)
{
    ConnectGraphicsEvents();
    SetMouseSensitive(false);
}

CGUIGrid::~CGUIGrid()
{
    DisconnectGraphicsEvents();
}

} // namespace Orvex::DataModel::GUIWidgets
