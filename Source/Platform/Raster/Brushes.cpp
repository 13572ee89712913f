/*
 * Makes solid brushes in two ways: a fresh object per request, or shared stock brushes built once
 * and handed out again on later calls. One small colour table drives both the system colour lookup
 * and the stock brush lookup.
 */
#include "Platform/Raster/Brushes.h"

#include "Platform/Raster/RasterRecords.h"

#include <array>
#include <utility>

namespace Platform::Raster
{

namespace
{

// A light grey desktop theme: what the layer's own controls are drawn with.
constexpr std::array<std::pair<int, ColorRef>, 7> kSystemColors = {{
    {kColorWindow, MakeColorRef(255, 255, 255)},
    {kColorWindowText, MakeColorRef(0, 0, 0)},
    {kColorHighlight, MakeColorRef(0, 120, 215)},
    {kColorHighlightText, MakeColorRef(255, 255, 255)},
    {kColorButtonFace, MakeColorRef(240, 240, 240)},
    {kColorGrayText, MakeColorRef(109, 109, 109)},
    {kColorButtonText, MakeColorRef(0, 0, 0)},
}};

Brush* MakeStockBrush(ColorRef color)
{
    auto* brush = new Brush();
    brush->stock = true;
    brush->color = color;
    return brush;
}

} // namespace

BrushHandle CreateSolidBrush(ColorRef color)
{
    auto* brush = new Brush();
    // Keeps the low 24 bits: 0xFF0000FF is stored as 0x000000FF.
    brush->color = color & 0xFFFFFFu;
    return brush;
}

ColorRef GetSysColor(int index)
{
    for (const auto& entry : kSystemColors)
    {
        if (entry.first == index)
            return entry.second;
    }
    // The same value as a real black entry such as kColorWindowText, so a caller cannot tell an
    // unknown index from black.
    return 0;
}

BrushHandle GetSysColorBrush(int index)
{
    // Built on the first call, once even when threads race for it. brushes[i] pairs with
    // kSystemColors[i], and the search below depends on that.
    static const std::array<Brush*, kSystemColors.size()> brushes = [] {
        std::array<Brush*, kSystemColors.size()> made{};
        for (std::size_t i = 0; i < kSystemColors.size(); ++i)
            made[i] = MakeStockBrush(kSystemColors[i].second);
        return made;
    }();
    for (std::size_t i = 0; i < kSystemColors.size(); ++i)
    {
        if (kSystemColors[i].first == index)
            return brushes[i];
    }
    return nullptr;
}

bool GetBrushColor(BrushHandle brush, ColorRef& color)
{
    if (brush == nullptr)
        return false;
    color = brush->color;
    return true;
}

Brush* StockWhiteBrush()
{
    static Brush* const white = MakeStockBrush(MakeColorRef(255, 255, 255));
    return white;
}

} // namespace Platform::Raster
