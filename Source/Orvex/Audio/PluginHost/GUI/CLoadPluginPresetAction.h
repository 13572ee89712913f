#pragma once

#include "Orvex/AppEngine/SkinModel/CBaseCustomAction.h"
#include "Orvex/AppEngine/SkinModel/TCustomActionFactory.h"
#include "Orvex/Audio/PluginHost/IAudioPluginPropertyValue.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/CustomPropertyCaptureKind.h"
#include "Orvex/DataModel/StringCaptureKind.h"

#include <memory>
#include <string>

namespace Orvex::System
{
class IThreadInvoker;
}

namespace Orvex::Audio::PluginHost
{

// "PluginHost::LoadPluginPreset": Execute loads the preset file a string names
// into the hosted plug-in (through its presets manager; hosted VST 2 and VST3
// plug-ins have none). With `sync_path` the string follows the plug-in's
// current preset file: the manager's preset event may come on any thread and
// only posts the update, which runs on the model's thread and does nothing
// once the action is gone. Everything else on the model's (GUI) thread.
class CLoadPluginPresetAction : public AppEngine::CBaseCustomAction
{
public:
    // Never null.
    static AppEngine::ICustomAction* Create(const Containers::IConstNamedAttributes& attributes, Core::IMessageLog*);

    CLoadPluginPresetAction();
    ~CLoadPluginPresetAction() override;
    CLoadPluginPresetAction(const CLoadPluginPresetAction&) = delete;
    CLoadPluginPresetAction& operator=(const CLoadPluginPresetAction&) = delete;

    // True when the property and the string were found.
    bool Connect(AppEngine::IAppModelConnect& model) override;
    void Disconnect() override;
    void Execute() override;

    // The followed plug-in's holder; null when none is followed.
    IAudioPluginPropertyValue::PluginItem* GetFollowedPlugin() const { return mPluginReference; }

private:
    class CUpdateRelay;

    void OnPluginChanged();
    void OnPresetChanged();
    void UpdatePresetPath();
    void Follow(IAudioPluginPropertyValue::PluginItem* reference);

    std::string mPluginPropertyId;
    std::string mPresetPathStringId;
    bool mSyncPath = false;
    System::IThreadInvoker* mThreadInvoker = nullptr;
    IAudioPluginPropertyValue::PluginItem* mPluginReference = nullptr;
    DataModel::IConstCaptureCustomProperty* mPluginProperty = nullptr;
    DataModel::ICaptureString* mPresetPathString = nullptr;
    Core::TCommand<CLoadPluginPresetAction> mPluginChangedCommand;
    Core::TCommand<CLoadPluginPresetAction> mPresetChangedCommand;
    // Shared with the posted relays, which hold it weakly: a relay that runs
    // after the action is gone finds it expired.
    std::shared_ptr<Core::TCommand<CLoadPluginPresetAction>> mUpdatePathCommand;
};

using CLoadPluginPresetActionFactory = AppEngine::TCustomActionFactory<CLoadPluginPresetAction>;

} // namespace Orvex::Audio::PluginHost
