/*
 * Builds menu items from markup in two phases. While the document is read, AddMenuItem only stores
 * the attributes in a connect command and queues it with the model factory. When the commands run,
 * each finds its target menu, adds a sub-menu, action, separator or plain item, and may tie the
 * item's check mark to a parameter through a listener. Nested items reach their menu through the
 * parent command, so a parent must run before its children. ExposePopupMenu separately publishes a
 * popup's show action and its selection event in the model.
 */
#include "Orvex/AppEngine/SkinBindings/CSkinUIElementsHandlerBase.h"

#include "Orvex/AppEngine/SkinBindings/CPopupMenuWidget.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/DataModel/AppEngine/ISkinModelExposure.h"
#include "Orvex/DataModel/Objects/CAction.h"
#include "Orvex/DataModel/Objects/IConstAction.h"
#include "Orvex/GUI/CMenu.h"
#include "Orvex/GUI/CPopupMenu.h"
#include "Orvex/GUI/IMenu.h"
#include "Orvex/Runtime/AppEngine/IConstAppObjectsDictionary.h"

#include <string>

namespace Orvex::AppEngine
{

using CMenuItemConnect = CSkinUIElementsHandlerBase::CMenuItemConnect;

// Subscribes first, then runs once, so the check mark matches the parameter from the start and not
// only after its first change.
CMenuItemConnect::CMenuItemCheckListener::CMenuItemCheckListener(const DataModel::IConstCaptureParam* param,
                                                                 GUI::IMenu* menu, int index)
    : m_param(param), m_menu(menu), m_index(index)
{
    if (m_param != nullptr)
        m_param->GetValueChangedEvent().Connect(this);
    Execute();
}

CMenuItemConnect::CMenuItemCheckListener::~CMenuItemCheckListener()
{
    Disconnect();
}

void CMenuItemConnect::CMenuItemCheckListener::Execute()
{
    if (m_menu == nullptr || m_param == nullptr)
        return;
    const double value = m_param->GetValue();
    // A NaN compares unequal to 0 but is no "on".
    m_menu->CheckItem(m_index, value == value && value != 0.0);
}

// Clearing both pointers turns later Execute calls into no-ops. The destructor calls this again,
// and that second call finds nothing left to unsubscribe.
void CMenuItemConnect::CMenuItemCheckListener::Disconnect()
{
    if (m_param != nullptr)
        m_param->GetValueChangedEvent().DisconnectAll(this);
    m_param = nullptr;
    m_menu = nullptr;
}

CMenuItemConnect::CMenuItemConnect(GUI::IMenu* menu, CPopupMenuWidget* popup, IConstAppObjectsDictionary* dictionary,
                                   ISkinModel& owner, CMenuItemConnect* parentItem)
    : m_menu(menu), m_popup(popup), m_dictionary(dictionary), m_owner(owner), m_parentItem(parentItem)
{
}

// The sub-menu is held twice: the owning pointer keeps it until Execute passes it to the target
// menu, while the plain one stays behind for child items to find. Null also clears the children
// flag.
void CMenuItemConnect::SetSubMenu(GUI::IMenu* subMenu)
{
    m_pendingSubMenu.reset(subMenu);
    m_subMenu = subMenu;
    m_hasChildren = subMenu != nullptr;
}

// The parent item wins over the popup, and the popup over the plain menu. The result is null when
// the parent has made no sub-menu, and Execute then adds nothing and still reports success.
GUI::IMenu* CMenuItemConnect::TargetMenu() const
{
    if (m_parentItem != nullptr)
        return m_parentItem->m_subMenu;
    return m_popup != nullptr ? &m_popup->GetMenu() : m_menu;
}

bool CMenuItemConnect::Execute()
{
    // Items run in document order: a parent item has made its sub-menu by now.
    GUI::IMenu* menu = TargetMenu();
    if (menu == nullptr)
        return true;

    bool result = true;
    // Stays -1 when no item is added, which later rules out a check mark.
    int index = -1;
    // The order of these cases is a priority: an item with children ignores its action id and
    // separator flag, and an action id beats the separator flag.
    if (m_hasChildren)
    {
        if (m_pendingSubMenu != nullptr)
        {
            // After the release this command no longer owns the sub-menu, but m_subMenu still
            // points to it, so it must live until the children have run.
            index = menu->AddSubMenu(m_pendingSubMenu.release(), true);
        }
        else if (m_subMenu == nullptr)
        {
            // Made only while there is no sub-menu yet, so running the command again does not add
            // a second one.
            m_subMenu = new GUI::CMenu(m_name.c_str());
            index = menu->AddSubMenu(m_subMenu, true);
        }
    }
    else if (!m_actionId.empty())
    {
        auto* action = m_dictionary != nullptr
                           ? m_dictionary->GetObject<DataModel::Objects::IConstAction>(m_actionId.c_str(), true)
                           : nullptr;
        if (action != nullptr)
        {
            index = menu->AddActionItem(action, false, "");
        }
        else
        {
            // The placeholder keeps the item's place in the menu and gives a valid index, so a
            // check mark can still be connected although the result is false.
            index = menu->AddItem("Action Not Found", "");
            result = false;
        }
    }
    else if (m_separator)
    {
        index = menu->AddSeparator();
    }
    else
    {
        index = menu->AddItem(m_name.c_str(), "");
    }

    if (m_checkedParamId.empty())
        return result;
    auto* param = m_dictionary != nullptr
                      ? m_dictionary->GetObject<DataModel::IConstCaptureParam>(m_checkedParamId.c_str(), true)
                      : nullptr;
    // A missing parameter, or an item that was not added, fails the command, but an item already
    // in the menu stays there.
    if (param == nullptr || index == -1)
        return false;
    // The model disconnects it before any of its objects go, then deletes it.
    m_owner.AddConnection(new CMenuItemCheckListener(param, menu, index), true);
    return result;
}

CMenuItemConnect* CSkinUIElementsHandlerBase::AddMenuItem(GUI::IMenu* menu, CPopupMenuWidget* popup,
                                                          const Containers::IConstNamedAttributes& attributes,
                                                          bool separator, CMenuItemConnect* parentItem)
{
    if (menu == nullptr && popup == nullptr && parentItem == nullptr)
    {
        if (m_log != nullptr)
            m_log->LogMessage(Core::IMessageLog::kError, "Cannot instantiate a menu item outside of a menu", 0);
        // Callers must be ready for null, which means that no command was queued.
        return nullptr;
    }
    if (popup != nullptr)
        popup->SetHasStaticItems();
    // Separators too: a separator alone inside an item would otherwise have
    // no menu to go to and vanish.
    if (parentItem != nullptr)
        parentItem->SetHasChildren();
    auto* connect = new CMenuItemConnect(menu, popup, GetLookupDictionary(), GetModelInUse(), parentItem);
    connect->SetName(attributes.GetAttribute("name"));
    connect->SetActionId(attributes.GetAttribute("action_id"));
    connect->SetCheckedParamId(attributes.GetAttribute("checked_param_id"));
    connect->SetSeparator(separator);
    // The queued command is also returned, so that nested items can pass it as their parent and a
    // sub-menu can still be set on it before it runs.
    m_modelFactory.AddConnectCommand(connect);
    return connect;
}

bool CSkinUIElementsHandlerBase::ExposePopupMenu(CPopupMenuWidget& popup,
                                                 const Containers::IConstNamedAttributes& attributes)
{
    const char* id = attributes.GetAttribute("id");
    // A popup without an id cannot be named in the model, so there is nothing to publish and this
    // counts as success.
    if (id == nullptr || id[0] == '\0')
        return true;
    ISkinModel& model = GetModelInUse();
    ISkinModelExposure* exposure = m_modelFactory.GetObjectFilter();
    // Without a filter each name is wanted; with one, only the names it exposes are built, so an
    // unrequested action is never created.
    const auto wanted = [exposure](const std::string& name) {
        return exposure == nullptr || exposure->IsExposed(name.c_str());
    };
    bool result = true;
    // For the id "m" the names are "m.Popup" for the action that shows the menu and
    // "m.item_selected" for the event.
    const std::string popupName = std::string(id) + ".Popup";
    if (wanted(popupName))
    {
        // The action calls Show on the popup through a plain pointer, so the popup must outlive
        // it.
        auto* action =
            new DataModel::Objects::CAction(new Core::TCommand<CPopupMenuWidget>(&popup, &CPopupMenuWidget::Show), true);
        if (const char* name = attributes.GetAttribute("name"))
            action->GetActionInfo().SetName(name);
        result = model.AddObject(popupName.c_str(), static_cast<const DataModel::Objects::IConstAction*>(action),
                                 exposure, 1);
    }
    const std::string selectedName = std::string(id) + ".item_selected";
    // Skipped when adding the action failed, so the event is never published after a failure.
    if (result && wanted(selectedName))
        result = model.AddEvent(selectedName.c_str(), &popup.GetMenu().GetItemChosenEvent(), exposure, 0);
    return result;
}

} // namespace Orvex::AppEngine
