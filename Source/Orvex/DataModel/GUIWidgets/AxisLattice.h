#pragma once

// The positions origin + k * step (k a whole number) at which a grid draws
// its lines and a ruler its labels, walked over the visible part only.
//
// Zoom and offset are unbounded, so the origin can lie any distance from the
// axis. Counting k from it in a double stalls above 2^53 (k + 1 == k) and
// loses the positions long before that; far origins are therefore moved by a
// whole number of steps to next to the axis first. fmod is exact, so the
// moved lattice holds the very positions of the far one.

#include <cmath>
#include <cstdint>

namespace Orvex::DataModel::GUIWidgets::AxisLattice
{

// Beyond this many steps from zero the walk counts from a moved origin; below
// it, k and origin + k * step stay exact enough to tell neighbours apart.
inline constexpr double kFarSteps = 4294967296.0; // 2^32

struct CLattice
{
    double origin; // the origin the indices count from
    bool moved;    // a far origin: every visible position lies on one side of it
};

inline CLattice Anchor(double origin, double step)
{
    if (!(std::fabs(origin) > kFarSteps * step))
        return {origin, false};
    return {std::fmod(origin, step), true};
}

// A whole number held in a double as an index of the walk, at least `least`.
// Anchored, the values lie within a few steps of the axis and convert
// exactly; the upper bound only keeps the conversion defined.
inline std::int64_t IndexAtLeast(double value, std::int64_t least)
{
    constexpr double kMost = 4.0 * kFarSteps;
    if (!(value > static_cast<double>(least)))
        return least;
    return static_cast<std::int64_t>(value < kMost ? value : kMost);
}

// The index below which a moved lattice's walk never starts: anchored, the
// visible positions have small indices of either sign.
inline constexpr std::int64_t kLeastMovedIndex = -(std::int64_t(1) << 34);

// The walks stop at the far end of the axis; this cap on the number of steps
// bounds them by construction as well: with at most one position per pixel,
// an axis `extent` pixels long holds extent + 1 positions, plus one beyond
// each end.
inline std::int64_t MaxSteps(int extent)
{
    return static_cast<std::int64_t>(extent > 0 ? extent : 0) + 4;
}

} // namespace Orvex::DataModel::GUIWidgets::AxisLattice
