#pragma once

#include "Orvex/Core/IDisconnect.h"

namespace Orvex::Core
{
class ICommand;
class IEventProvider;
} // namespace Orvex::Core

namespace Orvex::AppEngine
{

// Keeps one command connected to one provider until the model cuts it. Neither
// is owned; the model calls Disconnect before it destroys its objects, so the
// destructor leaves the provider alone (it may already be gone).
class CEventConnector : public virtual Core::IDisconnect
{
public:
    CEventConnector(Core::IEventProvider& provider, Core::ICommand& command);

    CEventConnector(const CEventConnector&) = delete;
    CEventConnector& operator=(const CEventConnector&) = delete;

    // Removes every connection of the command; later calls do nothing.
    void Disconnect() override;

private:
    Core::IEventProvider* m_provider;
    Core::ICommand* m_command;
};

} // namespace Orvex::AppEngine
