#pragma once

#include "Orvex/Core/CCharString.h"

namespace Orvex::GUI
{
class IObject;
}

namespace Orvex::GUI::Dialogs
{

// Asks the user for a folder through the window back end's folder chooser
// (recorded and answered by the headless back end, drawn on X11). A plain
// object, usually on the stack: set the folder to start from, Run, free the
// answer. Each Run is independent. GUI thread: the chooser runs its own
// modal loop on the calling thread.
class CFolderSelectDialog
{
public:
    CFolderSelectDialog() = default;
    virtual ~CFolderSelectDialog() = default;

    CFolderSelectDialog(const CFolderSelectDialog&) = delete;
    CFolderSelectDialog& operator=(const CFolderSelectDialog&) = delete;

    // UTF-8, kept as given apart from normalising ("." and ".." resolved, no
    // trailing '/', "/" stays). Null or "" opens the chooser without a
    // preselection. A missing folder only leaves the chooser at its default.
    void SetInitialFolder(const char* path);
    const char* GetInitialFolder() const { return m_initialFolder.GetString(); }

    // Shows the chooser over the owner (a widget or a window; may be null).
    // *path is set to null first; when the user chose a folder, it receives
    // a new UTF-8 copy of its full path (delete[] it) and the answer is true.
    // Cancelling, or a chooser that could not be shown, answers false
    // without a message. False at once for a null path pointer.
    bool Run(IObject* owner, char** path);

private:
    Core::CCharString m_initialFolder;
};

} // namespace Orvex::GUI::Dialogs
