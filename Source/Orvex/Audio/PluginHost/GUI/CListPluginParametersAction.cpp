/*
 * Writes the names of a hosted plug-in's parameters into a model string as one separated list.
 * Execute builds the list from the parameters currently hosted, and with sync on it also runs at
 * Connect and on each change of the plug-in property.
 */
#include "Orvex/Audio/PluginHost/GUI/CListPluginParametersAction.h"

#include "Orvex/AppEngine/SkinModel/ModelObjectLookup.h"
#include "Orvex/Audio/PluginHost/GUI/PluginSkinActionSupport.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Containers/IConstVector.h"

#include <algorithm>

namespace Orvex::Audio::PluginHost
{

AppEngine::ICustomAction* CListPluginParametersAction::Create(const Containers::IConstNamedAttributes& attributes,
                                                              Core::IMessageLog*)
{
    auto* action = new CListPluginParametersAction();
    action->mPluginPropertyId = SkinActions::ReadText(attributes, "plugin_property_id");
    action->mParamsListStringId = SkinActions::ReadText(attributes, "params_list_string_id");
    action->mSync = attributes.IsTrue("sync");
    return action;
}

CListPluginParametersAction::CListPluginParametersAction()
    : mPluginChangedCommand(this, &CListPluginParametersAction::OnPluginChanged)
{
}

CListPluginParametersAction::~CListPluginParametersAction()
{
    // The property's event refers to a command that is a member here, so the subscription must end
    // before the object does.
    Disconnect();
}

bool CListPluginParametersAction::Connect(AppEngine::IAppModelConnect& model)
{
    // Connecting twice would otherwise leave the command subscribed to the earlier property.
    Disconnect();
    mPluginProperty = AppEngine::GetModelObject<DataModel::IConstCaptureCustomProperty>(
        model, mPluginPropertyId.c_str(), GetListener(), SkinActions::kObjectKind);
    SkinActions::ConnectValueChanged(mPluginProperty, mPluginChangedCommand);
    mParamsListString = AppEngine::GetModelObject<DataModel::ICaptureString>(model, mParamsListStringId.c_str(),
                                                                             GetListener(), SkinActions::kObjectKind);
    if (mPluginProperty == nullptr)
        return false;
    // The event reports only later changes, so the list for the present plug-in is written here.
    if (mSync)
        Execute();
    return mParamsListString != nullptr;
}

void CListPluginParametersAction::Disconnect()
{
    // Must come before the pointer is cleared, as it is the only way back to the event.
    SkinActions::DisconnectValueChanged(mPluginProperty, mPluginChangedCommand);
    mPluginProperty = nullptr;
    mParamsListString = nullptr;
}

void CListPluginParametersAction::Execute()
{
    if (mPluginProperty == nullptr || mParamsListString == nullptr)
        return;
    std::string list;
    // Without hosted parameters the list stays empty and is still written, which clears the names
    // of a plug-in that has gone.
    if (const Containers::IConstVector<DataModel::ICaptureParam>* params =
            SkinActions::GetHostedParameters(mPluginProperty))
    {
        for (std::int32_t index = 0; index < params->GetCount(); ++index)
        {
            // A null entry gives an empty name but keeps its separator, so an item's position
            // equals its parameter index. "Gain;L", null and "Mix" become "Gain L;;Mix".
            const DataModel::ICaptureParam* param = params->GetAt(index);
            std::string name = param != nullptr ? param->GetInfo().GetName() : "";
            std::replace(name.begin(), name.end(), ';', ' ');
            if (index > 0)
                list += ';';
            list += name;
        }
    }
    mParamsListString->SetValue(list.c_str());
}

void CListPluginParametersAction::OnPluginChanged()
{
    if (mSync)
        Execute();
}

} // namespace Orvex::Audio::PluginHost
