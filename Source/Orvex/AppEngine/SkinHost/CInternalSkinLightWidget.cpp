/*
 * Connects the widget's graphics events for exactly its own lifetime.
 */
#include "Orvex/AppEngine/SkinHost/CInternalSkinLightWidget.h"

namespace Orvex::AppEngine
{

// The qualified call gets the base class's handler; the override would return m_mouseTarget itself
// as its own next target.
CInternalSkinLightWidget::CInternalSkinLightWidget() : m_mouseTarget(&CLightWidget::GetMouseHandler())
{
    ConnectGraphicsEvents();
}

CInternalSkinLightWidget::~CInternalSkinLightWidget()
{
    DisconnectGraphicsEvents();
}

} // namespace Orvex::AppEngine
