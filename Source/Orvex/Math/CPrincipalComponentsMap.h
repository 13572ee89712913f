#pragma once

#include "Orvex/Math/CDelaunayTriangulation.h"

#include <Eigen/Dense>

#include <cstdint>
#include <vector>

namespace Orvex::Math
{

class CPrincipalComponents;

// A two-dimensional map of an analysis: the observations on the plane of the
// first two components (x along the first), the corners of their bounding
// rectangle added, triangulated, so that a parameter vector maps to a position
// (Project) and a position back to a parameter vector by barycentric
// interpolation (Synthesize). Works in rotated, uncentred coordinates.
// Refers to the analysis without owning it; rebuild after every Compute.
class CPrincipalComponentsMap
{
public:
    explicit CPrincipalComponentsMap(const CPrincipalComponents& components);
    CPrincipalComponentsMap(const CPrincipalComponentsMap&) = delete;
    CPrincipalComponentsMap& operator=(const CPrincipalComponentsMap&) = delete;

    // Rebuilds from the current components. False when the map is left empty:
    // fewer than two variables, no observations, components that do not match
    // the observations, or points that cannot be triangulated. Collinear
    // points give a map without triangles and true.
    bool Build();

    // The map position of a parameter vector, which is rotated into the
    // component basis in place. False (nothing written) when the map is empty
    // or values does not hold one entry per variable of the map. x and y are
    // 0 when the observations span no rectangle; they are not clamped.
    bool Project(std::vector<double>& values, double& x, double& y) const;

    // The parameter vector at map position (a, b), each in [0, 1] across the
    // rectangle; returns the point that weighs most in it, or -1 when no
    // triangle holds the position. values must hold one entry per variable:
    // the components other than the first two keep what the caller put there
    // when no triangle holds the position. -1 with values untouched when the
    // map is empty or values has the wrong size.
    std::int64_t Synthesize(double a, double b, std::vector<double>& values) const;

    const Eigen::MatrixXd& GetPoints() const { return m_points; }
    const std::vector<CDelaunayTriangulation::Index>& GetTriangles() const { return m_triangles; }
    double GetXMin() const { return m_xMin; }
    double GetXMax() const { return m_xMax; }
    double GetYMin() const { return m_yMin; }
    double GetYMax() const { return m_yMax; }

private:
    void MakeEmpty();
    bool IsUsable(const std::vector<double>& values) const;

    const CPrincipalComponents& m_components;
    Eigen::MatrixXd m_points;
    double m_xMin = 0.0;
    double m_xMax = 0.0;
    double m_yMin = 0.0;
    double m_yMax = 0.0;
    std::vector<CDelaunayTriangulation::Index> m_triangles;
};

} // namespace Orvex::Math
