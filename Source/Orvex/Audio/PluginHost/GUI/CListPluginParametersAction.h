#pragma once

#include "Orvex/AppEngine/SkinModel/CBaseCustomAction.h"
#include "Orvex/AppEngine/SkinModel/TCustomActionFactory.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/CustomPropertyCaptureKind.h"
#include "Orvex/DataModel/StringCaptureKind.h"

#include <string>

namespace Orvex::Audio::PluginHost
{

// "PluginHost::ListPluginParameters": writes the hosted plug-in's parameter
// names into a string as one ";"-separated list (a ";" inside a name becomes
// " "), empty without a loaded plug-in; with `sync` again whenever the
// plug-in property changes. Model's (GUI) thread.
class CListPluginParametersAction : public AppEngine::CBaseCustomAction
{
public:
    // Never null.
    static AppEngine::ICustomAction* Create(const Containers::IConstNamedAttributes& attributes, Core::IMessageLog*);

    CListPluginParametersAction();
    ~CListPluginParametersAction() override;
    CListPluginParametersAction(const CListPluginParametersAction&) = delete;
    CListPluginParametersAction& operator=(const CListPluginParametersAction&) = delete;

    // True when the property and the string were found.
    bool Connect(AppEngine::IAppModelConnect& model) override;
    void Disconnect() override;
    void Execute() override;

private:
    void OnPluginChanged();

    std::string mPluginPropertyId;
    std::string mParamsListStringId;
    bool mSync = false;
    DataModel::IConstCaptureCustomProperty* mPluginProperty = nullptr;
    DataModel::ICaptureString* mParamsListString = nullptr;
    Core::TCommand<CListPluginParametersAction> mPluginChangedCommand;
};

using CListPluginParametersActionFactory = AppEngine::TCustomActionFactory<CListPluginParametersAction>;

} // namespace Orvex::Audio::PluginHost
