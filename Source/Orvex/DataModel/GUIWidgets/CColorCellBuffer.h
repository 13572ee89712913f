#pragma once

#include "Orvex/Core/C2DSize.h"
#include "Orvex/DataModel/Controls/CColorGradient.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Orvex::Graphics
{
class IBitmap;
class IDrawSurface;
} // namespace Orvex::Graphics

namespace Orvex::DataModel::GUIWidgets
{

// The cells of a colour map or colour scale: a 32-bit premultiplied ARGB
// bitmap exactly as large as the cell grid, cleared whenever it is made, and
// whether any cell was computed into it since. It stretches the cells over a
// rectangle with bilinear filtering; a bitmap larger than the grid would
// blend the last row and column with the unused pixels beyond them. GUI
// thread.
class CColorCellBuffer
{
public:
    CColorCellBuffer();
    ~CColorCellBuffer();
    CColorCellBuffer(const CColorCellBuffer&) = delete;
    CColorCellBuffer& operator=(const CColorCellBuffer&) = delete;

    // Exactly width x height pixels: a buffer of another size is replaced by
    // a cleared one (so a repaint at the same size allocates nothing), and
    // nothing is computed into it yet. False when no pixels could be had.
    bool Fit(std::int32_t width, std::int32_t height);
    // All pixels transparent; nothing computed.
    void Clear();
    Core::C2DSize GetSize() const;

    // Pixel words of a row (row 0 at the top), inside the buffer; null
    // without pixels or outside the buffer.
    std::uint32_t* Row(std::int32_t row)
    {
        return m_words != nullptr && row >= 0 && row < m_rows ? m_words + static_cast<std::size_t>(row) * m_columns
                                                              : nullptr;
    }
    // Cells were computed since the buffer was made or cleared.
    void MarkComputed() { m_computed = true; }
    bool IsComputed() const { return m_computed; }

    // The cells stretched over (0, 0, size) with bilinear filtering; nothing
    // until cells were computed.
    void Paint(Graphics::IDrawSurface& surface, const Core::C2DSize& size) const;

    const Graphics::IBitmap* GetBitmap() const { return m_bitmap.get(); }

    // The word of the gradient's colour at t with the alpha byte: t is held
    // to 0..1 (NaN reads 0), the channels premultiplied by the alpha, as
    // cairo's ARGB32 stores them.
    static std::uint32_t Pixel(const Controls::CColorGradient& gradient, double t, std::uint8_t alpha);
    // The word of byte channels with the alpha byte, the channels
    // premultiplied by the alpha (rounded), as cairo's ARGB32 stores them.
    static std::uint32_t Word(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha);
    // trunc(opacity x 255 + 0.5), the opacity held to 0..1 (NaN reads 1).
    static std::uint8_t AlphaOf(double opacity);

private:
    std::unique_ptr<Graphics::IBitmap> m_bitmap;
    // The bitmap's pixels, kept from when it was made: reaching them through
    // the bitmap goes through the raster layer at every call.
    std::uint32_t* m_words = nullptr;
    std::size_t m_columns = 0;
    std::int32_t m_rows = 0;
    bool m_computed = false;
};

} // namespace Orvex::DataModel::GUIWidgets
