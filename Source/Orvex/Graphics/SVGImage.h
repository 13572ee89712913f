#pragma once

#include "Orvex/Core/CRGBColor.h"
#include "Orvex/Graphics/NativeHandles.h"

// SVG documents through librsvg: inline text of skins and SVG files. The
// current colour (`currentColor`) of a document is given to the parse and
// applies to the root; a `color` attribute applies to its element and the
// element's descendants. Inline text has no location and loads no other
// file; an SVG file may only reach files beside it or below its folder.
// Safe from any thread for different documents.
namespace Orvex::Graphics
{

class IConstSVGImage;

// A new image owned by the caller, or null for null or empty text and for
// text that does not parse.
IConstSVGImage* ParseSVGText(const char* text, const Orvex::Core::CRGBColor& currentColor);
// The same for a file (current colour black); null when it cannot be read.
IConstSVGImage* ParseSVGFile(const char* path);

// The file rendered into a new 32-bit premultiplied bitmap of its size times
// the scale (rounded half away from zero), owned by the caller; null when
// the file does not parse or that size is below 1 x 1 or beyond the raster
// layer's bitmaps. hasAlpha (may be null) becomes true with a bitmap.
NativeBitmap LoadSVGFileAsBitmap(const char* path, double scale, bool* hasAlpha);

} // namespace Orvex::Graphics
