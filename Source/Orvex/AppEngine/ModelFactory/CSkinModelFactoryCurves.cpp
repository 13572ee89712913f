/*
 * Turns the curve and surface elements of a skin, with the parameters and histories derived from
 * them, into model objects. The parser calls a handler at an element's start; the handler reads
 * the id, leaves with success when nobody requires it, and otherwise builds the object, fills its
 * metadata and adds it to the model. References to other objects are not resolved here but queued
 * as connect commands for the link phase, so an element may name a source declared after it.
 * Templates hold the shared sequence, while lambdas and SOverTime supply what differs by kind.
 */
#include "Orvex/AppEngine/ModelFactory/CSkinModelFactory.h"

#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/AppEngine/ModelFactory/TConnectedModelObject.h"
#include "Orvex/AppEngine/TConnectCommand.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/DataModel/AppEngine/ISkinModelExposure.h"
#include "Orvex/DataModel/Objects/CCaptureCurve.h"
#include "Orvex/DataModel/Objects/CCaptureCurveValueParam.h"
#include "Orvex/DataModel/Objects/CCaptureSurface.h"
#include "Orvex/DataModel/Objects/CCaptureSurfaceFromCurveOverTime.h"
#include "Orvex/DataModel/Objects/CCaptureSurfaceValueParam.h"
#include "Orvex/DataModel/Objects/CCurveFromParamOverTime.h"
#include "Orvex/DataModel/Objects/CEnumToText.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/DataModelProxies/TCaptureValueWrapper.h"
#include "Orvex/Math/CConstantBinaryFunction.h"
#include "Orvex/Math/CConstantFunction.h"
#include "Orvex/Runtime/AppEngine/IConstAppObjectsDictionary.h"
#include "Orvex/Runtime/IDynamicObjectsDictionary.h"

#include <string>

namespace Orvex::AppEngine
{

namespace
{

using DataModel::Objects::CCaptureCurve;
using DataModel::Objects::CCaptureCurveValueParam;
using DataModel::Objects::CCaptureSurface;
using DataModel::Objects::CCaptureSurfaceFromCurveOverTime;
using DataModel::Objects::CCaptureSurfaceValueParam;
using DataModel::Objects::CCurveFromParamOverTime;
using DataModel::Objects::CParamInfo;

// Length of a history whose element gives no duration_ms: 5000 ms, which is 5 s.
constexpr int kDefaultDurationMs = 5000;

// Queues the connection of the source named by the attribute, when the
// element has it: the link phase hands the source to the setter.
template <typename TTarget, typename TSource>
bool QueueSource(CSkinModelFactory& factory, IConstAppObjectsDictionary* objects,
                 const Containers::IConstNamedAttributes& attributes, const char* name, TTarget& target,
                 void (TTarget::*setter)(TSource*))
{
    const char* id = attributes.GetAttribute(name);
    // A missing attribute queues nothing. The false ends the caller's && chain, and
    // StartValueParam turns it into a logged error.
    if (id == nullptr)
        return false;
    // The command keeps the target's address until the link phase, so the target has to live at
    // least that long; callers add it to the model first.
    factory.AddConnectCommand(new TConnectCommand<TTarget, TSource>(objects, &target, setter, id));
    return true;
}

// What tells the two histories recorded over time apart: the source, its
// attribute, and the read-only interface they are registered as.
template <typename TObject>
struct SOverTime;

template <>
struct SOverTime<CCurveFromParamOverTime>
{
    using Source = IConstCaptureParam;
    using Offered = IConstCaptureCurve;
    static constexpr const char* kSourceAttribute = "param_id";
    static constexpr const char* kKind = "curve";
    // Kept as a typed member pointer so that StartObjectOverTime can pass it on without knowing
    // the setter's name. The setter has to take exactly a Source*.
    static constexpr void (CCurveFromParamOverTime::*kSetSource)(Source*) = &CCurveFromParamOverTime::SetParam;
};

// The source is a curve here rather than a single number, and what gets recorded is offered as a
// surface.
template <>
struct SOverTime<CCaptureSurfaceFromCurveOverTime>
{
    using Source = IConstCaptureCurve;
    using Offered = IConstCaptureSurface;
    static constexpr const char* kSourceAttribute = "curve_id";
    static constexpr const char* kKind = "surface";
    static constexpr void (CCaptureSurfaceFromCurveOverTime::*kSetSource)(Source*) =
        &CCaptureSurfaceFromCurveOverTime::SetCurve;
};

// <id>.paused, when required: the recording's paused state as a switch the
// skin can flip (0 running, 1 paused).
template <typename TObject>
bool AddPausedParam(CSkinModelFactory& factory, const char* id, TObject& object,
                    const Containers::IConstNamedAttributes& attributes)
{
    using PausedParam =
        DataModel::TCaptureValueWrapper<TObject, DataModel::Objects::IConstParamInfo, CParamInfo, bool, bool>;
    // An object with the id "wave" gets the switch "wave.paused".
    const std::string name = std::string(id) + ".paused";
    ISkinModelExposure* required = factory.GetRequiredIds();
    // Without a list of required ids everything counts as required. A switch nobody asks for is a
    // success, not a failure.
    if (required != nullptr && !required->IsExposed(name.c_str()))
        return true;
    // The object's present state becomes the switch's default, so SetPaused must have been called
    // before this function.
    CParamInfo info(DataModel::Objects::kParamBoolean, 0.0, 1.0, object.IsPaused() ? 1.0 : 0.0);
    info.SetName(name.c_str());
    info.SetValueToText(new DataModel::Objects::CEnumToText("running;paused"), true);
    // Runs after the built-in name and texts are set, so that attributes for "paused" can refine
    // them, and before info is copied into the parameter below.
    const bool described = factory.SetupSubObjectInfo(info, attributes, "paused");
    // The switch holds no state of its own: it reads and writes the object through these two
    // methods, so the object must outlive it.
    auto* paused = new PausedParam(&object, &TObject::IsPaused, &TObject::SetPaused);
    paused->GetEditableInfo() = info;
    // AddObject stands first in the && so that the switch is registered even when its description
    // failed; that failure only shows in the result.
    return factory.GetModel().AddObject(name.c_str(), static_cast<ICaptureParam*>(paused), required, 1) && described;
}

} // namespace

void CSkinModelFactory::RegisterCurveHandlers()
{
    m_parser->RegisterStartElementHandler("CURVE", this, &CSkinModelFactory::StartCurve);
    m_parser->RegisterStartElementHandler("SURFACE", this, &CSkinModelFactory::StartSurface);
    m_parser->RegisterStartElementHandler("CURVE_VALUE_PARAM", this, &CSkinModelFactory::StartCurveValueParam);
    m_parser->RegisterStartElementHandler("SURFACE_VALUE_PARAM", this, &CSkinModelFactory::StartSurfaceValueParam);
    m_parser->RegisterStartElementHandler("CURVE_FROM_PARAM_OVER_TIME", this,
                                          &CSkinModelFactory::StartCurveFromParamOverTime);
    m_parser->RegisterStartElementHandler("SURFACE_FROM_CURVE_OVER_TIME", this,
                                          &CSkinModelFactory::StartSurfaceFromCurveOverTime);
}

// Shared path of the two elements that hold a value of their own and need no source. The describe
// callback reads the axes and sets the initial value before the object enters the model.
template <typename TObject, typename TDescribe>
bool CSkinModelFactory::StartPlainFunction(const Containers::IConstNamedAttributes& attributes, const char* kind,
                                           TDescribe describe)
{
    using ICaptureObject = DataModel::TICaptureObject<typename TObject::ValueType, typename TObject::InfoType>;
    const char* id = ReadElementId(attributes, kind);
    if (id == nullptr)
        return false;
    // Success, since an element that is not needed is no error; it is left before anything is
    // allocated.
    if (!IsRequiredId(id))
        return true;
    auto* object = new TObject();
    // The three results are collected and joined only at the end, so a bad attribute makes the
    // element fail but does not cut the remaining steps short.
    const bool described = SetupObjectInfo(object->GetEditableInfo(), attributes, nullptr);
    const bool axes = describe(*object);
    const bool added = m_model->AddObject(id, static_cast<ICaptureObject*>(object), GetRequiredIds(), 1);
    HandlePersistentAndExposed(id, attributes);
    return described && axes && added;
}

bool CSkinModelFactory::StartCurve(const Containers::IConstNamedAttributes& attributes)
{
    return StartPlainFunction<CCaptureCurve>(attributes, "curve", [&](CCaptureCurve& curve) {
        DataModel::Objects::CCurveInfo& info = curve.GetEditableInfo();
        // Both axes are read into variables before the &&, so a failure on x does not leave y
        // undescribed.
        const bool x = SetupParamInfo(info.GetXAxis(), attributes, "x_");
        const bool y = SetupParamInfo(info.GetYAxis(), attributes, "y_");
        // After the axes, so that y_default gives the curve's level.
        curve.SetValue(Math::CConstantFunction(info.GetYInfo().GetDefault()));
        return x && y;
    });
}

bool CSkinModelFactory::StartSurface(const Containers::IConstNamedAttributes& attributes)
{
    return StartPlainFunction<CCaptureSurface>(attributes, "surface", [&](CCaptureSurface& surface) {
        DataModel::Objects::CSurfaceInfo& info = surface.GetEditableInfo();
        const bool x = SetupParamInfo(info.GetXAxis(), attributes, "x_");
        const bool y = SetupParamInfo(info.GetYAxis(), attributes, "y_");
        const bool z = SetupParamInfo(info.GetZAxis(), attributes, "z_");
        // Has to follow the z axis, whose default it reads: a default of 2 makes the surface start
        // at 2 for any x and y.
        surface.SetValue(Math::CConstantBinaryFunction(info.GetZInfo().GetDefault()));
        return x && y && z;
    });
}

// Shared path of the parameters that read one value out of a curve or surface. The queue callback
// queues the connections and tells whether all the needed ids were present.
template <typename TParam, typename TQueue>
bool CSkinModelFactory::StartValueParam(const Containers::IConstNamedAttributes& attributes, const char* kind,
                                        TQueue queue)
{
    const char* id = ReadElementId(attributes, kind);
    if (id == nullptr)
        return false;
    if (!IsRequiredId(id))
        return true;
    auto* param = new TConnectedModelObject<TParam, IConstCaptureParam>();
    // Comes before the queueing: if the model refuses the object, no command is left pointing at
    // it.
    if (!m_model->AddObject(id, static_cast<IConstConnectedParam*>(param), GetRequiredIds(), 1))
        return false;
    // A source queued before a missing one stays queued.
    if (queue(static_cast<TParam&>(*param), GetLookupDictionary()))
        return true;
    // The parameter has already been added at this point and stays in the model; only the result
    // and the log tell of the missing id.
    LogCannotCreate(kind, "an id field is missing.");
    return false;
}

bool CSkinModelFactory::StartCurveValueParam(const Containers::IConstNamedAttributes& attributes)
{
    using Param = CCaptureCurveValueParam;
    return StartValueParam<Param>(attributes, "curve", [&](Param& param, IConstAppObjectsDictionary* objects) {
        // The order counts because && stops at the first missing id: without curve_id, x_param_id
        // is not looked at.
        return QueueSource(*this, objects, attributes, "curve_id", param, &Param::SetCurve) &&
               QueueSource(*this, objects, attributes, "x_param_id", param, &Param::SetX);
    });
}

bool CSkinModelFactory::StartSurfaceValueParam(const Containers::IConstNamedAttributes& attributes)
{
    using Param = CCaptureSurfaceValueParam;
    return StartValueParam<Param>(attributes, "surface", [&](Param& param, IConstAppObjectsDictionary* objects) {
        // All three ids are needed. With surface_id and x_param_id given but no y_param_id, two
        // connections are queued and the element still fails.
        return QueueSource(*this, objects, attributes, "surface_id", param, &Param::SetSurface) &&
               QueueSource(*this, objects, attributes, "x_param_id", param, &Param::SetX) &&
               QueueSource(*this, objects, attributes, "y_param_id", param, &Param::SetY);
    });
}

// Shared path of the two histories. The object starts without a source, which arrives through the
// setter in SOverTime during the link phase.
template <typename TObject>
bool CSkinModelFactory::StartObjectOverTime(const Containers::IConstNamedAttributes& attributes, bool reportsEmptyId)
{
    using Settings = SOverTime<TObject>;
    // A null kind takes the place of the word used for reporting when the element keeps quiet
    // about an empty id.
    const char* id = ReadElementId(attributes, reportsEmptyId ? Settings::kKind : nullptr);
    if (id == nullptr)
        return false;
    if (!IsRequiredId(id))
        return true;
    System::ITimerProvider* timers = m_model->GetTimerProvider();
    // Tested after the required check, so a model without a timer fails only the histories that
    // are needed, and before the constructor below dereferences the pointer.
    if (timers == nullptr)
    {
        LogCannotCreate(Settings::kKind, "the model has no timer.");
        return false;
    }
    // The history is sized from these two; the object bounds it whatever they ask.
    auto* object = new TConnectedModelObject<TObject, typename Settings::Offered>(nullptr, *timers);
    object->SetDuration(attributes.GetIntValue("duration_ms", kDefaultDurationMs));
    // A failure is remembered rather than returned at once, so the history is still added and
    // connected.
    const bool refresh = SetupRefreshTime(*object, attributes, "refresh_time_ms");
    object->GetEditableInfo().SetComment(attributes.GetAttribute("comment"));
    object->GetEditableInfo().SetName(attributes.GetAttribute("name"));
    // Must precede AddPausedParam, which takes the switch's default from this state.
    object->SetPaused(attributes.IsTrue("paused"));
    // Offered through the read-only interface only, because the content comes from the recording.
    if (!m_model->AddObject(id, static_cast<TIConnected<typename Settings::Offered>*>(object), GetRequiredIds(), 1))
        return false;
    HandlePersistentAndExposed(id, attributes);
    AddConnectCommand(new TConnectCommand<TObject, typename Settings::Source>(
        GetLookupDictionary(), object, Settings::kSetSource, attributes.GetAttribute(Settings::kSourceAttribute)));
    // After a refresh time failure the && skips this call, and the history then has no ".paused"
    // switch.
    return refresh && AddPausedParam<TObject>(*this, id, *object, attributes);
}

bool CSkinModelFactory::StartCurveFromParamOverTime(const Containers::IConstNamedAttributes& attributes)
{
    // The true makes an empty id get reported with the word "curve".
    return StartObjectOverTime<CCurveFromParamOverTime>(attributes, true);
}

bool CSkinModelFactory::StartSurfaceFromCurveOverTime(const Containers::IConstNamedAttributes& attributes)
{
    // This element reports an empty id by its result alone.
    return StartObjectOverTime<CCaptureSurfaceFromCurveOverTime>(attributes, false);
}

} // namespace Orvex::AppEngine
