/*
 * Checks the colour bar drawn by CColorScaleGraphics inside a CGUIColorScaleViewer. The axis
 * configuration turns each sample's place into a value, the value's share of the range becomes t,
 * and the gradient turns t into a packed colour word that is stored in a cell buffer and stretched
 * over the bar. Samples are read after a paint. The last tests cover scales with nothing sensible
 * to draw and the redraw event.
 */
#include "Orvex/DataModel/GUIWidgets/CColorScaleGraphics.h"
#include "Orvex/DataModel/GUIWidgets/CGUIColorScaleViewer.h"

#include "Orvex/Core/C2DSize.h"
#include "Orvex/DataModel/GUIWidgets/CColorCellBuffer.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/Graphics/IBitmap.h"

#include "Orvex/DataModel/GUIWidgets/GraphRecordingSurface.h"
#include "Orvex/Graphics/GraphicsTestSupport.h"
#include "Orvex/Graphics/ImageCatalogTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

// The colour scale: its samples along the axis, their colours through the
// HSV gradient, and the words it stores.
namespace
{

using Orvex::Core::C2DSize;
using Orvex::Core::CRGBColor;
using Orvex::DataModel::Controls::CColorGradient;
using Orvex::DataModel::GUIWidgets::CColorCellBuffer;
using Orvex::DataModel::GUIWidgets::CGUIColorScaleViewer;
using Orvex::DataModel::Objects::CParamInfo;
using Orvex::DataModel::Objects::kParamReal;
using OrvexTest::Graphs::CGraphCanvas;

// Packs a pixel with alpha in the top byte, then red, green and blue. Each byte is widened before
// its shift, since 255 << 24 does not fit a signed int.
std::uint32_t Word(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return (std::uint32_t{a} << 24) | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}

// A viewer bound to its own real parameter info and set to a size, ready to paint. Painting and
// reading go through the real Draw path.
struct CScale
{
    CScale(int width, int height, double min = 0.0, double max = 1.0) : info(kParamReal, min, max, min)
    {
        scale.GetAxisConfig().SetParamInfo(&info);
        Graphics().SetSize(C2DSize(width, height));
    }

    Orvex::DataModel::GUIWidgets::CColorScaleGraphics& Graphics() { return scale.GetScaleGraphics(); }

    // The painted picture.
    OrvexTest::Surface Paint()
    {
        // The canvas has the size of the bar, so pixel coordinates in the picture are those of the
        // bar.
        const C2DSize size = Graphics().GetSize();
        CGraphCanvas canvas(size.width, size.height);
        Graphics().Draw(canvas.surface);
        // The canvas ends with this function, so the returned surface holds a reference of its own
        // to keep the image alive.
        return OrvexTest::Surface(cairo_surface_reference(canvas.image.get()));
    }

    // The computed samples, in order along the bar.
    std::vector<std::uint32_t> Samples()
    {
        // The samples are read from what a draw leaves behind, so a paint must come first; without
        // it, settings made since the last draw could be missing.
        Paint();
        std::vector<std::uint32_t> words;
        auto& buffer = const_cast<CColorCellBuffer&>(Graphics().GetSampleBuffer());
        // A vertical bar keeps its samples in a column one cell wide. A single sample lies at row
        // 0, cell 0 either way, so it needs no such distinction.
        const bool vertical = Graphics().GetSampleCount() > 1 && buffer.GetSize().width == 1;
        for (int i = 0; i < Graphics().GetSampleCount(); ++i)
            words.push_back(vertical ? buffer.Row(i)[0] : buffer.Row(0)[i]);
        return words;
    }

    // Declared before the viewer, and so destroyed after it: the axis configuration points to this
    // info for as long as it lives.
    CParamInfo info;
    CGUIColorScaleViewer scale;
};

TEST(ColorScaleGraphics, OneSamplePerPixelOrPerPosition)
{
    CScale scale(100, 8);
    const auto samples = scale.Samples();
    ASSERT_EQ(samples.size(), 100u);
    // 255 x 50 / 99 = 128.8: channels truncate.
    EXPECT_EQ(samples[50], Word(255, 128, 128, 128));
    EXPECT_EQ(samples.front(), Word(255, 0, 0, 0));
    EXPECT_EQ(samples.back(), Word(255, 255, 255, 255));
    // A 1:1 stretch shows each sample in its own column.
    const auto picture = scale.Paint();
    EXPECT_EQ(OrvexTest::SurfacePixel(picture.get(), 50, 4), samples[50]);

    scale.scale.GetAxisConfig().SetPositionsCount(5);
    const auto five = scale.Samples();
    ASSERT_EQ(five.size(), 5u);
    // Five positions give t = 0, 1/4, 1/2, 3/4 and 1. The grey levels are cut, not rounded: 63.75
    // becomes 63, 127.5 becomes 127 and 191.25 becomes 191.
    const std::vector<std::uint32_t> expected = {Word(255, 0, 0, 0), Word(255, 63, 63, 63), Word(255, 127, 127, 127),
                                                 Word(255, 191, 191, 191), Word(255, 255, 255, 255)};
    EXPECT_EQ(five, expected);
}

TEST(ColorScaleGraphics, VerticalReversedAndLogarithmicBars)
{
    CScale vertical(6, 50);
    vertical.Graphics().SetOrientation(1);
    auto picture = vertical.Paint();
    // A vertical bar runs upwards: the maximum, white, is in the top row and the minimum, black,
    // in the bottom one. Reversing the axis swaps them.
    EXPECT_EQ(OrvexTest::SurfacePixel(picture.get(), 3, 0), Word(255, 255, 255, 255));
    EXPECT_EQ(OrvexTest::SurfacePixel(picture.get(), 3, 49), Word(255, 0, 0, 0));
    vertical.scale.GetAxisConfig().SetReverse(true);
    picture = vertical.Paint();
    EXPECT_EQ(OrvexTest::SurfacePixel(picture.get(), 3, 0), Word(255, 0, 0, 0));

    CScale log(100, 4, 20.0, 20000.0);
    log.scale.GetAxisConfig().SetLogScale(true);
    // The value at place p is 20 x 1000^p, which passes half of the range only at about p = 0.9.
    // So about 90 of the 100 samples are dark, where a linear bar would have about half. Red is
    // enough to count by, because the colours are grey.
    int low = 0;
    for (std::uint32_t word : log.Samples())
        low += ((word >> 16) & 0xFF) < 128 ? 1 : 0;
    EXPECT_GT(low, 80);
}

TEST(ColorScaleGraphics, ColoursRunThroughTheHuesBetweenTheEnds)
{
    struct Case
    {
        const char* name;
        CRGBColor low;
        CRGBColor high;
        std::vector<std::uint32_t> expected;
    };
    // Hues are counted in sectors: red 0, yellow 1, green 2, cyan 3, blue 4, magenta 5. The line
    // between two hues is straight, so 5 to 0 walks back through all of them instead of taking the
    // short way from 5 over 6.
    const Case cases[] = {
        {"red to blue: yellow, green, cyan",
         {255, 0, 0},
         {0, 0, 255},
         {Word(255, 255, 0, 0), Word(255, 255, 255, 0), Word(255, 0, 255, 0), Word(255, 0, 255, 255),
          Word(255, 0, 0, 255)}},
        {"hue 5 to 0: through 4 ... 1, never across the wrap",
         {255, 0, 255},
         {255, 0, 0},
         {Word(255, 255, 0, 255), Word(255, 0, 0, 255), Word(255, 0, 255, 255), Word(255, 0, 255, 0),
          Word(255, 255, 255, 0), Word(255, 255, 0, 0)}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CScale scale(100, 4);
        // One position for each expected colour puts the samples on whole hues, where the channels
        // are exactly 0 or 255.
        scale.scale.GetAxisConfig().SetPositionsCount(static_cast<int>(c.expected.size()));
        scale.Graphics().SetLowColor(c.low);
        scale.Graphics().SetHighColor(c.high);
        EXPECT_EQ(scale.Samples(), c.expected);
    }
    // Red to white keeps hue 0: green and blue rise together.
    CScale scale(100, 4);
    scale.scale.GetAxisConfig().SetPositionsCount(3);
    scale.Graphics().SetLowColor({255, 0, 0});
    const auto samples = scale.Samples();
    ASSERT_EQ(samples.size(), 3u);
    // Halfway to white the red channel is still full while the other two are equal, so only the
    // saturation has dropped.
    EXPECT_EQ((samples[1] >> 16) & 0xFF, 255u);
    EXPECT_EQ((samples[1] >> 8) & 0xFF, samples[1] & 0xFF);
}

// The bar gives the gradient t as it comes: an axis zoomed and offset past
// the range's end runs on along the hue line (red to blue through 4, 5, 6),
// and where the hue leaves the six sectors a sample keeps the colour before
// it. Channels truncate (127.5 reads 127).
TEST(ColorScaleGraphics, TGoesUnclampedToTheGradient)
{
    CScale scale(5, 4);
    scale.scale.GetAxisConfig().SetZoom(2.0);
    scale.scale.GetAxisConfig().SetOffset(2.0); // t from 1 to 1.5
    scale.Graphics().SetLowColor({255, 0, 0});
    scale.Graphics().SetHighColor({0, 0, 255});
    // t takes the values 1, 1.125, 1.25, 1.375 and 1.5, and the hue is 4t: 4, 4.5, 5, 5.5 and 6.
    // Hue 6 is outside the sectors, so the last sample repeats the one before it.
    const std::vector<std::uint32_t> expected = {Word(255, 0, 0, 255), Word(255, 127, 0, 255), Word(255, 255, 0, 255),
                                                 Word(255, 255, 0, 127), Word(255, 255, 0, 127)};
    EXPECT_EQ(scale.Samples(), expected);
}

// The colour-map cells (not the bar) are premultiplied words of a gradient
// that only ever sees t in 0..1.
TEST(ColorScaleGraphics, CellWordsArePremultipliedAndTHeldToTheUnitRange)
{
    CColorGradient gradient;
    // White at alpha 128 is stored as 255 x 128 / 255 = 128 in each colour channel.
    EXPECT_EQ(CColorCellBuffer::Pixel(gradient, 1.0, 128), Word(128, 128, 128, 128));
    // 0.5 x 255 = 127.5 is rounded up here, while the colour channels of the bar are cut.
    EXPECT_EQ(CColorCellBuffer::AlphaOf(0.5), 128);
    struct Case
    {
        double t;
        double held;
    };
    // Infinity is held to the upper end like any large t, but NaN goes to the start of the
    // gradient.
    const Case cases[] = {{2.0, 1.0},
                          {-1.0, 0.0},
                          {std::numeric_limits<double>::quiet_NaN(), 0.0},
                          {std::numeric_limits<double>::infinity(), 1.0}};
    // Hue 0 to 4, whose line leaves the six sectors beyond 1.5.
    gradient.SetStartColor(255, 0, 0);
    gradient.SetEndColor(0, 0, 255);
    for (const Case& c : cases)
        EXPECT_EQ(CColorCellBuffer::Pixel(gradient, c.t, 255), CColorCellBuffer::Pixel(gradient, c.held, 255)) << c.t;

    CScale scale(20, 4);
    scale.Graphics().SetOpacity(0.5);
    const auto samples = scale.Samples();
    // With opacity 0.5 the white end of the bar also has its channels scaled by the alpha.
    EXPECT_EQ(samples.back(), Word(128, 128, 128, 128));
}

TEST(ColorScaleGraphics, DegenerateScalesPaintNothingAndReturn)
{
    CGUIColorScaleViewer unbound;
    unbound.GetScaleGraphics().SetSize(C2DSize(30, 4));
    CGraphCanvas canvas(30, 4);
    unbound.GetScaleGraphics().Draw(canvas.surface);
    // A word of 0 is fully transparent, which shows that a viewer without an info left the canvas
    // untouched.
    EXPECT_EQ(OrvexTest::SurfacePixel(canvas.image.get(), 10, 2), 0u);
    EXPECT_FALSE(unbound.IsMouseSensitive());

    struct Case
    {
        const char* name;
        int width;
        int positions;
        double min;
        bool log;
    };
    // Widths of 0 and 1 and a single position leave no distance between samples; the huge count
    // would ask for billions of them; and a logarithm cannot start at -1.
    const Case cases[] = {
        {"width 0", 0, -1, 0.0, false},      {"width 1", 1, -1, 0.0, false},
        {"1 position", 30, 1, 0.0, false},   {"2147483647 positions", 30, 2147483647, 0.0, false},
        {"log from -1", 30, -1, -1.0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CScale scale(c.width, 4, c.min, 1.0);
        scale.scale.GetAxisConfig().SetPositionsCount(c.positions);
        scale.scale.GetAxisConfig().SetLogScale(c.log);
        scale.Paint();
        // The samples are bounded by the pixels of the bar, not by its positions. 30 is the widest
        // bar in the table, so it serves as the limit for each case.
        EXPECT_LE(scale.Graphics().GetSampleCount(), 30);
    }
}

TEST(ColorScaleGraphics, ConfigurationAndSettersRedraw)
{
    CScale scale(20, 4);
    OrvexTest::CCatalogRedraws redraws;
    // Connected after CScale has set the info and the size, so neither of these is counted.
    scale.Graphics().GetRedrawEvent().Connect(redraws);
    scale.scale.GetAxisConfig().SetReverse(true);
    scale.Graphics().SetOrientation(1);
    scale.Graphics().SetOrientation(1);
    scale.Graphics().SetLowColor({1, 2, 3});
    scale.Graphics().SetHighColor({1, 2, 3});
    scale.Graphics().SetOpacity(0.2);
    EXPECT_EQ(redraws.count, 4);
}

} // namespace
