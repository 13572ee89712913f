#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/System/CCriticalSection.h"

namespace Orvex::System
{

// The locked event provider: every operation runs under the provider's own
// re-entrant lock. Notify executes the commands on the notifying thread while
// holding the lock, so a connection or disconnection from another thread waits
// until the walk ends, and a command may connect, disconnect or notify on the
// same provider. Commands must not wait for another thread that needs this
// provider, or they deadlock.
class CMTEventProvider : public Orvex::Core::CEventProvider
{
public:
    CMTEventProvider() = default;
    ~CMTEventProvider() override = default;

    void Connect(Orvex::Core::ICommand& command) override;
    void Connect(Orvex::Core::ICommand* command) override;
    void DisconnectAll(Orvex::Core::ICommand* command) override;
    void Disconnect(Orvex::Core::ICommand*& command, bool deleteCommand) override;
    void Notify() override;

    // The provider's lock, for callers that must make several operations one.
    CCriticalSection& GetLock() { return m_lock; }

private:
    // A member, so it is built after the provider base and destroyed before it.
    CCriticalSection m_lock;
};

} // namespace Orvex::System
