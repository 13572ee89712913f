/*
 * Asks by a run-time cast whether the info's event provider can be switched or notified; a failed
 * cast gives null and the call does nothing.
 */
#include "Orvex/DataModel/InfoEvents.h"

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/DataModel/IConstObjectInfo.h"

namespace Orvex::DataModel
{

void SetInfoEventsEnabled(const IConstObjectInfo& info, bool enabled)
{
    if (auto* events = dynamic_cast<Core::CEventProvider*>(&info.GetEventProvider()))
        events->SetEventsEnabled(enabled);
}

void NotifyInfoChanged(const IConstObjectInfo& info)
{
    // Asks only for INotify, so a provider that is no CEventProvider can still be notified
    // although it cannot be switched off.
    if (auto* events = dynamic_cast<Core::INotify*>(&info.GetEventProvider()))
        events->Notify();
}

} // namespace Orvex::DataModel
