#pragma once

namespace Platform::Windowing
{

struct FileDialogAnswer;
struct FileDialogRequest;
struct FolderDialogRequest;

// Where open-file, save-file and folder dialogs go: the back end shows them
// (X11) or records and answers them (headless). Reached through
// IWindowBackend::FileDialogs.
class IFileDialogSink
{
public:
    virtual ~IFileDialogSink() = default;

    // Shows the dialog and returns when it is closed. Any thread; blocks
    // until the dialog is answered.
    virtual FileDialogAnswer Show(const FileDialogRequest& request) = 0;
    // The same for a folder: the answer's path is the chosen folder.
    virtual FileDialogAnswer ShowFolder(const FolderDialogRequest& request) = 0;
};

} // namespace Platform::Windowing
