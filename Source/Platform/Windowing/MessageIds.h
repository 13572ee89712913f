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
inline constexpr MessageId WM_SIZE = 0x0005;
inline constexpr MessageId WM_SETFOCUS = 0x0007;
inline constexpr MessageId WM_KILLFOCUS = 0x0008;
inline constexpr MessageId WM_PAINT = 0x000F;
// The default procedure destroys the window on it.
inline constexpr MessageId WM_CLOSE = 0x0010;
// wParam: the exit code. WindowSystem::GetNext answers false when it takes it.
inline constexpr MessageId WM_QUIT = 0x0012;
// The last message a window receives; its handle is stale afterwards.
inline constexpr MessageId WM_NCDESTROY = 0x0082;
inline constexpr MessageId WM_KEYDOWN = 0x0100;
inline constexpr MessageId WM_KEYUP = 0x0101;
inline constexpr MessageId WM_CHAR = 0x0102;
// wParam: the timer id given to WindowSystem::StartTimer.
inline constexpr MessageId WM_TIMER = 0x0113;
inline constexpr MessageId WM_MOUSEMOVE = 0x0200;
inline constexpr MessageId WM_LBUTTONDOWN = 0x0201;
inline constexpr MessageId WM_LBUTTONUP = 0x0202;
inline constexpr MessageId WM_LBUTTONDBLCLK = 0x0203;
inline constexpr MessageId WM_RBUTTONDOWN = 0x0204;
inline constexpr MessageId WM_RBUTTONUP = 0x0205;
inline constexpr MessageId WM_MBUTTONDOWN = 0x0207;
inline constexpr MessageId WM_MBUTTONUP = 0x0208;
inline constexpr MessageId WM_MOUSEWHEEL = 0x020A;
// First id free for a window class's own messages.
inline constexpr MessageId WM_USER = 0x0400;
// First id free for the application's own messages (WM_APP + 1 carries the
// thread invokers' commands).
inline constexpr MessageId WM_APP = 0x8000;

} // namespace Platform::Windowing
