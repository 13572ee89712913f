/*
 * Turns the value of a skin's position parameter into the text the chosen hosted parameter would
 * show, and writes it to a string object of the model. Create copies the object ids and the sync
 * flag from the attributes, Connect looks the objects up and puts one shared command on the three
 * inputs, and Disconnect undoes both. Input changes arrive in OnUpdate, which passes them to
 * Execute only in sync mode. Execute works only while all four objects are held, and mBusy keeps
 * it from nesting.
 */
#include "Orvex/Audio/PluginHost/GUI/CPluginParameterValueToStringAction.h"

#include "Orvex/AppEngine/SkinModel/ModelObjectLookup.h"
#include "Orvex/Audio/PluginHost/GUI/PluginSkinActionSupport.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Containers/IConstVector.h"

namespace Orvex::Audio::PluginHost
{

AppEngine::ICustomAction* CPluginParameterValueToStringAction::Create(
    const Containers::IConstNamedAttributes& attributes, Core::IMessageLog*)
{
    auto* action = new CPluginParameterValueToStringAction();
    action->mPluginPropertyId = SkinActions::ReadText(attributes, "plugin_property_id");
    action->mParamIndexParamId = SkinActions::ReadText(attributes, "param_index_param_id");
    action->mParamPositionParamId = SkinActions::ReadText(attributes, "param_position_param_id");
    action->mParamValueStringId = SkinActions::ReadText(attributes, "param_value_string_id");
    action->mSync = attributes.IsTrue("sync");
    return action;
}

CPluginParameterValueToStringAction::CPluginParameterValueToStringAction()
    : mUpdateCommand(this, &CPluginParameterValueToStringAction::OnUpdate)
{
}

CPluginParameterValueToStringAction::~CPluginParameterValueToStringAction()
{
    // The events were given the address of mUpdateCommand, a member, so they have to let go of it
    // before it is destroyed.
    Disconnect();
}

bool CPluginParameterValueToStringAction::Connect(AppEngine::IAppModelConnect& model)
{
    using AppEngine::GetModelObject;
    // Dropping the former objects first keeps a repeated Connect from leaving the command on
    // events of an earlier model.
    Disconnect();
    mPluginProperty = GetModelObject<DataModel::IConstCaptureCustomProperty>(model, mPluginPropertyId.c_str(),
                                                                             GetListener(), SkinActions::kObjectKind);
    // The command is connected whether or not sync is set, since OnUpdate does the filtering. A
    // missing object is skipped here and only makes the final result false.
    SkinActions::ConnectValueChanged(mPluginProperty, mUpdateCommand);
    mParamIndexParam = GetModelObject<DataModel::IConstCaptureParam>(model, mParamIndexParamId.c_str(), GetListener(),
                                                                     SkinActions::kObjectKind);
    SkinActions::ConnectValueChanged(mParamIndexParam, mUpdateCommand);
    mParamPositionParam = GetModelObject<DataModel::IConstCaptureParam>(model, mParamPositionParamId.c_str(),
                                                                        GetListener(), SkinActions::kObjectKind);
    SkinActions::ConnectValueChanged(mParamPositionParam, mUpdateCommand);
    mParamValueString = GetModelObject<DataModel::ICaptureString>(model, mParamValueStringId.c_str(), GetListener(),
                                                                  SkinActions::kObjectKind);
    // The first text is written only after all four lookups, because Execute returns at once while
    // one of the pointers is null.
    if (mSync)
        Execute();
    return mPluginProperty != nullptr && mParamIndexParam != nullptr && mParamPositionParam != nullptr &&
           mParamValueString != nullptr;
}

void CPluginParameterValueToStringAction::Disconnect()
{
    // The events are reached through the pointers, so the command comes off before these are
    // cleared. Null pointers are skipped, which lets this run after a partial Connect or twice in
    // a row.
    SkinActions::DisconnectValueChanged(mPluginProperty, mUpdateCommand);
    SkinActions::DisconnectValueChanged(mParamIndexParam, mUpdateCommand);
    SkinActions::DisconnectValueChanged(mParamPositionParam, mUpdateCommand);
    mPluginProperty = nullptr;
    mParamIndexParam = nullptr;
    mParamPositionParam = nullptr;
    mParamValueString = nullptr;
}

void CPluginParameterValueToStringAction::Execute()
{
    if (mBusy || mPluginProperty == nullptr || mParamIndexParam == nullptr || mParamPositionParam == nullptr ||
        mParamValueString == nullptr)
        return;
    mBusy = true;
    if (const Containers::IConstVector<DataModel::ICaptureParam>* params =
            SkinActions::GetHostedParameters(mPluginProperty))
    {
        // With three hosted parameters, an index value of 1.6 selects the one at 2, while 2.6
        // rounds to 3, gives null and so an empty text.
        const DataModel::ICaptureParam* hosted =
            SkinActions::SelectHostedParameter(*params, mParamIndexParam->GetValue());
        const std::string text = hosted != nullptr
                                     ? SkinActions::FormatPosition(mParamPositionParam->GetInfo(),
                                                                   mParamPositionParam->GetValue(), hosted->GetInfo())
                                     : std::string();
        mParamValueString->SetValue(text.c_str());
    }
    mBusy = false;
}

void CPluginParameterValueToStringAction::OnUpdate()
{
    if (mSync)
        Execute();
}

} // namespace Orvex::Audio::PluginHost
