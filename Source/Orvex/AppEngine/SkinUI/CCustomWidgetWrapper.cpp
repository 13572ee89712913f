/*
 * Hosts an application widget inside a skin and keeps its graphics events connected for the
 * wrapper's own lifetime. They are connected once the members exist and disconnected in the
 * destructor body, while the widget and its drawing are still there.
 */
#include "Orvex/AppEngine/SkinUI/CCustomWidgetWrapper.h"

#include "Orvex/AppEngine/SkinUI/ICustomWidget.h"
#include "Orvex/AppEngine/SkinUI/ICustomWidgetGraphics.h"

namespace Orvex::AppEngine
{

// The qualified calls fetch the base class's own handlers; the overrides would return the members
// being constructed here.
CCustomWidgetWrapper::CCustomWidgetWrapper(ICustomWidget* widget)
    : m_widget(widget), m_graphics(widget), m_mouseHandler(&CLightWidget::GetMouseHandler(), widget),
      m_keyboardHandler(&CLightWidget::GetKeyboardHandler(), widget)
{
    ConnectGraphicsEvents();
}

CCustomWidgetWrapper::~CCustomWidgetWrapper()
{
    DisconnectGraphicsEvents();
}

void CCustomWidgetWrapper::Invalidate(int x, int y, int width, int height)
{
    InvalidateRect(Core::C2DRectangle(x, y, width, height), true);
}

void CCustomWidgetWrapper::SizeChanged()
{
    const ICustomWidgetGraphics* graphics = m_widget != nullptr ? m_widget->GetGraphics() : nullptr;
    if (graphics == nullptr)
        return;
    // An axis the widget leaves open keeps what the layout gave it.
    const Core::C2DSize current = m_graphics.GetSize();
    const int width = graphics->GetWidth();
    const int height = graphics->GetHeight();
    // A negative axis is the open one: a reported -1 by 40 over a current 200 by 30 gives 200 by
    // 40.
    m_graphics.SetSize(Core::C2DSize(width < 0 ? current.width : width, height < 0 ? current.height : height));
}

void CCustomWidgetWrapper::Disconnect()
{
    if (m_widget != nullptr)
        m_widget->Disconnect();
}

} // namespace Orvex::AppEngine
