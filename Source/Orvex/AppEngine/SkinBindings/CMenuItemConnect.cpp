#include "Orvex/AppEngine/SkinBindings/CSkinUIElementsHandlerBase.h"

#include "Orvex/AppEngine/SkinBindings/CPopupMenuWidget.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/DataModel/Objects/IConstAction.h"
#include "Orvex/GUI/CPopupMenu.h"
#include "Orvex/GUI/IMenu.h"
#include "Orvex/Runtime/AppEngine/IConstAppObjectsDictionary.h"

namespace Orvex::AppEngine
{

using CMenuItemConnect = CSkinUIElementsHandlerBase::CMenuItemConnect;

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

void CMenuItemConnect::CMenuItemCheckListener::Disconnect()
{
    if (m_param != nullptr)
        m_param->GetValueChangedEvent().DisconnectAll(this);
    m_param = nullptr;
    m_menu = nullptr;
}

CMenuItemConnect::CMenuItemConnect(GUI::IMenu* menu, CPopupMenuWidget* popup, IConstAppObjectsDictionary* dictionary,
                                   ISkinModel& owner)
    : m_menu(menu), m_popup(popup), m_dictionary(dictionary), m_owner(owner)
{
}

bool CMenuItemConnect::Execute()
{
    GUI::IMenu* menu = m_popup != nullptr ? &m_popup->GetMenu() : m_menu;
    if (menu == nullptr)
        return true;

    bool result = true;
    int index = -1;
    if (!m_actionId.empty())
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
    if (param == nullptr || index == -1)
        return false;
    // The model disconnects it before any of its objects go, then deletes it.
    m_owner.AddConnection(new CMenuItemCheckListener(param, menu, index), true);
    return result;
}

bool CSkinUIElementsHandlerBase::AddMenuItem(GUI::IMenu* menu, CPopupMenuWidget* popup,
                                             const Containers::IConstNamedAttributes& attributes, bool separator)
{
    if (menu == nullptr && popup == nullptr)
    {
        if (m_log != nullptr)
            m_log->LogMessage(Core::IMessageLog::kError, "Cannot instantiate a menu item outside of a menu", 0);
        return false;
    }
    if (popup != nullptr)
        popup->SetHasStaticItems();
    auto* connect = new CMenuItemConnect(menu, popup, GetLookupDictionary(), GetModelInUse());
    connect->SetName(attributes.GetAttribute("name"));
    connect->SetActionId(attributes.GetAttribute("action_id"));
    connect->SetCheckedParamId(attributes.GetAttribute("checked_param_id"));
    connect->SetSeparator(separator);
    m_modelFactory.AddConnectCommand(connect);
    return true;
}

} // namespace Orvex::AppEngine
