/*
 * Gives structural events the default processing of the window procedure, by handing over the
 * native event each one carries.
 */
#include "Orvex/GUI/CNativeWidgetEventsHandler.h"

#include "Orvex/GUI/IEnableEvent.h"
#include "Orvex/GUI/INativeEvent.h"
#include "Orvex/GUI/IPositionEvent.h"
#include "Orvex/GUI/ISizeEvent.h"
#include "Orvex/GUI/IWindowProc.h"

namespace Orvex::GUI
{

void CNativeWidgetEventsHandler::PassOn(const IEvent& event)
{
    m_windowProc.CallDefaultWindowProc(event.GetNativeEvent());
}

void CNativeWidgetEventsHandler::OnSize(const ISizeEvent& event) { PassOn(event); }
void CNativeWidgetEventsHandler::OnMove(const IPositionEvent& event) { PassOn(event); }
void CNativeWidgetEventsHandler::OnEnable(const IEnableEvent& event) { PassOn(event); }
void CNativeWidgetEventsHandler::OnOtherEvent(const IEvent& event) { PassOn(event); }
// Creation is the exception: nothing is passed on, and the answer true is what lets the creation
// continue. CWidget, for one, turns a false into a result of -1.
bool CNativeWidgetEventsHandler::OnCreate(const IWindowCreateEvent&) { return true; }
void CNativeWidgetEventsHandler::OnDestroy(const IEvent& event) { PassOn(event); }

} // namespace Orvex::GUI
