#pragma once

// The pictures of the editor tests' skins: one solid picture, to compare
// what a window and the screen show with a colour everywhere, and a knob
// strip of two frames.
#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace HalvaneTests
{

// Writes a picture of width x height of 0xRRGGBB.
inline void WriteSolidPicture(const std::string& path, int width, int height, std::uint32_t colour)
{
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(picture);
    cairo_set_source_rgb(cr, ((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, (colour & 0xFF) / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(picture, path.c_str());
    cairo_surface_destroy(picture);
}

// Writes folder/solid.png (width x height of 0xRRGGBB) and folder/solid.xml,
// a skin of that size showing it; answers the skin's path.
inline std::string WriteSolidSkin(const std::string& folder, int width, int height, std::uint32_t colour)
{
    WriteSolidPicture(folder + "/solid.png", width, height, colour);
    const std::string skin = folder + "/solid.xml";
    FILE* file = std::fopen(skin.c_str(), "w");
    if (file != nullptr)
    {
        std::fprintf(file, "<SKIN width=\"%d\" height=\"%d\"><IMAGE image=\"solid.png\"/></SKIN>\n", width, height);
        std::fclose(file);
    }
    return skin;
}

// Writes a knob strip of two size x size frames, red above green.
inline void WriteRedGreenStrip(const std::string& path, int size)
{
    cairo_surface_t* strip = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, 2 * size);
    cairo_t* cr = cairo_create(strip);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_rectangle(cr, 0, 0, size, size);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 1, 0);
    cairo_rectangle(cr, 0, size, size, size);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(strip, path.c_str());
    cairo_surface_destroy(strip);
}

} // namespace HalvaneTests
