#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TArgCommand.h"

namespace Orvex::GUI
{
class IMouseWheelEvent;
class IWidgetBase;
} // namespace Orvex::GUI

namespace Orvex::AppEngine
{

// "<id>.mouse_wheel_up" and "<id>.mouse_wheel_down": one event per wheel
// notch in that direction. The widget must outlive the object. GUI thread
// only.
class CWidgetMouseWheelEventsWrapper
{
public:
    explicit CWidgetMouseWheelEventsWrapper(GUI::IWidgetBase& widget);
    ~CWidgetMouseWheelEventsWrapper();
    CWidgetMouseWheelEventsWrapper(const CWidgetMouseWheelEventsWrapper&) = delete;
    CWidgetMouseWheelEventsWrapper& operator=(const CWidgetMouseWheelEventsWrapper&) = delete;

    Core::IEventProvider& GetUpEvent() { return m_up; }
    Core::IEventProvider& GetDownEvent() { return m_down; }
    // Later calls do nothing.
    void Disconnect();

private:
    void OnWheel(const GUI::IMouseWheelEvent& event);

    Core::CEventProvider m_up;
    Core::CEventProvider m_down;
    Core::TArgCommand<CWidgetMouseWheelEventsWrapper, const GUI::IMouseWheelEvent&> m_handler;
    GUI::IWidgetBase* m_widget;
};

} // namespace Orvex::AppEngine
