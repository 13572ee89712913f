/*
 * Makes surfaces a kind of capture value by handing the two-variable function type, its info and
 * its equality to the shared function kind, which supplies all the behaviour. Both interfaces pass
 * the value as a const reference, so callers need an actual function object.
 */
#pragma once

#include "Orvex/DataModel/CaptureValueEquals.h"
#include "Orvex/DataModel/Objects/IConstSurfaceInfo.h"
#include "Orvex/DataModel/TCaptureKind.h"
#include "Orvex/DataModel/TFunctionCaptureKind.h"
#include "Orvex/DataModel/TICaptureObject.h"
#include "Orvex/Math/IBinaryFunction.h"
#include "Orvex/Runtime/TTypeTraits.h"

namespace Orvex::DataModel
{

// Surfaces: functions of two variables, held and compared as curves are.
template <>
struct TCaptureKind<Objects::IConstSurfaceInfo>
    : TFunctionCaptureKind<Math::IBinaryFunction, Objects::IConstSurfaceInfo, MathBinaryFunctionEquals>
{
};

using IConstCaptureSurface = TIConstCaptureObject<const Math::IBinaryFunction&, Objects::IConstSurfaceInfo>;
using ICaptureSurface = TICaptureObject<const Math::IBinaryFunction&, Objects::IConstSurfaceInfo>;

} // namespace Orvex::DataModel

namespace Orvex::Runtime
{

// Specialisations match the exact type, so the read-only interface's traits do not serve the
// writable one, which has its own below.
template <>
struct TTypeTraits<DataModel::IConstCaptureSurface>
{
    static const char* GetName() { return GUIDs::TypeName::IConstCaptureSurface; }
    static const char* GetGUID() { return GUIDs::TypeGUID::IConstCaptureSurface; }
};

template <>
struct TTypeTraits<DataModel::ICaptureSurface>
{
    static const char* GetName() { return GUIDs::TypeName::ICaptureSurface; }
    static const char* GetGUID() { return GUIDs::TypeGUID::ICaptureSurface; }
};

} // namespace Orvex::Runtime
