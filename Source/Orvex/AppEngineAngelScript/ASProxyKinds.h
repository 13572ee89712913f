#pragma once

#include "Orvex/AppEngineAngelScript/TASValueProxy.h"
#include "Orvex/DataModel/CurveCaptureKind.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/DataModel/SurfaceCaptureKind.h"

#include <cstddef>
#include <cstdint>

namespace Orvex::Runtime
{
class IDynamicObject;
}

namespace Orvex::DataModel::Objects
{
class IConstAction;
}

namespace Orvex::AppEngineAngelScript
{

// Kind codes of the proxies; a model object's kind is that of the first
// interface it answers, in this order.
enum EASProxyKind : std::int32_t
{
    kASObject = 0,
    kASParam = 1,
    kASConstParam = 2,
    kASString = 3,
    kASConstString = 4,
    kASCurve = 5,
    kASConstCurve = 6,
    kASSurface = 7,
    kASConstSurface = 8,
    kASProperty = 9,
    kASConstProperty = 10,
    kASGroup = 11,
    kASConstGroup = 12,
    kASAction = 13,
    kASCollection = 14,
    kASEvent = 15,
};

// The value proxies. Properties hold the model object's dynamic object and
// ask it for the interface each call needs.
using CASConstCaptureParamProxy = TASConstValueProxy<const DataModel::IConstCaptureParam, kASConstParam>;
using CASCaptureParamProxy =
    TASValueProxy<const DataModel::IConstCaptureParam, DataModel::ICaptureParam, kASConstParam, kASParam>;
using CASConstCaptureStringProxy = TASConstValueProxy<const DataModel::IConstCaptureString, kASConstString>;
using CASCaptureStringProxy =
    TASValueProxy<const DataModel::IConstCaptureString, DataModel::ICaptureString, kASConstString, kASString>;
using CASConstCaptureCurveProxy = TASConstValueProxy<const DataModel::IConstCaptureCurve, kASConstCurve>;
using CASCaptureCurveProxy =
    TASValueProxy<const DataModel::IConstCaptureCurve, DataModel::ICaptureCurve, kASConstCurve, kASCurve>;
using CASConstCaptureSurfaceProxy = TASConstValueProxy<const DataModel::IConstCaptureSurface, kASConstSurface>;
using CASCaptureSurfaceProxy =
    TASValueProxy<const DataModel::IConstCaptureSurface, DataModel::ICaptureSurface, kASConstSurface, kASSurface>;
using CASConstCaptureCustomPropertyProxy = TASConstValueProxy<const Runtime::IDynamicObject, kASConstProperty>;
using CASCaptureCustomPropertyProxy =
    TASValueProxy<const Runtime::IDynamicObject, Runtime::IDynamicObject, kASConstProperty, kASProperty>;
using CASConstActionProxy = TASConstValueProxy<DataModel::Objects::IConstAction, kASAction>;

// The kind of a model object (kASObject for null or none of the interfaces).
std::int32_t GetASProxyKind(Runtime::IDynamicObject* object);
// The script type name of a kind ("Object" for codes outside 1..15).
const char* GetASProxyKindName(std::int32_t kind);
// The storage size of a kind's proxy; member handle slots follow it.
std::size_t GetASProxySize(std::int32_t kind);

} // namespace Orvex::AppEngineAngelScript
