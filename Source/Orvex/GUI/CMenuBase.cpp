/*
 * Builds native menu items and carries a choice back to the action behind it. Each added item
 * except a separator gets a CItemData, whose address is stored as the native item's data and
 * recorded in a set of live ones; OnMenuCommand turns that number back into the object, runs the
 * action and raises the event of the item's menu. Sub-menu events are connected to the parent's
 * m_forwardCommand, so a choice climbs to the top menu. The native item holds the only lasting
 * pointer to its data, so removal must read it first.
 */
#include "Orvex/GUI/CMenuBase.h"

#include "Orvex/DataModel/IConstObjectInfo.h"
#include "Orvex/DataModel/Objects/IConstAction.h"
#include "Orvex/DataModel/Objects/IConstActionInfo.h"
#include "Orvex/GUI/CApplication.h"
#include "Platform/Windowing/MessageIds.h"

#include <cctype>
#include <unordered_set>

namespace Orvex::GUI
{

namespace W = Platform::Windowing;
using DataModel::Objects::IConstAction;

namespace
{

// The item data alive now. GUI thread only, like the menus.
std::unordered_set<const CMenuBase::CItemData*>& LiveMenuItemData()
{
    // Allocated once and never deleted, so item data destroyed late in program exit still finds
    // the set.
    static auto* const live = new std::unordered_set<const CMenuBase::CItemData*>;
    return *live;
}

bool HasText(const char* text)
{
    return text != nullptr && text[0] != '\0';
}

} // namespace

std::string EscapeMenuAmpersands(const char* text)
{
    std::string escaped;
    for (const char* c = text != nullptr ? text : ""; *c != '\0'; ++c)
    {
        escaped += *c;
        if (*c == '&')
            escaped += '&';
    }
    return escaped;
}

// ---- Item data ----

CMenuBase::CItemData::CItemData(CMenuBase& menu, int index, IConstAction* action, bool actionOwned, IMenu* subMenu,
                                bool subMenuOwned, int acceleratorId)
    : m_action(action, actionOwned ? 1 : 0), m_subMenu(subMenu, subMenuOwned ? 1 : 0),
      m_updateCommand(this, &CItemData::UpdateEnabled), m_index(index), m_acceleratorId(acceleratorId), m_menu(&menu)
{
    LiveMenuItemData().insert(this);
    if (action != nullptr)
        action->GetEnabledChangedEvent().Connect(m_updateCommand);
    if (subMenu != nullptr)
        subMenu->GetItemChosenEvent().Connect(menu.m_forwardCommand);
    m_connected = true;
}

CMenuBase::CItemData::~CItemData()
{
    Release();
    LiveMenuItemData().erase(this);
}

void CMenuBase::CItemData::Disconnect()
{
    if (!m_connected)
        return;
    if (m_action.Get() != nullptr)
        m_action.Get()->GetEnabledChangedEvent().DisconnectAll(&m_updateCommand);
    if (m_subMenu.Get() != nullptr)
        m_subMenu.Get()->GetItemChosenEvent().DisconnectAll(&m_menu->m_forwardCommand);
    m_connected = false;
}

// Disconnecting comes first because it reaches the events through the two holders released below.
// The flag and the -1 make a repeat harmless, as when the destructor follows an explicit call.
void CMenuBase::CItemData::Release()
{
    Disconnect();
    if (m_acceleratorId != -1)
    {
        if (CApplication* application = GetCurrentApplication())
            application->RemoveAccelerator(m_acceleratorId);
        m_acceleratorId = -1;
    }
    m_subMenu.Release();
    m_action.Release();
}

// Uses the position given at creation. It stays right because this class adds items only at the
// end and removes them from the last one down.
void CMenuBase::CItemData::UpdateEnabled()
{
    if (m_action.Get() != nullptr)
        m_menu->EnableItem(m_index, m_action.Get()->IsEnabled());
}

CMenuBase::CItemData* CMenuBase::CItemData::FromNativeData(std::uintptr_t data)
{
    auto* candidate = reinterpret_cast<CItemData*>(data);
    // The set is searched before m_tag is read, so a foreign number is never followed as a
    // pointer.
    if (candidate == nullptr || LiveMenuItemData().count(candidate) == 0 || candidate->m_tag != kTag)
        return nullptr;
    return candidate;
}

// ---- Menu ----

CMenuBase::CMenuBase(W::MenuHandle menu, const char* title)
    : m_menu(menu), m_title(title != nullptr ? title : ""), m_forwardCommand(this, &CMenuBase::NotifyItemChosen)
{
    // A choice names the item by position, so items need no ids.
    W::SetMenuStyle(m_menu, W::MNS_NOTIFYBYPOS);
}

// The items go while the native menu still exists, since their data can be reached only through
// it. Items inside sub-menus are left to those menus.
CMenuBase::~CMenuBase()
{
    RemoveAllItems(false);
    W::DestroyMenu(m_menu);
    m_menu = W::MenuHandle();
}

const char* CMenuBase::GetTitle() const
{
    return m_title.GetString();
}

void CMenuBase::NotifyItemChosen()
{
    m_itemChosenEvent.Notify();
}

// Takes over the item's data: when the native insert fails it is deleted here, which also undoes
// its connections and accelerator, so callers must not delete it. A separator has none, and
// deleting null does nothing.
int CMenuBase::Insert(W::MenuItemInfo& item)
{
    const int index = GetItemCount();
    item.id = static_cast<std::uint32_t>(index + 1);
    if (!W::InsertMenuItem(m_menu, index, item))
    {
        delete CItemData::FromNativeData(item.data);
        return -1;
    }
    return index;
}

CMenuBase::CItemData* CMenuBase::ItemData(int index) const
{
    W::MenuItemInfo item;
    if (!W::GetMenuItemInfo(m_menu, index, item))
        return nullptr;
    return CItemData::FromNativeData(item.data);
}

int CMenuBase::AddItem(const char* text, const char* shortcut)
{
    W::MenuItemInfo item;
    item.text = EscapeMenuAmpersands(text);
    // The shortcut is only shown here; no accelerator is registered for it.
    if (HasText(shortcut))
        item.text += std::string("\tCtrl+") + shortcut;
    item.data = reinterpret_cast<std::uintptr_t>(new CItemData(*this, GetItemCount(), nullptr, false, nullptr, false, -1));
    return Insert(item);
}

// Only the first character of the shortcut counts, and its case decides the keys shown: "s" gives
// Ctrl+S, "S" gives Ctrl+Shift+S. Without a current application there is neither an accelerator
// nor a shortcut text. The character is held as unsigned because isupper and toupper are undefined
// for negative values.
int CMenuBase::AddActionItem(IConstAction* action, bool owned, const char* shortcut)
{
    if (action == nullptr)
        return -1;
    W::MenuItemInfo item;
    item.text = EscapeMenuAmpersands(action->GetInfo().GetName());
    int acceleratorId = -1;
    CApplication* application = GetCurrentApplication();
    if (application != nullptr && HasText(shortcut))
    {
        const auto key = static_cast<unsigned char>(shortcut[0]);
        acceleratorId = application->AddAccelerator(static_cast<char>(key), action);
        item.text += "\tCtrl+";
        if (std::isupper(key))
            item.text += "Shift+";
        item.text += static_cast<char>(std::toupper(key));
    }
    const int index = GetItemCount();
    item.data = reinterpret_cast<std::uintptr_t>(new CItemData(*this, index, action, owned, nullptr, false, acceleratorId));
    if (Insert(item) < 0)
        return -1;
    // The action's event reports only later changes, so the present state is set once by hand.
    EnableItem(index, action->IsEnabled());
    return index;
}

int CMenuBase::AddSeparator()
{
    W::MenuItemInfo item;
    item.type = W::MFT_SEPARATOR;
    return Insert(item);
}

int CMenuBase::AddSubMenu(IMenu* menu, bool owned)
{
    if (menu == nullptr)
        return -1;
    W::MenuItemInfo item;
    item.text = EscapeMenuAmpersands(menu->GetTitle());
    item.subMenu = menu->GetNativeHandle();
    item.data = reinterpret_cast<std::uintptr_t>(new CItemData(*this, GetItemCount(), nullptr, false, menu, owned, -1));
    return Insert(item);
}

// Runs from the last item down, so that the positions still to be visited do not shift.
void CMenuBase::RemoveAllItems(bool recursive)
{
    for (int index = GetItemCount() - 1; index >= 0; --index)
    {
        CItemData* data = ItemData(index);
        if (data != nullptr && recursive && data->m_subMenu.Get() != nullptr)
            data->m_subMenu.Get()->RemoveAllItems(true);
        // Off the menu first: the data's release may run anything.
        W::RemoveMenu(m_menu, index);
        delete data;
    }
}

// The items, their actions and accelerators stay: a choice still runs its action, but enabled
// states are no longer followed and choices in sub-menus no longer climb to this menu.
void CMenuBase::DisconnectItems(bool recursive)
{
    for (int index = GetItemCount() - 1; index >= 0; --index)
    {
        CItemData* data = ItemData(index);
        if (data == nullptr)
            continue;
        if (recursive && data->m_subMenu.Get() != nullptr)
            data->m_subMenu.Get()->DisconnectItems(true);
        data->Disconnect();
    }
}

int CMenuBase::GetItemCount() const
{
    // A negative native count is read as an empty menu, which keeps loops and insert positions
    // valid.
    return std::max(0, W::GetMenuItemCount(m_menu));
}

void CMenuBase::CheckItem(int index, bool checked)
{
    W::MenuItemInfo item;
    if (!W::GetMenuItemInfo(m_menu, index, item))
        return;
    item.state = checked ? (item.state | W::MFS_CHECKED) : (item.state & ~W::MFS_CHECKED);
    W::SetMenuItemInfo(m_menu, index, item);
}

void CMenuBase::EnableItem(int index, bool enabled)
{
    W::MenuItemInfo item;
    if (!W::GetMenuItemInfo(m_menu, index, item))
        return;
    // Only the grayed bit changes; the state is read first so that a check mark survives.
    item.state = enabled ? (item.state & ~W::MFS_GRAYED) : (item.state | W::MFS_GRAYED);
    W::SetMenuItemInfo(m_menu, index, item);
}

Core::IEventProvider& CMenuBase::GetItemChosenEvent()
{
    return m_itemChosenEvent;
}

W::MenuHandle CMenuBase::GetNativeHandle() const
{
    return m_menu;
}

// Items are notified by position, so wParam is the position and lParam the menu holding it, which
// may be a sub-menu. The data is looked up again after the action has run, because the first
// pointer may be dead by then; the position is returned even so, as the choice was handled.
int CMenuBase::OnMenuCommand(const W::Message& message)
{
    if (message.id != W::WM_MENUCOMMAND)
        return -1;
    const int position = static_cast<int>(message.wParam);
    W::MenuItemInfo item;
    if (!W::GetMenuItemInfo(W::MenuHandle::FromValue(static_cast<std::uint64_t>(message.lParam)), position, item))
        return -1;
    CItemData* data = CItemData::FromNativeData(item.data);
    if (data == nullptr)
        return -1;
    if (IConstAction* action = data->m_action.Get())
        action->Execute();
    // The action may have taken the menu away.
    data = CItemData::FromNativeData(item.data);
    if (data != nullptr)
        data->m_menu->m_itemChosenEvent.Notify();
    return position;
}

} // namespace Orvex::GUI
