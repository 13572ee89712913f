#pragma once

namespace Orvex::AppEngine::SkinUILimits
{

// Bounds on what markup values may ask of the skin builder: a value within
// its syntax can still ask for more than any screen shows.

// Font height in pixels, after scaling. Glyphs are rasterised at this size,
// so a height of 100000 would take gigabytes per glyph.
constexpr int kMaxFontHeight = 1024;

} // namespace Orvex::AppEngine::SkinUILimits
