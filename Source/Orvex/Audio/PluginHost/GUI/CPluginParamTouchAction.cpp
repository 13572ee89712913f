/*
 * Turns one toggle into a set of listeners on the loaded plug-in's parameters. A derived class
 * calls ConnectShared first; Execute then flips the toggle, and StartListening holds the plug-in
 * and makes the learners. A touch starts on a plug-in thread, is posted by CParameterListener, and
 * reaches OnParameterTouched on the model's thread through the learner's weak link to the action.
 * StopListening undoes this, and runs on switching off, on a plug-in change and on disconnecting.
 */
#include "Orvex/Audio/PluginHost/GUI/CPluginParamTouchAction.h"

#include "Orvex/AppEngine/SkinModel/IAppModelConnect.h"
#include "Orvex/AppEngine/SkinModel/ModelActions/ModelActionObjects.h"
#include "Orvex/AppEngine/SkinModel/ModelObjectLookup.h"
#include "Orvex/Audio/PluginHost/GUI/CParameterListener.h"
#include "Orvex/Audio/PluginHost/GUI/PluginSkinActionSupport.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioPlugin.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioProcessor.h"
#include "Orvex/Containers/IVector.h"
#include "Orvex/DataModel/Objects/IConstAction.h"

namespace Orvex::Audio::PluginHost
{

// One per hosted parameter while the toggle is on: reports each begin, change
// and end to the action while that lives, also those still queued when the
// learner was handed to PostDelete.
class CPluginParamTouchAction::CParamLearner : public CParameterListener
{
public:
    CParamLearner(System::IThreadInvoker* invoker, DataModel::ICaptureParam& param, const Liveness& owner,
                  std::int32_t index)
        : CParameterListener(invoker, &param), m_owner(owner), m_index(index)
    {
    }

protected:
    // The three kinds are reported alike, so one gesture gives several calls with the same index,
    // and OnParameterTouched must cope with repeats.
    void OnBeginCapture() override { Touched(); }
    void OnValueChanged() override { Touched(); }
    void OnEndCapture() override { Touched(); }

private:
    void Touched()
    {
        // The lock is not kept during the call. That is enough because the action lives on the
        // model's thread, where this runs too, so it cannot go in between.
        if (CPluginParamTouchAction* const* owner = m_owner.lock().get())
            (*owner)->OnParameterTouched(m_index);
    }

    std::weak_ptr<CPluginParamTouchAction*> m_owner;
    std::int32_t m_index;
};

CPluginParamTouchAction::~CPluginParamTouchAction()
{
    // A derived Disconnect can no longer be reached from here, so the shared part is undone
    // directly.
    DisconnectShared();
}

bool CPluginParamTouchAction::ConnectShared(AppEngine::IAppModelConnect& model)
{
    using AppEngine::GetModelObject;
    // Virtual, so the derived class drops its own connections as well. A lookup that fails below
    // does not stop the others; whatever was found stays connected even when the result is false.
    Disconnect();
    mThreadInvoker = model.GetThreadInvoker();
    mPluginProperty = GetModelObject<DataModel::IConstCaptureCustomProperty>(model, mPluginPropertyId.c_str(),
                                                                             GetListener(), SkinActions::kObjectKind);
    SkinActions::ConnectValueChanged(mPluginProperty, mPluginChangedCommand);
    // With -1 the toggle still switches, but StartListening makes no learners.
    mInputPropertyIndex = SkinActions::GetInputPropertyIndex(mPluginPropertyId);
    mBeginCaptureAction = GetModelObject<DataModel::Objects::IConstAction>(model, "gui.BeginCapture", GetListener(),
                                                                           SkinActions::kObjectKind);
    mEndCaptureAction = GetModelObject<DataModel::Objects::IConstAction>(model, "gui.EndCapture", GetListener(),
                                                                         SkinActions::kObjectKind);
    return mPluginProperty != nullptr && mBeginCaptureAction != nullptr && mEndCaptureAction != nullptr;
}

void CPluginParamTouchAction::ConnectStatusParam(AppEngine::IAppModelConnect& model)
{
    mLearningStatusParam = AppEngine::GetOptionalModelObject<DataModel::ICaptureParam>(
        model, mLearningStatusParamId, GetListener(), SkinActions::kObjectKind);
}

void CPluginParamTouchAction::DisconnectShared()
{
    // The change command goes first, so no plug-in change can start new learners during the
    // teardown. The status parameter keeps its last value.
    SkinActions::DisconnectValueChanged(mPluginProperty, mPluginChangedCommand);
    mPluginProperty = nullptr;
    mBeginCaptureAction = nullptr;
    mEndCaptureAction = nullptr;
    mLearningStatusParam = nullptr;
    mOn = false;
    StopListening();
    mThreadInvoker = nullptr;
}

void CPluginParamTouchAction::RunBeginCapture()
{
    if (mBeginCaptureAction != nullptr)
        mBeginCaptureAction->Execute();
}

void CPluginParamTouchAction::RunEndCapture()
{
    if (mEndCaptureAction != nullptr)
        mEndCaptureAction->Execute();
}

void CPluginParamTouchAction::Execute()
{
    if (mPluginProperty == nullptr)
        return;
    // The toggle switches even with no plug-in loaded; OnPluginChanged then starts the learners
    // once one arrives.
    mOn = !mOn;
    if (mLearningStatusParam != nullptr)
    {
        // With a range of 0 to 1 the status becomes 1 when switched on and 0 when switched off.
        const auto& info = mLearningStatusParam->GetInfo();
        AppEngine::ModelActions::SetCaptured(mLearningStatusParam, mOn ? info.GetMax() : info.GetMin());
    }
    if (SkinActions::GetPluginValue(mPluginProperty) != nullptr)
    {
        if (mOn)
            StartListening();
        else
            StopListening();
    }
}

void CPluginParamTouchAction::OnPluginChanged()
{
    if (mPluginProperty == nullptr)
        return;
    // The old learners watch the old plug-in's parameters, and StartListening refuses to run while
    // the old reference is held.
    StopListening();
    if (mOn)
        StartListening();
}

void CPluginParamTouchAction::StartListening()
{
    // A held reference doubles as the mark that listening has started, so a second call adds no
    // duplicate learners.
    if (mPluginReference != nullptr || mPluginProperty == nullptr || mInputPropertyIndex == -1)
        return;
    IAudioPluginPropertyValue::PluginItem* reference = SkinActions::GetPluginItem(mPluginProperty);
    if (reference == nullptr)
        return;
    mPluginReference = reference;
    // The learners only borrow the parameters, so the plug-in is held for as long as they are
    // connected.
    mPluginReference->AddRef();
    Plugin::IAudioPlugin* plugin = mPluginReference->Get();
    Plugin::IAudioProcessor* processor = plugin != nullptr ? plugin->GetProcessor() : nullptr;
    if (processor == nullptr)
        return;
    Containers::IVector<DataModel::ICaptureParam>& params = processor->GetParameters();
    mLearners.reserve(static_cast<std::size_t>(params.GetCount()));
    // Null entries are skipped without shifting the index: with entry 1 null, the learners report
    // 0 and 2.
    for (std::int32_t index = 0; index < params.GetCount(); ++index)
        if (DataModel::ICaptureParam* param = params.GetAt(index))
            mLearners.push_back(new CParamLearner(mThreadInvoker, *param, mLiveness, index));
}

// PostDelete disconnects each learner before it returns, so the plug-in can be released right
// after the loop although the learners themselves may go later. Touches already queued still
// arrive, so OnParameterTouched can run while IsOn is false.
void CPluginParamTouchAction::StopListening()
{
    for (CParamLearner* learner : mLearners)
        CParameterListener::PostDelete(learner);
    mLearners.clear();
    if (mPluginReference != nullptr)
    {
        mPluginReference->Release();
        mPluginReference = nullptr;
    }
}

} // namespace Orvex::Audio::PluginHost
