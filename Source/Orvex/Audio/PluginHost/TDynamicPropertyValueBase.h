#pragma once

#include "Orvex/DataModel/Objects/IDynamicPropertyValue.h"

#include <cstring>

namespace Orvex::Audio::PluginHost
{

// What a plain value class (TValue: copyable, with GetStaticTypeGUID and
// HoldsSameAs(const TValue&)) answers as a custom property value: copies as
// clones, its class GUID, itself for that GUID and null for any other, and
// equality with values of its own class only.
template <typename TValue>
class TDynamicPropertyValueBase : public virtual DataModel::Objects::IDynamicPropertyValue
{
public:
    IDynamicPropertyValue* Clone() const override { return new TValue(Self()); }
    bool IsEqual(const IDynamicPropertyValue& other) const override
    {
        const auto* value = static_cast<const TValue*>(other.GetObject(TValue::GetStaticTypeGUID()));
        return value != nullptr && Self().HoldsSameAs(*value);
    }
    const void* GetObject(const char* key) const override { return IsClassKey(key) ? this : nullptr; }
    void* GetObject(const char* key) override { return IsClassKey(key) ? this : nullptr; }
    const char* GetClassGUID() const override { return TValue::GetStaticTypeGUID(); }

protected:
    TDynamicPropertyValueBase() = default;
    // The interface bases are virtual: a copy builds them afresh.
    TDynamicPropertyValueBase(const TDynamicPropertyValueBase&)
        : IDynamicObject(), ISerialize(), IDeSerialize(), ISerializable(), ITypeSerializable(),
          IDynamicPropertyValue()
    {
    }
    TDynamicPropertyValueBase& operator=(const TDynamicPropertyValueBase&) = delete;

private:
    const TValue& Self() const { return static_cast<const TValue&>(*this); }
    static bool IsClassKey(const char* key)
    {
        return key != nullptr && std::strcmp(key, TValue::GetStaticTypeGUID()) == 0;
    }
};

} // namespace Orvex::Audio::PluginHost
