#pragma once

#include "Orvex/Core/C2DPoint.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TArgCommand.h"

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
    // The widget's origin on the screen plus the position, undivided. The
    // origin is looked up once per move, by the first read after it, however
    // many objects read it.
    double GetScreenX() const;
    double GetScreenY() const;
    Core::IEventProvider& GetXChangedEvent() { return m_xChanged; }
    Core::IEventProvider& GetYChangedEvent() { return m_yChanged; }
    // Later calls do nothing.
    void Disconnect();

private:
    void OnMove(const Core::C2DPoint& point);
    const Core::C2DPoint& GetScreenOrigin() const;
    Core::C2DPoint LookUpScreenOrigin() const;

    Core::CEventProvider m_xChanged;
    Core::CEventProvider m_yChanged;
    double m_scale;
    Core::C2DPoint m_position;
    mutable Core::C2DPoint m_screenOrigin;
    mutable bool m_screenOriginKnown = false;
    Core::TArgCommand<CWidgetMousePositionWrapper, const Core::C2DPoint&> m_handler;
    GUI::IWidgetBase* m_widget;
};

} // namespace Orvex::AppEngine
