/*
 * Publishes a widget's pointer, key and button activity as model objects named after the widget's
 * id. For a name or group of names that is exposed, the code creates a helper for the widget,
 * hands it to the model, then adds events and read-only parameters that refer to it. The
 * parameters read through the helper's getters and announce changes through its events, so the
 * helper has to live as long as they are used. A false result means that a set-up refused or an
 * object could not be added; what was added before is not taken back.
 */
#include "Orvex/AppEngine/SkinBindings/WidgetEventExposure.h"

#include "Orvex/AppEngine/SkinBindings/CWidgetKeyEventsWrapper.h"
#include "Orvex/AppEngine/SkinBindings/CWidgetMouseButtonsState.h"
#include "Orvex/AppEngine/SkinBindings/CWidgetMouseDoubleClickEventWrapper.h"
#include "Orvex/AppEngine/SkinBindings/CWidgetMouseOverState.h"
#include "Orvex/AppEngine/SkinBindings/CWidgetMousePositionWrapper.h"
#include "Orvex/AppEngine/SkinBindings/CWidgetMouseWheelEventsWrapper.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/DataModel/AppEngine/ISkinModelExposure.h"
#include "Orvex/DataModel/Objects/CEnumToText.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/DataModel/Objects/CStringInfo.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/DataModelProxies/ModelObjectsExposure.h"
#include "Orvex/DataModelProxies/TConstCaptureValueWrapper.h"
#include "Orvex/GUI/Keys.h"

#include <cfloat>
#include <initializer_list>
#include <string>

namespace Orvex::AppEngine
{

namespace
{

using DataModel::Objects::CParamInfo;
using DataModel::Objects::CStringInfo;
using DataModel::Objects::IConstParamInfo;
using DataModel::Objects::IConstStringInfo;

// Lets a helper that serves several names be created when at least one of them is wanted; an empty
// list gives false.
bool IsAnyExposed(const ISkinModelExposure& exposure, std::initializer_list<const std::string*> names)
{
    for (const std::string* name : names)
        if (exposure.IsExposed(name->c_str()))
            return true;
    return false;
}

// A read-only parameter over the owner's getter, changing with the owner's
// event, its description set up for the property after "<id>." when a set-up
// is given; the model owns it.
template <typename Object, typename GetT>
bool AddReadOnlyParam(ISkinModel& model, ISkinModelExposure& exposure, const std::string& name, Object& owner,
                      GetT (Object::*getter)() const, Core::IEventProvider& changed, CParamInfo info,
                      const DescriptionSetup& setup = {}, const char* property = nullptr)
{
    // A name that is not exposed counts as success, so callers can treat false as a real failure.
    if (!exposure.IsExposed(name.c_str()))
        return true;
    // The set-up runs on this function's own copy of the description and before the allocation, so
    // a refusal leaves nothing to release.
    if (setup && property != nullptr && !setup(info, property))
        return false;
    auto* wrapper =
        new DataModel::TConstCaptureValueWrapper<Object, IConstParamInfo, CParamInfo, GetT>(&owner, getter, &changed);
    wrapper->GetEditableInfo() = info;
    // A name already in the description is kept; otherwise the full dotted name takes its place.
    if (info.GetName() == nullptr || info.GetName()[0] == '\0')
        wrapper->GetEditableInfo().SetName(name.c_str());
    return model.AddObject(name.c_str(), static_cast<const IConstCaptureParam*>(wrapper), &exposure, 1);
}

bool AddEvent(ISkinModel& model, ISkinModelExposure& exposure, const std::string& name, Core::IEventProvider& event)
{
    if (!exposure.IsExposed(name.c_str()))
        return true;
    // The model owns the state object that holds the event.
    return model.AddEvent(name.c_str(), &event, &exposure, 0);
}

CParamInfo RealInfo(double min, double max)
{
    return CParamInfo(DataModel::Objects::kParamReal, min, max, 0.0);
}

} // namespace

bool ExposeWidgetMouseOver(ISkinModel& model, ISkinModelExposure& exposure, const char* id, GUI::IWidgetBase& widget)
{
    const std::string name = std::string(id) + ".mouse_over";
    if (!exposure.IsExposed(name.c_str()))
        return true;
    auto* state = new CWidgetMouseOverState(widget);
    // Owned by the model before the parameter is added, so the state does not leak when adding
    // fails.
    GiveOwnership(model, state);
    return AddReadOnlyParam(model, exposure, name, *state, &CWidgetMouseOverState::IsMouseOver,
                            state->GetValueChangedEvent(),
                            CParamInfo(DataModel::Objects::kParamBoolean, 0.0, 1.0, 0.0));
}

bool ExposeWidgetKeyEvents(ISkinModel& model, ISkinModelExposure& exposure, const char* id, GUI::IWidgetBase& widget,
                           const char* handledKeys, bool keyUp, const DescriptionSetup& setup)
{
    const char* const property = keyUp ? "key_released" : "key_pressed";
    const std::string keyProperty = std::string(property) + ".key";
    // For the id "edit" and keyUp false the names are "edit.key_pressed", "edit.key_pressed.key"
    // and "edit.key_pressed.characters", while the set-up is asked for "key_pressed.key" without
    // the id.
    const std::string event = std::string(id) + "." + property;
    const std::string key = event + ".key";
    const std::string characters = event + ".characters";
    if (!IsAnyExposed(exposure, {&event, &key, &characters}))
        return true;
    // Held by the base type because AddReadOnlyParam deduces Object from both the owner and the
    // getter, and the two must agree.
    CWidgetKeyEventsWrapper* wrapper = nullptr;
    if (keyUp)
        wrapper = new CWidgetKeyUpEventsWrapper(widget, handledKeys);
    else
        wrapper = new CWidgetKeyDownEventsWrapper(widget, handledKeys);
    GiveOwnership(model, wrapper);

    bool result = AddEvent(model, exposure, event, wrapper->GetEvent());
    // Keys count from 0, so the highest value is one less than the key count.
    CParamInfo keyInfo(DataModel::Objects::kParamInteger, 0.0, GUI::Keys::kKeyCount - 1, 0.0);
    keyInfo.SetValueToText(new DataModel::Objects::CEnumToText(GUI::Keys::GetKeyLabelList()), true);
    // The call stands left of && so that the parameter is tried even after the event failed; the
    // earlier failure still reaches the result.
    result = AddReadOnlyParam(model, exposure, key, *wrapper, &CWidgetKeyEventsWrapper::GetKey,
                              wrapper->GetKeyChangedEvent(), keyInfo, setup, keyProperty.c_str()) &&
             result;
    // AddReadOnlyParam handles number descriptions, so the text gets its own wrapper, and the
    // set-up is not consulted for it.
    if (exposure.IsExposed(characters.c_str()))
    {
        auto* text = new DataModel::TConstCaptureValueWrapper<CWidgetKeyEventsWrapper, IConstStringInfo, CStringInfo,
                                                              const char*>(
            wrapper, &CWidgetKeyEventsWrapper::GetCharacters, &wrapper->GetCharactersChangedEvent());
        text->GetEditableInfo().SetName(characters.c_str());
        result =
            model.AddObject(characters.c_str(), static_cast<const IConstCaptureString*>(text), &exposure, 1) && result;
    }
    return result;
}

bool ExposeWidgetMouseEvents(ISkinModel& model, ISkinModelExposure& exposure, const char* id, GUI::IWidgetBase& widget,
                             double pixelScale, const DescriptionSetup& setup)
{
    const std::string base = std::string(id) + ".";

    struct PositionName
    {
        const char* property;
        double (CWidgetMousePositionWrapper::*getter)() const;
        bool horizontal;
    };
    static constexpr PositionName kPositions[] = {
        {"mouse_position.x", &CWidgetMousePositionWrapper::GetX, true},
        {"mouse_position.y", &CWidgetMousePositionWrapper::GetY, false},
        {"mouse_screen_position.x", &CWidgetMousePositionWrapper::GetScreenX, true},
        {"mouse_screen_position.y", &CWidgetMousePositionWrapper::GetScreenY, false},
    };
    // One pointer follower for the four, made with the first wanted.
    CWidgetMousePositionWrapper* positions = nullptr;
    bool result = true;
    for (const PositionName& position : kPositions)
    {
        const std::string name = base + position.property;
        if (!exposure.IsExposed(name.c_str()))
            continue;
        if (positions == nullptr)
        {
            positions = new CWidgetMousePositionWrapper(widget, pixelScale);
            GiveOwnership(model, positions);
        }
        // Widget and screen coordinates of one axis share an event, so "mouse_screen_position.x"
        // announces its changes through the same event as "mouse_position.x".
        Core::IEventProvider& changed =
            position.horizontal ? positions->GetXChangedEvent() : positions->GetYChangedEvent();
        result = AddReadOnlyParam(model, exposure, name, *positions, position.getter, changed,
                                  RealInfo(-DBL_MAX, DBL_MAX), setup, position.property) &&
                 result;
    }
    // The four positions have all been tried by now; a failure among them ends here, before
    // buttons, wheel and double click get helpers.
    if (!result)
        return false;

    const std::string down = base + "mouse_down";
    if (exposure.IsExposed(down.c_str()))
    {
        auto* buttons = new CWidgetMouseButtonsState(widget);
        GiveOwnership(model, buttons);
        if (!AddReadOnlyParam(model, exposure, down, *buttons, &CWidgetMouseButtonsState::GetButtons,
                              buttons->GetValueChangedEvent(), RealInfo(0.0, 4.0), setup, "mouse_down"))
            return false;
    }

    const std::string wheelUp = base + "mouse_wheel_up";
    const std::string wheelDown = base + "mouse_wheel_down";
    if (IsAnyExposed(exposure, {&wheelUp, &wheelDown}))
    {
        auto* wheel = new CWidgetMouseWheelEventsWrapper(widget);
        GiveOwnership(model, wheel);
        // Both directions are tried before either failure is reported, since the up result is
        // stored and the down call comes first in the condition.
        const bool upAdded = AddEvent(model, exposure, wheelUp, wheel->GetUpEvent());
        if (!AddEvent(model, exposure, wheelDown, wheel->GetDownEvent()) || !upAdded)
            return false;
    }

    const std::string doubleClicked = base + "mouse_double_clicked";
    // The last group, so an unwanted name ends the function with success: earlier failures have
    // returned already.
    if (!exposure.IsExposed(doubleClicked.c_str()))
        return true;
    auto* clicks = new CWidgetMouseDoubleClickEventWrapper(widget);
    GiveOwnership(model, clicks);
    return AddEvent(model, exposure, doubleClicked, clicks->GetEvent());
}

} // namespace Orvex::AppEngine
