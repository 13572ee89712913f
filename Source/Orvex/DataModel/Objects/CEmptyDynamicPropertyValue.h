#pragma once

#include "Orvex/DataModel/Objects/IDynamicPropertyValue.h"
#include "Orvex/Runtime/TypeGUIDs.h"

namespace Orvex::DataModel::Objects
{

// The empty value: the default of every custom-property description and what
// a custom property holds until something else is set. It has no content;
// every empty value equals every other one and nothing else. Registered with
// the object factory as IDynamicPropertyValue.
class CEmptyDynamicPropertyValue : public virtual IDynamicPropertyValue
{
public:
    CEmptyDynamicPropertyValue() = default;

    // Itself for exactly its class GUID text, null otherwise (also for the
    // interface GUID and a null text).
    const void* GetObject(const char* key) const override;
    void* GetObject(const char* key) override;
    // Nothing to write or read: both succeed.
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;
    const char* GetClassGUID() const override;
    IDynamicPropertyValue* Clone() const override;
    // True when other answers GetObject for the empty value's class GUID.
    bool IsEqual(const IDynamicPropertyValue& other) const override;

    static const char* GetStaticTypeName() { return "CEmptyDynamicPropertyValue"; }
    static const char* GetStaticTypeGUID() { return Runtime::GUIDs::Class::CEmptyDynamicPropertyValue; }
};

} // namespace Orvex::DataModel::Objects
