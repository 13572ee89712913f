#pragma once

#include "Orvex/Runtime/AppEngine/IConstAppObjectsDictionary.h"
#include "Orvex/Runtime/IDynamicObjectsDictionary.h"

namespace Orvex::Core
{
class IMessageLog;
}

namespace Orvex::AppEngine
{

// The application's dictionary of model objects; reports refused identifiers
// to its message log.
class IAppObjectsDictionary : public virtual IConstAppObjectsDictionary,
                              public virtual Runtime::IDynamicObjectsDictionary
{
public:
    // The log is not owned and may be null; returns the previous one.
    virtual Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) = 0;
    virtual Core::IMessageLog* GetMessageLog() = 0;
};

} // namespace Orvex::AppEngine
