/*
 * Lets the user pick a folder and stores it in one capture string, which also supplies the folder
 * the dialog starts in. The constructor reads the string's id and the root folders, Connect finds
 * the string, and Execute uses it on both sides of the dialog.
 */
#include "Orvex/AppEngine/GUIActions/CLaunchFolderSelectDialogAction.h"

#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/CoreUtilities/PathUtilities.h"
#include "Orvex/GUI/Dialogs/CFolderSelectDialog.h"

namespace Orvex::AppEngine::GUIActions
{

ICustomAction* CLaunchFolderSelectDialogAction::Create(const Containers::IConstNamedAttributes& attributes,
                                                       Core::IMessageLog*)
{
    return new CLaunchFolderSelectDialogAction(attributes);
}

CLaunchFolderSelectDialogAction::CLaunchFolderSelectDialogAction(const Containers::IConstNamedAttributes& attributes)
    : m_filePathStringId(ReadText(attributes, "file_path_string_id"))
{
    SetRootFolders(attributes.GetAttribute("root_path"));
}

bool CLaunchFolderSelectDialogAction::Connect(IAppModelConnect& model)
{
    bool resolved = true;
    m_filePathString = Resolve<DataModel::ICaptureString>(model, m_filePathStringId, kWritableStringKind, resolved);
    return resolved;
}

void CLaunchFolderSelectDialogAction::Disconnect()
{
    m_filePathString = nullptr;
}

void CLaunchFolderSelectDialogAction::Execute()
{
    GUI::Dialogs::CFolderSelectDialog dialog;
    if (m_filePathString != nullptr)
    {
        Core::CCharString folder(ReadString(m_filePathString));
        CoreUtilities::NormalizePath(folder);
        // The string may hold a path relative to a root, as the write below stores it, so it is
        // resolved before the dialog sees it. This action has no root index parameter, hence -1
        // for the preferred root.
        ResolveAgainstRootFolders(folder, -1);
        dialog.SetInitialFolder(folder.GetString());
    }
    char* chosen = nullptr;
    // The dialog runs even without a connected string; the choice is then dropped. The buffer is
    // freed below on every outcome.
    if (dialog.Run(nullptr, &chosen) && chosen != nullptr && m_filePathString != nullptr)
    {
        Core::CCharString folder(chosen);
        MakeRelativeToRootFolders(folder);
        WriteString(m_filePathString, folder.GetString());
    }
    delete[] chosen;
}

} // namespace Orvex::AppEngine::GUIActions
