/*
 * Lets the user pick one entry from a list and confirm or cancel. Items and message are collected
 * first; DoModal then creates the window if there is none, and OnCreate builds the controls, fills
 * the list and lays everything out. Finish stores the outcome in members before it destroys the
 * window, and DoModal reports from those members. The commands and collected items survive the
 * window, so the dialog can be run again, while the layout is rebuilt for each window.
 */
#include "Orvex/GUI/Dialogs/CDropDownDialog.h"

#include "Orvex/GUI/CWidgetAdapter.h"
#include "Orvex/GUI/CWidgetBase.h"
#include "Orvex/GUI/CWidgetLayoutCell.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Orvex/Layout/CGroupLayoutCell.h"
#include "Orvex/Layout/CLayoutOptions.h"
#include "Platform/Raster/Brushes.h"

#include <cstring>

namespace Orvex::GUI::Dialogs
{

namespace W = Platform::Windowing;

namespace
{

constexpr std::int32_t kAlignRight = 2;

} // namespace

CDropDownDialog::CDropDownDialog()
    : CWidgetEventsTarget(nullptr), m_message(false, true), m_messageHost(&m_message, false)
{
    // The message is drawn over the dialog's own colour rather than over a
    // transparent background: a top-level window's background cannot be
    // printed into the host's paint, which would leave black behind the text.
    const Platform::Raster::ColorRef face = Platform::Raster::GetSysColor(Platform::Raster::kColorButtonFace);
    // The system colour has red in its low byte and blue in its third: 0x00C8D0D4 is split into
    // 0xD4, 0xD0 and 0xC8, in that order.
    m_message.GetTextDrawer().SetBackgroundColor(Core::CRGBColor{static_cast<std::uint8_t>(face & 0xFF),
                                                                 static_cast<std::uint8_t>((face >> 8) & 0xFF),
                                                                 static_cast<std::uint8_t>((face >> 16) & 0xFF)});
    GetDefaultButtonManager().AddButton(m_ok);
    GetDefaultButtonManager().AddButton(m_cancel);
}

CDropDownDialog::~CDropDownDialog()
{
    // The click events belong to the buttons, so the commands are disconnected before they are
    // destroyed. Both are null when OnCreate never got as far as creating them.
    if (m_validateCommand != nullptr)
        m_ok.GetClickedEvent().DisconnectAll(m_validateCommand.get());
    if (m_cancelCommand != nullptr)
        m_cancel.GetClickedEvent().DisconnectAll(m_cancelCommand.get());
    // The manager belongs to a base class and outlives the buttons, so it has to let go of them
    // here.
    GetDefaultButtonManager().SetDefaultButton(nullptr);
    GetDefaultButtonManager().Clear();
    // The controls' windows (and the layout over them) go before the
    // widgets that own them.
    DestroyNative();
    // Covers the case where no window existed and OnDestroy had nothing to react to; a second
    // reset does nothing.
    m_layout.reset();
}

void CDropDownDialog::SetMessage(const char* text)
{
    m_message.GetTextValue().SetValue(text != nullptr ? text : "");
}

void CDropDownDialog::AddItem(const char* text)
{
    // Goes into m_items, which OnCreate copies into the list. An item added while the window is up
    // appears the next time it is created.
    m_items.emplace_back(text != nullptr ? text : "");
    ++m_itemCount;
    // Keeps the running maximum for InitStorage: "Low" and "Medium" give a count of 2 and a
    // longest length of 6.
    const int length = static_cast<int>(m_items.back().GetLength());
    if (length > m_longestItem)
        m_longestItem = length;
}

void CDropDownDialog::SetOwnerHandle(W::WindowHandle owner)
{
    m_owner = owner;
    CWindow::SetOwnerHandle(owner);
}

bool CDropDownDialog::Create(W::WindowHandle owner)
{
    // A null owner leaves the remembered one in place for a later DoModal.
    if (owner)
        m_owner = owner;
    return CreateDialogWindow(owner, 0);
}

bool CDropDownDialog::DoModal(int& index)
{
    // Reset before each run, so a dialog that ends without Finish reports -1 and false instead of
    // the previous outcome.
    m_selectedIndex = -1;
    m_validated = false;
    // A window already made through Create is reused; otherwise one is created for the remembered
    // owner.
    if (!HasNativeHandle() && !Create(m_owner))
    {
        index = -1;
        return false;
    }
    CWindow::DoModal(true);
    index = m_selectedIndex;
    return m_validated;
}

bool CDropDownDialog::OnCreate(const IWindowCreateEvent&)
{
    // Every control is created inside this adapter, so without it creation is refused before any
    // control exists.
    CWidgetBase* root = GetWidgetAdapter(GetNativeHandle());
    if (root == nullptr)
        return false;

    m_list.Create(*root);
    m_list.InitStorage(m_itemCount, m_longestItem);
    for (const Core::CCharString& item : m_items)
        m_list.AddString(item.GetString());
    // Preselects the first item, so confirming straight away picks it.
    m_list.SetSelectedIndex(0);

    m_ok.Create(*root);
    m_cancel.Create(*root);
    m_messageHost.Create(*root);
    GetDefaultButtonManager().SetDefaultButton(&m_ok);
    m_ok.SetText("Ok");
    m_cancel.SetText("Cancel");

    // Comes after the controls are created and filled, because BuildLayout reads the list's size.
    // Centring follows, since the layout can change the window's size.
    BuildLayout(*root);
    CenterWindow(GetNativeHandle());

    // Runs for the first window only. The buttons and their events survive the window, so
    // connecting again on a second run would make one click call the handler twice. The one test
    // covers both commands because they are created together.
    if (m_validateCommand == nullptr)
    {
        m_validateCommand = std::make_unique<Core::TCommand<CDropDownDialog>>(this, &CDropDownDialog::OnValidate);
        m_cancelCommand = std::make_unique<Core::TCommand<CDropDownDialog>>(this, &CDropDownDialog::OnCancel);
        m_ok.GetClickedEvent().Connect(*m_validateCommand);
        m_cancel.GetClickedEvent().Connect(*m_cancelCommand);
    }
    m_list.SetFocus(true);
    return true;
}

void CDropDownDialog::OnDestroy(const IEvent& event)
{
    // The cells refer to the controls, so the layout goes when the window does; BuildLayout makes
    // a new one next time.
    m_layout.reset();
    CWidgetEventsTarget::OnDestroy(event);
}

void CDropDownDialog::BuildLayout(IWidget& root)
{
    m_layout.reset();
    auto column = std::make_unique<CWidgetLayoutCell>(&root, 20, 10, 5, Layout::kLayoutVertical);
    column->SetAutoSize(true);

    // The list spans the column; its own width still counts towards the
    // column's, so a dialog never gets narrower than its controls.
    column->AddCell(new CWidgetLayoutCell(&m_messageHost, 0, 0, 0, Layout::kLayoutStack), Layout::CLayoutOptions(),
                    1);
    Layout::CLayoutOptions fullWidth;
    fullWidth.SetRelativeWidth(1.0f);
    auto* list = new CWidgetLayoutCell(&m_list, 0, 0, 0, Layout::kLayoutStack);
    // Reads the list's current width, so the list must have been created by now.
    list->SetMinSize(Core::C2DSize(m_list.GetSize().width, -1));
    column->AddCell(list, fullWidth, 1);
    column->AddCell(new Layout::CGroupLayoutCell(0, 0, 0, 0, 0, Layout::kLayoutVertical), fullWidth, 1);

    // The buttons keep their own size: a relative width inside a row sized
    // by its content would leave them none.
    auto* buttons = new Layout::CGroupLayoutCell(0, 0, 0, 0, 10, Layout::kLayoutHorizontal);
    buttons->SetAutoSize(true);
    buttons->AddCell(new CWidgetLayoutCell(&m_ok, 0, 0, 0, Layout::kLayoutStack), Layout::CLayoutOptions(), 1);
    buttons->AddCell(new CWidgetLayoutCell(&m_cancel, 0, 0, 0, Layout::kLayoutStack), Layout::CLayoutOptions(), 1);
    Layout::CLayoutOptions right;
    right.SetHAlign(kAlignRight);
    column->AddCell(buttons, right, 1);

    // Enabled once the tree is complete, so the single LayoutAt works on all the cells.
    column->SetLayoutEnabled(true, false);
    column->LayoutAt(Core::CDoublePoint(0, 0));
    m_layout = std::move(column);
}

void CDropDownDialog::Finish(bool validated)
{
    m_validated = validated;
    // Read before DestroyNative, while the list still has its window. The index is stored for a
    // cancelled dialog too, so callers must go by DoModal's return value to tell whether the
    // choice was confirmed.
    m_selectedIndex = m_list.GetSelectedIndex();
    DestroyNative();
}

} // namespace Orvex::GUI::Dialogs
