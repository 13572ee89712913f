#pragma once

#include "Platform/Windowing/Geometry.h"

#include <cstdint>
#include <vector>

namespace Platform::Windowing
{

// The widths the frame styles take from the window rectangle on each side.
inline constexpr std::int32_t kWindowBorderWidth = 1;
inline constexpr std::int32_t kWindowClientEdgeWidth = 2;

// One solid strip of a window's frame: where, and its colour (0x00RRGGBB).
struct FrameBand
{
    Rect rect;
    std::uint32_t colour = 0;
};

// The strips of the frame a window's styles draw around its client area
// (given in any coordinates; the strips come in the same ones): WS_BORDER a
// black line outermost, WS_EX_CLIENTEDGE a sunken edge of two lines inside
// it (shadow and dark shadow on the top and left, highlight and light on the
// bottom and right). Empty without either style. Both back ends draw them
// when they compose a window's children, so captures show them alike.
std::vector<FrameBand> WindowFrameBands(std::uint32_t style, std::uint32_t exStyle, const Rect& client);

struct ScrollInfo;

// The strips that draw scroll bar SB_HORZ or SB_VERT at `barRect`: arrow
// buttons at both ends, the track, and the thumb at `position` sized by the
// page (no thumb, grey arrows when the bar is disabled or has nothing to
// scroll). `pressed`: the arrow held down (SB_LINEUP, SB_LINEDOWN), drawn
// pushed in; any other code for none. Appended to `bands`.
void AddScrollBarBands(std::vector<FrameBand>& bands, const Rect& barRect, int bar, const ScrollInfo& info,
                       std::int32_t position, bool enabled, unsigned pressed);
// The square between two bars, in the bars' face colour.
FrameBand ScrollBarCornerBand(const Rect& corner);

} // namespace Platform::Windowing
