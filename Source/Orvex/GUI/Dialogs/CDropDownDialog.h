#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/GUI/CLightWidgetAdapter.h"
#include "Orvex/GUI/CWidgetEventsTarget.h"
#include "Orvex/GUI/CWindow.h"
#include "Orvex/GUI/LightWidgets/CTextLightWidget.h"
#include "Orvex/GUI/Widgets/CButton.h"
#include "Orvex/GUI/Widgets/CDropDownList.h"

#include <memory>
#include <vector>

namespace Orvex::Layout
{
class ILayoutCell;
}

namespace Orvex::GUI::Dialogs
{

// A small modal window that asks the user to pick one entry of a list: a
// message (a text light widget), a drop-down list, "Ok" (the default button, pressed by Return)
// and "Cancel", laid out in a column that sizes the window. Items are read
// when the window is made: add them before DoModal. GUI thread.
class CDropDownDialog : public CWindow, public CWidgetEventsTarget
{
public:
    CDropDownDialog();
    ~CDropDownDialog() override;

    void SetMessage(const char* text);
    void AddItem(const char* text);
    // Makes the window when it has none (owned by the window given to
    // SetOwnerHandle), runs it modally with the owner disabled, and answers
    // whether "Ok" ended it; `index` is the list's selection at the press,
    // -1 when no button was pressed.
    bool DoModal(int& index);
    using CWindow::DoModal;

    // Kept for the window made later, applied to a live one.
    void SetOwnerHandle(Platform::Windowing::WindowHandle owner) override;
    bool Create(Platform::Windowing::WindowHandle owner) override;
    IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    // Builds the controls and the layout inside the new window.
    bool OnCreate(const IWindowCreateEvent& event) override;
    // Drops the layout while the root widget it arranges still exists.
    void OnDestroy(const IEvent& event) override;

    // The parts, for their owners' tests and styling.
    Widgets::CDropDownList& GetList() { return m_list; }
    Widgets::CButton& GetOkButton() { return m_ok; }
    Widgets::CButton& GetCancelButton() { return m_cancel; }
    LightWidgets::CTextLightWidget& GetMessage() { return m_message; }
    CLightWidgetAdapter& GetMessageHost() { return m_messageHost; }

private:
    void OnValidate() { Finish(true); }
    void OnCancel() { Finish(false); }
    void Finish(bool validated);
    void BuildLayout(IWidget& root);

    LightWidgets::CTextLightWidget m_message;
    CLightWidgetAdapter m_messageHost;
    Widgets::CDropDownList m_list;
    Widgets::CButton m_ok;
    Widgets::CButton m_cancel;
    bool m_validated = false;
    std::vector<Core::CCharString> m_items;
    int m_itemCount = 0;
    int m_longestItem = 0;
    int m_selectedIndex = -1;
    std::unique_ptr<Core::TCommand<CDropDownDialog>> m_validateCommand;
    std::unique_ptr<Core::TCommand<CDropDownDialog>> m_cancelCommand;
    std::unique_ptr<Layout::ILayoutCell> m_layout;
    Platform::Windowing::WindowHandle m_owner;
};

} // namespace Orvex::GUI::Dialogs
