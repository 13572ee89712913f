#pragma once

#include "Orvex/Core/CCharString.h"
#include "Platform/Windowing/WindowHandle.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Platform::Windowing
{
struct FileDialogAnswer;
struct FileDialogRequest;
} // namespace Platform::Windowing

namespace Orvex::GUI::Dialogs
{

// A modal open-file or save-file dialog, shown through the window back end's
// file-dialog sink. Set it up, then Show. GUI thread.
class CFileDialog
{
public:
    CFileDialog() = default;
    virtual ~CFileDialog() = default;

    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // Null: the kind's default title.
    void SetTitle(const char* title);
    // Stored normalised ('\' read as '/', "." and ".." resolved, no trailing
    // '/'); null clears it. The dialog opens there.
    void SetInitialFolder(const char* path);
    // Stored normalised; a name that ends with a separator keeps one, so the
    // dialog opens inside that folder with an empty name. A name with a folder
    // makes that folder the dialog's starting folder. Null clears it.
    void SetFileName(const char* path);
    // Without the dot; null clears it.
    void SetDefaultExtension(const char* extension);
    void SetFileMustExist(bool mustExist) { m_fileMustExist = mustExist; }
    // Zero-based index of the filter selected at start.
    void SetFilterIndex(std::int32_t index) { m_filterIndex = index; }
    // Appended in order; e.g. ("dsp scripts", "*.*"). Null reads as "".
    void AddFilter(const char* description, const char* pattern);

    // Shows the dialog over the owner (may be null). *path is set to null
    // first; on a choice it receives a new copy of the whole chosen path
    // (delete[] it) and the answer is true. Cancelling answers false quietly;
    // a dialog that fails shows an error box over the owner and answers false.
    bool Show(Platform::Windowing::WindowHandle owner, char** path);

protected:
    // Shows the system dialog described by the request and reports how it
    // ended; true when a path was chosen.
    virtual bool RunSystemDialog(Platform::Windowing::FileDialogRequest& request,
                                 Platform::Windowing::FileDialogAnswer& answer) = 0;

    // The back end's dialog, shown with the request as it stands.
    static bool ShowThroughBackend(const Platform::Windowing::FileDialogRequest& request,
                                   Platform::Windowing::FileDialogAnswer& answer);

private:
    void BuildRequest(Platform::Windowing::FileDialogRequest& request) const;

    std::int32_t m_filterIndex = 0;
    Core::CCharString m_initialFolder;
    Core::CCharString m_fileName;
    Core::CCharString m_title;
    Core::CCharString m_defaultExtension;
    bool m_hasTitle = false;
    bool m_addToRecent = true;
    bool m_showReadOnlyBox = false;
    bool m_fileMustExist = true;
    std::vector<std::pair<Core::CCharString, Core::CCharString>> m_filters;
};

class CFileOpenDialog final : public CFileDialog
{
protected:
    bool RunSystemDialog(Platform::Windowing::FileDialogRequest& request,
                         Platform::Windowing::FileDialogAnswer& answer) override;
};

// Asks before choosing an existing file.
class CFileSaveDialog final : public CFileDialog
{
protected:
    bool RunSystemDialog(Platform::Windowing::FileDialogRequest& request,
                         Platform::Windowing::FileDialogAnswer& answer) override;
};

} // namespace Orvex::GUI::Dialogs
