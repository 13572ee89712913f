/*
 * Applies attributes that several elements share, such as the enabled state, direction, refresh
 * time and parameter description, and publishes the same settings as extra objects that can be
 * changed at run time. Such a sub-object gets an id like "<id>.enabled" and is built only if that
 * id is required; when the factory has no list of required ids, all of them are. The wrappers hold
 * pointers to the object they control, so it must outlive their use. SetupParamInfo takes the
 * longest path: type and range first, then a fixed or a changeable text converter, and last a
 * default given as a name.
 */
#include "Orvex/AppEngine/ModelFactory/CSkinModelFactory.h"

#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Core/IDisconnect.h"
#include "Orvex/Core/IEnable.h"
#include "Orvex/Core/IEventProvider.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/Core/IRefreshTime.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/DataModel/AppEngine/ISkinModelExposure.h"
#include "Orvex/DataModel/IReverse.h"
#include "Orvex/DataModel/Objects/AttributeValueParsers.h"
#include "Orvex/DataModel/Objects/CEnumToText.h"
#include "Orvex/DataModel/Objects/CParamDataToText.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/DataModel/Objects/CParamTextEnumValueBuilderString.h"
#include "Orvex/DataModel/Objects/CParamValueToText.h"
#include "Orvex/DataModel/Objects/CStringInfo.h"
#include "Orvex/DataModel/Objects/IParamInfo.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/DataModelProxies/TCaptureValueWrapper.h"

#include <cstdint>
#include <string>

namespace Orvex::AppEngine
{

namespace
{

using DataModel::Objects::CEnumToText;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::CParamTextEnumValueBuilderString;
using DataModel::Objects::CParamValueToText;
using DataModel::Objects::CStringInfo;
using DataModel::Objects::IConstParamInfo;
using DataModel::Objects::IConstStringInfo;
using DataModel::Objects::IParamInfo;

// The free functions below are not members of the factory, so they reach the class's static helper
// through this pointer.
constexpr auto WithPrefix = &CModelAttributeReaders::WithPrefix;

constexpr char kEnumerationMismatch[] =
    "the number of values in the enumeration list is different from specified min/max range";

// IsEnabled lives in a virtual base of IEnable, which a member pointer of
// IEnable cannot reach: the wrapper binds to this view instead.
struct SEnableView
{
    Core::IEnable* object;
    bool IsEnabled() const { return object->IsEnabled(); }
    void SetEnabled(bool enabled) { object->SetEnabled(enabled); }
};

using EnableParamBase = DataModel::TCaptureValueWrapper<SEnableView, IConstParamInfo, CParamInfo, bool, bool>;

// The view is a member constructed before the wrapper that points to it.
struct SEnableViewHolder
{
    SEnableView view;
};

// Bases are built in the order they are listed, so SEnableViewHolder has to stay first: the
// wrapper's constructor receives the address of the view.
class CEnableParam : private SEnableViewHolder, public EnableParamBase
{
public:
    explicit CEnableParam(Core::IEnable& object)
        : SEnableViewHolder{{&object}},
          EnableParamBase(&view, &SEnableView::IsEnabled, &SEnableView::SetEnabled, &object.GetEnabledChangedEvent())
    {
    }
};

using ReverseParam = DataModel::TCaptureValueWrapper<DataModel::IReverse, IConstParamInfo, CParamInfo, bool, bool>;
using RefreshTimeParam =
    DataModel::TCaptureValueWrapper<Core::IRefreshTime, IConstParamInfo, CParamInfo, std::int32_t, std::int32_t>;
using PrecisionString =
    DataModel::TCaptureValueWrapper<CParamValueToText, IConstStringInfo, CStringInfo, const char*, const char*>;

// Re-announces the enumeration builder's converter whenever the number
// format changes, so that texts already shown are made again.
class CFormatRefresh : public Core::IDisconnect
{
public:
    // Connects in the body, when m_command is fully built. The command keeps a pointer to this
    // object, which is why copying is deleted. The builder is held by reference and must outlive
    // this object.
    CFormatRefresh(Core::IEventProvider& formatChanged, CParamTextEnumValueBuilderString& builder)
        : m_formatChanged(&formatChanged), m_builder(builder), m_command(this, &CFormatRefresh::Refresh)
    {
        m_formatChanged->Connect(m_command);
    }
    ~CFormatRefresh() override { Disconnect(); }
    CFormatRefresh(const CFormatRefresh&) = delete;
    CFormatRefresh& operator=(const CFormatRefresh&) = delete;

    // May be called more than once: the first call clears the pointer, so a later one, such as
    // that from the destructor, does nothing and does not touch a provider that may be gone.
    void Disconnect() override
    {
        if (m_formatChanged != nullptr)
            m_formatChanged->DisconnectAll(&m_command);
        m_formatChanged = nullptr;
    }

private:
    void Refresh() { m_builder.Refresh(); }

    Core::IEventProvider* m_formatChanged;
    CParamTextEnumValueBuilderString& m_builder;
    Core::TCommand<CFormatRefresh> m_command;
};

// Gives one less than the number of names: "off;on;auto" yields 2. Null and empty text both yield
// 0, which the caller counts as a single name.
std::int32_t CountSeparators(const char* text)
{
    std::int32_t count = 0;
    for (const char* p = text; p != nullptr && *p != '\0'; ++p)
        count += *p == ';' ? 1 : 0;
    return count;
}

// "<id>.<name>" for an element with an id, else "".
std::string SubObjectId(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    const char* id = attributes.GetAttribute("id");
    if (id == nullptr || *id == '\0')
        return std::string();
    return std::string(id) + "." + name;
}

// An empty id means that the element has no id of its own, so its setting cannot be published.
// Without a list of required ids every other id counts as required.
bool IsRequiredSubObject(CSkinModelFactory& factory, const std::string& id)
{
    ISkinModelExposure* required = factory.GetRequiredIds();
    return !id.empty() && (required == nullptr || required->IsExposed(id.c_str()));
}

// False when nothing under the element's id is required: none of its
// sub-object ids needs to be built and looked up.
bool MayRequireSubObjects(CSkinModelFactory& factory, const Containers::IConstNamedAttributes& attributes)
{
    const ISkinModelExposure* required = factory.GetRequiredIds();
    const char* id = attributes.GetAttribute("id");
    // A missing id also gives true; that costs nothing, since SubObjectId then returns empty ids
    // which are dropped later.
    return required == nullptr || id == nullptr || required->HasExposedBelow(id);
}

// An enumeration's maximum follows its names; a range given otherwise is warned about.
void SetEnumerationRange(CSkinModelFactory& factory, IParamInfo& info, const char* names, bool maxGiven)
{
    const std::int32_t count = 1 + CountSeparators(names);
    if (maxGiven && info.GetMax() - info.GetMin() != static_cast<double>(count - 1) &&
        factory.GetReaderLog() != nullptr)
        factory.GetReaderLog()->LogMessage(Core::IMessageLog::kWarning, kEnumerationMismatch, 0);
    info.SetMax(info.GetMin() + static_cast<double>(count - 1));
}

// The converter of a parameter whose names, number format or minimum may
// change at run time, with the strings that change them when required.
bool SetupDynamicConverter(CSkinModelFactory& factory, IParamInfo& info,
                           const Containers::IConstNamedAttributes& attributes, const char* prefix,
                           const std::string& enumId, const std::string& formatId, bool maxGiven)
{
    ISkinModel& model = factory.GetModel();
    auto* numeric = new CParamValueToText("%.1f", false, "{value}");
    // The format is read before the converter is handed to the builder, and the precision string
    // further down takes its default from it.
    factory.SetupValueFormat(*numeric, attributes, prefix);
    // Takes the numeric converter over and lends it to the description.
    auto* builder = new CParamTextEnumValueBuilderString(&info, numeric);
    builder->SetCaseSensitive(attributes.IsTrue(WithPrefix(prefix, "case_sensitive").c_str()));
    if (const char* outOfBounds = attributes.GetAttribute("out_of_bounds_value"))
        builder->SetOutOfBoundsText(outOfBounds);
    const std::string enumName = WithPrefix(prefix, "enum_values");
    const char* names = attributes.GetAttribute(enumName.c_str());
    // A list of names counts only together with the type "enumeration"; otherwise the range stays
    // as it was read. The range is set before the names are given to the builder.
    if (names != nullptr && attributes.IsValueEqual(WithPrefix(prefix, "type").c_str(), "enumeration"))
    {
        SetEnumerationRange(factory, info, names, maxGiven);
        builder->SetValue(names);
    }
    builder->GetEditableInfo().SetName("Enum Values");

    bool result = true;
    // With an id the builder is published as a string of the model, so writing to that string
    // replaces the names. Without one it only serves as the converter, and the model owns it as a
    // plain connection.
    if (!enumId.empty())
    {
        result = factory.SetupSubObjectInfo(builder->GetEditableInfo(), attributes, enumName.c_str());
        // The call stands left of && so that the builder is added even if its description could
        // not be read. The same order is used for the calls below.
        result = model.AddObject(enumId.c_str(), static_cast<ICaptureString*>(builder), factory.GetRequiredIds(), 1) &&
                 result;
        // Owned objects die in the reverse order of their arrival, so the
        // description may go first: the builder lets go of it before.
        model.AddConnection(builder, false);
    }
    else
    {
        model.AddConnection(builder, true);
    }
    // Without a required format id nobody can change the number format through the model, so
    // neither the precision string nor the refresh is needed.
    if (formatId.empty())
        return result;

    // Writes go to the numeric converter, which the builder keeps alive; its
    // change event tells both the string's listeners and the refresh.
    auto* precision = new PrecisionString(numeric, &CParamValueToText::GetPrecision, &CParamValueToText::SetPrecision,
                                          &numeric->GetEventProvider());
    CStringInfo& precisionInfo = precision->GetEditableInfo();
    precisionInfo.SetName(formatId.c_str());
    result =
        factory.SetupSubObjectInfo(precisionInfo, attributes, WithPrefix(prefix, "value_format").c_str()) && result;
    // Set from the converter, so the default is the format read from the skin and not the
    // constructor's "%.1f".
    precisionInfo.SetDefault(numeric->GetPrecision());
    result = model.AddObject(formatId.c_str(), static_cast<ICaptureString*>(precision), factory.GetRequiredIds(), 1) &&
             result;
    // Added after the builder it refers to. As owned objects die in reverse order, the refresh is
    // disconnected before the builder goes.
    model.AddConnection(new CFormatRefresh(numeric->GetEventProvider(), *builder), true);
    return result;
}

} // namespace

// Common end of the two-state parameters. The texts are given as "text for 0;text for 1", and
// state must be the object's present state, so callers apply the attribute first.
bool CSkinModelFactory::AddSwitchParam(const std::string& id, ICaptureParam* param, CParamInfo& info,
                                       const Containers::IConstNamedAttributes& attributes, const std::string& name,
                                       const char* texts, bool state)
{
    // Replaces the whole description, so it has to come before the converter and the attributes,
    // which would otherwise be lost.
    info = CParamInfo(DataModel::Objects::kParamBoolean, 0.0, 1.0, state ? 1.0 : 0.0, id.c_str());
    info.SetValueToText(new CEnumToText(texts), true);
    const bool result = SetupSubObjectInfo(info, attributes, name.c_str());
    return m_model->AddObject(id.c_str(), param, GetRequiredIds(), 1) && result;
}

// The settings of a sub-object are read from attributes of the same element, with the sub-object's
// name and a dot put before them, for example "enabled." for the switch made by SetupEnable.
bool CSkinModelFactory::SetupSubObjectInfo(DataModel::IObjectInfo& info,
                                           const Containers::IConstNamedAttributes& attributes, const char* name)
{
    return CModelAttributeReaders::SetupObjectInfo(info, attributes, WithPrefix(name, ".").c_str());
}

// Each limit falls back to the value already in the description, so the caller must fill in its
// own range first.
bool CSkinModelFactory::SetupSubParamInfo(IParamInfo& info, const Containers::IConstNamedAttributes& attributes,
                                          const char* name)
{
    const bool result = SetupSubObjectInfo(info, attributes, name);
    info.SetMax(attributes.GetDoubleValue(WithPrefix(name, ".max").c_str(), info.GetMax()));
    info.SetMin(attributes.GetDoubleValue(WithPrefix(name, ".min").c_str(), info.GetMin()));
    info.SetDefault(attributes.GetDoubleValue(WithPrefix(name, ".default").c_str(), info.GetDefault()));
    return result;
}

bool CSkinModelFactory::SetupStringFormat(DataModel::Objects::CParamDataToText& formatter,
                                          const Containers::IConstNamedAttributes& attributes, const char* prefix)
{
    if (const char* content = attributes.GetAttribute(WithPrefix(prefix, "content").c_str()))
        formatter.SetTemplate(content);
    // The template is optional and is left alone if missing, but the number format is always set
    // up, and its result alone decides the return value.
    return SetupValueFormat(formatter.GetNumberConverter(), attributes, prefix);
}

bool CSkinModelFactory::SetupEnable(Core::IEnable& object, const Containers::IConstNamedAttributes& attributes,
                                    const char* prefix)
{
    const std::string name = WithPrefix(prefix, "enabled");
    // The object is on unless the attribute is read as false. This happens even if no parameter is
    // published, and before AddSwitchParam, which is given the resulting state.
    object.SetEnabled(!attributes.IsFalse(name.c_str()));
    const std::string id = SubObjectId(attributes, name.c_str());
    if (!IsRequiredSubObject(*this, id))
        return true;
    auto* param = new CEnableParam(object);
    return AddSwitchParam(id, param, param->GetEditableInfo(), attributes, name, "disabled;enabled",
                          object.IsEnabled());
}

bool CSkinModelFactory::SetupReverse(DataModel::IReverse& object, const Containers::IConstNamedAttributes& attributes,
                                     const char* prefix)
{
    const std::string name = WithPrefix(prefix, "reverse");
    // Off unless the attribute is read as true, the opposite of the enabled state. Applied before
    // the early return, so the direction is right without a published parameter too.
    object.SetReverse(attributes.IsTrue(name.c_str()));
    const std::string id = SubObjectId(attributes, name.c_str());
    if (!IsRequiredSubObject(*this, id))
        return true;
    auto* param = new ReverseParam(&object, &DataModel::IReverse::IsReverse, &DataModel::IReverse::SetReverse,
                                   &object.GetReverseChangedEvent());
    return AddSwitchParam(id, param, param->GetEditableInfo(), attributes, name, "normal;reverse", object.IsReverse());
}

bool CSkinModelFactory::SetupRefreshTime(Core::IRefreshTime& object,
                                         const Containers::IConstNamedAttributes& attributes, const char* name)
{
    const std::string attribute = name != nullptr ? name : "refresh_time_ms";
    const std::int32_t present = object.GetRefreshTime();
    // Without the attribute the present time is simply written back, so the object keeps its own
    // setting.
    object.SetRefreshTime(attributes.GetIntValue(attribute.c_str(), present));
    const std::string id = SubObjectId(attributes, attribute.c_str());
    if (!IsRequiredSubObject(*this, id))
        return true;
    // The object has no change event of its own: the wrapper's tells every write.
    auto* param =
        new RefreshTimeParam(&object, &Core::IRefreshTime::GetRefreshTime, &Core::IRefreshTime::SetRefreshTime);
    CParamInfo& info = param->GetEditableInfo();
    // Gives the range 0 to 1000000 ms as a starting point; SetupSubParamInfo then lets attributes
    // of the element narrow or widen it.
    info = CParamInfo(DataModel::Objects::kParamInteger, 0.0, 1000000.0, present, id.c_str(), "ms");
    const bool result = SetupSubParamInfo(info, attributes, attribute.c_str());
    return m_model->AddObject(id.c_str(), static_cast<ICaptureParam*>(param), GetRequiredIds(), 1) && result;
}

// Fills a parameter's description in an order that later steps rely on: the type may imply a
// range, the attributes may override it, the enumeration counts from the minimum, and the
// converter must be in place before a default can be looked up by name. Failures are collected in
// the result, and the remaining steps still run.
bool CSkinModelFactory::SetupParamInfo(IParamInfo& info, const Containers::IConstNamedAttributes& attributes,
                                       const char* prefix)
{
    auto name = [prefix](const char* attribute) { return CAttributeName(prefix, attribute); };
    const int type = DataModel::Objects::ParseValueType(attributes, name("type").c_str(), info.GetValueType());
    info.SetValueType(type);
    if (type == DataModel::Objects::kParamBoolean || type == DataModel::Objects::kParamTrigger)
    {
        // Only a starting range: explicit "min" and "max" attributes are read afterwards and
        // replace it.
        info.SetMin(0.0);
        info.SetMax(1.0);
    }
    // Remembered now because the description itself cannot tell a given maximum from an inherited
    // one, and only a given one deserves the mismatch warning.
    const bool maxGiven = attributes.GetAttribute(name("max").c_str()) != nullptr;
    info.SetMax(attributes.GetDoubleValue(name("max").c_str(), info.GetMax()));
    info.SetMin(attributes.GetDoubleValue(name("min").c_str(), info.GetMin()));
    info.SetDefault(attributes.GetDoubleValue(name("default").c_str(), info.GetDefault()));
    info.SetUnit(attributes.GetAttribute(name("unit").c_str()));
    bool result = CModelAttributeReaders::SetupObjectInfo(info, attributes, prefix);

    std::string enumId;
    std::string formatId;
    std::string minId;
    if (MayRequireSubObjects(*this, attributes))
    {
        enumId = SubObjectId(attributes, name("enum_values").c_str());
        formatId = SubObjectId(attributes, name("value_format").c_str());
        minId = SubObjectId(attributes, name("min").c_str());
        for (std::string* id : {&enumId, &formatId, &minId})
        {
            // From here on a non-empty id means that the sub-object is really wanted, so the tests
            // below need not ask again.
            if (!IsRequiredSubObject(*this, *id))
                id->clear();
        }
    }
    const char* names = attributes.GetAttribute(name("enum_values").c_str());
    const bool enumeration = attributes.IsValueEqual(name("type").c_str(), "enumeration");
    // One required id is enough to need the changeable converter. The minimum has no object built
    // here; its id only selects this branch, since names are counted from the minimum and a fixed
    // converter would keep the old first value.
    if (!enumId.empty() || !formatId.empty() || !minId.empty())
    {
        // Someone may change the names, the format or the minimum at run time.
        result = SetupDynamicConverter(*this, info, attributes, prefix, enumId, formatId, maxGiven) && result;
    }
    else if (enumeration)
    {
        // Takes its first value from the minimum read above, so this must not move before SetMin.
        auto* converter = new CEnumToText(names, CParamTextEnumValueBuilderString::RoundFirstValue(info.GetMin()));
        converter->SetCaseSensitive(attributes.IsTrue(name("case_sensitive").c_str()));
        if (const char* outOfBounds = attributes.GetAttribute("out_of_bounds_value"))
            converter->SetOutOfBoundsText(outOfBounds);
        if (names != nullptr)
            SetEnumerationRange(*this, info, names, maxGiven);
        info.SetValueToText(converter, true);
    }
    else
    {
        auto* converter = new CParamValueToText("%.1f", false, "{value}");
        SetupValueFormat(*converter, attributes, prefix);
        info.SetValueToText(converter, true);
    }

    // A default may be given as one of the names.
    const char* defaultText = attributes.GetAttribute(name("default").c_str());
    double value = 0.0;
    // Has to be last, as it asks the converter installed above. With the names "Low;Mid;High" and
    // a minimum of 0, the default "Mid" becomes 1. If the text is not recognised, the number read
    // earlier remains the default.
    if (names != nullptr && defaultText != nullptr && info.GetValueToText().TextToValue(defaultText, &value))
        info.SetDefault(value);
    return result;
}

} // namespace Orvex::AppEngine
