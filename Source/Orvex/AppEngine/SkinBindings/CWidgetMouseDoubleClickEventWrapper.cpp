/*
 * Forwards a widget's double clicks to model listeners as an event without data, from construction
 * until Disconnect or the destructor cuts the handler.
 */
#include "Orvex/AppEngine/SkinBindings/CWidgetMouseDoubleClickEventWrapper.h"

#include "Orvex/GUI/IMouseEvent.h"
#include "Orvex/GUI/IWidgetBase.h"

namespace Orvex::AppEngine
{

CWidgetMouseDoubleClickEventWrapper::CWidgetMouseDoubleClickEventWrapper(GUI::IWidgetBase& widget)
    : m_handler(this, &CWidgetMouseDoubleClickEventWrapper::OnDoubleClick), m_widget(&widget)
{
    widget.GetMouseDoubleClickEvent().Connect(m_handler);
}

CWidgetMouseDoubleClickEventWrapper::~CWidgetMouseDoubleClickEventWrapper()
{
    Disconnect();
}

void CWidgetMouseDoubleClickEventWrapper::Disconnect()
{
    if (m_widget == nullptr)
        return;
    m_widget->GetMouseDoubleClickEvent().DisconnectAll(&m_handler);
    // The null pointer marks the handler as cut, so the destructor's call after an explicit
    // Disconnect returns early.
    m_widget = nullptr;
}

void CWidgetMouseDoubleClickEventWrapper::OnDoubleClick(const GUI::IMouseEvent&)
{
    m_event.Notify();
}

} // namespace Orvex::AppEngine
