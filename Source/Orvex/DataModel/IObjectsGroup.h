#pragma once

#include "Orvex/DataModel/Core/ICapture.h"
#include "Orvex/DataModel/IConstObjectsGroup.h"

namespace Orvex::Runtime
{
class IDynamicObjectsDictionary;
class IDynamicObject;
} // namespace Orvex::Runtime

namespace Orvex::DataModel
{

class IObjectsGroup : public virtual IConstObjectsGroup, public virtual Core::ICapture
{
public:
    // False, changing nothing, when the alias is taken; the object is never
    // owned by the group.
    virtual bool AddObject(const char* alias, Runtime::IDynamicObject* object) = 0;
    virtual void RemoveObject(const char* alias) = 0;
    using IConstObjectsGroup::GetObjects;
    virtual Runtime::IDynamicObjectsDictionary& GetObjects() = 0;

    static const char* GetStaticTypeName() { return Runtime::GUIDs::TypeName::IObjectsGroup; }
    static const char* GetStaticTypeGUID() { return Runtime::GUIDs::TypeGUID::IObjectsGroup; }
};

} // namespace Orvex::DataModel
