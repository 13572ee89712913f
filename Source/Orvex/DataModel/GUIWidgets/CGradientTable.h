#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Orvex::DataModel::Controls
{
class CColorGradient;
}

namespace Orvex::DataModel::GUIWidgets
{

// A gradient's colours at 4,096 evenly spaced positions as premultiplied
// words with one alpha, for maps that colour many cells per tick: a lookup
// instead of an HSV conversion per cell, within one step of the exact colour.
// Positions are held to 0..1 (NaN reads 0). GUI thread.
class CGradientTable
{
public:
    static constexpr std::size_t kEntries = 4096;

    CGradientTable() : m_words(kEntries, 0) {}

    void Fill(const Controls::CColorGradient& gradient, std::uint8_t alpha);

    std::uint32_t Pixel(double t) const
    {
        const double held = t >= 0.0 ? (t <= 1.0 ? t : 1.0) : 0.0;
        return m_words[static_cast<std::size_t>(held * (kEntries - 1) + 0.5)];
    }

private:
    std::vector<std::uint32_t> m_words;
};

} // namespace Orvex::DataModel::GUIWidgets
