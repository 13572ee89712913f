#pragma once

#include <algorithm>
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
        // Without a branch per cell: min and max hold t (a NaN falls through
        // to 0), and the index, at most 4,095, converts as a signed int.
        const double held = std::max(0.0, std::min(t, 1.0));
        return m_words[static_cast<std::size_t>(static_cast<std::int32_t>(held * (kEntries - 1) + 0.5))];
    }

private:
    std::vector<std::uint32_t> m_words;
};

} // namespace Orvex::DataModel::GUIWidgets
