#include "Orvex/AppEngine/SkinBindings/CWidgetMousePositionWrapper.h"

#include "Orvex/GUI/IWidget.h"
#include "Orvex/GUI/IWidgetBase.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Platform/Windowing/WindowSystem.h"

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
}

Core::C2DPoint CWidgetMousePositionWrapper::LookUpScreenOrigin()
{
    // A light widget's origin counts in its native host's client area, and
    // may move there without any window moving, so only the host's client
    // origin is kept; a native widget without a parent widget converts
    // through its own window.
    if (GUI::IWidget* parent = m_widget->GetParentWidget())
    {
        Core::C2DPoint origin = ClientOriginOnScreen(parent->GetNativeHandle());
        origin += m_widget->GetOriginInParent();
        return origin;
    }
    if (auto* native = dynamic_cast<GUI::IWidget*>(m_widget))
        return ClientOriginOnScreen(native->GetNativeHandle());
    return m_widget->GetOriginInParent();
}

const Core::C2DPoint& CWidgetMousePositionWrapper::ClientOriginOnScreen(Platform::Windowing::WindowHandle window)
{
    // Read before the look-up: a change made meanwhile leaves an older
    // generation here, which only asks again next time.
    const std::uint64_t generation = Platform::Windowing::WindowSystem::Instance().GeometryGeneration();
    if (!m_clientOriginKnown || window != m_clientWindow || generation != m_clientGeneration)
    {
        m_clientOrigin = GUI::ClientToScreenPoint(window, Core::C2DPoint());
        m_clientWindow = window;
        m_clientGeneration = generation;
        m_clientOriginKnown = true;
    }
    return m_clientOrigin;
}

void CWidgetMousePositionWrapper::OnMove(const Core::C2DPoint& point)
{
    const double screenX = GetScreenX();
    const double screenY = GetScreenY();
    const bool xChanged = point.x != m_position.x;
    const bool yChanged = point.y != m_position.y;
    m_position = point;
    m_screenOrigin = LookUpScreenOrigin();
    // Everything is stored before the first notification: a reader of one
    // value may read the others.
    const bool screenXChanged = GetScreenX() != screenX;
    const bool screenYChanged = GetScreenY() != screenY;
    if (xChanged)
        m_xChanged.Notify();
    if (yChanged)
        m_yChanged.Notify();
    if (screenXChanged)
        m_screenXChanged.Notify();
    if (screenYChanged)
        m_screenYChanged.Notify();
}

} // namespace Orvex::AppEngine
