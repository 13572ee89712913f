/*
 * Supplies do-nothing actions to the skin loader; neither cloning nor creating reads any state, so
 * each call simply returns a fresh object.
 */
#include "Filters/Player/GUI/CHalvaneDummyActionFactory.h"

#include "Filters/Player/GUI/CHalvaneDummyAction.h"

namespace PluginsFilters
{

Orvex::AppEngine::ICustomActionFactory* CHalvaneDummyActionFactory::Clone() const
{
    return new CHalvaneDummyActionFactory();
}

Orvex::AppEngine::ICustomAction* CHalvaneDummyActionFactory::CreateAction(
    const Orvex::Containers::IConstNamedAttributes&)
{
    return new CHalvaneDummyAction();
}

} // namespace PluginsFilters
