/*
 * Offers each mouse event to the custom widget's handler and falls back to the base target. The
 * shared step is Handled, which takes the handler method as a member pointer; the macro builds the
 * void methods around it, and OnMouseDrag is written out because it returns a result.
 */
#include "Orvex/AppEngine/SkinUI/CCustomWidgetMouseHandler.h"

#include "Orvex/AppEngine/SkinUI/ICustomWidget.h"
#include "Orvex/AppEngine/SkinUI/ICustomWidgetMouseHandler.h"

namespace Orvex::AppEngine
{

using Handler = ICustomWidgetMouseHandler;

// TEvent is deduced from both the method and the event, so the two must agree on the event type.
// No widget, no handler and a handler that returns false all give false.
template <typename TEvent>
bool CCustomWidgetMouseHandler::Handled(bool (Handler::*call)(const TEvent&), const TEvent& event)
{
    Handler* handler = m_widget != nullptr ? m_widget->GetMouseHandler() : nullptr;
    return handler != nullptr && (handler->*call)(event);
}

// Each call: the widget's answer first, the light widget's own handling
// when the widget did not take it.
#define ORVEX_CUSTOM_MOUSE_CALL(Name, Event)                                                                           \
    void CCustomWidgetMouseHandler::Name(const Event& event)                                                           \
    {                                                                                                                  \
        if (!Handled(&Handler::Name, event))                                                                           \
            CMouseTarget::Name(event);                                                                                 \
    }

// The second argument must be the event type that the handler's method of the same name takes.
ORVEX_CUSTOM_MOUSE_CALL(OnLeftButtonDown, GUI::IMouseEvent)
ORVEX_CUSTOM_MOUSE_CALL(OnLeftButtonUp, GUI::IMouseEvent)
ORVEX_CUSTOM_MOUSE_CALL(OnLeftClick, GUI::IMouseEvent)
ORVEX_CUSTOM_MOUSE_CALL(OnLeftDoubleClick, GUI::IMouseEvent)
ORVEX_CUSTOM_MOUSE_CALL(OnRightButtonDown, GUI::IMouseEvent)
ORVEX_CUSTOM_MOUSE_CALL(OnRightButtonUp, GUI::IMouseEvent)
ORVEX_CUSTOM_MOUSE_CALL(OnRightClick, GUI::IMouseEvent)
ORVEX_CUSTOM_MOUSE_CALL(OnRightDoubleClick, GUI::IMouseEvent)
ORVEX_CUSTOM_MOUSE_CALL(OnMouseEnter, GUI::IMouseEvent)
ORVEX_CUSTOM_MOUSE_CALL(OnMouseMove, GUI::IMouseEvent)
ORVEX_CUSTOM_MOUSE_CALL(OnMouseHover, GUI::IMouseEvent)
ORVEX_CUSTOM_MOUSE_CALL(OnMouseLeave, GUI::IEvent)
ORVEX_CUSTOM_MOUSE_CALL(OnMouseWheel, GUI::IMouseWheelEvent)

#undef ORVEX_CUSTOM_MOUSE_CALL

bool CCustomWidgetMouseHandler::OnMouseDrag(const GUI::IMouseEvent& event)
{
    // The base target is asked only when the widget did not take the drag.
    return Handled(&Handler::OnMouseDrag, event) || CMouseTarget::OnMouseDrag(event);
}

} // namespace Orvex::AppEngine
