#pragma once

#include "Orvex/DataModel/CurveCaptureKind.h"
#include "Orvex/DataModel/CustomPropertyCaptureKind.h"
#include "Orvex/DataModel/Objects/CCurveInfo.h"
#include "Orvex/DataModel/Objects/CCustomPropertyInfo.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/DataModel/Objects/CStringInfo.h"
#include "Orvex/DataModel/Objects/CSurfaceInfo.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/DataModel/SurfaceCaptureKind.h"
#include "Orvex/DataModelProxies/TCaptureObjectMTProxy.h"

namespace Orvex::DataModel
{

// The five instances of the capture-object proxies.
using CConstCaptureParamMTProxy = TConstCaptureObjectMTProxy<IConstCaptureParam, Objects::CParamInfo>;
using CCaptureParamMTProxy = TCaptureObjectMTProxy<ICaptureParam, IConstCaptureParam, Objects::CParamInfo>;
using CConstCaptureStringMTProxy = TConstCaptureObjectMTProxy<IConstCaptureString, Objects::CStringInfo>;
using CCaptureStringMTProxy = TCaptureObjectMTProxy<ICaptureString, IConstCaptureString, Objects::CStringInfo>;
using CConstCaptureCurveMTProxy = TConstCaptureObjectMTProxy<IConstCaptureCurve, Objects::CCurveInfo>;
using CCaptureCurveMTProxy = TCaptureObjectMTProxy<ICaptureCurve, IConstCaptureCurve, Objects::CCurveInfo>;
using CConstCaptureSurfaceMTProxy = TConstCaptureObjectMTProxy<IConstCaptureSurface, Objects::CSurfaceInfo>;
using CCaptureSurfaceMTProxy = TCaptureObjectMTProxy<ICaptureSurface, IConstCaptureSurface, Objects::CSurfaceInfo>;
using CConstCaptureCustomPropertyMTProxy =
    TConstCaptureObjectMTProxy<IConstCaptureCustomProperty, Objects::CCustomPropertyInfo>;
using CCaptureCustomPropertyMTProxy =
    TCaptureObjectMTProxy<ICaptureCustomProperty, IConstCaptureCustomProperty, Objects::CCustomPropertyInfo>;

} // namespace Orvex::DataModel
