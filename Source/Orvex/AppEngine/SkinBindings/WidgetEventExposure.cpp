#include "Orvex/AppEngine/SkinBindings/WidgetEventExposure.h"

#include "Orvex/AppEngine/SkinBindings/CWidgetKeyEventsWrapper.h"
#include "Orvex/AppEngine/SkinBindings/CWidgetMouseButtonsState.h"
#include "Orvex/AppEngine/SkinBindings/CWidgetMouseDoubleClickEventWrapper.h"
#include "Orvex/AppEngine/SkinBindings/CWidgetMousePositionWrapper.h"
#include "Orvex/AppEngine/SkinBindings/CWidgetMouseWheelEventsWrapper.h"
#include "Orvex/AppEngine/SkinBindings/CWindowController.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/DataModel/AppEngine/ISkinModelExposure.h"
#include "Orvex/DataModel/Objects/CEnumToText.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/DataModel/Objects/CStringInfo.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/DataModelProxies/ModelObjectsExposure.h"
#include "Orvex/DataModelProxies/TCaptureValueWrapper.h"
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

bool IsAnyExposed(const ISkinModelExposure& exposure, std::initializer_list<const std::string*> names)
{
    for (const std::string* name : names)
        if (exposure.IsExposed(name->c_str()))
            return true;
    return false;
}

// A read-only parameter over the owner's getter, changing with the owner's
// event; the model owns it.
template <typename Object, typename GetT>
bool AddReadOnlyParam(ISkinModel& model, ISkinModelExposure& exposure, const std::string& name, Object& owner,
                      GetT (Object::*getter)() const, Core::IEventProvider& changed, const CParamInfo& info)
{
    if (!exposure.IsExposed(name.c_str()))
        return true;
    auto* wrapper =
        new DataModel::TConstCaptureValueWrapper<Object, IConstParamInfo, CParamInfo, GetT>(&owner, getter, &changed);
    wrapper->GetEditableInfo() = info;
    if (info.GetName() == nullptr || info.GetName()[0] == '\0')
        wrapper->GetEditableInfo().SetName(name.c_str());
    return model.AddObject(name.c_str(), static_cast<const IConstCaptureParam*>(wrapper), &exposure, 1);
}

// The writable form, over a getter and a setter of the controller.
template <typename SetT>
bool AddWritableParam(ISkinModel& model, ISkinModelExposure& exposure, const std::string& name,
                      CWindowController& owner, SetT (CWindowController::*getter)() const,
                      void (CWindowController::*setter)(SetT), Core::IEventProvider* changed, const CParamInfo& info)
{
    if (!exposure.IsExposed(name.c_str()))
        return true;
    auto* wrapper = new DataModel::TCaptureValueWrapper<CWindowController, IConstParamInfo, CParamInfo, SetT, SetT>(
        &owner, getter, setter, changed);
    wrapper->GetEditableInfo() = info;
    if (info.GetName() == nullptr || info.GetName()[0] == '\0')
        wrapper->GetEditableInfo().SetName(name.c_str());
    return model.AddObject(name.c_str(), static_cast<ICaptureParam*>(wrapper), &exposure, 1);
}

bool AddEvent(ISkinModel& model, ISkinModelExposure& exposure, const std::string& name, Core::IEventProvider& event)
{
    if (!exposure.IsExposed(name.c_str()))
        return true;
    // The model owns the state object that holds the event.
    return model.AddEvent(name.c_str(), &event, &exposure, 0);
}

CParamInfo BooleanInfo(double defaultValue)
{
    return CParamInfo(DataModel::Objects::kParamBoolean, 0.0, 1.0, defaultValue);
}

CParamInfo RealInfo(double min, double max)
{
    return CParamInfo(DataModel::Objects::kParamReal, min, max, 0.0);
}

bool ExposeMousePosition(ISkinModel& model, ISkinModelExposure& exposure, const std::string& name,
                         GUI::IWidgetBase& widget, double pixelScale,
                         double (CWidgetMousePositionWrapper::*getter)() const, bool horizontal)
{
    if (!exposure.IsExposed(name.c_str()))
        return true;
    // One state object per name: each follows the pointer on its own.
    auto* wrapper = new CWidgetMousePositionWrapper(widget, pixelScale);
    GiveOwnership(model, wrapper);
    Core::IEventProvider& changed = horizontal ? wrapper->GetXChangedEvent() : wrapper->GetYChangedEvent();
    return AddReadOnlyParam(model, exposure, name, *wrapper, getter, changed, RealInfo(-DBL_MAX, DBL_MAX));
}

} // namespace

bool ExposeWidgetKeyEvents(ISkinModel& model, ISkinModelExposure& exposure, const char* id, GUI::IWidgetBase& widget,
                           const char* handledKeys, bool keyUp)
{
    const std::string event = std::string(id) + (keyUp ? ".key_released" : ".key_pressed");
    const std::string key = event + ".key";
    const std::string characters = event + ".characters";
    if (!IsAnyExposed(exposure, {&event, &key, &characters}))
        return true;
    CWidgetKeyEventsWrapper* wrapper = nullptr;
    if (keyUp)
        wrapper = new CWidgetKeyUpEventsWrapper(widget, handledKeys);
    else
        wrapper = new CWidgetKeyDownEventsWrapper(widget, handledKeys);
    GiveOwnership(model, wrapper);

    bool result = AddEvent(model, exposure, event, wrapper->GetEvent());
    CParamInfo keyInfo(DataModel::Objects::kParamInteger, 0.0, GUI::Keys::kKeyCount - 1, 0.0);
    keyInfo.SetValueToText(new DataModel::Objects::CEnumToText(GUI::Keys::GetKeyLabelList()), true);
    result = AddReadOnlyParam(model, exposure, key, *wrapper, &CWidgetKeyEventsWrapper::GetKey,
                              wrapper->GetKeyChangedEvent(), keyInfo) &&
             result;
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
                             double pixelScale)
{
    const std::string base(id);
    bool result = true;

    const std::string down = base + ".mouse_down";
    if (exposure.IsExposed(down.c_str()))
    {
        auto* buttons = new CWidgetMouseButtonsState(widget);
        GiveOwnership(model, buttons);
        result = AddReadOnlyParam(model, exposure, down, *buttons, &CWidgetMouseButtonsState::GetButtons,
                                  buttons->GetValueChangedEvent(), RealInfo(0.0, 4.0)) &&
                 result;
    }

    const std::string doubleClicked = base + ".mouse_double_clicked";
    if (exposure.IsExposed(doubleClicked.c_str()))
    {
        auto* clicks = new CWidgetMouseDoubleClickEventWrapper(widget);
        GiveOwnership(model, clicks);
        result = AddEvent(model, exposure, doubleClicked, clicks->GetEvent()) && result;
    }

    const std::string wheelUp = base + ".mouse_wheel_up";
    const std::string wheelDown = base + ".mouse_wheel_down";
    if (IsAnyExposed(exposure, {&wheelUp, &wheelDown}))
    {
        auto* wheel = new CWidgetMouseWheelEventsWrapper(widget);
        GiveOwnership(model, wheel);
        result = AddEvent(model, exposure, wheelUp, wheel->GetUpEvent()) && result;
        result = AddEvent(model, exposure, wheelDown, wheel->GetDownEvent()) && result;
    }

    struct PositionName
    {
        const char* suffix;
        double (CWidgetMousePositionWrapper::*getter)() const;
        bool horizontal;
    };
    static constexpr PositionName kPositions[] = {
        {".mouse_position.x", &CWidgetMousePositionWrapper::GetX, true},
        {".mouse_position.y", &CWidgetMousePositionWrapper::GetY, false},
        {".mouse_screen_position.x", &CWidgetMousePositionWrapper::GetScreenX, true},
        {".mouse_screen_position.y", &CWidgetMousePositionWrapper::GetScreenY, false},
    };
    for (const PositionName& position : kPositions)
        result = ExposeMousePosition(model, exposure, base + position.suffix, widget, pixelScale, position.getter,
                                     position.horizontal) &&
                 result;
    return result;
}

CWindowController* MakeWindowController(ISkinModel& model, GUI::IWindow* window)
{
    auto* controller = new CWindowController(window);
    GiveOwnership(model, controller);
    // Cut from the window before the model destroys what it owns.
    model.AddConnection(controller, false);
    return controller;
}

bool ExposeWindowController(ISkinModel& model, ISkinModelExposure& exposure, const char* id,
                            CWindowController& controller)
{
    const std::string base(id);
    bool result = AddWritableParam<bool>(model, exposure, base + ".visible", controller, &CWindowController::IsVisible,
                                         &CWindowController::SetVisible, &controller.GetVisibilityChangedEvent(),
                                         BooleanInfo(controller.IsVisible() ? 1.0 : 0.0));
    // The modal flag changes only through its own writes: the wrapper's own
    // event hears them.
    result =
        AddWritableParam<bool>(model, exposure, base + ".modal", controller, &CWindowController::IsModal,
                               &CWindowController::SetModal, nullptr, BooleanInfo(controller.IsModal() ? 1.0 : 0.0)) &&
        result;
    struct PositionName
    {
        const char* suffix;
        const char* displayName;
        double (CWindowController::*getter)() const;
        void (CWindowController::*setter)(double);
        Core::IEventProvider& changed;
    };
    const PositionName positions[] = {
        {".h_position", "H Position", &CWindowController::GetHPosition, &CWindowController::SetHPosition,
         controller.GetHPositionChangedEvent()},
        {".v_position", "V Position", &CWindowController::GetVPosition, &CWindowController::SetVPosition,
         controller.GetVPositionChangedEvent()},
    };
    for (const PositionName& position : positions)
    {
        CParamInfo info(DataModel::Objects::kParamInteger, 0.0, 2147483647.0, (controller.*position.getter)(),
                        position.displayName);
        result = AddWritableParam<double>(model, exposure, base + position.suffix, controller, position.getter,
                                          position.setter, &position.changed, info) &&
                 result;
    }
    return result;
}

} // namespace Orvex::AppEngine
