/*
 * Connects the graphics events once the picture member exists and disconnects them before it is
 * destroyed.
 */
#include "Orvex/GUI/LightWidgets/CBitmapLightWidget.h"

namespace Orvex::GUI::LightWidgets
{

CBitmapLightWidget::CBitmapLightWidget()
{
    ConnectGraphicsEvents();
}

CBitmapLightWidget::~CBitmapLightWidget()
{
    DisconnectGraphicsEvents();
}

} // namespace Orvex::GUI::LightWidgets
