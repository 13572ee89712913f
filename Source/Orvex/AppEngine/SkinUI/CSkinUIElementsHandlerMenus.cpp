// The menu elements of CSkinUIElementsHandler: popup menus, their items and
// separators, and the folder listings of FILE_SELECT_MENU.
#include "Orvex/AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "Orvex/AppEngine/GUIActions/CDirectoryMenuBuilder.h"
#include "Orvex/AppEngine/SkinBindings/CPopupMenuWidget.h"
#include "Orvex/AppEngine/SkinBindings/ISkinWidgetOpenList.h"
#include "Orvex/AppEngine/SkinUI/THostCommand.h"
#include "Orvex/AppEngine/TConnectCommand.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/Core/TIReturnCommand.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/DataModel/AppEngine/ISkinModelExposure.h"
#include "Orvex/DataModel/Objects/CAction.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/GUI/CMenu.h"
#include "Orvex/GUI/CPopupMenu.h"
#include "Orvex/GUI/ILightWidget.h"
#include "Orvex/GUI/IWidget.h"
#include "Orvex/GUI/IWindow.h"

#include <string>

namespace Orvex::AppEngine
{

using Attributes = Containers::IConstNamedAttributes;

namespace
{

// The deferred hosting of a popup menu holder: it only notes the object it
// is shown from (a light widget's host, a native widget or a window).
template <typename T>
class TAttachPopupCommand : public Core::TIReturnCommand<bool>
{
public:
    TAttachPopupCommand(CPopupMenuWidget& popup, T& parent) : m_popup(popup), m_parent(parent) {}
    // The static type of the parent picks the Attach overload: a widget is added as a child
    // widget, another GUI object as a child object.
    bool Execute() override { return Attach(m_parent); }

private:
    bool Attach(GUI::IWidget& parent) { return m_popup.AddChildWidget(parent); }
    bool Attach(GUI::IObject& parent) { return m_popup.AddChildObject(parent); }

    // Both are held by reference, so the popup and its parent must still exist when the queued
    // command runs.
    CPopupMenuWidget& m_popup;
    T& m_parent;
};

} // namespace

// Takes ownership of the command. In item mode it is deleted without being run; otherwise the
// current window receives it, so there must be a current window at that point. A null command is
// ignored.
void CSkinUIElementsHandler::QueueHostCommand(Core::TIReturnCommand<bool>* command)
{
    if (command == nullptr)
        return;
    if (IsItemMode())
        delete command;
    else
        GetCurrentWindow()->AddCommand(command);
}

// Creates an item or separator at the current nesting level. Either the parent item or the open
// popup menu is passed on, not both, otherwise a nested entry would also turn up in the outer
// menu.
CSkinUIElementsHandler::CMenuItemConnect* CSkinUIElementsHandler::PlaceMenuItem(const Attributes& attributes,
                                                                                bool separator)
{
    CMenuItemConnect* parent = GetCurrentMenuItem();
    // An item inside an item belongs to that item's sub-menu only.
    return AddMenuItem(nullptr, parent == nullptr ? m_popupMenu : nullptr, attributes, separator, parent);
}

bool CSkinUIElementsHandler::HandleMenuItem(const Attributes& attributes)
{
    CMenuItemConnect* item = PlaceMenuItem(attributes, false);
    if (item == nullptr)
        return false;
    // The item stays on this stack until EndMenuItem pops it. A failed item is not pushed.
    m_menuItems.push_back(item);
    return true;
}

// A separator is not pushed on the item stack, so it cannot become the parent of later items.
bool CSkinUIElementsHandler::HandleMenuSeparator(const Attributes& attributes)
{
    return PlaceMenuItem(attributes, true) != nullptr;
}

bool CSkinUIElementsHandler::EndMenuItem()
{
    // The check is needed because pop_back on an empty vector is undefined, and EndPopupMenu may
    // already have cleared the stack.
    if (!m_menuItems.empty())
        m_menuItems.pop_back();
    return true;
}

bool CSkinUIElementsHandler::HandlePopupMenu(const Attributes& attributes)
{
    if (m_popupMenu != nullptr)
    {
        if (GetMessageLog() != nullptr)
            GetMessageLog()->LogMessage(Core::IMessageLog::kError, "Cannot instantiate a popup menu within another", 0);
        // Counts refused menus so that their end elements can be told from the end of the open
        // one. With one menu inside another the count goes to 1, the inner end brings it back to
        // 0, and the outer end then closes the real menu.
        ++m_refusedPopupMenus;
        return false;
    }
    auto* popup = new CPopupMenuWidget();
    m_popupMenu = popup;
    // m_popupMenu is reset when the element ends, while this pointer goes on naming the menu after
    // that.
    m_lastPopupMenu = popup;
    GetModelInUse().AddConnection(popup, true);
    // The popup is attached to its host later, when the window runs the command; in item mode the
    // command is dropped.
    QueueHostCommand(MakeHostCommand<TAttachPopupCommand>(TopLevel(), *popup));
    GetSkinUI().AddChildCapture(popup->GetCapture());
    // The registration results leave the element's result alone.
    ExposePopupMenu(*popup, attributes);
    return true;
}

bool CSkinUIElementsHandler::EndPopupMenu()
{
    // The end of a refused inner menu: the enclosing one goes on.
    if (m_refusedPopupMenus > 0)
    {
        --m_refusedPopupMenus;
        return true;
    }
    m_popupMenu = nullptr;
    // Items left open by a failed nested element end with their menu.
    m_menuItems.clear();
    return true;
}

// Builds a menu filled from a folder, in one of two shapes. Inside a menu or item it becomes an
// entry with a sub-menu; elsewhere it becomes a popup of its own. Both shapes leave a builder and
// a target menu for the shared steps after the branch: configure, connect, register, scan.
bool CSkinUIElementsHandler::HandleFileSelectMenu(const Attributes& attributes)
{
    CMenuItemConnect* parent = GetCurrentMenuItem();
    ISkinModel& model = GetModelInUse();
    ISkinModelExposure* exposure = GetModelFactory().GetObjectFilter();
    // Without a filter each name counts as referenced. With one, objects nobody refers to are not
    // created.
    const auto referenced = [exposure](const std::string& name) {
        return exposure == nullptr || exposure->IsExposed(name.c_str());
    };
    const char* id = attributes.GetAttribute("id");
    const bool hasId = id != nullptr && id[0] != '\0';
    const char* name = attributes.GetAttribute("name");

    CDirectoryMenuBuilder* builder = nullptr;
    GUI::IMenu* target = nullptr;
    const bool insideMenu = parent != nullptr || m_popupMenu != nullptr;
    if (insideMenu)
    {
        // One entry of the enclosing menu, whose sub-menu lists the files.
        if (parent != nullptr)
            parent->SetHasChildren();
        // As in PlaceMenuItem, the parent item takes precedence and the popup menu is passed only
        // when there is no parent.
        auto* item = new CMenuItemConnect(nullptr, parent == nullptr ? m_popupMenu : nullptr, GetLookupDictionary(),
                                          model, parent);
        item->SetName(name);
        item->SetCheckedParamId(attributes.GetAttribute("checked_param_id"));
        // The name may be null when the attribute is absent, so the menu title falls back to an
        // empty text.
        auto* subMenu = new GUI::CMenu(name != nullptr ? name : "");
        item->SetSubMenu(subMenu);
        GetModelFactory().AddConnectCommand(item);
        target = subMenu;
        builder = new CDirectoryMenuBuilder(*target);
        // In this shape the model holds the builder as a connection of its own, whereas the popup
        // shape below hands it to the popup holder.
        model.AddConnection(builder, true);
    }
    else
    {
        auto* popup = new CPopupMenuWidget();
        // m_popupMenu is left null on purpose of nesting: this popup takes no child items, so
        // later items do not land in it and no EndPopupMenu is needed.
        m_lastPopupMenu = popup;
        model.AddConnection(popup, true);
        QueueHostCommand(MakeHostCommand<TAttachPopupCommand>(TopLevel(), *popup));
        GetSkinUI().AddChildCapture(popup->GetCapture());
        // Its "<id>.Popup" and "<id>.item_selected" are those of any popup.
        ExposePopupMenu(*popup, attributes);
        target = &popup->GetMenu();
        // The holder owns it and disconnects it with itself.
        builder = new CDirectoryMenuBuilder(*target);
        popup->SetDirectoryBuilder(builder);
    }
    builder->Configure(attributes);

    using StringConnect = TConnectCommand<CDirectoryMenuBuilder, DataModel::ICaptureString>;
    using ParamConnect = TConnectCommand<CDirectoryMenuBuilder, DataModel::ICaptureParam>;
    // These three links are optional. Each is queued as a connect command that hands the string or
    // parameter to the builder, and an absent attribute queues nothing.
    if (const char* path = attributes.GetAttribute("file_path_string_id"))
        GetModelFactory().AddConnectCommand(
            new StringConnect(GetLookupDictionary(), builder, &CDirectoryMenuBuilder::SetFilePathString, path));
    if (const char* fileName = attributes.GetAttribute("file_name_string_id"))
        GetModelFactory().AddConnectCommand(
            new StringConnect(GetLookupDictionary(), builder, &CDirectoryMenuBuilder::SetFileNameString, fileName));
    if (const char* rootIndex = attributes.GetAttribute("root_path_index_param_id"))
        GetModelFactory().AddConnectCommand(
            new ParamConnect(GetLookupDictionary(), builder, &CDirectoryMenuBuilder::SetRootPathIndexParam, rootIndex));

    if (hasId)
    {
        // Registration results leave the element's result alone.
        const std::string refresh = std::string(id) + ".Refresh";
        // With id="files" the action is registered as "files.Refresh", and running it scans the
        // folder again.
        if (referenced(refresh))
        {
            auto* action = new DataModel::Objects::CAction(
                new Core::TCommand<CDirectoryMenuBuilder>(builder, &CDirectoryMenuBuilder::Refresh), true);
            action->GetActionInfo().SetName("Refresh");
            model.AddObject(refresh.c_str(), static_cast<const DataModel::Objects::IConstAction*>(action), exposure,
                            1);
        }
        const std::string selection = std::string(id) + ".selected_file_index";
        if (referenced(selection))
        {
            auto* param = new DataModel::Objects::CCaptureParam();
            // The builder widens the range to its items on every scan.
            param->GetEditableInfo() =
                DataModel::Objects::CParamInfo(DataModel::Objects::kParamInteger, -1.0, -1.0, -1.0, "Selection");
            // The selection begins at -1 in a range that holds just -1, so no file index is
            // selected before a scan.
            param->SetValue(-1.0);
            // The builder gets the parameter only if the model accepted it. This comes before the
            // scan below, so that the first scan can already widen the range.
            if (model.AddObject(selection.c_str(), param, exposure, 1))
                builder->SetSelectionParam(param);
        }
        const std::string selected = std::string(id) + ".item_selected";
        // The popup shape registered this event through ExposePopupMenu, so it is added here for
        // the sub-menu shape alone, which avoids registering the name twice.
        if (insideMenu && referenced(selected))
            model.AddEvent(selected.c_str(), &target->GetItemChosenEvent(), exposure, 0);
    }
    // The scan comes last because it depends on the configuration and the selection parameter set
    // above. With scan_on_load false the menu is not filled here and waits for a later Refresh.
    if (!attributes.IsFalse("scan_on_load"))
        builder->Refresh();
    return true;
}

} // namespace Orvex::AppEngine
