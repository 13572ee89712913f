#pragma once

namespace Orvex::Graphics
{

class IDrawSurface;

// A parsed SVG document, drawn as vectors. Used by one thread at a time.
class IConstSVGImage
{
public:
    // The document's size in pixels at 96 DPI: the root's width and height,
    // else its viewBox's; 0 when it has neither.
    virtual double GetWidth() const = 0;
    virtual double GetHeight() const = 0;
    // Renders the document into (0, 0, width, height) of the surface's user
    // space; nothing on a surface without a cairo context.
    virtual void Draw(IDrawSurface& surface) const = 0;
    virtual ~IConstSVGImage() = default;
};

} // namespace Orvex::Graphics
