#pragma once

#include "Orvex/Core/C2DPoint.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TArgCommand.h"
#include "Orvex/Core/TCommand.h"

namespace Orvex::GUI
{
class IWidgetBase;
}

namespace Orvex::AppEngine
{

// "<id>.mouse_over": whether the pointer is over the widget, with an event
// on every change. A light widget's leave event tells entering too; a
// native widget's only leaving, so the pointer's moves tell entering. The
// widget must outlive the object. GUI thread only.
class CWidgetMouseOverState
{
public:
    explicit CWidgetMouseOverState(GUI::IWidgetBase& widget);
    ~CWidgetMouseOverState();
    CWidgetMouseOverState(const CWidgetMouseOverState&) = delete;
    CWidgetMouseOverState& operator=(const CWidgetMouseOverState&) = delete;

    bool IsMouseOver() const { return m_over; }
    Core::IEventProvider& GetValueChangedEvent() { return m_valueChanged; }
    // Later calls do nothing.
    void Disconnect();

private:
    void OnLeave();
    void OnMove(const Core::C2DPoint& point);
    void Update();

    bool m_over;
    Core::CEventProvider m_valueChanged;
    Core::TCommand<CWidgetMouseOverState> m_leaveHandler;
    Core::TArgCommand<CWidgetMouseOverState, const Core::C2DPoint&> m_moveHandler;
    GUI::IWidgetBase* m_widget;
};

} // namespace Orvex::AppEngine
