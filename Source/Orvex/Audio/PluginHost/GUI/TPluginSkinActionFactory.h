#pragma once

#include "Orvex/AppEngine/SkinModel/CBaseCustomActionFactory.h"

namespace Orvex::Containers
{
class IConstNamedAttributes;
}

namespace Orvex::Audio::PluginHost
{

// The factory of one of the small plug-in skin actions: it holds nothing but
// its message log; TAction::Create reads the element's attributes and may
// refuse them (null, after reporting to the log). GUI thread.
template <typename TAction>
class TPluginSkinActionFactory : public AppEngine::CBaseCustomActionFactory
{
public:
    AppEngine::ICustomActionFactory* Clone() const override { return new TPluginSkinActionFactory(); }
    AppEngine::ICustomAction* CreateAction(const Containers::IConstNamedAttributes& attributes) override
    {
        return TAction::Create(attributes, GetContext());
    }
};

} // namespace Orvex::Audio::PluginHost
