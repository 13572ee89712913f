#pragma once

#include "Orvex/Graphics/IDrawSurface.h"
#include "Support/OpaqueGraphicsBase.h"

#include <cairo.h>

namespace OrvexTest
{

// Graphics that fill their whole area with one opaque colour, for tests
// that read the colour back from a capture.
class CSolidFillGraphics final : public COpaqueGraphicsBase
{
public:
    CSolidFillGraphics(double red, double green, double blue) : m_red(red), m_green(green), m_blue(blue) {}

    void Draw(Orvex::Graphics::IDrawSurface& surface) override
    {
        auto* context = static_cast<cairo_t*>(surface.GetObject(Orvex::Graphics::kDrawSurfaceContextId));
        if (context == nullptr)
            return;
        cairo_save(context);
        cairo_set_source_rgb(context, m_red, m_green, m_blue);
        cairo_rectangle(context, 0, 0, m_size.width, m_size.height);
        cairo_fill(context);
        cairo_restore(context);
    }

private:
    double m_red;
    double m_green;
    double m_blue;
};

} // namespace OrvexTest
