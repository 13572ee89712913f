/*
 * Keeps a pixel buffer the size of the cell grid and packs colours into its words. Fit must
 * succeed before Row gives any pixels, and Paint draws nothing until MarkComputed has followed the
 * writing. Replacing or clearing the bitmap resets that mark. The static helpers build the words
 * and need no buffer.
 */
#include "Orvex/DataModel/GUIWidgets/CColorCellBuffer.h"

#include "Orvex/Core/C2DRectangle.h"
#include "Orvex/DataModel/GUIWidgets/GraphCairoValues.h"
#include "Orvex/Graphics/CDIBBitmap.h"
#include "Orvex/Graphics/DrawingFunctions.h"
#include "Orvex/Graphics/IBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Orvex::DataModel::GUIWidgets
{

namespace
{

std::uint32_t PremultipliedChannel(double unit, std::uint8_t alpha)
{
    // Premultiplied: a channel never exceeds the alpha.
    return static_cast<std::uint32_t>(std::clamp(unit, 0.0, 1.0) * alpha + 0.5);
}

} // namespace

CColorCellBuffer::CColorCellBuffer() = default;
CColorCellBuffer::~CColorCellBuffer() = default;

bool CColorCellBuffer::Fit(std::int32_t width, std::int32_t height)
{
    const Core::C2DSize wanted(width, height);
    // The Row test makes a buffer that got no pixels try again, even though its bitmap already
    // reports the wanted size.
    if (GetSize() == wanted && Row(0) != nullptr)
        return true;
    // Frees the old bitmap, so row pointers taken before a size change are no longer valid.
    m_bitmap = std::make_unique<Graphics::CDIBBitmap>(wanted, 32);
    m_computed = false;
    m_words = reinterpret_cast<std::uint32_t*>(m_bitmap->GetBits());
    if (m_words == nullptr)
    {
        m_columns = 0;
        m_rows = 0;
        return false;
    }
    // 32-bit rows hold no padding.
    m_columns = static_cast<std::size_t>(wanted.width);
    m_rows = wanted.height;
    m_bitmap->Clear();
    return true;
}

void CColorCellBuffer::Clear()
{
    if (m_bitmap != nullptr)
        m_bitmap->Clear();
    m_computed = false;
}

Core::C2DSize CColorCellBuffer::GetSize() const
{
    return m_bitmap != nullptr ? m_bitmap->GetSize() : Core::C2DSize();
}

void CColorCellBuffer::Paint(Graphics::IDrawSurface& surface, const Core::C2DSize& size) const
{
    if (!m_computed || m_bitmap == nullptr)
        return;
    Graphics::DrawBitmapScaled(surface, *m_bitmap, Core::C2DRectangle(Core::C2DPoint(0, 0), GetSize()),
                               Core::C2DRectangle(Core::C2DPoint(0, 0), size), GraphCairoValues::kFilterBilinear, 1.0);
}

std::uint32_t CColorCellBuffer::Pixel(const Controls::CColorGradient& gradient, double t, std::uint8_t alpha)
{
    // std::clamp lets NaN through, as its comparisons are all false, so NaN is caught first.
    const double position = std::isnan(t) ? 0.0 : std::clamp(t, 0.0, 1.0);
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    gradient.GetColorUnit(position, red, green, blue);
    return (static_cast<std::uint32_t>(alpha) << 24) | (PremultipliedChannel(red, alpha) << 16) |
           (PremultipliedChannel(green, alpha) << 8) | PremultipliedChannel(blue, alpha);
}

std::uint32_t CColorCellBuffer::Word(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
{
    const auto premultiplied = [alpha](std::uint8_t channel) {
        // Adding 127 before the division rounds to nearest: channel 200 with alpha 128 gives
        // (25600 + 127) / 255 = 100. Channel 255 gives the alpha itself.
        return (static_cast<std::uint32_t>(channel) * alpha + 127u) / 255u;
    };
    return (static_cast<std::uint32_t>(alpha) << 24) | (premultiplied(red) << 16) | (premultiplied(green) << 8) |
           premultiplied(blue);
}

std::uint8_t CColorCellBuffer::AlphaOf(double opacity)
{
    // NaN has to go before the cast below, since converting it to an integer is undefined. An
    // opacity of 0.5 gives 127.5 + 0.5 = 128.
    const double held = std::isnan(opacity) ? 1.0 : std::clamp(opacity, 0.0, 1.0);
    return static_cast<std::uint8_t>(held * 255.0 + 0.5);
}

} // namespace Orvex::DataModel::GUIWidgets
