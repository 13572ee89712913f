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

// "PluginHost::PluginParameterStringToPosition": parses a typed text with the
// chosen hosted parameter's converter and moves the skin's position parameter
// to it. With `sync` it runs on every change of the plug-in, the index or the
// text, writes the canonical text back (the current one after a rejected
// text) and makes each text edit one gesture of the position parameter.
// Model's (GUI) thread.
class CPluginParameterStringToValueAction : public AppEngine::CBaseCustomAction
{
public:
    // Never null.
    static AppEngine::ICustomAction* Create(const Containers::IConstNamedAttributes& attributes, Core::IMessageLog*);

    CPluginParameterStringToValueAction();
    ~CPluginParameterStringToValueAction() override;
    CPluginParameterStringToValueAction(const CPluginParameterStringToValueAction&) = delete;
    CPluginParameterStringToValueAction& operator=(const CPluginParameterStringToValueAction&) = delete;

    // True when the four objects were found.
    bool Connect(AppEngine::IAppModelConnect& model) override;
    void Disconnect() override;
    void Execute() override;

private:
    void OnUpdate();
    void OnBeginEdit();
    void OnEndEdit();

    std::string mPluginPropertyId;
    std::string mParamIndexParamId;
    std::string mParamPositionParamId;
    std::string mParamValueStringId;
    bool mSync = false;
    DataModel::IConstCaptureCustomProperty* mPluginProperty = nullptr;
    DataModel::IConstCaptureParam* mParamIndexParam = nullptr;
    DataModel::ICaptureParam* mParamPositionParam = nullptr;
    DataModel::ICaptureString* mParamValueString = nullptr;
    Core::TCommand<CPluginParameterStringToValueAction> mUpdateCommand;
    Core::TCommand<CPluginParameterStringToValueAction> mBeginEditCommand;
    Core::TCommand<CPluginParameterStringToValueAction> mEndEditCommand;
    // Writing the string or the position may run Execute again.
    bool mBusy = false;
};

using CPluginParameterStringToValueActionFactory = AppEngine::TCustomActionFactory<CPluginParameterStringToValueAction>;

} // namespace Orvex::Audio::PluginHost
