/*
 * Connects the colour bar's graphics events once both members exist, and disconnects them in the
 * destructor while both are still alive.
 */
#include "Orvex/DataModel/GUIWidgets/CGUIColorScaleViewer.h"

namespace Orvex::DataModel::GUIWidgets
{

CGUIColorScaleViewer::CGUIColorScaleViewer(const Objects::IConstParamInfo* info) : m_axis(info), m_graphics(m_axis)
{
    ConnectGraphicsEvents();
    SetMouseSensitive(false);
}

CGUIColorScaleViewer::~CGUIColorScaleViewer()
{
    DisconnectGraphicsEvents();
}

} // namespace Orvex::DataModel::GUIWidgets
