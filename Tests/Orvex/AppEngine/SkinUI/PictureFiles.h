#pragma once

// Picture files for the image attribute tests, painted with cairo.
#include <cairo.h>
#include <gtest/gtest.h>

#include <string>

namespace SkinUITest
{

// A width x height PNG, transparent (or opaque black), with the rectangle
// (x, y, w, h) filled in the colour, fully opaque.
inline void WritePng(const std::string& path, int width, int height, int x, int y, int w, int h, double red = 1.0,
                     double green = 0.0, double blue = 0.0, bool blackBackground = false)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* context = cairo_create(surface);
    if (blackBackground)
    {
        cairo_set_source_rgba(context, 0.0, 0.0, 0.0, 1.0);
        cairo_paint(context);
    }
    cairo_set_source_rgba(context, red, green, blue, 1.0);
    cairo_rectangle(context, x, y, w, h);
    cairo_fill(context);
    cairo_destroy(context);
    EXPECT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS) << path;
    cairo_surface_destroy(surface);
}

} // namespace SkinUITest
