#pragma once

#include <cstddef>

namespace Orvex::DataModel::GUIWidgets::GraphLimits
{

// Bounds on the work one paint of a 2D graph takes from markup values: a
// positions count or a sample rate up to the largest int would make a paint
// that never ends, or a buffer the size of the address space. Beyond a bound
// the graph draws nothing.

// Samples of one curve along its position axis.
constexpr std::size_t kMaxCurveSamples = 1048576;
// Points of an XY curves graph.
constexpr std::size_t kMaxXYPoints = 65536;
// Cells of a colour map along each axis.
constexpr std::size_t kMaxColorMapCellsPerAxis = 4096;

// A count of colour-map cells along one axis within 0 and the bound (false
// for NaN).
inline bool FitsColorMapAxis(double count)
{
    return count >= 0.0 && count <= static_cast<double>(kMaxColorMapCellsPerAxis);
}

} // namespace Orvex::DataModel::GUIWidgets::GraphLimits
