#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/Core/TOwnership.h"
#include "Orvex/DataModel/Objects/IConstAction.h"
#include "Orvex/GUI/IMenu.h"
#include "Platform/Windowing/Menus/Menus.h"
#include "Platform/Windowing/Message.h"

#include <cstdint>
#include <string>

namespace Orvex::GUI
{

// What menu bars and pop-up menus share: the items over a native menu of the
// window layer, their actions, accelerators and sub-menus, and the routing of
// a choice (WM_MENUCOMMAND) to the chosen item. GUI thread only.
class CMenuBase : public virtual IMenu
{
public:
    // One per item with an action or sub-menu (plain items get one too),
    // kept as the native item's data.
    class CItemData
    {
    public:
        static constexpr std::uint32_t kTag = 0x49746D44; // 'ItmD'

        CItemData(CMenuBase& menu, int index, DataModel::Objects::IConstAction* action, bool actionOwned,
                  IMenu* subMenu, bool subMenuOwned, int acceleratorId);
        ~CItemData();
        CItemData(const CItemData&) = delete;
        CItemData& operator=(const CItemData&) = delete;

        // Undoes the connections (when made), gives back the accelerator and
        // releases the action and sub-menu holders.
        void Release();
        void Disconnect();
        void UpdateEnabled();

        // Null unless the value is the address of a live item data: the data
        // of a native item may be anyone's number.
        static CItemData* FromNativeData(std::uintptr_t data);

        std::uint32_t m_tag = kTag;
        Core::TOwnership<DataModel::Objects::IConstAction> m_action;
        Core::TOwnership<IMenu> m_subMenu;
        Core::TCommand<CItemData> m_updateCommand;
        int m_index;
        int m_acceleratorId;
        CMenuBase* m_menu;
        bool m_connected = false;
    };

    ~CMenuBase() override;
    CMenuBase(const CMenuBase&) = delete;
    CMenuBase& operator=(const CMenuBase&) = delete;

    const char* GetTitle() const override;
    int AddItem(const char* text, const char* shortcut) override;
    int AddActionItem(DataModel::Objects::IConstAction* action, bool owned, const char* shortcut) override;
    int AddSeparator() override;
    int AddSubMenu(IMenu* menu, bool owned) override;
    void RemoveAllItems(bool recursive) override;
    void DisconnectItems(bool recursive) override;
    int GetItemCount() const override;
    void CheckItem(int index, bool checked) override;
    void EnableItem(int index, bool enabled) override;
    Core::IEventProvider& GetItemChosenEvent() override;
    Platform::Windowing::MenuHandle GetNativeHandle() const override;

    // For WM_MENUCOMMAND: runs the chosen framework item's action, then
    // notifies its menu's item-chosen event (which climbs to the parents),
    // and answers the position; -1 for another message or an item that is
    // not the framework's (the caller then dispatches the message).
    static int OnMenuCommand(const Platform::Windowing::Message& message);

protected:
    CMenuBase(Platform::Windowing::MenuHandle menu, const char* title);

private:
    void NotifyItemChosen();
    int Insert(Platform::Windowing::MenuItemInfo& item);
    CItemData* ItemData(int index) const;

    Core::CEventProvider m_itemChosenEvent;
    Platform::Windowing::MenuHandle m_menu;
    Core::CCharString m_title;
    Core::TCommand<CMenuBase> m_forwardCommand;
};

// The menu text with every "&" doubled, so that it shows as written.
std::string EscapeMenuAmpersands(const char* text);

} // namespace Orvex::GUI
