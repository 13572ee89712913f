// Reference pictures of window captures under Tests/Data: written from the
// headless capture when HALVANE_REGENERATE_FIXTURES is 1, compared against
// on every back end otherwise.
#pragma once

#include "Platform/Windowing/CapturedImage.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace HalvaneTests
{

inline bool RegeneratingPictureFixtures()
{
    const char* value = std::getenv("HALVANE_REGENERATE_FIXTURES");
    return value != nullptr && std::string(value) == "1";
}

// An opaque image surface holding the capture's pixels (the caller destroys it).
inline cairo_surface_t* SurfaceOf(const Platform::Windowing::CapturedImage& image)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.width, image.height);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            reinterpret_cast<std::uint32_t*>(data + y * stride)[x] = image.At(x, y) | 0xFF000000u;
    cairo_surface_mark_dirty(surface);
    return surface;
}

inline bool WritePicture(const Platform::Windowing::CapturedImage& image, const std::string& file)
{
    cairo_surface_t* surface = SurfaceOf(image);
    const bool written = cairo_surface_write_to_png(surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

// The largest difference of one colour channel between the capture and the
// part of the picture in the file whose top left is (left, top); -1 when
// the part leaves the picture or the file is unreadable.
inline int LargestChannelDifference(const Platform::Windowing::CapturedImage& image, const std::string& file, int left,
                                    int top)
{
    cairo_surface_t* reference = cairo_image_surface_create_from_png(file.c_str());
    int largest = -1;
    if (cairo_surface_status(reference) == CAIRO_STATUS_SUCCESS && left >= 0 && top >= 0 &&
        left + image.width <= cairo_image_surface_get_width(reference) &&
        top + image.height <= cairo_image_surface_get_height(reference))
    {
        largest = 0;
        cairo_surface_flush(reference);
        const unsigned char* data = cairo_image_surface_get_data(reference);
        const int stride = cairo_image_surface_get_stride(reference);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
            {
                const std::uint32_t expected =
                    reinterpret_cast<const std::uint32_t*>(data + (top + y) * stride)[left + x];
                const std::uint32_t actual = image.At(x, y);
                for (const int shift : {0, 8, 16})
                    largest = std::max(largest, std::abs(static_cast<int>((expected >> shift) & 0xFF) -
                                                         static_cast<int>((actual >> shift) & 0xFF)));
            }
    }
    cairo_surface_destroy(reference);
    return largest;
}

// The same over the whole picture; -1 also when the sizes differ.
inline int LargestChannelDifference(const Platform::Windowing::CapturedImage& image, const std::string& file)
{
    cairo_surface_t* reference = cairo_image_surface_create_from_png(file.c_str());
    const bool sameSize = cairo_surface_status(reference) == CAIRO_STATUS_SUCCESS &&
                          cairo_image_surface_get_width(reference) == image.width &&
                          cairo_image_surface_get_height(reference) == image.height;
    cairo_surface_destroy(reference);
    return sameSize ? LargestChannelDifference(image, file, 0, 0) : -1;
}

// The captures side by side, top-aligned, over black: a strip of pictures
// that one fixture file holds.
inline Platform::Windowing::CapturedImage SideBySide(const std::vector<Platform::Windowing::CapturedImage>& images)
{
    Platform::Windowing::CapturedImage strip;
    for (const Platform::Windowing::CapturedImage& image : images)
    {
        strip.width += image.width;
        strip.height = std::max(strip.height, image.height);
    }
    strip.pixels.assign(static_cast<std::size_t>(strip.width) * static_cast<std::size_t>(strip.height), 0xFF000000u);
    int left = 0;
    for (const Platform::Windowing::CapturedImage& image : images)
    {
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                strip.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(strip.width) +
                             static_cast<std::size_t>(left + x)] = image.At(x, y);
        left += image.width;
    }
    return strip;
}

} // namespace HalvaneTests
