#pragma once

#include "Orvex/CoreUtilities/CStringUtilities.h"
#include "Orvex/DataModel/CaptureValueEquals.h"
#include "Orvex/DataModel/Objects/IConstSurfaceInfo.h"
#include "Orvex/Math/IBinaryFunction.h"
#include "Orvex/DataModel/TCaptureKind.h"
#include "Orvex/DataModel/TICaptureObject.h"
#include "Orvex/DataModel/TObjectValue.h"
#include "Orvex/Runtime/TTypeTraits.h"

namespace Orvex::DataModel
{

// Surfaces: functions of two variables, held and compared as curves are.
template <>
struct TCaptureKind<Objects::IConstSurfaceInfo>
{
    using ValueType = const Math::IBinaryFunction&;
    template <typename TEventProvider>
    using Holder = TObjectValue<Math::IBinaryFunction, TEventProvider, MathBinaryFunctionEquals>;

    template <typename CInfo>
    static CInfo MakeInfo()
    {
        return CInfo();
    }

    static const Math::IBinaryFunction& GetDefault(const Objects::IConstSurfaceInfo& info) { return info.GetDefaultFunction(); }

    // The value has no text form: the info's name stands for it.
    static char* ValueToString(const Objects::IConstSurfaceInfo& info, const Math::IBinaryFunction&)
    {
        return CoreUtilities::CopyString(info.GetName());
    }

    template <typename TObject>
    static bool SetValueFromString(TObject&, const char*)
    {
        return false;
    }
};

using IConstCaptureSurface = TIConstCaptureObject<const Math::IBinaryFunction&, Objects::IConstSurfaceInfo>;
using ICaptureSurface = TICaptureObject<const Math::IBinaryFunction&, Objects::IConstSurfaceInfo>;

} // namespace Orvex::DataModel

namespace Orvex::Runtime
{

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
