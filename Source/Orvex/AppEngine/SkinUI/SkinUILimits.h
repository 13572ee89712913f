#pragma once

namespace Orvex::AppEngine::SkinUILimits
{

// Bounds on what markup values may ask of the skin builder: a value within
// its syntax can still ask for more than any screen shows.

// Font height in pixels, after scaling. Glyphs are rasterised at this size,
// so a height of 100000 would take gigabytes per glyph.
constexpr int kMaxFontHeight = 1024;

// How deep sub-skins nest on one thread, whatever file each comes from: a
// skin that embeds itself, directly or through other files, stops here
// instead of recursing until the stack runs out.
constexpr int kMaxSubSkinNesting = 8;

} // namespace Orvex::AppEngine::SkinUILimits
