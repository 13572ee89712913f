/*
 * Keeps the records behind menu handles and implements the calls that build, read and change a
 * menu's items. The free functions hold no state of their own: they go through the single
 * registry, whose lookups and updates here run under its mutex. Readers get copies of a record or
 * an item, so nothing they hold points into the table. A successful item change is followed by a
 * redraw of the bar. Beside the records, the registry holds the item rectangles of menus on
 * screen, and drops them together with the record.
 */
#include "Platform/Windowing/Menus/Menus.h"

#include "Platform/Windowing/Menus/MenuRecords.h"

namespace Platform::Windowing
{

namespace MenuInternals
{

MenuRegistry& MenuRegistry::Instance()
{
    // Never destroyed: menus may be released from static destructors.
    static MenuRegistry* const registry = new MenuRegistry;
    return *registry;
}

// The counter is raised before use and not lowered on removal, so a stale handle does not come to
// name a newer menu.
MenuHandle MenuRegistry::Add(bool bar)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const MenuHandle menu = MenuHandle::FromValue(++m_last);
    m_menus[menu].bar = bar;
    return menu;
}

// `attachedTo` is written only on success. The rectangles go in the same locked step, so none
// outlive their record.
bool MenuRegistry::Remove(MenuHandle menu, WindowHandle& attachedTo)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_menus.find(menu);
    if (found == m_menus.end())
        return false;
    attachedTo = found->second.attachedTo;
    m_menus.erase(found);
    m_shown.erase(menu);
    return true;
}

// Copies the whole record out, so the caller can work on it, or call the registry again, with the
// non-recursive mutex released.
bool MenuRegistry::Copy(MenuHandle menu, MenuRecord& record) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_menus.find(menu);
    if (found == m_menus.end())
        return false;
    record = found->second;
    return true;
}

bool MenuRegistry::Exists(MenuHandle menu) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_menus.count(menu) != 0;
}

void MenuRegistry::SetShown(MenuHandle menu, std::vector<Rect> items)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Rectangles for a handle already removed are dropped; storing them would leave an entry that
    // Remove can no longer clear.
    if (m_menus.count(menu) != 0)
        m_shown[menu] = std::move(items);
}

void MenuRegistry::ClearShown(MenuHandle menu)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_shown.erase(menu);
}

bool MenuRegistry::ShownItem(MenuHandle menu, int position, Rect& rect) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_shown.find(menu);
    if (found == m_shown.end() || position < 0 || static_cast<std::size_t>(position) >= found->second.size())
        return false;
    rect = found->second[static_cast<std::size_t>(position)];
    return true;
}

} // namespace MenuInternals

using MenuInternals::MenuRecord;
using MenuInternals::MenuRegistry;

MenuHandle CreateMenu()
{
    return MenuRegistry::Instance().Add(true);
}

MenuHandle CreatePopupMenu()
{
    return MenuRegistry::Instance().Add(false);
}

bool DestroyMenu(MenuHandle menu)
{
    MenuRecord record;
    if (!MenuRegistry::Instance().Copy(menu, record))
        return false;
    // Detaching comes before removal, while the handle still names a record. `record` is a copy,
    // so the registry is not locked during SetMenu.
    if (record.attachedTo)
        SetMenu(record.attachedTo, MenuHandle());
    WindowHandle attachedTo;
    return MenuRegistry::Instance().Remove(menu, attachedTo);
}

bool IsMenu(MenuHandle menu)
{
    return MenuRegistry::Instance().Exists(menu);
}

int GetMenuItemCount(MenuHandle menu)
{
    // Stays -1 unless the callback runs, which tells an unknown handle from an empty menu's 0.
    int count = -1;
    MenuRegistry::Instance().Modify(menu, [&count](MenuRecord& record) {
        count = static_cast<int>(record.items.size());
        return true;
    });
    return count;
}

bool InsertMenuItem(MenuHandle menu, int position, const MenuItemInfo& item)
{
    if (item.subMenu && (item.subMenu == menu || !IsMenu(item.subMenu)))
        return false;
    const bool inserted = MenuRegistry::Instance().Modify(menu, [&](MenuRecord& record) {
        const auto count = static_cast<int>(record.items.size());
        // With 3 items, positions -1 and 7 both become 3 and append, while 1 inserts before the
        // second item.
        const int at = position < 0 || position > count ? count : position;
        record.items.insert(record.items.begin() + at, item);
        return true;
    });
    if (inserted)
        MenuInternals::RedrawAttachedBar(menu);
    return inserted;
}

bool GetMenuItemInfo(MenuHandle menu, int position, MenuItemInfo& item)
{
    return MenuRegistry::Instance().Modify(menu, [&](MenuRecord& record) {
        if (position < 0 || static_cast<std::size_t>(position) >= record.items.size())
            return false;
        item = record.items[static_cast<std::size_t>(position)];
        return true;
    });
}

// Replaces the whole item, not selected fields: to change only the state, read the item with
// GetMenuItemInfo, edit it and pass it back.
bool SetMenuItemInfo(MenuHandle menu, int position, const MenuItemInfo& item)
{
    if (item.subMenu && (item.subMenu == menu || !IsMenu(item.subMenu)))
        return false;
    const bool set = MenuRegistry::Instance().Modify(menu, [&](MenuRecord& record) {
        if (position < 0 || static_cast<std::size_t>(position) >= record.items.size())
            return false;
        record.items[static_cast<std::size_t>(position)] = item;
        return true;
    });
    if (set)
        MenuInternals::RedrawAttachedBar(menu);
    return set;
}

bool RemoveMenu(MenuHandle menu, int position)
{
    const bool removed = MenuRegistry::Instance().Modify(menu, [&](MenuRecord& record) {
        if (position < 0 || static_cast<std::size_t>(position) >= record.items.size())
            return false;
        record.items.erase(record.items.begin() + position);
        return true;
    });
    if (removed)
        MenuInternals::RedrawAttachedBar(menu);
    return removed;
}

bool SetMenuStyle(MenuHandle menu, std::uint32_t style)
{
    return MenuRegistry::Instance().Modify(menu, [style](MenuRecord& record) {
        record.style = style;
        return true;
    });
}

// An unknown handle gives 0, the same answer as a menu with no style bits set.
std::uint32_t GetMenuStyle(MenuHandle menu)
{
    std::uint32_t style = 0;
    MenuRegistry::Instance().Modify(menu, [&style](MenuRecord& record) {
        style = record.style;
        return true;
    });
    return style;
}

// Works byte by byte, which is sound for UTF-8 because '&' never occurs inside a multi-byte
// character. A tab is copied through, so the shortcut text stays in the result.
std::string MenuDisplayText(const std::string& text)
{
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '&')
        {
            // Pairs are taken from the left: "&&&X" gives "&X", the first two making one '&' and
            // the third being dropped. A '&' at the very end is dropped too.
            if (i + 1 < text.size() && text[i + 1] == '&')
            {
                shown += '&';
                ++i;
            }
            continue;
        }
        shown += text[i];
    }
    return shown;
}

} // namespace Platform::Windowing
