#pragma once

#include "Orvex/Runtime/IConstDynamicObjectsDictionary.h"
#include "Orvex/Runtime/IDynamicObject.h"
#include "Orvex/Runtime/TTypeInfo.h"

namespace Orvex::Core
{
class IMessageLog;
}

namespace Orvex::AppEngine
{

// Read side of the application's dictionary of model objects, with the typed
// look-up that markup uses to turn an id into an object of one interface.
// Used on the thread that builds or uses the model; takes no lock.
class IConstAppObjectsDictionary : public virtual Runtime::IConstDynamicObjectsDictionary
{
public:
    // The log is not owned and may be null; returns the previous one.
    virtual Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) = 0;
    virtual Core::IMessageLog* GetMessageLog() = 0;

    // The typed look-up below would hide the plain one.
    using Runtime::IConstDynamicObjectsDictionary::GetObject;

    // The T interface of the object registered under id (exact match; a null
    // id finds nothing), or null. With report set and a log present, a miss
    // logs "<id>: Unknown identifier (object does not exist)." and an object
    // without T logs "<id>: Unknown <kind> identifier (wrong object type).",
    // the kind naming T. T = IDynamicObject returns any object as it is.
    template <typename T>
    T* GetObject(const char* id, bool report)
    {
        const Runtime::IRTTypeInfo& type = Runtime::TTypeInfo<T>::GetInstance();
        const bool anyObject = &type == &Runtime::TTypeInfo<Runtime::IDynamicObject>::GetInstance();
        return static_cast<T*>(GetObjectOfType(id, anyObject ? nullptr : type.GetGUID(), report));
    }

    // The same look-up by the interface's type GUID (null: any object, as it
    // is); the result points to that interface.
    void* GetObjectOfType(const char* id, const char* typeGUID, bool report);

    // The kind word of the wrong-type line for an interface's type GUID;
    // "object" for a GUID outside the model's object kinds.
    static const char* GetKindWord(const char* typeGUID);
};

} // namespace Orvex::AppEngine
