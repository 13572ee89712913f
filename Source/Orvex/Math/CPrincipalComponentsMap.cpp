/*
 * Projects the observations onto the two leading components and triangulates them, so that
 * positions and parameter vectors convert both ways. Build gathers its results in locals and
 * stores points, triangles and ranges together once triangulation succeeds; Project and Synthesize
 * then combine them with the basis held by the referenced analysis. Row numbers tie the pieces
 * together: a triangle index is a row of the point matrix, where the four added corners follow the
 * observations.
 */
#include "Orvex/Math/CPrincipalComponentsMap.h"

#include "Orvex/Math/CPrincipalComponents.h"

#include <cmath>
#include <cstddef>

namespace Orvex::Math
{

namespace
{

// The last row whose element in column equals value; a NaN element matches too.
Eigen::Index LastRowEqualTo(const Eigen::MatrixXd& matrix, Eigen::Index column, double value)
{
    // Row 0 is the answer when nothing matches. Ties go to the highest row, so a column 3, 1, 1
    // searched for 1 gives row 2.
    Eigen::Index found = 0;
    for (Eigen::Index r = 0; r < matrix.rows(); ++r)
    {
        const double element = matrix(r, column);
        if (element == value || std::isnan(element))
            found = r;
    }
    return found;
}

void ColumnRange(const Eigen::MatrixXd& matrix, Eigen::Index column, double& minimum, double& maximum)
{
    // Needs at least one row, which Build checks beforehand. A NaN fails both comparisons: in a
    // later row it is skipped, but in row 0 it stays as both minimum and maximum.
    minimum = matrix(0, column);
    maximum = minimum;
    for (Eigen::Index r = 1; r < matrix.rows(); ++r)
    {
        const double element = matrix(r, column);
        if (element < minimum)
            minimum = element;
        if (element > maximum)
            maximum = element;
    }
}

bool DiffersFrom(double a, double b)
{
    // False for equal values and also when either is NaN, so Project treats a NaN range like an
    // empty one instead of dividing by it.
    return std::islessgreater(a, b);
}

} // namespace

CPrincipalComponentsMap::CPrincipalComponentsMap(const CPrincipalComponents& components) : m_components(components) {}

void CPrincipalComponentsMap::MakeEmpty()
{
    m_points.resize(0, 0);
    m_triangles.clear();
    m_xMin = m_xMax = m_yMin = m_yMax = 0.0;
}

bool CPrincipalComponentsMap::Build()
{
    // Emptying first means that each early return below leaves an empty map, not the previous one.
    MakeEmpty();
    const Eigen::MatrixXd& observations = m_components.GetObservations();
    const Eigen::Index n = observations.rows();
    const Eigen::Index d = observations.cols();
    if (n == 0 || d < 2 || !m_components.HasComponents())
        return false;

    const Eigen::MatrixXd projected = observations * m_components.GetEigenvectors();
    const Eigen::Index xColumn = d - 1;
    const Eigen::Index yColumn = d - 2;

    double xMin = 0.0;
    double xMax = 0.0;
    double yMin = 0.0;
    double yMax = 0.0;
    ColumnRange(projected, xColumn, xMin, xMax);
    ColumnRange(projected, yColumn, yMin, yMax);
    const Eigen::Index ixMin = LastRowEqualTo(projected, xColumn, xMin);
    const Eigen::Index ixMax = LastRowEqualTo(projected, xColumn, xMax);
    const Eigen::Index iyMin = LastRowEqualTo(projected, yColumn, yMin);
    const Eigen::Index iyMax = LastRowEqualTo(projected, yColumn, yMax);

    Eigen::MatrixXd points(n + 4, d);
    points.topRows(n) = projected;

    const Eigen::Index corners[4][2] = {{ixMin, iyMin}, {ixMax, iyMin}, {ixMin, iyMax}, {ixMax, iyMax}};
    for (Eigen::Index c = 0; c < 4; ++c)
    {
        const Eigen::Index a = corners[c][0];
        const Eigen::Index b = corners[c][1];
        const double cornerX = projected(a, xColumn);
        const double cornerY = projected(b, yColumn);
        const double dx = cornerX - projected(b, xColumn);
        const double dy = cornerY - projected(a, yColumn);
        const double dx2 = dx * dx;
        const double dy2 = dy * dy;
        const double f = dx2 + dy2;
        double wa = 0.5;
        double wb = 0.5;
        if (f != 0.0 && !std::isnan(f))
        {
            // Row a is |dy| away from the corner and row b is |dx| away, so weighting a by dx2
            // favours the nearer row. With dx = 3 and dy = 1, f is 10 and the weights are 0.9 and
            // 0.1. When both rows are the same, f is 0 and the halves reproduce that row.
            wa = (1.0 / f) * dx2;
            wb = (1.0 / f) * dy2;
        }
        const Eigen::Index row = n + c;
        points(row, xColumn) = cornerX;
        points(row, yColumn) = cornerY;
        for (Eigen::Index k = 0; k < d - 2; ++k)
            points(row, k) = wa * projected(a, k) + wb * projected(b, k);
    }

    std::vector<double> coords;
    coords.reserve(static_cast<std::size_t>(2 * (n + 4)));
    for (Eigen::Index r = 0; r < n + 4; ++r)
    {
        coords.push_back(points(r, xColumn));
        coords.push_back(points(r, yColumn));
    }
    const CDelaunayTriangulation triangulation(coords);
    if (triangulation.HasFailed())
        return false;

    m_points = std::move(points);
    m_triangles = triangulation.GetTriangles();
    m_xMin = xMin;
    m_xMax = xMax;
    m_yMin = yMin;
    m_yMax = yMax;
    return true;
}

bool CPrincipalComponentsMap::IsUsable(const std::vector<double>& values) const
{
    const Eigen::Index d = m_points.cols();
    return d >= 2 && values.size() == static_cast<std::size_t>(d) && m_components.GetEigenvectors().rows() == d;
}

bool CPrincipalComponentsMap::Project(std::vector<double>& values, double& x, double& y) const
{
    if (!IsUsable(values) || !m_components.RotateToComponents(values))
        return false;
    const std::size_t d = values.size();
    x = 0.0;
    y = 0.0;
    if (DiffersFrom(m_xMax, m_xMin) && DiffersFrom(m_yMax, m_yMin))
    {
        // A coordinate of 0 in a range of -2 to 6 maps to 0.25. If either range collapses, both
        // outputs stay 0.
        x = (values[d - 1] - m_xMin) / (m_xMax - m_xMin);
        y = (values[d - 2] - m_yMin) / (m_yMax - m_yMin);
    }
    return true;
}

std::int64_t CPrincipalComponentsMap::Synthesize(double a, double b, std::vector<double>& values) const
{
    if (!IsUsable(values) || !m_components.HasComponents())
        return -1;
    const Eigen::Index d = m_points.cols();
    const Eigen::Index xColumn = d - 1;
    const Eigen::Index yColumn = d - 2;
    const double px = (m_xMax - m_xMin) * a + m_xMin;
    const double py = (m_yMax - m_yMin) * b + m_yMin;
    // Written before the search, so they are rotated back even if no triangle is found; the
    // caller's other entries are then taken as component coordinates.
    values[static_cast<std::size_t>(xColumn)] = px;
    values[static_cast<std::size_t>(yColumn)] = py;

    std::int64_t result = -1;
    const auto inUnitRange = [](double w) { return w >= 0.0 && w <= 1.0; };
    for (std::size_t t = 0; t + 2 < m_triangles.size(); t += 3)
    {
        const auto ia = static_cast<Eigen::Index>(m_triangles[t]);
        const auto ib = static_cast<Eigen::Index>(m_triangles[t + 1]);
        const auto ic = static_cast<Eigen::Index>(m_triangles[t + 2]);
        const double xA = m_points(ia, xColumn);
        const double yA = m_points(ia, yColumn);
        const double xB = m_points(ib, xColumn);
        const double yB = m_points(ib, yColumn);
        const double xC = m_points(ic, xColumn);
        const double yC = m_points(ic, yColumn);

        const double det = (yA - yC) * (xC - xB) + (xA - xC) * (yB - yC);
        // det is twice the signed area. Winding does not matter, since reversing it flips the
        // numerators too. A flat triangle gives an infinite or NaN weight, which fails the range
        // test.
        const double r = 1.0 / det;
        const double wA = ((yB - yC) * (px - xC) + (xC - xB) * (py - yC)) * r;
        if (!inUnitRange(wA))
            continue;
        const double wB = ((yC - yA) * (px - xC) + (xA - xC) * (py - yC)) * r;
        if (!inUnitRange(wB))
            continue;
        double wC = 1.0 - wA - wB;
        // wA and wB have no tolerance, but a rounding residue in wC counts as zero: wA = 0.7 and
        // wB = 0.3000001 leave about -1e-7, and the position is still held.
        if (std::fabs(wC) < 1e-6 || std::isnan(wC))
            wC = 0.0;
        else if (!inUnitRange(wC))
            continue;

        for (Eigen::Index k = 0; k < d - 2; ++k)
            values[static_cast<std::size_t>(k)] = (wB * m_points(ib, k) + wA * m_points(ia, k)) + wC * m_points(ic, k);
        // Ties favour a over both others and c over b: weights 0.2, 0.4, 0.4 select ic. The row
        // can also be one of the added corners.
        if (wB > wA && wB > wC)
            result = ib;
        else if (wC > wA)
            result = ic;
        else
            result = ia;
        break;
    }

    m_components.RotateFromComponents(values);
    return result;
}

} // namespace Orvex::Math
