/*
 * Shows modal file and folder dialogs by splitting the work between two threads that meet at a
 * shared Dialog record. The calling thread builds the record in Run, registers it in m_dialogs,
 * maps the window and then sleeps on the record's condition variable. The reader thread delivers X
 * events to HandleEvent, which changes the chooser model, passes the model's verdict through
 * Follow and repaints with Draw. m_mutex guards the dialog list and the registered records, so Run
 * lets go of it while it waits and while the overwrite question is open. A dialog must be in the
 * list before it is mapped and out of it before its window is destroyed.
 */
#include "Platform/Windowing/X11/X11FileDialogSink.h"

#include "Platform/Windowing/X11/X11DialogWindow.h"
#include "Platform/Windowing/X11/X11InputTranslation.h"
#include "Platform/Windowing/X11/X11PaintBuffer.h"

#include <cairo.h>

#include <algorithm>
#include <chrono>

namespace Platform::Windowing::X11
{

namespace
{

// Sizes are in pixels, except kDialogRows, which counts list rows. LayoutFor derives the positions
// from them, and Draw repeats the margin and row height for the folder line.
constexpr int kDialogMargin = 12;
constexpr int kDialogWidth = 520;
constexpr int kDialogRowHeight = 20;
constexpr int kDialogRows = 13;
constexpr int kDialogFieldHeight = 24;
constexpr int kDialogStatusHeight = 18;
constexpr int kDialogButtonWidth = 88;
constexpr int kDialogButtonHeight = 28;
constexpr int kDialogFilterWidth = 260;
// Two clicks on one row within this many milliseconds are a double click.
constexpr unsigned long kDialogDoubleClickMs = 400;
constexpr const char* kDialogFace = "DejaVu Sans";

// What a press or release of the left button landed on. List rows are not parts: they act on the
// press, while these act on the release.
enum class DialogPart
{
    Nothing,
    Ok,
    Cancel,
    Filter,
};

// The right and bottom edges are outside, so rectangles that touch never both match. A rectangle
// of width 0 contains no point, which is how an absent filter stays unclickable.
bool DialogContains(const X11FileDialogSink::Rectangle& rectangle, int x, int y)
{
    return x >= rectangle.x && x < rectangle.x + rectangle.width && y >= rectangle.y &&
           y < rectangle.y + rectangle.height;
}

void DialogBox(cairo_t* cr, const X11FileDialogSink::Rectangle& rectangle, double lineWidth)
{
    // The half-pixel shift puts a one-pixel outline on pixel centres, so cairo draws it sharp
    // instead of spreading it over two pixels. The size shrinks by 1 to keep that outline inside
    // the rectangle.
    cairo_rectangle(cr, rectangle.x + 0.5, rectangle.y + 0.5, rectangle.width - 1, rectangle.height - 1);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, lineWidth);
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    cairo_stroke(cr);
}

// Text in a rectangle, left-aligned (or centred), clipped to it.
void DialogText(cairo_t* cr, const X11FileDialogSink::Rectangle& rectangle, const std::string& raw, bool centred)
{
    const std::string text = FileChooserModel::Displayable(raw);
    // A cairo clip can only shrink, so without the save and restore the next text would be cut to
    // this rectangle as well.
    cairo_save(cr);
    cairo_rectangle(cr, rectangle.x + 2, rectangle.y, rectangle.width - 4, rectangle.height);
    cairo_clip(cr);
    cairo_text_extents_t extents{};
    cairo_text_extents(cr, text.c_str(), &extents);
    // Centring goes by the inked width, and taking off x_bearing removes the gap before the first
    // glyph. With a rectangle at x 324, 88 wide, and ink 20 wide with a bearing of 1, the text
    // starts at 324 + 34 - 1 = 357.
    const double x =
        centred ? rectangle.x + (rectangle.width - extents.width) / 2 - extents.x_bearing : rectangle.x + 6;
    cairo_move_to(cr, x, rectangle.y + rectangle.height / 2.0 + 4.5);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_show_text(cr, text.c_str());
    cairo_restore(cr);
}

} // namespace

// One open dialog, shared by the thread blocked in Run and the reader thread. Once it is in
// m_dialogs, its changing members are touched under m_mutex.
struct X11FileDialogSink::Dialog
{
    ::Window window = 0;
    std::unique_ptr<FileChooserModel> model;
    Layout layout;
    // The first list row shown.
    int scroll = 0;
    // The folder the list shows: another one starts at the top.
    std::string shownFolder;
    // The part the left button went down on, kept until the release is compared with it.
    DialogPart pressed = DialogPart::Nothing;
    // Counts from the top of the whole list, not of the visible rows, so scrolling between two
    // clicks does not pair different entries. -1 means there is no earlier click to pair with.
    int lastClickRow = -1;
    unsigned long lastClickTime = 0;
    // The overwrite question is out: input waits for its answer.
    bool asking = false;
    // Ends Run's wait. It is never cleared, and the answer must be filled in under the same lock.
    bool answered = false;
    FileDialogAnswer answer;
    // Belongs to one dialog, so an answer wakes the thread that shows that dialog and not the
    // others.
    std::condition_variable changed;
};

X11FileDialogSink::X11FileDialogSink(X11Connection& connection, X11MessageBoxSink& messageBoxes,
                                     NativeWindowOf nativeWindowOf)
    : m_connection(connection), m_messageBoxes(messageBoxes), m_nativeWindowOf(std::move(nativeWindowOf))
{
    m_protocols = connection.InternAtom("WM_PROTOCOLS");
    m_deleteWindow = connection.InternAtom("WM_DELETE_WINDOW");
}

X11FileDialogSink::~X11FileDialogSink() = default;

// Run copies the observer when it registers a dialog, so a change here affects later dialogs and
// not those already registered.
void X11FileDialogSink::SetShownObserver(ShownObserver observer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_shownObserver = std::move(observer);
}

// Stacks the parts from top to bottom, with y as the running edge. With the present constants the
// list starts at 36, the field at 304 and the button row at 358, which gives a height of 398. The
// filter's place stays empty when unused, so the other parts do not move.
X11FileDialogSink::Layout X11FileDialogSink::LayoutFor(FileChooserModel::Mode mode, bool hasFilters)
{
    Layout layout;
    layout.width = kDialogWidth;
    const int inner = kDialogWidth - 2 * kDialogMargin;
    // The folder's name takes the first row above the list.
    int y = kDialogMargin + kDialogRowHeight + 4;
    layout.rowHeight = kDialogRowHeight;
    layout.visibleRows = kDialogRows;
    layout.list = Rectangle{kDialogMargin, y, inner, kDialogRows * kDialogRowHeight};
    y += layout.list.height + 8;
    layout.field = Rectangle{kDialogMargin, y, inner, kDialogFieldHeight};
    y += kDialogFieldHeight + 4 + kDialogStatusHeight + 8;
    if (mode != FileChooserModel::Mode::Folder && hasFilters)
    {
        layout.filter = Rectangle{kDialogMargin, y, kDialogFilterWidth, kDialogButtonHeight};
    }
    // The buttons are placed from the right edge: Cancel at 520 - 12 - 88 = 420, then Ok at 420 -
    // 8 - 88 = 324. The filter ends at 272, clear of both.
    layout.cancel =
        Rectangle{kDialogWidth - kDialogMargin - kDialogButtonWidth, y, kDialogButtonWidth, kDialogButtonHeight};
    layout.ok = Rectangle{layout.cancel.x - 8 - kDialogButtonWidth, y, kDialogButtonWidth, kDialogButtonHeight};
    layout.height = y + kDialogButtonHeight + kDialogMargin;
    return layout;
}

FileDialogAnswer X11FileDialogSink::Show(const FileDialogRequest& request)
{
    std::string title = request.title;
    if (title.empty())
    {
        title = request.kind == FileDialogKind::Save ? "Save As" : "Open";
    }
    return Run(std::make_unique<FileChooserModel>(request), title, request.owner);
}

FileDialogAnswer X11FileDialogSink::ShowFolder(const FolderDialogRequest& request)
{
    return Run(std::make_unique<FileChooserModel>(request), request.title.empty() ? "Select Folder" : request.title,
               request.owner);
}

// Blocks until the dialog is answered or the connection breaks. The model belongs to the dialog
// record from here on.
FileDialogAnswer X11FileDialogSink::Run(std::unique_ptr<FileChooserModel> model, const std::string& title,
                                        WindowHandle owner)
{
    FileDialogAnswer failed;
    failed.outcome = FileDialogOutcome::Failed;
    failed.dialogError = kDialogFailure;
    // The reader thread must not wait here: it is the thread that delivers the input that ends the
    // wait, so it would block itself for good.
    if (m_connection.IsBroken() || m_connection.IsReaderThread())
    {
        return failed;
    }
    auto dialog = std::make_shared<Dialog>();
    // The model is read for the layout and the folder before it is moved into the record below.
    dialog->layout = LayoutFor(model->GetMode(), model->FilterIndex() >= 0);
    dialog->shownFolder = model->Folder();
    dialog->model = std::move(model);

    ::Display* display = m_connection.Display();
    const ::Window ownerWindow = owner && m_nativeWindowOf ? m_nativeWindowOf(owner) : 0;
    dialog->window = CreateDialogWindow(m_connection, title, dialog->layout.width, dialog->layout.height, ownerWindow);
    if (dialog->window == 0)
    {
        return failed;
    }

    ShownObserver observer;
    {
        // Registered before mapping, so that the first Expose already finds its dialog in
        // HandleEvent; otherwise the window could stay unpainted.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_dialogs.push_back(dialog);
        observer = m_shownObserver;
    }
    DialogFocus focus(m_connection);
    XMapRaised(display, dialog->window);
    // Waits until the server has handled the map request, so the observer is told of a window that
    // is already mapped.
    XSync(display, False);
    m_connection.Wake();
    // Called without m_mutex, so an observer may call back into this sink without deadlock.
    if (observer)
    {
        observer(dialog->window, dialog->layout);
    }

    FileDialogAnswer answer;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;)
        {
            // Re-checks now and then, so a lost connection ends the wait.
            dialog->changed.wait_for(lock, std::chrono::milliseconds(500), [&dialog, this] {
                return dialog->answered || dialog->asking || m_connection.IsBroken();
            });
            // A wake-up by time-out alone matches neither this test nor the next one, and the loop
            // waits again.
            if (dialog->answered || m_connection.IsBroken())
            {
                break;
            }
            if (!dialog->asking)
            {
                continue;
            }
            MessageBoxRequest question;
            question.title = title;
            question.text = dialog->model->ChosenPath() + " already exists.\nDo you want to replace it?";
            question.buttons = {"Yes", "No"};
            // HandleEvent needs m_mutex, so holding it during the question would stall the reader
            // thread for every dialog. The path was read before the unlock, and mouse and key
            // input is held back while asking is set.
            lock.unlock();
            // 0 is the index of "Yes" in the buttons above, so their order matters. Another result
            // leaves the dialog open.
            const bool replace = m_messageBoxes.Show(question) == 0;
            lock.lock();
            // Cleared under the lock; after a "no" the dialog takes mouse and key input again.
            dialog->asking = false;
            if (replace)
            {
                dialog->answer.outcome = FileDialogOutcome::Chosen;
                dialog->answer.path = dialog->model->ChosenPath();
                dialog->answered = true;
            }
        }
        // An answer that was given still counts if the connection broke afterwards; without one
        // the result is Failed.
        answer = dialog->answered ? dialog->answer : failed;
        // HandleEvent holds m_mutex through its drawing, so after this erase the reader thread can
        // no longer draw into the window that is destroyed below.
        m_dialogs.erase(std::remove(m_dialogs.begin(), m_dialogs.end(), dialog), m_dialogs.end());
    }
    // On a broken connection there is no server left to take these requests. Otherwise the focus
    // is handed back while the window still exists.
    if (!m_connection.IsBroken())
    {
        focus.GiveBack(dialog->window);
        XDestroyWindow(display, dialog->window);
        XFlush(display);
    }
    return answer;
}

// Turns a step of the model into the flags Run waits for. Stay sets neither flag, but the step may
// still have opened another folder, so the scroll check runs in every case.
void X11FileDialogSink::Follow(Dialog& dialog, FileChooserModel::Step step)
{
    switch (step)
    {
    case FileChooserModel::Step::Chosen:
        dialog.answer.outcome = FileDialogOutcome::Chosen;
        dialog.answer.path = dialog.model->ChosenPath();
        dialog.answered = true;
        break;
    case FileChooserModel::Step::AskOverwrite: dialog.asking = true; break;
    case FileChooserModel::Step::Stay: break;
    }
    if (dialog.shownFolder != dialog.model->Folder())
    {
        dialog.shownFolder = dialog.model->Folder();
        dialog.scroll = 0;
    }
    // Sent for Stay too, which does no harm: Run's wait tests the flags and goes back to sleep.
    dialog.changed.notify_all();
}

// Scrolls by the least amount that shows the selected row. With 13 visible rows and scroll 0,
// selecting row 13 gives scroll 1; selecting row 0 from there gives scroll 0 again. No selection
// leaves the list where it is.
void X11FileDialogSink::KeepSelectionVisible(Dialog& dialog)
{
    const int selected = dialog.model->Selected();
    if (selected < 0)
    {
        return;
    }
    if (selected < dialog.scroll)
    {
        dialog.scroll = selected;
    }
    else if (selected >= dialog.scroll + dialog.layout.visibleRows)
    {
        dialog.scroll = selected - dialog.layout.visibleRows + 1;
    }
}

// Finds the dialog by its window and returns false for foreign windows, so the caller can offer
// the event elsewhere. The lock is held to the end, which keeps Run from removing the dialog in
// the meantime.
bool X11FileDialogSink::HandleEvent(XEvent& event)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found =
        std::find_if(m_dialogs.begin(), m_dialogs.end(),
                     [&event](const std::shared_ptr<Dialog>& dialog) { return dialog->window == event.xany.window; });
    if (found == m_dialogs.end())
    {
        return false;
    }
    Dialog& dialog = **found;
    FileChooserModel& model = *dialog.model;
    const Layout& layout = dialog.layout;
    const auto partAt = [&layout](int x, int y) {
        if (DialogContains(layout.ok, x, y))
        {
            return DialogPart::Ok;
        }
        if (DialogContains(layout.cancel, x, y))
        {
            return DialogPart::Cancel;
        }
        if (DialogContains(layout.filter, x, y))
        {
            return DialogPart::Filter;
        }
        return DialogPart::Nothing;
    };
    // Mouse and key input is dropped while the overwrite question is open or once an answer
    // stands, so the path being asked about stays as it was.
    const bool waiting = dialog.asking || dialog.answered;
    bool redraw = false;
    DialogFocus::Follow(m_connection, event);
    switch (event.type)
    {
    // Exposes come in runs, and count says how many still follow. Painting at the last one is
    // enough because Draw repaints the whole window.
    case Expose: redraw = event.xexpose.count == 0; break;
    case ButtonPress:
        if (waiting)
        {
            break;
        }
        // X reports the wheel as presses of button 4 (up) and button 5 (down).
        if ((event.xbutton.button == 4 || event.xbutton.button == 5) &&
            DialogContains(layout.list, event.xbutton.x, event.xbutton.y))
        {
            // The scroll position that puts the last entry on the bottom row. With 20 entries and
            // 13 rows it is 7, so a step down from 6 stops at 7 rather than 9. The max keeps it
            // from going negative for short lists, as clamp needs an upper bound not below 0.
            const int last = std::max(0, static_cast<int>(model.Entries().size()) - layout.visibleRows);
            dialog.scroll = std::clamp(dialog.scroll + (event.xbutton.button == 4 ? -3 : 3), 0, last);
            redraw = true;
        }
        else if (event.xbutton.button == 1)
        {
            dialog.pressed = partAt(event.xbutton.x, event.xbutton.y);
            if (DialogContains(layout.list, event.xbutton.x, event.xbutton.y))
            {
                // With the list at y 36 and rows of 20, a click at y 80 is on visible row 2; with
                // scroll 5 that is row 7. The row can lie past the last entry when the list is
                // short.
                const int row = dialog.scroll + (event.xbutton.y - layout.list.y) / layout.rowHeight;
                const bool twice =
                    row == dialog.lastClickRow && event.xbutton.time - dialog.lastClickTime <= kDialogDoubleClickMs;
                if (twice)
                {
                    // Forgets the row, so a quick third click counts as a new first click and does
                    // not activate again.
                    dialog.lastClickRow = -1;
                    Follow(dialog, model.Activate(row));
                }
                else
                {
                    dialog.lastClickRow = row;
                    dialog.lastClickTime = event.xbutton.time;
                    model.Select(row);
                }
                redraw = true;
            }
        }
        break;
    case ButtonRelease:
        if (event.xbutton.button == 1 && !waiting)
        {
            // A press and release on the same part use it.
            const DialogPart released = partAt(event.xbutton.x, event.xbutton.y);
            if (released != DialogPart::Nothing && released == dialog.pressed)
            {
                if (released == DialogPart::Ok)
                {
                    Follow(dialog, model.Accept());
                }
                else if (released == DialogPart::Cancel)
                {
                    // A default-constructed answer stands for a cancelled dialog; Escape and the
                    // window's close request use the same one.
                    dialog.answer = FileDialogAnswer();
                    dialog.answered = true;
                    dialog.changed.notify_all();
                }
                else
                {
                    model.NextFilter();
                    // A new filter can change the entries, so the old scroll position could point
                    // past their end.
                    dialog.scroll = 0;
                }
                redraw = true;
            }
            // Reset even when the release was elsewhere, so a press dragged off a button is
            // abandoned.
            dialog.pressed = DialogPart::Nothing;
        }
        break;
    case KeyPress:
    {
        if (waiting)
        {
            break;
        }
        ::Display* display = m_connection.Display();
        const unsigned keyCode = event.xkey.keycode;
        // The key's symbol without modifiers decides the command keys, so Shift does not change
        // them. The symbol with modifiers is only used for text: Shift with the A key gives base
        // XK_a and typed XK_A.
        const KeySym base = XkbKeycodeToKeysym(display, static_cast<KeyCode>(keyCode), 0, 0);
        unsigned consumed = 0;
        KeySym typed = 0;
        XkbLookupKeySym(display, static_cast<KeyCode>(keyCode), event.xkey.state, &consumed, &typed);
        redraw = true;
        if (base == XK_Return || base == XK_KP_Enter)
        {
            Follow(dialog, model.Accept());
            // Comes after Follow, which may have set the scroll back to 0 for a new folder.
            KeepSelectionVisible(dialog);
        }
        else if (base == XK_Escape)
        {
            dialog.answer = FileDialogAnswer();
            dialog.answered = true;
            dialog.changed.notify_all();
        }
        else if (base == XK_BackSpace)
        {
            model.Backspace();
        }
        else if (base == XK_Up || base == XK_Down || base == XK_Prior || base == XK_Next)
        {
            // One row less than fits, here 12, so a page step keeps one row of the old view in
            // sight.
            const int page = layout.visibleRows - 1;
            const int delta = base == XK_Up ? -1 : base == XK_Down ? 1 : base == XK_Prior ? -page : page;
            model.MoveSelection(delta);
            KeepSelectionVisible(dialog);
        }
        else if (base == XK_Tab || base == XK_ISO_Left_Tab)
        {
            model.NextFilter();
            dialog.scroll = 0;
        }
        else
        {
            const KeyInput key = TranslateKey(base, typed, keyCode, event.xkey.state, true, false);
            // Combinations with Control are not typed into the path field.
            if (!key.text.empty() && (event.xkey.state & kXControlMask) == 0)
            {
                model.Type(key.text);
            }
        }
        break;
    }
    case ClientMessage:
        // The window manager's close request, treated like Cancel.
        if (event.xclient.message_type == m_protocols && static_cast<Atom>(event.xclient.data.l[0]) == m_deleteWindow)
        {
            dialog.answer = FileDialogAnswer();
            dialog.answered = true;
            dialog.changed.notify_all();
        }
        break;
    default: break;
    }
    // Once answered, the window is about to be destroyed and is not painted again. While the
    // overwrite question is open it still is, so uncovering it does not leave it blank.
    if (redraw && !dialog.answered)
    {
        Draw(dialog);
    }
    return true;
}

// Paints the whole window from the model and scroll position. HandleEvent calls it with m_mutex
// held, so the model cannot change halfway through.
void X11FileDialogSink::Draw(Dialog& dialog)
{
    const Layout& layout = dialog.layout;
    const FileChooserModel& model = *dialog.model;
    DrawWindowPicture(m_connection.Display(), dialog.window, layout.width, layout.height, [&](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0.94, 0.94, 0.94);
        cairo_paint(cr);
        cairo_select_font_face(cr, kDialogFace, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 13);

        DialogText(cr, Rectangle{kDialogMargin, kDialogMargin, layout.list.width, kDialogRowHeight}, model.Folder(),
                   false);
        DialogBox(cr, layout.list, 1.0);
        const auto& entries = model.Entries();
        for (int row = 0; row < layout.visibleRows; ++row)
        {
            const int index = dialog.scroll + row;
            if (index >= static_cast<int>(entries.size()))
            {
                break;
            }
            // One pixel in from the list's frame on the left and right, so the selection colour
            // does not paint over its sides.
            const Rectangle line{layout.list.x + 1, layout.list.y + row * layout.rowHeight, layout.list.width - 2,
                                 layout.rowHeight};
            if (index == model.Selected())
            {
                cairo_rectangle(cr, line.x, line.y, line.width, line.height);
                cairo_set_source_rgb(cr, 0.75, 0.85, 1.0);
                cairo_fill(cr);
            }
            const auto& entry = entries[static_cast<std::size_t>(index)];
            DialogText(cr, line, entry.folder ? "[" + entry.name + "]" : entry.name, false);
        }
        DialogBox(cr, layout.field, 2.0);
        // The bar is the text cursor. It is always at the end, as there is no cursor position
        // within the field.
        DialogText(cr, layout.field, model.Field() + "|", false);
        if (!model.Status().empty())
        {
            cairo_set_source_rgb(cr, 0.7, 0, 0);
            // cairo places text by its baseline, so 13 is added below the top of the status line:
            // 304 + 24 + 4 + 13 = 345, within the band from 332 to 350.
            cairo_move_to(cr, kDialogMargin, layout.field.y + layout.field.height + 4 + 13);
            cairo_show_text(cr, FileChooserModel::Displayable(model.Status()).c_str());
        }
        // A width of 0 means LayoutFor gave this dialog no filter.
        if (layout.filter.width > 0)
        {
            DialogBox(cr, layout.filter, 1.0);
            DialogText(cr, layout.filter, model.FilterLabel(), false);
        }
        DialogBox(cr, layout.ok, 1.0);
        DialogText(cr, layout.ok, "OK", true);
        DialogBox(cr, layout.cancel, 1.0);
        DialogText(cr, layout.cancel, "Cancel", true);
    });
}

} // namespace Platform::Windowing::X11
