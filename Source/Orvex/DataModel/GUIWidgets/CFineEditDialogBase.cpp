#include "Orvex/DataModel/GUIWidgets/CFineEditDialogBase.h"

#include "Orvex/Core/ICommand.h"
#include "Orvex/GUI/CWidgetBase.h"
#include "Orvex/GUI/CWidgetLayoutCell.h"
#include "Orvex/GUI/INativeEvent.h"
#include "Orvex/GUI/Widgets/CTextEditBoxBase.h"
#include "Orvex/Layout/CGroupLayoutCell.h"
#include "Orvex/Layout/CLayoutOptions.h"
#include "Orvex/System/IThreadInvoker.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/WindowSystem.h"

namespace Orvex::DataModel::GUIWidgets
{

namespace
{

constexpr int kDefaultWidth = 110;
constexpr std::int32_t kAlignCenter = 1;

} // namespace

// The window's destruction, handed to its invoker to run after the current
// message; it runs only while the window it was meant for still stands.
class CFineEditDialogBase::CQueuedClose final : public Core::ICommand
{
public:
    CQueuedClose(std::shared_ptr<SLife> life, std::uint32_t window) : m_life(std::move(life)), m_window(window) {}

    void Execute() override
    {
        CFineEditDialogBase* dialog = m_life->dialog;
        if (dialog != nullptr && dialog->m_windowLive && dialog->m_window == m_window)
            dialog->DestroyNative();
    }

private:
    std::shared_ptr<SLife> m_life;
    std::uint32_t m_window;
};

CFineEditDialogBase::CFineEditDialogBase(GUI::Widgets::CTextEditBoxBase& editBox)
    : CWidgetEventsTarget(&CWindow::GetEventsTarget()), m_editBox(editBox),
      m_closeIfInactiveCommand(this, &CFineEditDialogBase::CloseIfInactive),
      m_closeCommand(this, &CFineEditDialogBase::Close),
      m_boxFocusCommand(this, &CFineEditDialogBase::CloseUnlessFocusInside),
      m_life(std::make_shared<SLife>(SLife{this})), m_width(kDefaultWidth)
{
}

CFineEditDialogBase::~CFineEditDialogBase()
{
    m_life->dialog = nullptr;
}

void CFineEditDialogBase::ReleaseWindow()
{
    m_life->dialog = nullptr;
    DisconnectCommands();
    DestroyNative();
}

void CFineEditDialogBase::SetWidth(int width)
{
    m_width = width;
    ApplyWidth();
}

void CFineEditDialogBase::ApplyWidth()
{
    Core::C2DSize size = m_editBox.GetSize();
    size.width = m_width;
    m_editBox.SetSize(size);
}

void CFineEditDialogBase::DisconnectCommands()
{
    m_editBox.GetFocusChangedEvent().DisconnectAll(&m_boxFocusCommand);
    m_editBox.GetEnterEvent().DisconnectAll(&m_closeCommand);
    GetFocusChangedEvent().DisconnectAll(&m_closeIfInactiveCommand);
}

void CFineEditDialogBase::HandleNativeEvent(GUI::INativeEvent& event)
{
    // Marked before the base runs the invoker's pending commands, so a close
    // queued for this window finds it going.
    if (event.GetMessage() == Platform::Windowing::WM_DESTROY)
    {
        m_windowLive = false;
        ++m_window;
    }
    CWindow::HandleNativeEvent(event);
}

void CFineEditDialogBase::BeginWindowCreation(const GUI::IWindowCreateEvent& event)
{
    ++m_window;
    m_windowLive = true;
    SetCloseOnEscape(true);
    CWidgetEventsTarget::OnCreate(event);
    DisconnectCommands();
}

bool CFineEditDialogBase::BuildContent()
{
    auto* root = dynamic_cast<GUI::CWidgetBase*>(GetContent());
    if (root == nullptr)
        return false;

    // Both cells are temporary: the layout is computed once, at creation.
    ApplyWidth();
    GUI::CWidgetLayoutCell rootCell(root, 0, 0, 2, Layout::kLayoutHorizontal);
    rootCell.SetAutoWidth(true);
    rootCell.SetAutoHeight(true);
    m_editBox.Create(*root);
    m_editBox.SelectAll();
    Layout::CLayoutOptions centred;
    centred.SetHAlign(kAlignCenter);
    centred.SetVAlign(kAlignCenter);
    rootCell.AddCell(new GUI::CWidgetLayoutCell(&m_editBox, 0, 0, 0, Layout::kLayoutVertical), centred, 1);
    rootCell.SetLayoutEnabled(true, false);
    rootCell.Relayout();
    m_editBox.SetFocus(true);

    m_editBox.GetFocusChangedEvent().Connect(m_boxFocusCommand);
    GetFocusChangedEvent().Connect(m_closeIfInactiveCommand);
    m_editBox.GetEnterEvent().Connect(m_closeCommand);
    return true;
}

void CFineEditDialogBase::Close()
{
    // The edit box loses the focus while its window goes down as well.
    if (m_windowLive)
        DestroyNative();
}

bool CFineEditDialogBase::IsFocusInside() const
{
    const Platform::Windowing::WindowSystem& system = Platform::Windowing::WindowSystem::Instance();
    for (Platform::Windowing::WindowHandle window = system.GetFocus(); window; window = system.Parent(window))
        if (window == GetNativeHandle())
            return true;
    return false;
}

void CFineEditDialogBase::CloseUnlessFocusInside()
{
    if (!IsFocusInside())
        Close();
}

void CFineEditDialogBase::CloseIfInactive()
{
    // The focus moving between the window and its edit box changes the
    // window's focus too; only a focus gone elsewhere closes.
    if (!m_windowLive || IsFocusInside())
        return;
    GetThreadInvoker().InvokeAsync(new CQueuedClose(m_life, m_window), true);
}

} // namespace Orvex::DataModel::GUIWidgets
