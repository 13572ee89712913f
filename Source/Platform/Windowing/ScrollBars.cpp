/*
 * Works out the geometry of a scroll bar: how far it can scroll, where its arrows and thumb lie,
 * and which part a press hits. LayOutScrollBar builds on ScrollMaxPosition, and ScrollBarPartAt
 * reads the layout it returns. The functions keep no state.
 */
#include "Platform/Windowing/ScrollBars.h"

#include <algorithm>

namespace Platform::Windowing
{

namespace
{

constexpr std::int32_t kMinimumThumb = 8;

} // namespace

std::int32_t ScrollMaxPosition(const ScrollInfo& info)
{
    // Range 0 to 99 with page 10 gives 99 - 9 = 90. The 64-bit cast makes page 0 yield -1, raised
    // to 0, instead of wrapping.
    const std::int64_t last =
        static_cast<std::int64_t>(info.max) - std::max<std::int64_t>(static_cast<std::int64_t>(info.page) - 1, 0);
    return static_cast<std::int32_t>(std::max<std::int64_t>(info.min, last));
}

bool ScrollBarCanScroll(const ScrollInfo& info)
{
    return ScrollMaxPosition(info) > info.min;
}

ScrollBarLayout LayOutScrollBar(const Rect& barRect, int bar, const ScrollInfo& info, std::int32_t position)
{
    ScrollBarLayout layout;
    const bool vertical = bar == SB_VERT;
    layout.start = vertical ? barRect.top : barRect.left;
    layout.length = vertical ? barRect.Height() : barRect.Width();
    const std::int32_t thickness = vertical ? barRect.Width() : barRect.Height();
    // A short bar is shared by its arrows: length 20 and thickness 17 give 10 each and no track.
    layout.arrow = std::max(0, std::min(thickness, layout.length / 2));
    const std::int32_t track = layout.Track();
    const std::int64_t span = static_cast<std::int64_t>(info.max) - info.min + 1;
    const std::int64_t thumb =
        info.page == 0 || span <= 0 ? thickness : track * static_cast<std::int64_t>(info.page) / span;
    // The lower bound shrinks with the track because std::clamp needs low <= high.
    layout.thumbLength =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(thumb, std::min(kMinimumThumb, track), track));
    const std::int64_t travel = static_cast<std::int64_t>(ScrollMaxPosition(info)) - info.min;
    const std::int64_t room = track - layout.thumbLength;
    const std::int64_t from = std::clamp<std::int64_t>(static_cast<std::int64_t>(position) - info.min, 0, travel);
    // Track 166, thumb 16 and travel 90 put position 45 at 150 * 45 / 90 = 75. Zero travel skips
    // the division.
    const std::int64_t offset = travel > 0 ? room * from / travel : 0;
    layout.thumbStart = layout.arrow + static_cast<std::int32_t>(offset);
    return layout;
}

// Arrows are tested first, so a negative `along` counts as SB_LINEUP and one past the end as
// SB_LINEDOWN.
unsigned ScrollBarPartAt(const ScrollBarLayout& layout, std::int32_t along)
{
    if (along < layout.arrow)
    {
        return SB_LINEUP;
    }
    if (along >= layout.length - layout.arrow)
    {
        return SB_LINEDOWN;
    }
    if (along < layout.thumbStart)
    {
        return SB_PAGEUP;
    }
    if (along >= layout.thumbStart + layout.thumbLength)
    {
        return SB_PAGEDOWN;
    }
    return SB_THUMBTRACK;
}

} // namespace Platform::Windowing
