/*
 * Loads the preset file named by a model string into the hosted plugin and, if sync_path is set,
 * keeps that string equal to the plugin's current preset path. Connect looks up both model objects
 * and follows the plugin item, holding a counted reference to it. A preset change then travels
 * from the plugin's presets manager through OnPresetChanged and a posted relay to
 * UpdatePresetPath. Execute goes the other way, from the string to the plugin, and works without
 * syncing.
 */
#include "Orvex/Audio/PluginHost/GUI/CLoadPluginPresetAction.h"

#include "Orvex/AppEngine/SkinModel/IAppModelConnect.h"
#include "Orvex/AppEngine/SkinModel/ModelObjectLookup.h"
#include "Orvex/Audio/Plugin/IPresetsManager.h"
#include "Orvex/Audio/PluginHost/GUI/PluginSkinActionSupport.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioPlugin.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/System/IThreadInvoker.h"

#include <memory>

namespace Orvex::Audio::PluginHost
{

namespace
{

// Null at any step, be it no item, no plugin in it or no manager, comes back as null, so callers
// need a single check.
Plugin::IPresetsManager* GetPresetsManager(IAudioPluginPropertyValue::PluginItem* reference)
{
    Plugin::IAudioPlugin* plugin = reference != nullptr ? reference->Get() : nullptr;
    return plugin != nullptr ? plugin->GetPresetsManager() : nullptr;
}

} // namespace

// Posted (and deleted) by the invoker; runs the update only while the action
// lives. Made on the notifying thread, run and deleted on the model's thread.
class CLoadPluginPresetAction::CUpdateRelay : public Core::ICommand
{
public:
    explicit CUpdateRelay(std::weak_ptr<Core::TCommand<CLoadPluginPresetAction>> target) : m_target(std::move(target))
    {
    }
    void Execute() override
    {
        // mUpdatePathCommand holds the command for the action. Once both are gone, lock returns
        // null and a relay still waiting does nothing.
        if (const auto target = m_target.lock())
            target->Execute();
    }

private:
    std::weak_ptr<Core::TCommand<CLoadPluginPresetAction>> m_target;
};

// The ids are only stored here; Connect looks them up and returns false if either object is not
// found.
AppEngine::ICustomAction* CLoadPluginPresetAction::Create(const Containers::IConstNamedAttributes& attributes,
                                                          Core::IMessageLog*)
{
    auto* action = new CLoadPluginPresetAction();
    action->mPluginPropertyId = SkinActions::ReadText(attributes, "plugin_property_id");
    action->mPresetPathStringId = SkinActions::ReadText(attributes, "preset_path_string_id");
    action->mSyncPath = attributes.IsTrue("sync_path");
    return action;
}

CLoadPluginPresetAction::CLoadPluginPresetAction()
    : mPluginChangedCommand(this, &CLoadPluginPresetAction::OnPluginChanged),
      mPresetChangedCommand(this, &CLoadPluginPresetAction::OnPresetChanged),
      mUpdatePathCommand(
          std::make_shared<Core::TCommand<CLoadPluginPresetAction>>(this, &CLoadPluginPresetAction::UpdatePresetPath))
{
}

CLoadPluginPresetAction::~CLoadPluginPresetAction()
{
    // The connected events refer to commands that are members of this object, so they must be
    // disconnected before those members are destroyed.
    Disconnect();
}

bool CLoadPluginPresetAction::Connect(AppEngine::IAppModelConnect& model)
{
    // Makes a repeated Connect start afresh, without a second subscription or a leftover plugin
    // reference.
    Disconnect();
    mThreadInvoker = model.GetThreadInvoker();
    mPluginProperty = AppEngine::GetModelObject<DataModel::IConstCaptureCustomProperty>(
        model, mPluginPropertyId.c_str(), GetListener(), SkinActions::kObjectKind);
    SkinActions::ConnectValueChanged(mPluginProperty, mPluginChangedCommand);
    mPresetPathString = AppEngine::GetModelObject<DataModel::ICaptureString>(model, mPresetPathStringId.c_str(),
                                                                             GetListener(), SkinActions::kObjectKind);
    // Must precede UpdatePresetPath, which reads the plugin reference that this call sets. With
    // syncing off nothing is followed, and the update returns without touching the string.
    OnPluginChanged();
    UpdatePresetPath();
    return mPluginProperty != nullptr && mPresetPathString != nullptr;
}

void CLoadPluginPresetAction::Disconnect()
{
    SkinActions::DisconnectValueChanged(mPluginProperty, mPluginChangedCommand);
    // Follow(nullptr) only lets go: it disconnects from the presets manager and releases the
    // reference.
    Follow(nullptr);
    mPluginProperty = nullptr;
    mPresetPathString = nullptr;
}

void CLoadPluginPresetAction::Execute()
{
    if (mPluginProperty == nullptr || mPresetPathString == nullptr)
        return;
    const std::string path = mPresetPathString->GetValue();
    if (path.empty())
        return;
    // The item is taken from the property and not from mPluginReference, which stays null when
    // syncing is off.
    if (Plugin::IPresetsManager* presets = GetPresetsManager(SkinActions::GetPluginItem(mPluginProperty)))
        presets->LoadPresetFile(path.c_str(), nullptr);
}

void CLoadPluginPresetAction::OnPluginChanged()
{
    if (mPluginProperty == nullptr || !mSyncPath)
        return;
    // While the property holds no plugin value, the item followed so far is kept.
    if (SkinActions::GetPluginValue(mPluginProperty) == nullptr)
        return;
    IAudioPluginPropertyValue::PluginItem* reference = SkinActions::GetPluginItem(mPluginProperty);
    if (reference != mPluginReference)
        Follow(reference);
}

// Moves the subscription and the reference count from the old item to the new one. The item
// already followed must not be passed, because Release comes before AddRef and could drop the last
// reference; OnPluginChanged filters out that case.
void CLoadPluginPresetAction::Follow(IAudioPluginPropertyValue::PluginItem* reference)
{
    if (mPluginReference != nullptr)
    {
        // The manager is reached through the reference, so disconnecting has to come before
        // Release.
        if (Plugin::IPresetsManager* presets = GetPresetsManager(mPluginReference))
            presets->GetPresetChangedEvent().DisconnectAll(&mPresetChangedCommand);
        mPluginReference->Release();
        mPluginReference = nullptr;
    }
    if (reference == nullptr)
        return;
    mPluginReference = reference;
    mPluginReference->AddRef();
    if (Plugin::IPresetsManager* presets = GetPresetsManager(mPluginReference))
        presets->GetPresetChangedEvent().Connect(&mPresetChangedCommand);
}

void CLoadPluginPresetAction::OnPresetChanged()
{
    // The string is not set here, since the notification may come on another thread than the
    // model's.
    if (mSyncPath && mThreadInvoker != nullptr)
        mThreadInvoker->InvokeAsync(new CUpdateRelay(mUpdatePathCommand), true);
}

void CLoadPluginPresetAction::UpdatePresetPath()
{
    Plugin::IPresetsManager* presets = GetPresetsManager(mPluginReference);
    if (presets == nullptr || mPresetPathString == nullptr)
        return;
    // The returned path is owned here and freed on return; a null path empties the string.
    const std::unique_ptr<char[]> path(presets->GetCurrentPresetFilePath());
    mPresetPathString->SetValue(path != nullptr ? path.get() : "");
}

} // namespace Orvex::Audio::PluginHost
