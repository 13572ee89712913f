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
    // The widget's origin on the screen plus the position, undivided.
    double GetScreenX() const;
    double GetScreenY() const;
    Core::IEventProvider& GetXChangedEvent() { return m_xChanged; }
    Core::IEventProvider& GetYChangedEvent() { return m_yChanged; }
    // Later calls do nothing.
    void Disconnect();

private:
    void OnMove(const Core::C2DPoint& point);
    Core::C2DPoint GetScreenPosition() const;

    Core::CEventProvider m_xChanged;
    Core::CEventProvider m_yChanged;
    double m_scale;
    Core::C2DPoint m_position;
    Core::TArgCommand<CWidgetMousePositionWrapper, const Core::C2DPoint&> m_handler;
    GUI::IWidgetBase* m_widget;
};

} // namespace Orvex::AppEngine
