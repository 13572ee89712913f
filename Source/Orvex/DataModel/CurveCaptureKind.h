/*
 * Lets the generic capture templates work with curves. The TCaptureKind specialization takes its
 * behaviour from the shared function kind, given the function interface, the info type and the
 * equality to use. The two aliases name the read-only and the writable capture interface, and the
 * traits give each its runtime name and GUID.
 */
#pragma once

#include "Orvex/DataModel/CaptureValueEquals.h"
#include "Orvex/DataModel/Objects/IConstCurveInfo.h"
#include "Orvex/DataModel/TCaptureKind.h"
#include "Orvex/DataModel/TFunctionCaptureKind.h"
#include "Orvex/DataModel/TICaptureObject.h"
#include "Orvex/Math/IFunction.h"
#include "Orvex/Runtime/TTypeTraits.h"

namespace Orvex::DataModel
{

// Curves: functions of one variable, held as owned clones (or adopted pointers) and compared by identity.
template <>
struct TCaptureKind<Objects::IConstCurveInfo>
    : TFunctionCaptureKind<Math::IFunction, Objects::IConstCurveInfo, MathFunctionEquals>
{
};

using IConstCaptureCurve = TIConstCaptureObject<const Math::IFunction&, Objects::IConstCurveInfo>;
using ICaptureCurve = TICaptureObject<const Math::IFunction&, Objects::IConstCurveInfo>;

} // namespace Orvex::DataModel

namespace Orvex::Runtime
{

// Specializes the full template type behind the alias, so it must be declared before anything
// instantiates TTypeTraits for that type.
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
