#pragma once

#include "Orvex/AppEngine/SkinModel/IScriptLoader.h"
#include "Orvex/Core/IDisconnect.h"

namespace Orvex::Runtime
{
class IConstDynamicObjectsDictionary;
}

namespace Orvex::AppEngine
{

// The script engine of one skin model: every model object of the objects
// dictionary becomes a script object reached by its dotted id. The model
// factory records object classes, then calls PreCompile, BuildScriptModel and
// Build in that order. Disconnect forgets the model: script handles still
// held become dead. Model thread only.
class IAppScriptEngine : public virtual Core::IDisconnect, public virtual IScriptLoader
{
public:
    // A script class name for the objects of an id pattern (an index inside
    // a collection item written "[]"); false when the id already has one.
    virtual bool SetObjectClass(const char* objectId, const char* className) = 0;
    virtual bool PreCompile(const Runtime::IConstDynamicObjectsDictionary& objects, Core::IMessageLog* log) = 0;
    // The dictionary is kept (not owned) until Disconnect.
    virtual bool BuildScriptModel(const Runtime::IConstDynamicObjectsDictionary& objects) = 0;
};

} // namespace Orvex::AppEngine
