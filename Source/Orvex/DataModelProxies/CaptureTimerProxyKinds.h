#pragma once

#include "Orvex/DataModel/CurveCaptureKind.h"
#include "Orvex/DataModel/CustomPropertyCaptureKind.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/DataModel/SurfaceCaptureKind.h"
#include "Orvex/DataModelProxies/TCaptureObjectTimerProxy.h"

namespace Orvex::DataModel
{

// The four instances of the timer proxies over heavy values; parameters have
// their own classes (CConstCaptureParamTimerProxy, CCaptureParamTimerProxy).
using CConstCaptureStringTimerProxy = TConstCaptureObjectTimerProxy<const char*, Objects::IConstStringInfo>;
using CCaptureStringTimerProxy = TCaptureObjectTimerProxy<const char*, Objects::IConstStringInfo>;
using CConstCaptureCurveTimerProxy = TConstCaptureObjectTimerProxy<const Math::IFunction&, Objects::IConstCurveInfo>;
using CCaptureCurveTimerProxy = TCaptureObjectTimerProxy<const Math::IFunction&, Objects::IConstCurveInfo>;
using CConstCaptureSurfaceTimerProxy =
    TConstCaptureObjectTimerProxy<const Math::IBinaryFunction&, Objects::IConstSurfaceInfo>;
using CCaptureSurfaceTimerProxy = TCaptureObjectTimerProxy<const Math::IBinaryFunction&, Objects::IConstSurfaceInfo>;
using CConstCaptureCustomPropertyTimerProxy =
    TConstCaptureObjectTimerProxy<const Objects::IDynamicPropertyValue&, Objects::IConstCustomPropertyInfo>;
using CCaptureCustomPropertyTimerProxy =
    TCaptureObjectTimerProxy<const Objects::IDynamicPropertyValue&, Objects::IConstCustomPropertyInfo>;

} // namespace Orvex::DataModel
