/*
 * Checks the colours a gradient gives between two end colours, as bytes and as fractions of one.
 * Fixed cases pin the path through hue, saturation and value, and a seeded run compares random
 * gradients with an independent conversion written here. The last test leaves the 0 to 1 range,
 * where the reference is not used, and pins extrapolation, saturation and the case that writes no
 * colour.
 */
#include "Orvex/DataModel/Controls/CColorGradient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>

namespace
{

using Orvex::DataModel::Controls::CColorGradient;
using RGB = std::array<int, 3>;

RGB ColorAt(const CColorGradient& gradient, double position)
{
    // If GetColor writes nothing, these zeros come back as black, so a test for untouched output
    // has to call GetColor itself.
    std::uint8_t r = 0, g = 0, b = 0;
    gradient.GetColor(position, r, g, b);
    return RGB{r, g, b};
}

TEST(CColorGradient, InterpolatesInHSV)
{
    struct Case
    {
        RGB start;
        RGB end;
        double position;
        RGB expected;
    };
    // Halves lose their fraction: 0.5 * 255 = 127.5 gives 127. White to red keeps hue 0 and value
    // 255 while saturation reaches 0.5, hence 255, 127, 127. Red to blue goes from hue 0 to hue 4,
    // and the middle, 2, is green.
    const Case cases[] = {
        {{0, 0, 0}, {255, 255, 255}, 0.5, {127, 127, 127}}, {{255, 255, 255}, {255, 0, 0}, 0.5, {255, 127, 127}},
        {{255, 0, 0}, {0, 0, 255}, 0.5, {0, 255, 0}}, // through the hues, not through grey
        {{0, 0, 255}, {0, 0, 255}, 0.3, {0, 0, 255}},       {{0, 0, 0}, {255, 255, 255}, 1.0, {255, 255, 255}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.position);
        CColorGradient gradient;
        gradient.SetStartColor(c.start[0], c.start[1], c.start[2]);
        gradient.SetEndColor(c.end[0], c.end[1], c.end[2]);
        EXPECT_EQ(ColorAt(gradient, c.position), c.expected);
    }
}

TEST(CColorGradient, StartsBlackToWhite)
{
    const CColorGradient gradient;
    EXPECT_EQ(ColorAt(gradient, 0.0), (RGB{0, 0, 0}));
    EXPECT_EQ(ColorAt(gradient, 1.0), (RGB{255, 255, 255}));
}

// The textbook form (p, q, t over the fractional hue), the one the 3D colour
// maps use, as a reference model.
std::array<double, 3> ReferenceColorUnit(const RGB& low, const RGB& high, double t)
{
    // Hue is counted in sectors from 0 up to 6 and value stays on the 0 to 255 scale until the
    // end. Greys keep hue 0, and black gets saturation 0 instead of a division by zero.
    const auto toHSV = [](const RGB& c) {
        const double max = std::max({c[0], c[1], c[2]});
        const double min = std::min({c[0], c[1], c[2]});
        std::array<double, 3> hsv{0.0, max > 0 ? (max - min) / max : 0.0, max};
        if (max > min)
        {
            // Since max and min are doubles, these divisions keep their fraction. Magenta (255, 0,
            // 255) gives (0 - 255) / 255 = -1, which the next line turns into 5.
            double h = max == c[0]   ? (c[1] - c[2]) / (max - min)
                       : max == c[1] ? 2.0 + (c[2] - c[0]) / (max - min)
                                     : 4.0 + (c[0] - c[1]) / (max - min);
            hsv[0] = h < 0 ? h + 6.0 : h;
        }
        return hsv;
    };
    const auto a = toHSV(low);
    const auto b = toHSV(high);
    // The hue runs straight from one number to the other, not the shorter way round: from 0 to 5
    // it passes through 1, 2, 3 and 4.
    const double h = a[0] + (b[0] - a[0]) * t;
    const double s = a[1] + (b[1] - a[1]) * t;
    const double v = (a[2] + (b[2] - a[2]) * t) / 255.0;
    if (s <= 0.0)
        return {v, v, v};
    const double f = h - std::floor(h);
    const double p = v * (1 - s), q = v * (1 - s * f), u = v * (1 - s * (1 - f));
    // With t between 0 and 1 the hue stays between the two ends, so the sector is 0 to 5 and
    // default means 5.
    switch (static_cast<int>(std::floor(h)) % 6)
    {
    case 0: return {v, u, p};
    case 1: return {q, v, p};
    case 2: return {p, v, u};
    case 3: return {p, q, v};
    case 4: return {u, p, v};
    default: return {v, p, q};
    }
}

// Each end colour comes back within one step, colours between the ends match
// the reference model, and the unit form agrees with the byte form.
TEST(CColorGradient, MatchesTheReferenceOverASeededTable)
{
    // The fixed seed repeats the same table on each run with the same standard library; the
    // distributions may draw other numbers on another one.
    std::mt19937 random(6911);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < 500; ++i)
    {
        const RGB start{byte(random), byte(random), byte(random)};
        const RGB end{byte(random), byte(random), byte(random)};
        SCOPED_TRACE(testing::Message() << start[0] << "," << start[1] << "," << start[2] << " -> " << end[0] << ","
                                        << end[1] << "," << end[2]);
        CColorGradient gradient;
        gradient.SetStartColor(start[0], start[1], start[2]);
        gradient.SetEndColor(end[0], end[1], end[2]);
        const RGB atStart = ColorAt(gradient, 0.0);
        const RGB atEnd = ColorAt(gradient, 1.0);
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_NEAR(atStart[k], start[k], 1);
            EXPECT_NEAR(atEnd[k], end[k], 1);
        }
        const double t = std::uniform_real_distribution<double>(0.0, 1.0)(random);
        const RGB bytes = ColorAt(gradient, t);
        double unit[3];
        gradient.GetColorUnit(t, unit[0], unit[1], unit[2]);
        const std::array<double, 3> reference = ReferenceColorUnit(start, end, t);
        for (int k = 0; k < 3; ++k)
        {
            // The bytes drop their fraction, so they may lie almost a full step below the unit
            // form; the reference has no such loss and is held to 1e-9.
            EXPECT_NEAR(unit[k] * 255.0, bytes[k], 1.0);
            EXPECT_NEAR(unit[k], reference[k], 1e-9);
        }
    }
}

TEST(CColorGradient, PositionsOutsideTheRangeAreNotClamped)
{
    CColorGradient gradient;
    gradient.SetStartColor(0, 0, 0);
    gradient.SetEndColor(100, 100, 100);
    // Value runs from 0 to 100, so position 2 extrapolates to 200 and position 3 would reach 300.
    EXPECT_EQ(ColorAt(gradient, 2.0), (RGB{200, 200, 200}));
    double r = 0, g = 0, b = 0;
    gradient.GetColorUnit(2.0, r, g, b);
    EXPECT_NEAR(r, 200.0 / 255.0, 1e-12);
    // Past white the bytes saturate instead of wrapping.
    EXPECT_EQ(ColorAt(gradient, 3.0), (RGB{255, 255, 255}));

    // A hue pushed out of the six sectors leaves the output as it was.
    gradient.SetStartColor(255, 0, 0);
    // Red has hue 0 and this magenta hue 5, so position 1.5 gives 7.5, beyond the last sector. The
    // reference would fold that back with its % 6 and return a colour.
    gradient.SetEndColor(255, 0, 255);
    std::uint8_t red = 1, green = 2, blue = 3;
    gradient.GetColor(1.5, red, green, blue);
    EXPECT_EQ((RGB{red, green, blue}), (RGB{1, 2, 3}));
}

} // namespace
