#pragma once

#include "Orvex/CoreUtilities/CStringUtilities.h"
#include "Orvex/DataModel/CaptureValueEquals.h"
#include "Orvex/DataModel/Objects/IConstCurveInfo.h"
#include "Orvex/Math/IFunction.h"
#include "Orvex/DataModel/TCaptureKind.h"
#include "Orvex/DataModel/TICaptureObject.h"
#include "Orvex/DataModel/TObjectValue.h"
#include "Orvex/Runtime/TTypeTraits.h"

namespace Orvex::DataModel
{

// Curves: functions of one variable, held as owned clones (or adopted pointers) and compared by identity.
template <>
struct TCaptureKind<Objects::IConstCurveInfo>
{
    using ValueType = const Math::IFunction&;
    template <typename TEventProvider>
    using Holder = TObjectValue<Math::IFunction, TEventProvider, MathFunctionEquals>;

    template <typename CInfo>
    static CInfo MakeInfo()
    {
        return CInfo();
    }

    static const Math::IFunction& GetDefault(const Objects::IConstCurveInfo& info) { return info.GetDefaultFunction(); }

    // The value has no text form: the info's name stands for it.
    static char* ValueToString(const Objects::IConstCurveInfo& info, const Math::IFunction&)
    {
        return CoreUtilities::CopyString(info.GetName());
    }

    template <typename TObject>
    static bool SetValueFromString(TObject&, const char*)
    {
        return false;
    }
};

using IConstCaptureCurve = TIConstCaptureObject<const Math::IFunction&, Objects::IConstCurveInfo>;
using ICaptureCurve = TICaptureObject<const Math::IFunction&, Objects::IConstCurveInfo>;

} // namespace Orvex::DataModel

namespace Orvex::Runtime
{

template <>
struct TTypeTraits<DataModel::IConstCaptureCurve>
{
    static const char* GetName() { return GUIDs::TypeName::IConstCaptureCurve; }
    static const char* GetGUID() { return GUIDs::TypeGUID::IConstCaptureCurve; }
};

template <>
struct TTypeTraits<DataModel::ICaptureCurve>
{
    static const char* GetName() { return GUIDs::TypeName::ICaptureCurve; }
    static const char* GetGUID() { return GUIDs::TypeGUID::ICaptureCurve; }
};

} // namespace Orvex::Runtime
