/*
 * Checks a triangulation built wholly in its constructor from a flat list of x, y pairs, by
 * reading back its triangles, half-edges, hull start, centre and failure flag. Small sets are
 * compared with exact index lists. Larger sets go through a shared checker that tests the defining
 * properties instead, since several triangulations can be valid when points are cocircular. Two
 * outcomes without triangles are kept apart: degenerate input succeeds with empty lists, while
 * non-finite input sets the failure flag.
 */
#include "Orvex/Math/CDelaunayTriangulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{

using Orvex::Math::CDelaunayTriangulation;
using Index = CDelaunayTriangulation::Index;
// As a half-edge value it marks an edge with no neighbouring triangle, which is an edge of the
// hull.
constexpr Index None = CDelaunayTriangulation::InvalidIndex;

// The expected lists fix the order of the triangles and the corner each one starts with, so a
// change that yields the same triangles in another order also fails here.
struct ExactCase
{
    const char* name;
    std::vector<double> coords;
    std::vector<Index> triangles;
    std::vector<Index> halfEdges; // empty: not checked
};

TEST(DelaunayTriangulation, SmallSetsGiveTheirKnownTriangles)
{
    // In the unit square, half-edge 1 runs from point 2 to point 1 and half-edge 5 runs from 1
    // back to 2, so each holds the index of the other. The other four edges lie on the hull and
    // hold None.
    const std::vector<ExactCase> cases = {
        {"right triangle", {0, 0, 1, 0, 0, 1}, {0, 2, 1}, {None, None, None}},
        {"unit square", {0, 0, 1, 0, 0, 1, 1, 1}, {0, 2, 1, 2, 3, 1}, {None, 5, None, None, None, 1}},
        {"square with centre", {0, 0, 1, 0, 0, 1, 1, 1, 0.5, 0.5}, {4, 1, 0, 0, 2, 4, 2, 3, 4, 4, 3, 1}, {}},
    };
    for (const ExactCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const CDelaunayTriangulation triangulation(c.coords);
        EXPECT_FALSE(triangulation.HasFailed());
        EXPECT_EQ(triangulation.GetTriangles(), c.triangles);
        if (!c.halfEdges.empty())
        {
            EXPECT_EQ(triangulation.GetHalfEdges(), c.halfEdges);
        }
    }
}

// The expected centre is the midpoint of the side from (1, 0) to (0, 1), which is the circumcentre
// of this right triangle.
TEST(DelaunayTriangulation, RightTriangleStartsItsHullAtTheSeed)
{
    const CDelaunayTriangulation triangulation(std::vector<double>{0, 0, 1, 0, 0, 1});
    EXPECT_EQ(triangulation.GetHullStart(), 0u);
    EXPECT_DOUBLE_EQ(triangulation.GetCentreX(), 0.5);
    EXPECT_DOUBLE_EQ(triangulation.GetCentreY(), 0.5);
}

// Fewer than three distinct points, or points all on one line, span no area. That is a valid
// answer and not an error, so both lists are empty and the failure flag stays clear.
TEST(DelaunayTriangulation, DegenerateInputGivesNoTrianglesWithoutFailure)
{
    const std::vector<std::pair<const char*, std::vector<double>>> cases = {
        {"no value", {}},
        {"half a point", {1.0}},
        {"one point", {1, 2}},
        {"two points", {0, 0, 1, 1}},
        {"three collinear", {0, 0, 1, 1, 2, 2}},
        {"many collinear", {0, 0, 3, 0, 1, 0, 2, 0, -5, 0}},
        {"a duplicate and one more", {0, 0, 0, 0, 1, 1}},
        {"all coincident", {2, 3, 2, 3, 2, 3, 2, 3}},
        {"odd length ignores the last value", {0, 0, 1, 1, 2, 2, 0}},
    };
    for (const auto& [name, coords] : cases)
    {
        SCOPED_TRACE(name);
        const CDelaunayTriangulation triangulation(coords);
        EXPECT_FALSE(triangulation.HasFailed());
        EXPECT_TRUE(triangulation.GetTriangles().empty());
        EXPECT_TRUE(triangulation.GetHalfEdges().empty());
    }
}

// Seven values make three whole points. The trailing 7 is never paired, so the result equals that
// of the plain right triangle.
TEST(DelaunayTriangulation, OddLengthReadsOnlyWholePairs)
{
    const CDelaunayTriangulation triangulation(std::vector<double>{0, 0, 1, 0, 0, 1, 7});
    EXPECT_EQ(triangulation.GetTriangles(), (std::vector<Index>{0, 2, 1}));
}

// Each kind of bad value is tried alone beside finite points, and one case puts it in the very
// first point. No partial result may survive: the triangle list must be empty as well as the flag
// set.
TEST(DelaunayTriangulation, NonFiniteCoordinatesFailCleanly)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<std::pair<const char*, std::vector<double>>> cases = {
        {"NaN x", {0, 0, 1, 0, 0, 1, nan, 0.5}},
        {"NaN y first", {0, nan, 1, 0, 0, 1}},
        {"infinity", {0, 0, 1, 0, 0, 1, inf, 1}},
        {"negative infinity", {0, 0, -inf, 0, 0, 1, 1, 1}},
    };
    for (const auto& [name, coords] : cases)
    {
        SCOPED_TRACE(name);
        const CDelaunayTriangulation triangulation(coords);
        EXPECT_TRUE(triangulation.HasFailed());
        EXPECT_TRUE(triangulation.GetTriangles().empty());
    }
}

TEST(DelaunayTriangulation, HugeCoordinatesTerminateWithAValidOrFailedResult)
{
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> huge(-1.7e308, 1.7e308);
    std::vector<double> coords;
    for (int i = 0; i < 40; ++i)
        coords.push_back(huge(random));
    const CDelaunayTriangulation triangulation(coords);
    // Success and failure are both accepted here. What must hold is that the constructor returns,
    // that the indices come in whole triples, and that each index names one of the 20 points. An
    // empty list passes as well.
    const auto& triangles = triangulation.GetTriangles();
    EXPECT_EQ(triangles.size() % 3, 0u);
    for (Index v : triangles)
        EXPECT_LT(v, coords.size() / 2);
}

// Exposes the internal linking step, whose failure cannot be reached from
// finite input.
class CLinkProbe : public CDelaunayTriangulation
{
public:
    // Starting from no points leaves the half-edge list empty, so the first edge that can be
    // linked is 0.
    CLinkProbe() : CDelaunayTriangulation(std::vector<double>{}) {}
    using CDelaunayTriangulation::Link;
};

TEST(DelaunayTriangulation, LinkingBeyondTheEdgeListReportsFailure)
{
    struct LinkCase
    {
        Index a;
        Index b;
    };
    // Linking may overwrite an existing edge or append the next one, but not leave a gap. With an
    // empty list, edge 1 skips edge 0. In the second case 0 can be appended, but 5 then lies past
    // the end. None is accepted only as the second argument.
    const std::vector<LinkCase> cases = {{1, None}, {0, 5}, {None, 0}};
    for (const LinkCase& c : cases)
    {
        // A new probe for each case makes sure that the failure seen comes from this call and not
        // from an earlier one.
        CLinkProbe probe;
        EXPECT_FALSE(probe.Link(c.a, c.b));
        EXPECT_TRUE(probe.HasFailed());
        EXPECT_EQ(std::string(probe.GetFailure()), "Cannot link edge");
    }
    // Linking 0 with 1 appends both edges, giving 1, 0. Linking 2 with None then appends a hull
    // edge, which has no partner to be written back to.
    CLinkProbe probe;
    EXPECT_TRUE(probe.Link(0, 1));
    EXPECT_TRUE(probe.Link(2, None));
    EXPECT_FALSE(probe.HasFailed());
    EXPECT_EQ(probe.GetHalfEdges(), (std::vector<Index>{1, 0, None}));
}

// Determinant of the in-circle test in long double, scaled so that a value
// above the tolerance means "clearly inside" regardless of rounding.
bool ClearlyInsideCircumcircle(const std::vector<double>& c, Index a, Index b, Index d, Index p)
{
    using Real = long double;
    // Moving the tested point to the origin reduces the usual 4 by 4 determinant to 3 by 3 and
    // keeps the squared lengths small when the points lie close together.
    const Real px = c[2 * p], py = c[2 * p + 1];
    const Real ax = c[2 * a] - px, ay = c[2 * a + 1] - py;
    const Real bx = c[2 * b] - px, by = c[2 * b + 1] - py;
    const Real dx = c[2 * d] - px, dy = c[2 * d + 1] - py;
    const Real ap = ax * ax + ay * ay, bp = bx * bx + by * by, dp = dx * dx + dy * dy;
    const Real det = ax * (by * dp - bp * dy) - ay * (bx * dp - bp * dx) + ap * (bx * dy - by * dx);
    const Real scale = (std::fabs(ax) + std::fabs(ay) + std::fabs(bx) + std::fabs(by) + std::fabs(dx) + std::fabs(dy));
    // The sign holds for clockwise corners only: with (0, 0), (0, 1), (1, 0) and the inner point
    // (0.25, 0.25) the determinant is -0.375. It grows with the fourth power of length, hence the
    // fourth power of the scale in the tolerance. Points on the circle give about zero and do not
    // count as inside.
    return det < -1e-12L * scale * scale * scale * scale;
}

// Checks every triangle against every point, so the cost grows with the product of both. The
// assertions return from this helper only, and the calling test goes on. Pass distinct as false
// when points repeat, because repeated points are left out of the triangles.
void ExpectValidDelaunay(const std::vector<double>& coords, const CDelaunayTriangulation& triangulation, bool distinct)
{
    const auto& triangles = triangulation.GetTriangles();
    const auto& halfEdges = triangulation.GetHalfEdges();
    const std::size_t n = coords.size() / 2;
    // These have to be fatal: the loops below read three corners at a time and use one index for
    // both lists.
    ASSERT_FALSE(triangulation.HasFailed());
    ASSERT_FALSE(triangles.empty());
    ASSERT_EQ(triangles.size() % 3, 0u);
    ASSERT_EQ(halfEdges.size(), triangles.size());

    std::vector<bool> used(n, false);
    for (std::size_t t = 0; t < triangles.size(); t += 3)
    {
        const Index a = triangles[t], b = triangles[t + 1], d = triangles[t + 2];
        // Checked before the corners are used as indices into the flags and the coordinates.
        ASSERT_LT(std::max({a, b, d}), n);
        used[a] = used[b] = used[d] = true;
        // Clockwise with y up, as the seed triangle.
        const double orientation = (coords[2 * b + 1] - coords[2 * a + 1]) * (coords[2 * d] - coords[2 * b]) -
                                   (coords[2 * b] - coords[2 * a]) * (coords[2 * d + 1] - coords[2 * b + 1]);
        // For the corners (0, 0), (0, 1), (1, 0) this value is 1. Zero is allowed, so a very thin
        // triangle whose area rounds to nothing does not fail.
        EXPECT_GE(orientation, 0.0) << "triangle " << t / 3;
        for (Index p = 0; p < n; ++p)
        {
            if (p == a || p == b || p == d)
                continue;
            EXPECT_FALSE(ClearlyInsideCircumcircle(coords, a, b, d, p))
                << "point " << p << " inside triangle " << t / 3;
        }
    }
    for (std::size_t e = 0; e < halfEdges.size(); ++e)
    {
        if (halfEdges[e] == None)
            continue;
        // Fatal because the value is used as an index in the next lines.
        ASSERT_LT(halfEdges[e], halfEdges.size());
        EXPECT_EQ(halfEdges[halfEdges[e]], e);
        // Opposite half-edges run between the same points in opposite directions.
        const auto next = [](std::size_t h) { return 3 * (h / 3) + (h + 1) % 3; };
        // The helper steps round one triangle, from 0 to 1 to 2 and back to 0. In the unit square,
        // edge 1 starts at point 2, and the edge after its partner 5 is edge 3, which also starts
        // at point 2.
        EXPECT_EQ(triangles[e], triangles[next(halfEdges[e])]);
        EXPECT_EQ(triangles[next(e)], triangles[halfEdges[e]]);
    }
    if (distinct)
    {
        for (std::size_t p = 0; p < n; ++p)
            EXPECT_TRUE(used[p]) << "point " << p << " left out";
    }
}

TEST(DelaunayTriangulation, RandomSetsSatisfyTheEmptyCircumcircleProperty)
{
    struct RandomCase
    {
        int count;
        double low;
        double high;
    };
    const std::vector<RandomCase> cases = {{3, 0, 1},      {4, 0, 1},      {10, 0, 1},  {57, -1, 1},
                                           {200, 0, 1000}, {120, -10, -1}, {1000, 0, 1}};
    // One generator serves all the cases in turn, so adding or reordering cases changes the points
    // of those that follow.
    std::mt19937_64 random(20261216);
    for (const RandomCase& c : cases)
    {
        SCOPED_TRACE(c.count);
        std::uniform_real_distribution<double> uniform(c.low, c.high);
        std::vector<double> coords;
        for (int i = 0; i < 2 * c.count; ++i)
            coords.push_back(uniform(random));
        const CDelaunayTriangulation triangulation(coords);
        ExpectValidDelaunay(coords, triangulation, true);
    }
}

TEST(DelaunayTriangulation, GridsWithManyCocircularPointsStayValid)
{
    // The four corners of each cell lie on one circle, so either diagonal is correct. The checker
    // accepts both, and only the number of triangles is fixed.
    std::vector<double> coords;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 11; ++x)
        {
            coords.push_back(x);
            coords.push_back(y);
        }
    const CDelaunayTriangulation triangulation(coords);
    ExpectValidDelaunay(coords, triangulation, true);
    // A full grid of 11 x 9 points has 2 * (10 * 8) triangles.
    EXPECT_EQ(triangulation.GetTriangles().size(), 3u * 160u);
}

TEST(DelaunayTriangulation, CoarseRandomPointsWithRepeatsStayValid)
{
    // Integer points on a small grid: many repeats and many cocircular quadruples.
    std::mt19937_64 random(4112);
    // The 13 by 13 possible positions are shared by 60 points in each trial. The coordinates are
    // small integers, so they are exact as doubles.
    std::uniform_int_distribution<int> coarse(0, 12);
    for (int trial = 0; trial < 20; ++trial)
    {
        SCOPED_TRACE(trial);
        std::vector<double> coords;
        for (int i = 0; i < 2 * 60; ++i)
            coords.push_back(coarse(random));
        const CDelaunayTriangulation triangulation(coords);
        ExpectValidDelaunay(coords, triangulation, false);
    }
}

TEST(DelaunayTriangulation, DuplicatePointsAreLeftOutOnce)
{
    std::mt19937_64 random(99);
    std::uniform_real_distribution<double> uniform(0, 1);
    std::vector<double> coords;
    for (int i = 0; i < 30; ++i)
        coords.push_back(uniform(random));
    // The copy is needed because a vector must not be given a range of its own elements to insert.
    const std::vector<double> original = coords;
    coords.insert(coords.end(), original.begin(), original.end());
    const CDelaunayTriangulation triangulation(coords);
    ExpectValidDelaunay(coords, triangulation, false);

    std::vector<bool> used(30, false);
    for (Index v : triangulation.GetTriangles())
        used[v] = true;
    // Point p and its repeat p + 15 have equal coordinates. Exactly one of the two must appear in
    // the triangles, and the test leaves open which one.
    for (int p = 0; p < 15; ++p)
        EXPECT_NE(used[p], used[p + 15]) << "point " << p << " must be used exactly once";
}

} // namespace
