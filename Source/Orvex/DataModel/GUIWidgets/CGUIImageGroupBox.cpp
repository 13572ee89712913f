/*
 * Connects the frame graphics' events at construction and releases them before the graphics is
 * destroyed.
 */
#include "Orvex/DataModel/GUIWidgets/CGUIImageGroupBox.h"

namespace Orvex::DataModel::GUIWidgets
{

CGUIImageGroupBox::CGUIImageGroupBox()
{
    ConnectGraphicsEvents();
    SetMouseSensitive(false);
}

CGUIImageGroupBox::~CGUIImageGroupBox()
{
    DisconnectGraphicsEvents();
}

} // namespace Orvex::DataModel::GUIWidgets
