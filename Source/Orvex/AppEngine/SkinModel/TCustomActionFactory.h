#pragma once

#include "Orvex/AppEngine/SkinModel/CBaseCustomActionFactory.h"

namespace Orvex::AppEngine
{

// The factory of an action class that builds itself from the attributes:
// TAction::Create (attributes, context log) returns the action or null.
template <typename TAction>
class TCustomActionFactory : public CBaseCustomActionFactory
{
public:
    ICustomActionFactory* Clone() const override { return new TCustomActionFactory<TAction>(); }
    ICustomAction* CreateAction(const Containers::IConstNamedAttributes& attributes) override
    {
        return TAction::Create(attributes, GetContext());
    }
};

} // namespace Orvex::AppEngine
