#pragma once

#include "Platform/Raster/RasterHandles.h"

// Solid brushes and the system colours with their stock brushes.
namespace Platform::Raster
{

// System colour indexes, numbered as the platform numbers them.
constexpr int kColorWindow = 5;
constexpr int kColorWindowText = 8;
constexpr int kColorButtonFace = 15;
constexpr int kColorButtonText = 18;
constexpr int kColorHighlight = 13;
constexpr int kColorHighlightText = 14;
constexpr int kColorGrayText = 17;

BrushHandle CreateSolidBrush(ColorRef color);
// The colour of a system colour index; black for an unknown index.
ColorRef GetSysColor(int index);
// A stock brush of that colour (never deleted); null for an unknown index.
BrushHandle GetSysColorBrush(int index);
// False for null.
bool GetBrushColor(BrushHandle brush, ColorRef& color);

} // namespace Platform::Raster
