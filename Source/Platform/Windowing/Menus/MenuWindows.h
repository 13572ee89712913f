#pragma once

// Internal to the menus layer: the windows that show menus and the modal loop
// that tracks a pop-up menu.

#include "Platform/Windowing/Geometry.h"
#include "Platform/Windowing/Menus/MenuPainting.h"
#include "Platform/Windowing/Menus/Menus.h"
#include "Platform/Windowing/Message.h"
#include "Platform/Windowing/WindowHandle.h"

#include <vector>

namespace Platform::Windowing::MenuInternals
{

inline constexpr const char* kPopupMenuWindowClass = "HalvaneMenuPopupWindow";
inline constexpr const char* kMenuBarWindowClass = "HalvaneMenuBarWindow";

// Registers both classes once per process (any thread).
void EnsureMenuWindowClasses();

// Paints a menu window's update area (on WM_PAINT).
void PaintMenuWindow(WindowHandle window, const std::vector<MenuItemInfo>& items, const MenuLayout& layout, int hot,
                     bool bar);

enum class TrackEnd
{
    Chosen,
    // This menu closed (Escape, Left in a sub-menu); its parent stays open.
    Closed,
    // Every open menu goes (a click outside, the owner gone, a quit).
    Dismissed,
};

// Shows `menu` at the screen point and runs its modal loop (sub-menus nest).
// With `announce` not negative, the owner gets WM_ENTERMENULOOP (wParam:
// announce) once the menu is shown and WM_EXITMENULOOP after it is gone.
TrackEnd RunMenuLoop(MenuHandle menu, Point at, WindowHandle owner, unsigned flags, MenuChoice& choice,
                     int announce);

// The procedure a window with a menu bar gets, wrapping its own.
LResult MenuFrameProcedure(WindowHandle window, MessageId id, WParam wParam, LParam lParam);

// The procedure of the menu-bar windows.
LResult MenuBarWindowProcedure(WindowHandle window, MessageId id, WParam wParam, LParam lParam);

// Posts the choice to the owner as the chosen item's menu asks.
void DeliverMenuChoice(WindowHandle owner, const MenuChoice& choice);

// The top-level window a window belongs to (itself when top-level).
WindowHandle TopLevelOf(WindowHandle window);

} // namespace Platform::Windowing::MenuInternals
