#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TOwnership.h"
#include "Orvex/DataModel/Objects/CActionInfo.h"
#include "Orvex/DataModel/Objects/IConstActionWrapper.h"

#include <vector>

namespace Orvex::DataModel::Objects
{

// Wraps a command in an action that can be disabled, reports when it runs and
// can be cut from its command. Single-threaded: Execute runs the command and
// every notification on the caller's thread.
class CAction : public virtual IConstActionWrapper
{
public:
    explicit CAction(Core::ICommand* command = nullptr, bool owned = false);
    ~CAction() override;

    CAction(const CAction&) = delete;
    CAction& operator=(const CAction&) = delete;

    bool IsEnabled() const override;
    Core::IEventProvider& GetEnabledChangedEvent() const override;
    // Notifies only when the flag changes; a running command is not stopped.
    void SetEnabled(bool enabled) override;

    // Nothing when disabled or without command. Re-entrant: only the outermost
    // execution fires the executing event (on entry and on exit). The command
    // may delete the action: Execute then returns without touching it.
    void Execute() override;
    bool IsExecuting() const override;
    Core::IEventProvider& GetExecutingEvent() const override;
    const IConstActionInfo& GetInfo() const override;

    // Deletes an owned command and forgets it; later executions do nothing.
    void Disconnect() override;

    // The previous command is deleted when owned and different.
    void SetCommand(Core::ICommand* command, bool owned);

    // Writable access for the owner that describes the action.
    CActionInfo& GetActionInfo() { return m_info; }

private:
    void DeleteRetiredCommands();

    CActionInfo m_info;
    Core::TOwnership<Core::ICommand> m_command;
    mutable Core::CEventProvider m_enabledChanged;
    mutable Core::CEventProvider m_executing;
    bool m_enabled = true;
    int m_nesting = 0;
    // The innermost execution's "destroyed" flag, on its stack; each
    // execution keeps the one of the execution it is nested in.
    bool* m_destroyedFlag = nullptr;
    // Owned commands cut while executing, deleted when the execution ends.
    std::vector<Core::ICommand*> m_retired;
};

} // namespace Orvex::DataModel::Objects
