#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/GUI/Widgets/CDropDownListWidgetBase.h"
#include "Orvex/GUI/Widgets/IDropDownListEventsHandler.h"

namespace Orvex::GUI::Widgets
{

// A drop-down list without a model: every selection change the user makes
// notifies the selection-changed event (listeners read the selection from
// the list); the end of a selection, accepted or cancelled, notifies
// nothing. GUI thread.
class CDropDownList : public CDropDownListWidgetBase
{
public:
    CDropDownList();
    ~CDropDownList() override;

    Core::CEventProvider& GetSelectionChangedEvent() { return m_selectionChangedEvent; }
    IDropDownListEventsHandler* GetEventsHandler() override { return &m_eventsHandler; }

private:
    class CDropDownListEventsHandler final : public IDropDownListEventsHandler
    {
    public:
        explicit CDropDownListEventsHandler(CDropDownList& list) : m_list(list) {}
        void OnSelEndOk() override {}
        void OnSelChange(int) override { m_list.m_selectionChangedEvent.Notify(); }
        void OnSelEndCancel() override {}

    private:
        CDropDownList& m_list;
    };

    CDropDownListEventsHandler m_eventsHandler;
    Core::CEventProvider m_selectionChangedEvent;
};

} // namespace Orvex::GUI::Widgets
