#pragma once

#include "Platform/Windowing/Message.h"

// The numeric message ids that the framework's window procedures switch on.
// They keep the numbers that the framework's message handling was written
// against, so that handling reads the same on every back end.
namespace Platform::Windowing
{

// lParam: the create parameter given to WindowSystem::CreateWindow.
// A procedure that answers -1 refuses the window: it is destroyed again.
inline constexpr MessageId WM_CREATE = 0x0001;
// The window is being destroyed; it and its children are still windows.
inline constexpr MessageId WM_DESTROY = 0x0002;
inline constexpr MessageId WM_MOVE = 0x0003;
inline constexpr MessageId WM_SIZE = 0x0005;
inline constexpr MessageId WM_ACTIVATE = 0x0006;
inline constexpr MessageId WM_SETFOCUS = 0x0007;
inline constexpr MessageId WM_KILLFOCUS = 0x0008;
inline constexpr MessageId WM_ENABLE = 0x000A;
inline constexpr MessageId WM_SETTEXT = 0x000C;
inline constexpr MessageId WM_GETTEXT = 0x000D;
inline constexpr MessageId WM_GETTEXTLENGTH = 0x000E;
inline constexpr MessageId WM_PAINT = 0x000F;
// The default procedure destroys the window on it.
inline constexpr MessageId WM_CLOSE = 0x0010;
// wParam: the exit code. WindowSystem::GetNext answers false when it takes it.
inline constexpr MessageId WM_QUIT = 0x0012;
inline constexpr MessageId WM_ERASEBKGND = 0x0014;
inline constexpr MessageId WM_SHOWWINDOW = 0x0018;
inline constexpr MessageId WM_ACTIVATEAPP = 0x001C;
inline constexpr MessageId WM_SETCURSOR = 0x0020;
inline constexpr MessageId WM_MOUSEACTIVATE = 0x0021;
inline constexpr MessageId WM_WINDOWPOSCHANGING = 0x0046;
inline constexpr MessageId WM_WINDOWPOSCHANGED = 0x0047;
inline constexpr MessageId WM_NCCREATE = 0x0081;
// The last message a window receives; its handle is stale afterwards.
inline constexpr MessageId WM_NCDESTROY = 0x0082;
inline constexpr MessageId WM_NCHITTEST = 0x0084;
inline constexpr MessageId WM_KEYDOWN = 0x0100;
inline constexpr MessageId WM_KEYUP = 0x0101;
inline constexpr MessageId WM_CHAR = 0x0102;
inline constexpr MessageId WM_SYSKEYDOWN = 0x0104;
inline constexpr MessageId WM_SYSKEYUP = 0x0105;
inline constexpr MessageId WM_SYSCHAR = 0x0106;
// wParam: the command id in the low word, 1 in the high word when an
// accelerator sent it (lParam 0), else the sender's notification code.
inline constexpr MessageId WM_COMMAND = 0x0111;
inline constexpr MessageId WM_SYSCOMMAND = 0x0112;
// wParam: the timer id given to WindowSystem::StartTimer.
inline constexpr MessageId WM_TIMER = 0x0113;
// A menu item was chosen in a menu styled to notify by position. wParam: the
// item's position; lParam: the menu's handle value.
inline constexpr MessageId WM_MENUCOMMAND = 0x0126;
inline constexpr MessageId WM_MOUSEMOVE = 0x0200;
inline constexpr MessageId WM_LBUTTONDOWN = 0x0201;
inline constexpr MessageId WM_LBUTTONUP = 0x0202;
inline constexpr MessageId WM_LBUTTONDBLCLK = 0x0203;
inline constexpr MessageId WM_RBUTTONDOWN = 0x0204;
inline constexpr MessageId WM_RBUTTONUP = 0x0205;
inline constexpr MessageId WM_RBUTTONDBLCLK = 0x0206;
inline constexpr MessageId WM_MBUTTONDOWN = 0x0207;
inline constexpr MessageId WM_MBUTTONUP = 0x0208;
inline constexpr MessageId WM_MBUTTONDBLCLK = 0x0209;
inline constexpr MessageId WM_MOUSEWHEEL = 0x020A;
inline constexpr MessageId WM_XBUTTONDOWN = 0x020B;
inline constexpr MessageId WM_XBUTTONUP = 0x020C;
inline constexpr MessageId WM_XBUTTONDBLCLK = 0x020D;
inline constexpr MessageId WM_MOUSEHWHEEL = 0x020E;
inline constexpr MessageId WM_CAPTURECHANGED = 0x0215;
inline constexpr MessageId WM_MOUSEHOVER = 0x02A1;
inline constexpr MessageId WM_MOUSELEAVE = 0x02A3;
inline constexpr MessageId WM_HOTKEY = 0x0312;
inline constexpr MessageId WM_PRINT = 0x0317;
inline constexpr MessageId WM_PRINTCLIENT = 0x0318;
// First id free for a window class's own messages.
inline constexpr MessageId WM_USER = 0x0400;
// First id free for the application's own messages (WM_APP + 1 carries the
// thread invokers' commands).
inline constexpr MessageId WM_APP = 0x8000;

// WM_SYSCOMMAND's wParam (its low four bits are the system's own).
inline constexpr WParam SC_CLOSE = 0xF060;

// WM_NCHITTEST's answers used by pointer routing.
inline constexpr LResult HTTRANSPARENT = -1;
inline constexpr LResult HTNOWHERE = 0;
inline constexpr LResult HTCLIENT = 1;
inline constexpr LResult HTHSCROLL = 6;
inline constexpr LResult HTVSCROLL = 7;

// WM_XBUTTONDOWN's button in wParam's high word.
inline constexpr unsigned XBUTTON1 = 0x0001;
inline constexpr unsigned XBUTTON2 = 0x0002;

} // namespace Platform::Windowing
