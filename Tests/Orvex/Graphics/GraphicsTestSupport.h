// What the graphics tests share: reading pixels of bitmaps and cairo
// surfaces, and comparing two pictures.
#pragma once

#include "Orvex/Graphics/IBitmap.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace OrvexTest
{

struct SurfaceDeleter
{
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
// An owned cairo surface.
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// The 32-bit word of pixel (x, y) of an ARGB32 surface.
inline std::uint32_t SurfacePixel(cairo_surface_t* surface, int x, int y)
{
    cairo_surface_flush(surface);
    std::uint32_t word = 0;
    std::memcpy(&word,
                cairo_image_surface_get_data(surface) + static_cast<std::size_t>(y) * cairo_image_surface_get_stride(surface) +
                    4 * static_cast<std::size_t>(x),
                4);
    return word;
}

// The 32-bit word of pixel (x, y) of a 32-bit bitmap.
inline std::uint32_t BitmapPixel(const Orvex::Graphics::IBitmap& bitmap, int x, int y)
{
    std::uint32_t word = 0;
    std::memcpy(&word, bitmap.GetBits() + (static_cast<std::size_t>(y) * bitmap.GetSize().width + x) * 4, 4);
    return word;
}

inline std::uint8_t Alpha(std::uint32_t word)
{
    return static_cast<std::uint8_t>(word >> 24);
}

// The largest difference of any channel of two ARGB32 pictures of the same
// size given as memory (stride 4 x width); -1 when the sizes differ.
inline int LargestDifference(cairo_surface_t* a, cairo_surface_t* b)
{
    const int width = cairo_image_surface_get_width(a);
    const int height = cairo_image_surface_get_height(a);
    if (width != cairo_image_surface_get_width(b) || height != cairo_image_surface_get_height(b))
        return -1;
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    int largest = 0;
    for (int y = 0; y < height; ++y)
    {
        const std::uint8_t* ra = cairo_image_surface_get_data(a) + static_cast<std::size_t>(y) * cairo_image_surface_get_stride(a);
        const std::uint8_t* rb = cairo_image_surface_get_data(b) + static_cast<std::size_t>(y) * cairo_image_surface_get_stride(b);
        for (int i = 0; i < 4 * width; ++i)
            largest = std::max(largest, std::abs(static_cast<int>(ra[i]) - static_cast<int>(rb[i])));
    }
    return largest;
}

// A cairo surface over a 32-bit bitmap's pixels, for comparisons.
inline cairo_surface_t* SurfaceOver(const Orvex::Graphics::IBitmap& bitmap)
{
    const Orvex::Core::C2DSize size = bitmap.GetSize();
    return cairo_image_surface_create_for_data(bitmap.GetBits(), CAIRO_FORMAT_ARGB32, size.width, size.height,
                                               4 * size.width);
}

// Fixtures under Tests/Data/Graphics are written from the tests' own
// reference drawing when the environment variable
// HALVANE_REGENERATE_FIXTURES is 1, and compared against otherwise.
inline bool RegeneratingFixtures()
{
    const char* value = std::getenv("HALVANE_REGENERATE_FIXTURES");
    return value != nullptr && std::string(value) == "1";
}

inline std::string GraphicsFixture(const char* name)
{
    return std::string(HALVANE_TEST_DATA_DIR) + "/Graphics/" + name;
}

// The largest channel difference between a reference drawing and the fixture
// of that name, written from the reference first when regenerating; -1 when
// the fixture cannot be written or read or its size differs.
inline int FixtureDifference(cairo_surface_t* reference, const char* name)
{
    const std::string fixture = GraphicsFixture(name);
    if (RegeneratingFixtures() && cairo_surface_write_to_png(reference, fixture.c_str()) != CAIRO_STATUS_SUCCESS)
        return -1;
    cairo_surface_t* expected = cairo_image_surface_create_from_png(fixture.c_str());
    const int difference =
        cairo_surface_status(expected) == CAIRO_STATUS_SUCCESS ? LargestDifference(expected, reference) : -1;
    cairo_surface_destroy(expected);
    return difference;
}

} // namespace OrvexTest
