/*
 * Checks how an SVG source, its root attributes, size, margins, scale and colour become a complete
 * document and a picture. The tests set these properties and then draw, hit-test or query the
 * graphics, and read back either the root tag of the written document or a pixel of a bitmap. The
 * setters need no fixed order among themselves, but the document is read only after a call that
 * draws or queries.
 */
#include "Orvex/Graphics/CSVGSourceGraphics.h"

#include "GraphicsTestSupport.h"
#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/Graphics/CDIBBitmap.h"
#include "Orvex/Graphics/IDrawSurface.h"

#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>

namespace
{

using Orvex::Core::C2DPoint;
using Orvex::Core::C2DSize;
using Orvex::Graphics::CSVGSourceGraphics;

std::string RootElement(const CSVGSourceGraphics& graphics)
{
    const std::string& document = graphics.GetDocument();
    // Cuts at the first '>', which ends the root tag as long as no attribute value holds that
    // character.
    return document.substr(0, document.find('>') + 1);
}

std::uint32_t DrawnPixel(CSVGSourceGraphics& graphics, C2DPoint point)
{
    const C2DSize size = graphics.GetSize();
    Orvex::Graphics::CDIBBitmap bitmap(size, 32);
    // Clearing first makes a pixel the graphics leaves alone read as 0.
    bitmap.Clear();
    std::unique_ptr<Orvex::Graphics::IDrawSurface> surface(bitmap.CreateDrawSurface());
    surface->SaveState();
    graphics.Draw(*surface);
    surface->RestoreState();
    surface->Flush();
    return OrvexTest::BitmapPixel(bitmap, point.x, point.y);
}

TEST(SVGSourceGraphics, WritesTheRootAtItsSize)
{
    Orvex::Containers::CNamedAttributes attributes;
    attributes.SetAttribute("fill", "red");
    CSVGSourceGraphics graphics;
    graphics.SetSource("<rect width='100' height='50'/>", &attributes);
    graphics.SetSize(C2DSize(100, 50));
    // The rectangle names no fill of its own: it is red because it inherits the attribute written
    // on the root. Pixels read as alpha, red, green, blue.
    EXPECT_EQ(0xFFFF0000u, DrawnPixel(graphics, C2DPoint(50, 25)));
    EXPECT_EQ("<svg fill=\"red\" width=\"100.000000\" height=\"50.000000\" viewBox=\"0 0 100.000000 50.000000\">",
              RootElement(graphics));
    EXPECT_EQ("</svg>\n", graphics.GetDocument().substr(graphics.GetDocument().size() - 7));
}

TEST(SVGSourceGraphics, MarginsAndScaleAreWrittenInTheClassicLocale)
{
    // Copied into a string because a later setlocale call may overwrite the storage the returned
    // pointer refers to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    CSVGSourceGraphics graphics;
    graphics.SetSource("", nullptr);
    graphics.SetScale(2);
    graphics.SetHMargin(5);
    graphics.SetVMargin(5);
    graphics.SetSize(C2DSize(100, 50));
    // Asked while the comma locale is still in force, so numbers written on its account would show
    // a comma if they followed the process locale.
    EXPECT_FALSE(graphics.HitTest(C2DPoint(1, 1)));
    std::setlocale(LC_ALL, previous.c_str());
    // Each side loses both margins and is then divided by the scale: (100 - 2 x 5) / 2 = 45 and
    // (50 - 2 x 5) / 2 = 20. The inner graphics below keeps the undivided 90 by 40.
    EXPECT_EQ("<svg width=\"45.000000\" height=\"20.000000\" viewBox=\"0 0 45.000000 20.000000\">",
              RootElement(graphics));
    EXPECT_EQ(C2DSize(90, 40), graphics.GetGraphics().GetSize());
    // The skip comes last, so the sizes are checked even where the locale is not installed.
    if (!german)
        GTEST_SKIP() << "no decimal-comma locale installed";
}

TEST(SVGSourceGraphics, GivenViewBoxIsKeptAndValuesAreEscaped)
{
    Orvex::Containers::CNamedAttributes attributes;
    attributes.SetAttribute("viewBox", "0 0 10 10");
    attributes.SetAttribute("id", "a\"b&c");
    CSVGSourceGraphics graphics;
    graphics.SetSource("", &attributes);
    graphics.SetSize(C2DSize(20, 20));
    // Called for its effect on the document; the answer does not matter here.
    graphics.IsTransparent();
    const std::string root = RootElement(graphics);
    EXPECT_NE(std::string::npos, root.find(" id=\"a&quot;b&amp;c\""));
    // The first and last finds agree only when the attribute occurs once, so no second viewBox was
    // added from the size.
    EXPECT_EQ(root.find("viewBox"), root.rfind("viewBox"));
    EXPECT_NE(std::string::npos, root.find("viewBox=\"0 0 10 10\""));
}

TEST(SVGSourceGraphics, ColourChangeReparsesAtTheNextDraw)
{
    CSVGSourceGraphics graphics;
    graphics.SetSource("<rect width='100%' height='100%' fill='currentColor'/>", nullptr);
    graphics.SetSize(C2DSize(8, 8));
    graphics.SetColor({0, 0, 255});
    EXPECT_EQ(0xFF0000FFu, DrawnPixel(graphics, C2DPoint(4, 4)));
    // Only the colour changes between the two draws, so a picture kept from the first one would
    // still be blue here.
    graphics.SetColor({0, 255, 0});
    EXPECT_EQ(0xFF00FF00u, DrawnPixel(graphics, C2DPoint(4, 4)));
}

TEST(SVGSourceGraphics, TransparencyAndHitsFollowTheRenderedDrawing)
{
    CSVGSourceGraphics graphics;
    graphics.SetSource("<rect width='100%' height='100%' fill='white'/>"
                       "<rect width='50%' height='100%' fill='#202020'/>",
                       nullptr);
    graphics.SetSize(C2DSize(10, 10));
    EXPECT_FALSE(graphics.IsTransparent());
    // The dark left half is opaque yet not hit, while the white right half is, so a hit depends on
    // the colour drawn and not on coverage alone. The point at x = 10 lies just past the last
    // column.
    EXPECT_FALSE(graphics.HitTest(C2DPoint(2, 5)));
    EXPECT_TRUE(graphics.HitTest(C2DPoint(7, 5)));
    EXPECT_FALSE(graphics.HitTest(C2DPoint(10, 5)));
    EXPECT_FALSE(graphics.SetOpacity(0.5));
    // The new content leaves the last tenth of the width uncovered, which is enough to make the
    // whole transparent.
    graphics.SetContent("<rect width='90%' height='100%' fill='white'/>");
    EXPECT_TRUE(graphics.IsTransparent());
    EXPECT_EQ(std::string("<rect width='90%' height='100%' fill='white'/>"), graphics.GetContent());
}

TEST(SVGSourceGraphics, UnparsableMarkupDrawsNothingAndSizesToTheMargins)
{
    Orvex::Containers::CNamedAttributes attributes;
    attributes.SetAttribute("viewBox", "0 0 30 20");
    CSVGSourceGraphics graphics;
    graphics.SetSource("<rect width='10' height='10' fill='red'/>", &attributes);
    graphics.SetScale(2);
    graphics.SetHMargin(3);
    graphics.UpdateSize();
    // The viewBox gives 30 x 20, so the size is 30 x 2 + 2 x 3 = 66 by 20 x 2 = 40.
    EXPECT_EQ(C2DSize(66, 40), graphics.GetSize());

    graphics.SetSource("<rect", &attributes);
    graphics.UpdateSize();
    EXPECT_EQ(nullptr, graphics.GetGraphics().GetImage());
    // With no picture only the horizontal margins are left: 2 x 3 = 6 wide and 0 high.
    EXPECT_EQ(C2DSize(6, 0), graphics.GetSize());
    graphics.SetSize(C2DSize(20, 20));
    EXPECT_FALSE(graphics.HitTest(C2DPoint(10, 10)));
    EXPECT_EQ(0u, DrawnPixel(graphics, C2DPoint(10, 10)));
}

// A scale that is not positive sizes nothing: the margins divided by it
// would be infinite.
TEST(SVGSourceGraphics, ScaleThatIsNotPositiveWritesZeroSizes)
{
    CSVGSourceGraphics graphics;
    graphics.SetSource("", nullptr);
    graphics.SetHMargin(4);
    graphics.SetScale(0);
    graphics.SetSize(C2DSize(30, 20));
    EXPECT_FALSE(graphics.IsTransparent() && graphics.HitTest(C2DPoint(1, 1)));
    EXPECT_EQ("<svg width=\"0.000000\" height=\"0.000000\" viewBox=\"0 0 0.000000 0.000000\">",
              RootElement(graphics));
}

} // namespace
