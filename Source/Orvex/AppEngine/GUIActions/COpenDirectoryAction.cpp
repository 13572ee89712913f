/*
 * Opens a folder on the desktop. Execute takes the text from the connected string or else the
 * attribute, normalises it, resolves it against the root folders and steps up to the containing
 * folder when the result is not a folder.
 */
#include "Orvex/AppEngine/GUIActions/COpenDirectoryAction.h"

#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/CoreUtilities/PathUtilities.h"
#include "Orvex/System/FilesAndFolders.h"

namespace Orvex::AppEngine::GUIActions
{

ICustomAction* COpenDirectoryAction::Create(const Containers::IConstNamedAttributes& attributes, Core::IMessageLog*)
{
    return new COpenDirectoryAction(attributes);
}

COpenDirectoryAction::COpenDirectoryAction(const Containers::IConstNamedAttributes& attributes)
    : m_url(ReadText(attributes, "url")), m_urlStringId(ReadText(attributes, "url_string_id"))
{
    SetRootFolders(attributes.GetAttribute("root_path"));
}

bool COpenDirectoryAction::Connect(IAppModelConnect& model)
{
    // Needed only as an argument for the lookup; its outcome is not passed on.
    bool resolved = true;
    m_urlString = Resolve<DataModel::IConstCaptureString>(model, m_urlStringId, kStringKind, resolved);
    return true;
}

void COpenDirectoryAction::Disconnect()
{
    m_urlString = nullptr;
}

void COpenDirectoryAction::Execute()
{
    Core::CCharString path(m_urlString != nullptr ? ReadString(m_urlString) : m_url.GetString());
    CoreUtilities::NormalizePath(path);
    ResolveAgainstRootFolders(path, -1);
    if (path.IsEmpty())
        return;
    if (!System::IsFolder(path.GetString()))
    {
        Core::CCharString folder;
        folder.Attach(CoreUtilities::GetFolderPath(path.GetString()));
        // A folder of one character, such as a lone separator, is left alone: trimmed to nothing,
        // it would turn into "." below.
        if (folder.GetLength() > 1)
            CoreUtilities::RemoveTrailingBackslashes(folder);
        // A bare file name has no folder part, so the current directory stands in for it.
        path = folder.IsEmpty() ? Core::CCharString(".") : folder;
    }
    // Checked again because the containing folder may not exist either; then nothing opens.
    if (System::IsFolder(path.GetString()))
        System::ShowInExplorer(path.GetString(), nullptr);
}

} // namespace Orvex::AppEngine::GUIActions
