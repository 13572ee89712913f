#pragma once

#include "Platform/Windowing/WindowHandle.h"

#include <string>
#include <utility>
#include <vector>

namespace Platform::Windowing
{

enum class FileDialogKind
{
    Open,
    Save,
};

// One modal open-file or save-file dialog: where it starts and what it offers.
struct FileDialogRequest
{
    FileDialogKind kind = FileDialogKind::Open;
    // The window the dialog is modal over; may be null.
    WindowHandle owner;
    // Empty: the default title of the kind.
    std::string title;
    // The folder the dialog opens in; empty: the current folder.
    std::string initialDirectory;
    // The name field at start; may hold a folder, and "folder/." opens in that
    // folder with an empty name.
    std::string fileName;
    // Added (without dot) to a typed name that has no extension; may be empty.
    std::string defaultExtension;
    // (description, pattern) pairs in display order; ';' separates patterns.
    std::vector<std::pair<std::string, std::string>> filters;
    // 1-based index of the filter selected at start.
    int filterIndex = 1;
    bool fileMustExist = false;
    // Save dialogs: ask before choosing an existing file.
    bool overwritePrompt = false;
    bool showReadOnlyBox = false;
    bool addToRecent = true;
};

// One modal folder chooser: the user picks an existing folder.
struct FolderDialogRequest
{
    // The window the dialog is modal over; may be null.
    WindowHandle owner;
    // Empty: the default title.
    std::string title;
    // The folder shown at start (UTF-8, taken as it is); empty: the current
    // folder.
    std::string initialFolder;
};

enum class FileDialogOutcome
{
    Chosen,
    Cancelled,
    Failed,
};

// How a dialog ended. The path is whole (never cut to a buffer); the error
// codes are set for Failed only: the dialog's own code (never 0) and the
// system error behind it (errno, or 0).
struct FileDialogAnswer
{
    FileDialogOutcome outcome = FileDialogOutcome::Cancelled;
    std::string path;
    int dialogError = 0;
    int systemError = 0;
};

} // namespace Platform::Windowing
