#pragma once

namespace Orvex::Core
{
class IMessageLog;
}

namespace Orvex::AngelScriptEngine
{

// A compiled, runnable script function. It belongs to the script engine
// wrapper that compiled it: release it before that wrapper is reset or
// initialised again, and run it on the wrapper's thread.
class IASScript
{
public:
    // Runs the function; true when it ran to its end. The log, when not null,
    // receives the run's exceptions and printed text.
    virtual bool Execute(Core::IMessageLog* log) = 0;
    // Runs the function; true when it ran to its end and returns the type of
    // `returnTypeId`. Then, given storage and a non-zero type id, the value is
    // copied there: a handle is stored with one reference added, an object
    // is assigned into the object at the storage, a primitive is copied.
    virtual bool ExecuteTyped(void* storage, int returnTypeId, Core::IMessageLog* log) = 0;
    virtual ~IASScript() = default;
};

} // namespace Orvex::AngelScriptEngine
