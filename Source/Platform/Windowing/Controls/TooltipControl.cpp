// "tooltips_class32": tools are windows (TTF_IDISHWND) or rectangles of a
// window; relayed pointer moves start the initial delay, after which a
// topmost popup that never takes the activation shows the wrapped text until
// the pointer leaves, a button goes down, the control is deactivated or the
// auto-pop delay ends.
#include "Platform/Windowing/Controls/ControlProcedures.h"

#include "Platform/Raster/Brushes.h"
#include "Platform/Windowing/Controls/CommonControls.h"
#include "Platform/Windowing/Controls/ControlSupport.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Platform::Windowing::Controls::Detail
{

namespace
{

// WM_TIMER tells the two timers of the tip window apart by these ids, so they must differ.
constexpr WParam kInitialTimer = 1;
constexpr WParam kAutoPopTimer = 2;
constexpr std::int32_t kTipPadding = 4;
constexpr std::int32_t kBalloonTail = 10;
constexpr std::int32_t kCursorGap = 20;

// A tool is identified by the pair of window and id. With TTF_IDISHWND the id holds the tool
// window's handle value and the rectangle plays no part in hit testing.
struct Tool
{
    std::uint32_t flags = 0;
    WindowHandle window;
    std::uintptr_t id = 0;
    Rect rect;
    std::u16string text;
};

// The hovered index points into tools, so removing a tool must correct it. The lines are kept from
// the last layout, and Paint draws them without wrapping again.
struct TooltipState
{
    std::vector<Tool> tools;
    bool active = true;
    // Zero or a negative value turns wrapping off; the text then breaks only at its own line
    // breaks.
    std::int32_t maxWidth = -1;
    // The tool under the pointer (index), and whether its tip shows.
    std::intptr_t hovered = -1;
    bool shown = false;
    std::vector<std::u16string> lines;
    ControlFont font;
};

std::intptr_t FindTool(const TooltipState& state, WindowHandle window, std::uintptr_t id)
{
    for (std::size_t i = 0; i < state.tools.size(); ++i)
    {
        if (state.tools[i].window == window && state.tools[i].id == id)
            return static_cast<std::intptr_t>(i);
    }
    return -1;
}

// The tool under a point of `window` (client coordinates).
std::intptr_t ToolAt(const TooltipState& state, WindowHandle window, Point point)
{
    // The first match in the order of adding wins, so of two overlapping rectangles the tool added
    // earlier is hit.
    for (std::size_t i = 0; i < state.tools.size(); ++i)
    {
        const Tool& tool = state.tools[i];
        if ((tool.flags & TTF_IDISHWND) != 0)
        {
            // A whole-window tool matches by the window that the message went to; the point is not
            // looked at.
            if (WindowHandle::FromValue(tool.id) == window)
                return static_cast<std::intptr_t>(i);
            continue;
        }
        if (tool.window == window && tool.rect.Contains(point))
            return static_cast<std::intptr_t>(i);
    }
    return -1;
}

// Breaks the text into lines no wider than the maximum width (at spaces
// where possible); line breaks in the text always break.
std::vector<std::u16string> WrapText(const TooltipState& state, const std::u16string& text)
{
    std::vector<std::u16string> lines;
    std::size_t start = 0;
    // The test includes the end of the text, so an empty text still gives one empty line, and
    // "a\n" gives "a" and an empty line.
    while (start <= text.size())
    {
        std::size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos)
            end = text.size();
        std::u16string paragraph = text.substr(start, end - start);
        // Drops the carriage return of a CR LF pair, which would otherwise be measured and drawn
        // as part of the line.
        if (!paragraph.empty() && paragraph.back() == u'\r')
            paragraph.pop_back();
        while (state.maxWidth > 0 && state.font.Width(paragraph) > state.maxWidth)
        {
            std::size_t cut = paragraph.size();
            // Stops at one character, so each pass takes something off the paragraph even when a
            // single character is wider than the maximum.
            while (cut > 1 && state.font.Width(paragraph.substr(0, cut)) > state.maxWidth)
                --cut;
            // The search includes the character at the cut itself: "Open file" with a cut of 4
            // finds the space at 4 and gives "Open" and "file".
            const std::size_t space = paragraph.rfind(u' ', cut);
            // A space at index 0 is not used, since breaking there would push an empty line.
            // Without a usable space the word is split at the cut.
            const std::size_t breakAt = space != std::u16string::npos && space > 0 ? space : cut;
            lines.push_back(paragraph.substr(0, breakAt));
            // A break at a space swallows that space; a break inside a word loses nothing.
            paragraph.erase(0, space != std::u16string::npos && space > 0 ? breakAt + 1 : breakAt);
        }
        lines.push_back(paragraph);
        start = end + 1;
    }
    return lines;
}

// Stops both timers even when no tip shows, which also cancels a tip still waiting for its initial
// delay. The hovered index is left alone, so callers that end the hover reset it themselves.
void Hide(WindowHandle tip, TooltipState& state)
{
    WindowSystem& system = WindowSystem::Instance();
    system.StopTimer(tip, kInitialTimer);
    system.StopTimer(tip, kAutoPopTimer);
    if (state.shown)
    {
        state.shown = false;
        system.ShowWindow(tip, false);
    }
}

// Needs a valid hovered index and otherwise leaves everything as it is. It serves both for the
// first showing and for new text in a tip that already shows.
void LayOutAndShow(WindowHandle tip, TooltipState& state)
{
    WindowSystem& system = WindowSystem::Instance();
    if (state.hovered < 0 || state.hovered >= static_cast<std::intptr_t>(state.tools.size()))
        return;
    state.lines = WrapText(state, state.tools[static_cast<std::size_t>(state.hovered)].text);
    double width = 0.0;
    for (const std::u16string& line : state.lines)
        width = std::max(width, state.font.Width(line));
    const bool balloon = (system.GetStyle(tip) & TTS_BALLOON) != 0;
    // Padding on both sides plus one pixel of border on each: a widest line of 61.3 gives 62 + 8 +
    // 2 = 72.
    const std::int32_t w = static_cast<std::int32_t>(std::ceil(width)) + 2 * kTipPadding + 2;
    // The line height is rounded up before it is multiplied, as in Paint, so that the lines fit.
    // Three lines of 14.2 give 45 + 8 + 2 = 55, or 65 with the balloon's tail.
    const std::int32_t h = static_cast<std::int32_t>(state.lines.size() * std::ceil(state.font.LineHeight())) +
                           2 * kTipPadding + 2 + (balloon ? kBalloonTail : 0);
    Rect current;
    system.GetWindowRect(tip, current);
    Point at = system.GetCursorPos();
    if (state.shown)
    {
        // A tip that already shows keeps its place: the gap taken off here is added again in the
        // call below, so a top of 120 goes to 100 and back to 120.
        at = Point{current.left, current.top - kCursorGap};
    }
    system.SetWindowPos(tip, HWND_TOPMOST, at.x, at.y + kCursorGap, w, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    system.InvalidateRect(tip, nullptr, true);
    state.shown = true;
}

// The position in a relayed move is read as client coordinates of the message's own window, which
// is what ToolAt compares with the tool rectangles.
void Relay(WindowHandle tip, TooltipState& state, const Message& message)
{
    WindowSystem& system = WindowSystem::Instance();
    switch (message.id)
    {
    case WM_MOUSEMOVE:
    {
        if (!state.active)
            return;
        const std::intptr_t tool = ToolAt(state, message.window, PointFromParam(message.lParam));
        // Moves within the same tool change nothing, so they do not restart the delay, nor bring
        // back a tip that the auto-pop timer has hidden.
        if (tool == state.hovered)
            return;
        state.hovered = tool;
        if (tool < 0)
        {
            Hide(tip, state);
        }
        else if (state.shown)
        {
            LayOutAndShow(tip, state); // another tool: its text at once
        }
        else
        {
            // The tool was stored above, because the timer message carries no tool and its handler
            // shows whichever is hovered by then.
            system.StartTimer(tip, kInitialTimer, GetTooltipDelays().initial);
        }
        return;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_MOUSELEAVE:
        // Forgetting the tool makes the next move over it count as entering again, which starts a
        // new initial delay.
        state.hovered = -1;
        Hide(tip, state);
        return;
    default: return;
    }
}

// Draws the lines that LayOutAndShow stored and must use the same padding, tail and rounded line
// height, since the window was sized from them.
void Paint(WindowHandle tip, TooltipState& state, ControlPaint& paint)
{
    cairo_t* context = paint.Context();
    WindowSystem& system = WindowSystem::Instance();
    const Rect& client = paint.Client();
    const Raster::ColorRef fill = Raster::MakeColorRef(255, 255, 225);
    const Raster::ColorRef ink = Raster::MakeColorRef(0, 0, 0);
    std::int32_t top = 0;
    if ((system.GetStyle(tip) & TTS_BALLOON) != 0)
    {
        // A rounded body under a tail that points up at the pointer.
        FillRect(context, client, Raster::GetSysColor(Raster::kColorWindow));
        const double r = 6.0;
        // The half-pixel offsets put the one-pixel outline on pixel centres, so cairo draws it
        // sharp instead of smearing it over two pixels.
        const double x0 = 0.5, y0 = kBalloonTail + 0.5, x1 = client.right - 0.5, y1 = client.bottom - 0.5;
        cairo_new_path(context);
        cairo_move_to(context, x0 + r, y0);
        cairo_line_to(context, x0 + 10, y0);
        // The tail's tip lies at x 12.5, y 0.5, and its base runs from x 10.5 to 20.5 on the
        // body's top edge.
        cairo_line_to(context, x0 + 12, 0.5);
        cairo_line_to(context, x0 + 20, y0);
        // cairo_arc joins its start to the current point with a straight line, so the four
        // corners, taken clockwise from the top right, also draw the sides.
        cairo_arc(context, x1 - r, y0 + r, r, -M_PI / 2, 0);
        cairo_arc(context, x1 - r, y1 - r, r, 0, M_PI / 2);
        cairo_arc(context, x0 + r, y1 - r, r, M_PI / 2, M_PI);
        cairo_arc(context, x0 + r, y0 + r, r, M_PI, 3 * M_PI / 2);
        cairo_close_path(context);
        SetSourceColor(context, fill);
        // Keeps the path, so that the same outline can be stroked after the fill.
        cairo_fill_preserve(context);
        SetSourceColor(context, ink);
        cairo_set_line_width(context, 1.0);
        cairo_stroke(context);
        top = kBalloonTail;
    }
    else
    {
        FillRect(context, client, fill);
        SetSourceColor(context, ink);
        cairo_set_line_width(context, 1.0);
        cairo_rectangle(context, 0.5, 0.5, client.Width() - 1, client.Height() - 1);
        cairo_stroke(context);
    }
    SetSourceColor(context, ink);
    const double lineHeight = std::ceil(state.font.LineHeight());
    for (std::size_t i = 0; i < state.lines.size(); ++i)
    {
        // The ascent moves the position from the top of the line to its baseline; the extra 1 on
        // both axes clears the border.
        DrawText(context, state.font, state.lines[i], kTipPadding + 1,
                 top + kTipPadding + 1 + i * lineHeight + state.font.Ascent());
    }
}

LResult HandleTooltipState(WindowHandle window, TooltipState* state, MessageId id, WParam wParam, LParam lParam)
{
    WindowSystem& system = WindowSystem::Instance();
    switch (id)
    {
    case TTM_ADDTOOLW:
    {
        const auto* info = reinterpret_cast<const TOOLINFOW*>(lParam);
        // Refuses a structure smaller than expected before reading its other fields, and a second
        // tool with the same window and id.
        if (info == nullptr || info->cbSize < sizeof(TOOLINFOW) || FindTool(*state, info->hwnd, info->uId) >= 0)
            return 0;
        state->tools.push_back(Tool{info->uFlags, info->hwnd, info->uId, info->rect, FromWide(info->lpszText)});
        return 1;
    }
    case TTM_DELTOOLW:
    {
        const auto* info = reinterpret_cast<const TOOLINFOW*>(lParam);
        const std::intptr_t found = info != nullptr ? FindTool(*state, info->hwnd, info->uId) : -1;
        if (found >= 0)
        {
            // The index must be settled before the erase below shifts the later tools down.
            if (found == state->hovered)
            {
                state->hovered = -1;
                Hide(window, *state);
            }
            else if (found < state->hovered)
            {
                // With tool 3 hovered, deleting tool 1 moves the hovered one to index 2.
                --state->hovered;
            }
            state->tools.erase(state->tools.begin() + found);
        }
        return 0;
    }
    case TTM_GETTOOLCOUNT: return static_cast<LResult>(state->tools.size());
    case TTM_UPDATETIPTEXTW:
    {
        const auto* info = reinterpret_cast<const TOOLINFOW*>(lParam);
        const std::intptr_t found = info != nullptr ? FindTool(*state, info->hwnd, info->uId) : -1;
        if (found >= 0)
        {
            state->tools[static_cast<std::size_t>(found)].text = FromWide(info->lpszText);
            // Only the tip on screen needs a new layout; a hidden one reads the text when it is
            // next shown.
            if (state->shown && found == state->hovered)
                LayOutAndShow(window, *state); // shows the new text at once
        }
        return 0;
    }
    case TTM_SETMAXTIPWIDTH:
    {
        const std::int32_t previous = state->maxWidth;
        state->maxWidth = static_cast<std::int32_t>(lParam);
        return previous;
    }
    case TTM_GETMAXTIPWIDTH: return state->maxWidth;
    case TTM_ACTIVATE:
        state->active = wParam != 0;
        if (!state->active)
        {
            state->hovered = -1;
            Hide(window, *state);
        }
        return 0;
    case TTM_RELAYEVENT:
        if (lParam != 0)
            Relay(window, *state, *reinterpret_cast<const Message*>(lParam));
        return 0;
    case WM_TIMER:
        if (wParam == kInitialTimer)
        {
            // Stopping the timer on its first tick makes the delay a one-shot.
            system.StopTimer(window, kInitialTimer);
            // The auto-pop delay starts only here, once there is a tool whose tip can show.
            if (state->active && state->hovered >= 0)
            {
                LayOutAndShow(window, *state);
                system.StartTimer(window, kAutoPopTimer, GetTooltipDelays().autoPop);
            }
        }
        else if (wParam == kAutoPopTimer)
        {
            // The hovered tool stays set, so Relay ignores further moves over it and the tip stays
            // away until the pointer has left the tool.
            Hide(window, *state);
        }
        return 0;
    // Passes pointer hits to the window beneath, so that the tip does not take the moves its tool
    // relies on.
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_MOUSEACTIVATE: return 3; // MA_NOACTIVATE
    default: return WindowSystem::DefaultProcedure(window, id, wParam, lParam);
    }
}

} // namespace

LResult TooltipProcedure(WindowHandle window, MessageId id, WParam wParam, LParam lParam)
{
    return DispatchToState<TooltipState>(
        window, id, wParam, lParam,
        [&](TooltipState& state) { return HandleTooltipState(window, &state, id, wParam, lParam); }, &Paint);
}

} // namespace Platform::Windowing::Controls::Detail
