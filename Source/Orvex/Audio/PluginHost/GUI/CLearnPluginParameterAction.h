#pragma once

#include "Orvex/AppEngine/SkinModel/TCustomActionFactory.h"
#include "Orvex/Audio/PluginHost/GUI/CPluginParamTouchAction.h"

namespace Orvex::Audio::PluginHost
{

// "PluginHost::TogglePluginParamLearn": while on, each touch of a hosted
// parameter writes which plug-in property (its input index) and which
// parameter into two skin parameters, between the skin's gui.BeginCapture and
// gui.EndCapture. Model's (GUI) thread.
class CLearnPluginParameterAction : public CPluginParamTouchAction
{
public:
    // Never null.
    static AppEngine::ICustomAction* Create(const Containers::IConstNamedAttributes& attributes, Core::IMessageLog*);

    // True when the plug-in property, the parameter index parameter and both
    // model actions were found.
    bool Connect(AppEngine::IAppModelConnect& model) override;
    void Disconnect() override;

private:
    void OnParameterTouched(std::int32_t index) override;

    std::string mPluginIndexParamId;
    std::string mParamIndexParamId;
    DataModel::ICaptureParam* mParamIndexParam = nullptr;
    DataModel::ICaptureParam* mPluginIndexParam = nullptr;
};

using CLearnPluginParameterActionFactory = AppEngine::TCustomActionFactory<CLearnPluginParameterAction>;

} // namespace Orvex::Audio::PluginHost
