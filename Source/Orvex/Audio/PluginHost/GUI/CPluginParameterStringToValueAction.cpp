/*
 * Converts the text in a model string into a position for a model parameter, using the hosted
 * parameter that an index parameter selects to parse it. Without sync this happens only when
 * Execute is called from outside. With sync, a change of plug-in, index or string runs Execute
 * through OnUpdate, the string is rewritten in the hosted parameter's format, and editing the
 * string brackets the position parameter's changes in a capture. Connect must have found all four
 * model objects, or Execute does nothing.
 */
#include "Orvex/Audio/PluginHost/GUI/CPluginParameterStringToValueAction.h"

#include "Orvex/AppEngine/SkinModel/ModelObjectLookup.h"
#include "Orvex/Audio/PluginHost/GUI/PluginSkinActionSupport.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Containers/IConstVector.h"
#include "Orvex/DataModel/Objects/IParamPositionMapper.h"
#include "Orvex/DataModel/Objects/IParamValueToText.h"

namespace Orvex::Audio::PluginHost
{

AppEngine::ICustomAction* CPluginParameterStringToValueAction::Create(
    const Containers::IConstNamedAttributes& attributes, Core::IMessageLog*)
{
    // The ids are only stored here; an id that names no object shows up as a false result from
    // Connect. The caller receives an object made with new.
    auto* action = new CPluginParameterStringToValueAction();
    action->mPluginPropertyId = SkinActions::ReadText(attributes, "plugin_property_id");
    action->mParamIndexParamId = SkinActions::ReadText(attributes, "param_index_param_id");
    action->mParamPositionParamId = SkinActions::ReadText(attributes, "param_position_param_id");
    action->mParamValueStringId = SkinActions::ReadText(attributes, "param_value_string_id");
    // Must not change after Connect: Disconnect tests it again to decide whether the edit commands
    // have to be removed.
    action->mSync = attributes.IsTrue("sync");
    return action;
}

CPluginParameterStringToValueAction::CPluginParameterStringToValueAction()
    : mUpdateCommand(this, &CPluginParameterStringToValueAction::OnUpdate),
      mBeginEditCommand(this, &CPluginParameterStringToValueAction::OnBeginEdit),
      mEndEditCommand(this, &CPluginParameterStringToValueAction::OnEndEdit)
{
}

CPluginParameterStringToValueAction::~CPluginParameterStringToValueAction()
{
    // The model's events refer to this object's command members, so they have to be disconnected
    // before those go.
    Disconnect();
}

bool CPluginParameterStringToValueAction::Connect(AppEngine::IAppModelConnect& model)
{
    using AppEngine::GetModelObject;
    // Drops earlier connections, so connecting twice does not register a command twice.
    Disconnect();
    mPluginProperty = GetModelObject<DataModel::IConstCaptureCustomProperty>(model, mPluginPropertyId.c_str(),
                                                                             GetListener(), SkinActions::kObjectKind);
    SkinActions::ConnectValueChanged(mPluginProperty, mUpdateCommand);
    mParamIndexParam = GetModelObject<DataModel::IConstCaptureParam>(model, mParamIndexParamId.c_str(), GetListener(),
                                                                     SkinActions::kObjectKind);
    SkinActions::ConnectValueChanged(mParamIndexParam, mUpdateCommand);
    // Written and read but not watched: a position changed from elsewhere does not run Execute.
    mParamPositionParam = GetModelObject<DataModel::ICaptureParam>(model, mParamPositionParamId.c_str(), GetListener(),
                                                                   SkinActions::kObjectKind);
    mParamValueString = GetModelObject<DataModel::ICaptureString>(model, mParamValueStringId.c_str(), GetListener(),
                                                                  SkinActions::kObjectKind);
    SkinActions::ConnectValueChanged(mParamValueString, mUpdateCommand);
    if (mParamValueString != nullptr && mSync)
    {
        mParamValueString->GetBeginCaptureEvent().Connect(&mBeginEditCommand);
        mParamValueString->GetEndCaptureEvent().Connect(&mEndEditCommand);
    }
    // Applies the text the string holds already and brings it into the hosted format. If an object
    // is missing, Execute returns by itself.
    if (mSync)
        Execute();
    return mPluginProperty != nullptr && mParamIndexParam != nullptr && mParamPositionParam != nullptr &&
           mParamValueString != nullptr;
}

void CPluginParameterStringToValueAction::Disconnect()
{
    // The events are reached through these pointers, so disconnecting comes before they are
    // cleared.
    SkinActions::DisconnectValueChanged(mPluginProperty, mUpdateCommand);
    SkinActions::DisconnectValueChanged(mParamIndexParam, mUpdateCommand);
    SkinActions::DisconnectValueChanged(mParamValueString, mUpdateCommand);
    if (mParamValueString != nullptr && mSync)
    {
        mParamValueString->GetBeginCaptureEvent().DisconnectAll(&mBeginEditCommand);
        mParamValueString->GetEndCaptureEvent().DisconnectAll(&mEndEditCommand);
    }
    mPluginProperty = nullptr;
    mParamIndexParam = nullptr;
    mParamPositionParam = nullptr;
    mParamValueString = nullptr;
}

void CPluginParameterStringToValueAction::Execute()
{
    // Writing the string below raises its change event, which leads through OnUpdate back to here;
    // mBusy ends that round trip at once.
    if (mBusy || mPluginProperty == nullptr || mParamIndexParam == nullptr || mParamPositionParam == nullptr ||
        mParamValueString == nullptr)
        return;
    mBusy = true;
    // Looked up on each run, since the plug-in or the index may have changed since the last one.
    const Containers::IConstVector<DataModel::ICaptureParam>* params =
        SkinActions::GetHostedParameters(mPluginProperty);
    const DataModel::ICaptureParam* hosted =
        params != nullptr ? SkinActions::SelectHostedParameter(*params, mParamIndexParam->GetValue()) : nullptr;
    if (hosted != nullptr)
    {
        const DataModel::Objects::IConstParamInfo& hostedInfo = hosted->GetInfo();
        double parsed = 0.0;
        // Text that cannot be parsed leaves the position as it is; with sync the string is then
        // overwritten with the text for the current position.
        if (hostedInfo.GetValueToText().TextToValue(mParamValueString->GetValue(), &parsed))
        {
            // The position is the common ground between two ranges that may differ. With linear
            // mappers and positions from 0 to 1, "50" on a hosted range of 0 to 200 gives 0.25,
            // which becomes 31.75 on a model range of 0 to 127.
            const double position = hostedInfo.GetPositionMapper().ValueToPosition(parsed);
            mParamPositionParam->SetValue(mParamPositionParam->GetInfo().GetPositionMapper().PositionToValue(position));
        }
        if (mSync)
        {
            // Formats the value read back from the parameter, not the parsed number, so the text
            // shows what the parameter really holds.
            const std::string text = SkinActions::FormatPosition(mParamPositionParam->GetInfo(),
                                                                 mParamPositionParam->GetValue(), hostedInfo);
            mParamValueString->SetValue(text.c_str());
        }
    }
    // Each path past the point where the flag is set must come through here, or every later call
    // would return at the top.
    mBusy = false;
}

void CPluginParameterStringToValueAction::OnUpdate()
{
    if (mSync)
        Execute();
}

// Forwards the start of a text edit, so the position changes made during it belong to one capture;
// OnEndEdit closes it under the same conditions.
void CPluginParameterStringToValueAction::OnBeginEdit()
{
    if (mSync && mParamPositionParam != nullptr)
        mParamPositionParam->BeginCapture();
}

void CPluginParameterStringToValueAction::OnEndEdit()
{
    if (mSync && mParamPositionParam != nullptr)
        mParamPositionParam->EndCapture();
}

} // namespace Orvex::Audio::PluginHost
