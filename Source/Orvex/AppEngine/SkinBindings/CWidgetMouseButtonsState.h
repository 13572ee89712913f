#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TArgCommand.h"
#include "Orvex/Core/TCommand.h"

namespace Orvex::GUI
{
class IMouseEvent;
class IWidgetBase;
} // namespace Orvex::GUI

namespace Orvex::AppEngine
{

// "<id>.mouse_down": the widget's pressed buttons as a bit set (1 left,
// 2 right, 4 middle). Leaving the widget without holding the capture lets go
// of every button. The widget must outlive the object. GUI thread only.
class CWidgetMouseButtonsState
{
public:
    explicit CWidgetMouseButtonsState(GUI::IWidgetBase& widget);
    ~CWidgetMouseButtonsState();
    CWidgetMouseButtonsState(const CWidgetMouseButtonsState&) = delete;
    CWidgetMouseButtonsState& operator=(const CWidgetMouseButtonsState&) = delete;

    int GetButtons() const { return m_state; }
    Core::IEventProvider& GetValueChangedEvent() { return m_valueChanged; }
    // Later calls do nothing.
    void Disconnect();

private:
    void OnButton(const GUI::IMouseEvent& event);
    void OnLeave();
    void Store(int state);

    int m_state = 0;
    Core::CEventProvider m_valueChanged;
    Core::TArgCommand<CWidgetMouseButtonsState, const GUI::IMouseEvent&> m_buttonHandler;
    Core::TCommand<CWidgetMouseButtonsState> m_leaveHandler;
    GUI::IWidgetBase* m_widget;
};

} // namespace Orvex::AppEngine
