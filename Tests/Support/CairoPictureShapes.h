#pragma once

// Small drawing helpers for the control pictures that tests draw with cairo
// (the demo skin's, the default skin's).
#include <cairo.h>

#include <cmath>
#include <cstdint>

namespace HalvaneTests
{

// The colour 0xRRGGBB as the source.
inline void SetColour(cairo_t* context, std::uint32_t rgb)
{
    cairo_set_source_rgb(context, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

// A rectangle with rounded corners as a new sub-path.
inline void RoundedRectangle(cairo_t* context, double x, double y, double width, double height, double radius)
{
    cairo_new_sub_path(context);
    cairo_arc(context, x + width - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(context, x + width - radius, y + height - radius, radius, 0, M_PI / 2);
    cairo_arc(context, x + radius, y + height - radius, radius, M_PI / 2, M_PI);
    cairo_arc(context, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(context);
}

} // namespace HalvaneTests
