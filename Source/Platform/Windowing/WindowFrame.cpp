#include "Platform/Windowing/WindowFrame.h"

#include "Platform/Windowing/ScrollBars.h"
#include "Platform/Windowing/WindowStyles.h"

#include <algorithm>

namespace Platform::Windowing
{

namespace
{

constexpr std::uint32_t kFrameBlack = 0x000000;
constexpr std::uint32_t kFrameShadow = 0xA0A0A0;
constexpr std::uint32_t kFrameHighlight = 0xFFFFFF;
constexpr std::uint32_t kFrameDarkShadow = 0x696969;
constexpr std::uint32_t kFrameLight = 0xE3E3E3;
constexpr std::uint32_t kBarFace = 0xF0F0F0;
constexpr std::uint32_t kBarTrack = 0xE8E8E8;
constexpr std::uint32_t kBarGlyph = 0x000000;
constexpr std::uint32_t kBarGlyphDisabled = 0xA0A0A0;

// A one-pixel ring just inside `outer`: `topLeft` on the top and left
// strips, `bottomRight` on the bottom and right ones (which take the
// corners they share).
void AddFrameRing(std::vector<FrameBand>& bands, const Rect& outer, std::uint32_t topLeft, std::uint32_t bottomRight)
{
    if (outer.Width() <= 0 || outer.Height() <= 0)
    {
        return;
    }
    bands.push_back(FrameBand{Rect{outer.left, outer.top, outer.right - 1, outer.top + 1}, topLeft});
    bands.push_back(FrameBand{Rect{outer.left, outer.top, outer.left + 1, outer.bottom - 1}, topLeft});
    bands.push_back(FrameBand{Rect{outer.left, outer.bottom - 1, outer.right, outer.bottom}, bottomRight});
    bands.push_back(FrameBand{Rect{outer.right - 1, outer.top, outer.right, outer.bottom}, bottomRight});
}

Rect FrameGrown(const Rect& rect, std::int32_t by)
{
    return Rect{rect.left - by, rect.top - by, rect.right + by, rect.bottom + by};
}

// A button of a scroll bar: its face in a raised ring, or in a flat one
// when pushed in.
void AddBarButton(std::vector<FrameBand>& bands, const Rect& rect, bool pushed)
{
    if (rect.IsEmpty())
    {
        return;
    }
    bands.push_back(FrameBand{rect, kBarFace});
    if (pushed)
    {
        AddFrameRing(bands, rect, kFrameShadow, kFrameShadow);
    }
    else
    {
        AddFrameRing(bands, rect, kFrameHighlight, kFrameDarkShadow);
    }
}

// An arrow glyph centred in `rect`, drawn in rows of pixels (crisp and the
// same on every back end): `towardStart` points up (left on a horizontal
// bar), else down (right).
void AddArrowGlyph(std::vector<FrameBand>& bands, const Rect& rect, bool vertical, bool towardStart,
                   std::uint32_t colour)
{
    const std::int32_t across = vertical ? rect.Width() : rect.Height();
    const std::int32_t along = vertical ? rect.Height() : rect.Width();
    if (across < 3 || along < 3)
    {
        return;
    }
    // Four rows (7, 5, 3, 1 pixels) on the usual 17-pixel button.
    const std::int32_t rows = std::max(1, (std::min(across, along) - 5) / 3);
    const std::int32_t centre = (vertical ? rect.left : rect.top) + (across - 1) / 2;
    const std::int32_t first = (vertical ? rect.top : rect.left) + (along - rows) / 2;
    for (std::int32_t row = 0; row < rows; ++row)
    {
        const std::int32_t half = towardStart ? row : rows - 1 - row;
        const std::int32_t at = first + row;
        bands.push_back(FrameBand{vertical ? Rect{centre - half, at, centre + half + 1, at + 1}
                                           : Rect{at, centre - half, at + 1, centre + half + 1},
                                  colour});
    }
}

} // namespace

void AddScrollBarBands(std::vector<FrameBand>& bands, const Rect& barRect, int bar, const ScrollInfo& info,
                       std::int32_t position, bool enabled, unsigned pressed)
{
    if (barRect.IsEmpty())
    {
        return;
    }
    const bool vertical = bar == SB_VERT;
    const bool active = enabled && ScrollBarCanScroll(info);
    const ScrollBarLayout layout = LayOutScrollBar(barRect, bar, info, position);
    // A span of the bar along its length, from its start, across its width.
    const auto span = [&](std::int32_t from, std::int32_t length) {
        const std::int32_t begin = layout.start + from;
        return vertical ? Rect{barRect.left, begin, barRect.right, begin + length}
                        : Rect{begin, barRect.top, begin + length, barRect.bottom};
    };
    bands.push_back(FrameBand{barRect, kBarTrack});
    const std::uint32_t glyph = active ? kBarGlyph : kBarGlyphDisabled;
    for (const bool startArrow : {true, false})
    {
        const bool pushed = active && pressed == (startArrow ? SB_LINEUP : SB_LINEDOWN);
        const Rect button = span(startArrow ? 0 : layout.length - layout.arrow, layout.arrow);
        AddBarButton(bands, button, pushed);
        AddArrowGlyph(bands, pushed ? button.Offset(1, 1) : button, vertical, startArrow, glyph);
    }
    if (active && layout.thumbLength > 0)
    {
        AddBarButton(bands, span(layout.thumbStart, layout.thumbLength), false);
    }
}

FrameBand ScrollBarCornerBand(const Rect& corner)
{
    return FrameBand{corner, kBarFace};
}

std::vector<FrameBand> WindowFrameBands(std::uint32_t style, std::uint32_t exStyle, const Rect& client)
{
    std::vector<FrameBand> bands;
    const bool edge = (exStyle & WS_EX_CLIENTEDGE) != 0;
    const std::int32_t edgeWidth = edge ? kWindowClientEdgeWidth : 0;
    if ((style & WS_BORDER) != 0)
    {
        AddFrameRing(bands, FrameGrown(client, edgeWidth + kWindowBorderWidth), kFrameBlack, kFrameBlack);
    }
    if (edge)
    {
        AddFrameRing(bands, FrameGrown(client, kWindowClientEdgeWidth), kFrameShadow, kFrameHighlight);
        AddFrameRing(bands, FrameGrown(client, 1), kFrameDarkShadow, kFrameLight);
    }
    return bands;
}

} // namespace Platform::Windowing
