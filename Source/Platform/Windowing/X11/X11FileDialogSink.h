#pragma once

#include "Platform/Windowing/FileDialogRequest.h"
#include "Platform/Windowing/IFileDialogSink.h"
#include "Platform/Windowing/X11/FileChooserModel.h"
#include "Platform/Windowing/X11/X11Connection.h"
#include "Platform/Windowing/X11/X11MessageBoxSink.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Platform::Windowing::X11
{

// Open, save and folder dialogs as plain X windows drawn with cairo: the
// folder shown on top, the list of its entries (folders first), the path
// field, a status line, the filter (file dialogs) and Ok and Cancel.
//
// Mouse: a click selects an entry, a double click opens a folder or
// chooses a file, the wheel scrolls, a click on the filter takes the next.
// Keys: typing edits the path field, BackSpace takes a character, Up, Down,
// Page Up and Page Down move the selection, Tab takes the next filter,
// Return is Ok and Escape Cancel. A save over an existing file asks first
// (a message box); a "no" goes back to the dialog.
//
// Show blocks its caller; the connection's reader thread draws and takes
// the input, so dialogs of several threads can be open at once.
class X11FileDialogSink final : public IFileDialogSink
{
public:
    using Rectangle = X11MessageBoxSink::Rectangle;

    // Where the parts of every dialog lie (all dialogs have one size).
    struct Layout
    {
        int width = 0;
        int height = 0;
        // The list: rows of rowHeight from its top, visibleRows of them.
        Rectangle list;
        int rowHeight = 0;
        int visibleRows = 0;
        Rectangle field;
        // Empty for folder dialogs and dialogs without filters.
        Rectangle filter;
        Rectangle ok;
        Rectangle cancel;
    };

    // Told each shown dialog's window, on the showing thread, once it is
    // mapped (tests use it to find the parts).
    using ShownObserver = std::function<void(::Window window, const Layout& layout)>;
    // The X window of the window a dialog is modal over (0 for none).
    using NativeWindowOf = std::function<unsigned long(WindowHandle window)>;

    X11FileDialogSink(X11Connection& connection, X11MessageBoxSink& messageBoxes, NativeWindowOf nativeWindowOf);
    ~X11FileDialogSink() override;

    FileDialogAnswer Show(const FileDialogRequest& request) override;
    FileDialogAnswer ShowFolder(const FolderDialogRequest& request) override;

    // Reader thread. True when the event was one of the dialogs'.
    bool HandleEvent(XEvent& event);
    void SetShownObserver(ShownObserver observer);

    static Layout LayoutFor(FileChooserModel::Mode mode, bool hasFilters);

    // The dialog code of a dialog that could not be shown (its window was
    // refused, the display is gone): the answer is Failed.
    static constexpr int kDialogFailure = 0xFFFF;

private:
    struct Dialog;

    FileDialogAnswer Run(std::unique_ptr<FileChooserModel> model, const std::string& title, WindowHandle owner);
    void Draw(Dialog& dialog);
    // Reader thread, m_mutex held: what a choice came to.
    static void Follow(Dialog& dialog, FileChooserModel::Step step);
    static void KeepSelectionVisible(Dialog& dialog);

    X11Connection& m_connection;
    X11MessageBoxSink& m_messageBoxes;
    NativeWindowOf m_nativeWindowOf;
    Atom m_protocols = 0;
    Atom m_deleteWindow = 0;
    std::mutex m_mutex;
    std::vector<std::shared_ptr<Dialog>> m_dialogs;
    ShownObserver m_shownObserver;
};

} // namespace Platform::Windowing::X11
