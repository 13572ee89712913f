/*
 * Creates the framework's frame, dialog and generic windows and turns their native messages into
 * calls on the window's events and keyboard targets. AddChild finds the owner handle and calls
 * Create; the functions that create a specific kind of window register its class and then hand
 * class and styles to CreateNative. DefaultProcessing receives the messages, wraps the ones it
 * knows in event objects and leaves the others to CWindowBase. Key presses go on to RouteKeyDown,
 * where Tab moves the focus, then the keyboard target is asked, and an owner window may get what
 * is left.
 */
#include "Orvex/GUI/CWindow.h"

#include "Orvex/GUI/CWin32EnableEvent.h"
#include "Orvex/GUI/CWin32HotKeyEvent.h"
#include "Orvex/GUI/CWin32KeyEvent.h"
#include "Orvex/GUI/CWin32NativeEvent.h"
#include "Orvex/GUI/CWin32PositionEvent.h"
#include "Orvex/GUI/CWin32SizeEvent.h"
#include "Orvex/GUI/IButton.h"
#include "Orvex/GUI/ICreatableWidget.h"
#include "Orvex/GUI/IWindowCreateEvent.h"
#include "Orvex/GUI/WidgetMessages.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Orvex/System/GUI/CWin32WindowClassManager.h"
#include "Platform/OS/ModulePath.h"
#include "Platform/Windowing/KeyboardLayout.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/VirtualKeys.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

#include <array>
#include <cstdio>

namespace Orvex::GUI
{

namespace
{
namespace W = Platform::Windowing;

constexpr std::uint32_t kWindowBackground = 0xFFFFFF; // COLOR_WINDOW
constexpr std::uint32_t kButtonFaceBackground = 0xF0F0F0; // COLOR_BTNFACE

// The address of a static identifies the module this code is linked into, so two modules of one
// process that both contain the framework get different class names.
std::string WindowClassPrefix()
{
    static const int anchor = 0;
    char prefix[32];
    std::snprintf(prefix, sizeof(prefix), "%p", Platform::OS::GetModuleContaining(&anchor));
    return prefix;
}

// Framework windows of every kind start in CWindowBase::InitialProcedure; their classes differ
// only in name, style and background.
W::WindowClass FrameworkWindowClass(const std::string& name, std::uint32_t style, std::uint32_t background)
{
    W::WindowClass windowClass{name, &CWindowBase::InitialProcedure};
    windowClass.style = style;
    windowClass.background = background;
    return windowClass;
}

// WM_CREATE as the events target reads it.
class CWindowCreateEvent final : public IWindowCreateEvent
{
public:
    explicit CWindowCreateEvent(INativeEvent& event) : m_event(event) {}
    INativeEvent& GetNativeEvent() const override { return m_event; }
    Core::C2DRectangle GetRect() const override
    {
        W::Rect rect;
        W::WindowSystem::Instance().GetWindowRect(m_event.GetHandle(), rect);
        return Core::C2DRectangle(rect.left, rect.top, rect.Width(), rect.Height());
    }

private:
    INativeEvent& m_event;
};

// Forward walks up the z-order and wraps from the top to the bottom: with A above B above C, it
// goes from C to B to A and back to C. An only child is its own neighbour.
W::WindowHandle SiblingAfter(W::WindowHandle window, bool forward)
{
    W::WindowSystem& system = W::WindowSystem::Instance();
    const W::WindowHandle next = system.GetWindow(window, forward ? W::GW_HWNDPREV : W::GW_HWNDNEXT);
    return next ? next : system.GetWindow(window, forward ? W::GW_HWNDLAST : W::GW_HWNDFIRST);
}

bool TakesTabStop(W::WindowHandle window)
{
    return W::WindowSystem::Instance().IsWindowEnabled(window) && HasTabStopStyle(window);
}
} // namespace

// Ties the built-in targets to this window. The address of m_keyboardTarget matters later:
// WM_GETDLGCODE compares against it to see whether another target has been installed.
CWindow::CWindow() : m_eventsHandler(*this), m_keyboardTarget(*this)
{
}

std::string CWindow::FrameWindowClassName()
{
    return WindowClassPrefix() + "::_Orvex_GUI_FrameWindowClass_";
}

std::string CWindow::DialogWindowClassName()
{
    return WindowClassPrefix() + "::_Orvex_GUI_DialogWindowClass64_";
}

// CS_NOCLOSE belongs to the window class, not to the single window, so closable and non-closable
// windows need two classes and therefore two names.
std::string CWindow::GenericWindowClassName(unsigned flags)
{
    return WindowClassPrefix() + "::_Orvex_GUI_GenericWindowClass_" + ((flags & kClosable) != 0 ? "" : "NoClose");
}

// With no flags the result is a bordered popup that clips its children. The maximize and minimize
// boxes bring WS_SYSMENU along, since Windows shows them only with a system menu.
std::uint32_t CWindow::GenericWindowStyle(unsigned flags)
{
    std::uint32_t style = W::WS_CLIPCHILDREN;
    if ((flags & kMaximizeBox) != 0)
        style |= W::WS_MAXIMIZEBOX | W::WS_SYSMENU;
    if ((flags & kMinimizeBox) != 0)
        style |= W::WS_MINIMIZEBOX | W::WS_SYSMENU;
    if ((flags & kNoBorder) == 0)
        style |= W::WS_BORDER;
    if ((flags & kSystemMenu) != 0)
        style |= W::WS_SYSMENU;
    // WS_CAPTION contains the WS_BORDER bit, so an overlapped window has a border even with
    // kNoBorder.
    if ((flags & kOverlapped) == 0)
        style |= W::WS_POPUP;
    else
        style |= W::WS_CAPTION;
    if ((flags & kResizable) != 0)
        style |= W::WS_THICKFRAME;
    return style;
}

std::uint32_t CWindow::GenericWindowExStyle(unsigned flags)
{
    return (flags & kToolWindow) != 0 ? W::WS_EX_TOOLWINDOW : 0;
}

bool CWindow::CreateDialogWindow(W::WindowHandle owner, std::uint32_t extraStyle)
{
    const W::WindowClass windowClass = FrameworkWindowClass(DialogWindowClassName(), 0, kButtonFaceBackground);
    // Registration must come before CreateNative, because a window can only be created from a
    // registered class. It is requested again for each window, under the same name.
    CWin32WindowClassManager::GetInstance().RegisterClass(windowClass);
    return CreateNative(windowClass, owner, extraStyle | W::WS_OVERLAPPEDWINDOW | W::WS_CLIPCHILDREN,
                        W::WS_EX_TOOLWINDOW);
}

bool CWindow::CreateFrameWindow(W::WindowHandle owner, std::uint32_t extraStyle, std::uint32_t exStyle)
{
    const W::WindowClass windowClass = FrameworkWindowClass(FrameWindowClassName(), 0, kWindowBackground);
    CWin32WindowClassManager::GetInstance().RegisterClass(windowClass);
    return CreateNative(windowClass, owner, extraStyle | W::WS_OVERLAPPEDWINDOW | W::WS_CLIPCHILDREN, exStyle);
}

bool CWindow::CreateToolFrameWindow(W::WindowHandle owner)
{
    return CreateFrameWindow(owner, 0, W::WS_EX_TOOLWINDOW);
}

bool CWindow::CreateGenericWindow(W::WindowHandle owner, unsigned flags)
{
    const bool closable = (flags & kClosable) != 0;
    const W::WindowClass windowClass =
        FrameworkWindowClass(GenericWindowClassName(flags), closable ? 0 : W::CS_NOCLOSE, kButtonFaceBackground);
    CWin32WindowClassManager::GetInstance().RegisterClass(windowClass);
    return CreateNative(windowClass, owner, GenericWindowStyle(flags), GenericWindowExStyle(flags));
}

// Moves the focus to the next sibling that takes tab stops, or backwards while a Shift key is
// held. When the window itself has the focus, the search starts at its topmost child; without a
// focus or a child nothing happens.
void CWindow::MoveFocusToNextSibling()
{
    W::WindowSystem& system = W::WindowSystem::Instance();
    const bool forward = (system.GetKeyState(W::VK_LSHIFT) & 0x8000) == 0 &&
                         (system.GetKeyState(W::VK_RSHIFT) & 0x8000) == 0 &&
                         (system.GetKeyState(W::VK_SHIFT) & 0x8000) == 0;
    const W::WindowHandle focus = system.GetFocus();
    W::WindowHandle start;
    if (focus == m_window)
        start = system.GetWindow(m_window, W::GW_CHILD);
    else if (focus)
        start = SiblingAfter(focus, forward);
    if (!start)
        return;
    W::WindowHandle chosen = start;
    while (!TakesTabStop(chosen))
    {
        chosen = SiblingAfter(chosen, forward);
        // Back at the start, no sibling qualified: the loop must end here, and the start gets the
        // focus as a fallback.
        if (!chosen || chosen == start)
        {
            chosen = start;
            break;
        }
    }
    system.SetFocus(chosen);
}

void CWindow::RouteKeyDown(INativeEvent& event)
{
    CWin32KeyEvent key(event);
    if (key.GetKey() == Keys::kTab)
    {
        MoveFocusToNextSibling();
        return;
    }
    // Tab never gets this far, so a target cannot claim its key press.
    IKeyboardTarget& target = GetKeyboardTarget();
    if (target.WantsKey(key))
    {
        target.OnKeyDown(key);
        return;
    }
    W::WindowSystem& system = W::WindowSystem::Instance();
    const W::WindowHandle owner = m_window ? system.GetOwner(m_window) : W::WindowHandle();
    // Only a key press can be handed to an owner; characters and windows without an owner end in
    // the default procedure.
    if (!owner || event.GetMessage() != W::WM_KEYDOWN)
    {
        CallDefaultWindowProc(event);
        return;
    }
    std::array<std::uint8_t, 256> keyState{};
    for (int virtualKey = 0; virtualKey < 256; ++virtualKey)
    {
        const short state = system.GetKeyState(virtualKey);
        // ToUnicode expects the pressed flag in bit 7 and the toggle flag in bit 0, so a state of
        // 0x8001 becomes 0x81.
        keyState[static_cast<std::size_t>(virtualKey)] =
            static_cast<std::uint8_t>(((state & 0x8000) != 0 ? 0x80 : 0) | (state & 1));
    }
    char16_t typed[4] = {};
    const unsigned scanCode = static_cast<unsigned>((event.GetLParam() >> 16) & 0xFF);
    // The target may refuse the key but want the character it types. The press is then kept from
    // the owner, which would otherwise act on it as well. Only the first unit is tested.
    if (W::ToUnicode(static_cast<unsigned>(event.GetWParam()), scanCode, keyState.data(), typed, 4) > 0)
    {
        CWin32NativeEvent character(m_window, W::WM_CHAR, typed[0], event.GetLParam());
        CWin32KeyEvent characterKey(character);
        if (target.WantsKey(characterKey))
            return;
    }
    system.Post(owner, event.GetMessage(), event.GetWParam(), event.GetLParam());
}

bool CWindow::AddChild(IObject& parent)
{
    // A window's root is its owner: a window parent owns the new one itself.
    const auto* window = dynamic_cast<const IWindow*>(&parent);
    const W::WindowHandle owner = window != nullptr ? window->GetNativeHandle() : parent.GetRootHandle();
    if (!owner)
        return false;
    return Create(owner);
}

// AddChild checks the runtime type, so a window passed as any of these interfaces still becomes
// the owner itself.
bool CWindow::AddChildCreatable(ICreatableWidget& parent)
{
    return AddChild(parent);
}

bool CWindow::AddChildWidget(IWidget& parent)
{
    return AddChild(parent);
}

bool CWindow::AddChildObject(IObject& parent)
{
    return AddChild(parent);
}

void CWindow::DefaultProcessing(INativeEvent& event)
{
    switch (event.GetMessage())
    {
    case W::WM_CREATE: {
        CWindowCreateEvent create(event);
        if (GetEventsTarget().OnCreate(create))
        {
            event.SetResult(0);
            if (IButton* button = GetDefaultButtonManager().GetDefaultButton())
                GetDefaultButtonManager().SetDefaultButton(button);
        }
        else
        {
            // Answering WM_CREATE with -1 makes Windows destroy the new window and fail its
            // creation.
            event.SetResult(-1);
        }
        return;
    }
    case W::WM_DESTROY:
        // The target gets a temporary copy, so it must not keep a reference to it, and an answer
        // set on it is lost. The focus messages below work the same way.
        GetEventsTarget().OnDestroy(CWin32NativeEvent(event));
        return;
    case W::WM_MOVE: {
        GetPosition();
        CWin32PositionEvent position(event);
        GetEventsTarget().OnMove(position);
        return;
    }
    case W::WM_SIZE: {
        GetSize();
        CWin32SizeEvent size(event);
        GetEventsTarget().OnSize(size);
        return;
    }
    case W::WM_ENABLE: {
        CWin32EnableEvent enable(event);
        GetEventsTarget().OnEnable(enable);
        return;
    }
    case W::WM_SETFOCUS:
        GetKeyboardTarget().OnSetFocus(CWin32NativeEvent(event));
        return;
    case W::WM_KILLFOCUS:
        GetKeyboardTarget().OnKillFocus(CWin32NativeEvent(event));
        return;
    case WidgetMessages::WM_GETDLGCODE:
        // A target other than the built-in one asks the dialog manager to leave all keys to this
        // window.
        if (&GetKeyboardTarget() == &m_keyboardTarget)
            CWindowBase::DefaultProcessing(event);
        else
            event.SetResult(WidgetMessages::DLGC_WANTMESSAGE);
        return;
    case W::WM_KEYDOWN:
    case W::WM_CHAR:
        RouteKeyDown(event);
        return;
    case W::WM_KEYUP: {
        CWin32KeyEvent key(event);
        if (GetKeyboardTarget().WantsKey(key))
        {
            GetKeyboardTarget().OnKeyUp(key);
            return;
        }
        // An unwanted release follows the press to the owner. Post only queues it, so the owner
        // handles it after this call.
        const W::WindowHandle owner = m_window ? W::WindowSystem::Instance().GetOwner(m_window) : W::WindowHandle();
        if (owner)
            W::WindowSystem::Instance().Post(owner, event.GetMessage(), event.GetWParam(), event.GetLParam());
        else
            CWindowBase::DefaultProcessing(event);
        return;
    }
    case W::WM_HOTKEY: {
        CWin32HotKeyEvent hotKey(event);
        GetKeyboardTarget().OnHotKey(hotKey);
        return;
    }
    default:
        CWindowBase::DefaultProcessing(event);
        return;
    }
}

} // namespace Orvex::GUI
