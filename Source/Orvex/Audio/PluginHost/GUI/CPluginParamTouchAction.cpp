#include "Orvex/Audio/PluginHost/GUI/CPluginParamTouchAction.h"

#include "Orvex/AppEngine/SkinModel/IAppModelConnect.h"
#include "Orvex/AppEngine/SkinModel/ModelActions/ModelActionObjects.h"
#include "Orvex/AppEngine/SkinModel/ModelObjectLookup.h"
#include "Orvex/Audio/PluginHost/GUI/PluginSkinActionSupport.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioPlugin.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioProcessor.h"
#include "Orvex/Containers/IVector.h"
#include "Orvex/DataModel/Objects/IConstAction.h"
#include "Orvex/System/IThreadInvoker.h"

#include <atomic>

namespace Orvex::Audio::PluginHost
{

// Watches one hosted parameter. Its event handlers run on the plug-in's
// threads and only post to the model's thread: at most one value change
// waits at a time (the owner reads current values), begins and ends keep
// their order. The posted commands are members, so the learner lives until
// every post made before its deletion was posted has run.
class CPluginParamTouchAction::CParamLearner
{
public:
    CParamLearner(System::IThreadInvoker* invoker, DataModel::ICaptureParam& param, const Liveness& owner,
                  std::int32_t index)
        : m_invoker(invoker), m_param(param), m_owner(owner), m_index(index)
    {
        m_param.GetBeginCaptureEvent().Connect(&m_onBegin);
        m_param.GetValueChangedEvent().Connect(&m_onChanged);
        m_param.GetEndCaptureEvent().Connect(&m_onEnd);
    }

    // Waits for a notification in progress (the hosted events are locked
    // while they run), so nothing is posted afterwards.
    void Disconnect()
    {
        m_param.GetBeginCaptureEvent().DisconnectAll(&m_onBegin);
        m_param.GetValueChangedEvent().DisconnectAll(&m_onChanged);
        m_param.GetEndCaptureEvent().DisconnectAll(&m_onEnd);
    }

private:
    void OnBegin() { Post(m_touched); }
    void OnChanged()
    {
        if (!m_valuePending.exchange(true))
            Post(m_changedTouched);
    }
    void OnEnd() { Post(m_touched); }
    void Post(Core::ICommand& command)
    {
        if (m_invoker != nullptr)
            m_invoker->InvokeAsync(&command, false);
    }

    void Touched()
    {
        if (CPluginParamTouchAction* const* owner = m_owner.lock().get())
            (*owner)->OnParameterTouched(m_index);
    }
    void ChangedTouched()
    {
        m_valuePending.store(false);
        Touched();
    }

    System::IThreadInvoker* m_invoker;
    DataModel::ICaptureParam& m_param;
    std::weak_ptr<CPluginParamTouchAction*> m_owner;
    std::int32_t m_index;
    std::atomic<bool> m_valuePending{false};
    Core::TCommand<CParamLearner> m_onBegin{this, &CParamLearner::OnBegin};
    Core::TCommand<CParamLearner> m_onChanged{this, &CParamLearner::OnChanged};
    Core::TCommand<CParamLearner> m_onEnd{this, &CParamLearner::OnEnd};
    Core::TCommand<CParamLearner> m_touched{this, &CParamLearner::Touched};
    Core::TCommand<CParamLearner> m_changedTouched{this, &CParamLearner::ChangedTouched};
};

// Posted after a learner's last notification; deletes it when run, or when
// the invoker drops it unrun.
class CPluginParamTouchAction::CDeleteLearner : public Core::ICommand
{
public:
    explicit CDeleteLearner(CParamLearner* learner) : m_learner(learner) {}
    ~CDeleteLearner() override { delete m_learner; }
    CDeleteLearner(const CDeleteLearner&) = delete;
    CDeleteLearner& operator=(const CDeleteLearner&) = delete;
    void Execute() override
    {
        delete m_learner;
        m_learner = nullptr;
    }

private:
    CParamLearner* m_learner;
};

CPluginParamTouchAction::~CPluginParamTouchAction()
{
    DisconnectShared();
}

bool CPluginParamTouchAction::ConnectShared(AppEngine::IAppModelConnect& model)
{
    using AppEngine::GetModelObject;
    Disconnect();
    mThreadInvoker = model.GetThreadInvoker();
    mPluginProperty = GetModelObject<DataModel::IConstCaptureCustomProperty>(model, mPluginPropertyId.c_str(),
                                                                             GetListener(), SkinActions::kObjectKind);
    SkinActions::ConnectValueChanged(mPluginProperty, mPluginChangedCommand);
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
    mOn = !mOn;
    if (mLearningStatusParam != nullptr)
    {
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
    StopListening();
    if (mOn)
        StartListening();
}

void CPluginParamTouchAction::StartListening()
{
    if (mPluginReference != nullptr || mPluginProperty == nullptr || mInputPropertyIndex == -1)
        return;
    IAudioPluginPropertyValue::PluginItem* reference = SkinActions::GetPluginItem(mPluginProperty);
    if (reference == nullptr)
        return;
    mPluginReference = reference;
    mPluginReference->AddRef();
    Plugin::IAudioPlugin* plugin = mPluginReference->Get();
    Plugin::IAudioProcessor* processor = plugin != nullptr ? plugin->GetProcessor() : nullptr;
    if (processor == nullptr)
        return;
    Containers::IVector<DataModel::ICaptureParam>& params = processor->GetParameters();
    mLearners.reserve(static_cast<std::size_t>(params.GetCount()));
    for (std::int32_t index = 0; index < params.GetCount(); ++index)
        if (DataModel::ICaptureParam* param = params.GetAt(index))
            mLearners.push_back(new CParamLearner(mThreadInvoker, *param, mLiveness, index));
}

void CPluginParamTouchAction::StopListening()
{
    for (CParamLearner* learner : mLearners)
    {
        learner->Disconnect();
        if (mThreadInvoker != nullptr)
            mThreadInvoker->InvokeAsync(new CDeleteLearner(learner), true);
        else
            delete learner;
    }
    mLearners.clear();
    if (mPluginReference != nullptr)
    {
        mPluginReference->Release();
        mPluginReference = nullptr;
    }
}

} // namespace Orvex::Audio::PluginHost
