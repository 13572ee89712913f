#pragma once

#include "Orvex/AppEngine/SkinModel/CBaseCustomAction.h"

namespace PluginsFilters
{

// Stands in a player for the application's editor-only actions (the script
// menu, the export, the GUID generator): a skin that names them loads
// unchanged, and the controls bound to them do nothing.
class CHalvaneDummyAction : public Orvex::AppEngine::CBaseCustomAction
{
public:
    void Execute() override {}
    // Whatever the markup named: nothing to find, nothing missing.
    bool Connect(Orvex::AppEngine::IAppModelConnect&) override { return true; }
    void Disconnect() override {}
};

} // namespace PluginsFilters
