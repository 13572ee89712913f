/*
 * Tracks the last pointer position over a widget and derives its screen position on demand. Each
 * move stores the point and drops the cached screen origin; GetScreenX and GetScreenY share the
 * origin that the first read afterwards looks up. Moves whose screen position nobody reads cost no
 * lookup.
 */
#include "Orvex/AppEngine/SkinBindings/CWidgetMousePositionWrapper.h"

#include "Orvex/GUI/IWidget.h"
#include "Orvex/GUI/IWidgetBase.h"
#include "Orvex/GUI/WindowHelpers.h"

namespace Orvex::AppEngine
{

CWidgetMousePositionWrapper::CWidgetMousePositionWrapper(GUI::IWidgetBase& widget, double scale)
    : m_scale(scale > 0.0 ? scale : 1.0), m_handler(this, &CWidgetMousePositionWrapper::OnMove), m_widget(&widget)
{
    widget.GetMouseMoveEvent().Connect(m_handler);
}

CWidgetMousePositionWrapper::~CWidgetMousePositionWrapper()
{
    Disconnect();
}

void CWidgetMousePositionWrapper::Disconnect()
{
    if (m_widget == nullptr)
        return;
    m_widget->GetMouseMoveEvent().DisconnectAll(&m_handler);
    m_widget = nullptr;
    // Forgets the origin found through the widget; later screen reads start from a default point
    // instead.
    m_screenOriginKnown = false;
}

double CWidgetMousePositionWrapper::GetScreenX() const
{
    // Added as double, so the sum cannot overflow the coordinates' own type.
    return static_cast<double>(GetScreenOrigin().x) + m_position.x;
}

double CWidgetMousePositionWrapper::GetScreenY() const
{
    return static_cast<double>(GetScreenOrigin().y) + m_position.y;
}

const Core::C2DPoint& CWidgetMousePositionWrapper::GetScreenOrigin() const
{
    if (!m_screenOriginKnown)
    {
        m_screenOrigin = LookUpScreenOrigin();
        m_screenOriginKnown = true;
    }
    return m_screenOrigin;
}

Core::C2DPoint CWidgetMousePositionWrapper::LookUpScreenOrigin() const
{
    if (m_widget == nullptr)
        return Core::C2DPoint();
    const Core::C2DPoint origin = m_widget->GetOriginInParent();
    // A light widget's origin counts in its native host's client area; a
    // native widget without a parent widget converts through its own window.
    if (GUI::IWidget* parent = m_widget->GetParentWidget())
        return GUI::ClientToScreenPoint(parent->GetNativeHandle(), origin);
    if (auto* native = dynamic_cast<GUI::IWidget*>(m_widget))
        return GUI::ClientToScreenPoint(native->GetNativeHandle(), Core::C2DPoint());
    // Reached with neither a parent widget nor a window of its own: the origin stays unconverted.
    return origin;
}

void CWidgetMousePositionWrapper::OnMove(const Core::C2DPoint& point)
{
    // Compared before the store below overwrites the old point. A move from (10, 5) to (10, 8)
    // fires only the y event.
    const bool xChanged = point.x != m_position.x;
    const bool yChanged = point.y != m_position.y;
    m_position = point;
    // The widget or its window may have moved since.
    m_screenOriginKnown = false;
    if (xChanged)
        m_xChanged.Notify();
    if (yChanged)
        m_yChanged.Notify();
}

} // namespace Orvex::AppEngine
