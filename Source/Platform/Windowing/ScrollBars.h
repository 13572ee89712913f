#pragma once

#include "Platform/Windowing/Geometry.h"
#include "Platform/Windowing/Message.h"

#include <chrono>
#include <cstdint>

// The scroll bars of a window with WS_HSCROLL or WS_VSCROLL: their state
// (WindowSystem::SetScrollInfo, GetScrollInfo) and the messages they send.
namespace Platform::Windowing
{

// wParam: an SB_ code in the low word, the position in the high word for
// SB_THUMBTRACK and SB_THUMBPOSITION; lParam: 0 (the window's own bar).
inline constexpr MessageId WM_HSCROLL = 0x0114;
inline constexpr MessageId WM_VSCROLL = 0x0115;

// Which bar.
inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;

// What a bar asks its window to do.
inline constexpr unsigned SB_LINEUP = 0;
inline constexpr unsigned SB_LINELEFT = 0;
inline constexpr unsigned SB_LINEDOWN = 1;
inline constexpr unsigned SB_LINERIGHT = 1;
inline constexpr unsigned SB_PAGEUP = 2;
inline constexpr unsigned SB_PAGELEFT = 2;
inline constexpr unsigned SB_PAGEDOWN = 3;
inline constexpr unsigned SB_PAGERIGHT = 3;
inline constexpr unsigned SB_THUMBPOSITION = 4;
inline constexpr unsigned SB_THUMBTRACK = 5;
inline constexpr unsigned SB_TOP = 6;
inline constexpr unsigned SB_LEFT = 6;
inline constexpr unsigned SB_BOTTOM = 7;
inline constexpr unsigned SB_RIGHT = 7;
inline constexpr unsigned SB_ENDSCROLL = 8;

// ScrollInfo's mask.
inline constexpr unsigned SIF_RANGE = 0x0001;
inline constexpr unsigned SIF_PAGE = 0x0002;
inline constexpr unsigned SIF_POS = 0x0004;
inline constexpr unsigned SIF_DISABLENOSCROLL = 0x0008;
inline constexpr unsigned SIF_TRACKPOS = 0x0010;
inline constexpr unsigned SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

// One bar's state: the range [min, max], the page (how much of the range one
// view shows) and the position, which stays in [min, max - page + 1] (max for
// a page of 0). trackPos is where the thumb is while it is dragged.
struct ScrollInfo
{
    unsigned mask = 0;
    std::int32_t min = 0;
    std::int32_t max = 0;
    std::uint32_t page = 0;
    std::int32_t pos = 0;
    std::int32_t trackPos = 0;
};

// The layer's bar width when the back end gives none.
inline constexpr int kDefaultScrollBarWidth = 17;

// A held arrow or track scrolls again after the delay, then at the rate.
inline constexpr std::chrono::milliseconds kScrollRepeatDelay{400};
inline constexpr std::chrono::milliseconds kScrollRepeatRate{50};

// The last position the bar's thumb can take: max - page + 1 (max for a
// page of 0), never below min.
std::int32_t ScrollMaxPosition(const ScrollInfo& info);
// Whether there is anything to scroll: a range longer than the page. A bar
// without is drawn disabled, with no thumb.
bool ScrollBarCanScroll(const ScrollInfo& info);

// The parts of a bar along its length: arrows at both ends, the thumb in
// the track between them, sized by page / range.
struct ScrollBarLayout
{
    std::int32_t start = 0; // the bar's first pixel along its length
    std::int32_t length = 0;
    std::int32_t arrow = 0;
    std::int32_t thumbStart = 0; // from the bar's start
    std::int32_t thumbLength = 0;
    std::int32_t Track() const { return length - 2 * arrow > 0 ? length - 2 * arrow : 0; }
};

// `barRect`: where the bar lies; `position`: where its thumb is drawn (the
// position, or the track position during a drag).
ScrollBarLayout LayOutScrollBar(const Rect& barRect, int bar, const ScrollInfo& info, std::int32_t position);
// What a press `along` pixels from the bar's start asks for: SB_LINEUP,
// SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN, or SB_THUMBTRACK on the thumb.
unsigned ScrollBarPartAt(const ScrollBarLayout& layout, std::int32_t along);

} // namespace Platform::Windowing
