#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TArgCommand.h"

namespace Orvex::GUI
{
class IMouseEvent;
class IWidgetBase;
} // namespace Orvex::GUI

namespace Orvex::AppEngine
{

// "<id>.mouse_double_clicked": one event per double click on the widget. The
// widget must outlive the object. GUI thread only.
class CWidgetMouseDoubleClickEventWrapper
{
public:
    explicit CWidgetMouseDoubleClickEventWrapper(GUI::IWidgetBase& widget);
    ~CWidgetMouseDoubleClickEventWrapper();
    CWidgetMouseDoubleClickEventWrapper(const CWidgetMouseDoubleClickEventWrapper&) = delete;
    CWidgetMouseDoubleClickEventWrapper& operator=(const CWidgetMouseDoubleClickEventWrapper&) = delete;

    Core::IEventProvider& GetEvent() { return m_event; }
    // Later calls do nothing.
    void Disconnect();

private:
    void OnDoubleClick(const GUI::IMouseEvent& event);

    Core::CEventProvider m_event;
    Core::TArgCommand<CWidgetMouseDoubleClickEventWrapper, const GUI::IMouseEvent&> m_handler;
    GUI::IWidgetBase* m_widget;
};

} // namespace Orvex::AppEngine
