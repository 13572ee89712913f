#include "Orvex/Audio/Plugin/SkinGUI/CLoadPresetAction.h"

#include "Orvex/AppEngine/SkinModel/ModelObjectLookup.h"
#include "Orvex/Audio/Plugin/SkinGUI/CAudioPluginSkinGUI.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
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

} // namespace

CLoadPresetAction::CLoadPresetAction(CAudioPluginSkinGUI* gui, const Containers::IConstNamedAttributes& attributes)
    : m_filePath(Attribute(attributes, "file_path", "")), m_loadContext(Attribute(attributes, "load_context", "Preset")),
      m_filePathStringId(Attribute(attributes, "file_path_string_id", "")), m_loadCommand(this, &CLoadPresetAction::Load),
      m_gui(gui)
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
    if (m_invoker != nullptr)
        m_invoker->InvokeAsync(&m_loadCommand, false);
}

void CLoadPresetAction::ResolvePath(Core::CCharString& path) const
{
    path = m_filePath;
    if (m_pathString != nullptr)
    {
        const char* value = m_pathString->GetValue();
        path = value != nullptr ? value : "";
    }
    CoreUtilities::NormalizePath(path);
    if (m_rootFolders.empty() || CoreUtilities::IsAbsolutePath(path.GetString()))
        return;
    for (const Core::CCharString& folder : m_rootFolders)
    {
        Core::CCharString candidate = path;
        if (CoreUtilities::MakeAbsolutePath(candidate, folder.GetString()) &&
            System::FileExists(candidate.GetString()))
        {
            path = candidate;
            return;
        }
    }
}

void CLoadPresetAction::Load()
{
    Core::CCharString path;
    ResolvePath(path);
    if (m_gui != nullptr)
        m_gui->LoadPresetFile(path.GetString(), m_loadContext.GetString());
}

} // namespace Orvex::Audio::Plugin
