#pragma once

#include "Platform/Windowing/Menus/MenuHandle.h"

namespace Orvex::Core
{
class IEventProvider;
}
namespace Orvex::DataModel::Objects
{
class IConstAction;
}

namespace Orvex::GUI
{

// A menu of the window layer: a menu bar or a pop-up menu whose items are
// texts, separators, sub-menus or model actions. Item indexes are positions,
// counted from 0 in insertion order; every add appends. GUI thread only.
class IMenu
{
public:
    virtual const char* GetTitle() const = 0;
    // A plain item: choosing it runs nothing but notifies the item-chosen
    // event. A non-empty shortcut is only shown ("\tCtrl+" and the text).
    virtual int AddItem(const char* text, const char* shortcut) = 0;
    // An item named after the action that runs it and follows its enabled
    // state; the first letter of a non-empty shortcut becomes a Ctrl (Ctrl+
    // Shift for an upper-case letter) accelerator of the current application.
    virtual int AddActionItem(DataModel::Objects::IConstAction* action, bool owned, const char* shortcut) = 0;
    virtual int AddSeparator() = 0;
    virtual int AddSubMenu(IMenu* menu, bool owned) = 0;
    virtual void RemoveAllItems(bool recursive) = 0;
    // Cuts the items' connections to their actions and sub-menus; the items stay.
    virtual void DisconnectItems(bool recursive) = 0;
    virtual int GetItemCount() const = 0;
    virtual void CheckItem(int index, bool checked) = 0;
    virtual void EnableItem(int index, bool enabled) = 0;
    // Notified after an item of this menu or of one of its sub-menus was chosen.
    virtual Core::IEventProvider& GetItemChosenEvent() = 0;
    virtual Platform::Windowing::MenuHandle GetNativeHandle() const = 0;
    virtual ~IMenu() = default;
};

} // namespace Orvex::GUI
