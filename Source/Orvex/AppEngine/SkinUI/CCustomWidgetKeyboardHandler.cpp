/*
 * Puts a custom widget's keyboard handler in front of the next target. The handler is fetched from
 * the widget on each call, so the widget may gain, lose or change it between events.
 */
#include "Orvex/AppEngine/SkinUI/CCustomWidgetKeyboardHandler.h"

#include "Orvex/AppEngine/SkinUI/ICustomWidget.h"
#include "Orvex/AppEngine/SkinUI/ICustomWidgetKeyboardHandler.h"

namespace Orvex::AppEngine
{

ICustomWidgetKeyboardHandler* CCustomWidgetKeyboardHandler::Handler() const
{
    return m_widget != nullptr ? m_widget->GetKeyboardHandler() : nullptr;
}

void CCustomWidgetKeyboardHandler::OnKeyDown(const GUI::IKeyEvent& event)
{
    ICustomWidgetKeyboardHandler* handler = Handler();
    // The base call passes the key on, and is skipped only when the handler returns true.
    if (handler == nullptr || !handler->OnKeyDown(event))
        CKeyboardTarget::OnKeyDown(event);
}

void CCustomWidgetKeyboardHandler::OnKeyUp(const GUI::IKeyEvent& event)
{
    ICustomWidgetKeyboardHandler* handler = Handler();
    if (handler == nullptr || !handler->OnKeyUp(event))
        CKeyboardTarget::OnKeyUp(event);
}

bool CCustomWidgetKeyboardHandler::WantsKey(const GUI::IKeyEvent& event)
{
    ICustomWidgetKeyboardHandler* handler = Handler();
    // A false from the widget's handler is not passed on for a second opinion.
    return handler != nullptr ? handler->WantsKey(event) : CKeyboardTarget::WantsKey(event);
}

void CCustomWidgetKeyboardHandler::OnSetFocus(const GUI::IEvent& event)
{
    // Focus calls give no answer that could stop them, so the base call follows in either case,
    // after the widget's.
    if (ICustomWidgetKeyboardHandler* handler = Handler())
        handler->OnSetFocus(event);
    CKeyboardTarget::OnSetFocus(event);
}

void CCustomWidgetKeyboardHandler::OnKillFocus(const GUI::IEvent& event)
{
    if (ICustomWidgetKeyboardHandler* handler = Handler())
        handler->OnKillFocus(event);
    CKeyboardTarget::OnKillFocus(event);
}

} // namespace Orvex::AppEngine
