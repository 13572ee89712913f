#pragma once

#include "Orvex/Core/C2DPoint.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TArgCommand.h"
#include "Platform/Windowing/WindowHandle.h"

#include <cstdint>

namespace Orvex::GUI
{
class IWidgetBase;
}

namespace Orvex::AppEngine
{

// "<id>.mouse_position" and "<id>.mouse_screen_position": the last pointer
// position over the widget, in widget units (device pixels divided by the
// pixel scale) and in screen pixels. The widget must outlive the object. GUI
// thread only.
class CWidgetMousePositionWrapper
{
public:
    // A scale that is not above 0 (or a NaN) counts as 1.
    CWidgetMousePositionWrapper(GUI::IWidgetBase& widget, double scale);
    ~CWidgetMousePositionWrapper();
    CWidgetMousePositionWrapper(const CWidgetMousePositionWrapper&) = delete;
    CWidgetMousePositionWrapper& operator=(const CWidgetMousePositionWrapper&) = delete;

    double GetX() const { return m_position.x / m_scale; }
    double GetY() const { return m_position.y / m_scale; }
    // The widget's origin on the screen at the last move plus the position,
    // undivided. A move to the same widget point still changes them when the
    // widget or its window moved meanwhile.
    double GetScreenX() const { return static_cast<double>(m_screenOrigin.x) + m_position.x; }
    double GetScreenY() const { return static_cast<double>(m_screenOrigin.y) + m_position.y; }
    Core::IEventProvider& GetXChangedEvent() { return m_xChanged; }
    Core::IEventProvider& GetYChangedEvent() { return m_yChanged; }
    Core::IEventProvider& GetScreenXChangedEvent() { return m_screenXChanged; }
    Core::IEventProvider& GetScreenYChangedEvent() { return m_screenYChanged; }
    // Later calls do nothing.
    void Disconnect();

private:
    void OnMove(const Core::C2DPoint& point);
    Core::C2DPoint LookUpScreenOrigin();
    // The screen origin of the window's client area. Asking the window system
    // takes its lock and walks the window's parents, so the answer is kept
    // with the system's geometry generation it was computed at and asked
    // again only once any window changed place: a host moved by anyone
    // (the program, the window manager, another client) is seen at the next
    // move.
    const Core::C2DPoint& ClientOriginOnScreen(Platform::Windowing::WindowHandle window);

    Core::CEventProvider m_xChanged;
    Core::CEventProvider m_yChanged;
    Core::CEventProvider m_screenXChanged;
    Core::CEventProvider m_screenYChanged;
    double m_scale;
    Core::C2DPoint m_position;
    Core::C2DPoint m_screenOrigin;
    Platform::Windowing::WindowHandle m_clientWindow;
    Core::C2DPoint m_clientOrigin;
    std::uint64_t m_clientGeneration = 0;
    bool m_clientOriginKnown = false;
    Core::TArgCommand<CWidgetMousePositionWrapper, const Core::C2DPoint&> m_handler;
    GUI::IWidgetBase* m_widget;
};

} // namespace Orvex::AppEngine
