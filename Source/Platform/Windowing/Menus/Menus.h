#pragma once

#include "Platform/Windowing/Geometry.h"
#include "Platform/Windowing/Menus/MenuHandle.h"
#include "Platform/Windowing/Message.h"
#include "Platform/Windowing/WindowHandle.h"

#include <cstdint>
#include <string>

// Menus drawn by the window layer with cairo, on every back end: menu bars
// shown in the strip above a top-level window's client area, and pop-up menus
// tracked modally at a screen point. A menu is a list of items by position.
// Menus are used on the GUI thread (the one that owns the windows they are
// shown for); the records themselves are guarded, so a stale or foreign
// handle is answered with a failure, never a crash.
namespace Platform::Windowing
{

// Item types.
inline constexpr std::uint32_t MFT_STRING = 0x0000;
inline constexpr std::uint32_t MFT_SEPARATOR = 0x0800;
// Item states.
inline constexpr std::uint32_t MFS_GRAYED = 0x0003;
inline constexpr std::uint32_t MFS_CHECKED = 0x0008;
// Menu style: a choice posts WM_MENUCOMMAND (position, menu) instead of
// WM_COMMAND (item id).
inline constexpr std::uint32_t MNS_NOTIFYBYPOS = 0x08000000;
// TrackPopupMenu's flags: the right button chooses too.
inline constexpr unsigned TPM_RIGHTBUTTON = 0x0002;

// Sent to the owner when a pop-up menu (or a menu bar's menu) opens and
// closes around its modal loop. wParam: 1 for a pop-up menu tracked alone.
inline constexpr MessageId WM_ENTERMENULOOP = 0x0211;
inline constexpr MessageId WM_EXITMENULOOP = 0x0212;

struct MenuItemInfo
{
    std::uint32_t type = MFT_STRING;
    std::uint32_t state = 0;
    std::uint32_t id = 0;
    // The menu the item opens; null for none. Not owned by the item.
    MenuHandle subMenu;
    // The caller's own value for the item.
    std::uintptr_t data = 0;
    // UTF-8. "&&" shows one "&"; a single "&" marks the next character as
    // the item's mnemonic and is not shown. A tab separates the shortcut
    // text, shown right-aligned.
    std::string text;
};

// The item a tracked menu ended with.
struct MenuChoice
{
    MenuHandle menu;
    int position = -1;
    std::uint32_t id = 0;
};

// A menu bar (items laid out in a row) or a pop-up menu (in a column).
MenuHandle CreateMenu();
MenuHandle CreatePopupMenu();
// Destroys the record; its sub-menus stay (each is destroyed by whoever made
// it). A menu bar still attached to a window is detached first. False for a
// handle that is not a menu.
bool DestroyMenu(MenuHandle menu);
bool IsMenu(MenuHandle menu);

// -1 for a handle that is not a menu.
int GetMenuItemCount(MenuHandle menu);
// Inserts before `position`; a negative position or one past the end
// appends. False for a handle that is not a menu, a sub-menu that is not a
// menu, or a menu opening itself.
bool InsertMenuItem(MenuHandle menu, int position, const MenuItemInfo& item);
bool GetMenuItemInfo(MenuHandle menu, int position, MenuItemInfo& item);
bool SetMenuItemInfo(MenuHandle menu, int position, const MenuItemInfo& item);
// Removes the item; a sub-menu it opens is not destroyed.
bool RemoveMenu(MenuHandle menu, int position);
bool SetMenuStyle(MenuHandle menu, std::uint32_t style);
std::uint32_t GetMenuStyle(MenuHandle menu);

// Owner thread of the window. Attaches the menu bar to a top-level window
// (null detaches it): the window's top strip, above its client area, shows
// the bar, and a choice in it notifies the window. False for a child window,
// a handle that is not a window of the calling thread, or a menu that is not
// a menu bar. Attaching a bar takes it from any window it was attached to.
bool SetMenu(WindowHandle window, MenuHandle menu);
MenuHandle GetMenu(WindowHandle window);
// Redraws the bar after its items changed.
bool DrawMenuBar(WindowHandle window);
// The window drawing a window's menu bar; null when it has none.
WindowHandle GetMenuBarWindow(WindowHandle window);
// The screen rectangle of an item of a menu shown now (a bar attached to a
// window, or a pop-up being tracked). False when it is not shown.
bool GetMenuItemRect(MenuHandle menu, int position, Rect& rect);

// Runs a modal loop on the calling thread with the pop-up menu shown at the
// screen point, until an item is chosen or the menu is dismissed (Escape, a
// click outside, the owner gone, a quit message, which is posted again for
// the caller's loop). Pointer, arrows, Return and Escape work it; Right opens
// a sub-menu, Left or Escape closes one. A choice is posted to the owner
// (see MNS_NOTIFYBYPOS), or, with `choice` given, stored there instead of
// posted. True when an item was chosen. Sends WM_ENTERMENULOOP to the owner
// once the menu is shown and WM_EXITMENULOOP after it is gone.
bool TrackPopupMenu(MenuHandle menu, unsigned flags, std::int32_t x, std::int32_t y, WindowHandle owner,
                    MenuChoice* choice = nullptr);

// The text an item shows: "&&" as "&", a lone "&" left out.
std::string MenuDisplayText(const std::string& text);

} // namespace Platform::Windowing
