#pragma once

namespace Platform::Windowing
{

struct FileDialogAnswer;
struct FileDialogRequest;

// Where open-file and save-file dialogs go: the back end shows them (X11) or
// records and answers them (headless). Reached through
// IWindowBackend::FileDialogs.
class IFileDialogSink
{
public:
    virtual ~IFileDialogSink() = default;

    // Shows the dialog and returns when it is closed. Any thread; blocks
    // until the dialog is answered.
    virtual FileDialogAnswer Show(const FileDialogRequest& request) = 0;
};

} // namespace Platform::Windowing
