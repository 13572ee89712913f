#pragma once

#include "Orvex/AppEngine/SkinModel/CBaseCustomAction.h"
#include "Orvex/AppEngine/SkinModel/TCustomActionFactory.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/CustomPropertyCaptureKind.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/DataModel/StringCaptureKind.h"

#include <string>

namespace Orvex::Audio::PluginHost
{

// "PluginHost::PluginParameterPositionToString": shows the hosted parameter
// chosen by an index parameter as its own text, for the position that a skin
// parameter's value stands for; with `sync` whenever the plug-in, the index
// or the position changes. Model's (GUI) thread.
class CPluginParameterValueToStringAction : public AppEngine::CBaseCustomAction
{
public:
    // Never null.
    static AppEngine::ICustomAction* Create(const Containers::IConstNamedAttributes& attributes, Core::IMessageLog*);

    CPluginParameterValueToStringAction();
    ~CPluginParameterValueToStringAction() override;
    CPluginParameterValueToStringAction(const CPluginParameterValueToStringAction&) = delete;
    CPluginParameterValueToStringAction& operator=(const CPluginParameterValueToStringAction&) = delete;

    // True when the four objects were found.
    bool Connect(AppEngine::IAppModelConnect& model) override;
    void Disconnect() override;
    // An index outside the hosted parameters empties the text; without a
    // loaded plug-in the text stays.
    void Execute() override;

private:
    void OnUpdate();

    std::string mPluginPropertyId;
    std::string mParamIndexParamId;
    std::string mParamPositionParamId;
    std::string mParamValueStringId;
    bool mSync = false;
    DataModel::IConstCaptureCustomProperty* mPluginProperty = nullptr;
    DataModel::IConstCaptureParam* mParamIndexParam = nullptr;
    DataModel::IConstCaptureParam* mParamPositionParam = nullptr;
    DataModel::ICaptureString* mParamValueString = nullptr;
    Core::TCommand<CPluginParameterValueToStringAction> mUpdateCommand;
    // Writing the string may run Execute again.
    bool mBusy = false;
};

using CPluginParameterValueToStringActionFactory = AppEngine::TCustomActionFactory<CPluginParameterValueToStringAction>;

} // namespace Orvex::Audio::PluginHost
