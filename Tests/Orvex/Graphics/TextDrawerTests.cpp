/*
 * Checks the text drawer and the free text functions it is compared with: automatic size, redraw
 * requests, shortening, case mapping, alignment and measuring. Drawer tests feed it a changeable
 * text value and compare its picture with one drawn directly, so expected results are given as
 * text and not as stored images. The text functions are in turn checked against plain cairo calls
 * and fixed sizes. Exact sizes depend on the default font being the one installed.
 */
#include "Orvex/Graphics/CTextDrawer.h"

#include "GraphicsTestSupport.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TIArgCommand.h"
#include "Orvex/Graphics/CDIBBitmap.h"
#include "Orvex/Graphics/DefaultFont.h"
#include "Orvex/Graphics/DrawingFunctions.h"
#include "Orvex/Graphics/IDrawFont.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Orvex/Graphics/IFont.h"
#include "Orvex/Graphics/IFontDescription.h"
#include "Orvex/Graphics/TextFunctions.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <array>
#include <clocale>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Orvex::Core::C2DPoint;
using Orvex::Core::C2DRectangle;
using Orvex::Core::C2DSize;
using Orvex::Graphics::CDIBBitmap;
using Orvex::Graphics::CTextDrawer;
using Orvex::Graphics::CTextFormat;

// A text value the tests change.
class CTextValueDouble : public Orvex::Core::TIConstValue<const char*>
{
public:
    explicit CTextValueDouble(std::string text) : m_text(std::move(text)) {}
    const char* GetValue() const override { return m_text.c_str(); }
    Orvex::Core::IEventProvider& GetValueChangedEvent() const override { return m_changed; }
    // The new text is stored before listeners are told, since they read it back through GetValue.
    // A pointer obtained earlier from GetValue may no longer be valid afterwards.
    void Set(std::string text)
    {
        m_text = std::move(text);
        m_changed.Notify();
    }

private:
    std::string m_text;
    // Mutable because the const accessor has to hand out a reference that listeners can connect
    // to.
    mutable Orvex::Core::CEventProvider m_changed;
};

// Counts the drawer's redraw requests.
class CRedrawCounter : public Orvex::Core::TIArgCommand<const C2DRectangle&>
{
public:
    void Execute(const C2DRectangle&) override { ++count; }
    int count = 0;
};

// A cleared 32-bit bitmap together with a surface that draws on it. The bitmap is declared first
// so that it is destroyed last, after the surface using it. Flush the surface before looking at
// the pixels; the cairo surface from Cairo() is for the caller to destroy.
struct TextCanvas
{
    explicit TextCanvas(C2DSize size) : bitmap(size, 32), surface(nullptr)
    {
        bitmap.Clear();
        surface.reset(bitmap.CreateDrawSurface());
    }
    cairo_surface_t* Cairo() { return OrvexTest::SurfaceOver(bitmap); }

    CDIBBitmap bitmap;
    std::unique_ptr<Orvex::Graphics::IDrawSurface> surface;
};

// The drawer's picture against DrawTextInRect of the expected text, both in
// black on a transparent background with the default font.
int DifferenceFromText(CTextDrawer& drawer, const std::string& expected)
{
    // The drawer does not clip: a canvas wider than it shows any overflow.
    const C2DSize size = drawer.GetSize();
    const C2DSize canvas(160, 24);
    TextCanvas drawn(canvas);
    drawer.Draw(*drawn.surface);
    TextCanvas reference(canvas);
    // A bare surface gets the font, colour and opacity set by hand here; the drawer is expected to
    // apply the same ones itself.
    reference.surface->GetFont().SetFont(&Orvex::Graphics::GetDefaultFont());
    Orvex::Graphics::SetSourceColor(*reference.surface, {}, 1.0);
    // Uses the drawer's own size and format, so alignment is the same on both sides and only the
    // text or its look can differ.
    Orvex::Graphics::DrawTextInRect(*reference.surface, expected.c_str(), C2DRectangle(C2DPoint(0, 0), size),
                                    drawer.GetTextFormat(), nullptr);
    drawn.surface->Flush();
    reference.surface->Flush();
    cairo_surface_t* a = drawn.Cairo();
    cairo_surface_t* b = reference.Cairo();
    const int difference = OrvexTest::LargestDifference(a, b);
    cairo_surface_destroy(a);
    cairo_surface_destroy(b);
    return difference;
}

// The width of the bare text, without the padding that automatic sizing adds.
double DefaultFontTextWidth(const char* text)
{
    return Orvex::Graphics::MeasureText(text, &Orvex::Graphics::GetDefaultFont(), nullptr).size.x;
}

TEST(TextDrawer, AutoSizeIsTheTypographicLinePaddedAndRotatedBoxesSwap)
{
    CTextValueDouble text("abc");
    // The default GUI font is DejaVu Sans of character height 11.
    CTextDrawer drawer(text, true);
    EXPECT_EQ(C2DSize(23, 16), drawer.GetSize());
    // A cell height of 11 is a smaller font (em 9).
    std::unique_ptr<Orvex::Graphics::IFont> cellEleven(Orvex::Graphics::GetDefaultFont().Clone());
    cellEleven->GetDescription().SetSize(11, 0);
    drawer.SetFont(*cellEleven);
    EXPECT_EQ(C2DSize(19, 13), drawer.GetSize());
    // Going back to the first font has to restore the first size, so nothing of the smaller font
    // may linger.
    drawer.SetFont(Orvex::Graphics::GetDefaultFont());
    EXPECT_EQ(C2DSize(23, 16), drawer.GetSize());
    CTextFormat rotated;
    // A quarter turn swaps the sides: 23 by 16 becomes 16 by 23.
    rotated.escapement = 90;
    drawer.SetTextFormat(rotated);
    EXPECT_EQ(C2DSize(16, 23), drawer.GetSize());
    EXPECT_EQ(C2DSize(16, 23), drawer.GetPreferredSize(nullptr));

    // Without automatic sizing the drawer starts empty. Turning it on for the height alone gives
    // the line height of 16 and leaves the width at 0.
    CTextDrawer fixed(text, false);
    EXPECT_EQ(C2DSize(0, 0), fixed.GetSize());
    fixed.SetAutoSizeWH(false, true);
    EXPECT_EQ(C2DSize(0, 16), fixed.GetSize());
}

TEST(TextDrawer, TextChangesResizeAndColourChangesOnlyRedraw)
{
    CTextValueDouble text("abc");
    CTextDrawer drawer(text, true);
    CRedrawCounter redraws;
    drawer.GetRedrawEvent().Connect(redraws);
    const C2DSize before = drawer.GetSize();
    drawer.SetTextColor({255, 0, 0});
    // Setting the colour it already has asks for no redraw, so the count stays at 1.
    drawer.SetTextColor({255, 0, 0});
    EXPECT_EQ(1, redraws.count);
    EXPECT_EQ(before, drawer.GetSize());
    text.Set("abcdef");
    // One text change makes exactly one more request, even though it also resizes the drawer.
    EXPECT_EQ(2, redraws.count);
    EXPECT_GT(drawer.GetSize().width, before.width);
    EXPECT_EQ(before.height, drawer.GetSize().height);
    // The counter is declared after the drawer and so is destroyed before it; disconnecting keeps
    // the event from holding on to a dead listener.
    drawer.GetRedrawEvent().DisconnectAll(&redraws);
}

TEST(TextDrawer, FitModesShortenTheTextToTheWidth)
{
    struct Case
    {
        const char* text;
        int fitMode;
        const char* fitsExactly; // the width is this text's
        const char* expected;
    };
    // The width is given as a text that just fits. An empty one gives width 0, where the dots are
    // still drawn; the last case fits exactly and must stay whole. Without a fit mode the text
    // runs past its box, and abbreviating drops the space here before any letter.
    const Case cases[] = {
        {"Hello world", CTextDrawer::kFitEllipsis, "Hello...", "Hello..."},
        {"Hello world", CTextDrawer::kFitEllipsis, "", "..."},
        {"Hello world", CTextDrawer::kFitTruncate, "Hello", "Hello"},
        // A two-byte last character goes as a whole.
        {"abc\xC3\xA9", CTextDrawer::kFitTruncate, "abc", "abc"},
        {"Low Frequency", CTextDrawer::kFitAbbreviate, "LowFrequency", "LowFrequency"},
        {"Hello world", CTextDrawer::kFitNone, "Hello", "Hello world"},
        {"Hello", CTextDrawer::kFitEllipsis, "Hello", "Hello"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " -> " + c.expected);
        CTextValueDouble text(c.text);
        CTextDrawer drawer(text, false);
        drawer.SetTransparentBackground(true);
        drawer.SetFitTextMode(c.fitMode);
        CTextFormat left;
        // Left alignment pins the start of the text, so overflow runs to the right, where the
        // wider canvas shows it.
        left.horizontalAlignment = 0;
        drawer.SetTextFormat(left);
        // Rounded up because sizes are whole pixels: rounding down could leave the box a fraction
        // too narrow for the very text it is meant to fit.
        drawer.SetSize(C2DSize(static_cast<int>(std::ceil(DefaultFontTextWidth(c.fitsExactly))), 20));
        EXPECT_EQ(0, DifferenceFromText(drawer, c.expected));
    }
}

TEST(TextDrawer, CaseTransformsAreDrawn)
{
    CTextValueDouble text("MiXed");
    CTextDrawer drawer(text, true);
    drawer.SetTransparentBackground(true);
    drawer.SetSize(C2DSize(80, 20));
    drawer.SetTextTransform(CTextDrawer::kTransformUpper);
    // The reference text is already in its final case and is drawn without a transform, so a match
    // means the drawer mapped the letters itself.
    EXPECT_EQ(0, DifferenceFromText(drawer, "MIXED"));
    drawer.SetTextTransform(CTextDrawer::kTransformLower);
    EXPECT_EQ(0, DifferenceFromText(drawer, "mixed"));
}

TEST(TextDrawer, OpacityIsHonouredOnlyOverATransparentBackground)
{
    CTextValueDouble text("");
    CTextDrawer drawer(text, false);
    drawer.SetSize(C2DSize(4, 4));
    drawer.SetBackgroundColor({0, 0, 255});
    // Opacity is refused while the background is painted, and the pixel below stays fully opaque
    // blue.
    EXPECT_FALSE(drawer.SetOpacity(0.5));
    EXPECT_FALSE(drawer.IsTransparent());
    TextCanvas painted(C2DSize(4, 4));
    drawer.Draw(*painted.surface);
    painted.surface->Flush();
    EXPECT_EQ(0xFF0000FFu, OrvexTest::BitmapPixel(painted.bitmap, 2, 2));
    drawer.SetTransparentBackground(true);
    EXPECT_TRUE(drawer.SetOpacity(0.5));
    // The point lies far outside the 4 by 4 drawer: the hit test does not look at the bounds here.
    EXPECT_TRUE(drawer.HitTest(C2DPoint(-5, 100)));
}

TEST(TextFunctions, DrawTextInRectEqualsBareCairoAtTheComputedPoint)
{
    struct Case
    {
        int horizontal;
        int vertical;
    };
    // 0 is the near edge, 1 the centre and 2 the far edge. 7 is no known value: horizontally it
    // falls back to the left, vertically to the centre.
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{7, 7}})
    {
        SCOPED_TRACE(std::to_string(c.horizontal) + "," + std::to_string(c.vertical));
        const C2DRectangle rect(3, 2, 90, 30);
        CTextFormat format;
        format.horizontalAlignment = c.horizontal;
        format.verticalAlignment = c.vertical;
        TextCanvas ours(C2DSize(100, 40));
        ours.surface->GetFont().SetFont(&Orvex::Graphics::GetDefaultFont());
        Orvex::Graphics::DrawTextInRect(*ours.surface, "Gain 3 dB", rect, format, nullptr);
        ours.surface->Flush();

        // The same face and options through the same surface type, then bare
        // cairo at the point the alignment rules give.
        TextCanvas bare(C2DSize(100, 40));
        bare.surface->GetFont().SetFont(&Orvex::Graphics::GetDefaultFont());
        // The context behind the surface already has the font set above, so measuring and drawing
        // with cairo use the same face and options.
        auto* context = static_cast<cairo_t*>(bare.surface->GetObject(Orvex::Graphics::kDrawSurfaceContextId));
        cairo_font_extents_t font{};
        cairo_font_extents(context, &font);
        cairo_text_extents_t text{};
        cairo_text_extents(context, "Gain 3 dB", &text);
        // Ink that starts left of the origin widens the text by that much. With a bearing of -1
        // and an advance of 50 the width is 51, and the origin later moves 1 to the right so that
        // the ink begins at the box's edge.
        const double width = std::max(-text.x_bearing, 0.0) + text.x_advance;
        const double height = font.ascent + font.descent;
        const double x = c.horizontal == 0 ? 0 : c.horizontal == 2 ? rect.width - width
                         : c.horizontal == 1 ? (rect.width - width) * 0.5 : 0;
        const double y = c.vertical == 0 ? 0 : c.vertical == 2 ? rect.height - height : (rect.height - height) * 0.5;
        // Cairo places text by its baseline, so the ascent is added to the top of the line.
        cairo_move_to(context, rect.x + x - std::min(text.x_bearing, 0.0), rect.y + y + font.ascent);
        cairo_set_source_rgb(context, 0, 0, 0);
        cairo_show_text(context, "Gain 3 dB");
        bare.surface->Flush();

        cairo_surface_t* a = ours.Cairo();
        cairo_surface_t* b = bare.Cairo();
        // Allows one step per channel for rounding in the blending.
        EXPECT_LE(OrvexTest::LargestDifference(a, b), 1);
        cairo_surface_destroy(a);
        cairo_surface_destroy(b);
    }
}

TEST(TextFunctions, TextBoxSizeRotatesThePaddedBox)
{
    CTextFormat format;
    // The padding comes on top of the rounding: 19.6 by 12.6 would round up to only 20 by 13.
    EXPECT_EQ(C2DSize(23, 16), Orvex::Graphics::TextBoxSize({19.6, 12.6}, format));
    format.escapement = 90;
    EXPECT_EQ(C2DSize(16, 23), Orvex::Graphics::TextBoxSize({19.6, 12.6}, format));
    // Sine and cosine are equal at this angle, so both sides of the enclosing box come out the
    // same and are rounded up.
    format.escapement = 45;
    // (23 + 16) x cos 45 = 27.58.
    EXPECT_EQ(C2DSize(28, 28), Orvex::Graphics::TextBoxSize({19.6, 12.6}, format));
}

TEST(TextFunctions, CaseMappingIgnoresTheProcessLocale)
{
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    for (const char* locale : {"C", "de_DE.UTF-8"})
    {
        SCOPED_TRACE(locale);
        // A locale that is not installed is passed over and does not fail the test.
        if (std::setlocale(LC_ALL, locale) == nullptr)
            continue;
        EXPECT_EQ("\xC3\x89", Orvex::Graphics::ToUpperText("\xC3\xA9"));
        // The sharp s has to pass through unchanged while its neighbours are mapped. The literals
        // are split because a hex escape would otherwise take the following E as one more digit.
        EXPECT_EQ("stra\xC3\x9F" "e \xC3\xA4", Orvex::Graphics::ToLowerText("STRA\xC3\x9F" "E \xC3\x84"));
        // Bytes that are not UTF-8 stay.
        EXPECT_EQ("A\xFF" "B", Orvex::Graphics::ToUpperText("a\xFF" "b"));
    }
    // Restored before the test ends because the locale belongs to the whole process and would
    // reach later tests.
    std::setlocale(LC_ALL, previous.c_str());
    // Null is accepted and gives an empty string.
    EXPECT_EQ("", Orvex::Graphics::ToUpperText(nullptr));
}

TEST(TextFunctions, MeasuringWithoutASurfaceIsSafeFromSeveralThreads)
{
    // Measured on this thread before the others start, as the value they all have to reproduce.
    const double expected = DefaultFontTextWidth("Measured text");
    std::array<double, 4> widths{};
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < widths.size(); ++t)
    {
        threads.emplace_back([&widths, t] {
            // Each thread measures with its own clone, so no font object is shared between them.
            // Each also writes only its own slot, which keeps the width of the last of its 50
            // rounds.
            std::unique_ptr<Orvex::Graphics::IFont> font(Orvex::Graphics::GetDefaultFont().Clone());
            for (int i = 0; i < 50; ++i)
                widths[t] = Orvex::Graphics::MeasureText("Measured text", font.get(), nullptr).size.x;
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (double width : widths)
        EXPECT_DOUBLE_EQ(expected, width);
}

} // namespace
