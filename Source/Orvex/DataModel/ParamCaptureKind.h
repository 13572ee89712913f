#pragma once

#include "Orvex/Core/TValue.h"
#include "Orvex/DataModel/CaptureValueEquals.h"
#include "Orvex/DataModel/Objects/IConstParamInfo.h"
#include "Orvex/DataModel/TCaptureKind.h"
#include "Orvex/DataModel/TICaptureObject.h"
#include "Orvex/Runtime/TTypeTraits.h"

namespace Orvex::DataModel
{

// Parameters: real numbers in the parameter's own units.
template <>
struct TCaptureKind<Objects::IConstParamInfo>
{
    using ValueType = double;
    template <typename TEventProvider>
    using Holder = Core::TValue<double, TEventProvider, ParamFloatEquals>;

    // A new parameter has the range [0, 0].
    template <typename CInfo>
    static CInfo MakeInfo()
    {
        return CInfo(Objects::kParamReal, 0.0, 0.0, 0.0);
    }

    static double GetDefault(const Objects::IConstParamInfo& info) { return info.GetDefault(); }

    // min(max(v, min), max), except that a NaN ends as the maximum. With
    // min > max the maximum wins.
    static double LimitToRange(double value, double min, double max);

    // The converter's text, then " " and the unit when there is one.
    static char* ValueToString(const Objects::IConstParamInfo& info, double value);

    // False, changing nothing, when the converter does not understand the text.
    static bool ParseLimited(const Objects::IConstParamInfo& info, const char* text, double* value);

    template <typename TObject>
    static bool SetValueFromString(TObject& object, const char* text)
    {
        double value = 0.0;
        if (!ParseLimited(object.GetInfo(), text, &value))
            return false;
        object.SetValue(value);
        return true;
    }
};

using IConstCaptureParam = TIConstCaptureObject<double, Objects::IConstParamInfo>;
using ICaptureParam = TICaptureObject<double, Objects::IConstParamInfo>;

} // namespace Orvex::DataModel

namespace Orvex::Runtime
{

template <>
struct TTypeTraits<DataModel::IConstCaptureParam>
{
    static const char* GetName() { return GUIDs::TypeName::IConstCaptureParam; }
    static const char* GetGUID() { return GUIDs::TypeGUID::IConstCaptureParam; }
};

template <>
struct TTypeTraits<DataModel::ICaptureParam>
{
    static const char* GetName() { return GUIDs::TypeName::ICaptureParam; }
    static const char* GetGUID() { return GUIDs::TypeGUID::ICaptureParam; }
};

} // namespace Orvex::Runtime
