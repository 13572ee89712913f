// WindowSystem: the scroll bars of windows with WS_HSCROLL or WS_VSCROLL
// (state, geometry, drawing, pointer input and its repeat) and ScrollWindow.
#include "Platform/Windowing/WindowSystem.h"

#include "Platform/Windowing/IWindowBackend.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/ThreadQueue.h"
#include "Platform/Windowing/VirtualKeys.h"
#include "Platform/Windowing/WindowFrame.h"
#include "Platform/Windowing/WindowRecord.h"
#include "Platform/Windowing/WindowStyles.h"

#include <algorithm>
#include <cstdint>

namespace Platform::Windowing
{

namespace
{

// Keeps the range, page and position of a window's two scroll bars, turns pointer input on them
// into WM_HSCROLL and WM_VSCROLL, and moves client pixels for ScrollWindow. A press is held in
// pressedBar and draggedBar, where -1 means none: CookScrollBarInputLocked sets and clears them,
// RepeatScrollBarPress reads them on the repeat timer, and NonClientBands reads them to draw.
// Input changes trackPos but not pos; pos moves when SetScrollInfo is called, normally by the
// window procedure in answer to the messages.
bool IsBar(int bar)
{
    return bar == SB_HORZ || bar == SB_VERT;
}

std::uint32_t BarStyle(int bar)
{
    return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
}

MessageId MessageOf(int bar)
{
    return bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
}

// The order matters: the range is put right first, then the page is limited to it, and the
// positions come last because their upper limit is worked out from the corrected values. An
// inverted range collapses to the single value `min`.
void ClampScrollInfo(ScrollInfo& info)
{
    if (info.max < info.min)
    {
        info.max = info.min;
    }
    // The range includes both ends: 0 to 99 spans 100, so a page of 150 becomes 100. The sum is
    // done in 64 bits because the full 32-bit range spans one more than 32 bits can hold.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(info.max) - info.min) + 1;
    info.page = static_cast<std::uint32_t>(std::min<std::uint64_t>(info.page, span));
    info.pos = std::clamp(info.pos, info.min, ScrollMaxPosition(info));
    info.trackPos = std::clamp(info.trackPos, info.min, ScrollMaxPosition(info));
}

// The code takes the low 16 bits and the position the next 16, so larger positions wrap: 70000
// arrives as 4464. The full value of a drag can be read through GetScrollInfo with SIF_TRACKPOS.
WParam ScrollParam(unsigned code, std::int32_t position)
{
    return static_cast<WParam>(code) | (static_cast<WParam>(static_cast<std::uint16_t>(position)) << 16);
}

} // namespace

// Fields not named in the mask keep their values. The result is the position after clamping, which
// may differ from the one asked for, and 0 also stands for failure. The state is stored even while
// the window lacks the bar's style.
std::int32_t WindowSystem::SetScrollInfo(WindowHandle window, int bar, const ScrollInfo& info, bool redraw)
{
    Lock lock(m_mutex);
    WindowRecord* record = FindOwnLocked(window);
    if (record == nullptr || !IsBar(bar))
    {
        return 0;
    }
    ScrollInfo& state = record->scrollBars[bar];
    const ScrollInfo before = state;
    if ((info.mask & SIF_RANGE) != 0)
    {
        state.min = info.min;
        state.max = info.max;
    }
    if ((info.mask & SIF_PAGE) != 0)
    {
        state.page = info.page;
    }
    if ((info.mask & SIF_POS) != 0)
    {
        state.pos = info.pos;
    }
    if ((info.mask & SIF_TRACKPOS) != 0)
    {
        state.trackPos = info.trackPos;
    }
    ClampScrollInfo(state);
    // Outside a drag trackPos follows pos. While this bar is dragged it is left alone, so a
    // procedure that sets the position during the drag does not pull the thumb from the pointer.
    if (record->draggedBar != bar)
    {
        state.trackPos = state.pos;
    }
    // What is needed later is copied out here, since `record` must not be used once the lock is
    // released.
    const std::int32_t position = state.pos;
    const bool changed = before.min != state.min || before.max != state.max || before.page != state.page ||
                         before.pos != state.pos || before.trackPos != state.trackPos;
    const bool shown = (record->style & BarStyle(bar)) != 0 && IsVisibleLocked(*record);
    lock.unlock();
    // The bars lie outside the client area: the back end draws them again
    // where it composes the window's frame.
    if (redraw && changed && shown)
    {
        NotifyBackend(window, kWindowNonClientChanged);
    }
    return position;
}

// Only the fields named in the mask are written; the others in `info` stay as the caller left
// them.
bool WindowSystem::GetScrollInfo(WindowHandle window, int bar, ScrollInfo& info) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const WindowRecord* record = FindOwnLocked(window);
    if (record == nullptr || !IsBar(bar) || (info.mask & SIF_ALL) == 0)
    {
        return false;
    }
    const ScrollInfo& state = record->scrollBars[bar];
    if ((info.mask & SIF_RANGE) != 0)
    {
        info.min = state.min;
        info.max = state.max;
    }
    if ((info.mask & SIF_PAGE) != 0)
    {
        info.page = state.page;
    }
    if ((info.mask & SIF_POS) != 0)
    {
        info.pos = state.pos;
    }
    if ((info.mask & SIF_TRACKPOS) != 0)
    {
        info.trackPos = state.trackPos;
    }
    return true;
}

// The rectangle is in client coordinates but lies just outside the client area, which already
// leaves room for the bar. A client of 200 by 100 with bars of 16 gives 200, 0, 216, 100 for the
// vertical bar and 0, 100, 200, 116 for the horizontal one; the corner between them belongs to
// neither.
bool WindowSystem::BarRectLocked(const WindowRecord& record, int bar, Rect& rect) const
{
    if (!IsBar(bar) || (record.style & BarStyle(bar)) == 0)
    {
        return false;
    }
    const Rect client = ClientRectLocked(record);
    rect = bar == SB_VERT ? Rect{client.right, 0, client.right + MetricOrDefault(SM_CXVSCROLL), client.bottom}
                          : Rect{0, client.bottom, client.right, client.bottom + MetricOrDefault(SM_CYHSCROLL)};
    return true;
}

bool WindowSystem::GetScrollBarRect(WindowHandle window, int bar, Rect& rect) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const WindowRecord* record = FindLocked(window);
    return record != nullptr && BarRectLocked(*record, bar, rect);
}

std::vector<FrameBand> WindowSystem::NonClientBands(WindowHandle window, const Rect& client, bool withFrame) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const WindowRecord* record = FindLocked(window);
    std::vector<FrameBand> bands;
    if (record == nullptr)
    {
        return bands;
    }
    if (withFrame)
    {
        bands = WindowFrameBands(record->style, record->exStyle, client);
    }
    const bool enabled = IsEnabledLocked(*record);
    Rect shown[2];
    for (const int bar : {SB_VERT, SB_HORZ})
    {
        if (!BarRectLocked(*record, bar, shown[bar]))
        {
            continue;
        }
        const ScrollInfo& state = record->scrollBars[bar];
        const bool dragged = record->draggedBar == bar;
        // SB_ENDSCROLL stands for no pressed part. A drag passes it too, and shows instead by the
        // thumb being drawn at trackPos.
        const unsigned pressed = record->pressedBar == bar && !dragged ? record->pressedCode : SB_ENDSCROLL;
        AddScrollBarBands(bands, shown[bar].Offset(client.left, client.top), bar, state,
                          dragged ? state.trackPos : state.pos, enabled, pressed);
    }
    if (!shown[SB_VERT].IsEmpty() && !shown[SB_HORZ].IsEmpty())
    {
        bands.push_back(ScrollBarCornerBand(Rect{shown[SB_VERT].left, shown[SB_HORZ].top, shown[SB_VERT].right,
                                                 shown[SB_HORZ].bottom}
                                                .Offset(client.left, client.top)));
    }
    return bands;
}

// Answers true when the bar has used up the input. Messages are added to `cooked` instead of being
// sent, because the mutex is held here and the procedure must run without it.
bool WindowSystem::CookScrollBarInputLocked(WindowHandle window, WindowRecord& record, const RawInput& input,
                                            Point client, std::vector<Message>& cooked)
{
    if (input.kind == RawInput::Kind::Wheel || input.kind == RawInput::Kind::Key ||
        (input.kind == RawInput::Kind::Button && input.button != PointerButton::Left))
    {
        return false;
    }
    // The bars' new look is drawn in order with the messages they send.
    const Message redrawBars{window, kScrollBarRedrawNotice, 0, 0};

    if (input.kind == RawInput::Kind::Move)
    {
        const int bar = record.draggedBar;
        Rect rect;
        if (record.pressedBar >= 0 && bar < 0)
        {
            // A held arrow or track repeats only while the pointer stays on it.
            record.pressPoint = client;
            return false;
        }
        if (bar < 0 || !BarRectLocked(record, bar, rect))
        {
            return false;
        }
        ScrollInfo& state = record.scrollBars[bar];
        // The layout is taken at the position where the drag began, not the current one, so the
        // scale stays put when the procedure moves pos meanwhile.
        const ScrollBarLayout layout = LayOutScrollBar(rect, bar, state, record.dragStartPos);
        const std::int32_t along = bar == SB_VERT ? client.y : client.x;
        const std::int64_t room = layout.Track() - layout.thumbLength;
        const std::int64_t travel = ScrollMaxPosition(state) - state.min;
        // Pointer distance is scaled from free track pixels to positions: 50 pixels of 200 free,
        // over a travel of 100, move 25. Counting from the start of the drag keeps rounding from
        // adding up. A thumb that fills the track leaves no room, and the test avoids dividing by
        // zero.
        const std::int64_t moved = room > 0 ? (static_cast<std::int64_t>(along) - record.dragStart) * travel / room : 0;
        const std::int32_t track =
            std::clamp(static_cast<std::int32_t>(record.dragStartPos + moved), state.min, ScrollMaxPosition(state));
        if (track != state.trackPos)
        {
            state.trackPos = track;
            cooked.push_back(Message{window, MessageOf(bar), ScrollParam(SB_THUMBTRACK, track), 0});
            cooked.push_back(redrawBars);
        }
        return true;
    }

    // A release ends the press wherever the pointer is by then. A drag first reports its last
    // position, then SB_ENDSCROLL follows for drags and plain presses alike.
    if (!input.down)
    {
        const int bar = record.pressedBar;
        if (bar < 0)
        {
            return false;
        }
        if (record.draggedBar == bar)
        {
            cooked.push_back(
                Message{window, MessageOf(bar), ScrollParam(SB_THUMBPOSITION, record.scrollBars[bar].trackPos), 0});
        }
        cooked.push_back(Message{window, MessageOf(bar), ScrollParam(SB_ENDSCROLL, 0), 0});
        cooked.push_back(redrawBars);
        StopTimerLocked(*record.queue, window, kScrollRepeatTimer);
        record.pressedBar = -1;
        record.draggedBar = -1;
        return true;
    }

    for (const int bar : {SB_VERT, SB_HORZ})
    {
        Rect rect;
        if (!BarRectLocked(record, bar, rect) || !rect.Contains(client))
        {
            continue;
        }
        const ScrollInfo& state = record.scrollBars[bar];
        const ScrollBarLayout layout = LayOutScrollBar(rect, bar, state, state.pos);
        const unsigned code = ScrollBarPartAt(layout, (bar == SB_VERT ? client.y : client.x) - layout.start);
        record.pressedBar = bar;
        record.pressedCode = code;
        record.pressPoint = client;
        if (code == SB_THUMBTRACK)
        {
            // On the thumb: a drag starts; moves send SB_THUMBTRACK.
            record.draggedBar = bar;
            record.dragStart = bar == SB_VERT ? client.y : client.x;
            record.dragStartPos = state.pos;
            // Starting from pos means that a release without any move reports the position
            // unchanged.
            record.scrollBars[bar].trackPos = state.pos;
        }
        else
        {
            cooked.push_back(Message{window, MessageOf(bar), ScrollParam(code, 0), 0});
            cooked.push_back(redrawBars);
            // Held, it scrolls again: the layer's timer on this thread.
            StartTimerLocked(*record.queue, window, kScrollRepeatTimer, kScrollRepeatDelay);
        }
        return true;
    }
    return false;
}

void WindowSystem::RepeatScrollBarPress(WindowHandle window)
{
    Lock lock(m_mutex);
    WindowRecord* record = FindOwnLocked(window);
    if (record == nullptr)
    {
        return;
    }
    const int bar = record->pressedBar;
    Rect rect;
    // The timer ends when nothing is pressed, when the press is a drag, which does not repeat, or
    // when the bar's style has been taken away.
    if (bar < 0 || record->draggedBar == bar || !BarRectLocked(*record, bar, rect))
    {
        StopTimerLocked(*record->queue, window, kScrollRepeatTimer);
        return;
    }
    if ((m_buttons & MK_LBUTTON) == 0)
    {
        // Released where the bar did not hear it (over another window).
        StopTimerLocked(*record->queue, window, kScrollRepeatTimer);
        // Cleared before the message goes out, because the lock is released while the procedure
        // runs and the press must read as over by then.
        record->pressedBar = -1;
        SendOwnUnlocked(lock, window, MessageOf(bar), ScrollParam(SB_ENDSCROLL, 0), 0);
        lock.unlock();
        NotifyBackend(window, kWindowNonClientChanged);
        return;
    }
    // The first wait was kScrollRepeatDelay; from now on the shorter-lived cycle uses
    // kScrollRepeatRate. The timer is set before the send, after which `record` may be gone. It
    // runs on even when the pointer is off the pressed part, so coming back resumes the scrolling.
    StartTimerLocked(*record->queue, window, kScrollRepeatTimer, kScrollRepeatRate);
    // The track stops paging once the thumb has come under the pointer.
    const ScrollInfo& state = record->scrollBars[bar];
    const ScrollBarLayout layout = LayOutScrollBar(rect, bar, state, state.pos);
    const unsigned code = record->pressedCode;
    if (ScrollBarPartAt(layout, (bar == SB_VERT ? record->pressPoint.y : record->pressPoint.x) - layout.start) ==
        code)
    {
        SendOwnUnlocked(lock, window, MessageOf(bar), ScrollParam(code, 0), 0);
    }
}

bool WindowSystem::ScrollWindow(WindowHandle window, std::int32_t dx, std::int32_t dy, const Rect* area)
{
    Lock lock(m_mutex);
    WindowRecord* record = FindOwnLocked(window);
    if (record == nullptr || record->destroying)
    {
        return false;
    }
    const Rect client = ClientRectLocked(*record);
    const Rect scrolled = area != nullptr ? area->Intersect(client) : client;
    if (dx == 0 && dy == 0)
    {
        return true;
    }
    // Children move with the content: only when the whole client area scrolls.
    std::vector<std::pair<WindowHandle, Rect>> moves;
    if (area == nullptr)
    {
        for (const WindowHandle child : record->children)
        {
            if (const WindowRecord* childRecord = FindLocked(child))
            {
                moves.emplace_back(child, childRecord->rect.Offset(dx, dy));
            }
        }
    }
    // What stays visible after the move; the rest of the area is uncovered.
    const Rect kept = scrolled.Offset(dx, dy).Intersect(scrolled);
    // A pending update area moves with the pixels it covers.
    RectList update;
    for (const Rect& rect : record->update)
    {
        const Rect inside = rect.Intersect(scrolled);
        if (!inside.IsEmpty())
        {
            AddRect(update, inside.Offset(dx, dy).Intersect(scrolled));
        }
    }
    lock.unlock();
    // The back end gets the source rectangle. For an area from 0 to 100 scrolled by -10, 0 to 90
    // is kept and its source is 10 to 100. A distance larger than the area keeps nothing, and the
    // whole area is painted again.
    const bool moved =
        !kept.IsEmpty() && m_backend != nullptr && m_backend->ScrollPixels(window, kept.Offset(-dx, -dy), dx, dy);
    lock.lock();
    record = FindOwnLocked(window);
    if (record == nullptr)
    {
        return false;
    }
    if (!moved)
    {
        InvalidateLocked(window, *record, &scrolled, true);
    }
    else
    {
        for (const Rect& rect : record->update)
        {
            if (rect.Intersect(scrolled).IsEmpty())
            {
                AddRect(update, rect);
            }
        }
        // The moved list goes in before the uncovered strips are invalidated; the other way round,
        // the swap would throw the strips away.
        record->update.swap(update);
        RectList uncovered{scrolled};
        SubtractRect(uncovered, kept);
        for (const Rect& rect : uncovered)
        {
            InvalidateLocked(window, *record, &rect, true);
        }
        // The list was filled without InvalidateLocked, so the window may still have to be put on
        // the paint list here.
        if (!record->update.empty() && !record->paintListed)
        {
            record->paintListed = true;
            record->queue->paints.push_back(window);
            record->queue->Notify();
        }
    }
    // The children move last, so that what their WM_MOVE invalidates in this
    // window adds to the moved update area. Each keeps its own pixels and
    // hears that it was scrolled; only what comes into view is invalidated.
    for (const auto& [child, rect] : moves)
    {
        // Looked up anew each time, since the WM_MOVE of an earlier child can destroy a later one.
        const WindowRecord* childRecord = FindOwnLocked(child);
        if (childRecord != nullptr && !childRecord->destroying)
        {
            ResizeAndMoveLocked(lock, child, rect, true, kMovedByScroll);
        }
    }
    return true;
}

} // namespace Platform::Windowing
