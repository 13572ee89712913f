// The exposure steps of CSkinUIElementsHandlerBase: layout, cell-option,
// widget, window, skin-window and viewer-axis properties as model objects.
#include "Orvex/AppEngine/SkinBindings/CSkinUIElementsHandlerBase.h"

#include "Orvex/AppEngine/SkinBindings/CWindowController.h"
#include "Orvex/AppEngine/SkinBindings/ISkinWidget.h"
#include "Orvex/AppEngine/SkinBindings/WidgetEventExposure.h"
#include "Orvex/Core/Align.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/CoreUtilities/CStringUtilities.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/DataModel/AppEngine/ISkinModelExposure.h"
#include "Orvex/DataModel/Controls/IParamViewerConfig.h"
#include "Orvex/DataModel/Objects/CAction.h"
#include "Orvex/DataModel/Objects/CEnumToText.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/DataModel/Objects/CParamValueToText.h"
#include "Orvex/DataModel/Objects/CStringInfo.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/DataModelProxies/ModelObjectsExposure.h"
#include "Orvex/DataModelProxies/TConstCaptureValueSubStructWrapper.h"
#include "Orvex/GUI/IWidgetBase.h"
#include "Orvex/Layout/CBaseGroupLayoutCell.h"
#include "Orvex/Layout/CGroupLayoutCell.h"
#include "Orvex/Layout/ILayoutOptions.h"
#include "Orvex/Runtime/IDynamicObjectsDictionary.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

namespace Orvex::AppEngine
{

namespace
{

using Containers::IConstNamedAttributes;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::CStringInfo;
using DataModel::Objects::IConstParamInfo;
using DataModel::Objects::IConstStringInfo;
namespace SubStruct = DataModel::SubStruct;

// The largest 32-bit integer, 2147483647, kept as a double because every range passed to Describe
// is a pair of doubles. A double holds it exactly, so no rounding pushes it past what an integer
// property can store.
constexpr double kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr int kBoolean = DataModel::Objects::kParamBoolean;
constexpr int kInteger = DataModel::Objects::kParamInteger;
constexpr int kReal = DataModel::Objects::kParamReal;

// Which attribute set-up a description gets: none, the sub-object
// attributes, or those and the range overrides ("<name>.max", ...).
enum class ESetup
{
    // Add calls neither set-up function for this value, so the description reaches the wrapper
    // unchanged.
    kNone,
    kObject,
    // Add compiles this branch only for infos derived from IParamInfo. For another info type the
    // value would do no set-up at all, not even the sub-object attributes, so such rows have to
    // use kObject.
    kParam,
};

// A description: "%…" texts are a number format, other texts the names of
// the values from 0, none keeps the converter the type gives. Only read
// into a CParamInfo (MakeInfo) for a property that is made: most are not
// wanted, and the info with its converters is the costly part.
struct SDescription
{
    int type;
    double min;
    double max;
    double defaultValue;
    // Borrowed, as is texts: the description holds the bare pointer. A caller may pass the text of
    // a temporary string, because that string lives until the end of the full expression, and
    // MakeInfo reads it within that.
    const char* displayName;
    const char* texts;
};

// Only packs its arguments. The getters called to fill them still run for a property nobody wants,
// since arguments are evaluated before Add can check the name; only the info and the wrapper are
// put off.
SDescription Describe(int type, double min, double max, double defaultValue, const char* displayName,
                      const char* texts = nullptr)
{
    return {type, min, max, defaultValue, displayName, texts};
}

// Turns a description into an info with its converter. "%.0f" starts with a percent sign and
// becomes a number format; "left;center;right" does not and becomes a list of names, so the value
// 1 reads "center".
CParamInfo MakeInfo(const SDescription& description)
{
    CParamInfo info(description.type, description.min, description.max, description.defaultValue,
                    description.displayName);
    const char* texts = description.texts;
    // The null test has to come first, as it guards the look at the first character. An empty but
    // non-null text fails the '%' test and so goes to the name list, not to the type's own
    // converter.
    if (texts != nullptr && texts[0] == '%')
        info.SetValueToText(new DataModel::Objects::CParamValueToText(texts, false, "{value}"), true);
    else if (texts != nullptr)
        info.SetValueToText(new DataModel::Objects::CEnumToText(texts), true);
    return info;
}

// Any other info is used as it is.
template <typename TInfo>
TInfo MakeInfo(const TInfo& info)
{
    // An SDescription does not end up here: both overloads take it by const reference, and the
    // non-template one wins the tie. The CStringInfo of a window title does, and is copied so that
    // set-up can change the copy.
    return info;
}

// The rows of one element's step: each makes "<id>.<property>" when the
// exposure set wants it.
class CPropertyRows
{
public:
    // A null id becomes an empty string, since building a std::string from null is undefined, and
    // HasId then reports it. The factory, the model and the attributes are kept by reference, so
    // the rows must not outlive them.
    CPropertyRows(CSkinModelFactory& factory, ISkinModel& model, const char* id,
                  const IConstNamedAttributes& attributes)
        : m_factory(factory), m_model(model), m_exposure(factory.GetObjectFilter()), m_id(id != nullptr ? id : ""),
          m_attributes(attributes)
    {
    }

    // Callers test this before adding rows. Without it an element that has no id would register
    // names such as ".width", the same ones for each such element.
    bool HasId() const { return !m_id.empty(); }

    // The property's object: described, set up with the attributes after
    // setupName (the property name when null), then made by make() and
    // registered. False when the set-up or the registration failed.
    template <typename TDescription, typename TMake>
    bool Add(const char* property, const TDescription& description, ESetup setup, TMake make,
             const char* setupName = nullptr)
    {
        // A reference to the shared buffer, not a copy. It is still needed for AddObject at the
        // end, so nothing called in between, make() included, may add a row through the same
        // CPropertyRows.
        const std::string& name = MakeName(property);
        // An unwanted property counts as success, because the callers join their rows with && and
        // a false here would stop the ones after it.
        if (!IsWanted(name))
            return true;
        // CParamInfo for a description, otherwise a copy of the info passed in. The type chosen
        // here also decides below whether the range overrides can be compiled.
        auto info = MakeInfo(description);
        using TInfo = decltype(info);
        const char* attributeName = setupName != nullptr ? setupName : property;
        // Set-up works on the local info and comes before make(), so a failure can return without
        // a wrapper to free.
        if (setup == ESetup::kObject && !m_factory.SetupSubObjectInfo(info, m_attributes, attributeName))
            return false;
        // Has to be a compile-time test: with a plain if, the call below would also have to
        // compile for a string info, which has no numeric range.
        if constexpr (std::is_base_of_v<DataModel::Objects::IParamInfo, TInfo>)
        {
            if (setup == ESetup::kParam && !m_factory.SetupSubParamInfo(info, m_attributes, attributeName))
                return false;
        }
        // The first point at which the wrapper exists. The makers return lambdas rather than
        // finished objects so that an unwanted or failed property allocates none.
        auto* wrapper = make();
        // The makers build the wrapper without the info, so it is filled in here, before
        // registration makes the object available through the model.
        wrapper->GetEditableInfo() = info;
        using Wrapper = std::remove_pointer_t<decltype(wrapper)>;
        // The static type of the pointer selects the AddObject overload. The writable interfaces
        // are tried first; the last branch takes wrappers that have neither, such as the read-only
        // positions from PositionMember.
        if constexpr (std::is_base_of_v<DataModel::ICaptureParam, Wrapper>)
            return m_model.AddObject(name.c_str(), static_cast<DataModel::ICaptureParam*>(wrapper), m_exposure, 1);
        else if constexpr (std::is_base_of_v<DataModel::ICaptureString, Wrapper>)
            return m_model.AddObject(name.c_str(), static_cast<DataModel::ICaptureString*>(wrapper), m_exposure, 1);
        else
            return m_model.AddObject(name.c_str(), static_cast<const DataModel::IConstCaptureParam*>(wrapper),
                                     m_exposure, 1);
    }

    // An always enabled action that runs the command.
    bool AddAction(const char* property, Core::ICommand* command)
    {
        const std::string& name = MakeName(property);
        if (!IsWanted(name))
        {
            // Unlike the wrappers in Add, the command is already allocated when the row is
            // reached, so it has to be freed here when no action is going to hold it.
            delete command;
            return true;
        }
        // From here the command belongs with the action and is no longer deleted by this method.
        auto* action = new DataModel::Objects::CAction(command, true);
        return m_model.AddObject(name.c_str(), static_cast<const DataModel::Objects::IConstAction*>(action), m_exposure,
                                 1);
    }

private:
    // "<id>.<property>" in the one buffer the rows share.
    const std::string& MakeName(const char* property)
    {
        // With the id "panel" and the property "width" this gives "panel.width". assign() replaces
        // the previous row's name but can reuse its storage, and the result is overwritten by the
        // next call.
        m_name.assign(m_id).append(1, '.').append(property);
        return m_name;
    }

    bool IsWanted(const std::string& name) const
    {
        // No exposure set means that everything is wanted. ExposeWidgetProperties treats the same
        // null the other way round and returns before adding its rows.
        return m_exposure == nullptr || m_exposure->IsExposed(name.c_str());
    }

    CSkinModelFactory& m_factory;
    ISkinModel& m_model;
    // May be null. It is read once in the constructor and serves both the name check here and the
    // AddObject calls.
    ISkinModelExposure* m_exposure;
    // An own copy of the id, unlike the attributes, which are only referred to.
    std::string m_id;
    std::string m_name;
    const IConstNamedAttributes& m_attributes;
};

// The result of a getter and the argument of a setter.
template <typename TMember>
struct TMemberTypes;
// Matches const getters without arguments, so bool (GUI::IObject::*)() const gives bool. The class
// is deduced but not used, which lets the getter come from a base of the owner. A non-const getter
// finds no definition and fails to compile.
template <typename R, typename C>
struct TMemberTypes<R (C::*)() const>
{
    using Result = R;
};
// Matches setters that return void and take one argument. The argument type is kept as declared,
// references included, and may differ from the getter's result.
template <typename A, typename C>
struct TMemberTypes<void (C::*)(A)>
{
    using Argument = A;
};

// Makers of the wrappers over an owner's getter and setter (which may be
// declared in a base of the owner), with the owner's event or, when null,
// the wrapper's own.
template <typename Owner, typename TGetter, typename TSetter>
auto Writable(Owner* owner, TGetter getter, TSetter setter, Core::IEventProvider* event = nullptr)
{
    using Wrapper =
        DataModel::TCaptureValueWrapper<Owner, IConstParamInfo, CParamInfo, typename TMemberTypes<TGetter>::Result,
                                        typename TMemberTypes<TSetter>::Argument>;
    // Copies the pointers, not the owner. The owner and the event must therefore still exist when
    // Add calls this, and for as long as the wrapper uses them.
    return [=] { return new Wrapper(owner, getter, setter, event); };
}

// Owner is deduced from the object and from both member pointers, and these must agree. A getter
// or setter declared in a base does not match here, whereas Writable takes its types separately
// and accepts it.
template <typename Owner>
auto WritableText(Owner* owner, const char* (Owner::*getter)() const, void (Owner::*setter)(const char*))
{
    using Wrapper = DataModel::TCaptureValueWrapper<Owner, IConstStringInfo, CStringInfo, const char*, const char*>;
    return [=] { return new Wrapper(owner, getter, setter); };
}

// Exposes one integer of a struct the cell only hands over whole. The getter fetches the struct
// and member picks the integer; memberSetter writes the integer into a struct and setter gives
// that struct to the cell. Both member functions must name the same Struct, since it is deduced
// from them.
template <typename Struct, typename TGetter, typename TSetter>
auto WritableMember(Layout::CBaseGroupLayoutCell* cell, TGetter getter, std::int32_t (*member)(const Struct&),
                    TSetter setter, void (*memberSetter)(Struct&, std::int32_t), Core::IEventProvider* event = nullptr)
{
    using Wrapper =
        DataModel::TCaptureValueSubStructWrapper<Layout::CBaseGroupLayoutCell, IConstParamInfo, CParamInfo, Struct>;
    return [=] { return new Wrapper(cell, getter, member, setter, memberSetter, event); };
}

// Read-only, as no setter is passed: the model can show a position but not move the cell through
// it. The cell's event is looked up when the lambda runs, so the cell must still exist then.
auto PositionMember(Layout::CBaseGroupLayoutCell* cell, std::int32_t (*member)(const Core::C2DPoint&))
{
    return [=] {
        return new DataModel::TConstCaptureValueSubStructWrapper<Layout::CBaseGroupLayoutCell, IConstParamInfo,
                                                                 CParamInfo, Core::C2DPoint>(
            cell, &Layout::CBaseGroupLayoutCell::GetPosition, member, &cell->GetPositionChangedEvent());
    };
}

// Of a size's minimum and maximum: the range a "width" or "height" shows.
double RangeMin(std::int32_t minimum)
{
    // A minimum of -1 or 0 gives 0, one of 120 gives 120. A size left without a minimum thus gets
    // a range that starts at zero and not below it.
    return minimum > 0 ? minimum : 0.0;
}

double RangeMax(std::int32_t maximum)
{
    // Only negative values mean no limit: -1 gives 2147483647, 400 stays 400, and 0 stays 0, which
    // leaves a range with no room above zero.
    return maximum < 0 ? kIntMax : maximum;
}

// "0.4", or "40%"; clamped to 0..1, 1 when absent or unreadable.
double ReadOpacity(const char* text)
{
    double value = 1.0;
    const std::int32_t used = CoreUtilities::ParseDouble(text, &value);
    // A text without a number leaves here, so the percent test below sees only texts that gave
    // one.
    if (used == 0)
        return 1.0;
    // The division must come before the clamp: "40%" gives 40, then 0.4. Clamped first, 40 would
    // become 1 and end as 0.01. Without the sign, "40" is simply clamped to 1.
    if (std::strchr(text, '%') != nullptr)
        value /= 100.0;
    return std::clamp(value, 0.0, 1.0);
}

} // namespace

// The rows are joined with &&, so the first failure ends the step and returns false, and the rows
// registered before it stay in the model. A cell without an id exposes nothing and still succeeds.
bool CSkinUIElementsHandlerBase::ExposeLayoutOptions(Layout::CBaseGroupLayoutCell& cell,
                                                     const IConstNamedAttributes& attributes)
{
    CPropertyRows rows(m_modelFactory, GetModelInUse(), attributes.GetAttribute("id"), attributes);
    if (!rows.HasId())
        return true;
    using Cell = Layout::CBaseGroupLayoutCell;
    Cell* owner = &cell;
    // Read once for the defaults and ranges below. The range of "width" and "height" comes from
    // the limits the cell has now, while the wrappers go on calling the cell's getters.
    const Core::C2DSize minSize = cell.GetMinSize();
    const Core::C2DSize maxSize = cell.GetMaxSize();
    const Core::C2DSize size = cell.GetSize();
    const Core::C2DPoint position = cell.GetPosition();
    // Widens the range when the cell already scales beyond 100, so that the current value stays
    // inside it: a scaling of 150 gives 0 to 150, one of 80 gives 0 to 100.
    const double scalingMax = std::max(100.0, cell.GetScaling());
    // Rows whose value picks a name, such as the alignments, use kObject: their range has to match
    // the list of names, so it takes no overrides. Free numbers use kParam. The minimum and
    // maximum sizes start at -1 so that "no limit" can be entered. The offsets default to 0, not
    // to the cell's present offset. The commands at the end are allocated only when the rows
    // before them succeeded, so a failure leaves none behind.
    return rows.Add("h_margin",
                    Describe(kInteger, attributes.GetIntValue("min_h_margin", -100),
                             attributes.GetIntValue("max_h_margin", 100), cell.GetHMargin(), "H Margin", "%.0f"),
                    ESetup::kParam, Writable(owner, &Cell::GetHMargin, &Cell::SetHMargin)) &&
           rows.Add("v_margin",
                    Describe(kInteger, attributes.GetIntValue("min_v_margin", -100),
                             attributes.GetIntValue("max_v_margin", 100), cell.GetVMargin(), "V Margin", "%.0f"),
                    ESetup::kParam, Writable(owner, &Cell::GetVMargin, &Cell::SetVMargin)) &&
           rows.Add("internal_h_align",
                    Describe(kInteger, 0, 2, cell.GetInternalHAlign(), "Internal H-Align", "left;center;right"),
                    ESetup::kObject, Writable(owner, &Cell::GetInternalHAlign, &Cell::SetInternalHAlign)) &&
           rows.Add("internal_v_align",
                    Describe(kInteger, 0, 2, cell.GetInternalVAlign(), "Internal V-Align", "top;center;bottom"),
                    ESetup::kObject, Writable(owner, &Cell::GetInternalVAlign, &Cell::SetInternalVAlign)) &&
           rows.Add("display", Describe(kBoolean, 0, 1, cell.GetDisplay() ? 1 : 0, "Display", "false;true"),
                    ESetup::kObject, Writable(owner, &Cell::GetDisplay, &Cell::SetDisplay)) &&
           rows.Add("scaling", Describe(kReal, 0, scalingMax, cell.GetScaling(), "Scaling"), ESetup::kParam,
                    Writable(owner, &Cell::GetScaling, &Cell::SetScaling)) &&
           rows.Add("width",
                    Describe(kInteger, RangeMin(minSize.width), RangeMax(maxSize.width), size.width, "Width", "%.0f"),
                    ESetup::kParam,
                    WritableMember(owner, &Cell::GetSize, &SubStruct::GetWidth, &Cell::SetFixedWidth,
                                   &SubStruct::SetWidth, &cell.GetSizeChangedEvent())) &&
           rows.Add(
               "height",
               Describe(kInteger, RangeMin(minSize.height), RangeMax(maxSize.height), size.height, "Height", "%.0f"),
               ESetup::kParam,
               WritableMember(owner, &Cell::GetSize, &SubStruct::GetHeight, &Cell::SetFixedHeight,
                              &SubStruct::SetHeight, &cell.GetSizeChangedEvent())) &&
           rows.Add("min_width", Describe(kInteger, -1, kIntMax, minSize.width, "Min Width", "%.0f"), ESetup::kParam,
                    WritableMember(owner, &Cell::GetMinSize, &SubStruct::GetWidth, &Cell::SetMinSize,
                                   &SubStruct::SetWidth)) &&
           rows.Add("min_height", Describe(kInteger, -1, kIntMax, minSize.height, "Min Height", "%.0f"), ESetup::kParam,
                    WritableMember(owner, &Cell::GetMinSize, &SubStruct::GetHeight, &Cell::SetMinSize,
                                   &SubStruct::SetHeight)) &&
           rows.Add("max_width", Describe(kInteger, -1, kIntMax, maxSize.width, "Max Width", "%.0f"), ESetup::kParam,
                    WritableMember(owner, &Cell::GetMaxSize, &SubStruct::GetWidth, &Cell::SetMaxSize,
                                   &SubStruct::SetWidth)) &&
           rows.Add("max_height", Describe(kInteger, -1, kIntMax, maxSize.height, "Max Height", "%.0f"), ESetup::kParam,
                    WritableMember(owner, &Cell::GetMaxSize, &SubStruct::GetHeight, &Cell::SetMaxSize,
                                   &SubStruct::SetHeight)) &&
           rows.Add("h_position", Describe(kInteger, 0, kIntMax, position.x, "H Position", "%.0f"), ESetup::kParam,
                    PositionMember(owner, &SubStruct::GetX)) &&
           rows.Add("v_position", Describe(kInteger, 0, kIntMax, position.y, "V Position", "%.0f"), ESetup::kParam,
                    PositionMember(owner, &SubStruct::GetY)) &&
           rows.Add("h_offset", Describe(kInteger, 0, kIntMax, 0, "Horizontal Offset", "%.0f"), ESetup::kParam,
                    WritableMember(owner, &Cell::GetOffset, &SubStruct::GetX, &Cell::SetOffset, &SubStruct::SetX)) &&
           rows.Add("v_offset", Describe(kInteger, 0, kIntMax, 0, "Vertical Offset", "%.0f"), ESetup::kParam,
                    WritableMember(owner, &Cell::GetOffset, &SubStruct::GetY, &Cell::SetOffset, &SubStruct::SetY)) &&
           rows.AddAction("BeginLayoutChange", new Core::TCommand<Cell>(owner, &Cell::BeginUpdate)) &&
           rows.AddAction("EndLayoutChange", new Core::TCommand<Cell>(owner, &Cell::EndUpdate));
}

bool CSkinUIElementsHandlerBase::ExposeGroupProperties(Layout::CGroupLayoutCell& cell,
                                                       const IConstNamedAttributes& attributes)
{
    CPropertyRows rows(m_modelFactory, GetModelInUse(), attributes.GetAttribute("id"), attributes);
    if (!rows.HasId())
        return true;
    using Cell = Layout::CGroupLayoutCell;
    // The layout type stays within 0 to 2 to match its three names, so 1 reads "vertical". Spacing
    // can have its range changed twice: min_spacing and max_spacing replace the defaults of -100
    // and 100, then the kParam set-up applies its overrides.
    return rows.Add("layout_type",
                    Describe(kInteger, 0, 2, cell.GetLayoutType(), "Layout", "horizontal;vertical;stack"),
                    ESetup::kObject, Writable(&cell, &Cell::GetLayoutType, &Cell::SetLayoutType)) &&
           rows.Add("spacing",
                    Describe(kInteger, attributes.GetIntValue("min_spacing", -100),
                             attributes.GetIntValue("max_spacing", 100), cell.GetSpacing(), "Spacing", "%.0f"),
                    ESetup::kParam, Writable(&cell, &Cell::GetSpacing, &Cell::SetSpacing)) &&
           rows.Add("reflow", Describe(kBoolean, 0, 1, cell.GetReflow() ? 1 : 0, "Reflow", "Off;On"), ESetup::kObject,
                    Writable(&cell, &Cell::GetReflow, &Cell::SetReflow));
}

bool CSkinUIElementsHandlerBase::ExposeCellOptions(Layout::ILayoutOptions& options,
                                                   const IConstNamedAttributes& attributes)
{
    CPropertyRows rows(m_modelFactory, GetModelInUse(), attributes.GetAttribute("id"), attributes);
    if (!rows.HasId())
        return true;
    using Options = Layout::ILayoutOptions;
    // The alignments are those of the options object, separate from the internal ones of a cell,
    // and have names of their own. Only flex takes range overrides; its format shows no decimals
    // although the value is real, so 2.5 is stored but not shown as such.
    return rows.Add("h_align", Describe(kInteger, 0, 2, options.GetHAlign(), "H Align", "left;center;right"),
                    ESetup::kObject, Writable(&options, &Options::GetHAlign, &Options::SetHAlign)) &&
           rows.Add("v_align", Describe(kInteger, 0, 2, options.GetVAlign(), "V Align", "top;center;bottom"),
                    ESetup::kObject, Writable(&options, &Options::GetVAlign, &Options::SetVAlign)) &&
           rows.Add("flex", Describe(kReal, 0, 100, options.GetFlex(), "Flex", "%.0f"), ESetup::kParam,
                    Writable(&options, &Options::GetFlex, &Options::SetFlex));
}

bool CSkinUIElementsHandlerBase::ExposeWidgetProperties(GUI::IWidgetBase& widget,
                                                        const IConstNamedAttributes& attributes, double pixelScale)
{
    CPropertyRows rows(m_modelFactory, GetModelInUse(), attributes.GetAttribute("id"), attributes);
    if (!rows.HasId())
        return true;
    // The input objects are made only for names a skin asked for: without
    // a set of them there is none.
    ISkinModelExposure* exposure = m_modelFactory.GetObjectFilter();
    // This also leaves out "focus" and "opacity", although the rows themselves would accept every
    // name when there is no set.
    if (exposure == nullptr)
        return true;
    // Not null at this point: HasId has already turned away a missing or empty id.
    const char* id = attributes.GetAttribute("id");
    const char* handledKeys = attributes.GetAttribute("handled_keys");
    ISkinModel& model = GetModelInUse();
    // Gives the mouse and key steps the same attribute set-up as the rows. It refers to the
    // attributes by reference, so it is valid only during this call and must not be stored.
    const DescriptionSetup setup = [this, &attributes](DataModel::IObjectInfo& info, const char* property) {
        return m_modelFactory.SetupSubObjectInfo(info, attributes, property);
    };
    // The focus and opacity wrappers are made over this base interface, so that the owner type and
    // the member pointers name the same class.
    GUI::IObject* object = &widget;
    using Object = GUI::IObject;
    // The input objects come first and the rows last, and a failure skips what follows. The key
    // step runs twice with the same keys, differing only in its flag. Focus defaults to 0 whatever
    // the widget's state, while opacity defaults to its current value.
    return ExposeWidgetMouseOver(model, *exposure, id, widget) &&
           ExposeWidgetMouseEvents(model, *exposure, id, widget, pixelScale, setup) &&
           ExposeWidgetKeyEvents(model, *exposure, id, widget, handledKeys, false, setup) &&
           ExposeWidgetKeyEvents(model, *exposure, id, widget, handledKeys, true, setup) &&
           rows.Add("focus", Describe(kBoolean, 0, 1, 0, nullptr), ESetup::kObject,
                    Writable(object, &Object::HasFocus, &Object::SetFocus, &widget.GetFocusChangedEvent())) &&
           rows.Add("opacity", Describe(kReal, 0, 1, widget.GetOpacity(), nullptr), ESetup::kObject,
                    Writable(object, &Object::GetOpacity, &Object::SetOpacity, &widget.GetOpacityChangedEvent()));
}

CWindowController* CSkinUIElementsHandlerBase::MakeWindowController(GUI::IWindow* window)
{
    auto* controller = new CWindowController(window);
    ISkinModel& model = GetModelInUse();
    // The model owns the controller from here on, so callers of this method must not delete the
    // pointer they get, nor use it after the model is gone.
    GiveOwnership(model, controller);
    // Cut from the window before the model destroys what it owns.
    model.AddConnection(controller, false);
    return controller;
}

bool CSkinUIElementsHandlerBase::ExposeWindowProperties(CWindowController& controller,
                                                        const IConstNamedAttributes& attributes)
{
    CPropertyRows rows(m_modelFactory, GetModelInUse(), attributes.GetAttribute("id"), attributes);
    if (!rows.HasId())
        return true;
    using Controller = CWindowController;
    Controller* owner = &controller;
    // Built before the rows because a title is text and has no SDescription. The window's current
    // title is its default value.
    const CStringInfo title(nullptr, nullptr, controller.GetTitle());
    // The stored positions read 2 to the 53rd until the window is placed,
    // above the range shown to text input.
    return rows.Add(
               "focus", Describe(kBoolean, 0, 1, 0, nullptr), ESetup::kObject,
               Writable(owner, &Controller::HasFocus, &Controller::SetFocus, &controller.GetFocusChangedEvent())) &&
           rows.Add("opacity", Describe(kReal, 0, 1, controller.GetOpacity(), nullptr), ESetup::kObject,
                    Writable(owner, &Controller::GetOpacity, &Controller::SetOpacity,
                             &controller.GetOpacityChangedEvent())) &&
           rows.Add("visible", Describe(kBoolean, 0, 1, controller.IsVisible() ? 1 : 0, nullptr), ESetup::kObject,
                    Writable(owner, &Controller::IsVisible, &Controller::SetVisible,
                             &controller.GetVisibilityChangedEvent())) &&
           rows.Add("modal", Describe(kBoolean, 0, 1, controller.IsModal() ? 1 : 0, nullptr), ESetup::kObject,
                    Writable(owner, &Controller::IsModal, &Controller::SetModal)) &&
           rows.Add("title", title, ESetup::kObject,
                    WritableText(owner, &Controller::GetTitle, &Controller::SetTitle)) &&
           rows.Add("h_position", Describe(kInteger, 0, kIntMax, controller.GetHPosition(), "H Position", "%.0f"),
                    ESetup::kParam,
                    Writable(owner, &Controller::GetHPosition, &Controller::SetHPosition,
                             &controller.GetHPositionChangedEvent())) &&
           rows.Add("v_position", Describe(kInteger, 0, kIntMax, controller.GetVPosition(), "V Position", "%.0f"),
                    ESetup::kParam,
                    Writable(owner, &Controller::GetVPosition, &Controller::SetVPosition,
                             &controller.GetVPositionChangedEvent()));
}

bool CSkinUIElementsHandlerBase::ExposeSkinWindowProperties(ISkinWidget& skinWidget,
                                                            const IConstNamedAttributes& attributes)
{
    // A nested skin shows its parent's window, which exposes these itself.
    if (m_parentModel != nullptr)
        return true;
    ISkinModel& model = GetModelInUse();
    ISkinModelExposure* exposure = m_modelFactory.GetObjectFilter();
    bool result = true;
    // The name is fixed and has no element id in front, so one model can hold only one such
    // object. If it is already there it is kept, and the attribute is not read.
    if (model.GetObjectsDictionary().GetObject("window.opacity") == nullptr)
    {
        // An attribute of "40%" gives a default of 0.4, shown as "0.40"; without the attribute the
        // window starts opaque.
        CParamInfo info = MakeInfo(
            Describe(kReal, 0, 1, ReadOpacity(attributes.GetAttribute("window.opacity")), "Window Opacity", "%.2f"));
        // A failed set-up is remembered but does not stop the step: the object is still made and
        // added, and the failure comes out in the return value.
        result = m_modelFactory.SetupSubObjectInfo(info, attributes, "window.opacity");
        DataModel::ICaptureParam* opacity = MakeValueWrapper(&skinWidget, &ISkinWidget::GetWindowOpacity,
                                                             &ISkinWidget::SetWindowOpacity, nullptr, nullptr, info);
        // The call stands to the left of && so that it runs even when result is already false. The
        // same order is used for the last return below.
        result = model.AddObject("window.opacity", opacity, exposure, 1) && result;
    }
    // A sub-skin's host has put its own window's object here before the build.
    if (model.GetObjectsDictionary().GetObject("window.loaded") != nullptr)
        return result;
    const CParamInfo loadedInfo = MakeInfo(Describe(kBoolean, 0, 1, 0, "Window Loaded", "Not loaded;Loaded"));
    // Made with a getter and an event but no setter, so a skin can follow the loading state and
    // not change it.
    const DataModel::IConstCaptureParam* loaded =
        MakeValueWrapper(&skinWidget, &ISkinWidget::IsLoaded, &skinWidget.GetLoadedChangedEvent(), nullptr, loadedInfo);
    return model.AddObject("window.loaded", loaded, exposure, 1) && result;
}

bool CSkinUIElementsHandlerBase::ExposeViewerConfig(DataModel::Controls::IParamViewerConfig& config,
                                                    const IConstNamedAttributes& attributes, const char* prefix)
{
    CPropertyRows rows(m_modelFactory, GetModelInUse(), attributes.GetAttribute("id"), attributes);
    if (!rows.HasId())
        return true;
    using Config = DataModel::Controls::IParamViewerConfig;
    // The three names are kept in local strings because each serves both as property name and,
    // through c_str(), as attribute name and part of the display name; the pointers must stay
    // valid throughout the rows.
    const std::string count = AttributeName(prefix, "positions_count");
    const std::string zoom = AttributeName(prefix, "zoom");
    const std::string offset = AttributeName(prefix, "offset");
    // Building a string from null would be undefined, so this has to stay behind the HasId test.
    const std::string id = attributes.GetAttribute("id");
    // Upper end of the zoom range, which starts at 1: an attribute value of 4 gives 1 to 4, and
    // without it the range is 1 to 10.
    const double maxZoom = attributes.GetDoubleValue(AttributeName(prefix, "max_zoom").c_str(), 10.0);
    // Unlike the other steps, one refused property does not keep the axis's
    // others from the model.
    bool result = rows.Add(count.c_str(),
                           Describe(kInteger, 0, kIntMax, config.GetPositionsCount(), (id + "." + count).c_str()),
                           ESetup::kParam, Writable(&config, &Config::GetPositionsCount, &Config::SetPositionsCount));
    // Here and below the call comes before && result. Turned round, an earlier failure would
    // short-circuit it and the remaining properties would not be set up.
    result = m_modelFactory.SetupReverse(config, attributes, prefix) && result;
    result = rows.Add(zoom.c_str(), Describe(kReal, 1, maxZoom, config.GetZoom(), (id + "." + zoom).c_str()),
                      ESetup::kParam,
                      Writable(&config, &Config::GetZoom, &Config::SetZoom, &config.GetZoomChangedEvent())) &&
             result;
    // The offset uses kObject, so its range stays 0 to 1, while the count and the zoom accept
    // range overrides. The joined display name is a temporary that lasts until the end of this
    // statement, which covers the whole of Add.
    return rows.Add(offset.c_str(), Describe(kReal, 0, 1, config.GetOffset(), (id + "." + offset).c_str()),
                    ESetup::kObject,
                    Writable(&config, &Config::GetOffset, &Config::SetOffset, &config.GetOffsetChangedEvent())) &&
           result;
}

} // namespace Orvex::AppEngine
