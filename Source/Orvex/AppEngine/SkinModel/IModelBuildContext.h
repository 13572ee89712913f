#pragma once

#include "Orvex/Core/TIReturnCommand.h"

namespace Orvex::Containers
{
class IConstNamedAttributes;
}

namespace Orvex::Core
{
class IEnable;
class IMessageLog;
} // namespace Orvex::Core

namespace Orvex::DataModel
{
class IObjectInfo;
}

namespace Orvex::Runtime
{
class IDynamicObject;
}

namespace Orvex::AppEngine
{

class ISkinModel;
class ISkinModelExposure;

// The model factory during one build, as the custom actions and the
// collections see it. Used on the thread that builds the model.
class IModelBuildContext
{
public:
    // The model being built.
    virtual ISkinModel& GetModel() = 0;
    // The log that element handlers and connect commands report to; may be null.
    virtual Core::IMessageLog* GetMessageLog() = 0;
    // The object look-up that also resolves links: the object registered under
    // the id in the model (or in a model it sees), or null.
    virtual Runtime::IDynamicObject* FindObject(const char* id) = 0;
    // Marks an id as required (pre-parse pass).
    virtual void AddRequiredId(const char* id) = 0;
    // The filter that decides whether an element's object is created; null
    // accepts every id.
    virtual ISkinModelExposure* GetObjectFilter() = 0;
    // Queues a command for the phase "Linking objects...", which runs it, ands
    // its result into the build result and deletes it. Takes ownership.
    virtual void AddConnectCommand(Core::TIReturnCommand<bool>* command) = 0;
    // Apply an element's enabled state and its common object attributes (name,
    // comment, locking, persistence; each name after the prefix). SetupEnable
    // is false when the <id>.enabled parameter it makes could not be set up.
    virtual bool SetupEnable(const Containers::IConstNamedAttributes& attributes, Core::IEnable& object) = 0;
    virtual void SetupObjectInfo(const Containers::IConstNamedAttributes& attributes, DataModel::IObjectInfo& info,
                                 const char* prefix) = 0;
    virtual ~IModelBuildContext() = default;
};

} // namespace Orvex::AppEngine
