/*
 * Pins down how integer points, vectors, sizes and rectangles behave, mostly through tables of
 * inputs and expected results. A rectangle covers x up to but not including x + width, and
 * likewise for y. Intersect and Subtract are each tested twice: on chosen cases, some at the ends
 * of the 32-bit range, and on small random rectangles compared with sets of pixels. PixelsOf
 * builds those sets, and IsRectangle tells whether a set can be written as one rectangle.
 */
#include "Orvex/Core/C2DPoint.h"
#include "Orvex/Core/C2DRectangle.h"
#include "Orvex/Core/C2DSize.h"
#include "Orvex/Core/C2DVector.h"
#include "Orvex/Core/CDoublePoint.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <set>
#include <utility>

namespace Orvex
{
namespace Core
{

// Printed by gtest in failure messages.
void PrintTo(const C2DRectangle& r, std::ostream* os)
{
    *os << "{" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << "}";
}

} // namespace Core
} // namespace Orvex

namespace
{

using Orvex::Core::C2DPoint;
using Orvex::Core::C2DRectangle;
using Orvex::Core::C2DSize;
using Orvex::Core::C2DVector;
using Orvex::Core::CDoublePoint;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(C2DPointTest, ComparesAndMovesComponentWise)
{
    C2DPoint p(3, 4);
    EXPECT_EQ(p, C2DPoint(3, 4));
    EXPECT_NE(p, C2DPoint(3, 5));
    EXPECT_NE(p, C2DPoint(2, 4));

    p += C2DVector(-5, 10);
    EXPECT_EQ(p, C2DPoint(-2, 14));
    p += C2DPoint(2, -14);
    EXPECT_EQ(p, C2DPoint(0, 0));
    p += -C2DVector(7, -8);
    EXPECT_EQ(p, C2DPoint(-7, 8));
}

TEST(C2DPointTest, MovesSaturateInsteadOfOverflowing)
{
    C2DPoint p(kMax - 1, kMin + 1);
    // x would reach kMax + 9 and y kMin - 9; both stop at the limit, where plain int arithmetic
    // would be undefined.
    p += C2DVector(10, -10);
    EXPECT_EQ(p, C2DPoint(kMax, kMin));
    // Negating kMin would need kMax + 1, so it stops at kMax, while -kMax is exact.
    EXPECT_EQ(-C2DVector(kMin, kMax), C2DVector(kMax, -kMax));
}

TEST(C2DSizeTest, ComparesBothMembers)
{
    EXPECT_EQ(C2DSize(5, 6), C2DSize(5, 6));
    EXPECT_NE(C2DSize(5, 6), C2DSize(6, 5));
    EXPECT_EQ(C2DSize(), C2DSize(0, 0));
    const CDoublePoint d(1.5, -2.25);
    EXPECT_DOUBLE_EQ(d.x, 1.5);
    EXPECT_DOUBLE_EQ(d.y, -2.25);
}

TEST(C2DRectangleTest, ConstructsFromCornersInclusively)
{
    // Both corners belong to the rectangle: the width is 4 - 1 + 1 = 4 and the height 6 - 2 + 1 =
    // 5. Equal corners therefore give one pixel, not an empty size.
    EXPECT_EQ(C2DRectangle(C2DPoint(1, 2), C2DPoint(4, 6)), C2DRectangle(1, 2, 4, 5));
    EXPECT_EQ(C2DRectangle(C2DPoint(3, 3), C2DPoint(3, 3)), C2DRectangle(3, 3, 1, 1));
    // Not normalised: the caller does that.
    EXPECT_EQ(C2DRectangle(C2DPoint(5, 5), C2DPoint(2, 3)), C2DRectangle(5, 5, -2, -1));
    EXPECT_EQ(C2DRectangle(C2DPoint(7, 8), C2DSize(9, 10)), C2DRectangle(7, 8, 9, 10));
    const C2DRectangle r(1, 2, 3, 4);
    EXPECT_EQ(r.GetPosition(), C2DPoint(1, 2));
    EXPECT_EQ(r.GetSize(), C2DSize(3, 4));
}

struct NormalizeCase
{
    C2DRectangle input;
    C2DRectangle expected;
};

TEST(C2DRectangleTest, NormalizeMakesSizesPositive)
{
    // A negative extent moves the position by that amount and then changes sign: x = 10 with width
    // -5 becomes x = 5 with width 5. A width of kMin cannot be negated, so it ends at kMax.
    const NormalizeCase cases[] = {
        {{10, 20, 5, 6}, {10, 20, 5, 6}},  {{10, 20, -5, 6}, {5, 20, 5, 6}},      {{10, 20, 5, -6}, {10, 14, 5, 6}},
        {{10, 20, -5, -6}, {5, 14, 5, 6}}, {{0, 0, kMin, 0}, {kMin, 0, kMax, 0}},
    };
    for (const NormalizeCase& c : cases)
    {
        C2DRectangle r = c.input;
        r.Normalize();
        EXPECT_EQ(r, c.expected) << "from " << ::testing::PrintToString(c.input);
    }
    // Corners given the wrong way round: only the signs of the size change.
    C2DRectangle swapped(C2DPoint(5, 5), C2DPoint(2, 3));
    swapped.Normalize();
    // The size (-2, -1) moves the position to (3, 4). This is not the rectangle spanned by (2, 3)
    // and (5, 5), so order the corners first if that one is wanted.
    EXPECT_EQ(swapped, C2DRectangle(3, 4, 2, 1));
}

struct IntersectCase
{
    C2DRectangle a;
    C2DRectangle b;
    C2DRectangle expected;
};

TEST(C2DRectangleTest, IntersectGivesTheOverlapOrAnEmptySize)
{
    // The position is the larger left and top edge even without overlap, and a negative extent
    // becomes 0. In the kMax row the smaller right edge is 2 * kMax - 10, beyond 32 bits; less the
    // left edge kMax - 5, it leaves kMax - 5.
    const IntersectCase cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}},
        {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}},
        {{0, 0, 10, 10}, {20, 30, 4, 5}, {20, 30, 0, 0}},
        {{0, 0, 10, 10}, {10, 0, 5, 5}, {10, 0, 0, 5}},
        {{-5, -5, 10, 10}, {0, -20, 3, 100}, {0, -5, 3, 10}},
        // "No maximum" sizes must not overflow the edge computation.
        {{kMax - 5, 0, kMax, kMax}, {kMax - 10, 10, kMax, 5}, {kMax - 5, 10, kMax - 5, 5}},
        {{kMin, kMin, kMax, kMax}, {-1, -1, 1, 1}, {-1, -1, 0, 0}},
    };
    for (const IntersectCase& c : cases)
    {
        EXPECT_EQ(C2DRectangle::Intersect(c.a, c.b), c.expected)
            << ::testing::PrintToString(c.a) << " and " << ::testing::PrintToString(c.b);
        EXPECT_EQ(c.b.Intersect(c.a), c.expected);
    }
}

using Pixels = std::set<std::pair<int, int>>;

// A zero or negative extent yields no pixels. The edges are plain int sums and each pixel is
// stored, so pass small rectangles only.
Pixels PixelsOf(const C2DRectangle& r)
{
    Pixels pixels;
    for (int x = r.x; x < r.x + r.width; ++x)
        for (int y = r.y; y < r.y + r.height; ++y)
            pixels.emplace(x, y);
    return pixels;
}

// A set is a filled rectangle when its bounding box holds as many pixels as the set: three pixels
// in an L have a 2 x 2 box, and 4 is not 3. An empty set counts as a rectangle and leaves bounds
// untouched.
bool IsRectangle(const Pixels& pixels, C2DRectangle& bounds)
{
    if (pixels.empty())
        return true;
    int minX = pixels.begin()->first, maxX = minX, minY = pixels.begin()->second, maxY = minY;
    for (const auto& p : pixels)
    {
        minX = std::min(minX, p.first);
        maxX = std::max(maxX, p.first);
        minY = std::min(minY, p.second);
        maxY = std::max(maxY, p.second);
    }
    bounds = C2DRectangle(C2DPoint(minX, minY), C2DPoint(maxX, maxY));
    return static_cast<std::size_t>(bounds.width) * static_cast<std::size_t>(bounds.height) == pixels.size();
}

C2DRectangle RandomRectangle(std::mt19937& random)
{
    std::uniform_int_distribution<int> position(0, 8);
    std::uniform_int_distribution<int> extent(0, 6);
    return C2DRectangle(position(random), position(random), extent(random), extent(random));
}

TEST(C2DRectangleTest, IntersectMatchesAPixelModel)
{
    std::mt19937 random(1234);
    for (int i = 0; i < 2000; ++i)
    {
        const C2DRectangle a = RandomRectangle(random);
        const C2DRectangle b = RandomRectangle(random);
        Pixels common;
        const Pixels pa = PixelsOf(a);
        for (const auto& p : PixelsOf(b))
            if (pa.count(p) != 0)
                common.insert(p);
        const C2DRectangle result = C2DRectangle::Intersect(a, b);
        // PixelsOf turns a negative extent into an empty set, so the comparison below could not
        // notice one.
        ASSERT_GE(result.width, 0);
        ASSERT_GE(result.height, 0);
        ASSERT_EQ(PixelsOf(result), common) << ::testing::PrintToString(a) << " and " << ::testing::PrintToString(b);
    }
}

struct SubtractCase
{
    C2DRectangle r;
    C2DRectangle other;
    C2DRectangle expected;
};

TEST(C2DRectangleTest, SubtractCutsOffSpanningParts)
{
    // A cut moves one edge of r to the facing edge of other: with other ending at y = 3, the top
    // becomes 3 and the height 7. A full cover moves the top to 19, and the height stops at 0.
    const SubtractCase cases[] = {
        // Spanning the whole width: the top or the bottom goes.
        {{0, 0, 10, 10}, {-1, -1, 12, 4}, {0, 3, 10, 7}},
        {{0, 0, 10, 10}, {0, 6, 10, 10}, {0, 0, 10, 6}},
        // Spanning the whole height: the left or the right goes.
        {{0, 0, 10, 10}, {-5, 0, 8, 10}, {3, 0, 7, 10}},
        {{0, 0, 10, 10}, {7, -2, 3, 20}, {0, 0, 7, 10}},
        // Covered entirely.
        {{0, 0, 10, 10}, {-1, -1, 20, 20}, {0, 19, 10, 0}},
        // A band through the middle would leave two parts: nothing changes.
        {{0, 0, 10, 10}, {0, 4, 10, 2}, {0, 0, 10, 10}},
        // Not spanning either way: nothing changes.
        {{0, 0, 10, 10}, {2, 2, 3, 3}, {0, 0, 10, 10}},
        // Spanning but not touching.
        {{0, 0, 10, 10}, {0, 20, 10, 5}, {0, 0, 10, 10}},
        {{0, 0, 10, 10}, {0, -8, 10, 5}, {0, 0, 10, 10}},
        // Huge rectangles stay in range.
        {{0, 0, kMax, kMax}, {kMin, kMin, kMax, kMax}, {0, 0, kMax, kMax}},
        {{0, 0, kMax, kMax}, {0, -1, kMax, kMax}, {0, kMax - 1, kMax, 1}},
    };
    for (const SubtractCase& c : cases)
    {
        C2DRectangle r = c.r;
        r.Subtract(c.other);
        EXPECT_EQ(r, c.expected) << ::testing::PrintToString(c.r) << " minus " << ::testing::PrintToString(c.other);
    }
}

TEST(C2DRectangleTest, SubtractNeverCutsUncoveredPixelsAndCutsExactlyWhenItCan)
{
    std::mt19937 random(99);
    for (int i = 0; i < 3000; ++i)
    {
        const C2DRectangle r = RandomRectangle(random);
        const C2DRectangle other = RandomRectangle(random);
        Pixels rest = PixelsOf(r);
        for (const auto& p : PixelsOf(other))
            rest.erase(p);

        C2DRectangle result = r;
        result.Subtract(other);
        ASSERT_GE(result.width, 0);
        ASSERT_GE(result.height, 0);
        const Pixels kept = PixelsOf(result);
        const Pixels original = PixelsOf(r);
        // Two bounds hold whatever the input: the result stays inside r, and it keeps all of rest.
        for (const auto& p : kept)
            ASSERT_EQ(original.count(p), 1u) << "grew: " << ::testing::PrintToString(r);
        for (const auto& p : rest)
            ASSERT_EQ(kept.count(p), 1u) << "cut an uncovered pixel: " << ::testing::PrintToString(r) << " minus "
                                         << ::testing::PrintToString(other);

        // A band through the middle spans r but leaves two parts, so an exact result is demanded
        // only if rest is one rectangle or empty.
        const bool spansWidth = other.x <= r.x && other.x + other.width >= r.x + r.width;
        const bool spansHeight = other.y <= r.y && other.y + other.height >= r.y + r.height;
        C2DRectangle bounds;
        if ((spansWidth || spansHeight) && IsRectangle(rest, bounds))
        {
            ASSERT_EQ(kept, rest) << ::testing::PrintToString(r) << " minus " << ::testing::PrintToString(other);
        }
    }
}

} // namespace
