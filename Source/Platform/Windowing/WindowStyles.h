#pragma once

#include "Platform/Windowing/WindowHandle.h"

#include <cstdint>
#include <limits>

// Window, class and placement constants with the numbers the framework's
// window code was written against.
namespace Platform::Windowing
{

// Window styles.
inline constexpr std::uint32_t WS_TABSTOP = 0x00010000;
// On a top-level window the same bits name its title-bar buttons.
inline constexpr std::uint32_t WS_MAXIMIZEBOX = 0x00010000;
inline constexpr std::uint32_t WS_MINIMIZEBOX = 0x00020000;
inline constexpr std::uint32_t WS_GROUP = 0x00020000;
inline constexpr std::uint32_t WS_THICKFRAME = 0x00040000;
inline constexpr std::uint32_t WS_SYSMENU = 0x00080000;
// Scroll bars along the bottom and the right; each takes its width (the
// SM_CYHSCROLL, SM_CXVSCROLL metric) from the client area.
inline constexpr std::uint32_t WS_HSCROLL = 0x00100000;
inline constexpr std::uint32_t WS_VSCROLL = 0x00200000;
inline constexpr std::uint32_t WS_BORDER = 0x00800000;
inline constexpr std::uint32_t WS_CAPTION = 0x00C00000;
inline constexpr std::uint32_t WS_CLIPCHILDREN = 0x02000000;
inline constexpr std::uint32_t WS_CLIPSIBLINGS = 0x04000000;
inline constexpr std::uint32_t WS_DISABLED = 0x08000000;
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000;
inline constexpr std::uint32_t WS_CHILD = 0x40000000;
inline constexpr std::uint32_t WS_POPUP = 0x80000000;
inline constexpr std::uint32_t WS_OVERLAPPEDWINDOW = 0x00CF0000;

// Extended window styles.
inline constexpr std::uint32_t WS_EX_TOPMOST = 0x00000008;
inline constexpr std::uint32_t WS_EX_TRANSPARENT = 0x00000020;
inline constexpr std::uint32_t WS_EX_TOOLWINDOW = 0x00000080;
inline constexpr std::uint32_t WS_EX_CLIENTEDGE = 0x00000200;
inline constexpr std::uint32_t WS_EX_LAYERED = 0x00080000;

// Class styles.
inline constexpr std::uint32_t CS_DBLCLKS = 0x0008;
// The window's close command is disabled.
inline constexpr std::uint32_t CS_NOCLOSE = 0x0200;

// A class without a background colour: WM_ERASEBKGND's default leaves the
// pixels alone. Colours are 0x00BBGGRR.
inline constexpr std::uint32_t kNoBackground = 0xFFFFFFFF;

// SetWindowPos's flags.
inline constexpr unsigned SWP_NOSIZE = 0x0001;
inline constexpr unsigned SWP_NOMOVE = 0x0002;
inline constexpr unsigned SWP_NOZORDER = 0x0004;
inline constexpr unsigned SWP_NOREDRAW = 0x0008;
inline constexpr unsigned SWP_NOACTIVATE = 0x0010;
inline constexpr unsigned SWP_SHOWWINDOW = 0x0040;
inline constexpr unsigned SWP_HIDEWINDOW = 0x0080;
inline constexpr unsigned SWP_NOOWNERZORDER = 0x0200;

// SetWindowPos's places in the z-order besides "after this sibling". The
// handle counter never comes near these values.
inline constexpr WindowHandle HWND_TOP = WindowHandle();
inline constexpr WindowHandle HWND_BOTTOM = WindowHandle::FromValue(std::numeric_limits<std::uint64_t>::max());
inline constexpr WindowHandle HWND_TOPMOST = WindowHandle::FromValue(std::numeric_limits<std::uint64_t>::max() - 1);
inline constexpr WindowHandle HWND_NOTOPMOST =
    WindowHandle::FromValue(std::numeric_limits<std::uint64_t>::max() - 2);

// GetWindow's relations.
inline constexpr unsigned GW_HWNDFIRST = 0;
inline constexpr unsigned GW_HWNDLAST = 1;
inline constexpr unsigned GW_HWNDNEXT = 2;
inline constexpr unsigned GW_HWNDPREV = 3;
inline constexpr unsigned GW_OWNER = 4;
inline constexpr unsigned GW_CHILD = 5;

// WM_SIZE's wParam.
inline constexpr unsigned SIZE_RESTORED = 0;
// WM_MOVE's wParam when ScrollWindow moved the window along with its parent's
// pixels: its own pixels stay valid, and the layer invalidates only what the
// move brings into view (0 for every other move).
inline constexpr unsigned kMovedByScroll = 1;

// WM_ACTIVATE's wParam low word.
inline constexpr unsigned WA_INACTIVE = 0;
inline constexpr unsigned WA_ACTIVE = 1;
inline constexpr unsigned WA_CLICKACTIVE = 2;

// TrackMouseEvent's flags.
inline constexpr unsigned TME_HOVER = 0x00000001;
inline constexpr unsigned TME_LEAVE = 0x00000002;
inline constexpr unsigned TME_CANCEL = 0x80000000;
inline constexpr unsigned HOVER_DEFAULT = 0xFFFFFFFF;

// WM_PRINT's lParam.
inline constexpr unsigned PRF_CHECKVISIBLE = 0x0001;
inline constexpr unsigned PRF_NONCLIENT = 0x0002;
inline constexpr unsigned PRF_CLIENT = 0x0004;
inline constexpr unsigned PRF_ERASEBKGND = 0x0008;
inline constexpr unsigned PRF_CHILDREN = 0x0010;

// GetSystemMetrics' indices.
inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXVSCROLL = 2;
inline constexpr int SM_CYHSCROLL = 3;
inline constexpr int SM_CYMENU = 15;
inline constexpr int SM_SWAPBUTTON = 23;
inline constexpr int SM_CXDOUBLECLK = 36;
inline constexpr int SM_CYDOUBLECLK = 37;
// How far the pointer moves with a button down before a drag starts.
inline constexpr int SM_CXDRAG = 68;
inline constexpr int SM_CYDRAG = 69;
inline constexpr int SM_XVIRTUALSCREEN = 76;
inline constexpr int SM_YVIRTUALSCREEN = 77;
inline constexpr int SM_CXVIRTUALSCREEN = 78;
inline constexpr int SM_CYVIRTUALSCREEN = 79;

} // namespace Platform::Windowing
