/*
 * Passes colour stops to the cairo pattern held by the base class without consulting the surface
 * link, so stops can still be added after the surface has gone.
 */
#include "Orvex/Graphics/CairoGradientPattern.h"

#include <cairo.h>

namespace Orvex::Graphics
{

void CairoGradientPattern::AddColorStopRGB(double offset, double r, double g, double b)
{
    cairo_pattern_add_color_stop_rgb(m_pattern, offset, r, g, b);
}

void CairoGradientPattern::AddColorStopRGBA(double offset, double r, double g, double b, double a)
{
    cairo_pattern_add_color_stop_rgba(m_pattern, offset, r, g, b, a);
}

} // namespace Orvex::Graphics
