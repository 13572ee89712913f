#pragma once

namespace Orvex::DataModel::GUIWidgets::GL3DObjectLimits
{

// Bounds on the work one frame of a 3D view takes from markup values: a
// sample or positions count up to the largest int would make a frame that
// never ends.

// Samples of a colour surface along each axis.
constexpr int kMaxSurfaceSamplesPerAxis = 4096;
// Graduations of a grid along each axis, both sides of the origin together.
constexpr int kMaxGridGraduationsPerAxis = 4096;
// Positions of an XYZ curve.
constexpr int kMaxCurvePositions = 65536;

} // namespace Orvex::DataModel::GUIWidgets::GL3DObjectLimits
