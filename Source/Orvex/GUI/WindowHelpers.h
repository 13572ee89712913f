#pragma once

#include "Orvex/Core/C2DPoint.h"
#include "Orvex/Core/C2DRectangle.h"
#include "Orvex/Core/C2DSize.h"
#include "Orvex/Core/CRGBColor.h"
#include "Platform/Windowing/Cursors.h"
#include "Platform/Windowing/WindowHandle.h"

#include <cstdint>
#include <string>

// Free helpers over native window handles that the whole GUI uses: the
// properties through which a window finds its framework object, geometry,
// z-order, focus, key and button state, cursors, colours and opacity. A null
// handle or one that is no window does nothing and answers null, zero or
// false. GUI thread for everything that changes a window.
namespace Orvex::GUI
{

using NativeHandle = Platform::Windowing::WindowHandle;
using NativeCursor = Platform::Windowing::CursorHandle;
using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;

class CWidgetBase;
class CWindowBase;

// ---- Properties ----

// The property names: this module's base address ("%p"), "::", then the
// kind, so that every module carrying its own copy of the framework keeps
// its own objects apart.
const std::string& WidgetPropertyName();
const std::string& WindowPropertyName();
// The null-window mark (CNullWindow): no framework window is owned by a
// window that carries it. One name for every module in the process.
constexpr const char* kNullWindowMark = "_Orvex::GUI::IWindow::IsNullWindow_";

// A non-null object is stored under the name; null removes the property.
void SetHandleProperty(NativeHandle window, const std::string& name, void* object);
void* GetHandleProperty(NativeHandle window, const std::string& name);
void SetWidgetProperty(NativeHandle window, CWidgetBase* widget);
void SetWindowProperty(NativeHandle window, CWindowBase* object);
CWidgetBase* GetWidgetFromHandle(NativeHandle window);
CWindowBase* GetWindowFromHandle(NativeHandle window);
bool HasNullWindowMark(NativeHandle window);
// Sets (true) or removes (false) the null-window mark.
void MarkNullWindow(NativeHandle window, bool mark);
// A widget object is stored on the window.
bool IsFrameworkWindow(NativeHandle window);

// ---- Geometry (pixels) ----

// The window rectangle's top-left corner, screen coordinates.
C2DPoint GetWindowPosition(NativeHandle window);
// The same in the parent's client coordinates (screen without a parent).
C2DPoint GetPositionInParent(NativeHandle window);
C2DSize GetWindowOuterSize(NativeHandle window);
C2DSize GetClientSize(NativeHandle window);
// The outer size of a child window, the client size of a top-level one.
C2DSize GetWindowSize(NativeHandle window);
// A child's outer size, or a top-level window's client size (its outer size
// follows from its styles and menu bar).
void SetNativeSize(NativeHandle window, const C2DSize& size);
void SetOuterSize(NativeHandle window, const C2DSize& size);
// Child windows only; a zero delta does nothing.
void MoveChildBy(NativeHandle window, const C2DPoint& delta);
void MoveChildTo(NativeHandle window, const C2DPoint& point);
void MoveTopLevelBy(NativeHandle window, const C2DPoint& delta);
void MoveTopLevelTo(NativeHandle window, const C2DPoint& point);
C2DPoint ClientToScreenPoint(NativeHandle window, const C2DPoint& point);
C2DPoint ScreenToClientPoint(NativeHandle window, const C2DPoint& point);
// The position that brings the rectangle inside the virtual screen; a
// rectangle larger than the screen ends at the screen's origin.
C2DPoint ClampToVirtualScreen(const C2DRectangle& rectangle);
// Centres a top-level window on its owner, or on the primary screen without
// one, then clamps it to the virtual screen and moves it there.
void CenterWindow(NativeHandle window);

// ---- Hierarchy and z-order ----

NativeHandle GetParentHandle(NativeHandle window);
// Parents followed while the window is a child.
NativeHandle GetTopLevelHandle(NativeHandle window);
// The active window (it stands for its last active popup: owned popups take
// the activation themselves here).
NativeHandle GetActiveTopWindow();
bool IsChildWindow(NativeHandle window);
bool HasTabStopStyle(NativeHandle window);
// Style bits of the window (WS_ bits).
bool HasWindowStyle(NativeHandle window, std::uint32_t bits);
void SetWidgetParent(NativeHandle child, NativeHandle parent);
void PlaceAfter(NativeHandle window, NativeHandle insertAfter);
void PlaceAbove(NativeHandle window, NativeHandle sibling);
void SendToBottom(NativeHandle window);
void BringToTop(NativeHandle window);
void MakeTopMost(NativeHandle window);
void SetOwnerHandle(NativeHandle window, NativeHandle owner);
bool IsMessageWindow(NativeHandle window);

// ---- State ----

bool IsWindowVisibleNative(NativeHandle window);
bool HasFocus(NativeHandle window);
// WM_NCHITTEST at the screen point; true unless HTTRANSPARENT.
bool HitTestNative(NativeHandle window, const C2DPoint& point);
// Modifier codes: 0 Alt, 1 Shift, 2 Cmd (never down), 3 Ctrl, as of the key
// message being handled (GetKeyState); anything else is up.
bool IsKeyDown(int modifierCode);
// When on, code 0 (Alt) reads the live state instead. Off by default. Any
// thread.
void SetAltReadsLiveKeyState(bool live);
// 0 primary, 1 secondary (exchanged when the buttons are swapped), 2 middle,
// 3 and 4 the extra buttons: the live state.
bool IsMouseButtonDown(int button);
C2DPoint GetMousePosition();
// 0x00BBGGRR: kind 0 the window text colour, 1 to 3 the window colour, any
// other black.
std::uint32_t GetSystemColor(int kind);
// The same colour as red, green and blue bytes, for the drawers.
Core::CRGBColor GetSystemRGBColor(int kind);
void SetStyleBits(NativeHandle window, std::uint32_t bits, bool on);
void SetExStyleBits(NativeHandle window, std::uint32_t bits, bool on);
bool IsOpaqueNative(NativeHandle window);
// Above 254/255 the layered style goes; below, the window is layered with
// alpha = opacity x 255 truncated.
void SetWindowOpacity(NativeHandle window, float opacity);
std::string GetWindowText(NativeHandle window);
void SetWindowText(NativeHandle window, const char* text);
// No DPI awareness contexts here: nothing happens and the answer is null.
void* SetThreadDpiAwareness(void* context);

// ---- Words for other modules ----

// A window as the word a plug-in editor is given as its parent: the X window
// id on the X11 back end, the handle's value on the headless one; 0 for null.
std::uintptr_t GetNativeWindowWord(NativeHandle window);
// The window of such a word: ours by its handle's value, else (X11) ours by
// its X window id; null when it is none of ours.
NativeHandle GetWindowOfNativeWord(std::uintptr_t word);

// ---- Cursors ----

// Kinds 0 to 12: the system shapes; 13: the built-in open hand (made once,
// kept until exit); any other kind null.
NativeCursor GetSystemCursor(int kind);
// A cursor file read as a cursor the caller destroys; null for a null path
// or a file that is not one.
NativeCursor LoadCursorFile(const char* path);
// Sets the cursor only when it differs from the current one.
void SetCurrentCursor(NativeCursor cursor);
NativeCursor GetCurrentCursor();
NativeHandle GetCaptureWindow();

} // namespace Orvex::GUI
