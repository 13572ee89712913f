/*
 * Works out where menu items go and draws them with cairo, for both pop-up menus and bars. The
 * layout functions measure text on a scratch surface and return one rectangle for each item, in
 * item order. PaintMenu and MenuItemAt then work from that layout, so what is drawn and what is
 * hit match as long as both get the same one. Measuring and painting share the font selection and
 * the tab splitting, which keeps text within the space reserved for it.
 */
#include "Platform/Windowing/Menus/MenuPainting.h"

#include "Platform/Raster/Fonts.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace Platform::Windowing::MenuInternals
{

namespace
{

constexpr std::int32_t kPopupItemHeight = 22;
constexpr std::int32_t kPopupSeparatorHeight = 8;
constexpr std::int32_t kPopupMinWidth = 120;
// Room for the check mark on the left and the sub-menu arrow on the right.
constexpr std::int32_t kPopupTextLeft = 24;
constexpr std::int32_t kPopupTextRight = 24;
// Added to the width only when some item has a shortcut.
constexpr std::int32_t kShortcutGap = 24;
constexpr std::int32_t kBarItemPadding = 8;
constexpr double kMenuFontSize = 12.0;

cairo_font_face_t* MenuFontFace()
{
    // One reference kept for the process: menus draw until it ends.
    static cairo_font_face_t* const face = Raster::CreateCairoFontFace(Raster::GetDefaultGuiFont());
    return face;
}

// Without a face, cairo's current one stays and just the size is set.
void SelectMenuFont(cairo_t* context)
{
    if (cairo_font_face_t* face = MenuFontFace())
        cairo_set_font_face(context, face);
    cairo_set_font_size(context, kMenuFontSize);
}

// Takes 0xRRGGBB and scales each byte to cairo's 0 to 1 range: 0x3A7BD5 has bytes 58, 123 and 213,
// giving about 0.23, 0.48 and 0.84.
void SetColour(cairo_t* context, std::uint32_t rgb)
{
    cairo_set_source_rgb(context, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

struct SplitText
{
    std::string label;
    std::string shortcut;
};

// Splits the display text at its first tab: "Open\tCtrl+O" gives the label "Open" and the shortcut
// "Ctrl+O". Without a tab the shortcut is empty; later tabs stay in the shortcut.
SplitText SplitAtTab(const std::string& text)
{
    const std::string shown = MenuDisplayText(text);
    const std::size_t tab = shown.find('\t');
    if (tab == std::string::npos)
        return SplitText{shown, std::string()};
    return SplitText{shown.substr(0, tab), shown.substr(tab + 1)};
}

// Measures on a scratch surface, so layout needs no window.
class TextMeasure
{
public:
    TextMeasure()
        : m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1)), m_context(cairo_create(m_surface))
    {
        SelectMenuFont(m_context);
    }
    ~TextMeasure()
    {
        cairo_destroy(m_context);
        cairo_surface_destroy(m_surface);
    }
    TextMeasure(const TextMeasure&) = delete;
    TextMeasure& operator=(const TextMeasure&) = delete;

    std::int32_t Width(const std::string& text)
    {
        if (text.empty())
            return 0;
        cairo_text_extents_t extents{};
        cairo_text_extents(m_context, text.c_str(), &extents);
        // The advance, unlike the ink extents, counts trailing spaces. Rounding up, 41.2 to 42,
        // keeps the reserved space from being too narrow.
        return static_cast<std::int32_t>(std::ceil(extents.x_advance));
    }

private:
    // Must stay declared before m_context: members are initialised in declaration order, and the
    // context is created from this surface.
    cairo_surface_t* m_surface;
    cairo_t* m_context;
};

void DrawText(cairo_t* context, const std::string& text, double x, const Rect& item)
{
    cairo_font_extents_t font{};
    cairo_font_extents(context, &font);
    // Cairo places text by its baseline. For an item at top 1, 22 high, with ascent 11 and descent
    // 3, it is 1 + (22 - 14) / 2 + 11 = 16. Rounding puts it on a whole pixel.
    const double baseline = item.top + (item.Height() - (font.ascent + font.descent)) / 2.0 + font.ascent;
    cairo_move_to(context, x, std::round(baseline));
    cairo_show_text(context, text.c_str());
}

} // namespace

// Goes over the items twice, because no rectangle can be set until the widest label and the widest
// shortcut are known.
MenuLayout LayoutPopupMenu(const std::vector<MenuItemInfo>& items)
{
    TextMeasure measure;
    MenuLayout layout;
    std::int32_t labelWidth = 0;
    std::int32_t shortcutWidth = 0;
    for (const MenuItemInfo& item : items)
    {
        if (item.type & MFT_SEPARATOR)
            continue;
        const SplitText text = SplitAtTab(item.text);
        labelWidth = std::max(labelWidth, measure.Width(text.label));
        shortcutWidth = std::max(shortcutWidth, measure.Width(text.shortcut));
    }
    // Labels up to 60 and shortcuts up to 40 give 24 + 60 + 24 + 40 + 24 = 172. With no shortcuts
    // the sum is 108, so the minimum of 120 applies.
    layout.width = std::max(kPopupMinWidth, kPopupTextLeft + labelWidth + (shortcutWidth > 0 ? kShortcutGap : 0) +
                                                shortcutWidth + kPopupTextRight);
    // Leaves one pixel on each side for the border. An item, a separator and an item take rows 1
    // to 23, 23 to 31 and 31 to 53, for a height of 54.
    std::int32_t top = 1;
    for (const MenuItemInfo& item : items)
    {
        const std::int32_t height = (item.type & MFT_SEPARATOR) ? kPopupSeparatorHeight : kPopupItemHeight;
        // Separators get a rectangle too, so an index into the layout is also an index into the
        // items.
        layout.items.push_back(Rect{1, top, layout.width - 1, top + height});
        top += height;
    }
    layout.height = top + 1;
    return layout;
}

// Shortcuts are left out, and items past `width` are neither wrapped nor cut. A label 30 wide
// takes 46 with its padding; a separator is an 8-pixel gap.
MenuLayout LayoutMenuBar(const std::vector<MenuItemInfo>& items, std::int32_t width, std::int32_t height)
{
    TextMeasure measure;
    MenuLayout layout;
    layout.width = width;
    layout.height = height;
    std::int32_t left = 0;
    for (const MenuItemInfo& item : items)
    {
        const std::int32_t itemWidth = (item.type & MFT_SEPARATOR)
                                           ? kBarItemPadding
                                           : measure.Width(SplitAtTab(item.text).label) + 2 * kBarItemPadding;
        layout.items.push_back(Rect{left, 0, left + itemWidth, height});
        left += itemWidth;
    }
    return layout;
}

void PaintMenu(cairo_t* context, const std::vector<MenuItemInfo>& items, const MenuLayout& layout, int hot,
               bool bar)
{
    // Paired with the restore at the end, so the caller's font, colour and line width survive.
    cairo_save(context);
    SetColour(context, kMenuBackground);
    cairo_paint(context);
    if (!bar)
    {
        cairo_set_line_width(context, 1.0);
        SetColour(context, 0x9A9A9A);
        // The half-pixel offset centres the one-pixel line on pixel centres, so it fills whole
        // pixels instead of blurring over two.
        cairo_rectangle(context, 0.5, 0.5, layout.width - 1.0, layout.height - 1.0);
        cairo_stroke(context);
    }
    SelectMenuFont(context);
    // Stops at the shorter list if the items and the layout differ in length.
    const std::size_t count = std::min(items.size(), layout.items.size());
    for (std::size_t i = 0; i < count; ++i)
    {
        const MenuItemInfo& item = items[i];
        const Rect& rect = layout.items[i];
        if (item.type & MFT_SEPARATOR)
        {
            if (!bar)
            {
                SetColour(context, 0xC8C8C8);
                const double y = rect.top + rect.Height() / 2 + 0.5;
                cairo_move_to(context, rect.left + 4, y);
                cairo_line_to(context, rect.right - 4, y);
                cairo_stroke(context);
            }
            continue;
        }
        const bool greyed = (item.state & MFS_GRAYED) != 0;
        const bool highlighted = static_cast<int>(i) == hot;
        if (highlighted)
        {
            SetColour(context, kMenuHotBackground);
            cairo_rectangle(context, rect.left, rect.top, rect.Width(), rect.Height());
            cairo_fill(context);
        }
        // Grey wins over white, so a highlighted item that cannot be chosen still looks disabled.
        // The check mark and the arrow use the same ink.
        const std::uint32_t ink = greyed ? kMenuGreyedText : highlighted ? 0xFFFFFF : 0x000000;
        SetColour(context, ink);
        const SplitText text = SplitAtTab(item.text);
        if (bar)
        {
            DrawText(context, text.label, rect.left + kBarItemPadding, rect);
            continue;
        }
        DrawText(context, text.label, rect.left + kPopupTextLeft, rect);
        if (!text.shortcut.empty())
        {
            cairo_text_extents_t extents{};
            cairo_text_extents(context, text.shortcut.c_str(), &extents);
            // Shortcuts are right-aligned: with the item's right edge at 171 and an advance of 40,
            // the text starts at 171 - 24 - 40 = 107.
            DrawText(context, text.shortcut, rect.right - kPopupTextRight - extents.x_advance, rect);
        }
        const double middle = rect.top + rect.Height() / 2.0;
        if (item.state & MFS_CHECKED)
        {
            cairo_set_line_width(context, 2.0);
            cairo_move_to(context, rect.left + 7, middle);
            cairo_line_to(context, rect.left + 10, middle + 3);
            cairo_line_to(context, rect.left + 16, middle - 4);
            cairo_stroke(context);
            // Back to one pixel, or separators after a checked item would be drawn thick.
            cairo_set_line_width(context, 1.0);
        }
        if (item.subMenu)
        {
            cairo_move_to(context, rect.right - 14, middle - 4);
            cairo_line_to(context, rect.right - 10, middle);
            cairo_line_to(context, rect.right - 14, middle + 4);
            cairo_close_path(context);
            cairo_fill(context);
        }
    }
    cairo_restore(context);
}

// Separators and greyed items are returned as well; callers decide whether the item can be used.
int MenuItemAt(const MenuLayout& layout, Point point)
{
    for (std::size_t i = 0; i < layout.items.size(); ++i)
    {
        if (layout.items[i].Contains(point))
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace Platform::Windowing::MenuInternals
