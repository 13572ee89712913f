/*
 * Copies the optional trigger limits of a multiple parameter link from its element's attributes
 * into the link.
 */
#include "Orvex/AppEngine/CMultipleLinkConnector.h"

#include "Orvex/DataModel/Objects/CMultipleCaptureParamLink.h"

namespace Orvex::AppEngine
{

void CMultipleLinkConnector::SetupParamThresholds(const Containers::IConstNamedAttributes& attributes,
                                                  DataModel::Objects::CMultipleCaptureParamLink& link)
{
    // Presence is tested apart from the value, so a "trigger_min" of 0 still switches the
    // threshold on, and an absent one leaves the link as it was.
    if (attributes.GetAttribute("trigger_min") != nullptr)
    {
        link.SetTriggerMinimum(attributes.GetFloatValue("trigger_min", 0.0f));
        link.SetHasTriggerMinimum(true);
    }
    if (attributes.GetAttribute("trigger_max") != nullptr)
    {
        link.SetTriggerMaximum(attributes.GetFloatValue("trigger_max", 0.0f));
        link.SetHasTriggerMaximum(true);
    }
}

} // namespace Orvex::AppEngine
