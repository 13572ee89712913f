// What the X server shows, read from the root window: a child window
// covered by its parent's copy, a strip nobody drew and pixels written
// outside a window all show here, where a capture of the window itself
// reads only its own rectangle.
#pragma once

#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/Geometry.h"
#include "Platform/Windowing/WindowSystem.h"
#include "Platform/Windowing/X11/XlibIncludes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace HalvaneTests
{

// A rectangle of the screen (root coordinates) as 0xRRGGBB words, rows
// top-down; empty when the server refuses.
struct CRootPicture
{
    Platform::Windowing::Rect area;
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(int x, int y) const
    {
        return pixels[static_cast<std::size_t>(y - area.top) * static_cast<std::size_t>(area.Width()) +
                      static_cast<std::size_t>(x - area.left)];
    }
};

// Where a window of any client lies on the screen: its top-left corner in
// root coordinates and the size given.
inline Platform::Windowing::Rect ScreenRectOf(::Display* display, ::Window xid, int width, int height)
{
    int x = 0;
    int y = 0;
    ::Window child = 0;
    XTranslateCoordinates(display, xid, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return Platform::Windowing::Rect{x, y, x + width, y + height};
}

inline CRootPicture CaptureRoot(::Display* display, const Platform::Windowing::Rect& area)
{
    XSync(display, False);
    CRootPicture picture;
    picture.area = area;
    XImage* image = XGetImage(display, DefaultRootWindow(display), area.left, area.top,
                              static_cast<unsigned>(area.Width()), static_cast<unsigned>(area.Height()), AllPlanes,
                              ZPixmap);
    if (image == nullptr)
        return picture;
    picture.pixels.reserve(static_cast<std::size_t>(area.Width()) * static_cast<std::size_t>(area.Height()));
    for (int row = 0; row < area.Height(); ++row)
        for (int column = 0; column < area.Width(); ++column)
            picture.pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, column, row) & 0xFFFFFF));
    XDestroyImage(image);
    return picture;
}

// The picture as an opaque capture, to compare with the fixtures of window
// captures (Support/CapturedPictureFixture.h).
inline Platform::Windowing::CapturedImage AsCapture(const CRootPicture& picture)
{
    Platform::Windowing::CapturedImage image;
    if (picture.pixels.empty())
        return image;
    image.width = picture.area.Width();
    image.height = picture.area.Height();
    image.pixels.reserve(picture.pixels.size());
    for (const std::uint32_t pixel : picture.pixels)
        image.pixels.push_back(pixel | 0xFF000000u);
    return image;
}

inline bool ChannelsNear(std::uint32_t a, std::uint32_t b, int tolerance = 1)
{
    for (const int shift : {0, 8, 16})
    {
        const int difference = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(difference) > tolerance)
            return false;
    }
    return true;
}

// Two pictures of one area agree within `tolerance` per channel; the
// failure names the first pixel that differs and how many do.
inline ::testing::AssertionResult PicturesNear(const CRootPicture& shown, const CRootPicture& expected,
                                               int tolerance = 1)
{
    if (shown.pixels.size() != expected.pixels.size() || shown.area != expected.area)
        return ::testing::AssertionFailure() << "the pictures cover different areas";
    std::size_t differing = 0;
    std::size_t first = 0;
    for (std::size_t index = 0; index < shown.pixels.size(); ++index)
    {
        if (!ChannelsNear(shown.pixels[index], expected.pixels[index], tolerance))
        {
            if (differing++ == 0)
                first = index;
        }
    }
    if (differing == 0)
        return ::testing::AssertionSuccess();
    const int width = shown.area.Width();
    std::ostringstream text;
    text << differing << " pixels differ; first at (" << shown.area.left + static_cast<int>(first) % width << ", "
         << shown.area.top + static_cast<int>(first) / width << "): shown " << std::hex << shown.pixels[first]
         << ", expected " << expected.pixels[first];
    return ::testing::AssertionFailure() << text.str();
}

// Whether the window's capture and the screen over the X window (of any
// client) both show the colour everywhere in their top-left width x height.
inline bool WindowAndScreenShowColour(::Display* display, Platform::Windowing::WindowHandle window, ::Window xid,
                                      int width, int height, std::uint32_t colour)
{
    const auto near = [colour](std::uint32_t pixel) { return ChannelsNear(pixel & 0xFFFFFF, colour); };
    Platform::Windowing::CapturedImage capture;
    if (!Platform::Windowing::WindowSystem::Instance().CaptureWindow(window, capture) || capture.width < width ||
        capture.height < height)
        return false;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (!near(capture.At(x, y)))
                return false;
    const CRootPicture shown = CaptureRoot(display, ScreenRectOf(display, xid, width, height));
    return !shown.pixels.empty() && std::all_of(shown.pixels.begin(), shown.pixels.end(), near);
}

} // namespace HalvaneTests
