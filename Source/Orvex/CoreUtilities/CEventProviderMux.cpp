/*
 * Two guards connect one forwarding command to both sources; when either source runs it,
 * OnSourceNotified passes the event on through Notify.
 */
#include "Orvex/CoreUtilities/CEventProviderMux.h"

namespace Orvex::CoreUtilities
{

CEventProviderMux::CEventProviderMux(Orvex::Core::IEventProvider& first, Orvex::Core::IEventProvider& second)
    : m_forward(this, &CEventProviderMux::OnSourceNotified), m_firstConnection(first, m_forward),
      m_secondConnection(second, m_forward)
{
}

CEventProviderMux::~CEventProviderMux() = default;

void CEventProviderMux::OnSourceNotified()
{
    Notify();
}

} // namespace Orvex::CoreUtilities
