#pragma once

#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Objects/CAction.h"

#include <memory>

namespace Orvex::AppEngine
{

class ICustomAction;

// A custom action shown as an ordinary model action: executing the action
// (when enabled, inside its executing events) runs the custom action.
// Disconnect makes the custom action forget its model objects; the wrapper
// owns it and deletes it first when destroyed, or, when destroyed while the
// action executes, once its outermost Execute returned. Runs on the model's
// thread.
class CCustomActionWrapper : public DataModel::Objects::CAction
{
public:
    explicit CCustomActionWrapper(ICustomAction* action);
    ~CCustomActionWrapper() override;

    void Disconnect() override;

    ICustomAction* GetCustomAction() const { return m_action.get(); }

private:
    void Run();

    std::unique_ptr<ICustomAction> m_action;
    Core::TCommand<CCustomActionWrapper> m_command;
    // Where the innermost run in progress takes the action over when the
    // wrapper goes; null while none runs.
    std::unique_ptr<ICustomAction>* m_orphanSlot = nullptr;
};

} // namespace Orvex::AppEngine
