/*
 * Gives the GUI plain functions over window handles, mostly by forwarding to the one window system
 * instance. Framework objects are found again through window properties whose names start with
 * this module's address, so two copies of the framework in a process do not mistake each other's
 * objects. Whether a window counts as a child comes from its WS_CHILD style, and that decides
 * which size is meant, which moves apply and where the parent walk ends. Window state is read
 * afresh on each call and not cached here; what is kept are the property names and a marker.
 */
#include "Orvex/GUI/WindowHelpers.h"

#include "Orvex/GUI/Keys.h"
#include "Orvex/Graphics/GUI/CCursor.h"
#include "Orvex/Graphics/GUI/CursorFile.h"
#include "Platform/OS/ModulePath.h"
#include "Platform/Windowing/Geometry.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/VirtualKeys.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"
#include "Platform/Windowing/X11/X11Backend.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace Orvex::GUI
{

namespace W = Platform::Windowing;

namespace
{

W::WindowSystem& Windows()
{
    return W::WindowSystem::Instance();
}

std::string ModulePrefixedName(const char* kind)
{
    // This module's own base address: a plug-in carrying its own copy of the
    // framework names its properties apart from the host's.
    static const int anchor = 0;
    // 32 bytes hold a 64-bit address: "0x", up to 16 digits and the terminator make 19. A finished
    // name looks like 0x7f0000000000::_CWidgetBase::Ptr_.
    char prefix[32];
    std::snprintf(prefix, sizeof(prefix), "%p", Platform::OS::GetModuleContaining(&anchor));
    return std::string(prefix) + "::" + kind;
}

constexpr std::uint32_t kWindowTextColour = 0x000000;
constexpr std::uint32_t kWindowColour = 0xFFFFFF;

void PlaceWindow(NativeHandle window, NativeHandle insertAfter)
{
    // The four zeros are ignored under NOMOVE and NOSIZE, so this changes the stacking order
    // alone; the window is not activated and its owner keeps its place.
    Windows().SetWindowPos(window, insertAfter, 0, 0, 0, 0,
                           W::SWP_NOMOVE | W::SWP_NOSIZE | W::SWP_NOACTIVATE | W::SWP_NOOWNERZORDER);
}

void SetSize(NativeHandle window, const C2DSize& size)
{
    Windows().SetWindowPos(window, W::HWND_TOP, 0, 0, size.width, size.height,
                           W::SWP_NOMOVE | W::SWP_NOZORDER | W::SWP_NOACTIVATE | W::SWP_NOOWNERZORDER);
}

} // namespace

// ---- Properties ----

const std::string& WidgetPropertyName()
{
    static const std::string name = ModulePrefixedName("_CWidgetBase::Ptr_");
    return name;
}

const std::string& WindowPropertyName()
{
    static const std::string name = ModulePrefixedName("_CWindowBase::Ptr_");
    return name;
}

void SetHandleProperty(NativeHandle window, const std::string& name, void* object)
{
    Windows().SetProp(window, name, object);
}

void* GetHandleProperty(NativeHandle window, const std::string& name)
{
    return Windows().GetProp(window, name);
}

void SetWidgetProperty(NativeHandle window, CWidgetBase* widget)
{
    SetHandleProperty(window, WidgetPropertyName(), widget);
}

void SetWindowProperty(NativeHandle window, CWindowBase* object)
{
    SetHandleProperty(window, WindowPropertyName(), object);
}

CWidgetBase* GetWidgetFromHandle(NativeHandle window)
{
    // The cast back from void* is right only if a CWidgetBase* went in, as SetWidgetProperty
    // ensures. Storing a derived pointer straight through SetHandleProperty could give a different
    // address under multiple inheritance.
    return static_cast<CWidgetBase*>(GetHandleProperty(window, WidgetPropertyName()));
}

CWindowBase* GetWindowFromHandle(NativeHandle window)
{
    return static_cast<CWindowBase*>(GetHandleProperty(window, WindowPropertyName()));
}

bool HasNullWindowMark(NativeHandle window)
{
    return GetHandleProperty(window, kNullWindowMark) != nullptr;
}

void MarkNullWindow(NativeHandle window, bool mark)
{
    // The property's value only has to be non-null: a marker of this module.
    static const char marker = 0;
    SetHandleProperty(window, kNullWindowMark, mark ? const_cast<char*>(&marker) : nullptr);
}

bool IsFrameworkWindow(NativeHandle window)
{
    return GetWidgetFromHandle(window) != nullptr;
}

// ---- Geometry ----

C2DPoint GetWindowPosition(NativeHandle window)
{
    W::Rect rect;
    return Windows().GetWindowRect(window, rect) ? C2DPoint(rect.left, rect.top) : C2DPoint();
}

C2DPoint GetPositionInParent(NativeHandle window)
{
    const C2DPoint position = GetWindowPosition(window);
    const NativeHandle parent = Windows().Parent(window);
    return parent ? ScreenToClientPoint(parent, position) : position;
}

C2DSize GetWindowOuterSize(NativeHandle window)
{
    W::Rect rect;
    return Windows().GetWindowRect(window, rect) ? C2DSize(rect.Width(), rect.Height()) : C2DSize();
}

C2DSize GetClientSize(NativeHandle window)
{
    W::Rect rect;
    return Windows().GetClientRect(window, rect) ? C2DSize(rect.Width(), rect.Height()) : C2DSize();
}

C2DSize GetWindowSize(NativeHandle window)
{
    return IsChildWindow(window) ? GetWindowOuterSize(window) : GetClientSize(window);
}

void SetNativeSize(NativeHandle window, const C2DSize& size)
{
    if (!window)
    {
        return;
    }
    if (IsChildWindow(window))
    {
        SetSize(window, size);
        return;
    }
    W::WindowSystem& windows = Windows();
    // Whether the window has a menu bar shows in the gap between its outer
    // and client heights beyond its edges.
    const std::uint32_t style = windows.GetStyle(window);
    const std::uint32_t exStyle = windows.GetExStyle(window);
    const W::Rect client{0, 0, size.width, size.height};
    W::Rect outerNow;
    W::Rect clientNow;
    windows.GetWindowRect(window, outerNow);
    windows.GetClientRect(window, clientNow);
    // The frame without a menu is computed around the current client area and compared with the
    // real outer height. If a 300 high client area needs 338 with its edges and the window
    // measures 358, the extra 20 is taken as a menu bar, and the new outer size is computed with
    // one.
    const W::Rect withoutMenu = windows.AdjustWindowRectEx(clientNow, style, false, exStyle);
    const bool hasMenu = outerNow.Height() > withoutMenu.Height();
    const W::Rect outer = windows.AdjustWindowRectEx(client, style, hasMenu, exStyle);
    SetSize(window, C2DSize(outer.Width(), outer.Height()));
}

void SetOuterSize(NativeHandle window, const C2DSize& size)
{
    SetSize(window, size);
}

void MoveChildBy(NativeHandle window, const C2DPoint& delta)
{
    if (!IsChildWindow(window) || (delta.x == 0 && delta.y == 0))
    {
        return;
    }
    // A child is placed in its parent's client coordinates, so the position is read in those too.
    // With the parent's client origin at screen (100, 50), a child at screen (130, 90) is at (30,
    // 40), and a delta of (5, -10) moves it to (35, 30).
    const C2DPoint at = GetPositionInParent(window);
    MoveChildTo(window, C2DPoint(at.x + delta.x, at.y + delta.y));
}

void MoveChildTo(NativeHandle window, const C2DPoint& point)
{
    if (!IsChildWindow(window))
    {
        return;
    }
    // MoveWindow sets position and size together, so the current outer size is passed back to keep
    // it.
    const C2DSize size = GetWindowOuterSize(window);
    Windows().MoveWindow(window, point.x, point.y, size.width, size.height, false);
}

void MoveTopLevelBy(NativeHandle window, const C2DPoint& delta)
{
    if (delta.x == 0 && delta.y == 0)
    {
        return;
    }
    const C2DPoint at = GetWindowPosition(window);
    MoveTopLevelTo(window, C2DPoint(at.x + delta.x, at.y + delta.y));
}

void MoveTopLevelTo(NativeHandle window, const C2DPoint& point)
{
    // Callers must pass a top-level window, since the point is meant in screen coordinates and the
    // style is not checked here.
    const C2DSize size = GetWindowOuterSize(window);
    Windows().MoveWindow(window, point.x, point.y, size.width, size.height, false);
}

C2DPoint ClientToScreenPoint(NativeHandle window, const C2DPoint& point)
{
    W::Point converted{point.x, point.y};
    Windows().ClientToScreen(window, converted);
    return C2DPoint(converted.x, converted.y);
}

C2DPoint ScreenToClientPoint(NativeHandle window, const C2DPoint& point)
{
    W::Point converted{point.x, point.y};
    Windows().ScreenToClient(window, converted);
    return C2DPoint(converted.x, converted.y);
}

C2DPoint ClampToVirtualScreen(const C2DRectangle& rectangle)
{
    W::WindowSystem& windows = Windows();
    // The virtual screen spans all monitors, and its origin is negative when one lies left of or
    // above the primary.
    const std::int32_t origin[2] = {windows.GetSystemMetrics(W::SM_XVIRTUALSCREEN),
                                    windows.GetSystemMetrics(W::SM_YVIRTUALSCREEN)};
    const std::int32_t extent[2] = {windows.GetSystemMetrics(W::SM_CXVIRTUALSCREEN),
                                    windows.GetSystemMetrics(W::SM_CYVIRTUALSCREEN)};
    std::int32_t position[2] = {rectangle.x, rectangle.y};
    const std::int32_t size[2] = {rectangle.width, rectangle.height};
    for (int axis = 0; axis < 2; ++axis)
    {
        if (position[axis] + size[axis] > origin[axis] + extent[axis])
        {
            // Pulls the far edge in. On a screen from 0 to 1920, a width of 300 at 1800 ends at
            // 2100 and moves to 1920 - 300 = 1620; a width of 2500 at 100 moves to 1920 - 1920 =
            // 0, because min keeps the result from falling before the origin.
            position[axis] = origin[axis] + extent[axis] - std::min(extent[axis], size[axis]);
        }
        // Comes second so that the near edge wins: a width of 2500 at -2000 ends at 500, passes
        // the first test and is brought to 0 here.
        if (position[axis] < origin[axis])
        {
            position[axis] = origin[axis];
        }
    }
    return C2DPoint(position[0], position[1]);
}

void CenterWindow(NativeHandle window)
{
    if (!window)
    {
        return;
    }
    const C2DSize size = GetWindowOuterSize(window);
    const NativeHandle owner = Windows().GetOwner(window);
    C2DPoint position;
    if (owner)
    {
        const C2DPoint ownerPosition = GetWindowPosition(owner);
        const C2DSize ownerSize = GetWindowOuterSize(owner);
        // The difference may be negative, which centres a larger window just as well: with an
        // owner 800 wide at 100, a width of 300 lands at 350 and a width of 1000 at 0.
        position = C2DPoint(ownerPosition.x + (ownerSize.width - size.width) / 2,
                            ownerPosition.y + (ownerSize.height - size.height) / 2);
    }
    else
    {
        position = C2DPoint((Windows().GetSystemMetrics(W::SM_CXSCREEN) - size.width) / 2,
                            (Windows().GetSystemMetrics(W::SM_CYSCREEN) - size.height) / 2);
    }
    MoveTopLevelTo(window, ClampToVirtualScreen(C2DRectangle(position, size)));
}

// ---- Hierarchy and z-order ----

NativeHandle GetParentHandle(NativeHandle window)
{
    return IsChildWindow(window) ? Windows().Parent(window) : NativeHandle();
}

NativeHandle GetTopLevelHandle(NativeHandle window)
{
    while (IsChildWindow(window))
    {
        const NativeHandle parent = Windows().Parent(window);
        if (!parent)
        {
            break;
        }
        window = parent;
    }
    return window;
}

NativeHandle GetActiveTopWindow()
{
    return Windows().GetActiveWindow();
}

bool IsChildWindow(NativeHandle window)
{
    return HasWindowStyle(window, W::WS_CHILD);
}

bool HasTabStopStyle(NativeHandle window)
{
    return HasWindowStyle(window, W::WS_TABSTOP);
}

bool HasWindowStyle(NativeHandle window, std::uint32_t bits)
{
    // Each requested bit must be set. Zero is refused first, since the comparison would hold for
    // every window.
    return bits != 0 && (Windows().GetStyle(window) & bits) == bits;
}

void SetWidgetParent(NativeHandle child, NativeHandle parent)
{
    // Widget objects move their windows themselves once they exist; a plain
    // child window is moved here.
    if (IsChildWindow(child))
    {
        Windows().SetParent(child, parent);
    }
}

void PlaceAfter(NativeHandle window, NativeHandle insertAfter)
{
    PlaceWindow(window, insertAfter);
}

void PlaceAbove(NativeHandle window, NativeHandle sibling)
{
    // SetWindowPos puts a window behind the one named, so getting above the sibling means going
    // after its predecessor. With A above B above C, placing above C inserts after B; above A
    // there is none, and HWND_TOP serves.
    const NativeHandle above = Windows().GetWindow(sibling, W::GW_HWNDPREV);
    PlaceWindow(window, above ? above : W::HWND_TOP);
}

void SendToBottom(NativeHandle window)
{
    PlaceWindow(window, W::HWND_BOTTOM);
}

void BringToTop(NativeHandle window)
{
    PlaceWindow(window, W::HWND_TOP);
}

void MakeTopMost(NativeHandle window)
{
    PlaceWindow(window, W::HWND_TOPMOST);
}

void SetOwnerHandle(NativeHandle window, NativeHandle owner)
{
    Windows().SetOwner(window, owner);
}

bool IsMessageWindow(NativeHandle window)
{
    return Windows().IsMessageOnly(window);
}

// ---- State ----

bool IsWindowVisibleNative(NativeHandle window)
{
    return Windows().IsWindowVisible(window);
}

bool HasFocus(NativeHandle window)
{
    // Without the null test a null handle would match when no window has the focus.
    return window && Windows().GetFocus() == window;
}

bool HitTestNative(NativeHandle window, const C2DPoint& point)
{
    // The message goes through the window's own procedure before the call returns, so handler code
    // runs inside this test.
    return window && Windows().Send(window, W::WM_NCHITTEST, 0, W::PointToParam(W::Point{point.x, point.y})) !=
                         W::HTTRANSPARENT;
}

bool IsKeyDown(int modifierCode)
{
    return Keys::IsModifierDown(modifierCode);
}

void SetAltReadsLiveKeyState(bool live)
{
    Keys::SetAsyncAltKeyState(live);
}

bool IsMouseButtonDown(int button)
{
    // The live key state reports physical buttons, so the logical ones are mapped first: with the
    // buttons swapped, button 0 reads VK_RBUTTON.
    const bool swapped = Windows().GetSystemMetrics(W::SM_SWAPBUTTON) != 0;
    W::VirtualKey key = 0;
    switch (button)
    {
    case 0:
        key = swapped ? W::VK_RBUTTON : W::VK_LBUTTON;
        break;
    case 1:
        key = swapped ? W::VK_LBUTTON : W::VK_RBUTTON;
        break;
    case 2:
        key = W::VK_MBUTTON;
        break;
    case 3:
        key = W::VK_XBUTTON1;
        break;
    case 4:
        key = W::VK_XBUTTON2;
        break;
    default:
        return false;
    }
    // The top bit of the signed result means down and makes it negative; the low bit alone leaves
    // it positive.
    return Windows().GetAsyncKeyState(key) < 0;
}

C2DPoint GetMousePosition()
{
    const W::Point at = Windows().GetCursorPos();
    return C2DPoint(at.x, at.y);
}

std::uint32_t GetSystemColor(int kind)
{
    if (kind == 0)
    {
        return kWindowTextColour;
    }
    return kind >= 1 && kind <= 3 ? kWindowColour : 0;
}

Core::CRGBColor GetSystemRGBColor(int kind)
{
    const std::uint32_t value = GetSystemColor(kind);
    Core::CRGBColor color;
    // Red is the lowest byte: 0x00FF8000 gives red 0, green 128 and blue 255.
    color.red = static_cast<std::uint8_t>(value & 0xFF);
    color.green = static_cast<std::uint8_t>((value >> 8) & 0xFF);
    color.blue = static_cast<std::uint8_t>((value >> 16) & 0xFF);
    return color;
}

void SetStyleBits(NativeHandle window, std::uint32_t bits, bool on)
{
    const std::uint32_t style = Windows().GetStyle(window);
    Windows().SetStyle(window, on ? (style | bits) : (style & ~bits));
}

void SetExStyleBits(NativeHandle window, std::uint32_t bits, bool on)
{
    const std::uint32_t style = Windows().GetExStyle(window);
    Windows().SetExStyle(window, on ? (style | bits) : (style & ~bits));
}

bool IsOpaqueNative(NativeHandle window)
{
    return (Windows().GetExStyle(window) & W::WS_EX_LAYERED) == 0;
}

void SetWindowOpacity(NativeHandle window, float opacity)
{
    // Truncation makes 0.5 into 127 and 0.999 into 254, which still counts as layered; 1.0 gives
    // 255 and drops the style, after which IsOpaqueNative is true. Negative values are raised to 0
    // below.
    const int alpha = static_cast<int>(opacity * 255.0f);
    if (alpha > 254)
    {
        SetExStyleBits(window, W::WS_EX_LAYERED, false);
        return;
    }
    // The style comes before the alpha, which applies to layered windows.
    SetExStyleBits(window, W::WS_EX_LAYERED, true);
    Windows().SetLayeredAlpha(window, static_cast<std::uint8_t>(std::max(alpha, 0)));
}

std::string GetWindowText(NativeHandle window)
{
    return Windows().GetWindowText(window);
}

void SetWindowText(NativeHandle window, const char* text)
{
    if (window)
    {
        Windows().SetWindowText(window, text != nullptr ? text : "");
    }
}

void* SetThreadDpiAwareness(void*)
{
    return nullptr;
}

// ---- Cursors ----

NativeCursor GetSystemCursor(int kind)
{
    if (kind == kOpenHandCursorKind)
    {
        // The built-in cursor itself lives until exit; only the counted
        // record around it goes.
        const std::unique_ptr<CCursor> openHand(CCursor::CreateSystemCursor(kOpenHandCursorKind));
        return openHand != nullptr ? openHand->GetNativeHandle() : nullptr;
    }
    return W::GetSystemCursor(kind);
}

NativeCursor LoadCursorFile(const char* path)
{
    return path != nullptr ? LoadCursorFromFile(path) : nullptr;
}

void SetCurrentCursor(NativeCursor cursor)
{
    if (Windows().GetCursor() != cursor)
    {
        Windows().SetCursor(cursor);
    }
}

NativeCursor GetCurrentCursor()
{
    return Windows().GetCursor();
}

NativeHandle GetCaptureWindow()
{
    return Windows().GetCapture();
}

// Other modules (hosted editors, hosts) know windows only by these words.
std::uintptr_t GetNativeWindowWord(NativeHandle window)
{
    if (window.IsNull())
        return 0;
    // The cast tells the back ends apart at run time; when it yields null, the handle's own value
    // is the word.
    if (auto* x11 = dynamic_cast<W::X11::X11Backend*>(Windows().Backend()))
        return static_cast<std::uintptr_t>(x11->NativeWindow(window));
    return static_cast<std::uintptr_t>(window.Value());
}

NativeHandle GetWindowOfNativeWord(std::uintptr_t word)
{
    // The word is first tried as a handle and accepted only if such a window exists; otherwise the
    // X11 back end looks it up as an X window id. On another back end an unknown word ends as
    // null.
    const NativeHandle byValue = NativeHandle::FromValue(word);
    if (Windows().IsWindow(byValue))
        return byValue;
    if (auto* x11 = dynamic_cast<W::X11::X11Backend*>(Windows().Backend()))
        return x11->WindowOfNative(static_cast<unsigned long>(word));
    return NativeHandle();
}

} // namespace Orvex::GUI
