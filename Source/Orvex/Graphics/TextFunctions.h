#pragma once

#include "Orvex/Core/C2DRectangle.h"
#include "Orvex/Core/C2DSize.h"
#include "Orvex/Core/CDoublePoint.h"
#include "Orvex/Core/CDoubleRectangle.h"

#include <cstdint>
#include <string>

// Text functions of the drawables: measuring a text without a surface, the
// box of a rotated text, drawing a text aligned in a rectangle, and case
// mapping of UTF-8 texts.
namespace Orvex::Graphics
{

class IDrawSurface;
class IFont;

// How a text sits in its rectangle.
struct CTextFormat
{
    static constexpr std::uint8_t kSingleLine = 1;
    static constexpr std::uint8_t kWordBreak = 2;

    // Stored and handed on; texts are always drawn as one line.
    std::uint8_t flags = kSingleLine;
    // 0 top, 1 centre, 2 bottom.
    int verticalAlignment = 1;
    // 0 left, 1 centre, 2 right.
    int horizontalAlignment = 1;
    // Degrees, counter-clockwise.
    double escapement = 0;
};

// The typographic-line extents of the text in the font (the surface's current
// font for null). Without a surface, a process-wide 2 x 2 measuring surface
// is used under its lock: then any thread may measure (each with its own
// font object). With a surface: the surface's thread, no lock.
Orvex::Core::CDoubleRectangle MeasureText(const char* text, IFont* font, IDrawSurface* surface);

// The text's size padded by 3 pixels and rounded; with an escapement, the
// box holding the rotated padded box.
Orvex::Core::C2DSize TextBoxSize(const Orvex::Core::CDoublePoint& textSize, const CTextFormat& format);

// Draws the text as one line aligned in the rectangle (rotated by the
// escapement) with the surface's current source and font. extents: the
// text's typographic-line extents when known, else measured here.
void DrawTextInRect(IDrawSurface& surface, const char* text, const Orvex::Core::C2DRectangle& rect,
                    const CTextFormat& format, const Orvex::Core::CDoubleRectangle* extents);

// Code points mapped through a "C.UTF-8" locale object, whatever the
// process's locale; bytes that are not UTF-8 stay as they are. Any thread.
std::string ToLowerText(const char* text);
std::string ToUpperText(const char* text);

// The byte length of the text without its last UTF-8 character.
std::size_t LengthWithoutLastCharacter(const std::string& text);

} // namespace Orvex::Graphics
