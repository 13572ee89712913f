/*
 * Ties a command's connection to the lifetime of the guard. The reference constructor delegates to
 * the pointer one, which connects; the destructor repeats the same null test, so it disconnects
 * only what could have been connected.
 */
#include "Orvex/CoreUtilities/CCallbackHelper.h"

#include "Orvex/Core/IEventProvider.h"

namespace Orvex::CoreUtilities
{

CCallbackHelper::CCallbackHelper(Orvex::Core::IEventProvider& provider, Orvex::Core::ICommand& command)
    : CCallbackHelper(&provider, &command)
{
}

CCallbackHelper::CCallbackHelper(Orvex::Core::IEventProvider* provider, Orvex::Core::ICommand* command)
    : m_provider(provider), m_command(command)
{
    if (m_provider != nullptr && m_command != nullptr)
        m_provider->Connect(m_command);
}

CCallbackHelper::~CCallbackHelper()
{
    if (m_provider != nullptr && m_command != nullptr)
        m_provider->DisconnectAll(m_command);
}

} // namespace Orvex::CoreUtilities
