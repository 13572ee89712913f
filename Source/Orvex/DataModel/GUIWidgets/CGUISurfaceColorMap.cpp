/*
 * Builds the surface binding before the drawer that refers to it, and keeps the graphics' events
 * connected for the widget's lifetime.
 */
#include "Orvex/DataModel/GUIWidgets/CGUISurfaceColorMap.h"

namespace Orvex::DataModel::GUIWidgets
{

CGUISurfaceColorMap::CGUISurfaceColorMap(const IConstCaptureSurface* surface) : m_viewer(surface), m_drawer(m_viewer)
{
    ConnectGraphicsEvents();
    SetMouseSensitive(false);
}

CGUISurfaceColorMap::~CGUISurfaceColorMap()
{
    DisconnectGraphicsEvents();
}

} // namespace Orvex::DataModel::GUIWidgets
