// WindowSystem: the scroll bars of windows with WS_HSCROLL or WS_VSCROLL
// (state, geometry, pointer input) and ScrollWindow.
#include "Platform/Windowing/WindowSystem.h"

#include "Platform/Windowing/IWindowBackend.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/ThreadQueue.h"
#include "Platform/Windowing/WindowRecord.h"
#include "Platform/Windowing/WindowStyles.h"

#include <algorithm>
#include <cstdint>

namespace Platform::Windowing
{

namespace
{

constexpr std::int32_t kMinimumThumb = 8;

bool IsBar(int bar)
{
    return bar == SB_HORZ || bar == SB_VERT;
}

std::uint32_t BarStyle(int bar)
{
    return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
}

std::int32_t MaxPosition(const ScrollInfo& info)
{
    const std::int64_t last =
        static_cast<std::int64_t>(info.max) - std::max<std::int64_t>(static_cast<std::int64_t>(info.page) - 1, 0);
    return static_cast<std::int32_t>(std::max<std::int64_t>(info.min, last));
}

void ClampScrollInfo(ScrollInfo& info)
{
    if (info.max < info.min)
    {
        info.max = info.min;
    }
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(info.max) - info.min) + 1;
    info.page = static_cast<std::uint32_t>(std::min<std::uint64_t>(info.page, span));
    info.pos = std::clamp(info.pos, info.min, MaxPosition(info));
    info.trackPos = std::clamp(info.trackPos, info.min, MaxPosition(info));
}

// The parts of a bar along its length: arrows at both ends, the thumb in
// the track between them.
struct BarLayout
{
    std::int32_t start = 0; // the bar's first pixel along its length
    std::int32_t length = 0;
    std::int32_t arrow = 0;
    std::int32_t thumbStart = 0; // from the bar's start
    std::int32_t thumbLength = 0;
    std::int32_t Track() const { return std::max(0, length - 2 * arrow); }
};

BarLayout LayOutBar(const Rect& barRect, int bar, const ScrollInfo& info, std::int32_t position)
{
    BarLayout layout;
    const bool vertical = bar == SB_VERT;
    layout.start = vertical ? barRect.top : barRect.left;
    layout.length = vertical ? barRect.Height() : barRect.Width();
    const std::int32_t thickness = vertical ? barRect.Width() : barRect.Height();
    layout.arrow = std::min(thickness, layout.length / 2);
    const std::int32_t track = layout.Track();
    const std::int64_t span = static_cast<std::int64_t>(info.max) - info.min + 1;
    const std::int64_t thumb = info.page == 0 ? thickness : track * static_cast<std::int64_t>(info.page) / span;
    layout.thumbLength =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(thumb, std::min(kMinimumThumb, track), track));
    const std::int64_t travel = MaxPosition(info) - info.min;
    const std::int64_t room = track - layout.thumbLength;
    const std::int64_t offset = travel > 0 ? room * (static_cast<std::int64_t>(position) - info.min) / travel : 0;
    layout.thumbStart = layout.arrow + static_cast<std::int32_t>(offset);
    return layout;
}

WParam ScrollParam(unsigned code, std::int32_t position)
{
    return static_cast<WParam>(code) | (static_cast<WParam>(static_cast<std::uint16_t>(position)) << 16);
}

} // namespace

std::int32_t WindowSystem::SetScrollInfo(WindowHandle window, int bar, const ScrollInfo& info, bool redraw)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    WindowRecord* record = FindOwnLocked(window);
    if (record == nullptr || !IsBar(bar))
    {
        return 0;
    }
    ScrollInfo& state = record->scrollBars[bar];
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
    if (record->draggedBar != bar)
    {
        state.trackPos = state.pos;
    }
    // The bars lie outside the client area, whose surface is all a back end
    // keeps here: the back end hears of the change and redraws them.
    (void)redraw;
    return state.pos;
}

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

bool WindowSystem::GetScrollBarRect(WindowHandle window, int bar, Rect& rect) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const WindowRecord* record = FindLocked(window);
    if (record == nullptr || !IsBar(bar) || (record->style & BarStyle(bar)) == 0)
    {
        return false;
    }
    const Rect client = ClientRectLocked(*record);
    if (bar == SB_VERT)
    {
        rect = Rect{client.right, 0, client.right + MetricOrDefault(SM_CXVSCROLL), client.bottom};
    }
    else
    {
        rect = Rect{0, client.bottom, client.right, client.bottom + MetricOrDefault(SM_CYHSCROLL)};
    }
    return true;
}

bool WindowSystem::CookScrollBarInputLocked(WindowHandle window, WindowRecord& record, const RawInput& input,
                                            Point client, std::vector<Message>& cooked)
{
    if (input.kind == RawInput::Kind::Wheel || input.kind == RawInput::Kind::Key ||
        (input.kind == RawInput::Kind::Button && input.button != PointerButton::Left))
    {
        return false;
    }
    const auto barRect = [&](int bar, Rect& rect) {
        if ((record.style & BarStyle(bar)) == 0)
        {
            return false;
        }
        const Rect area = ClientRectLocked(record);
        rect = bar == SB_VERT ? Rect{area.right, 0, area.right + MetricOrDefault(SM_CXVSCROLL), area.bottom}
                              : Rect{0, area.bottom, area.right, area.bottom + MetricOrDefault(SM_CYHSCROLL)};
        return true;
    };
    const auto messageOf = [](int bar) { return bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL; };

    if (input.kind == RawInput::Kind::Move)
    {
        const int bar = record.draggedBar;
        Rect rect;
        if (bar < 0 || !barRect(bar, rect))
        {
            return false;
        }
        ScrollInfo& state = record.scrollBars[bar];
        const BarLayout layout = LayOutBar(rect, bar, state, record.dragStartPos);
        const std::int32_t along = bar == SB_VERT ? client.y : client.x;
        const std::int64_t room = layout.Track() - layout.thumbLength;
        const std::int64_t travel = MaxPosition(state) - state.min;
        const std::int64_t moved = room > 0 ? (static_cast<std::int64_t>(along) - record.dragStart) * travel / room : 0;
        const std::int32_t track =
            std::clamp(static_cast<std::int32_t>(record.dragStartPos + moved), state.min, MaxPosition(state));
        if (track != state.trackPos)
        {
            state.trackPos = track;
            cooked.push_back(Message{window, messageOf(bar), ScrollParam(SB_THUMBTRACK, track), 0});
        }
        return true;
    }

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
                Message{window, messageOf(bar), ScrollParam(SB_THUMBPOSITION, record.scrollBars[bar].trackPos), 0});
        }
        cooked.push_back(Message{window, messageOf(bar), ScrollParam(SB_ENDSCROLL, 0), 0});
        record.pressedBar = -1;
        record.draggedBar = -1;
        return true;
    }

    for (const int bar : {SB_VERT, SB_HORZ})
    {
        Rect rect;
        if (!barRect(bar, rect) || !rect.Contains(client))
        {
            continue;
        }
        const ScrollInfo& state = record.scrollBars[bar];
        const BarLayout layout = LayOutBar(rect, bar, state, state.pos);
        const std::int32_t along = (bar == SB_VERT ? client.y : client.x) - layout.start;
        unsigned code = SB_ENDSCROLL;
        if (along < layout.arrow)
        {
            code = SB_LINEUP;
        }
        else if (along >= layout.length - layout.arrow)
        {
            code = SB_LINEDOWN;
        }
        else if (along < layout.thumbStart)
        {
            code = SB_PAGEUP;
        }
        else if (along >= layout.thumbStart + layout.thumbLength)
        {
            code = SB_PAGEDOWN;
        }
        record.pressedBar = bar;
        if (code == SB_ENDSCROLL)
        {
            // On the thumb: a drag starts; moves send SB_THUMBTRACK.
            record.draggedBar = bar;
            record.dragStart = bar == SB_VERT ? client.y : client.x;
            record.dragStartPos = state.pos;
            record.scrollBars[bar].trackPos = state.pos;
        }
        else
        {
            cooked.push_back(Message{window, messageOf(bar), ScrollParam(code, 0), 0});
        }
        return true;
    }
    return false;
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
        record->update.swap(update);
        RectList uncovered{scrolled};
        SubtractRect(uncovered, kept);
        for (const Rect& rect : uncovered)
        {
            InvalidateLocked(window, *record, &rect, true);
        }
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
        const WindowRecord* childRecord = FindOwnLocked(child);
        if (childRecord != nullptr && !childRecord->destroying)
        {
            ResizeAndMoveLocked(lock, child, rect, true, kMovedByScroll);
        }
    }
    return true;
}

} // namespace Platform::Windowing
