/*
 * Relays the bound provider's notifications to the wrapper's own listeners through one command.
 */
#include "Orvex/Math/CEventProviderWrapper.h"

namespace Orvex::Core
{

CEventProviderWrapper::CEventProviderWrapper() : m_relayCommand(this, &CEventProviderWrapper::Relay) {}

CEventProviderWrapper::~CEventProviderWrapper()
{
    // Unbinds here because the command member is destroyed after this body.
    SetWrappedProvider(nullptr);
}

void CEventProviderWrapper::SetWrappedProvider(IEventProvider* provider)
{
    // Disconnecting first keeps a provider that is bound again from calling Relay twice.
    if (m_wrappedProvider != nullptr)
        m_wrappedProvider->DisconnectAll(&m_relayCommand);
    m_wrappedProvider = provider;
    if (m_wrappedProvider != nullptr)
        m_wrappedProvider->Connect(m_relayCommand);
}

void CEventProviderWrapper::Relay()
{
    Notify();
}

} // namespace Orvex::Core
