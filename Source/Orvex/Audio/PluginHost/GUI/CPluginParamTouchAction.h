#pragma once

#include "Orvex/AppEngine/SkinModel/CBaseCustomAction.h"
#include "Orvex/Audio/PluginHost/IAudioPluginPropertyValue.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/CustomPropertyCaptureKind.h"
#include "Orvex/DataModel/ParamCaptureKind.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex::DataModel::Objects
{
class IConstAction;
}

namespace Orvex::System
{
class IThreadInvoker;
}

namespace Orvex::Audio::PluginHost
{

// What the learn and assign toggles share: Execute switches the toggle (and a
// status parameter to its maximum or minimum); while on, one learner per
// parameter of the loaded plug-in reports every begin, change and end of the
// user touching it, on the model's thread, to OnParameterTouched. A change of
// the plug-in property rebuilds the learners. Model's (GUI) thread, except
// the learners' notifications, which come on the plug-in's threads and are
// only posted from there.
class CPluginParamTouchAction : public AppEngine::CBaseCustomAction
{
public:
    ~CPluginParamTouchAction() override;
    CPluginParamTouchAction(const CPluginParamTouchAction&) = delete;
    CPluginParamTouchAction& operator=(const CPluginParamTouchAction&) = delete;

    void Execute() override;

    bool IsOn() const { return mOn; }
    std::size_t GetLearnersCount() const { return mLearners.size(); }
    std::int32_t GetInputPropertyIndex() const { return mInputPropertyIndex; }

protected:
    CPluginParamTouchAction() = default;

    // Disconnect, then the invoker, the plug-in property, the input index and
    // the two model actions; true when the property and both actions exist.
    bool ConnectShared(AppEngine::IAppModelConnect& model);
    // The status parameter, when its id is not empty.
    void ConnectStatusParam(AppEngine::IAppModelConnect& model);
    // Switches off; every learner stops listening before the invoker is
    // forgotten, and goes once its queued notifications have run.
    void DisconnectShared();
    void RunBeginCapture();
    void RunEndCapture();

    // On the model's thread, once per begin, change and end notification.
    virtual void OnParameterTouched(std::int32_t index) = 0;

    std::string mPluginPropertyId;
    std::string mLearningStatusParamId;
    DataModel::IConstCaptureCustomProperty* mPluginProperty = nullptr;
    DataModel::ICaptureParam* mLearningStatusParam = nullptr;
    DataModel::Objects::IConstAction* mBeginCaptureAction = nullptr;
    DataModel::Objects::IConstAction* mEndCaptureAction = nullptr;
    std::int32_t mInputPropertyIndex = -1;

private:
    class CParamLearner;
    // Held by the action, watched by the learners: a notification that runs
    // after the action is gone reaches nobody.
    using Liveness = std::shared_ptr<CPluginParamTouchAction*>;

    void OnPluginChanged();
    void StartListening();
    void StopListening();

    IAudioPluginPropertyValue::PluginItem* mPluginReference = nullptr;
    Core::TCommand<CPluginParamTouchAction> mPluginChangedCommand{this, &CPluginParamTouchAction::OnPluginChanged};
    // Owned; handed to PostDelete, each goes after its queued notifications.
    std::vector<CParamLearner*> mLearners;
    System::IThreadInvoker* mThreadInvoker = nullptr;
    bool mOn = false;
    Liveness mLiveness = std::make_shared<CPluginParamTouchAction*>(this);
};

} // namespace Orvex::Audio::PluginHost
