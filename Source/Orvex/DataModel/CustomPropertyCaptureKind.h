/*
 * Lets the generic capture templates work with custom property values. The TCaptureKind
 * specialization supplies what they need for this info type: the value type, the holder, the
 * default and the text conversions. Text goes one way only, so a value cannot be restored from the
 * string it gives. The aliases and traits then name the two capture interfaces for the runtime.
 */
#pragma once

#include "Orvex/CoreUtilities/CStringUtilities.h"
#include "Orvex/DataModel/CaptureValueEquals.h"
#include "Orvex/DataModel/Objects/DynamicPropertyValueEquals.h"
#include "Orvex/DataModel/Objects/IConstCustomPropertyInfo.h"
#include "Orvex/DataModel/TCaptureKind.h"
#include "Orvex/DataModel/TICaptureObject.h"
#include "Orvex/DataModel/TObjectValue.h"
#include "Orvex/Runtime/TTypeTraits.h"

namespace Orvex::DataModel
{

// Custom properties: values of classes defined elsewhere, held as private clones and compared by their own IsEqual.
template <>
struct TCaptureKind<Objects::IConstCustomPropertyInfo>
{
    using ValueType = const Objects::IDynamicPropertyValue&;
    // Left open on the event provider, so the code that uses the holder chooses how changes are
    // announced.
    template <typename TEventProvider>
    using Holder = TObjectValue<Objects::IDynamicPropertyValue, TEventProvider, Objects::DynamicPropertyValueEquals>;

    // CInfo must be default constructible, as no argument reaches it from here.
    template <typename CInfo>
    static CInfo MakeInfo()
    {
        return CInfo();
    }

    // Passes on the info's own reference without cloning.
    static const Objects::IDynamicPropertyValue& GetDefault(const Objects::IConstCustomPropertyInfo& info)
    {
        return info.GetDefaultValue();
    }

    // The value has no text form: the info's name stands for it.
    static char* ValueToString(const Objects::IConstCustomPropertyInfo& info, const Objects::IDynamicPropertyValue&)
    {
        return CoreUtilities::CopyString(info.GetName());
    }

    // Refuses any text without touching the object, because ValueToString writes only a name and
    // nothing in it describes a value.
    template <typename TObject>
    static bool SetValueFromString(TObject&, const char*)
    {
        return false;
    }
};

using IConstCaptureCustomProperty =
    TIConstCaptureObject<const Objects::IDynamicPropertyValue&, Objects::IConstCustomPropertyInfo>;
using ICaptureCustomProperty =
    TICaptureObject<const Objects::IDynamicPropertyValue&, Objects::IConstCustomPropertyInfo>;

} // namespace Orvex::DataModel

namespace Orvex::Runtime
{

template <>
struct TTypeTraits<DataModel::IConstCaptureCustomProperty>
{
    static const char* GetName() { return GUIDs::TypeName::IConstCaptureCustomProperty; }
    static const char* GetGUID() { return GUIDs::TypeGUID::IConstCaptureCustomProperty; }
};

template <>
struct TTypeTraits<DataModel::ICaptureCustomProperty>
{
    static const char* GetName() { return GUIDs::TypeName::ICaptureCustomProperty; }
    static const char* GetGUID() { return GUIDs::TypeGUID::ICaptureCustomProperty; }
};

} // namespace Orvex::Runtime
