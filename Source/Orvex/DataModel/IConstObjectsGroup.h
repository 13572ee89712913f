#pragma once

#include "Orvex/Core/IDisconnect.h"
#include "Orvex/Core/IValueChangedEventProvider.h"
#include "Orvex/DataModel/Core/IConstCapture.h"
#include "Orvex/Runtime/TypeGUIDs.h"

namespace Orvex::Runtime
{
class IConstDynamicObjectsDictionary;
}

namespace Orvex::DataModel
{

class IConstObjectInfo;

// Model objects gathered under aliases of the group's own and seen as one
// object: a change of any member is a change of the group, and the group is
// captured while any member is. The group never owns its members.
class IConstObjectsGroup : public virtual Core::IDisconnect,
                           public virtual Core::IValueChangedEventProvider,
                           public virtual Core::IConstCapture
{
public:
    virtual const IConstObjectInfo& GetInfo() const = 0;
    // The same description as GetInfo.
    virtual const IConstObjectInfo& GetObjectInfo() const = 0;
    // The members (dynamic objects of model objects) under their aliases.
    virtual const Runtime::IConstDynamicObjectsDictionary& GetObjects() const = 0;

    static const char* GetStaticTypeName() { return Runtime::GUIDs::TypeName::IConstObjectsGroup; }
    static const char* GetStaticTypeGUID() { return Runtime::GUIDs::TypeGUID::IConstObjectsGroup; }
};

} // namespace Orvex::DataModel
