/*
 * Connects a command to a provider on construction; Disconnect cuts it and clears the provider
 * pointer, which marks the connector as already cut.
 */
#include "Orvex/AppEngine/CEventConnector.h"

#include "Orvex/Core/IEventProvider.h"

namespace Orvex::AppEngine
{

CEventConnector::CEventConnector(Core::IEventProvider& provider, Core::ICommand& command)
    : m_provider(&provider), m_command(&command)
{
    m_provider->Connect(m_command);
}

void CEventConnector::Disconnect()
{
    if (m_provider == nullptr)
        return;
    m_provider->DisconnectAll(m_command);
    m_provider = nullptr;
}

} // namespace Orvex::AppEngine
