#pragma once

#include "Orvex/AppEngine/SkinModel/TCustomActionFactory.h"
#include "Orvex/Audio/PluginHost/GUI/CPluginParamTouchAction.h"

namespace Orvex::Audio::PluginHost
{

// "PluginHost::TogglePluginParamsAssign": while on, each touched hosted
// parameter is added, once, to one control (`mapped_parameter_index`) of the
// parameter-mapping table, next to what that control already drives; nothing
// is removed. Model's (GUI) thread.
class CAssignPluginParametersAction : public CPluginParamTouchAction
{
public:
    static constexpr const char* kBadIndexMessage =
        "cannot create action: mapped_parameter_index attribute should be a valid positive integer value";

    // Null, after reporting kBadIndexMessage to log, when
    // mapped_parameter_index is missing, not a whole base-10 number, negative
    // or beyond the mapping table's bound.
    static AppEngine::ICustomAction* Create(const Containers::IConstNamedAttributes& attributes,
                                            Core::IMessageLog* log);

    // True when the plug-in property, the mapping property and both model
    // actions were found.
    bool Connect(AppEngine::IAppModelConnect& model) override;
    void Disconnect() override;

    std::int32_t GetMappedParameterIndex() const { return mMappedParameterIndex; }

private:
    void OnParameterTouched(std::int32_t index) override;

    std::string mParamMappingPropertyId;
    std::int32_t mMappedParameterIndex = -1;
    DataModel::ICaptureCustomProperty* mParamMappingProperty = nullptr;
};

using CAssignPluginParametersActionFactory = AppEngine::TCustomActionFactory<CAssignPluginParametersAction>;

} // namespace Orvex::Audio::PluginHost
