#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TCommand.h"

namespace Orvex::Core
{

// An event provider that stands in for another one which can be exchanged at
// any time: listeners connect to the wrapper once, and the wrapper relays
// every notification of the provider it is bound to. Exchanging or removing
// that provider leaves the listeners connected. Owns neither the bound
// provider nor the listeners. One thread: the owner's; a relayed notification
// runs on the thread that notified the bound provider.
class CEventProviderWrapper : public CEventProvider
{
public:
    CEventProviderWrapper();
    ~CEventProviderWrapper() override;
    CEventProviderWrapper(const CEventProviderWrapper&) = delete;
    CEventProviderWrapper& operator=(const CEventProviderWrapper&) = delete;

    // Binds to the provider (null unbinds). Binding the same provider again
    // moves the wrapper to the end of its notification order, still once.
    // Safe from within a notification the wrapper is relaying. The provider
    // must stay alive until the wrapper is bound elsewhere or destroyed.
    void SetWrappedProvider(IEventProvider* provider);
    IEventProvider* GetWrappedProvider() const { return m_wrappedProvider; }

private:
    void Relay();

    IEventProvider* m_wrappedProvider = nullptr;
    TCommand<CEventProviderWrapper> m_relayCommand;
};

} // namespace Orvex::Core
