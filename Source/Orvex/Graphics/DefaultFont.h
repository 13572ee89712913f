#pragma once

namespace Orvex::Graphics
{

class IFont;
class IFontDescription;

// The process-wide default GUI font: a shared font over the font manager,
// made on first use (thread-safe) from the raster layer's default GUI font,
// with its native font acquired at once. Use it from one thread at a time.
IFont& GetDefaultFont();
IFontDescription& GetDefaultFontDescription();

} // namespace Orvex::Graphics
