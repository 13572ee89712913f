#include "Orvex/DataModel/Objects/CAction.h"

namespace Orvex::DataModel::Objects
{

CAction::CAction(Core::ICommand* command, bool owned) : m_command(command, owned ? 1 : 0) {}

bool CAction::IsEnabled() const
{
    return m_enabled;
}

Core::IEventProvider& CAction::GetEnabledChangedEvent() const
{
    return m_enabledChanged;
}

void CAction::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    m_enabledChanged.Notify();
}

void CAction::Execute()
{
    if (!m_enabled || m_command.Get() == nullptr)
        return;
    // The command may delete the action (a menu whose choice unloads the
    // skin that owns it): the destructor marks the flag of every execution
    // in progress, and those return without touching the action.
    bool destroyed = false;
    bool* const outer = m_destroyedFlag;
    m_destroyedFlag = &destroyed;
    if (m_nesting++ == 0)
        m_executing.Notify();
    // A listener of the start may have cut the command.
    if (Core::ICommand* command = destroyed ? nullptr : m_command.Get())
        command->Execute();
    if (destroyed)
    {
        if (outer != nullptr)
            *outer = true;
        return;
    }
    m_destroyedFlag = outer;
    if (--m_nesting == 0)
    {
        DeleteRetiredCommands();
        m_executing.Notify();
    }
}

bool CAction::IsExecuting() const
{
    return m_nesting != 0;
}

Core::IEventProvider& CAction::GetExecutingEvent() const
{
    return m_executing;
}

const IConstActionInfo& CAction::GetInfo() const
{
    return m_info;
}

void CAction::Disconnect()
{
    SetCommand(nullptr, false);
}

void CAction::SetCommand(Core::ICommand* command, bool owned)
{
    Core::ICommand* previous = m_command.Get();
    // A command that cuts or replaces itself from inside its own Execute is
    // still running: its deletion waits until the outermost execution ends.
    if (m_nesting > 0 && m_command.IsOwned() && previous != nullptr && previous != command)
    {
        m_retired.push_back(previous);
        // Same pointer, flag cleared: the holder lets go without deleting.
        m_command.Set(previous, 0);
    }
    m_command.Set(command, owned ? 1 : 0);
}

void CAction::DeleteRetiredCommands()
{
    std::vector<Core::ICommand*> retired;
    retired.swap(m_retired);
    for (Core::ICommand* command : retired)
        delete command;
}

CAction::~CAction()
{
    if (m_destroyedFlag != nullptr)
        *m_destroyedFlag = true;
    DeleteRetiredCommands();
}

} // namespace Orvex::DataModel::Objects
