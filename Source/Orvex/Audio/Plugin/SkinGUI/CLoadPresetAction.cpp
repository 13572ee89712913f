#include "Orvex/Audio/Plugin/SkinGUI/CLoadPresetAction.h"

#include "Orvex/AppEngine/SkinModel/ModelObjectLookup.h"
#include "Orvex/Audio/Plugin/SkinGUI/CAudioPluginSkinGUI.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/CoreUtilities/PathUtilities.h"
#include "Orvex/System/FilesAndFolders.h"
#include "Orvex/System/IThreadInvoker.h"

namespace Orvex::Audio::Plugin
{

namespace
{

Core::CCharString Attribute(const Containers::IConstNamedAttributes& attributes, const char* name,
                            const char* fallback)
{
    const char* value = attributes.GetAttribute(name);
    return Core::CCharString(value != nullptr ? value : fallback);
}

// A relative path tried against each root folder in order: the first
// combination that exists, else the path unchanged.
void ResolveAgainstRoots(Core::CCharString& path, const std::vector<Core::CCharString>& roots)
{
    if (roots.empty() || CoreUtilities::IsAbsolutePath(path.GetString()))
        return;
    for (const Core::CCharString& folder : roots)
    {
        Core::CCharString candidate = path;
        if (CoreUtilities::MakeAbsolutePath(candidate, folder.GetString()) && System::FileExists(candidate.GetString()))
        {
            path = candidate;
            return;
        }
    }
}

// One load, posted to the model's thread and owned by the invoker. It holds
// everything the load needs: a skin reload queued before it may free the
// action (and the skin's objects) before it runs.
class CPendingPresetLoad final : public Core::ICommand
{
public:
    CPendingPresetLoad(CAudioPluginSkinGUI& gui, const Core::CCharString& path, const Core::CCharString& context,
                       const std::vector<Core::CCharString>& roots)
        : m_gui(gui), m_path(path), m_context(context), m_roots(roots)
    {
    }

    void Execute() override
    {
        ResolveAgainstRoots(m_path, m_roots);
        m_gui.LoadPresetFile(m_path.GetString(), m_context.GetString());
    }

private:
    CAudioPluginSkinGUI& m_gui;
    Core::CCharString m_path;
    Core::CCharString m_context;
    std::vector<Core::CCharString> m_roots;
};

} // namespace

CLoadPresetAction::CLoadPresetAction(CAudioPluginSkinGUI* gui, const Containers::IConstNamedAttributes& attributes)
    : m_filePath(Attribute(attributes, "file_path", "")),
      m_loadContext(Attribute(attributes, "load_context", "Preset")),
      m_filePathStringId(Attribute(attributes, "file_path_string_id", "")), m_gui(gui)
{
    Core::CCharString roots = Attribute(attributes, "root_path", "");
    CoreUtilities::NormalizePath(roots);
    const char* text = roots.GetString();
    std::int32_t start = 0;
    for (std::int32_t index = 0;; ++index)
    {
        if (text[index] != ';' && text[index] != '\0')
            continue;
        if (index > start)
        {
            Core::CCharString folder;
            roots.GetSubString(start, index - 1, folder);
            CoreUtilities::NormalizePath(folder);
            m_rootFolders.push_back(folder);
        }
        if (text[index] == '\0')
            break;
        start = index + 1;
    }
    CoreUtilities::NormalizePath(m_filePath);
}

CLoadPresetAction::~CLoadPresetAction() = default;

bool CLoadPresetAction::Connect(AppEngine::IAppModelConnect& model)
{
    bool connected = true;
    if (!m_filePathStringId.IsEmpty())
    {
        m_pathString = AppEngine::GetModelObject<DataModel::IConstCaptureString>(
            model, m_filePathStringId.GetString(), GetListener(), "string");
        connected = m_pathString != nullptr;
    }
    m_invoker = model.GetThreadInvoker();
    return connected;
}

void CLoadPresetAction::Disconnect()
{
    m_pathString = nullptr;
    m_invoker = nullptr;
}

void CLoadPresetAction::Execute()
{
    if (m_invoker == nullptr || m_gui == nullptr)
        return;
    // The path string is read now, on the thread that runs the action: the
    // string belongs to the skin and may be gone when the load runs.
    Core::CCharString path;
    TakePath(path);
    m_invoker->InvokeAsync(new CPendingPresetLoad(*m_gui, path, m_loadContext, m_rootFolders), true);
}

void CLoadPresetAction::TakePath(Core::CCharString& path) const
{
    path = m_filePath;
    if (m_pathString != nullptr)
    {
        const char* value = m_pathString->GetValue();
        path = value != nullptr ? value : "";
    }
    CoreUtilities::NormalizePath(path);
}

void CLoadPresetAction::ResolvePath(Core::CCharString& path) const
{
    TakePath(path);
    ResolveAgainstRoots(path, m_rootFolders);
}

} // namespace Orvex::Audio::Plugin
