/*
 * Runs a list of other actions one after another. Create refuses an empty id list, Connect turns
 * the ids into pointers in list order, and Execute calls them until Disconnect empties the list.
 */
#include "Orvex/AppEngine/SkinModel/ModelActions/CSequenceAction.h"

#include "Orvex/AppEngine/SkinModel/ModelActions/ModelActionText.h"
#include "Orvex/AppEngine/SkinModel/ModelObjectLookup.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/DataModel/Objects/IConstAction.h"

namespace Orvex::AppEngine::ModelActions
{

ICustomAction* CSequenceAction::Create(const Containers::IConstNamedAttributes& attributes, Core::IMessageLog* log)
{
    const char* ids = attributes.GetAttribute("action_ids");
    if (ids == nullptr || ids[0] == '\0')
    {
        if (log != nullptr)
            log->LogMessage(Core::IMessageLog::kError,
                            "cannot create action: action_ids attribute should be a valid list of actions identifiers",
                            0);
        return nullptr;
    }
    return new CSequenceAction(ids);
}

void CSequenceAction::Execute()
{
    if (m_running)
        return;
    m_running = true;
    // By index: an action of the list may disconnect this sequence.
    for (std::size_t i = 0; i < m_actions.size(); ++i)
    {
        if (m_actions[i] != nullptr)
            m_actions[i]->Execute();
    }
    m_running = false;
}

bool CSequenceAction::Connect(IAppModelConnect& model)
{
    m_actions.reserve(100);
    bool result = true;
    for (const std::string& id : SplitList(m_actionIds.c_str(), true))
    {
        auto* action = GetModelObject<DataModel::Objects::IConstAction>(model, id.c_str(), GetListener(), "action");
        // The lookup runs before this test, so ids after a failed one are still resolved.
        result = result && action != nullptr;
        m_actions.push_back(action);
    }
    m_actions.shrink_to_fit();
    return result;
}

void CSequenceAction::Disconnect()
{
    // Connect only appends, so clearing here keeps a reconnect from running actions twice.
    m_actions.clear();
}

} // namespace Orvex::AppEngine::ModelActions
