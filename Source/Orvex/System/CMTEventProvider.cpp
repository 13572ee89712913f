/*
 * Wraps each operation of the base event provider in the provider's own lock, held until the base
 * call returns, so the command list is not changed by another thread during a walk.
 */
#include "Orvex/System/CMTEventProvider.h"

#include "Orvex/Core/TScopedLock.h"

namespace Orvex::System
{

using Orvex::Core::CEventProvider;
using Orvex::Core::ICommand;
using Guard = Orvex::Core::TScopedLock<CCriticalSection>;

void CMTEventProvider::Connect(ICommand& command)
{
    // Taken again by the pointer overload, which works because the lock is re-entrant.
    Guard guard(m_lock);
    Connect(&command);
}

void CMTEventProvider::Connect(ICommand* command)
{
    Guard guard(m_lock);
    CEventProvider::Connect(command);
}

void CMTEventProvider::DisconnectAll(ICommand* command)
{
    Guard guard(m_lock);
    CEventProvider::DisconnectAll(command);
}

void CMTEventProvider::Disconnect(ICommand*& command, bool deleteCommand)
{
    Guard guard(m_lock);
    CEventProvider::Disconnect(command, deleteCommand);
}

void CMTEventProvider::Notify()
{
    Guard guard(m_lock);
    CEventProvider::Notify();
}

} // namespace Orvex::System
