/*
 * Checks the principal component analysis and the two-dimensional map built on it, against
 * hand-made cases and independently computed references. Observations are added to an analysis,
 * Compute() finds the eigenvectors, and a map made from that analysis then needs Build() before
 * Project() and Synthesize() can work. Eigenvalues ascend, so the last column is the strongest
 * component and gives the map's x, and the one before it gives y. Project() turns a parameter
 * vector into a position scaled to the 0 to 1 range, and Synthesize() goes the other way and
 * returns the index of a map point, or -1 when no triangle holds the position.
 */
#include "Orvex/Math/CPrincipalComponents.h"
#include "Orvex/Math/CPrincipalComponentsMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace
{

using Orvex::Math::CPrincipalComponents;
using Orvex::Math::CPrincipalComponentsMap;

// The same seed repeats the same data with a given standard library, but the output of
// normal_distribution may differ between libraries, so tests should not rely on particular values.
// Column j has mean 0.5 and standard deviation 1 + j.
std::vector<std::vector<double>> RandomObservations(std::uint64_t seed, int count, int dimension)
{
    std::mt19937_64 random(seed);
    std::normal_distribution<double> normal(0.0, 1.0);
    std::vector<std::vector<double>> observations;
    for (int i = 0; i < count; ++i)
    {
        std::vector<double> row;
        // Different spreads per variable so the components are well separated.
        for (int j = 0; j < dimension; ++j)
            row.push_back(0.5 + normal(random) * (1.0 + j));
        observations.push_back(row);
    }
    return observations;
}

// The assertions return from this helper only, so after a failure the calling test goes on with an
// analysis that was not computed.
void Analyse(CPrincipalComponents& analysis, const std::vector<std::vector<double>>& observations)
{
    for (const auto& row : observations)
        ASSERT_TRUE(analysis.AddObservation(row));
    ASSERT_TRUE(analysis.Compute());
}

TEST(PrincipalComponents, TwoObservationsOnTheDiagonal)
{
    CPrincipalComponents analysis(2);
    // The mean is (0.5, 0.5), and each centred row adds 0.25 to every entry of the scatter. That
    // gives a 2 by 2 matrix filled with 0.5, whose eigenvalues are 0 and 1.
    Analyse(analysis, {{0, 0}, {1, 1}});
    EXPECT_FALSE(analysis.IsDirty());
    ASSERT_EQ(analysis.GetEigenvalues().size(), 2);
    EXPECT_NEAR(analysis.GetEigenvalues()(0), 0.0, 1e-12);
    EXPECT_NEAR(analysis.GetEigenvalues()(1), 1.0, 1e-12);
    EXPECT_NEAR(analysis.GetExplainedRatio(1), 1.0, 1e-12);
    EXPECT_NEAR(analysis.GetExplainedRatio(2), 1.0, 1e-12);
    // Asking for more components than there are counts them all; zero or a negative number gives
    // 0.
    EXPECT_NEAR(analysis.GetExplainedRatio(9), 1.0, 1e-12);
    EXPECT_DOUBLE_EQ(analysis.GetExplainedRatio(0), 0.0);
    EXPECT_DOUBLE_EQ(analysis.GetExplainedRatio(-3), 0.0);

    const Eigen::MatrixXd projections = analysis.GetNormalisedProjections();
    ASSERT_EQ(projections.rows(), 2);
    ASSERT_EQ(projections.cols(), 2);
    // The first component's sign is the solver's: one observation at 0, the other at 1.
    EXPECT_NEAR(projections(0, 1) + projections(1, 1), 1.0, 1e-12);
    // A sum of 1 together with a difference of 1 in size leaves only the values 0 and 1, in either
    // order.
    EXPECT_NEAR(std::fabs(projections(0, 1) - projections(1, 1)), 1.0, 1e-12);
    // The second component does not vary (up to rounding of the eigenvector).
    EXPECT_NEAR(projections(0, 0), 0.0, 1e-9);
    EXPECT_NEAR(projections(1, 0), 0.0, 1e-9);
}

TEST(PrincipalComponents, SingleObservationIsRotatedButNotNormalised)
{
    CPrincipalComponents analysis(3);
    const std::vector<double> observation{0.25, -2.0, 7.0};
    Analyse(analysis, {observation});
    // One observation equals its own mean, so the scatter is zero. The explained ratio must then
    // come out as 0 and not as 0 / 0.
    for (Eigen::Index k = 0; k < 3; ++k)
        EXPECT_DOUBLE_EQ(analysis.GetEigenvalues()(k), 0.0);
    EXPECT_DOUBLE_EQ(analysis.GetExplainedRatio(2), 0.0);

    // With a single row each component has a range of zero and cannot be scaled to 0 to 1, so the
    // projections must equal the plain rotation of the observation.
    std::vector<double> rotated = observation;
    ASSERT_TRUE(analysis.RotateToComponents(rotated));
    const Eigen::MatrixXd projections = analysis.GetNormalisedProjections();
    ASSERT_EQ(projections.rows(), 1);
    for (Eigen::Index k = 0; k < 3; ++k)
        EXPECT_DOUBLE_EQ(projections(0, k), rotated[static_cast<std::size_t>(k)]);
}

TEST(PrincipalComponents, ComponentsAreOrthonormalEigenvectorsOfTheScatter)
{
    const auto observations = RandomObservations(4111, 25, 4);
    CPrincipalComponents analysis(4);
    Analyse(analysis, observations);

    // Reference scatter computed independently, not divided by the count.
    Eigen::MatrixXd data(25, 4);
    for (int i = 0; i < 25; ++i)
        for (int j = 0; j < 4; ++j)
            data(i, j) = observations[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
    Eigen::MatrixXd scatter = Eigen::MatrixXd::Zero(4, 4);
    const Eigen::RowVectorXd mean = data.colwise().mean();
    for (int i = 0; i < 25; ++i)
    {
        const Eigen::RowVectorXd centred = data.row(i) - mean;
        // A column times a row gives a 4 by 4 matrix; the sum over the rows is the scatter.
        // Dividing by the count would scale the eigenvalues and break the comparison below.
        scatter += centred.transpose() * centred;
    }

    const Eigen::MatrixXd& vectors = analysis.GetEigenvectors();
    const Eigen::MatrixXd& values = analysis.GetEigenvalues();
    EXPECT_TRUE((vectors.transpose() * vectors).isIdentity(1e-10));
    // For orthonormal columns the transpose is the inverse, which is what lets the analysis rotate
    // back without solving a system.
    EXPECT_TRUE(analysis.GetInverseRotation().isApprox(vectors.transpose()));
    for (Eigen::Index k = 0; k < 4; ++k)
    {
        // The defining property of an eigenvector. It holds for either sign of the vector, so the
        // solver's choice of sign does not matter.
        EXPECT_TRUE((scatter * vectors.col(k)).isApprox(values(k) * vectors.col(k), 1e-9));
        if (k > 0)
        {
            EXPECT_LE(values(k - 1), values(k));
        }
    }
    EXPECT_NEAR(analysis.GetExplainedRatio(4), 1.0, 1e-12);
    // One component means the strongest one, which is the last eigenvalue because they ascend.
    EXPECT_NEAR(analysis.GetExplainedRatio(1), values(3) / values.sum(), 1e-12);
}

TEST(PrincipalComponents, RotationsRoundTripOnRandomVectors)
{
    CPrincipalComponents analysis(5);
    Analyse(analysis, RandomObservations(17, 30, 5));
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> uniform(-3.0, 3.0);
    for (int trial = 0; trial < 20; ++trial)
    {
        std::vector<double> values;
        for (int j = 0; j < 5; ++j)
            values.push_back(uniform(random));
        const std::vector<double> original = values;
        // Both rotations work in place, so the original is copied first. The vectors are drawn
        // apart from the observations, since a rotation must be reversible for any input.
        ASSERT_TRUE(analysis.RotateToComponents(values));
        ASSERT_TRUE(analysis.RotateFromComponents(values));
        for (std::size_t j = 0; j < 5; ++j)
            EXPECT_NEAR(values[j], original[j], 1e-12);
    }
}

TEST(PrincipalComponents, ComputeWorksOnlyWhenDirtyAndWithData)
{
    CPrincipalComponents analysis(2);
    EXPECT_TRUE(analysis.IsDirty());
    // Without observations there is nothing to compute; the call fails and the analysis stays
    // dirty.
    EXPECT_FALSE(analysis.Compute());
    EXPECT_TRUE(analysis.IsDirty());

    Analyse(analysis, {{1, 2}, {3, 5}});
    // Analyse() has already computed, so this call finds a clean analysis and still reports
    // success.
    EXPECT_TRUE(analysis.Compute());
    EXPECT_TRUE(analysis.AddObservation({4, 4}));
    EXPECT_TRUE(analysis.IsDirty());
    EXPECT_EQ(analysis.GetObservations().rows(), 3);
    EXPECT_DOUBLE_EQ(analysis.GetObservations()(0, 1), 2.0);
    EXPECT_DOUBLE_EQ(analysis.GetObservations()(2, 0), 4.0);

    // Setting the current dimension again keeps the data, while a different one drops both
    // observations and eigenvectors. A negative dimension is refused and leaves 3 in force.
    EXPECT_TRUE(analysis.SetDimension(2));
    EXPECT_EQ(analysis.GetObservations().rows(), 3);
    EXPECT_TRUE(analysis.SetDimension(3));
    EXPECT_EQ(analysis.GetObservations().size(), 0);
    EXPECT_EQ(analysis.GetEigenvectors().size(), 0);
    EXPECT_FALSE(analysis.SetDimension(-1));
    EXPECT_EQ(analysis.GetDimension(), 3);
}

TEST(PrincipalComponents, RejectsObservationsOfTheWrongSize)
{
    CPrincipalComponents analysis(3);
    EXPECT_FALSE(analysis.AddObservation({1, 2}));
    EXPECT_FALSE(analysis.AddObservation({1, 2, 3, 4}));
    EXPECT_TRUE(analysis.AddObservation({1, 2, 3}));
    // The owner wrote a narrower matrix directly: adding must not reshape it.
    analysis.GetObservations().resize(2, 2);
    // Eigen's resize leaves new coefficients uninitialised, so they are set before anything can
    // read them.
    analysis.GetObservations().setZero();
    EXPECT_FALSE(analysis.AddObservation({1, 2, 3}));
    std::vector<double> values{1, 2, 3};
    // Compute() has not run, so there is no rotation to apply; the call fails and leaves the
    // vector as it was.
    EXPECT_FALSE(analysis.RotateToComponents(values));
    EXPECT_EQ(values, (std::vector<double>{1, 2, 3}));
}

TEST(PrincipalComponents, NonFiniteOrOverflowingObservationsReportFailure)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // In the last case every input is finite and the first column's mean is 0, but the square of
    // 1.5e308 exceeds the range of double. Checking the inputs alone would therefore not find it.
    const std::vector<std::pair<const char*, std::vector<std::vector<double>>>> cases = {
        {"NaN", {{0, 0}, {1, nan}, {2, 1}}},
        {"infinity", {{0, 0}, {inf, 1}, {2, 1}}},
        {"scatter overflows", {{-1.5e308, 0}, {1.5e308, 1}, {0, 3}}},
    };
    for (const auto& [name, observations] : cases)
    {
        SCOPED_TRACE(name);
        CPrincipalComponents analysis(2);
        // Adding accepts such rows; the failure is reported by Compute().
        for (const auto& row : observations)
            ASSERT_TRUE(analysis.AddObservation(row));
        EXPECT_FALSE(analysis.Compute());
        EXPECT_TRUE(analysis.IsDirty());
        EXPECT_FALSE(analysis.HasComponents());
        EXPECT_EQ(analysis.GetNormalisedProjections().size(), 0);

        CPrincipalComponentsMap map(analysis);
        EXPECT_FALSE(map.Build());
        std::vector<double> values{0.5, 0.5};
        // A value that no valid position would have, so a write to x by the failing Project()
        // would be noticed.
        double x = -7.0;
        double y = -7.0;
        EXPECT_FALSE(map.Project(values, x, y));
        EXPECT_EQ(x, -7.0);
        EXPECT_EQ(map.Synthesize(0.5, 0.5, values), -1);
        EXPECT_EQ(values, (std::vector<double>{0.5, 0.5}));
    }
}

TEST(PrincipalComponentsMap, CornersOfTheRectangleComeBackFromSynthesis)
{
    // Uncorrelated variables of different spread: the components are the axes
    // themselves, so every coordinate below is exact and the corners are not
    // lost to rounding.
    CPrincipalComponents analysis(3);
    // The means are 2, 1 and 0.5, and the products of the centred first two variables cancel. The
    // scatter is diagonal with 18, 4 and 0, so x follows the first variable and y the second.
    Analyse(analysis, {{0, 0, 0.5}, {4, 0, 0.5}, {0, 2, 0.5}, {4, 2, 0.5}, {2, 1, 0.5}, {1, 1, 0.5}, {3, 1, 0.5}});
    CPrincipalComponentsMap map(analysis);
    ASSERT_TRUE(map.Build());
    const Eigen::MatrixXd& points = map.GetPoints();
    // Seven observations plus four added corner rows.
    ASSERT_EQ(points.rows(), 11);
    // Only the lengths are compared, because an eigenvector may point either way and swap the
    // signs of minimum and maximum.
    EXPECT_DOUBLE_EQ(map.GetXMax() - map.GetXMin(), 4.0);
    EXPECT_DOUBLE_EQ(map.GetYMax() - map.GetYMin(), 2.0);

    const double positions[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int c = 0; c < 4; ++c)
    {
        SCOPED_TRACE(c);
        const double cornerX = positions[c][0] == 0 ? map.GetXMin() : map.GetXMax();
        const double cornerY = positions[c][1] == 0 ? map.GetYMin() : map.GetYMax();
        // Corner rows follow the observations in their fixed order.
        EXPECT_EQ(points(7 + c, 2), cornerX);
        EXPECT_EQ(points(7 + c, 1), cornerY);

        std::vector<double> values(3, 0.0);
        const std::int64_t index = map.Synthesize(positions[c][0], positions[c][1], values);
        // The first four observations lie on the corners themselves, so the index may name an
        // observation or an added row. The test therefore compares the coordinates of the returned
        // point and not its index.
        ASSERT_GE(index, 0);
        EXPECT_EQ(points(index, 2), cornerX);
        EXPECT_EQ(points(index, 1), cornerY);
    }
}

TEST(PrincipalComponentsMap, CornerWeightsFavourTheNearerExtremeObservation)
{
    // x extremes at rows 0 and 1, y extremes at rows 2 and 3; the third
    // variable tells which rows a corner mixes.
    CPrincipalComponents analysis(3);
    Analyse(analysis, {{0, 1, 10}, {6, 1.2, 20}, {3, 0, 30}, {2.5, 3, 40}, {2, 1.5, 25}});
    CPrincipalComponentsMap map(analysis);
    ASSERT_TRUE(map.Build());
    const Eigen::MatrixXd& points = map.GetPoints();
    const Eigen::MatrixXd projected = analysis.GetObservations() * analysis.GetEigenvectors();
    const Eigen::Index last = projected.cols() - 1;
    Eigen::Index ix[2] = {0, 0};
    Eigen::Index iy[2] = {0, 0};
    for (Eigen::Index r = 0; r < projected.rows(); ++r)
    {
        // The comparisons include equality, so among tied rows the last one is taken.
        if (projected(r, last) <= projected(ix[0], last))
            ix[0] = r;
        if (projected(r, last) >= projected(ix[1], last))
            ix[1] = r;
        if (projected(r, last - 1) <= projected(iy[0], last - 1))
            iy[0] = r;
        if (projected(r, last - 1) >= projected(iy[1], last - 1))
            iy[1] = r;
    }
    for (int c = 0; c < 4; ++c)
    {
        // The corners run through x first: c = 0 is minimum x with minimum y, 1 is maximum x with
        // minimum y, 2 is minimum x with maximum y.
        const Eigen::Index a = ix[c % 2];
        const Eigen::Index b = iy[c / 2];
        // The corner has the x of row a and the y of row b, so a is dy away from it and b is dx
        // away. Weighting by inverse squared distance gives a the share dx2 / (dx2 + dy2): with dx
        // = 3 and dy = 1 that is 0.9 for a, the nearer row.
        const double dx2 = std::pow(projected(a, last) - projected(b, last), 2);
        const double dy2 = std::pow(projected(b, last - 1) - projected(a, last - 1), 2);
        // A corner that is itself an observation mixes that row with itself.
        const double wa = dx2 + dy2 == 0.0 ? 0.5 : dx2 / (dx2 + dy2);
        // Corner rows start at 5, after the five observations. Component 0 is the one the map does
        // not show, so it has to be mixed from the two rows.
        EXPECT_NEAR(points(5 + c, 0), wa * projected(a, 0) + (1 - wa) * projected(b, 0), 1e-9) << "corner " << c;
    }
}

TEST(PrincipalComponentsMap, ProjectOfAnObservationMatchesItsNormalisedProjection)
{
    CPrincipalComponents analysis(4);
    const auto observations = RandomObservations(31, 15, 4);
    Analyse(analysis, observations);
    CPrincipalComponentsMap map(analysis);
    ASSERT_TRUE(map.Build());
    const Eigen::MatrixXd projections = analysis.GetNormalisedProjections();
    for (std::size_t i = 0; i < observations.size(); ++i)
    {
        std::vector<double> values = observations[i];
        double x = 0.0;
        double y = 0.0;
        ASSERT_TRUE(map.Project(values, x, y));
        // With four variables, column 3 is the strongest component and column 2 the second.
        EXPECT_NEAR(x, projections(static_cast<Eigen::Index>(i), 3), 1e-12);
        EXPECT_NEAR(y, projections(static_cast<Eigen::Index>(i), 2), 1e-12);
    }
}

TEST(PrincipalComponentsMap, ProjectionAndSynthesisRoundTrip)
{
    std::mt19937_64 random(112);
    // Stays away from the border, where rounding could put a position just outside every triangle
    // and make Synthesize() return -1.
    std::uniform_real_distribution<double> unit(0.02, 0.98);
    for (int dimension : {2, 3, 5})
    {
        SCOPED_TRACE(dimension);
        CPrincipalComponents analysis(dimension);
        Analyse(analysis, RandomObservations(static_cast<std::uint64_t>(dimension), 20, dimension));
        CPrincipalComponentsMap map(analysis);
        ASSERT_TRUE(map.Build());
        for (int trial = 0; trial < 25; ++trial)
        {
            const double a = unit(random);
            const double b = unit(random);
            std::vector<double> values(static_cast<std::size_t>(dimension), 0.0);
            // Position and parameter vector are different spaces: with more than two variables
            // many vectors share one position, so in general only the position can be expected to
            // come back.
            ASSERT_GE(map.Synthesize(a, b, values), 0);
            const std::vector<double> synthesized = values;
            double x = -1.0;
            double y = -1.0;
            ASSERT_TRUE(map.Project(values, x, y));
            EXPECT_NEAR(x, a, 1e-9);
            EXPECT_NEAR(y, b, 1e-9);

            if (dimension == 2)
            {
                // Two variables: the map is the whole space, so a parameter
                // vector comes back unchanged through its position.
                std::vector<double> again(2, 0.0);
                ASSERT_GE(map.Synthesize(x, y, again), 0);
                EXPECT_NEAR(again[0], synthesized[0], 1e-9);
                EXPECT_NEAR(again[1], synthesized[1], 1e-9);
            }
        }
    }
}

TEST(PrincipalComponentsMap, SynthesisInterpolatesTheRemainingComponentsAndPicksTheHeaviestVertex)
{
    CPrincipalComponents analysis(3);
    Analyse(analysis, RandomObservations(7, 10, 3));
    CPrincipalComponentsMap map(analysis);
    ASSERT_TRUE(map.Build());
    const Eigen::MatrixXd& points = map.GetPoints();
    const auto& triangles = map.GetTriangles();
    const double width = map.GetXMax() - map.GetXMin();
    const double height = map.GetYMax() - map.GetYMin();

    struct Weights
    {
        double a, b, c;
        int heaviest; // 0 = A, 1 = B, 2 = C
    };
    // Each set of weights is positive and sums to 1, so the point lies strictly inside the
    // triangle, and one weight is clearly the largest. The last case, 0.2, 0.5 and 0.3, expects B.
    const std::vector<Weights> cases = {
        {0.7, 0.2, 0.1, 0}, {0.1, 0.8, 0.1, 1}, {0.15, 0.15, 0.7, 2}, {0.2, 0.5, 0.3, 1}};
    // The list holds three point indices per triangle.
    for (std::size_t t = 0; t < triangles.size(); t += 3)
    {
        const auto A = static_cast<Eigen::Index>(triangles[t]);
        const auto B = static_cast<Eigen::Index>(triangles[t + 1]);
        const auto C = static_cast<Eigen::Index>(triangles[t + 2]);
        for (const Weights& w : cases)
        {
            const double x = w.a * points(A, 2) + w.b * points(B, 2) + w.c * points(C, 2);
            const double y = w.a * points(A, 1) + w.b * points(B, 1) + w.c * points(C, 1);
            // The filler must not survive: inside a triangle component 0 is interpolated too,
            // unlike outside, where it is kept.
            std::vector<double> values(3, 123.0);
            const std::int64_t index =
                map.Synthesize((x - map.GetXMin()) / width, (y - map.GetYMin()) / height, values);
            const Eigen::Index expected[3] = {A, B, C};
            EXPECT_EQ(index, expected[w.heaviest]) << "triangle " << t / 3;
            // Synthesize() returns parameters, so they are rotated back to compare each component
            // with its weighted mean.
            ASSERT_TRUE(analysis.RotateToComponents(values));
            EXPECT_NEAR(values[0], w.a * points(A, 0) + w.b * points(B, 0) + w.c * points(C, 0), 1e-9);
            EXPECT_NEAR(values[2], x, 1e-9);
            EXPECT_NEAR(values[1], y, 1e-9);
        }
    }
}

TEST(PrincipalComponentsMap, OutsideTheRectangleNoTriangleHoldsThePosition)
{
    CPrincipalComponents analysis(3);
    Analyse(analysis, RandomObservations(3, 10, 3));
    CPrincipalComponentsMap map(analysis);
    ASSERT_TRUE(map.Build());
    std::vector<double> nanValues{4.0, 0.0, 0.0};
    // NaN fails every ordered comparison, so it must not pass as a position inside a triangle.
    EXPECT_EQ(map.Synthesize(std::nan(""), 0.5, nanValues), -1);
    const double positions[][2] = {{-0.1, 0.5}, {0.5, 1.2}, {2, 2}, {1.5, -1}};
    for (const auto& position : positions)
    {
        // On input the vector is read as components, not as parameters: the 4.0 is component 0,
        // and the other two are replaced by the position.
        std::vector<double> values{4.0, 0.0, 0.0};
        EXPECT_EQ(map.Synthesize(position[0], position[1], values), -1);
        // The position is still rotated back; component 0 keeps what was given.
        ASSERT_TRUE(analysis.RotateToComponents(values));
        EXPECT_NEAR(values[0], 4.0, 1e-9);
    }
}

TEST(PrincipalComponentsMap, DegenerateAnalysesGiveAnEmptyOrTriangleFreeMap)
{
    {
        SCOPED_TRACE("one variable");
        CPrincipalComponents analysis(1);
        Analyse(analysis, {{1}, {2}, {5}});
        CPrincipalComponentsMap map(analysis);
        // A map needs two components, one for each axis.
        EXPECT_FALSE(map.Build());
        std::vector<double> values{1.0};
        double x = 9.0;
        double y = 9.0;
        EXPECT_FALSE(map.Project(values, x, y));
        EXPECT_EQ(x, 9.0);
        EXPECT_EQ(map.Synthesize(0.5, 0.5, values), -1);
    }
    {
        SCOPED_TRACE("empty");
        CPrincipalComponents analysis(2);
        CPrincipalComponentsMap map(analysis);
        // There are no observations and Compute() has not run, so there is nothing to build on.
        EXPECT_FALSE(map.Build());
        std::vector<double> values{0, 0};
        EXPECT_EQ(map.Synthesize(0.5, 0.5, values), -1);
    }
    {
        SCOPED_TRACE("observations on a line");
        CPrincipalComponents analysis(2);
        // Every observation is a multiple of (1, 1), so the second component is the same for all
        // of them and the rectangle has no height.
        Analyse(analysis, {{0, 0}, {1, 1}, {2, 2}, {3, 3}});
        CPrincipalComponentsMap map(analysis);
        // An analysis without area is not an error: Build() succeeds but makes no triangles.
        // Project() then succeeds with 0 for both coordinates, while Synthesize() finds nothing to
        // interpolate.
        EXPECT_TRUE(map.Build());
        EXPECT_TRUE(map.GetTriangles().empty());
        std::vector<double> values{1.0, 1.0};
        double x = 9.0;
        double y = 9.0;
        EXPECT_TRUE(map.Project(values, x, y));
        EXPECT_EQ(x, 0.0);
        EXPECT_EQ(y, 0.0);
        EXPECT_EQ(map.Synthesize(0.5, 0.5, values), -1);
    }
    {
        SCOPED_TRACE("a single observation");
        CPrincipalComponents analysis(2);
        // Both extents are zero here, so even the position (0, 0) lies in no triangle.
        Analyse(analysis, {{0.3, 0.6}});
        CPrincipalComponentsMap map(analysis);
        EXPECT_TRUE(map.Build());
        EXPECT_TRUE(map.GetTriangles().empty());
        std::vector<double> values{0.0, 0.0};
        EXPECT_EQ(map.Synthesize(0.0, 0.0, values), -1);
    }
    {
        SCOPED_TRACE("wrong vector size");
        CPrincipalComponents analysis(2);
        Analyse(analysis, {{0, 0}, {1, 0}, {0, 1}});
        CPrincipalComponentsMap map(analysis);
        ASSERT_TRUE(map.Build());
        // The map itself is valid, so only the length of the vector, 3 instead of 2, can be the
        // reason for the failures. The vector must come back unchanged.
        std::vector<double> values{1.0, 2.0, 3.0};
        double x = 0.0;
        double y = 0.0;
        EXPECT_FALSE(map.Project(values, x, y));
        EXPECT_EQ(map.Synthesize(0.5, 0.5, values), -1);
        EXPECT_EQ(values, (std::vector<double>{1.0, 2.0, 3.0}));
    }
}

} // namespace
