#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/CoreUtilities/CCallbackHelper.h"

namespace Orvex::CoreUtilities
{

// An event provider that notifies its own commands whenever either of two
// source providers notifies. It stays connected to the sources until it is
// destroyed; the sources must outlive it. Belongs to one thread.
class CEventProviderMux : public Orvex::Core::CEventProvider
{
public:
    CEventProviderMux(Orvex::Core::IEventProvider& first, Orvex::Core::IEventProvider& second);
    ~CEventProviderMux() override;

private:
    void OnSourceNotified();

    // Order matters: the command is built before and destroyed after the
    // guards that connect it.
    Orvex::Core::TCommand<CEventProviderMux> m_forward;
    CCallbackHelper m_firstConnection;
    CCallbackHelper m_secondConnection;
};

} // namespace Orvex::CoreUtilities
