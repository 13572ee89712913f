#pragma once

#include "Orvex/Core/MTRefCountItem.h"
#include "Orvex/Core/TOwnership.h"
#include "Orvex/DataModel/Objects/IDynamicPropertyValue.h"
#include "Orvex/Math/IBinaryFunction.h"
#include "Orvex/Math/IFunction.h"
#include "Orvex/Runtime/TTypeTraits.h"

namespace Orvex::DataModel::Objects
{

// A custom property value that holds a function (a curve assigned to a
// property from a script, for example). Clones share one reference-counted
// item that owns the function, so copying a value through the model never
// copies the function; a read replaces the item and leaves other holders with
// the function they had. Equality is identity of the shared item.
//
// TFunction is Math::IFunction or Math::IBinaryFunction. The item's count may
// change on any thread; the function itself is never changed while shared.
template <typename TFunction>
class GenericPropertyValueWrapper : public virtual IDynamicPropertyValue
{
public:
    using SharedFunction = Core::MTRefCountItem<TFunction*, Core::TOwnership<TFunction>>;

    // Empty (serialises as a null object).
    GenericPropertyValueWrapper() = default;
    // Holds a clone of the function (nothing for a null one).
    explicit GenericPropertyValueWrapper(const TFunction* function)
    {
        if (function != nullptr)
            m_shared = new SharedFunction(function->Clone(), 1);
    }
    GenericPropertyValueWrapper(const GenericPropertyValueWrapper&) = delete;
    GenericPropertyValueWrapper& operator=(const GenericPropertyValueWrapper&) = delete;
    ~GenericPropertyValueWrapper() override { ReleaseShared(); }

    static const char* GetStaticTypeName();
    static const char* GetStaticTypeGUID();

    // The held function, or null; it lives as long as this value holds it.
    const TFunction* GetFunction() const { return m_shared != nullptr ? m_shared->Get() : nullptr; }

    const void* GetObject(const char* key) const override;
    void* GetObject(const char* key) override;
    const char* GetClassGUID() const override { return GetStaticTypeGUID(); }
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;
    IDynamicPropertyValue* Clone() const override;
    bool IsEqual(const IDynamicPropertyValue& other) const override;

private:
    void ReleaseShared();

    SharedFunction* m_shared = nullptr;
};

template <>
const char* GenericPropertyValueWrapper<Math::IFunction>::GetStaticTypeName();
template <>
const char* GenericPropertyValueWrapper<Math::IFunction>::GetStaticTypeGUID();
template <>
const char* GenericPropertyValueWrapper<Math::IBinaryFunction>::GetStaticTypeName();
template <>
const char* GenericPropertyValueWrapper<Math::IBinaryFunction>::GetStaticTypeGUID();

extern template class GenericPropertyValueWrapper<Math::IFunction>;
extern template class GenericPropertyValueWrapper<Math::IBinaryFunction>;

} // namespace Orvex::DataModel::Objects
