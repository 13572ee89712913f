#pragma once

#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/IConstEnable.h"
#include "Orvex/Runtime/TypeGUIDs.h"

namespace Orvex::Core
{
class IEventProvider;
}

namespace Orvex::DataModel::Objects
{

class IConstActionInfo;

// A model object that does something when executed. Single-threaded.
class IConstAction : public virtual Core::IConstEnable, public virtual Core::ICommand
{
public:
    // True while an execution is in progress on the call stack.
    virtual bool IsExecuting() const = 0;
    // Fires when execution starts and when it ends; listeners read IsExecuting
    // to tell which.
    virtual Core::IEventProvider& GetExecutingEvent() const = 0;
    virtual const IConstActionInfo& GetInfo() const = 0;

    static const char* GetStaticTypeName() { return Runtime::GUIDs::TypeName::IConstAction; }
    static const char* GetStaticTypeGUID() { return Runtime::GUIDs::TypeGUID::IConstAction; }
};

} // namespace Orvex::DataModel::Objects
