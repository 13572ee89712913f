#pragma once

#include "Orvex/Runtime/TypeGUIDs.h"

namespace Orvex::Core
{
class IEventProvider;
}

namespace Orvex::Runtime
{
class IClonableNamedObjectsFactory;
}

namespace Orvex::DataModel
{

// Read side of a model object's description. Texts are never null ("" when
// missing). The info-changed event is reachable from a const info so that
// readers can subscribe to it.
class IConstObjectInfo
{
public:
    virtual const char* GetName() const = 0;
    virtual const char* GetComment() const = 0;
    // Null when the object has no metadata; owned by the info.
    virtual const Runtime::IClonableNamedObjectsFactory* GetMetadata() const = 0;
    virtual Core::IEventProvider& GetEventProvider() const = 0;
    virtual ~IConstObjectInfo() = default;

    static const char* GetStaticTypeName() { return Runtime::GUIDs::TypeName::IConstObjectInfo; }
    static const char* GetStaticTypeGUID() { return Runtime::GUIDs::TypeGUID::IConstObjectInfo; }
};

} // namespace Orvex::DataModel
