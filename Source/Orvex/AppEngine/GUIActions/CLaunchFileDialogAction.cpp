/*
 * Runs a file dialog on behalf of the GUI and carries the outcome back into the capture strings
 * and parameters. ReadSettings has to come before Connect, because three of the four ids that
 * Connect looks up are read there; Disconnect drops the pointers again. Execute lets Prepare work
 * out the starting point before the dialog is shown, and calls WriteChoice only when a file was
 * chosen. The open and save forms share this code and branch on IsSaveForm.
 */
#include "Orvex/AppEngine/GUIActions/CLaunchFileDialogAction.h"

#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/CoreUtilities/PathUtilities.h"
#include "Orvex/GUI/CFileDialog.h"
#include "Orvex/System/FilesAndFolders.h"

namespace Orvex::AppEngine::GUIActions
{

namespace
{

// Lets the raw text returned by the path helpers be used as a string value within one expression,
// as WriteChoice does.
Core::CCharString Adopt(char* text)
{
    Core::CCharString result;
    result.Attach(text);
    return result;
}

// True when the folder that would hold the path exists ("" for a bare name
// is the working folder, which does).
bool HoldingFolderExists(const Core::CCharString& path)
{
    const Core::CCharString folder = Adopt(CoreUtilities::GetFolderPath(path.GetString()));
    return folder.IsEmpty() || System::IsFolder(folder.GetString());
}

} // namespace

CLaunchFileDialogAction::CLaunchFileDialogAction(const char* filePathStringId, const char* fileTypes)
    : m_filePathStringId(filePathStringId != nullptr ? filePathStringId : ""),
      m_fileTypes(fileTypes != nullptr ? fileTypes : "*")
{
}

void CLaunchFileDialogAction::ReadSettings(const Containers::IConstNamedAttributes& attributes)
{
    m_openBundles = !attributes.IsFalse("open_bundles");
    m_fileNameStringId = ReadText(attributes, "file_name_string_id");
    m_title = ReadText(attributes, "title");
    m_resultParamId = ReadText(attributes, "result_param_id");
    m_rootPathIndexParamId = ReadText(attributes, "root_path_index_param_id");
    m_defaultPath = ReadPath(attributes, "default_path");
    SetRootFolders(attributes.GetAttribute("root_path"));
}

bool CLaunchFileDialogAction::Connect(IAppModelConnect& model)
{
    // The one flag goes through all four lookups with no early return, so a failed lookup does not
    // stop the later ones from being tried.
    bool resolved = true;
    m_filePathString = Resolve<DataModel::ICaptureString>(model, m_filePathStringId, kWritableStringKind, resolved);
    m_fileNameString = Resolve<DataModel::ICaptureString>(model, m_fileNameStringId, kWritableStringKind, resolved);
    m_resultParam = Resolve<DataModel::ICaptureParam>(model, m_resultParamId, kWritableParameterKind, resolved);
    m_rootPathIndexParam =
        Resolve<DataModel::ICaptureParam>(model, m_rootPathIndexParamId, kWritableParameterKind, resolved);
    // IsSaveForm is pure virtual in this class, so the constructor could not ask it. Execute
    // relies on the extension being set here.
    if (IsSaveForm())
        m_defaultExtension = GUIActions::GetDefaultExtension(m_fileTypes.GetString());
    return resolved;
}

void CLaunchFileDialogAction::Disconnect()
{
    m_filePathString = nullptr;
    m_fileNameString = nullptr;
    m_resultParam = nullptr;
    m_rootPathIndexParam = nullptr;
}

void CLaunchFileDialogAction::Prepare(GUI::Dialogs::CFileDialog& dialog) const
{
    const std::int32_t rootIndex = GetRootIndex(m_rootPathIndexParam);
    const Core::CCharString name(ReadString(m_fileNameString));
    if (m_filePathString == nullptr)
        return;

    Core::CCharString path(ReadString(m_filePathString));
    CoreUtilities::NormalizePath(path);
    bool found = false;
    if (!path.IsEmpty())
    {
        if (CoreUtilities::IsAbsolutePath(path.GetString()))
        {
            // Only the folder has to exist, not the file: "/data/new.txt" is accepted when "/data"
            // is a folder, which lets a save start from a name not yet written.
            found = HoldingFolderExists(path);
        }
        else
        {
            // The preferred root folder first, then every one in order.
            const auto& roots = GetRootFolders();
            // The pass with i = -1 stands for the preferred root. With rootIndex 2 and three roots
            // the order is 2, 0, 1, 2 until one fits; with a negative rootIndex the first pass is
            // skipped.
            for (std::int32_t i = -1; i < roots.GetCount() && !found; ++i)
            {
                const std::int32_t root = i < 0 ? rootIndex : i;
                if (root < 0)
                    continue;
                // The join is done on a copy, so a path that fits no root keeps its original text
                // for the save name further down.
                Core::CCharString candidate(roots.GetAt(root));
                CoreUtilities::AppendPathComponent(candidate, path.GetString());
                CoreUtilities::NormalizePath(candidate);
                if (HoldingFolderExists(candidate))
                {
                    path = candidate;
                    found = true;
                }
            }
        }
    }
    if (found)
    {
        dialog.SetFileName(path.GetString());
        return;
    }

    // Reached when the path is empty or its folder was not found. The default path wins, then the
    // preferred root, then the first root; with none of these no initial folder is set.
    Core::CCharString folder(m_defaultPath);
    const auto& roots = GetRootFolders();
    if (folder.IsEmpty() && !roots.IsEmpty())
        folder = roots.GetAt(rootIndex >= 0 ? rootIndex : 0);
    if (!folder.IsEmpty())
    {
        // A folder that cannot be made is still offered: the dialog falls
        // back to its own start.
        if (!System::IsFolder(folder.GetString()))
            System::CreateFolder(folder.GetString());
        dialog.SetInitialFolder(folder.GetString());
    }
    // The save form still proposes a name here: the last part of the path, or the file name string
    // when the path gives none. A path "old/take.txt" whose folder is gone becomes
    // "/data/take.txt" when the folder is "/data".
    if (IsSaveForm() && (!path.IsEmpty() || !name.IsEmpty()))
    {
        Core::CCharString fileName = Adopt(CoreUtilities::GetFileName(path.GetString()));
        if (fileName.IsEmpty())
            fileName = name;
        Core::CCharString initial(folder);
        CoreUtilities::AppendPathComponent(initial, fileName.GetString());
        CoreUtilities::NormalizePath(initial);
        dialog.SetFileName(initial.GetString());
    }
}

void CLaunchFileDialogAction::WriteChoice(const char* chosen)
{
    if (m_filePathString != nullptr || m_rootPathIndexParam != nullptr)
    {
        Core::CCharString path(chosen);
        // This call shortens the path in place and also yields the root's index, so it must come
        // before both writes. With root "/data", a chosen "/data/a/take.txt" is stored as
        // "a/take.txt".
        const std::int32_t index = MakeRelativeToRootFolders(path);
        WriteParam(m_rootPathIndexParam, index);
        WriteString(m_filePathString, path.GetString());
    }
    // The name comes from the full chosen path, so it does not depend on the root folders:
    // "/data/a/take.txt" gives "take".
    if (m_fileNameString != nullptr)
        WriteString(m_fileNameString, Adopt(CoreUtilities::GetFileNameWithoutExtension(chosen)).GetString());
}

void CLaunchFileDialogAction::Execute()
{
    std::unique_ptr<GUI::Dialogs::CFileDialog> dialog;
    if (IsSaveForm())
        dialog = std::make_unique<GUI::Dialogs::CFileSaveDialog>();
    else
        dialog = std::make_unique<GUI::Dialogs::CFileOpenDialog>();
    dialog->SetFileMustExist(!IsSaveForm());
    if (IsSaveForm() && !m_defaultExtension.IsEmpty())
        dialog->SetDefaultExtension(m_defaultExtension.GetString());
    Prepare(*dialog);
    dialog->AddFilter(m_fileTypes.GetString(), m_fileTypes.GetString());
    dialog->SetTitle(m_title.IsEmpty() ? nullptr : m_title.GetString());

    // The dialog allocates the chosen path and this method frees it, after WriteChoice has
    // finished reading it. It starts null, so the delete[] does nothing if the dialog leaves it
    // unset.
    char* chosen = nullptr;
    const bool success = dialog->Show(Platform::Windowing::WindowHandle(), &chosen) && chosen != nullptr;
    if (success)
        WriteChoice(chosen);
    delete[] chosen;
    // Written last, so the path, index and name are already up to date when the result changes to
    // 1. A cancelled dialog writes 0 and leaves those others untouched.
    WriteParam(m_resultParam, success ? 1.0 : 0.0);
}

} // namespace Orvex::AppEngine::GUIActions
