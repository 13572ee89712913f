#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/TOwnership.h"

namespace Orvex::Containers
{
class IConstNamedAttributes;
}

namespace Orvex::AppEngine
{

class ICustomActionFactory;
class IModelBuildContext;

// One registered custom action type of a model factory: the type name, its
// factory (owned or not) and the build it belongs to. Creates the type's
// actions from ACTION elements in both passes of a build.
class CCustomActionType
{
public:
    // Sets the factory's context to the build's log (when there is a build).
    CCustomActionType(const char* name, ICustomActionFactory* factory, bool owned, IModelBuildContext* context);
    CCustomActionType(const CCustomActionType&) = delete;
    CCustomActionType& operator=(const CCustomActionType&) = delete;

    const char* GetName() const { return m_name.GetString(); }
    ICustomActionFactory* GetFactory() const { return m_factory.Get(); }

    // Main pass: creates the action, wraps it, queues its connection and
    // registers the wrapper under the element's id. True when the element
    // succeeded; an id the object filter refuses succeeds with nothing made.
    bool CreateCustomAction(const Containers::IConstNamedAttributes& attributes);
    // Pre-parse pass: lets a throw-away action ask for every object it would
    // use, so that they are marked as required. Reports nothing.
    bool PreParseCustomAction(const Containers::IConstNamedAttributes& attributes);

private:
    Core::CCharString m_name;
    Core::TOwnership<ICustomActionFactory> m_factory;
    IModelBuildContext* m_context;
};

} // namespace Orvex::AppEngine
