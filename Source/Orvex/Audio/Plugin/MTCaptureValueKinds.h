/*
 * Gives code that holds captured values one set of operations for texts, curves, surfaces and
 * custom property values, chosen at compile time by the description's interface. MakeItem copies a
 * value into a new reference-counted item, while AdoptItem takes an object the caller hands over.
 * IsHeld tests whether a value is the very one inside an item, and MakesNewItem tests whether
 * storing it needs another item. The kinds differ mainly in that last test: by text, by address or
 * by IsEqual.
 */
#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/IRefCountItem.h"
#include "Orvex/Core/MTRefCountItem.h"
#include "Orvex/Core/OwnedPtr.h"
#include "Orvex/DataModel/Objects/CCurveInfo.h"
#include "Orvex/DataModel/Objects/CCustomPropertyInfo.h"
#include "Orvex/DataModel/Objects/CStringInfo.h"
#include "Orvex/DataModel/Objects/CSurfaceInfo.h"
#include "Orvex/DataModel/Objects/IDynamicPropertyValue.h"
#include "Orvex/Math/IBinaryFunction.h"
#include "Orvex/Math/IFunction.h"

#include <cstring>

namespace Orvex::Audio::Plugin
{

// How the multi-thread capture objects hold one kind of value in shared
// items: the value type, the object a caller may hand over, the item, the
// description's default, and when a store makes a new item.
template <typename IInfo>
struct TMTValueKind;

// Unlike the other kinds, AdoptItem copies here, so the caller must still free its own text.
template <>
struct TMTValueKind<DataModel::Objects::IConstStringInfo>
{
    using ValueType = const char*;
    // Texts are always copied: the caller keeps its text.
    using Object = const char;
    using Item = Core::IRefCountItem<const char*>;
    static ValueType GetDefault(const DataModel::Objects::IConstStringInfo& info) { return info.GetDefault(); }
    static Item* MakeItem(ValueType value) { return new Core::MTRefCountItem<const char*, Core::CCharString>(value); }
    static Item* AdoptItem(Object* object) { return MakeItem(object); }
    static ValueType AsValue(Object* object) { return object; }
    // Compares addresses, not characters: an equal text in another buffer is not held.
    static bool IsHeld(const Item& item, ValueType value) { return item.Get() == value; }
    static bool MakesNewItem(const Item& item, ValueType value)
    {
        // Null and the empty text count as equal, so storing one over the other makes no new item;
        // strcmp also never sees a null.
        const char* held = item.Get();
        return std::strcmp(held != nullptr ? held : "", value != nullptr ? value : "") != 0;
    }
};

// Functions compare by identity: only another object makes a new item.
template <typename TFunction, typename IInfo>
struct TMTFunctionKind
{
    using ValueType = const TFunction&;
    using Object = TFunction;
    using Item = Core::IRefCountItem<const TFunction&>;
    static ValueType GetDefault(const IInfo& info) { return info.GetDefaultFunction(); }
    static Item* MakeItem(ValueType value)
    {
        // The item owns the clone, so the caller's function may change or go away afterwards.
        return new Core::MTRefCountItem<const TFunction&, Core::OwnedPtr<const TFunction>>(value.Clone());
    }
    static Item* AdoptItem(Object* object)
    {
        // No clone is made: the item owns the object from here on, and the caller must not delete
        // it.
        return new Core::MTRefCountItem<const TFunction&, Core::OwnedPtr<const TFunction>>(object);
    }
    // The object must not be null, since it is dereferenced at once.
    static ValueType AsValue(Object* object) { return *object; }
    static bool IsHeld(const Item& item, ValueType value) { return &item.Get() == &value; }
    // Two separate curves with the same points still count as different, because only the address
    // is compared.
    static bool MakesNewItem(const Item& item, ValueType value) { return !IsHeld(item, value); }
};

template <>
struct TMTValueKind<DataModel::Objects::IConstCurveInfo>
    : TMTFunctionKind<Math::IFunction, DataModel::Objects::IConstCurveInfo>
{
};

template <>
struct TMTValueKind<DataModel::Objects::IConstSurfaceInfo>
    : TMTFunctionKind<Math::IBinaryFunction, DataModel::Objects::IConstSurfaceInfo>
{
};

template <>
struct TMTValueKind<DataModel::Objects::IConstCustomPropertyInfo>
{
    using Value = DataModel::Objects::IDynamicPropertyValue;
    using ValueType = const Value&;
    using Object = Value;
    using Item = Core::IRefCountItem<const Value&>;
    static ValueType GetDefault(const DataModel::Objects::IConstCustomPropertyInfo& info)
    {
        return info.GetDefaultValue();
    }
    static Item* MakeItem(ValueType value)
    {
        return new Core::MTRefCountItem<const Value&, Core::OwnedPtr<const Value>>(value.Clone());
    }
    static Item* AdoptItem(Object* object)
    {
        return new Core::MTRefCountItem<const Value&, Core::OwnedPtr<const Value>>(object);
    }
    static ValueType AsValue(Object* object) { return *object; }
    static bool IsHeld(const Item& item, ValueType value) { return &item.Get() == &value; }
    // Compares contents, unlike IsHeld: an equal value at another address is not held, yet it
    // makes no new item.
    static bool MakesNewItem(const Item& item, ValueType value) { return !item.Get().IsEqual(value); }
};

} // namespace Orvex::Audio::Plugin
