/*
 * Shows message boxes as X windows and holds the calling thread until the box is answered. Show
 * lays the box out, creates its window, lists a shared Box in m_boxes, maps the window and sleeps
 * on the box's condition variable. HandleEvent finds the Box by its window, redraws it or turns a
 * click or key into an answer, and so wakes the sleeper. m_mutex guards the list, the observer and
 * the changing state of the listed boxes. Drawing and hit testing read the same Layout, so a
 * button is clicked where it is drawn.
 */
#include "Platform/Windowing/X11/X11MessageBoxSink.h"

#include "Platform/Windowing/WindowSystem.h"
#include "Platform/Windowing/X11/X11Backend.h"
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

// Sizes in pixels. The layout works from these fixed estimates instead of measuring the font, so
// it needs neither a display nor a cairo context.
constexpr int kMargin = 16;
constexpr int kButtonWidth = 96;
constexpr int kButtonHeight = 28;
constexpr int kButtonGap = 8;
constexpr int kLineHeight = 18;
constexpr int kCharacterWidth = 8;
constexpr int kMinimumWidth = 240;
constexpr int kMaximumTextWidth = 600;
constexpr const char* kFace = "DejaVu Sans";

// Splits at line feeds and drops carriage returns: "a\r\nb" gives "a" and "b". Empty text gives
// one empty line, and a trailing line feed adds an empty last one. LayoutFor and Draw both split
// with it, so the height reserved fits the lines drawn.
std::vector<std::string> TextLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (const char letter : text)
    {
        if (letter == '\n')
        {
            lines.push_back(line);
            line.clear();
        }
        else if (letter != '\r')
        {
            line.push_back(letter);
        }
    }
    lines.push_back(line);
    return lines;
}

} // namespace

// State shared by the thread in Show and the thread in HandleEvent. Window, request and layout are
// set before the box is listed and stay as they are; the rest changes under m_mutex.
struct X11MessageBoxSink::Box
{
    ::Window window = 0;
    MessageBoxRequest request;
    Layout layout;
    int focused = 0;
    // Button under the last left press, or -1 when the press missed the buttons or has been
    // released.
    int pressed = -1;
    // Kept apart from the answer, because -1 is itself an answer (Escape, close).
    bool answered = false;
    int answer = -1;
    // Waits on the sink's m_mutex. Being the box's own, it wakes just the thread that shows this
    // box.
    std::condition_variable changed;
};

X11MessageBoxSink::X11MessageBoxSink(X11Connection& connection) : m_connection(connection)
{
    m_protocols = connection.InternAtom("WM_PROTOCOLS");
    m_deleteWindow = connection.InternAtom("WM_DELETE_WINDOW");
}

X11MessageBoxSink::~X11MessageBoxSink() = default;

void X11MessageBoxSink::SetShownObserver(ShownObserver observer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_shownObserver = std::move(observer);
}

// Example: "Sure?" with Yes and No. The buttons take 2 * 96 + 8 = 200, the text 5 * 8 = 40, so the
// width is max(240, 72, 232) = 240 and the height 16 + 18 + 16 + 28 + 16 = 94. The buttons start
// at x = 24 and 128, y = 50, and the last ends at 224, one margin from the edge.
X11MessageBoxSink::Layout X11MessageBoxSink::LayoutFor(const MessageBoxRequest& request)
{
    Layout layout;
    // A request without buttons gets "OK", so there is at least one button; the focus arithmetic
    // in HandleEvent divides by that count.
    layout.captions = request.buttons.empty() ? std::vector<std::string>{"OK"} : request.buttons;
    const std::vector<std::string> lines = TextLines(request.text);
    std::size_t longest = 0;
    for (const std::string& line : lines)
    {
        longest = std::max(longest, line.size());
    }
    const int count = static_cast<int>(layout.captions.size());
    const int buttonsWidth = count * kButtonWidth + (count - 1) * kButtonGap;
    // Counts bytes, not characters. A line of 100 bytes asks for 800 and is held to 600, which
    // makes the box 632 wide.
    const int textWidth = std::min(static_cast<int>(longest) * kCharacterWidth, kMaximumTextWidth);
    layout.width = std::max({kMinimumWidth, textWidth + 2 * kMargin, buttonsWidth + 2 * kMargin});
    const int textHeight = static_cast<int>(lines.size()) * kLineHeight;
    layout.height = kMargin + textHeight + kMargin + kButtonHeight + kMargin;
    // Buttons sit right-aligned in the bottom row, in caption order.
    int x = layout.width - kMargin - buttonsWidth;
    const int y = layout.height - kMargin - kButtonHeight;
    for (int index = 0; index < count; ++index)
    {
        layout.buttons.push_back(Rectangle{x, y, kButtonWidth, kButtonHeight});
        x += kButtonWidth + kButtonGap;
    }
    return layout;
}

int X11MessageBoxSink::Show(const MessageBoxRequest& request)
{
    // The reader thread delivers the events that answer a box, so waiting on it would block the
    // very input waited for.
    if (m_connection.IsBroken() || m_connection.IsReaderThread())
    {
        return -1;
    }
    auto box = std::make_shared<Box>();
    box->request = request;
    box->layout = LayoutFor(request);

    ::Display* display = m_connection.Display();
    box->window = CreateDialogWindow(m_connection, request.title, box->layout.width, box->layout.height, 0);
    if (box->window == 0)
    {
        return -1;
    }

    ShownObserver observer;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Listed before the window is mapped, so HandleEvent already knows the box when its first
        // Expose arrives.
        m_boxes.push_back(box);
        observer = m_shownObserver;
    }
    DialogFocus focus(m_connection);
    XMapRaised(display, box->window);
    // Returns once the server has handled the map request, so the observer meets a mapped window.
    // False keeps queued events, so an Expose that came in meanwhile is not thrown away.
    XSync(display, False);
    m_connection.Wake();
    // Called without m_mutex, so events are still handled while it runs. An answer given during
    // the call is not missed: the wait below tests its condition before it sleeps.
    if (observer)
    {
        observer(box->window, box->layout);
    }

    int answer = -1;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const auto answered = [&box, this] { return box->answered || m_connection.IsBroken(); };
        // With a positive time the wait runs out unanswered and the result is -1; zero or less
        // waits without a limit.
        if (request.autoCloseSeconds > 0)
        {
            box->changed.wait_for(lock, std::chrono::seconds(request.autoCloseSeconds), answered);
        }
        else
        {
            // Re-checks now and then, so a lost connection ends the wait.
            while (!box->changed.wait_for(lock, std::chrono::milliseconds(500), answered))
            {
            }
        }
        answer = box->answered ? box->answer : -1;
        // Unlisted under the lock and before the window is destroyed, so HandleEvent cannot draw
        // into a window that is gone.
        m_boxes.erase(std::remove(m_boxes.begin(), m_boxes.end(), box), m_boxes.end());
    }
    if (!m_connection.IsBroken())
    {
        focus.GiveBack(box->window);
        XDestroyWindow(display, box->window);
        XFlush(display);
        // No window had the keyboard (none of the program's was focused yet,
        // and no window manager hands it on): the owner takes it, once shown.
        auto* backend = dynamic_cast<X11Backend*>(WindowSystem::Instance().Backend());
        if (!focus.HadWindow() && backend != nullptr && request.owner)
        {
            backend->OnFocusChanged(request.owner);
        }
    }
    return answer;
}

// The first answer stands: an Escape that follows a click before Show wakes changes nothing.
// Called with m_mutex held.
void X11MessageBoxSink::Answer(Box& box, int answer)
{
    if (!box.answered)
    {
        box.answered = true;
        box.answer = answer;
        box.changed.notify_all();
    }
}

bool X11MessageBoxSink::HandleEvent(XEvent& event)
{
    // Held to the end, drawing included: Show cannot unlist the box meanwhile, so the reference to
    // it stays valid.
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = std::find_if(m_boxes.begin(), m_boxes.end(), [&event](const std::shared_ptr<Box>& box) {
        return box->window == event.xany.window;
    });
    if (found == m_boxes.end())
    {
        return false;
    }
    Box& box = **found;
    // Index of the button at a point, or -1 in the gaps and margins. The far edges are excluded: x
    // = 24 with width 96 covers 24 to 119.
    const auto buttonAt = [&box](int x, int y) {
        for (std::size_t index = 0; index < box.layout.buttons.size(); ++index)
        {
            const Rectangle& button = box.layout.buttons[index];
            if (x >= button.x && x < button.x + button.width && y >= button.y && y < button.y + button.height)
            {
                return static_cast<int>(index);
            }
        }
        return -1;
    };
    DialogFocus::Follow(m_connection, event);
    switch (event.type)
    {
    case Expose:
        // The count tells how many Expose events still follow. Draw repaints the whole window, so
        // once, on the last, is enough.
        if (event.xexpose.count == 0)
        {
            Draw(box);
        }
        break;
    case ButtonPress:
        if (event.xbutton.button == 1)
        {
            box.pressed = buttonAt(event.xbutton.x, event.xbutton.y);
        }
        break;
    case ButtonRelease:
        if (event.xbutton.button == 1)
        {
            // A press and release on the same button choose it.
            const int released = buttonAt(event.xbutton.x, event.xbutton.y);
            if (released >= 0 && released == box.pressed)
            {
                Answer(box, released);
            }
            box.pressed = -1;
        }
        break;
    case KeyPress:
    {
        const KeySym keysym = XLookupKeysym(&event.xkey, 0);
        const int count = static_cast<int>(box.layout.buttons.size());
        if (keysym == XK_Return || keysym == XK_KP_Enter || keysym == XK_space)
        {
            Answer(box, box.focused);
        }
        else if (keysym == XK_Escape)
        {
            Answer(box, -1);
        }
        else if (keysym == XK_Tab || keysym == XK_Right)
        {
            box.focused = (box.focused + 1) % count;
            Draw(box);
        }
        else if (keysym == XK_ISO_Left_Tab || keysym == XK_Left)
        {
            // Adds count first, because a negative remainder stays negative in C++: from 0 of
            // three buttons, (0 + 3 - 1) % 3 = 2.
            box.focused = (box.focused + count - 1) % count;
            Draw(box);
        }
        break;
    }
    case ClientMessage:
        if (event.xclient.message_type == m_protocols && static_cast<Atom>(event.xclient.data.l[0]) == m_deleteWindow)
        {
            Answer(box, -1);
        }
        break;
    default: break;
    }
    return true;
}

void X11MessageBoxSink::Draw(Box& box)
{
    DrawWindowPicture(m_connection.Display(), box.window, box.layout.width, box.layout.height, [&](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0.94, 0.94, 0.94);
        cairo_paint(cr);
        cairo_select_font_face(cr, kFace, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 13);
        cairo_set_source_rgb(cr, 0, 0, 0);
        // Cairo places text by its baseline: the first line's is at 29, the next at 47.
        int y = kMargin + 13;
        for (const std::string& line : TextLines(box.request.text))
        {
            cairo_move_to(cr, kMargin, y);
            cairo_show_text(cr, line.c_str());
            y += kLineHeight;
        }
        for (std::size_t index = 0; index < box.layout.buttons.size(); ++index)
        {
            const Rectangle& button = box.layout.buttons[index];
            // The half-pixel shift puts a one-pixel outline on whole pixels: for x = 24 and width
            // 96 the path runs from 24.5 to 119.5 and the stroke covers 24 to 120.
            cairo_rectangle(cr, button.x + 0.5, button.y + 0.5, button.width - 1, button.height - 1);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, static_cast<int>(index) == box.focused ? 2.0 : 1.0);
            cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
            cairo_stroke(cr);
            cairo_text_extents_t extents{};
            const std::string& caption = box.layout.captions[index];
            cairo_text_extents(cr, caption.c_str(), &extents);
            // Centres the ink, not the text origin. With an ink width of 40 and a bearing of 2 the
            // text starts 26 into the button and its ink at 28, which is (96 - 40) / 2.
            cairo_move_to(cr, button.x + (button.width - extents.width) / 2 - extents.x_bearing,
                          button.y + (button.height - extents.height) / 2 - extents.y_bearing);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_show_text(cr, caption.c_str());
        }
    });
}

} // namespace Platform::Windowing::X11
