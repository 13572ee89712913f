#pragma once

#include "Orvex/AppEngine/SkinModel/CBaseCustomActionFactory.h"

namespace PluginsFilters
{

// Makes a CHalvaneDummyAction of any ACTION element, whatever its attributes.
class CHalvaneDummyActionFactory : public Orvex::AppEngine::CBaseCustomActionFactory
{
public:
    // A new factory without a context, owned by the caller.
    Orvex::AppEngine::ICustomActionFactory* Clone() const override;
    // A new action owned by the caller; never null.
    Orvex::AppEngine::ICustomAction* CreateAction(const Orvex::Containers::IConstNamedAttributes& attributes) override;
};

} // namespace PluginsFilters
