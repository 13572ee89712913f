#pragma once

#include "Orvex/AppEngine/SkinModel/CBaseCustomAction.h"
#include "Orvex/AppEngine/SkinModel/CBaseCustomActionFactory.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/DataModel/StringCaptureKind.h"

#include <vector>

namespace Orvex::System
{
class IThreadInvoker;
}

namespace Orvex::Audio::Plugin
{
class CAudioPluginSkinGUI;

// The skin's "LoadPresetFile" action: loads a preset file named by its
// attributes (file_path, or the string that file_path_string_id names, tried
// against each root_path folder when relative) with its load_context
// ("Preset" by default), posted to the model's thread. GUI thread. The posted
// load owns what it needs and never reaches back into the action, which a
// skin reload may free before the load runs.
class CLoadPresetAction : public AppEngine::CBaseCustomAction
{
public:
    CLoadPresetAction(CAudioPluginSkinGUI* gui, const Containers::IConstNamedAttributes& attributes);
    ~CLoadPresetAction() override;

    // False when file_path_string_id names no string of the model.
    bool Connect(AppEngine::IAppModelConnect& model) override;
    void Disconnect() override;
    void Execute() override;

    const Core::CCharString& GetFilePath() const { return m_filePath; }
    const Core::CCharString& GetLoadContext() const { return m_loadContext; }
    const std::vector<Core::CCharString>& GetRootFolders() const { return m_rootFolders; }
    // The path the load step would use now.
    void ResolvePath(Core::CCharString& path) const;

private:
    // The file path or the path string's current value, normalised.
    void TakePath(Core::CCharString& path) const;

    Core::CCharString m_filePath;
    Core::CCharString m_loadContext;
    Core::CCharString m_filePathStringId;
    std::vector<Core::CCharString> m_rootFolders;
    const DataModel::IConstCaptureString* m_pathString = nullptr;
    CAudioPluginSkinGUI* m_gui;
    System::IThreadInvoker* m_invoker = nullptr;
};

class CLoadPresetActionFactory : public AppEngine::CBaseCustomActionFactory
{
public:
    explicit CLoadPresetActionFactory(CAudioPluginSkinGUI* gui) : m_gui(gui) {}
    ICustomActionFactory* Clone() const override { return new CLoadPresetActionFactory(m_gui); }
    AppEngine::ICustomAction* CreateAction(const Containers::IConstNamedAttributes& attributes) override
    {
        return new CLoadPresetAction(m_gui, attributes);
    }

private:
    CAudioPluginSkinGUI* m_gui;
};

} // namespace Orvex::Audio::Plugin
