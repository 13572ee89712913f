/*
 * Implements a property value without content, whose identity rests on one class GUID text.
 * GetObject answers only to that text, and IsEqual puts the same question to the other value
 * instead of casting it. Serialization succeeds without touching the stream.
 */
#include "Orvex/DataModel/Objects/CEmptyDynamicPropertyValue.h"

#include "Orvex/Runtime/TStaticFactory.h"

#include <cstring>

namespace Orvex::DataModel::Objects
{

namespace
{
bool IsClassGUID(const char* key)
{
    // The null test must come first, as strcmp may not be given a null pointer.
    return key != nullptr && std::strcmp(key, Runtime::GUIDs::Class::CEmptyDynamicPropertyValue) == 0;
}
} // namespace

const void* CEmptyDynamicPropertyValue::GetObject(const char* key) const
{
    return IsClassGUID(key) ? this : nullptr;
}

void* CEmptyDynamicPropertyValue::GetObject(const char* key)
{
    return IsClassGUID(key) ? this : nullptr;
}

bool CEmptyDynamicPropertyValue::SerializeTo(Serialization::IWriteDataStream& /*stream*/) const
{
    return true;
}

bool CEmptyDynamicPropertyValue::DeSerializeFrom(const Serialization::IReadDataStream& /*stream*/)
{
    return true;
}

const char* CEmptyDynamicPropertyValue::GetClassGUID() const
{
    return Runtime::GUIDs::Class::CEmptyDynamicPropertyValue;
}

IDynamicPropertyValue* CEmptyDynamicPropertyValue::Clone() const
{
    // There is no state to copy, so a new object is a full clone; the caller owns it.
    return new CEmptyDynamicPropertyValue();
}

bool CEmptyDynamicPropertyValue::IsEqual(const IDynamicPropertyValue& other) const
{
    return other.GetObject(Runtime::GUIDs::Class::CEmptyDynamicPropertyValue) != nullptr;
}

} // namespace Orvex::DataModel::Objects

// The explicit instantiation emits the template's members here even though no code in this file
// uses them.
template struct Orvex::Runtime::TStaticFactory<Orvex::DataModel::Objects::CEmptyDynamicPropertyValue,
                                               Orvex::DataModel::Objects::IDynamicPropertyValue>;
