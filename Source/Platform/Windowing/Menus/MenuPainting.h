#pragma once

// Internal to the menus layer: laying out and drawing menus with cairo.

#include "Platform/Windowing/Geometry.h"
#include "Platform/Windowing/Menus/Menus.h"

#include <vector>

typedef struct _cairo cairo_t;

namespace Platform::Windowing::MenuInternals
{

struct MenuLayout
{
    // Each item's rectangle in the menu window's client coordinates.
    std::vector<Rect> items;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// A pop-up menu: items in a column, as wide as the widest.
MenuLayout LayoutPopupMenu(const std::vector<MenuItemInfo>& items);
// A menu bar: items in a row, `height` high, `width` wide in all.
MenuLayout LayoutMenuBar(const std::vector<MenuItemInfo>& items, std::int32_t width, std::int32_t height);
// Draws the whole menu; `hot` is the highlighted item (-1: none).
void PaintMenu(cairo_t* context, const std::vector<MenuItemInfo>& items, const MenuLayout& layout, int hot,
               bool bar);
// The item under a point of the menu window's client area; -1 for none.
int MenuItemAt(const MenuLayout& layout, Point point);

// The grey of items that are not enabled, 0xRRGGBB, for tests reading pixels.
inline constexpr std::uint32_t kMenuGreyedText = 0x8D8D8D;
inline constexpr std::uint32_t kMenuHotBackground = 0x3A7BD5;
inline constexpr std::uint32_t kMenuBackground = 0xF2F2F2;

} // namespace Platform::Windowing::MenuInternals
