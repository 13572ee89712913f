#pragma once

// A skin of one solid picture, for the editor tests that compare what a
// window and the screen show with a colour everywhere.
#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace HalvaneTests
{

// Writes folder/solid.png (width x height of 0xRRGGBB) and folder/solid.xml,
// a skin of that size showing it; answers the skin's path.
inline std::string WriteSolidSkin(const std::string& folder, int width, int height, std::uint32_t colour)
{
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(picture);
    cairo_set_source_rgb(cr, ((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, (colour & 0xFF) / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(picture, (folder + "/solid.png").c_str());
    cairo_surface_destroy(picture);
    const std::string skin = folder + "/solid.xml";
    FILE* file = std::fopen(skin.c_str(), "w");
    if (file != nullptr)
    {
        std::fprintf(file, "<SKIN width=\"%d\" height=\"%d\"><IMAGE image=\"solid.png\"/></SKIN>\n", width, height);
        std::fclose(file);
    }
    return skin;
}

} // namespace HalvaneTests
