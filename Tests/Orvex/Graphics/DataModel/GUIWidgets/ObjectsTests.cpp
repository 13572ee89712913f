/*
 * Draws the 3D objects while their GL calls are recorded, then checks the number, order and
 * arguments of those calls. A drawing test builds a source of fixed functions, moves it into the
 * object, opens a recording on a fresh log, calls Draw and reads the log. Tests that watch or
 * change a source after the move take a reference to it first. The colour scale and the change
 * notifications are checked without a log.
 */
#include "Orvex/Graphics/DataModel/GUIWidgets/C3DColorSurface.h"
#include "Orvex/Graphics/DataModel/GUIWidgets/CHSVColorScale.h"
#include "Orvex/Graphics/DataModel/GUIWidgets/C3DGrid.h"
#include "Orvex/Graphics/DataModel/GUIWidgets/C3DXYZCurves.h"
#include "Orvex/Graphics/DataModel/GUIWidgets/GL3DObjectLimits.h"

#include "Orvex/Core/ICommand.h"

#include "Orvex/Graphics/DataModel/GUIWidgets/FixedSources.h"
#include "Orvex/Graphics/GUI/OpenGL/RecordingGLCalls.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>

namespace OrvexTest
{
namespace
{

namespace G = Orvex::DataModel::GUIWidgets;

class CChangeCount final : public Orvex::Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0;
};

// Surface quads are sent as four separate vertices each, with none shared between neighbours, so
// the count is a plain division.
std::size_t QuadsOf(const GLCallLog& gl)
{
    return gl.Count("Vertex3d") / 4;
}

TEST(ColorSurface, QuadCountsFollowTheSampleCounts)
{
    struct Case
    {
        int xSamples;
        int ySamples;
        std::size_t quads;
        std::size_t begins;
    };
    // Samples of n by m make (n - 1) * (m - 1) quads: 2 by 3 gives 1 * 2 = 2, and -1 stands for
    // 128 samples, so 127 * 127. A single sample or none on either axis leaves no quad, and then
    // not even an empty Begin and End pair is sent.
    const Case cases[] = {
        {-1, -1, 127 * 127, 1}, {2, 3, 2, 1}, {1, 5, 0, 0}, {5, 1, 0, 0}, {0, 4, 0, 0}, {3, 2, 2, 1},
    };
    for (const Case& c : cases)
    {
        auto source = std::make_unique<CFunctionSurface>([](double, double) { return 0.5; }, c.xSamples, c.ySamples);
        // Taken before the move: the unique_ptr is empty afterwards, but the source stays at the
        // same address, so the reference remains good while the surface lives.
        CFunctionSurface& counted = *source;
        G::C3DColorSurface surface(std::move(source));
        GLCallLog gl;
        // Declared after the log, so the recording ends before the log it writes to is destroyed.
        // Both are new for each case, which keeps the counts apart.
        ScopedGLRecording recording(gl);
        surface.Draw();
        EXPECT_EQ(QuadsOf(gl), c.quads) << c.xSamples << "x" << c.ySamples;
        EXPECT_EQ(gl.Count("Begin"), c.begins) << c.xSamples << "x" << c.ySamples;
        EXPECT_EQ(gl.Count("Begin"), gl.Count("End"));
        if (c.quads > 0)
        {
            // Every sample once per frame.
            const int nx = c.xSamples == -1 ? 128 : c.xSamples;
            const int ny = c.ySamples == -1 ? 128 : c.ySamples;
            EXPECT_EQ(counted.evaluations, nx * ny);
        }
    }
}

TEST(ColorSurface, TwoByThreeSamplesMakeOneColumnOfTwoQuadsWithTheirHeightsAndColours)
{
    // Height x + y / 2: every vertex shows where it was sampled.
    auto source = std::make_unique<CFunctionSurface>([](double x, double y) { return (x + y) / 2; }, 2, 3);
    G::C3DColorSurface surface(std::move(source));
    surface.SetOpacity(0.75f);
    GLCallLog gl;
    ScopedGLRecording recording(gl);
    surface.Draw();
    const std::vector<GLCall> vertices = gl.Only("Vertex3d");
    const std::vector<GLCall> colours = gl.Only("Color4d");
    ASSERT_EQ(vertices.size(), 8u);
    // The column is walked upwards in y, first from 0 to 0.5 and then from 0.5 to 1. The edge at
    // 0.5 belongs to both quads, so its two vertices are sent twice.
    const double expected[8][2] = {{0, 0}, {1, 0}, {1, 0.5}, {0, 0.5}, {0, 0.5}, {1, 0.5}, {1, 1}, {0, 1}};
    for (std::size_t i = 0; i < 8; ++i)
    {
        const double x = expected[i][0], y = expected[i][1], z = (x + y) / 2;
        EXPECT_EQ(vertices[i].args, (std::vector<double>{x, y, z})) << i;
        // Black to white: grey at the height, the object's opacity as alpha.
        EXPECT_NEAR(colours[i].args[0], z, 1e-12) << i;
        EXPECT_NEAR(colours[i].args[2], z, 1e-12) << i;
        EXPECT_EQ(colours[i].args[3], 0.75) << i;
    }
    const std::vector<GLCall> modes = gl.Only("PolygonMode");
    ASSERT_EQ(modes.size(), 1u);
    EXPECT_EQ(modes[0].args, (std::vector<double>{GL_FRONT_AND_BACK, GL_FILL}));
}

TEST(ColorSurface, DiscretePositionsSetTheStepAndStylesSetThePolygonMode)
{
    auto source = std::make_unique<CFunctionSurface>([](double, double) { return 2.0; }, 3, 2);
    source->x.positions = 5; // a step of 1 / 4
    // With a step of 0.25 the three columns lie at 0.25, 0.5 and 0.75. Vertex 1 is the right side
    // of the first quad, at 0.5, and vertex 5 that of the second, at 0.75.
    source->x.start = 0.25;
    G::C3DColorSurface surface(std::move(source));
    struct Case
    {
        int style;
        GLenum mode;
    };
    // A style outside 0 to 2, such as 7, is drawn filled.
    for (const Case c : {Case{0, GL_POINT}, Case{1, GL_LINE}, Case{2, GL_FILL}, Case{7, GL_FILL}})
    {
        surface.SetDrawStyle(c.style);
        GLCallLog gl;
        ScopedGLRecording recording(gl);
        surface.Draw();
        EXPECT_EQ(gl.Only("PolygonMode").at(0).args[1], c.mode) << c.style;
        const std::vector<GLCall> vertices = gl.Only("Vertex3d");
        ASSERT_EQ(vertices.size(), 8u);
        EXPECT_EQ(vertices[1].args[0], 0.5);
        EXPECT_EQ(vertices[5].args[0], 0.75);
        // Heights out of range are drawn where they are, coloured as clamped.
        EXPECT_EQ(vertices[0].args[2], 2.0);
        EXPECT_NEAR(gl.Only("Color4d")[0].args[0], 1.0, 1e-12);
    }
}

TEST(ColorSurface, SampleCountsFromMarkupAreCappedPerFrame)
{
    auto source = std::make_unique<CFunctionSurface>([](double, double) { return 0.0; }, INT_MAX, 2);
    CFunctionSurface& counted = *source;
    G::C3DColorSurface surface(std::move(source));
    GLCallLog gl;
    ScopedGLRecording recording(gl);
    surface.Draw();
    // The cap applies to each axis by itself: x is cut down to it while y keeps its 2 samples.
    // That leaves cap * 2 heights to ask for and one row of cap - 1 quads.
    const long cap = G::GL3DObjectLimits::kMaxSurfaceSamplesPerAxis;
    EXPECT_EQ(counted.evaluations, cap * 2);
    EXPECT_EQ(QuadsOf(gl), static_cast<std::size_t>(cap - 1));
}

TEST(ColorSurface, PropertyAndModelChangesRepaintOnlyWhenSomethingChanged)
{
    auto source = std::make_unique<CFunctionSurface>([](double, double) { return 0.0; });
    CFunctionSurface& model = *source;
    G::C3DColorSurface surface(std::move(source));
    CChangeCount changes;
    surface.GetChangedEvent().Connect(changes);
    // Black and solid are what the surface starts with, so setting them again changes nothing and
    // must not notify.
    surface.SetLowColor(G::RGBBytes{0, 0, 0});
    surface.SetDrawStyle(G::k3DDrawSolid);
    EXPECT_EQ(changes.count, 0);
    surface.SetLowColor(G::RGBBytes{10, 0, 0});
    surface.SetHighColor(G::RGBBytes{0, 0, 200});
    surface.SetDrawStyle(G::k3DDrawPoints);
    // Three setters with new values and this model change make the four notifications.
    model.changed.Notify();
    EXPECT_EQ(changes.count, 4);
    // Hiding notifies once, and the model change after it is held back because nothing visible
    // depends on it: 4 + 1 = 5.
    surface.SetVisible(false);
    model.changed.Notify();
    EXPECT_EQ(changes.count, 5) << "hidden: only the visibility change";
    // The counter is declared after the surface and so is destroyed first; disconnecting keeps the
    // event from holding a dead command.
    surface.GetChangedEvent().DisconnectAll(&changes);
}

TEST(HSVColorScale, EndsComeBackAndHuesRunWithoutWrapping)
{
    G::CHSVColorScale scale;
    struct Case
    {
        G::RGBBytes low;
        G::RGBBytes high;
        double t;
        G::RGBComponents expected;
    };
    // The last case in numbers: the value is (128 + 255) / 2 = 191.5 and the saturation 0.5 at hue
    // 0. Red is therefore 191.5 / 255, and green and blue are half of that.
    const Case cases[] = {
        {{0, 0, 0}, {255, 255, 255}, 0.5, {0.5, 0.5, 0.5}},
        {{0, 0, 0}, {255, 255, 255}, 0.0, {0, 0, 0}},
        {{255, 0, 0}, {0, 0, 255}, 0.0, {1, 0, 0}},
        {{255, 0, 0}, {0, 0, 255}, 1.0, {0, 0, 1}},
        // Red (hue 0) to blue (hue 4) passes green (hue 2), not magenta.
        {{255, 0, 0}, {0, 0, 255}, 0.5, {0, 1, 0}},
        // A grey end has no saturation: half-way is half saturated.
        {{128, 128, 128}, {255, 0, 0}, 0.5, {0.75 * 191.5 / 255 + 0.25 * 191.5 / 255, 0.5 * 191.5 / 255 * 1.0,
                                              0.5 * 191.5 / 255}},
    };
    for (const Case& c : cases)
    {
        // The one scale serves all cases, so each call has to replace both ends completely.
        scale.SetEnds(c.low, c.high);
        const G::RGBComponents colour = scale.ColorAt(c.t);
        EXPECT_NEAR(colour.r, c.expected.r, 1e-9) << c.t;
        EXPECT_NEAR(colour.g, c.expected.g, 1e-9) << c.t;
        EXPECT_NEAR(colour.b, c.expected.b, 1e-9) << c.t;
    }
}

TEST(Grid, OriginInsideTheRangeGivesElevenGraduationsPerAxisEndingOnTheEnds)
{
    G::C3DGrid grid(MakeAxis(11, 0.5), MakeAxis(11, 0.5), MakeAxis(11, 0.5));
    grid.SetOpacity(0.5f);
    GLCallLog gl;
    ScopedGLRecording recording(gl);
    grid.Draw();
    const std::vector<GLCall> vertices = gl.Only("Vertex3f");
    // Three axes, eleven graduations, two lines of two vertices each.
    ASSERT_EQ(vertices.size(), 3u * 11u * 4u);
    for (int axis = 0; axis < 3; ++axis)
    {
        std::vector<double> graduations;
        // A graduation takes four vertices, so the first vertex of graduation g on an axis is
        // number (axis * 11 + g) * 4. Its coordinate along that same axis is the graduation's
        // position.
        for (int g = 0; g < 11; ++g)
            graduations.push_back(vertices[static_cast<std::size_t>((axis * 11 + g) * 4)].args[axis]);
        // Eleven samples over 0 to 1 make a step of 0.1. The walk starts at the origin and goes up
        // to the end, 6 graduations, then from one step below the origin down to the start, 5
        // more.
        const std::vector<double> expected = {0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 0.4, 0.3, 0.2, 0.1, 0.0};
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(graduations[i], expected[i], 1e-6) << "axis " << axis << " #" << i;
    }
    const std::vector<GLCall> colours = gl.Only("Color4f");
    // One colour call serves all three axes, with the grid's opacity as its alpha.
    ASSERT_EQ(colours.size(), 1u);
    EXPECT_NEAR(colours[0].args[0], 225.0 / 255.0, 1e-6);
    EXPECT_EQ(colours[0].args[3], 0.5);
}

TEST(Grid, CountsOfOneOrLessDrawNothingAndHugeCountsAreCapped)
{
    for (const int bad : {1, 0, -5})
    {
        // One unusable axis stops the whole grid, although the other two have eleven samples.
        G::C3DGrid grid(MakeAxis(11), MakeAxis(bad), MakeAxis(11));
        GLCallLog gl;
        ScopedGLRecording recording(gl);
        grid.Draw();
        EXPECT_EQ(gl.Count("Begin"), 0u) << bad;
    }
    // Positions counts up to the largest int make steps too small to end;
    // an infinite one makes a step of 0.
    for (const double positions : {2147483647.0, HUGE_VAL})
    {
        // A sample count of -1 lets the positions count set the step on x. The other two axes have
        // 2 graduations each, which are known and can be subtracted.
        G::C3DGrid grid(MakeAxis(-1, 0.0, 0.0, 1.0, positions), MakeAxis(2), MakeAxis(2));
        GLCallLog gl;
        ScopedGLRecording recording(gl);
        grid.Draw();
        // The subtraction is unsigned: if too little were drawn it would wrap to a huge number,
        // and the upper limit below would catch it.
        const std::size_t xLines = gl.Count("Vertex3f") / 4 - 2 - 2;
        EXPECT_LE(xLines, static_cast<std::size_t>(G::GL3DObjectLimits::kMaxGridGraduationsPerAxis)) << positions;
        EXPECT_GE(xLines, 1u) << positions;
    }
}

// The value origin goes to the y axis of the curve. In the drawn ribbon it becomes the x or the y
// of the edge points O, depending on which of the two curves it belongs to.
std::unique_ptr<CFunctionCurve> Curve(std::function<double(double)> f, double valueOrigin = 0.0)
{
    auto curve = std::make_unique<CFunctionCurve>(std::move(f));
    curve->y.origin = valueOrigin;
    return curve;
}

TEST(XYZCurves, PositionCountsBelowTwoDrawNothingAndTwoDrawOneSegmentAndOneQuad)
{
    for (const int count : {0, 1, -3})
    {
        G::C3DXYZCurves curves(Curve([](double) { return 0.0; }), Curve([](double) { return 0.0; }));
        curves.SetPositionsCount(count);
        GLCallLog gl;
        ScopedGLRecording recording(gl);
        curves.Draw();
        EXPECT_EQ(gl.Count("Begin"), 0u) << count;
    }
    // X(a) = a and Y(b) = 1 - b. With two positions, a and b are 0 and then 1, so P0 = (0, 1, 0)
    // and P1 = (1, 0, 1). The edge points O take x = 0.25 and y = 0.5 from the origins and keep
    // the height of their P.
    G::C3DXYZCurves curves(Curve([](double a) { return a; }, 0.25), Curve([](double b) { return 1 - b; }, 0.5));
    curves.SetPositionsCount(2);
    curves.SetColor(G::RGBBytes{255, 0, 51});
    curves.SetOpacity(0.4f);
    GLCallLog gl;
    ScopedGLRecording recording(gl);
    curves.Draw();
    // The first Begin is the line and the second the ribbon. The translation has to sit between
    // the push and the pop, or it would shift whatever is drawn next.
    EXPECT_EQ(gl.StateCalls(), (std::vector<std::string>{"PushMatrix", "Translatef", "Begin", "End", "Begin", "End",
                                                          "PopMatrix"}));
    const std::vector<GLCall> vertices = gl.Only("Vertex3f");
    ASSERT_EQ(vertices.size(), 2u + 6u);
    // The segment P0-P1: P_k = (X(a_k), Y(b_k), (a_k + b_k) / 2).
    EXPECT_EQ(vertices[0].args, (std::vector<double>{0, 1, 0}));
    EXPECT_EQ(vertices[1].args, (std::vector<double>{1, 0, 1}));
    // The ribbon O0 P0 P1 O1 (and two vertices that make no quad).
    EXPECT_EQ(vertices[2].args, (std::vector<double>{0.25, 0.5, 0}));
    EXPECT_EQ(vertices[3].args, vertices[0].args);
    EXPECT_EQ(vertices[4].args, vertices[1].args);
    EXPECT_EQ(vertices[5].args, (std::vector<double>{0.25, 0.5, 1}));
    const std::vector<GLCall> colours = gl.Only("Color4f");
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_FLOAT_EQ(static_cast<float>(colours[0].args[3]), 0.4f);
    // The ribbon gets half the line's opacity: 0.4 / 2 = 0.2. The 0.2 below it is the blue
    // component, 51 / 255.
    EXPECT_FLOAT_EQ(static_cast<float>(colours[1].args[3]), 0.2f);
    EXPECT_FLOAT_EQ(static_cast<float>(colours[0].args[2]), 0.2f);
}

TEST(XYZCurves, PositionCountsFromMarkupAreCappedPerFrame)
{
    G::C3DXYZCurves curves(Curve([](double a) { return a; }), Curve([](double b) { return b; }));
    curves.SetPositionsCount(INT_MAX);
    GLCallLog gl;
    ScopedGLRecording recording(gl);
    curves.Draw();
    const std::size_t cap = G::GL3DObjectLimits::kMaxCurvePositions;
    // The line sends two vertices for each segment, the ribbon two at its start and then four for
    // each segment. For two positions that is 2 + 2 + 4 = 8, as in the test above.
    EXPECT_EQ(gl.Count("Vertex3f"), 2 * (cap - 1) + 2 + 4 * (cap - 1));
}

TEST(Objects, PointsStyleOfASurfaceStaysInForceForTheRibbonDrawnAfterIt)
{
    GLCallLog gl;
    ScopedGLRecording recording(gl);
    G::C3DColorSurface root(std::make_unique<CFunctionSurface>([](double, double) { return 0.0; }, 2, 2));
    root.SetDrawStyle(G::k3DDrawPoints);
    auto* curves = new G::C3DXYZCurves(Curve([](double) { return 0.0; }), Curve([](double) { return 0.0; }));
    curves->SetPositionsCount(3);
    root.AddChild(curves, nullptr);
    // The root sends its own calls before those of its child, so the child inherits the polygon
    // mode the root has set.
    root.Draw();
    const std::vector<std::string> state = gl.StateCalls();
    EXPECT_EQ(gl.Count("PolygonMode"), 1u);
    // The ribbon's quads come after the only polygon mode, which asked for points.
    const auto mode = std::find(state.begin(), state.end(), "PolygonMode");
    const auto lastBegin = std::find(state.rbegin(), state.rend(), "Begin");
    // Turns the reverse iterator into an index from the front: for the last of 5 entries it gives
    // 5 - 0 - 1 = 4. If no Begin were recorded it would give -1 and the check would fail.
    EXPECT_LT(mode - state.begin(), state.rend() - lastBegin - 1);
    EXPECT_EQ(gl.Only("PolygonMode")[0].args[1], GL_POINT);
    EXPECT_EQ(gl.Only("Begin").back().args[0], GL_QUADS);
}

} // namespace
} // namespace OrvexTest
