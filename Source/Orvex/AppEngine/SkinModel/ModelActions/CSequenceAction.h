#pragma once

#include "Orvex/AppEngine/SkinModel/CBaseCustomAction.h"

#include <string>
#include <vector>

namespace Orvex::Containers
{
class IConstNamedAttributes;
}

namespace Orvex::DataModel::Objects
{
class IConstAction;
}

namespace Orvex::AppEngine::ModelActions
{

// "Sequence": runs the model actions named by "action_ids" in order, on the
// caller's thread. An execution that starts while the sequence already runs
// (the sequence reached itself through its list) does nothing, so a cycle
// ends.
class CSequenceAction : public CBaseCustomAction
{
public:
    // Null, after reporting to the log, when "action_ids" is absent or empty.
    static ICustomAction* Create(const Containers::IConstNamedAttributes& attributes, Core::IMessageLog* log);

    explicit CSequenceAction(const char* actionIds) : m_actionIds(actionIds) {}

    void Execute() override;
    // True only when every id names an action; unresolved ids stay as null
    // entries and are skipped.
    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;

private:
    std::string m_actionIds;
    std::vector<DataModel::Objects::IConstAction*> m_actions;
    bool m_running = false;
};

} // namespace Orvex::AppEngine::ModelActions
