#pragma once

#include "Orvex/Audio/Plugin/SkinGUI/MIDISettingParam.h"
#include "Orvex/Core/IEnable.h"

namespace Orvex::Audio::Plugin
{

// IsEnabled lives in a virtual base of IEnable, which a member pointer of
// IEnable cannot reach: the parameter binds to this view instead.
struct SEnableStateView
{
    Core::IEnable* object;
    bool IsEnabled() const { return object->IsEnabled(); }
    void SetEnabled(bool enabled) { object->SetEnabled(enabled); }
};

// The view is a base constructed before the parameter that points to it.
struct SEnableStateViewHolder
{
    SEnableStateView view;
};

// A boolean 0..1 parameter over the enabled state of a control or a link,
// following its enabled-changed event. The object is not owned and outlives
// the parameter.
class CEnableStateParam : private SEnableStateViewHolder, public TMIDISettingParam<SEnableStateView, bool>
{
public:
    explicit CEnableStateParam(Core::IEnable& object)
        : SEnableStateViewHolder{{&object}},
          TMIDISettingParam<SEnableStateView, bool>(&view, &SEnableStateView::IsEnabled, &SEnableStateView::SetEnabled,
                                                    &object.GetEnabledChangedEvent())
    {
        GetEditableInfo() = DataModel::Objects::CParamInfo(DataModel::Objects::kParamBoolean, 0.0, 1.0, 0.0);
    }
};

} // namespace Orvex::Audio::Plugin
