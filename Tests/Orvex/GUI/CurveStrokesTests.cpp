#include "Orvex/GUI/CurveStrokes.h"

#include "Orvex/GUI/ICurveStrokeSource.h"
#include "Orvex/Graphics/CairoDrawSurface.h"
#include "Orvex/Graphics/IDrawPath.h"

#include "Orvex/Graphics/RecordingDrawPath.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <vector>

namespace OrvexTest
{
namespace
{

using Orvex::GUI::CCurveStrokeInput;
using Orvex::GUI::ClampCurveValue;
using Orvex::Graphics::IDrawPath;
using Orvex::Graphics::IDrawSurface;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A curve given as a function of the normalized position; every evaluation
// is recorded with its flag.
class CFunctionCurve final : public Orvex::GUI::ICurveStrokeSource
{
public:
    explicit CFunctionCurve(std::function<double(double)> function, double zeroPosition = 0.0)
        : m_function(std::move(function)), m_zeroPosition(zeroPosition)
    {
    }

    double GetNormalizedValueAt(double position, bool flag) override
    {
        positions.push_back(position);
        flags.push_back(flag);
        return m_function(position);
    }

    double ValueToPosition(double value) override { return value == 0.0 ? m_zeroPosition : kNaN; }

    std::vector<double> positions;
    std::vector<bool> flags;

private:
    std::function<double(double)> m_function;
    double m_zeroPosition;
};

// A curve whose values are given at some normalized positions (exact keys);
// elsewhere `otherwise`.
std::function<double(double)> ValuesAt(std::map<double, double> values, double otherwise)
{
    return [values, otherwise](double position) {
        const auto found = values.find(position);
        return found != values.end() ? found->second : otherwise;
    };
}

using Drawing::CPathStep;
using Drawing::CRecordingPath;

struct CStroke
{
    bool filled;
    std::vector<CPathStep> steps;
};

// The path of a cairo surface, with every move, line and close since the
// last clear written down.
// A cairo surface over an image that writes down each stroked and filled
// path.
class CRecordingSurface final : public Orvex::Graphics::CairoDrawSurface
{
public:
    explicit CRecordingSurface(cairo_t* context) : CairoDrawSurface(context), m_path(CairoDrawSurface::GetPath()) {}

    IDrawPath& GetPath() override { return m_path; }
    void StrokePath() override
    {
        strokes.push_back({false, m_path.steps});
        CairoDrawSurface::StrokePath();
    }
    void FillPath() override
    {
        strokes.push_back({true, m_path.steps});
        CairoDrawSurface::FillPath();
    }

    std::vector<CStroke> strokes;

private:
    CRecordingPath m_path;
};

// An image with a recording surface over it, optionally clipped to a band
// of the position axis (x, horizontal curves).
class CCurveCanvas
{
public:
    CCurveCanvas(int width, int height)
        : m_image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), m_context(cairo_create(m_image)),
          surface(m_context)
    {
        cairo_set_line_join(m_context, CAIRO_LINE_JOIN_ROUND);
    }
    ~CCurveCanvas()
    {
        cairo_destroy(m_context);
        cairo_surface_destroy(m_image);
    }
    CCurveCanvas(const CCurveCanvas&) = delete;
    CCurveCanvas& operator=(const CCurveCanvas&) = delete;

    void ClipBand(double x, double width)
    {
        cairo_rectangle(m_context, x, 0, width, cairo_image_surface_get_height(m_image));
        cairo_clip(m_context);
    }

    // What the curve graphics sets up: the value axis up, positions on pixel
    // centres.
    void UseCurveTransform()
    {
        cairo_translate(m_context, 0, cairo_image_surface_get_height(m_image));
        cairo_scale(m_context, 1, -1);
        cairo_translate(m_context, 0.5, 0.5);
    }

    std::uint32_t Pixel(int x, int y)
    {
        cairo_surface_flush(m_image);
        std::uint32_t word = 0;
        std::memcpy(&word,
                    cairo_image_surface_get_data(m_image) +
                        static_cast<std::size_t>(y) * static_cast<std::size_t>(cairo_image_surface_get_stride(m_image)) +
                        4 * static_cast<std::size_t>(x),
                    4);
        return word;
    }

private:
    cairo_surface_t* m_image;
    cairo_t* m_context;

public:
    CRecordingSurface surface;
};

enum class ERoutine
{
    Bars,
    Line,
    Filled,
    MinMax
};

const char* RoutineName(ERoutine routine)
{
    switch (routine)
    {
    case ERoutine::Bars:
        return "bars";
    case ERoutine::Line:
        return "line";
    case ERoutine::Filled:
        return "filled";
    case ERoutine::MinMax:
        return "min-max";
    }
    return "?";
}

void Draw(ERoutine routine, IDrawSurface& surface, const CCurveStrokeInput& input)
{
    switch (routine)
    {
    case ERoutine::Bars:
        Orvex::GUI::DrawCurveBars(surface, input);
        break;
    case ERoutine::Line:
        Orvex::GUI::DrawCurveLine(surface, input);
        break;
    case ERoutine::Filled:
        Orvex::GUI::DrawCurveFilled(surface, input);
        break;
    case ERoutine::MinMax:
        Orvex::GUI::DrawCurveMinMax(surface, input);
        break;
    }
}

CCurveStrokeInput Input(CFunctionCurve& curve, int width, int height, int count, double step)
{
    CCurveStrokeInput input(curve, width, height);
    input.sampleCount = count;
    input.step = step;
    return input;
}

TEST(CurveStrokes, ClampCurveValueMapsNonFiniteValuesOutsideTheAxis)
{
    const struct
    {
        double value;
        double expected;
    } cases[] = {{kInf, 2.0}, {-kInf, -1.0}, {kNaN, -1.0}, {0.25, 0.25}, {3.5, 3.5}, {-0.5, -0.5}, {0.0, 0.0}};
    for (const auto& c : cases)
        EXPECT_EQ(ClampCurveValue(c.value), c.expected) << c.value;
}

// Width 11 and height 11: positions 0 to 10, value coordinates v x 10.
TEST(CurveStrokes, LineDrawsInfinityAtTwiceTheAxisAndNaNOneAxisBelow)
{
    CFunctionCurve curve(ValuesAt({{0.3, kInf}, {0.5, kNaN}, {0.7, -kInf}}, 0.5));
    CCurveCanvas canvas(11, 11);
    Orvex::GUI::DrawCurveLine(canvas.surface, Input(curve, 11, 11, 11, 1.0));
    ASSERT_EQ(canvas.surface.strokes.size(), 1u);
    const std::vector<CPathStep>& steps = canvas.surface.strokes[0].steps;
    ASSERT_EQ(steps.size(), 11u);
    EXPECT_EQ(steps[0].kind, 'M');
    for (std::size_t i = 0; i < steps.size(); ++i)
    {
        const double expected = i == 3 ? 20.0 : (i == 5 || i == 7) ? -10.0 : 5.0;
        EXPECT_DOUBLE_EQ(steps[i].x, static_cast<double>(i));
        EXPECT_DOUBLE_EQ(steps[i].y, expected) << "sample " << i;
        if (i > 0)
        {
            EXPECT_EQ(steps[i].kind, 'L');
        }
    }
}

TEST(CurveStrokes, BarsGoFromTheBaselineToClampedValuesAndSkipSamplesOnIt)
{
    // The value axis puts 0 at 0.5: the baseline is at 5.
    CFunctionCurve curve(ValuesAt({{0.0, 0.5}, {0.2, kInf}, {0.4, 0.5}, {0.6, kNaN}, {0.8, 0.9}}, 0.5), 0.5);
    CCurveCanvas canvas(6, 11);
    Orvex::GUI::DrawCurveBars(canvas.surface, Input(curve, 6, 11, 6, 1.0));
    // Samples 0 and 2 sit on the baseline, 5 evaluates to the default 0.5 too.
    const std::vector<std::vector<CPathStep>> expected = {
        {{'M', 1, 5}, {'L', 1, 20}}, {{'M', 3, 5}, {'L', 3, -10}}, {{'M', 4, 5}, {'L', 4, 9}}};
    ASSERT_EQ(canvas.surface.strokes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        const std::vector<CPathStep>& steps = canvas.surface.strokes[i].steps;
        ASSERT_EQ(steps.size(), 2u);
        for (std::size_t j = 0; j < 2; ++j)
        {
            EXPECT_EQ(steps[j].kind, expected[i][j].kind);
            EXPECT_DOUBLE_EQ(steps[j].x, expected[i][j].x) << "bar " << i;
            EXPECT_DOUBLE_EQ(steps[j].y, expected[i][j].y) << "bar " << i;
        }
    }
}

// 99 wide: samples every 2 px from 0 to the last pixel, 98; the clip is a
// band of x.
TEST(CurveStrokes, WalkStartsOneStepBeforeTheClipAndEndsOneStepPastIt)
{
    const struct
    {
        double clipX;
        double clipWidth;
        double firstX;
        double lastX;
    } cases[] = {
        {50, 50, 48, 98},  // right half: one step before its edge
        {51, 49, 50, 98},  // an edge between samples: the sample before it is more than a step away
        {0, 50, 0, 50},    // left half: up to the last sample before one step past it
        {20, 10.5, 18, 32},
    };
    for (ERoutine routine : {ERoutine::Line, ERoutine::Filled, ERoutine::Bars})
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << RoutineName(routine) << ", clip at " << c.clipX);
            CFunctionCurve curve([](double) { return 0.25; });
            CCurveCanvas canvas(99, 20);
            canvas.ClipBand(c.clipX, c.clipWidth);
            Draw(routine, canvas.surface, Input(curve, 99, 20, 50, 2.0));
            ASSERT_FALSE(canvas.surface.strokes.empty());
            const std::vector<CPathStep>& first = canvas.surface.strokes.front().steps;
            const std::vector<CPathStep>& last = canvas.surface.strokes.back().steps;
            ASSERT_FALSE(first.empty());
            EXPECT_DOUBLE_EQ(first.front().x, c.firstX);
            // The filled area ends on the baseline under its last point.
            const std::size_t lastPoint = routine == ERoutine::Filled ? last.size() - 3 : last.size() - 1;
            EXPECT_DOUBLE_EQ(last[lastPoint].x, c.lastX);
            // The curve is sampled at the walked positions only.
            EXPECT_DOUBLE_EQ(curve.positions.front(), c.firstX / 98.0);
        }
    }
}

// 11 wide: the last pixel is 10; the value at position 1 is 0.9.
TEST(CurveStrokes, LineAndAreaEndAtTheValueAtOneWhenTheSamplesStopShort)
{
    const auto function = [](double position) { return position == 1.0 ? 0.9 : 0.3; };
    const struct
    {
        const char* name;
        int count;
        double clipWidth;
        std::size_t points;
        double lastX;
        double lastY;
    } cases[] = {
        {"samples up to 5: the edge point", 6, 11, 7, 10, 9},
        {"samples reach the last pixel", 11, 11, 11, 10, 9},
        {"clip ends before the samples do", 6, 2.5, 4, 3, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        {
            CFunctionCurve curve(function);
            CCurveCanvas canvas(11, 11);
            canvas.ClipBand(0, c.clipWidth);
            Orvex::GUI::DrawCurveLine(canvas.surface, Input(curve, 11, 11, c.count, 1.0));
            ASSERT_EQ(canvas.surface.strokes.size(), 1u);
            ASSERT_EQ(canvas.surface.strokes[0].steps.size(), c.points);
            const CPathStep& last = canvas.surface.strokes[0].steps.back();
            EXPECT_EQ(last.kind, 'L');
            EXPECT_DOUBLE_EQ(last.x, c.lastX);
            EXPECT_DOUBLE_EQ(last.y, c.lastY);
        }
        {
            CFunctionCurve curve(function, 0.1);
            CCurveCanvas canvas(11, 11);
            canvas.ClipBand(0, c.clipWidth);
            Orvex::GUI::DrawCurveFilled(canvas.surface, Input(curve, 11, 11, c.count, 1.0));
            ASSERT_EQ(canvas.surface.strokes.size(), 1u);
            const CStroke& area = canvas.surface.strokes[0];
            EXPECT_TRUE(area.filled);
            // The baseline before the first point, after the last and the close.
            ASSERT_EQ(area.steps.size(), c.points + 3);
            EXPECT_EQ(area.steps[0].kind, 'M');
            EXPECT_DOUBLE_EQ(area.steps[0].x, 0.0);
            EXPECT_DOUBLE_EQ(area.steps[0].y, 1.0);
            const std::size_t n = area.steps.size();
            EXPECT_DOUBLE_EQ(area.steps[n - 3].x, c.lastX);
            EXPECT_DOUBLE_EQ(area.steps[n - 3].y, c.lastY);
            EXPECT_DOUBLE_EQ(area.steps[n - 2].x, c.lastX);
            EXPECT_DOUBLE_EQ(area.steps[n - 2].y, 1.0);
            EXPECT_EQ(area.steps[n - 1].kind, 'Z');
        }
    }
}

// Width 3: columns of half-pixel samples; the column of 2.5 is never finished.
TEST(CurveStrokes, MinMaxDrawsEachFinishedColumnAndTheJoinsBetweenColumns)
{
    CFunctionCurve curve(ValuesAt({{0.0, 0.5}, {0.25, 0.2}, {0.5, 0.8}, {0.75, 0.3}, {1.0, 0.3}, {1.25, 0.9}}, 0.0));
    CCurveCanvas canvas(3, 11);
    canvas.ClipBand(2, 1); // ignored
    Orvex::GUI::DrawCurveMinMax(canvas.surface, Input(curve, 3, 11, 2, 0.5));
    const double expected[][4] = {
        {0, 5, 0, 5},     // column 0: one value
        {0, 5, 0.5, 2},   // into column 1
        {0.5, 2, 1, 8},   // column 1: minimum to maximum
        {1, 8, 1.5, 3},   // into column 2
        {1.5, 3, 1.5, 3}, // column 2: an equal value keeps the first
        {2, 3, 2.5, 9},   // into column 3
    };
    ASSERT_EQ(canvas.surface.strokes.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i)
    {
        const std::vector<CPathStep>& steps = canvas.surface.strokes[i].steps;
        ASSERT_EQ(steps.size(), 2u);
        EXPECT_DOUBLE_EQ(steps[0].x, expected[i][0]) << "segment " << i;
        EXPECT_DOUBLE_EQ(steps[0].y, expected[i][1]) << "segment " << i;
        EXPECT_DOUBLE_EQ(steps[1].x, expected[i][2]) << "segment " << i;
        EXPECT_DOUBLE_EQ(steps[1].y, expected[i][3]) << "segment " << i;
    }
}

TEST(CurveStrokes, StepsThatCannotAdvanceOrWalksPast32BitsDrawNothing)
{
    const struct
    {
        double step;
        int count;
        bool lineDraws; // the sample count bounds the line and the area
    } cases[] = {
        {0.0, 10, false}, {kNaN, 10, false}, {-1.0, 10, false}, {kInf, 10, false}, {1e-7, 10, true},
    };
    for (ERoutine routine : {ERoutine::Bars, ERoutine::Line, ERoutine::Filled, ERoutine::MinMax})
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << RoutineName(routine) << ", step " << c.step);
            CFunctionCurve curve([](double) { return 0.5; });
            CCurveCanvas canvas(1000, 10);
            Draw(routine, canvas.surface, Input(curve, 1000, 10, c.count, c.step));
            const bool bounded = routine == ERoutine::Line || routine == ERoutine::Filled;
            const bool draws = bounded && c.lineDraws;
            EXPECT_EQ(!canvas.surface.strokes.empty(), draws);
            EXPECT_LE(curve.positions.size(), 12u);
        }
    }
}

TEST(CurveStrokes, AxesFollowTheOrientationAndTheFlagReachesTheCurve)
{
    for (bool vertical : {false, true})
    {
        for (bool flag : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "vertical " << vertical << ", flag " << flag);
            CFunctionCurve curve([](double position) { return position; });
            // Drawn untransformed: the canvas only needs to hold the position axis.
            CCurveCanvas canvas(40, 40);
            CCurveStrokeInput input = Input(curve, vertical ? 21 : 11, vertical ? 11 : 21, 11, 1.0);
            input.vertical = vertical;
            input.evaluationFlag = flag;
            Orvex::GUI::DrawCurveLine(canvas.surface, input);
            ASSERT_EQ(canvas.surface.strokes.size(), 1u);
            const std::vector<CPathStep>& steps = canvas.surface.strokes[0].steps;
            ASSERT_EQ(steps.size(), 11u);
            // Position axis 11 long, value axis 21: the last sample is (10, 20).
            EXPECT_DOUBLE_EQ(steps.back().x, 10.0);
            EXPECT_DOUBLE_EQ(steps.back().y, 20.0);
            for (bool seen : curve.flags)
                EXPECT_EQ(seen, flag);
        }
    }
}

TEST(CurveStrokes, AOnePixelAxisIsSampledAtZero)
{
    for (ERoutine routine : {ERoutine::Bars, ERoutine::Line, ERoutine::Filled, ERoutine::MinMax})
    {
        SCOPED_TRACE(RoutineName(routine));
        CFunctionCurve curve([](double position) { return position; });
        CCurveCanvas canvas(4, 4);
        Draw(routine, canvas.surface, Input(curve, 1, 4, 2, 0.5));
        ASSERT_FALSE(curve.positions.empty());
        for (double position : curve.positions)
            EXPECT_TRUE(position == 0.0 || position == 1.0) << position;
    }
}

// A partial repaint gives the pixels a full one gives inside its clip, also
// when the clip lies between the last sample and the last pixel. Cairo
// rasterizes a piece of a polyline a few levels apart from the whole and
// joins differ from caps at the clip's edges, so the clip's inner columns
// are compared with a tolerance far below a missing segment's ink.
TEST(CurveStrokes, PartialRepaintsMatchTheFullPaintInsideTheirClip)
{
    constexpr int kWidth = 101;
    constexpr int kHeight = 40;
    constexpr int kTolerance = 32;
    const auto wave = [](double position) { return 0.5 + 0.4 * std::sin(position * 17.0); };
    const struct
    {
        int x;
        int width;
    } clips[] = {{50, 51}, {23, 9}, {0, 30}, {80, 21}};
    for (ERoutine routine : {ERoutine::Line, ERoutine::Filled, ERoutine::Bars})
    {
        // 31 samples 2 px apart end at 60; the line goes on to the edge.
        CFunctionCurve fullCurve(wave, 0.3);
        CCurveCanvas full(kWidth, kHeight);
        full.UseCurveTransform();
        Draw(routine, full.surface, Input(fullCurve, kWidth, kHeight, 31, 2.0));
        for (const auto& clip : clips)
        {
            SCOPED_TRACE(testing::Message() << RoutineName(routine) << ", clip at " << clip.x);
            CFunctionCurve curve(wave, 0.3);
            CCurveCanvas partial(kWidth, kHeight);
            partial.ClipBand(clip.x, clip.width);
            partial.UseCurveTransform();
            Draw(routine, partial.surface, Input(curve, kWidth, kHeight, 31, 2.0));
            int largestDifference = 0;
            int ink = 0;
            for (int y = 0; y < kHeight; ++y)
            {
                for (int x = clip.x + 1; x < clip.x + clip.width - 1; ++x)
                {
                    const int fullAlpha = static_cast<int>(full.Pixel(x, y) >> 24);
                    largestDifference =
                        std::max(largestDifference, std::abs(fullAlpha - static_cast<int>(partial.Pixel(x, y) >> 24)));
                    ink += fullAlpha;
                }
            }
            EXPECT_GT(ink, 255 * clip.width / 2);
            EXPECT_LE(largestDifference, kTolerance);
        }
    }
}

} // namespace
} // namespace OrvexTest
