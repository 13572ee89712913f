#pragma once

#include "Orvex/Graphics/DIBPixelIterators.h"
#include "Orvex/Graphics/IRGBPixelAccess.h"

#include <cstddef>
#include <cstdint>

namespace Orvex::Graphics
{

// Direct access to the pixels of a DIB of one depth: addresses come from the
// pixel pointer and the row stride. Points outside the bitmap read black and
// write nothing (scripts reach these accessors with any point).
template <typename Iterator>
class TDIBPixelAccess : public IRGBPixelAccess
{
public:
    TDIBPixelAccess(std::uint8_t* pixels, std::int32_t width, std::int32_t height)
        : m_pixels(pixels), m_width(width), m_height(height), m_stride(Iterator::RowBytes(width))
    {
    }

    Orvex::Core::CRGBColor& GetPixel(Orvex::Core::CRGBColor& color, const Orvex::Core::C2DPoint& point) override
    {
        color = Inside(point) ? Iterator::Read(Row(point.y), static_cast<std::size_t>(point.x)) : Orvex::Core::CRGBColor{};
        return color;
    }

    void SetPixel(const Orvex::Core::C2DPoint& point, const Orvex::Core::CRGBColor& color) override
    {
        if (Inside(point))
            Iterator::Write(Row(point.y), static_cast<std::size_t>(point.x), color);
    }

private:
    bool Inside(const Orvex::Core::C2DPoint& point) const
    {
        return m_pixels != nullptr && point.x >= 0 && point.y >= 0 && point.x < m_width && point.y < m_height;
    }
    std::uint8_t* Row(std::int32_t y) const { return m_pixels + static_cast<std::size_t>(y) * m_stride; }

    std::uint8_t* m_pixels;
    std::int32_t m_width;
    std::int32_t m_height;
    std::size_t m_stride;
};

} // namespace Orvex::Graphics
