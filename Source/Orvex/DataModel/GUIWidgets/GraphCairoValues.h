#pragma once

namespace Orvex::DataModel::GUIWidgets::GraphCairoValues
{

// The cairo antialias and filter values that graphs hand to the drawing
// surface, as the skin's attributes name them.
constexpr int kAntialiasNone = 1;
constexpr int kAntialiasFast = 4;
constexpr int kAntialiasBest = 6;
constexpr int kFilterBilinear = 4;

} // namespace Orvex::DataModel::GUIWidgets::GraphCairoValues
