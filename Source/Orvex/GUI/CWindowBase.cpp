/*
 * Binds a window object to one native window and turns that window's messages into framework
 * events. InitialProcedure attaches the object during WM_CREATE, and WindowProcedure finds it
 * again from the handle for later messages. HandleNativeEvent takes a message through
 * PreTranslateMessage, through DefaultProcessing unless that step declined it, and through
 * DispatchNativeEvent, which tells the listeners. WM_NCDESTROY ends the binding, after which
 * CreateNative can make a new native window for the same object. While m_window is null, Show and
 * SetEnabled just record the state that CreateNative applies later.
 */
#include "Orvex/GUI/CWindowBase.h"

#include "Orvex/Core/ICommand.h"
#include "Orvex/GUI/CApplication.h"
#include "Orvex/GUI/CWidgetAdapter.h"
#include "Orvex/GUI/CWidgetRoot.h"
#include "Orvex/GUI/CWin32NativeEvent.h"
#include "Orvex/GUI/IButton.h"
#include "Orvex/GUI/IWidget.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/VirtualKeys.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

#include <algorithm>

namespace Orvex::GUI
{

namespace
{
namespace W = Platform::Windowing;

W::WindowSystem& FrameWindows()
{
    return W::WindowSystem::Instance();
}

// Show or enable, run on the window's thread after the call that asked.
class CWindowStateCommand final : public Core::ICommand
{
public:
    CWindowStateCommand(W::WindowHandle window, bool show, bool on) : m_window(window), m_show(show), m_on(on) {}
    void Execute() override
    {
        if (m_show)
            FrameWindows().ShowWindow(m_window, m_on);
        else
            FrameWindows().EnableWindow(m_window, m_on);
    }

private:
    // The handle rather than the window object, so a queued command touches no CWindowBase member
    // when it runs.
    W::WindowHandle m_window;
    // Selects the call: true shows or hides, false enables or disables, with m_on as the new
    // state.
    bool m_show;
    bool m_on;
};

// An accelerator's command has 0 in lParam and 1 in the high word of wParam. For wParam 0x00010068
// the high word is 1 and the low word, 0x68, is command id 104. A WM_COMMAND from a menu has 0 in
// the high word and does not match.
bool IsAcceleratorCommand(W::MessageId id, W::WParam wParam, W::LParam lParam)
{
    return (id == W::WM_COMMAND || id == W::WM_SYSCOMMAND) && lParam == 0 && ((wParam >> 16) & 0xFFFF) == 1;
}
} // namespace

CWindowBase::CWindowBase()
    : m_timerProvider(this), m_contentDeletedCommand(this, &CWindowBase::OnContentDeleted)
{
}

CWindowBase::~CWindowBase()
{
    for (bool* deleted : m_deletionWatchers)
        *deleted = true;
    m_modalRunning = false;
    // Finds the owner through m_window, so it has to come before DetachNativeWindow clears that.
    SetOwnerDisabled(false);
    const W::WindowHandle window = m_window;
    // Detaching before the destroy keeps the messages sent by DestroyWindow away from this
    // half-destroyed object. Destroy listeners are therefore not notified on this path.
    DetachNativeWindow();
    if (window)
        FrameWindows().DestroyWindow(window);
    DisconnectContent();
    UnwatchContent();
}

W::LResult CWindowBase::InitialProcedure(W::WindowHandle window, W::MessageId id, W::WParam wParam, W::LParam lParam)
{
    // A non-null lParam must be the CWindowBase pointer that CreateNative passes as createParam,
    // because it is cast straight back.
    if (id == W::WM_CREATE && lParam != 0)
    {
        auto* object = reinterpret_cast<CWindowBase*>(lParam);
        // Attached first, so that the handling of WM_CREATE already finds m_window and the invoker
        // bound.
        object->AttachNativeWindow(window);
        CWin32NativeEvent event(window, id, wParam, lParam);
        object->HandleNativeEvent(event);
        return event.GetResult();
    }
    return W::WindowSystem::DefaultProcedure(window, id, wParam, lParam);
}

W::LResult CWindowBase::WindowProcedure(W::WindowHandle window, W::MessageId id, W::WParam wParam, W::LParam lParam)
{
    if (IsAcceleratorCommand(id, wParam, lParam))
    {
        // The application sees accelerators before the window does. One that it does not execute
        // goes on as an ordinary message.
        if (CApplication* application = GetCurrentApplication())
        {
            if (application->ExecuteAccelerator(static_cast<int>(wParam & 0xFFFF)))
                return 0;
        }
    }
    CWindowBase* object = GetWindowFromHandle(window);
    if (object == nullptr)
        return W::WindowSystem::DefaultProcedure(window, id, wParam, lParam);
    CWin32NativeEvent event(window, id, wParam, lParam);
    object->HandleNativeEvent(event);
    return event.GetResult();
}

void CWindowBase::AttachNativeWindow(W::WindowHandle window)
{
    if (!window)
        return;
    // A window without content takes its own native window's adapter, not owned. On a first attach
    // m_window is still null here, so SetContent neither reparents nor resizes.
    if (m_content.Get() == nullptr)
        SetContent(GetWidgetAdapter(window), false);
    const W::WindowProcedure previous = FrameWindows().SetProcedure(window, &CWindowBase::WindowProcedure);
    // Attaching the same window twice hands back our own procedure. Storing that as the previous
    // one would make CallDefaultWindowProc call WindowProcedure without end.
    if (previous != &CWindowBase::WindowProcedure)
        m_previousProcedure = previous;
    SetWindowProperty(window, this);
    m_window = window;
    m_invoker.SetWindow(window);
}

// Content whose native handle is m_window is this window's own adapter and is let go with the
// native window. Callers run DisconnectContent first, as that still needs m_content, and call this
// while m_window is set.
void CWindowBase::ReleaseOwnAdapterContent()
{
    IWidget* content = m_content.Get();
    if (content != nullptr && m_window && content->GetNativeHandle() == m_window)
    {
        UnwatchContent();
        m_content.Set(nullptr, 0);
    }
}

// The deleted event is taken from CWidgetRoot. Content of another type makes the cast null and is
// not watched, so it must be replaced before it is deleted.
void CWindowBase::WatchContent(IWidget* content)
{
    m_watchedContent = dynamic_cast<CWidgetRoot*>(content);
    if (m_watchedContent != nullptr)
        m_watchedContent->GetDeletedEvent().Connect(m_contentDeletedCommand);
}

// Without the disconnect, a former content that dies later would clear its successor through
// OnContentDeleted.
void CWindowBase::UnwatchContent()
{
    if (m_watchedContent != nullptr)
        m_watchedContent->GetDeletedEvent().DisconnectAll(&m_contentDeletedCommand);
    m_watchedContent = nullptr;
}

void CWindowBase::OnContentDeleted()
{
    // Reset directly, because DisconnectContent and UnwatchContent would call into the widget that
    // is being deleted.
    m_contentConnected = false;
    m_watchedContent = nullptr;
    // Let go without deleting: the widget is on its way out already.
    m_content.Set(m_content.Get(), 0);
    m_content.Set(nullptr, 0);
}

// The flag makes repeated calls harmless; the teardown paths overlap and can come here more than
// once.
void CWindowBase::DisconnectContent()
{
    if (m_contentConnected && m_content.Get() != nullptr)
        m_content.Get()->GetSizeChangedEvent().DisconnectAll(&m_fitToContentCommand);
    m_contentConnected = false;
}

void CWindowBase::DetachNativeWindow()
{
    // Both content steps come before m_window is cleared, since the adapter is recognised by
    // comparing handles.
    DisconnectContent();
    ReleaseOwnAdapterContent();
    const W::WindowHandle window = m_window;
    if (window && FrameWindows().IsWindow(window))
    {
        // Where another procedure has been put over ours, it stays in place; writing ours back
        // would cut it off.
        if (FrameWindows().Procedure(window) == &CWindowBase::WindowProcedure)
            FrameWindows().SetProcedure(window, m_previousProcedure != nullptr ? m_previousProcedure
                                                                               : &W::WindowSystem::DefaultProcedure);
        if (GetWindowFromHandle(window) == this)
            SetWindowProperty(window, nullptr);
    }
    m_window = W::WindowHandle();
    m_invoker.SetWindow(W::WindowHandle());
    // Commands still queued, such as a pending show, are meant for the window that has just been
    // let go.
    m_invoker.DropPendingCommands();
}

void CWindowBase::CallDefaultWindowProc(INativeEvent& event)
{
    // An event for another window, or one that arrives after the detach, is answered with 0 and
    // reaches no procedure.
    if (!m_window || event.GetHandle() != m_window)
    {
        event.SetResult(0);
        return;
    }
    const W::WindowProcedure procedure =
        m_previousProcedure != nullptr ? m_previousProcedure : &W::WindowSystem::DefaultProcedure;
    event.SetResult(procedure(m_window, event.GetMessage(), event.GetWParam(), event.GetLParam()));
}

void CWindowBase::DefaultProcessing(INativeEvent& event)
{
    if (event.GetMessage() != W::WM_NCDESTROY)
    {
        CallDefaultWindowProc(event);
        return;
    }
    // WM_NCDESTROY is a native window's last message, so the binding ends here. Handle and
    // procedure are copied because both members are cleared before the final call, and
    // CallDefaultWindowProc would refuse once m_window is null.
    const W::WindowHandle window = m_window;
    const W::WindowProcedure previous =
        m_previousProcedure != nullptr ? m_previousProcedure : &W::WindowSystem::DefaultProcedure;
    DetachNativeWindow();
    // Cleared only after the detach, which may still need it to restore the window's procedure.
    m_previousProcedure = nullptr;
    event.SetResult(previous(window, event.GetMessage(), event.GetWParam(), event.GetLParam()));
}

void CWindowBase::StopWatching(bool& deleted)
{
    // Removes by address, so the flags of outer handlers on the stack stay registered. It has to
    // run before the caller's local flag goes out of scope, or the destructor would write to a
    // dead stack slot.
    m_deletionWatchers.erase(std::remove(m_deletionWatchers.begin(), m_deletionWatchers.end(), &deleted),
                             m_deletionWatchers.end());
}

void CWindowBase::HandleNativeEvent(INativeEvent& event)
{
    // Any step may delete the window object (a command run from its invoker,
    // a listener): the steps after it are skipped.
    bool deleted = false;
    WatchDeletion(deleted);
    Core::CEventProvider* enableChanged = nullptr;
    const bool runDefault = PreTranslateMessage(event, enableChanged);
    if (!deleted && runDefault)
        DefaultProcessing(event);
    // Also runs when the default was skipped, so native event listeners see messages that
    // PreTranslateMessage consumed.
    if (!deleted)
        DispatchNativeEvent(event, enableChanged);
    if (!deleted)
        StopWatching(deleted);
}

bool CWindowBase::PreTranslateMessage(INativeEvent& event, Core::CEventProvider*& enableChanged)
{
    switch (event.GetMessage())
    {
    case W::WM_DESTROY:
        m_invoker.DetachWindow();
        return true;
    case W::WM_MOVE:
    case W::WM_SIZE:
        // Called for their side effect: they refresh m_cachedSize and m_cachedPosition, from which
        // CreateNative places a recreated window.
        GetSize();
        GetPosition();
        if (IWidget* content = m_content.Get())
            content->SetSize(GetClientSize());
        return true;
    case W::WM_ENABLE: {
        const bool enabled = event.GetWParam() != 0;
        // SetEnabled stores the state and notifies by itself, so the WM_ENABLE it causes compares
        // equal and gives no second notification. A change made directly on the native window
        // differs, and its listeners run after default processing.
        if (enabled != m_enabled)
        {
            m_enabled = enabled;
            enableChanged = &m_enabledChangedEvent;
        }
        return true;
    }
    case W::WM_CLOSE:
        if (!m_hideOnClose)
            return true;
        // The native window survives this close: the modal loop is told to end, the owner is
        // released, the hide is queued, and default processing is skipped.
        EndModal();
        SetOwnerDisabled(false);
        Show(false);
        event.SetResult(1);
        return false;
    case W::WM_NCDESTROY:
        // Done while m_window still leads to the owner; DefaultProcessing detaches next.
        SetOwnerDisabled(false);
        DisconnectContent();
        ReleaseOwnAdapterContent();
        return true;
    case W::WM_KEYDOWN:
        if (event.GetWParam() == W::VK_RETURN)
        {
            if (IButton* button = m_defaultButtons.GetDefaultButton())
            {
                // A click handler may delete this window, so no member is used after the call.
                button->Click();
                return false;
            }
        }
        else if (event.GetWParam() == W::VK_ESCAPE && m_closeOnEscape)
        {
            // Set before the destroy, because WM_DESTROY is handled inside that call and reads the
            // flag.
            m_closedByUser = true;
            DestroyNative();
            return false;
        }
        return true;
    case W::WM_SYSCOMMAND:
        // The low four bits of wParam are not part of the command, so SC_CLOSE + 2 still counts as
        // a close. Another system command resets the flag.
        m_closedByUser = (event.GetWParam() & 0xFFF0) == W::SC_CLOSE;
        return true;
    case W::WM_TIMER:
        m_timerProvider.Fire(event.GetWParam());
        return true;
    case CWin32WindowThreadInvoker::kInvokeMessage:
        // A message the invoker does not accept as its own goes on to default processing.
        if (m_invoker.ExecutePosted(event.GetWParam(), event.GetLParam()))
        {
            event.SetResult(0);
            return false;
        }
        return true;
    default:
        return true;
    }
}

void CWindowBase::DispatchNativeEvent(INativeEvent& event, Core::CEventProvider* enableChanged)
{
    if (enableChanged != nullptr)
        enableChanged->Notify();
    switch (event.GetMessage())
    {
    case W::WM_CREATE:
        // Timers are armed once the native window is there, ahead of the create listeners.
        m_timerProvider.ArmAll();
        m_createEvent.Notify();
        break;
    case W::WM_DESTROY:
        // Goes out before the destroy event; the flag is then reset so that a later destroy is not
        // taken for the user's.
        if (m_closedByUser)
            m_closedByUserEvent.Notify();
        m_destroyEvent.Notify();
        m_closedByUser = false;
        break;
    case W::WM_MOVE:
        m_moveEvent.Notify();
        break;
    case W::WM_SIZE:
        m_sizeChangedEvent.Notify();
        break;
    case W::WM_SETFOCUS:
    case W::WM_KILLFOCUS:
        m_focusChangedEvent.Notify();
        break;
    case W::WM_CLOSE:
        if (event.GetResult() == 0)
            m_closedByUser = false;
        break;
    default:
        break;
    }
    m_nativeEvent.Notify(event);
}

void CWindowBase::Show(bool shown)
{
    if (shown == m_shown)
        return;
    // Without a native window this flag is all that is kept, and CreateNative turns it into
    // WS_VISIBLE. With one, the listeners are told now, although the native window follows later.
    m_shown = shown;
    if (m_window)
        m_invoker.InvokeAsync(new CWindowStateCommand(m_window, true, shown), true);
    m_visibilityChangedEvent.Notify();
}

void CWindowBase::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    // Already stored when WM_ENABLE arrives, which is how PreTranslateMessage tells this change
    // from an outside one.
    m_enabled = enabled;
    if (m_window)
        m_invoker.InvokeAsync(new CWindowStateCommand(m_window, false, enabled), true);
    m_enabledChangedEvent.Notify();
}

void CWindowBase::SetContent(IWidget* content, bool owned)
{
    // Both work on the old content and so precede the replacement.
    DisconnectContent();
    UnwatchContent();
    m_content.Set(content, owned ? 1 : 0);
    if (content == nullptr)
        return;
    WatchContent(content);
    if (m_window)
    {
        if (CWidgetBase* adapter = GetWidgetAdapter(m_window))
        {
            // The adapter itself can be the content and must not become its own parent.
            if (static_cast<IWidget*>(adapter) != content)
                content->SetParent(*adapter);
        }
        FitToContent();
    }
    // Connected after the first fit; from here on a resize of the content resizes the window
    // through FitToContent.
    content->GetSizeChangedEvent().Connect(m_fitToContentCommand);
    m_contentConnected = true;
}

void CWindowBase::SetOwnerHandle(W::WindowHandle owner)
{
    if (m_window)
        GUI::SetOwnerHandle(m_window, owner);
}

void CWindowBase::SetOwnerDisabled(bool disabled)
{
    // Repeated calls with the same state do nothing, so teardown can ask for a release without
    // enabling an owner that this window had not disabled.
    if (disabled == m_ownerDisabled)
        return;
    m_ownerDisabled = disabled;
    if (!m_window)
        return;
    const W::WindowHandle owner = FrameWindows().GetOwner(m_window);
    if (owner)
        FrameWindows().EnableWindow(owner, !disabled);
}

void CWindowBase::DoModal(bool disableOwner)
{
    W::WindowSystem& system = FrameWindows();
    // Kept in a local, because m_window may be null or the object gone by the time the owner is
    // restored.
    const W::WindowHandle owner = m_window ? system.GetOwner(m_window) : W::WindowHandle();
    bool ownerWasEnabled = true;
    const bool disabledHere = owner && disableOwner;
    if (disabledHere)
    {
        // In nested modal windows the owner may already be disabled. It then stays disabled
        // afterwards, instead of being enabled too early.
        ownerWasEnabled = system.IsWindowEnabled(owner);
        system.EnableWindow(owner, false);
    }
    bool deleted = false;
    WatchDeletion(deleted);
    m_modalRunning = true;
    // The deleted flag is tested first, since the members may be read only while the object lives.
    // The loop also ends when WM_NCDESTROY clears m_window or EndModal resets m_modalRunning.
    while (!deleted && m_window && m_modalRunning)
    {
        W::Message message;
        if (!system.GetNext(message))
        {
            // The caller's loop must still see the quit.
            if (message.id == W::WM_QUIT)
                system.PostQuit(static_cast<int>(message.wParam));
            break;
        }
        system.TranslateMessage(message);
        system.Dispatch(message);
    }
    // A deleted window is never touched again; its owner still is.
    if (!deleted)
    {
        StopWatching(deleted);
        m_modalRunning = false;
    }
    // The owner may have been destroyed during the loop. It gets its enabled state back before it
    // is given the focus.
    if (disabledHere && system.IsWindow(owner))
    {
        system.EnableWindow(owner, ownerWasEnabled);
        system.SetFocus(owner);
    }
}

bool CWindowBase::CreateNative(const W::WindowClass& windowClass, W::WindowHandle owner, std::uint32_t style,
                               std::uint32_t exStyle)
{
    m_closedByUser = false;
    // Destroying the old native window leads to WM_NCDESTROY, which detaches it before the new one
    // is made.
    if (m_window)
        DestroyNative();
    if (owner && HasNullWindowMark(owner))
        return false;
    // A message window is not used as an owner; the new window is then created without one.
    if (owner && IsMessageWindow(owner))
        owner = W::WindowHandle();
    W::WindowSystem& system = FrameWindows();
    if (!system.IsWindowClassRegistered(windowClass.name))
        system.RegisterWindowClass(windowClass);
    // Show and SetEnabled calls made before creation take effect here, through the initial style.
    if (m_shown)
        style |= W::WS_VISIBLE;
    if (!m_enabled)
        style |= W::WS_DISABLED;
    W::WindowCreateInfo info;
    info.className = windowClass.name;
    info.owner = owner;
    // InitialProcedure reads this back from WM_CREATE, so the object is attached before
    // CreateWindow returns.
    info.createParam = this;
    info.style = style;
    info.exStyle = exStyle;
    info.x = m_cachedPosition.x;
    info.y = m_cachedPosition.y;
    info.width = m_cachedSize.width;
    info.height = m_cachedSize.height;
    // The title is there while the window's creation runs (an editor opened
    // from WM_CREATE sees it).
    info.text = m_title.GetString();
    const W::WindowHandle window = system.CreateWindow(info);
    if (!window)
        return false;
    SetWindowText(window, m_title.GetString());
    // A fully opaque window needs no opacity call and stays as created.
    if (m_opacity < 1.0f)
        SetWindowOpacity(window, m_opacity);
    return true;
}

} // namespace Orvex::GUI
