// How objects enter a skin model: the dynamic object of each kind, the
// description, capture and metadata sub-objects, and the parameter, string
// and action sub-objects that read fields of the object as model objects.

#include "Orvex/AppEngine/SkinModel/CSkinModel.h"
#include "Orvex/AppEngine/SkinModel/CStringLength.h"
#include "Orvex/Containers/IConstValueIterator.h"
#include "Orvex/Core/IDestroy.h"
#include "Orvex/Core/IEventProvider.h"
#include "Orvex/Core/IRefreshTime.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/CoreUtilities/CEventProviderMux.h"
#include "Orvex/DataModel/Core/ICapture.h"
#include "Orvex/DataModel/ICollection.h"
#include "Orvex/DataModel/IConstObjectInfo.h"
#include "Orvex/DataModel/IObjectsGroup.h"
#include "Orvex/DataModel/Objects/CAction.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CCaptureParamToStringLink.h"
#include "Orvex/DataModel/Objects/CCaptureString.h"
#include "Orvex/DataModel/Objects/CEnumToText.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/DataModel/Objects/CStringInfo.h"
#include "Orvex/DataModel/Objects/IConstActionInfo.h"
#include "Orvex/DataModel/Objects/IConstActionProxy.h"
#include "Orvex/DataModel/Objects/IConstCurveInfo.h"
#include "Orvex/DataModel/Objects/IConstParamInfo.h"
#include "Orvex/DataModel/Objects/IConstSurfaceInfo.h"
#include "Orvex/DataModel/Serialization/CMetadataNesting.h"
#include "Orvex/DataModelProxies/TCaptureValueWrapper.h"
#include "Orvex/DataModelProxies/TConstCaptureValueWrapper.h"
#include "Orvex/Runtime/CDynamicObject.h"
#include "Orvex/Runtime/INamedObjectsFactory.h"
#include "Orvex/Runtime/TypeGUIDs.h"

#include <cfloat>
#include <string>

namespace Orvex::AppEngine
{

namespace
{

namespace Objects = DataModel::Objects;
namespace TypeGUID = Runtime::GUIDs::TypeGUID;
using Exposure = ISkinModelExposure;

// Asks the filter about exactly this id. Without a filter everything is accepted. Callers treat a
// refused id as success, not as an error, so a model with few exposed ids still registers without
// failures.
bool Accepts(const Exposure* filter, const std::string& id)
{
    return filter == nullptr || filter->IsExposed(id.c_str());
}

// False when the filter exposes nothing under id: then none of its
// sub-objects is made, and their ids need not be built and asked for.
bool AcceptsBelow(const Exposure* filter, const std::string& id)
{
    return filter == nullptr || filter->HasExposedBelow(id.c_str());
}

// Hands the object to the model, which destroys what it owns newest first. So whatever an object
// reads from must be owned before it, as the string length is before the field that reads it.
template <typename T>
void Own(CSkinModel& model, T* object)
{
    model.AddOwned(object);
}

// A null name leaves just the suffix. For a parameter named "Gain" the suffix " Min" gives "Gain
// Min".
std::string NameOf(const DataModel::IConstObjectInfo& info, const char* suffix)
{
    const char* name = info.GetName();
    return std::string(name != nullptr ? name : "") + suffix;
}

// The dynamic object of each kind, not owning the object.
using Builder = DataModel::CDynamicObjectBuilder;
// The overload is chosen by the static type of the pointer, so callers cast to the side they want
// to show: a wrapper cast to a const interface gets a read-only entry. The false argument keeps
// the object out of the entry's ownership, so the model's owned list or the caller has to keep it
// alive.
Runtime::IDynamicObject* BuildEntry(const Builder& b, ICaptureParam* o)
{
    return b.CreateParamObject(o, false, 0);
}
Runtime::IDynamicObject* BuildEntry(const Builder& b, const IConstCaptureParam* o)
{
    return b.CreateConstParamObject(o, false, 0);
}
Runtime::IDynamicObject* BuildEntry(const Builder& b, ICaptureCurve* o)
{
    return b.CreateCurveObject(o, false, 0);
}
Runtime::IDynamicObject* BuildEntry(const Builder& b, const IConstCaptureCurve* o)
{
    return b.CreateConstCurveObject(o, false, 0);
}
Runtime::IDynamicObject* BuildEntry(const Builder& b, ICaptureString* o)
{
    return b.CreateStringObject(o, false, 0);
}
Runtime::IDynamicObject* BuildEntry(const Builder& b, const IConstCaptureString* o)
{
    return b.CreateConstStringObject(o, false, 0);
}
Runtime::IDynamicObject* BuildEntry(const Builder& b, ICaptureSurface* o)
{
    return b.CreateSurfaceObject(o, false, 0);
}
Runtime::IDynamicObject* BuildEntry(const Builder& b, const IConstCaptureSurface* o)
{
    return b.CreateConstSurfaceObject(o, false, 0);
}
Runtime::IDynamicObject* BuildEntry(const Builder& b, ICaptureCustomProperty* o)
{
    return b.CreateCustomPropertyObject(o, false, 0);
}
Runtime::IDynamicObject* BuildEntry(const Builder& b, const IConstCaptureCustomProperty* o)
{
    return b.CreateConstCustomPropertyObject(o, false, 0);
}

// The descriptions of a kind's axes.
bool AddDescriptions(CSkinModel& model, const std::string& id, const Objects::IConstParamInfo& info, Exposure* filter)
{
    return model.AddDescription(id, ".info", info, filter);
}
bool AddDescriptions(CSkinModel& model, const std::string& id, const Objects::IConstCurveInfo& info, Exposure* filter)
{
    // The && stops at the first id that is taken: if the dictionary refuses "curve.x_info",
    // "curve.y_info" is not tried. An id the filter leaves out counts as success and does not stop
    // the chain.
    return model.AddDescription(id, ".x_info", info.GetXInfo(), filter) &&
           model.AddDescription(id, ".y_info", info.GetYInfo(), filter);
}
bool AddDescriptions(CSkinModel& model, const std::string& id, const Objects::IConstSurfaceInfo& info, Exposure* filter)
{
    return model.AddDescription(id, ".x_info", info.GetXInfo(), filter) &&
           model.AddDescription(id, ".y_info", info.GetYInfo(), filter) &&
           model.AddDescription(id, ".z_info", info.GetZInfo(), filter);
}
// Catches descriptions that are not those of a parameter, curve or surface, such as a string's,
// through their common base class. The overloads above are closer matches and win for their own
// kinds.
bool AddDescriptions(CSkinModel&, const std::string&, const DataModel::IConstObjectInfo&, Exposure*)
{
    return true;
}

bool AddCapturingAndMetadata(CSkinModel& model, const std::string& id, Core::IConstCapture& capture,
                             const DataModel::IConstObjectInfo& info, Exposure* filter)
{
    // Taken first and kept, so that a failed flag does not stop the metadata from being added; the
    // result still reports either failure.
    const bool capturing = model.AddCapturingFlag(id, capture, filter);
    return model.AddMetadata(id.c_str(), info.GetMetadata(), filter) && capturing;
}

// Registers a value wrapper under its id, owned by the model, with its own
// ".value_changed"; a taken id destroys it.
template <typename TWrapper, typename TSide>
bool AddWrapper(CSkinModel& model, const std::string& id, TWrapper* wrapper, TSide* side, Exposure* filter)
{
    // The entry does not own the wrapper, so a refused id leaves it to be deleted here. The side
    // pointer is the same wrapper seen as one interface, and that type decides whether the entry
    // is writable.
    if (!model.AddEntry(id, BuildEntry(model.GetObjectBuilder(), side)))
    {
        delete wrapper;
        return false;
    }
    // Owned only after the entry is in, since the failing branch above deletes the wrapper itself
    // and a wrapper already owned would be deleted twice.
    Own(model, wrapper);
    return model.AddValueChangedEvent(id, &wrapper->GetValueChangedEvent(), filter);
}

using ConstParamField = DataModel::TConstCaptureValueWrapper<Objects::IConstParamInfo, Objects::IConstParamInfo,
                                                             Objects::CParamInfo, double>;
using ConstUnitField = DataModel::TConstCaptureValueWrapper<Objects::IConstParamInfo, Objects::IConstStringInfo,
                                                            Objects::CStringInfo, const char*>;
using ConstNameField = DataModel::TConstCaptureValueWrapper<DataModel::IConstObjectInfo, Objects::IConstStringInfo,
                                                            Objects::CStringInfo, const char*>;
using ParamField =
    DataModel::TCaptureValueWrapper<Objects::CParamInfo, Objects::IConstParamInfo, Objects::CParamInfo, double, double>;
using TextField = DataModel::TCaptureValueWrapper<Objects::CParamInfo, Objects::IConstStringInfo, Objects::CStringInfo,
                                                  const char*, const char*>;
using StringDefaultField = DataModel::TConstCaptureValueWrapper<Objects::IConstStringInfo, Objects::IConstStringInfo,
                                                                Objects::CStringInfo, const char*>;
using LengthField =
    DataModel::TConstCaptureValueWrapper<CStringLength, Objects::IConstParamInfo, Objects::CParamInfo, double>;
using RunningField =
    DataModel::TConstCaptureValueWrapper<Objects::IConstAction, Objects::IConstParamInfo, Objects::CParamInfo, bool>;

// The numeric fields of a description: read through the interface (read-only
// sub-objects) or the markup parameter's own description (writable ones).
struct SParamField
{
    const char* suffix;
    const char* nameSuffix;
    // The read-only fields use this getter, since they have the description just as an interface.
    // The getter and setter below it need the concrete class that a markup parameter hands out.
    double (Objects::IConstParamInfo::*constGet)() const;
    double (Objects::CParamInfo::*get)() const;
    void (Objects::CParamInfo::*set)(double);
};

// Both parameter builders walk this table, so a new row adds a field to read-only and writable
// parameters alike. The first text is added to the id, the second to the display name.
const SParamField kParamFields[] = {
    {".default", " Default", &Objects::IConstParamInfo::GetDefault, &Objects::CParamInfo::GetDefault,
     &Objects::CParamInfo::SetDefault},
    {".min", " Min", &Objects::IConstParamInfo::GetMin, &Objects::CParamInfo::GetMin, &Objects::CParamInfo::SetMin},
    {".max", " Max", &Objects::IConstParamInfo::GetMax, &Objects::CParamInfo::GetMax, &Objects::CParamInfo::SetMax},
};

Objects::CStringInfo TextInfo(const std::string& name, const char* defaultText)
{
    return Objects::CStringInfo(name.c_str(), nullptr, defaultText);
}

// ".length" and ".default" of a string, then ".capturing" and its metadata.
bool AddStringSubObjects(CSkinModel& model, const std::string& id, const IConstCaptureString& string, Exposure* filter)
{
    const Objects::IConstStringInfo& info = string.GetInfo();
    bool result = true;
    const std::string lengthId = id + ".length";
    if (Accepts(filter, lengthId))
    {
        // The length is an object of its own because the wrapper reads its value through a member
        // function of its source. The model owns it at once, so it stays with the model even when
        // the field's id is taken and the field is deleted.
        auto* length = new CStringLength(string);
        Own(model, length);
        auto* field = new LengthField(length, &CStringLength::GetLength, &string.GetValueChangedEvent());
        field->GetEditableInfo() = Objects::CParamInfo(Objects::kParamReal, 0.0, 1e16, 0.0);
        field->GetEditableInfo().SetName(NameOf(info, " Length").c_str());
        // The call stands before "&& result" so that it runs even after an earlier failure. Each
        // accepted id is tried, and one taken id makes the final result false without stopping the
        // rest.
        result = AddWrapper(model, lengthId, field, static_cast<const IConstCaptureParam*>(field), filter) && result;
    }
    const std::string defaultId = id + ".default";
    if (Accepts(filter, defaultId))
    {
        auto& editable = const_cast<Objects::IConstStringInfo&>(info);
        auto* field =
            new StringDefaultField(&editable, &Objects::IConstStringInfo::GetDefault, &info.GetEventProvider());
        field->GetEditableInfo() = TextInfo(NameOf(info, " Default"), info.GetDefault());
        result = AddWrapper(model, defaultId, field, static_cast<const IConstCaptureString*>(field), filter) && result;
    }
    // The capturing flag wants a non-const capture. It only reads IsCaptured and the two capture
    // events, so the string is not altered.
    auto& capture = const_cast<IConstCaptureString&>(string);
    return AddCapturingAndMetadata(model, id, capture, info, filter) && result;
}

// ".text_value": a string of its own that a link keeps at the parameter's
// value as text, paused with the model.
bool AddTextValue(CSkinModel& model, const std::string& id, const IConstCaptureParam& param, Exposure* filter)
{
    const std::string textId = id + ".text_value";
    // A refused id ends here with success. The string, its sub-objects such as
    // "gain.text_value.length" and the link are then all left out, so no text is kept up to date
    // for an id that cannot be asked for.
    if (!Accepts(filter, textId))
        return true;
    auto* text = new Objects::CCaptureString();
    text->GetEditableInfo().SetName(NameOf(param.GetInfo(), " Value").c_str());
    // The entry shows the string as const: the link writes it, and a skin can just read it. The
    // entry has to be accepted before the link exists, because the link would otherwise point to a
    // string deleted in the failing branch.
    if (!model.AddEntry(textId, BuildEntry(model.GetObjectBuilder(), static_cast<const IConstCaptureString*>(text))))
    {
        delete text;
        return false;
    }
    Own(model, text);
    bool result = model.AddValueChangedEvent(textId, &text->GetValueChangedEvent(), filter);
    // The text is a string object like any other and gets the same sub-objects: for "gain" these
    // are "gain.text_value.length", "gain.text_value.default" and "gain.text_value.capturing",
    // each with its own ".value_changed".
    result = AddStringSubObjects(model, textId, *text, filter) && result;
    // The link only reads the parameter.
    auto* link = new Objects::CCaptureParamToStringLink(const_cast<IConstCaptureParam*>(&param), text);
    link->GetFormatter().SetTemplate("{text_value}");
    link->SetEnabled(true);
    model.AddLink(link, true);
    return result;
}

// The read-only fields of a parameter's description, its value as text,
// ".capturing" and the metadata.
bool AddConstParamSubObjects(CSkinModel& model, const std::string& id, const IConstCaptureParam& param,
                             Exposure* filter)
{
    const Objects::IConstParamInfo& info = param.GetInfo();
    // The numeric, unit and name fields all read this one description and use its event as their
    // change event. The cast only satisfies the wrapper's non-const source type; these fields have
    // getters and no setters.
    auto& source = const_cast<Objects::IConstParamInfo&>(info);
    Core::IEventProvider* changed = &info.GetEventProvider();
    bool result = true;
    for (const SParamField& entry : kParamFields)
    {
        const std::string fieldId = id + entry.suffix;
        if (!Accepts(filter, fieldId))
            continue;
        auto* field = new ConstParamField(&source, entry.constGet, changed);
        Objects::CParamInfo& copy = field->GetEditableInfo();
        // Starts from the parameter's own description and then replaces just what differs: the
        // name, the default and, for a bound, one end of the range.
        copy = Objects::CParamInfo(info);
        copy.SetName(NameOf(info, entry.nameSuffix).c_str());
        // For a range of -60 to 12 with default 0, ".min" gets the range -60 to -60 and default
        // -60, ".max" gets 12 to 12 and default 12, and ".default" keeps -60 to 12 with default 0.
        const double value = (info.*entry.constGet)();
        // The bound it reads is its whole range.
        if (entry.constGet == &Objects::IConstParamInfo::GetMin)
            copy.SetMax(value);
        else if (entry.constGet == &Objects::IConstParamInfo::GetMax)
            copy.SetMin(value);
        copy.SetDefault(value);
        result = AddWrapper(model, fieldId, field, static_cast<const IConstCaptureParam*>(field), filter) && result;
    }
    const std::string unitId = id + ".unit";
    if (Accepts(filter, unitId))
    {
        // Unit and name are text, so they are shown as const strings. A field made through
        // AddWrapper gets just its ".value_changed"; it has no ".length" or ".default" of its own,
        // which also keeps sub-objects from nesting without end.
        auto* field = new ConstUnitField(&source, &Objects::IConstParamInfo::GetUnit, changed);
        field->GetEditableInfo() = TextInfo(NameOf(info, " Unit"), info.GetUnit());
        result = AddWrapper(model, unitId, field, static_cast<const IConstCaptureString*>(field), filter) && result;
    }
    const std::string nameId = id + ".name";
    if (Accepts(filter, nameId))
    {
        auto* field = new ConstNameField(&source, &DataModel::IConstObjectInfo::GetName, changed);
        field->GetEditableInfo() = TextInfo(NameOf(info, " Name"), info.GetName());
        result = AddWrapper(model, nameId, field, static_cast<const IConstCaptureString*>(field), filter) && result;
    }
    result = AddTextValue(model, id, param, filter) && result;
    auto& capture = const_cast<IConstCaptureParam&>(param);
    return AddCapturingAndMetadata(model, id, capture, info, filter) && result;
}

// The writable fields of a markup parameter's description (unbounded range)
// and its value as text.
bool AddWritableParamSubObjects(CSkinModel& model, const std::string& id, Objects::CCaptureParam& param,
                                Exposure* filter)
{
    // Reads and writes go straight to the parameter's own description, so setting "gain.max" moves
    // the real upper bound of "gain". The fields use the description's event as their change
    // event.
    Objects::CParamInfo& info = param.GetEditableInfo();
    Core::IEventProvider* changed = &info.GetEventProvider();
    bool result = true;
    for (const SParamField& entry : kParamFields)
    {
        const std::string fieldId = id + entry.suffix;
        if (!Accepts(filter, fieldId))
            continue;
        auto* field = new ParamField(&info, entry.get, entry.set, changed);
        Objects::CParamInfo& copy = field->GetEditableInfo();
        copy = Objects::CParamInfo(info);
        copy.SetName(NameOf(info, entry.nameSuffix).c_str());
        // The range taken from the parameter must not stay: with 0 to 1, a new upper bound of 5
        // would lie outside the range of the very field that sets it. The widest double range has
        // room for any finite value.
        copy.SetMin(-DBL_MAX);
        copy.SetMax(DBL_MAX);
        copy.SetDefault((info.*entry.get)());
        result = AddWrapper(model, fieldId, field, static_cast<ICaptureParam*>(field), filter) && result;
    }
    struct STextField
    {
        const char* suffix;
        const char* nameSuffix;
        const char* (Objects::CParamInfo::*get)() const;
        void (Objects::CParamInfo::*set)(const char*);
    };
    const STextField textFields[] = {
        {".unit", " Unit", &Objects::CParamInfo::GetUnit, &Objects::CParamInfo::SetUnit},
        {".name", " Name", &Objects::CParamInfo::GetName, &Objects::CParamInfo::SetName},
    };
    for (const STextField& entry : textFields)
    {
        const std::string fieldId = id + entry.suffix;
        if (!Accepts(filter, fieldId))
            continue;
        auto* field = new TextField(&info, entry.get, entry.set, changed);
        field->GetEditableInfo() = TextInfo(NameOf(info, entry.nameSuffix), (info.*entry.get)());
        result = AddWrapper(model, fieldId, field, static_cast<ICaptureString*>(field), filter) && result;
    }
    // Unlike AddConstParamSubObjects, this does not add ".capturing" or metadata; AddObject for
    // CCaptureParam does that after it returns.
    return AddTextValue(model, id, param, filter) && result;
}

// The sub-objects of each kind after its descriptions, ".value_changed" last.
template <typename T, typename IInfo>
bool AddKindSubObjects(CSkinModel& model, const std::string& id, DataModel::TICaptureObject<T, IInfo>& object,
                       Exposure* filter)
{
    // Curves, surfaces and custom properties come through this template. Parameters and strings
    // have overloads of their own below, which are preferred because they match without a
    // conversion to the template's base.
    bool result = AddCapturingAndMetadata(model, id, object, object.GetInfo(), filter);
    // The begin and end actions are made for writable objects; the const form below has none,
    // since its capture can be watched but not started.
    result = model.AddCaptureActions(id, object, filter) && result;
    return model.AddValueChangedEvent(id, &object.GetValueChangedEvent(), filter) && result;
}
template <typename T, typename IInfo>
bool AddKindSubObjects(CSkinModel& model, const std::string& id,
                       const DataModel::TIConstCaptureObject<T, IInfo>& object, Exposure* filter)
{
    auto& capture = const_cast<DataModel::TIConstCaptureObject<T, IInfo>&>(object);
    const bool result = AddCapturingAndMetadata(model, id, capture, object.GetInfo(), filter);
    return model.AddValueChangedEvent(id, &object.GetValueChangedEvent(), filter) && result;
}
// Parameters go through the richer builder, which adds their bounds, unit, name and text besides
// the flag and metadata. Those fields stay read-only even though the parameter's value is
// writable; writable fields are for CCaptureParam.
bool AddKindSubObjects(CSkinModel& model, const std::string& id, ICaptureParam& object, Exposure* filter)
{
    bool result = AddConstParamSubObjects(model, id, object, filter);
    result = model.AddCaptureActions(id, object, filter) && result;
    return model.AddValueChangedEvent(id, &object.GetValueChangedEvent(), filter) && result;
}
bool AddKindSubObjects(CSkinModel& model, const std::string& id, const IConstCaptureParam& object, Exposure* filter)
{
    const bool result = AddConstParamSubObjects(model, id, object, filter);
    return model.AddValueChangedEvent(id, &object.GetValueChangedEvent(), filter) && result;
}
bool AddKindSubObjects(CSkinModel& model, const std::string& id, ICaptureString& object, Exposure* filter)
{
    bool result = AddStringSubObjects(model, id, object, filter);
    result = model.AddCaptureActions(id, object, filter) && result;
    return model.AddValueChangedEvent(id, &object.GetValueChangedEvent(), filter) && result;
}
bool AddKindSubObjects(CSkinModel& model, const std::string& id, const IConstCaptureString& object, Exposure* filter)
{
    const bool result = AddStringSubObjects(model, id, object, filter);
    return model.AddValueChangedEvent(id, &object.GetValueChangedEvent(), filter) && result;
}

// Registration of a capture object of any kind (TObject, writable or not),
// handed over as TOwned. The hook runs when the id was accepted and the
// object and its descriptions were added, before the kind's sub-objects.
template <typename TObject, typename TOwned, typename THook>
bool RegisterCapture(CSkinModel& model, const char* id, TObject* object, TOwned* owned, Exposure* filter,
                     std::int32_t ownership, THook hook, Runtime::IDynamicObject* entry = nullptr)
{
    // Ownership passes before any check, so an object handed over with 1 belongs to the model even
    // when the call returns false, and the caller must not delete it.
    if (ownership == 1)
        Own(model, owned);
    if (id == nullptr || object == nullptr)
    {
        delete entry;
        return false;
    }
    const std::string objectId(id);
    // Both questions are asked separately because the filter may expose a sub-object without its
    // parent. With just "gain.min" exposed, "gain" gets no entry, yet "gain.min" is made and the
    // call still succeeds.
    const bool below = AcceptsBelow(filter, objectId);
    bool result = true;
    if (Accepts(filter, objectId))
    {
        // A taken id stops everything: sub-objects under it would otherwise mix with those of the
        // object that already holds the id.
        if (!model.AddEntry(objectId, entry != nullptr ? entry : BuildEntry(model.GetObjectBuilder(), object)))
            return false;
        if (below)
            result = AddDescriptions(model, objectId, object->GetInfo(), filter);
        // Skipped after a failed description, so a timer proxy whose ".info" id was taken does not
        // join the model's proxies.
        if (result)
            hook();
    }
    else
    {
        delete entry;
    }
    // Sub-objects are attempted even after a failed description, as the call stands before "&&
    // result". With nothing exposed below, the step is skipped and counts as success.
    return (!below || AddKindSubObjects(model, objectId, *object, filter)) && result;
}

template <typename TObject, typename TOwned>
bool RegisterCapture(CSkinModel& model, const char* id, TObject* object, TOwned* owned, Exposure* filter,
                     std::int32_t ownership)
{
    return RegisterCapture(model, id, object, owned, filter, ownership, [] {});
}

// The connected form: the Disconnect part joins the connections once the
// whole registration succeeded under an accepted id.
template <typename TObject, typename TConnected>
bool RegisterConnected(CSkinModel& model, const char* id, TObject* object, TConnected* connected, Exposure* filter,
                       std::int32_t ownership)
{
    const bool result = RegisterCapture(model, id, object, connected, filter, ownership);
    // A null id makes the registration fail, so the filter is not asked about a null text here. It
    // is asked again because registration also succeeds for an id it leaves out, and such an
    // object is not connected.
    if (result && connected != nullptr && Accepts(filter, id))
        model.AddConnection(connected, false);
    return result;
}

// The proxy form: the proxy is refreshed when the model is enabled.
template <typename TObject, typename TProxy>
bool RegisterProxy(CSkinModel& model, const char* id, TObject* object, TProxy* proxy, Exposure* filter,
                   std::int32_t ownership)
{
    // Unlike the timer form, the proxy joins after its sub-objects were tried, and one taken
    // sub-id is enough to keep it out, although the entry itself stays registered.
    const bool result = RegisterCapture(model, id, object, proxy, filter, ownership);
    if (result && proxy != nullptr && Accepts(filter, id))
        model.AddProxy(proxy);
    return result;
}

// The timer-proxy form: the entry also carries the refresh period, and the
// proxy joins before the sub-objects are made.
template <typename TObject, typename TProxy>
bool RegisterTimerProxy(CSkinModel& model, const char* id, TObject* object, TProxy* proxy, Exposure* filter,
                        std::int32_t ownership)
{
    Runtime::IDynamicObject* entry = nullptr;
    // An entry is built here just where RegisterCapture will use one. For a null or refused id it
    // stays null and there is nothing to free.
    if (object != nullptr && id != nullptr && Accepts(filter, id))
    {
        entry = BuildEntry(model.GetObjectBuilder(), object);
        // The proxy gives the period itself, so it is added to the entry without ownership. An
        // entry of another class is registered as it is, without the period.
        if (auto* dynamic = dynamic_cast<Runtime::CDynamicObject*>(entry))
            dynamic->AddInterface<Core::IRefreshTime>(proxy, 0, TypeGUID::IRefreshTime);
    }
    // The hook holds the model by reference, which works because it runs inside this call and is
    // not kept.
    return RegisterCapture(
        model, id, object, proxy, filter, ownership, [&model, proxy] { model.AddProxy(proxy); }, entry);
}

// Each metadata item's interfaces, in the order they are asked for.
struct SMetadataKind
{
    // The type asked of the metadata factory. It must name the same interface as the function in
    // its row, since the item travels as void* and is cast back without a check.
    const char* guid;
    bool (*add)(CSkinModel& model, const char* id, void* item, Exposure* filter);
};

template <typename TObject>
bool AddMetadataItem(CSkinModel& model, const char* id, void* item, Exposure* filter)
{
    // The pointer came from the factory for the GUID of the same row, so the cast restores the
    // type it had. Ownership 1 gives the created item to the model, whether or not its id is free.
    return model.AddObject(id, static_cast<TObject*>(item), filter, 1);
}

// The order matters because the first interface an item offers decides its kind. Each writable one
// stands before its const form, so a writable item is not registered as read-only.
const SMetadataKind kMetadataKinds[] = {
    {TypeGUID::ICaptureParam, &AddMetadataItem<ICaptureParam>},
    {TypeGUID::IConstCaptureParam, &AddMetadataItem<const IConstCaptureParam>},
    {TypeGUID::ICaptureString, &AddMetadataItem<ICaptureString>},
    {TypeGUID::IConstCaptureString, &AddMetadataItem<const IConstCaptureString>},
    {TypeGUID::ICaptureCurve, &AddMetadataItem<ICaptureCurve>},
    {TypeGUID::IConstCaptureCurve, &AddMetadataItem<const IConstCaptureCurve>},
    {TypeGUID::ICaptureSurface, &AddMetadataItem<ICaptureSurface>},
    {TypeGUID::IConstCaptureSurface, &AddMetadataItem<const IConstCaptureSurface>},
    {TypeGUID::ICaptureCustomProperty, &AddMetadataItem<ICaptureCustomProperty>},
    {TypeGUID::IConstCaptureCustomProperty, &AddMetadataItem<const IConstCaptureCustomProperty>},
};

} // namespace

bool CSkinModel::AddEntry(const std::string& id, Runtime::IDynamicObject* entry)
{
    // Ownership 1 hands the entry to the dictionary, which also destroys one whose id it refuses,
    // so callers do not free it. A null entry counts as a failure.
    return entry != nullptr && m_objects.AddObject(id.c_str(), entry, 1);
}

// The filter is not asked here: the event is registered under its id as given, and callers that
// want filtering, such as AddValueChangedEvent, ask first.
bool CSkinModel::AddEvent(const char* id, Core::IEventProvider* event, ISkinModelExposure* /*filter*/,
                          std::int32_t ownership)
{
    auto* object = new Runtime::CDynamicObject(1);
    object->AddInterface(event, ownership == 1 ? 1 : 0, TypeGUID::IEventProvider);
    if (id == nullptr)
    {
        // Deletes an owned event with it, as a refused id does.
        delete object;
        return false;
    }
    return m_objects.AddObject(id, object, 1);
}

bool CSkinModel::AddValueChangedEvent(const std::string& id, Core::IEventProvider* event, ISkinModelExposure* filter)
{
    const std::string eventId = id + ".value_changed";
    if (!Accepts(filter, eventId))
        return true;
    // The 0 leaves the event with the object it belongs to, so destroying the entry does not
    // destroy the event.
    return AddEvent(eventId.c_str(), event, filter, 0);
}

bool CSkinModel::AddDescription(const std::string& id, const char* suffix, const Objects::IConstParamInfo& info,
                                ISkinModelExposure* filter)
{
    const std::string infoId = id + suffix;
    if (!Accepts(filter, infoId))
        return true;
    auto* object = new Runtime::CDynamicObject(1);
    // The entry points at the description it was given and does not own it, so the object that
    // holds the description has to outlive the entry.
    object->AddInterface<const Objects::IConstParamInfo>(&info, 0, TypeGUID::IConstParamInfo);
    return m_objects.AddObject(infoId.c_str(), object, 1);
}

bool CSkinModel::AddCapturingFlag(const std::string& id, Core::IConstCapture& capture, ISkinModelExposure* filter)
{
    using CapturingFlag =
        DataModel::TConstCaptureValueWrapper<Core::IConstCapture, Objects::IConstParamInfo, Objects::CParamInfo, bool>;
    const std::string flagId = id + ".capturing";
    if (!Accepts(filter, flagId))
        return true;
    // Being captured changes at the start and at the end of a capture, so both events are joined
    // into one that the flag can announce.
    auto* mux = new CoreUtilities::CEventProviderMux(capture.GetBeginCaptureEvent(), capture.GetEndCaptureEvent());
    auto* flag = new CapturingFlag(&capture, &Core::IConstCapture::IsCaptured, mux);
    Objects::CParamInfo& info = flag->GetEditableInfo();
    info = Objects::CParamInfo(Objects::kParamBoolean, 0.0, 1.0, 0.0);
    // The name is built from the id, not from a description's name as for the other fields: "gain"
    // gives "gain Capturing".
    info.SetName((id + " Capturing").c_str());
    if (!m_objects.AddObject(flagId.c_str(), m_builder.CreateConstParamObject(flag, false, 0), 1))
    {
        // The flag is deleted before the multiplexer it refers to, the same order as in the
        // model's own destruction.
        delete flag;
        delete mux;
        return false;
    }
    // The flag reads the multiplexer as its event: destroyed first (newest first).
    Own(*this, mux);
    Own(*this, flag);
    return AddValueChangedEvent(flagId, mux, filter);
}

bool CSkinModel::AddCaptureActions(const std::string& id, Core::ICapture& capture, ISkinModelExposure* filter)
{
    struct CaptureAction
    {
        const char* suffix;
        const char* name;
        void (Core::ICapture::*method)();
    };
    static const CaptureAction actions[] = {
        {".BeginCapture", "Begin Capture", &Core::ICapture::BeginCapture},
        {".EndCapture", "End Capture", &Core::ICapture::EndCapture},
    };
    bool result = true;
    for (const CaptureAction& entry : actions)
    {
        const std::string actionId = id + entry.suffix;
        if (!Accepts(filter, actionId))
            continue;
        // The command works on the capture through its address, so the capture has to outlive the
        // action.
        auto* action = new Objects::CAction(new Core::TCommand<Core::ICapture>(&capture, entry.method), true);
        action->GetActionInfo().SetName(entry.name);
        // The entry does not own the action, so the outcome decides: the model takes it on
        // success, and it is deleted here when the id is taken. The loop goes on, so ".EndCapture"
        // is still tried when ".BeginCapture" failed.
        if (m_objects.AddObject(actionId.c_str(), m_builder.CreateActionObject(action, false, 0), 1))
        {
            Own(*this, action);
        }
        else
        {
            delete action;
            result = false;
        }
    }
    return result;
}

bool CSkinModel::AddMetadata(const char* id, const Runtime::INamedObjectsFactory* metadata, ISkinModelExposure* filter)
{
    // Items whose descriptions hold metadata again stop at the shared depth.
    if (metadata == nullptr || id == nullptr || Serialization::CMetadataNesting::IsTooDeep())
        return true;
    // Counts one nesting level for as long as this call runs. Registering an item below can come
    // back here for the item's own metadata, with ids such as "gain.meta.a.meta.b", and the count
    // ends that chain.
    const Serialization::CMetadataNesting level;
    // Creating items from the metadata factory does not change the description.
    auto* factory = const_cast<Runtime::INamedObjectsFactory*>(metadata);
    const std::unique_ptr<Containers::IConstValueIterator<const char*>> names(factory->GetNames());
    if (!names)
        return true;
    bool result = true;
    for (names->First(); !names->IsDone(); names->Next())
    {
        const std::string itemId = std::string(id) + ".meta." + names->GetValue();
        // The item is not even created when its id is refused, so nothing below that id is made
        // either.
        if (!Accepts(filter, itemId))
            continue;
        for (const SMetadataKind& kind : kMetadataKinds)
        {
            // Asks for one interface after the other until the factory makes an object. The break
            // then ends the search, so a name gives one item at most, and a name that fits no kind
            // is passed over without an error.
            if (void* item = factory->CreateObject(names->GetValue(), kind.guid, m_invoker))
            {
                result = kind.add(*this, itemId.c_str(), item, filter) && result;
                break;
            }
        }
    }
    return result;
}

// The markup parameter has a path of its own instead of RegisterCapture because its description is
// editable: ".min", ".max", ".unit" and the like become writable fields. The order is otherwise
// the same: ownership first, then the entry, then the sub-objects.
bool CSkinModel::AddObject(const char* id, Objects::CCaptureParam* object, ISkinModelExposure* filter,
                           std::int32_t ownership)
{
    if (ownership == 1)
        Own(*this, object);
    if (id == nullptr || object == nullptr)
        return false;
    const std::string objectId(id);
    const bool below = AcceptsBelow(filter, objectId);
    bool result = true;
    if (Accepts(filter, objectId))
    {
        if (!AddEntry(objectId, BuildEntry(m_builder, static_cast<ICaptureParam*>(object))))
            return false;
        if (below)
            result = AddDescription(objectId, ".info", object->GetInfo(), filter);
    }
    if (!below)
        return result;
    result = AddWritableParamSubObjects(*this, objectId, *object, filter) && result;
    result = AddCapturingFlag(objectId, *object, filter) && result;
    result = AddCaptureActions(objectId, *object, filter) && result;
    result = AddMetadata(id, object->GetInfo().GetMetadata(), filter) && result;
    // Comes last, after the fields, flag, actions and metadata. With "&& result" behind the call,
    // the event is added even when an earlier id was taken.
    return AddValueChangedEvent(objectId, &object->GetValueChangedEvent(), filter) && result;
}

// clang-format off
bool CSkinModel::AddObject(const char* id, ICaptureParam* o, ISkinModelExposure* f, std::int32_t w) { return RegisterCapture(*this, id, o, o, f, w); }
// The object is passed twice here and in the other connected and proxy forms: the cast gives the
// interface that the entry shows, and the plain pointer is what the model owns and connects or
// refreshes.
bool CSkinModel::AddObject(const char* id, IConnectedParam* o, ISkinModelExposure* f, std::int32_t w) { return RegisterConnected(*this, id, static_cast<ICaptureParam*>(o), o, f, w); }
bool CSkinModel::AddObject(const char* id, IParamProxy* o, ISkinModelExposure* f, std::int32_t w) { return RegisterProxy(*this, id, static_cast<ICaptureParam*>(o), o, f, w); }
bool CSkinModel::AddObject(const char* id, IParamTimerProxy* o, ISkinModelExposure* f, std::int32_t w) { return RegisterTimerProxy(*this, id, static_cast<ICaptureParam*>(o), o, f, w); }
// The const forms of a parameter start here: the entry cannot write the value, and no capture
// actions are made.
bool CSkinModel::AddObject(const char* id, const IConstCaptureParam* o, ISkinModelExposure* f, std::int32_t w) { return RegisterCapture(*this, id, o, o, f, w); }
bool CSkinModel::AddObject(const char* id, IConstConnectedParam* o, ISkinModelExposure* f, std::int32_t w) { return RegisterConnected(*this, id, static_cast<const IConstCaptureParam*>(o), o, f, w); }
bool CSkinModel::AddObject(const char* id, IConstParamProxy* o, ISkinModelExposure* f, std::int32_t w) { return RegisterProxy(*this, id, static_cast<const IConstCaptureParam*>(o), o, f, w); }
bool CSkinModel::AddObject(const char* id, IConstParamTimerProxy* o, ISkinModelExposure* f, std::int32_t w) { return RegisterTimerProxy(*this, id, static_cast<const IConstCaptureParam*>(o), o, f, w); }
bool CSkinModel::AddObject(const char* id, ICaptureCurve* o, ISkinModelExposure* f, std::int32_t w) { return RegisterCapture(*this, id, o, o, f, w); }
bool CSkinModel::AddObject(const char* id, ICurveProxy* o, ISkinModelExposure* f, std::int32_t w) { return RegisterProxy(*this, id, static_cast<ICaptureCurve*>(o), o, f, w); }
bool CSkinModel::AddObject(const char* id, ICurveTimerProxy* o, ISkinModelExposure* f, std::int32_t w) { return RegisterTimerProxy(*this, id, static_cast<ICaptureCurve*>(o), o, f, w); }
bool CSkinModel::AddObject(const char* id, const IConstCaptureCurve* o, ISkinModelExposure* f, std::int32_t w) { return RegisterCapture(*this, id, o, o, f, w); }
bool CSkinModel::AddObject(const char* id, IConstConnectedCurve* o, ISkinModelExposure* f, std::int32_t w) { return RegisterConnected(*this, id, static_cast<const IConstCaptureCurve*>(o), o, f, w); }
bool CSkinModel::AddObject(const char* id, IConstCurveProxy* o, ISkinModelExposure* f, std::int32_t w) { return RegisterProxy(*this, id, static_cast<const IConstCaptureCurve*>(o), o, f, w); }
bool CSkinModel::AddObject(const char* id, IConstCurveTimerProxy* o, ISkinModelExposure* f, std::int32_t w) { return RegisterTimerProxy(*this, id, static_cast<const IConstCaptureCurve*>(o), o, f, w); }
bool CSkinModel::AddObject(const char* id, ICaptureString* o, ISkinModelExposure* f, std::int32_t w) { return RegisterCapture(*this, id, o, o, f, w); }
bool CSkinModel::AddObject(const char* id, IConnectedString* o, ISkinModelExposure* f, std::int32_t w) { return RegisterConnected(*this, id, static_cast<ICaptureString*>(o), o, f, w); }
bool CSkinModel::AddObject(const char* id, IStringProxy* o, ISkinModelExposure* f, std::int32_t w) { return RegisterProxy(*this, id, static_cast<ICaptureString*>(o), o, f, w); }
bool CSkinModel::AddObject(const char* id, IStringTimerProxy* o, ISkinModelExposure* f, std::int32_t w) { return RegisterTimerProxy(*this, id, static_cast<ICaptureString*>(o), o, f, w); }
bool CSkinModel::AddObject(const char* id, const IConstCaptureString* o, ISkinModelExposure* f, std::int32_t w) { return RegisterCapture(*this, id, o, o, f, w); }
bool CSkinModel::AddObject(const char* id, IConstConnectedString* o, ISkinModelExposure* f, std::int32_t w) { return RegisterConnected(*this, id, static_cast<const IConstCaptureString*>(o), o, f, w); }
bool CSkinModel::AddObject(const char* id, IConstStringProxy* o, ISkinModelExposure* f, std::int32_t w) { return RegisterProxy(*this, id, static_cast<const IConstCaptureString*>(o), o, f, w); }
bool CSkinModel::AddObject(const char* id, IConstStringTimerProxy* o, ISkinModelExposure* f, std::int32_t w) { return RegisterTimerProxy(*this, id, static_cast<const IConstCaptureString*>(o), o, f, w); }
// A surface has three descriptions, ".x_info", ".y_info" and ".z_info"; its other sub-objects come
// from the same template as a curve's.
bool CSkinModel::AddObject(const char* id, ICaptureSurface* o, ISkinModelExposure* f, std::int32_t w) { return RegisterCapture(*this, id, o, o, f, w); }
bool CSkinModel::AddObject(const char* id, ISurfaceProxy* o, ISkinModelExposure* f, std::int32_t w) { return RegisterProxy(*this, id, static_cast<ICaptureSurface*>(o), o, f, w); }
bool CSkinModel::AddObject(const char* id, ISurfaceTimerProxy* o, ISkinModelExposure* f, std::int32_t w) { return RegisterTimerProxy(*this, id, static_cast<ICaptureSurface*>(o), o, f, w); }
bool CSkinModel::AddObject(const char* id, const IConstCaptureSurface* o, ISkinModelExposure* f, std::int32_t w) { return RegisterCapture(*this, id, o, o, f, w); }
bool CSkinModel::AddObject(const char* id, IConstConnectedSurface* o, ISkinModelExposure* f, std::int32_t w) { return RegisterConnected(*this, id, static_cast<const IConstCaptureSurface*>(o), o, f, w); }
bool CSkinModel::AddObject(const char* id, IConstSurfaceProxy* o, ISkinModelExposure* f, std::int32_t w) { return RegisterProxy(*this, id, static_cast<const IConstCaptureSurface*>(o), o, f, w); }
bool CSkinModel::AddObject(const char* id, IConstSurfaceTimerProxy* o, ISkinModelExposure* f, std::int32_t w) { return RegisterTimerProxy(*this, id, static_cast<const IConstCaptureSurface*>(o), o, f, w); }
bool CSkinModel::AddObject(const char* id, ICaptureCustomProperty* o, ISkinModelExposure* f, std::int32_t w) { return RegisterCapture(*this, id, o, o, f, w); }
bool CSkinModel::AddObject(const char* id, ICustomPropertyProxy* o, ISkinModelExposure* f, std::int32_t w) { return RegisterProxy(*this, id, static_cast<ICaptureCustomProperty*>(o), o, f, w); }
bool CSkinModel::AddObject(const char* id, ICustomPropertyTimerProxy* o, ISkinModelExposure* f, std::int32_t w) { return RegisterTimerProxy(*this, id, static_cast<ICaptureCustomProperty*>(o), o, f, w); }
bool CSkinModel::AddObject(const char* id, const IConstCaptureCustomProperty* o, ISkinModelExposure* f, std::int32_t w) { return RegisterCapture(*this, id, o, o, f, w); }
bool CSkinModel::AddObject(const char* id, IConstCustomPropertyProxy* o, ISkinModelExposure* f, std::int32_t w) { return RegisterProxy(*this, id, static_cast<const IConstCaptureCustomProperty*>(o), o, f, w); }
bool CSkinModel::AddObject(const char* id, IConstCustomPropertyTimerProxy* o, ISkinModelExposure* f, std::int32_t w) { return RegisterTimerProxy(*this, id, static_cast<const IConstCaptureCustomProperty*>(o), o, f, w); }
// clang-format on

namespace
{

// ".running" and ".name" of an action, then the metadata of its description.
bool AddActionSubObjects(CSkinModel& model, const std::string& id, const Objects::IConstAction& action,
                         Exposure* filter)
{
    const Objects::IConstActionInfo& info = action.GetInfo();
    bool result = true;
    const std::string runningId = id + ".running";
    if (Accepts(filter, runningId))
    {
        auto& source = const_cast<Objects::IConstAction&>(action);
        // The field reads IsExecuting and uses the action's executing event as its change event,
        // so a skin can follow a run without polling.
        auto* field = new RunningField(&source, &Objects::IConstAction::IsExecuting, &action.GetExecutingEvent());
        Objects::CParamInfo& running = field->GetEditableInfo();
        running = Objects::CParamInfo(Objects::kParamBoolean, 0.0, 1.0, 0.0);
        running.SetName(NameOf(info, " Running").c_str());
        // Gives the two states the words stopped and running, so that the flag can be shown as
        // readable text.
        running.SetValueToText(new Objects::CEnumToText("stopped;running", 0), true);
        result = AddWrapper(model, runningId, field, static_cast<const IConstCaptureParam*>(field), filter) && result;
    }
    const std::string nameId = id + ".name";
    if (Accepts(filter, nameId))
    {
        auto& source = const_cast<Objects::IConstActionInfo&>(info);
        auto* field = new ConstNameField(&source, &DataModel::IConstObjectInfo::GetName, &info.GetEventProvider());
        field->GetEditableInfo() = TextInfo(NameOf(info, " Name"), info.GetName());
        result = AddWrapper(model, nameId, field, static_cast<const IConstCaptureString*>(field), filter) && result;
    }
    // An action gets no ".capturing" flag and no ".value_changed" of its own; its state is
    // followed through ".running".
    return model.AddMetadata(id.c_str(), info.GetMetadata(), filter) && result;
}

template <typename TOwned>
bool RegisterAction(CSkinModel& model, const char* id, const Objects::IConstAction* action, TOwned* owned,
                    Exposure* filter, std::int32_t ownership)
{
    if (ownership == 1)
        Own(model, owned);
    if (id == nullptr || action == nullptr)
        return false;
    const std::string actionId(id);
    // The two conditions are joined so that just a taken id is a failure. A refused id skips the
    // entry and goes on to the sub-objects, which may be exposed without it.
    if (Accepts(filter, actionId) &&
        !model.AddEntry(actionId, model.GetObjectBuilder().CreateActionObject(action, false, 0)))
        return false;
    return !AcceptsBelow(filter, actionId) || AddActionSubObjects(model, actionId, *action, filter);
}

template <typename TCollection>
bool RegisterCollection(CSkinModel& model, const char* id, TCollection* collection, Exposure* filter,
                        std::int32_t ownership)
{
    if (ownership == 1)
        Own(model, collection);
    // A refused id is a success, a null id or collection a failure. Both end here, and a
    // collection handed over with ownership 1 stays with the model either way.
    if (id == nullptr || collection == nullptr || !Accepts(filter, id))
        return id != nullptr && collection != nullptr;
    const Builder& builder = model.GetObjectBuilder();
    Runtime::IDynamicObject* entry;
    if constexpr (std::is_const_v<TCollection> || std::is_same_v<TCollection, DataModel::IConstCollection>)
        entry = builder.CreateConstCollectionObject(collection, false, 0);
    else
        entry = builder.CreateCollectionObject(collection, false, 0);
    if (!model.AddEntry(id, entry))
        return false;
    // Connected after the entry is in, so a collection whose id is taken or refused is not
    // connected. No sub-objects are made for a collection.
    model.AddConnection(collection, false);
    return true;
}

template <typename TGroup>
bool RegisterGroup(CSkinModel& model, const char* id, TGroup* group, Exposure* filter, std::int32_t ownership)
{
    // Unlike the other kinds, a null group is turned away before the ownership step.
    if (group == nullptr)
        return false;
    const bool owned = ownership == 1;
    if (owned)
    {
        Own(model, group);
        // Emptied with the model's connections even when refused below: the
        // lookups fill a group whatever its fate, and it must let go of its
        // members before the dictionary frees them.
        model.AddConnection(group, false);
    }
    if (id == nullptr)
        return false;
    const std::string groupId(id);
    const Builder& builder = model.GetObjectBuilder();
    const bool accepted = Accepts(filter, groupId);
    if (accepted)
    {
        Runtime::IDynamicObject* entry;
        if constexpr (std::is_same_v<TGroup, DataModel::IObjectsGroup>)
            entry = builder.CreateObjectsGroupObject(group, false, 0);
        else
            entry = builder.CreateConstObjectsGroupObject(group, false, 0);
        if (!model.AddEntry(groupId, entry))
            return false;
    }
    // AcceptsBelow is not asked first for a group; each step asks the filter about its own id.
    bool result = AddCapturingAndMetadata(model, groupId, *group, group->GetInfo(), filter);
    if constexpr (std::is_same_v<TGroup, DataModel::IObjectsGroup>)
        result = model.AddCaptureActions(groupId, *group, filter) && result;
    result = model.AddValueChangedEvent(groupId, &group->GetValueChangedEvent(), filter) && result;
    // An owned group was connected at the top, and the !owned test keeps it from being connected
    // twice. An unowned one is connected only when its id was accepted and everything succeeded.
    if (result && accepted && !owned)
        model.AddConnection(group, false);
    return result;
}

} // namespace

bool CSkinModel::AddObject(const char* id, const Objects::IConstAction* object, ISkinModelExposure* filter,
                           std::int32_t ownership)
{
    return RegisterAction(*this, id, object, object, filter, ownership);
}

bool CSkinModel::AddObject(const char* id, Objects::IConstActionProxy* object, ISkinModelExposure* filter,
                           std::int32_t ownership)
{
    const bool result = RegisterAction(*this, id, object, object, filter, ownership);
    // The proxy joins the model's proxies only under an accepted id. A null id has already failed
    // in RegisterAction, so the filter is given a real text.
    if (result && object != nullptr && Accepts(filter, id))
        AddProxy(object);
    return result;
}

bool CSkinModel::AddObject(const char* id, IConnectedAction* object, ISkinModelExposure* filter, std::int32_t ownership)
{
    const bool result = RegisterAction(*this, id, object, object, filter, ownership);
    // Follows the same tests as the proxy form, but the action joins the model's connections
    // instead of its proxies.
    if (result && object != nullptr && Accepts(filter, id))
        AddConnection(object, false);
    return result;
}

bool CSkinModel::AddObject(const char* id, DataModel::IConstCollection* object, ISkinModelExposure* filter,
                           std::int32_t ownership)
{
    return RegisterCollection(*this, id, object, filter, ownership);
}

bool CSkinModel::AddObject(const char* id, DataModel::ICollection* object, ISkinModelExposure* filter,
                           std::int32_t ownership)
{
    return RegisterCollection(*this, id, object, filter, ownership);
}

bool CSkinModel::AddObject(const char* id, DataModel::IObjectsGroup* object, ISkinModelExposure* filter,
                           std::int32_t ownership)
{
    // With this type the template also makes the ".BeginCapture" and ".EndCapture" actions; the
    // const overload below leaves them out.
    return RegisterGroup(*this, id, object, filter, ownership);
}

bool CSkinModel::AddObject(const char* id, DataModel::IConstObjectsGroup* object, ISkinModelExposure* filter,
                           std::int32_t ownership)
{
    return RegisterGroup(*this, id, object, filter, ownership);
}

} // namespace Orvex::AppEngine
