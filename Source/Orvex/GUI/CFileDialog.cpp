/*
 * Collects the settings of a file dialog, turns them into one request and runs it through the
 * window back end. The setters only store values, so they have to be called before Show. Show
 * builds the request, lets the open or save subclass stamp its kind on it in RunSystemDialog, and
 * both subclasses end in ShowThroughBackend. The answer comes back by the same path, and Show
 * turns it into a copied path, a quiet false or an error box.
 */
#include "Orvex/GUI/CFileDialog.h"

#include "Orvex/CoreUtilities/PathUtilities.h"
#include "Orvex/GUI/MessageBoxes.h"
#include "Platform/Windowing/FileDialogRequest.h"
#include "Platform/Windowing/IFileDialogSink.h"
#include "Platform/Windowing/IWindowBackend.h"
#include "Platform/Windowing/WindowSystem.h"

#include <string>

namespace Orvex::GUI::Dialogs
{

namespace
{

bool IsPathSeparator(char character)
{
    return character == '/' || character == '\\';
}

std::string ToStdString(const Core::CCharString& text)
{
    // GetString is read only when there is text, since building a std::string from a null pointer
    // is undefined.
    return text.IsEmpty() ? std::string() : std::string(text.GetString());
}

} // namespace

void CFileDialog::SetTitle(const char* title)
{
    // Null is remembered as a flag, so BuildRequest leaves the request's title alone for null but
    // still passes on an empty title given as "".
    m_hasTitle = title != nullptr;
    m_title = title;
}

void CFileDialog::SetInitialFolder(const char* path)
{
    m_initialFolder = path;
    if (path != nullptr)
        CoreUtilities::NormalizePath(m_initialFolder);
}

void CFileDialog::SetFileName(const char* path)
{
    m_fileName = path;
    if (path == nullptr)
        return;
    // Kept from before the normalisation, because the test for a trailing separator below needs
    // the text as the caller wrote it.
    const std::string original(path);
    CoreUtilities::NormalizePath(m_fileName);
    // Normalising drops a trailing separator, which here means "inside".
    if (!original.empty() && IsPathSeparator(original.back()))
        CoreUtilities::EnsureTrailingBackslash(m_fileName);
}

void CFileDialog::SetDefaultExtension(const char* extension)
{
    m_defaultExtension = extension;
}

void CFileDialog::AddFilter(const char* description, const char* pattern)
{
    m_filters.emplace_back(Core::CCharString(description), Core::CCharString(pattern));
}

void CFileDialog::BuildRequest(Platform::Windowing::FileDialogRequest& request) const
{
    request.defaultExtension = ToStdString(m_defaultExtension);
    // The request counts filters from one, the setter from zero: index 0 is sent as 1.
    request.filterIndex = m_filterIndex + 1;
    request.showReadOnlyBox = m_showReadOnlyBox;
    request.addToRecent = m_addToRecent;
    request.fileMustExist = m_fileMustExist;
    // Only the starting value: a folder found in the file name below replaces it.
    request.initialDirectory = ToStdString(m_initialFolder);

    std::string fileName = ToStdString(m_fileName);
    if (!fileName.empty())
    {
        if (IsPathSeparator(fileName.back()))
            fileName += '.';
        // A name with a folder opens the dialog in that folder.
        const std::size_t lastSeparator = fileName.find_last_of('/');
        // For "data/maps/a.txt" the last '/' is at 9, so the first ten characters, "data/maps/",
        // become the folder while the file name stays whole. A '/' at position 0 does not replace
        // the initial folder.
        if (lastSeparator != std::string::npos && lastSeparator > 0)
            request.initialDirectory = fileName.substr(0, lastSeparator + 1);
    }
    request.fileName = fileName;

    if (m_hasTitle)
        request.title = ToStdString(m_title);
    for (const auto& filter : m_filters)
        request.filters.emplace_back(ToStdString(filter.first), ToStdString(filter.second));
}

bool CFileDialog::Show(Platform::Windowing::WindowHandle owner, char** path)
{
    // Without a place for the result no dialog is shown at all.
    if (path == nullptr)
        return false;
    *path = nullptr;

    Platform::Windowing::FileDialogRequest request;
    request.owner = owner;
    BuildRequest(request);

    Platform::Windowing::FileDialogAnswer answer;
    if (RunSystemDialog(request, answer))
    {
        *path = Core::CCharString(answer.path.c_str()).Duplicate();
        return true;
    }
    // Reached for every ending without a chosen path. Only a failure that carries a non-zero
    // dialog error is reported; a cancel, or a failure with code 0, returns false without a box.
    if (answer.outcome == Platform::Windowing::FileDialogOutcome::Failed && answer.dialogError != 0)
    {
        const std::string text = "Failed to Open File Dialog. Error code:" + std::to_string(answer.dialogError) +
                                 " / " + std::to_string(answer.systemError) + ")\n" + "File:" + request.fileName +
                                 "\nDirectory:" +
                                 (request.initialDirectory.empty() ? std::string("NULL") : request.initialDirectory);
        ShowErrorMessage(owner, text.c_str(), "System File Dialog Error");
    }
    return false;
}

bool CFileDialog::ShowThroughBackend(const Platform::Windowing::FileDialogRequest& request,
                                     Platform::Windowing::FileDialogAnswer& answer)
{
    Platform::Windowing::IWindowBackend* backend = Platform::Windowing::WindowSystem::Instance().Backend();
    if (backend == nullptr)
    {
        // Show reads the outcome and error codes even after false, so the answer gets a defined
        // value here too.
        answer = Platform::Windowing::FileDialogAnswer();
        return false;
    }
    answer = backend->FileDialogs().Show(request);
    // A choice of nothing is no choice.
    return answer.outcome == Platform::Windowing::FileDialogOutcome::Chosen && !answer.path.empty();
}

bool CFileOpenDialog::RunSystemDialog(Platform::Windowing::FileDialogRequest& request,
                                      Platform::Windowing::FileDialogAnswer& answer)
{
    request.kind = Platform::Windowing::FileDialogKind::Open;
    return ShowThroughBackend(request, answer);
}

bool CFileSaveDialog::RunSystemDialog(Platform::Windowing::FileDialogRequest& request,
                                      Platform::Windowing::FileDialogAnswer& answer)
{
    request.kind = Platform::Windowing::FileDialogKind::Save;
    // Set here rather than in BuildRequest, so that only save requests carry it.
    request.overwritePrompt = true;
    return ShowThroughBackend(request, answer);
}

} // namespace Orvex::GUI::Dialogs
