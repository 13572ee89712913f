#include "Platform/Windowing/WindowFrame.h"

#include "Platform/Windowing/WindowStyles.h"

namespace Platform::Windowing
{

namespace
{

constexpr std::uint32_t kFrameBlack = 0x000000;
constexpr std::uint32_t kFrameShadow = 0xA0A0A0;
constexpr std::uint32_t kFrameHighlight = 0xFFFFFF;
constexpr std::uint32_t kFrameDarkShadow = 0x696969;
constexpr std::uint32_t kFrameLight = 0xE3E3E3;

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

} // namespace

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
