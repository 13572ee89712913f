#pragma once

#include <cstdint>
#include <vector>

namespace Platform::Windowing
{

// A top-level window's client area with its children composed over it, as
// 32-bit premultiplied ARGB words, rows top-down.
struct CapturedImage
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(std::int32_t x, std::int32_t y) const
    {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

} // namespace Platform::Windowing
