/*
 * Runs commands synchronously on the caller's thread, one at a time under a shared lock.
 */
#include "Orvex/System/CMutexThreadInvoker.h"

#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/TOwnership.h"
#include "Orvex/Core/TScopedLock.h"

namespace Orvex::System
{

bool CMutexThreadInvoker::Invoke(Core::ICommand* command, bool deleteAfter)
{
    // The holder deletes a handed-over command even when Execute throws.
    Core::TOwnership<Core::ICommand> holder(command, deleteAfter ? 1 : 0);
    // Declared after the holder, so it is destroyed first: this lock level is released before an
    // owned command is deleted.
    Core::TScopedLock<CCriticalSection> guard(m_lock);
    if (command != nullptr)
        command->Execute();
    return true;
}

bool CMutexThreadInvoker::InvokeAsync(Core::ICommand* command, bool deleteAfter)
{
    return Invoke(command, deleteAfter);
}

} // namespace Orvex::System
