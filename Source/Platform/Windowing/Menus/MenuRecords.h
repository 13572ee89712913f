#pragma once

// Internal to the menus layer: the menu records and the menus shown now.

#include "Platform/Windowing/Geometry.h"
#include "Platform/Windowing/Menus/MenuHandle.h"
#include "Platform/Windowing/Menus/Menus.h"
#include "Platform/Windowing/WindowHandle.h"

#include <mutex>
#include <unordered_map>
#include <vector>

namespace Platform::Windowing::MenuInternals
{

struct MenuRecord
{
    bool bar = false;
    std::uint32_t style = 0;
    std::vector<MenuItemInfo> items;
    // The window the bar is attached to.
    WindowHandle attachedTo;
};

// Records are copied out for drawing and tracking, so a procedure that
// changes or destroys a menu while it is shown never pulls a record from
// under its reader.
class MenuRegistry
{
public:
    static MenuRegistry& Instance();

    MenuHandle Add(bool bar);
    bool Remove(MenuHandle menu, WindowHandle& attachedTo);
    // A copy of the record; false when the handle is not a menu.
    bool Copy(MenuHandle menu, MenuRecord& record) const;
    template <typename Change>
    bool Modify(MenuHandle menu, Change change)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_menus.find(menu);
        return found != m_menus.end() && change(found->second);
    }
    bool Exists(MenuHandle menu) const;

    // Where a shown menu's items are, in screen coordinates.
    void SetShown(MenuHandle menu, std::vector<Rect> items);
    void ClearShown(MenuHandle menu);
    bool ShownItem(MenuHandle menu, int position, Rect& rect) const;

private:
    mutable std::mutex m_mutex;
    std::unordered_map<MenuHandle, MenuRecord> m_menus;
    std::unordered_map<MenuHandle, std::vector<Rect>> m_shown;
    std::uint64_t m_last = 0;
};

// Repaints the bar window showing the menu, when it is attached.
void RedrawAttachedBar(MenuHandle menu);

} // namespace Platform::Windowing::MenuInternals
