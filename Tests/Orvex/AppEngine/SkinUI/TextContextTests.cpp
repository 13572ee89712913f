/*
 * Checks what a pushed text context passes on: the published PIXEL_SCALE_FACTOR variable, the
 * scaled font, the text colour and the escapement. It also covers the conversions between markup
 * sizes and pixels, and the scale published when a skin starts. The handler writes the variable to
 * the parser on each push, so the tests push a context first and then read the variable and the
 * handler's current values.
 */
#include "SkinUITestSupport.h"

#include "Orvex/Graphics/DefaultFont.h"
#include "Orvex/Graphics/IFontDescription.h"
#include "Orvex/GUI/WindowHelpers.h"

#include <clocale>
#include <cmath>
#include <limits>

namespace SkinUITest
{
namespace
{

using Orvex::AppEngine::CSkinUIElementsHandler;
using Orvex::Containers::CNamedAttributes;

// The published value is the product, 2 * 1.5 = 3, but the font grows by the element's factor
// alone, because the inherited font is not scaled by the cell again. An unusable scaling counts as
// 1, which leaves 1.5 and the same font.
TEST(SkinUITextContext, ScalingTimesTheCellsScalingIsPublishedAndScalesTheFont)
{
    struct SCase
    {
        const char* scaling;
        const char* published;
        int fontFactor;
    };
    // A formula is evaluated; one that is not finite cannot scale anything.
    const SCase cases[] = {
        {"2", "3", 2}, {"2*1.5", "4.5", 3}, {"1/0", "1.5", 1}, {"-1/0", "1.5", 1}, {"not a number", "1.5", 1},
    };
    for (const SCase& test : cases)
    {
        CScaledCellFixture fixture(1.5);
        CSkinUIElementsHandler& handler = fixture.Handler();
        // Read before the push, which replaces the current font.
        const int inherited = handler.GetCurrentFont().GetSize();
        handler.PushTextContext(Attributes({{"scaling", test.scaling}}), false);
        EXPECT_EQ(fixture.PixelScaleFactor(), test.published) << test.scaling;
        EXPECT_EQ(handler.GetCurrentFont().GetSize(), inherited * test.fontFactor) << test.scaling;
    }
}

// Each element publishes its own scale again, whatever the one before it
// published and whatever the skin defined in between.
TEST(SkinUITextContext, EveryElementPublishesItsScaleAfterAChangeOrARedefinition)
{
    CScaledCellFixture fixture(1.5);
    CSkinUIElementsHandler& handler = fixture.Handler();
    handler.PushTextContext(CNamedAttributes(), false);
    EXPECT_EQ(fixture.PixelScaleFactor(), "1.5");
    // Stands for a skin redefining the variable. The next push must write 1.5 over the 7 although
    // the handler's own scale has not changed, so skipping an unchanged value would break this.
    fixture.parser.SetVariable("PIXEL_SCALE_FACTOR", "7");
    handler.PushTextContext(CNamedAttributes(), false);
    EXPECT_EQ(fixture.PixelScaleFactor(), "1.5");
    handler.PushTextContext(Attributes({{"scaling", "2"}}), false);
    EXPECT_EQ(fixture.PixelScaleFactor(), "3");
    // The contexts are not popped, yet the scaling of 2 does not carry over: the result is 1.5 and
    // not 3.
    handler.PushTextContext(CNamedAttributes(), false);
    EXPECT_EQ(fixture.PixelScaleFactor(), "1.5");
}

TEST(SkinUITextContext, TextColourNeedsItsHash)
{
    const struct
    {
        const char* value;
        Orvex::Core::CRGBColor expected;
    } cases[] = {
        {"#ff0000", {255, 0, 0}},
        {"ff0000", Orvex::GUI::GetSystemRGBColor(0)},
    };
    for (const auto& test : cases)
    {
        CSkinUIFixture fixture;
        fixture.Handler().PushTextContext(Attributes({{"text_color", test.value}}), false);
        EXPECT_EQ(fixture.Handler().GetCurrentTextColor(), test.expected) << test.value;
    }
}

TEST(SkinUITextContext, SystemDefaultsReplaceTheInheritedStyle)
{
    CScaledCellFixture fixture(2.0);
    CSkinUIElementsHandler& handler = fixture.Handler();
    handler.PushTextContext(Attributes({{"text_color", "#00ff00"}, {"font_escapement", "90"}}), false);
    handler.PushTextContext(CNamedAttributes(), true);
    EXPECT_EQ(handler.GetCurrentTextColor(), Orvex::GUI::GetSystemRGBColor(0));
    // The default size is still multiplied by the cell scaling of 2, unlike an inherited size.
    EXPECT_EQ(handler.GetCurrentFont().GetSize(), Orvex::Graphics::GetDefaultFontDescription().GetSize() * 2);
    // The escapement is inherited even so.
    EXPECT_EQ(handler.GetCurrentFontEscapement(), 90.0);
}

// The product is bounded before it becomes an integer: 2147483647 * 2 gives the maximum, and not a
// number gives 0.
TEST(SkinUITextContext, PixelSizesRoundHalfAwayFromZeroAndSaturate)
{
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        double size;
        double scale;
        std::int32_t pixels;
    } cases[] = {
        {10.5, 1, 11},   {-10.5, 1, -11}, {100, 1.25, 125}, {1e300, 1, kMax},      {-1e300, 1, kMin},
        {inf, 1, kMax},  {-inf, 1, kMin}, {std::nan(""), 1, 0}, {5, inf, kMax}, {2147483647.0, 2, kMax},
    };
    for (const auto& test : cases)
        EXPECT_EQ(CSkinUIElementsHandler::ToPixels(test.size, test.scale), test.pixels) << test.size << "x" << test.scale;
    // The way back divides, 125 / 1.25 = 100, and gives 0 for a scale that is zero, negative or
    // not a number.
    EXPECT_EQ(CSkinUIElementsHandler::ToMarkup(125, 1.25), 100);
    EXPECT_EQ(CSkinUIElementsHandler::ToMarkup(125, 0), 0);
    EXPECT_EQ(CSkinUIElementsHandler::ToMarkup(125, -2), 0);
    EXPECT_EQ(CSkinUIElementsHandler::ToMarkup(125, std::nan("")), 0);
}

TEST(SkinUIPreParse, PixelScaleFactorFromTheHostScaleInTheClassicLocale)
{
    // Copied into a string because later setlocale calls may overwrite the returned buffer.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    for (const char* locale : {"C", "de_DE.UTF-8"})
    {
        // A locale that is not installed is skipped. The German one writes a decimal comma, so
        // formatting by locale would give "1,25".
        if (std::setlocale(LC_ALL, locale) == nullptr)
            continue;
        CSkinUIFixture fixture;
        fixture.host.skinUI->scale = 1.25;
        EXPECT_TRUE(fixture.Handler().PreParseSkinStart(Attributes({{"id", "skin"}})));
        const char* value = fixture.parser.GetVariable("PIXEL_SCALE_FACTOR");
        EXPECT_STREQ(value != nullptr ? value : "", "1.25") << locale;
        EXPECT_STREQ(fixture.host.model.GetName(), "skin");
    }
    // The locale belongs to the whole process. The checks in the loop do not leave the test on
    // failure, so this line is still reached.
    std::setlocale(LC_ALL, previous.c_str());
}

} // namespace
} // namespace SkinUITest
