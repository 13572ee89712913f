/*
 * Reports each touched parameter of a hosted plug-in to the skin as a pair of indices. Create
 * reads the ids from the skin's attributes, and Connect adds the two target parameters to what the
 * shared base class binds. OnParameterTouched then writes the pair inside one capture.
 */
#include "Orvex/Audio/PluginHost/GUI/CLearnPluginParameterAction.h"

#include "Orvex/AppEngine/SkinModel/ModelActions/ModelActionObjects.h"
#include "Orvex/AppEngine/SkinModel/ModelObjectLookup.h"
#include "Orvex/Audio/PluginHost/GUI/PluginSkinActionSupport.h"
#include "Orvex/Containers/IConstNamedAttributes.h"

namespace Orvex::Audio::PluginHost
{

AppEngine::ICustomAction* CLearnPluginParameterAction::Create(const Containers::IConstNamedAttributes& attributes,
                                                              Core::IMessageLog*)
{
    auto* action = new CLearnPluginParameterAction();
    action->mPluginPropertyId = SkinActions::ReadText(attributes, "plugin_property_id");
    action->mPluginIndexParamId = SkinActions::ReadText(attributes, "plugin_index_param_id");
    action->mParamIndexParamId = SkinActions::ReadText(attributes, "param_index_param_id");
    action->mLearningStatusParamId = SkinActions::ReadText(attributes, "learning_status_param_id");
    return action;
}

bool CLearnPluginParameterAction::Connect(AppEngine::IAppModelConnect& model)
{
    // The result is kept rather than returned at once, so the lookups below still run and report
    // what else is missing.
    const bool shared = ConnectShared(model);
    // Optional: a skin that learns within one plug-in leaves it out.
    mPluginIndexParam = AppEngine::GetOptionalModelObject<DataModel::ICaptureParam>(
        model, mPluginIndexParamId, GetListener(), SkinActions::kObjectKind);
    mParamIndexParam = AppEngine::GetModelObject<DataModel::ICaptureParam>(model, mParamIndexParamId.c_str(),
                                                                           GetListener(), SkinActions::kObjectKind);
    ConnectStatusParam(model);
    return shared && mParamIndexParam != nullptr;
}

void CLearnPluginParameterAction::Disconnect()
{
    DisconnectShared();
    mPluginIndexParam = nullptr;
    mParamIndexParam = nullptr;
}

void CLearnPluginParameterAction::OnParameterTouched(std::int32_t index)
{
    // Both writes lie between the begin and end actions, so they form one capture. The plug-in
    // index goes first: by the time the parameter index changes, it already names the right
    // plug-in.
    RunBeginCapture();
    AppEngine::ModelActions::SetCaptured(mPluginIndexParam, static_cast<double>(mInputPropertyIndex));
    AppEngine::ModelActions::SetCaptured(mParamIndexParam, static_cast<double>(index));
    RunEndCapture();
}

} // namespace Orvex::Audio::PluginHost
