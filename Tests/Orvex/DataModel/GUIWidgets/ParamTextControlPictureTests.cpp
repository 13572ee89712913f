/*
 * Captures the window with the text control in each of its five states and compares the control's
 * part with references drawn straight through cairo in the same run, which must match exactly. It
 * then compares the same part with a stored picture, where a small difference is allowed. Colours,
 * references and the slots of the stored picture are all indexed by the state's value and so share
 * one order. The steps act on a single control, each starting from what the one before left, so
 * their sequence matters.
 */
#include "KnobFixture.h"

#include "Orvex/DataModel/GUIWidgets/CGUIParamTextControl.h"
#include "Orvex/Graphics/CDIBBitmap.h"
#include "Orvex/Graphics/DefaultFont.h"
#include "Orvex/Graphics/IDrawFont.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Platform/Windowing/CapturedImage.h"

#include "Orvex/Graphics/GraphicsTestSupport.h"
#include "Support/CapturedPictureFixture.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// What the window shows of the parameter text control in each state: the
// state's colour of text, exactly as bare cairo draws the same text at the
// same point over the same background. The five references side by side are
// a fixture (rewritten with HALVANE_REGENERATE_FIXTURES=1).
namespace OrvexTest
{
namespace
{

namespace P = Orvex::DataModel::GUIWidgets::PushableWidget;
namespace W = Platform::Windowing;
using Orvex::Core::CRGBColor;
using Orvex::DataModel::GUIWidgets::CGUIParamTextControl;

// The control, the reference bitmaps and the slots of the stored picture all take this size, so
// changing it means regenerating the fixture.
constexpr int kTextControlWidth = 60;
constexpr int kTextControlHeight = 20;
// The fixture's root widget colour, under the transparent control.
const CRGBColor kTextControlBackground{200, 210, 220};
// Disabled, normal, focused, hovered, pushed: far enough apart that no
// state's picture passes for another's.
const std::array<CRGBColor, 5> kTextStateColors = {CRGBColor{150, 150, 150}, CRGBColor{0, 0, 0}, CRGBColor{0, 0, 200},
                                                   CRGBColor{200, 0, 0}, CRGBColor{0, 140, 0}};

// The enum's value is the index, so the colour table has to keep the enum's order.
const CRGBColor& StateColor(P::EStateValue state)
{
    return kTextStateColors[static_cast<std::size_t>(state)];
}

std::string TextControlStatesFixture()
{
    return std::string(HALVANE_TEST_DATA_DIR) + "/Graphics/param-text-control-states.png";
}

void SetCairoColor(cairo_t* context, const CRGBColor& color)
{
    // Cairo takes channels from 0 to 1, so 200 becomes about 0.784. Dividing by 255.0 keeps the
    // division in floating point.
    cairo_set_source_rgb(context, color.red / 255.0, color.green / 255.0, color.blue / 255.0);
}

// Bare cairo: the background painted, the text in the colour, centred in the
// box as the default text format centres it, with the default GUI font.
W::CapturedImage BareCairoText(const char* text, const CRGBColor& color)
{
    Orvex::Graphics::CDIBBitmap bitmap(Orvex::Core::C2DSize(kTextControlWidth, kTextControlHeight), 32);
    {
        // The surface lives only in this block: it is flushed and destroyed before the bitmap's
        // pixels are read below.
        std::unique_ptr<Orvex::Graphics::IDrawSurface> surface(bitmap.CreateDrawSurface());
        surface->GetFont().SetFont(&Orvex::Graphics::GetDefaultFont());
        // The font is set through the surface, but all measuring and drawing goes to its cairo
        // context directly, past the library's own text code.
        auto* context = static_cast<cairo_t*>(surface->GetObject(Orvex::Graphics::kDrawSurfaceContextId));
        SetCairoColor(context, kTextControlBackground);
        cairo_paint(context);
        cairo_font_extents_t font{};
        cairo_font_extents(context, &font);
        cairo_text_extents_t extents{};
        cairo_text_extents(context, text, &extents);
        // A negative bearing means ink to the left of the origin, which widens the text and moves
        // the origin right by as much. With bearing -1 and advance 30 the width is 31 and x is (60
        // - 31) / 2 + 1 = 15.5.
        const double width = std::max(-extents.x_bearing, 0.0) + extents.x_advance;
        // The line's height comes from the font, not from the glyphs, so the baseline is the same
        // for any text. With ascent 11 and descent 3 it lies at (20 - 14) / 2 + 11 = 14.
        const double height = font.ascent + font.descent;
        cairo_move_to(context, (kTextControlWidth - width) * 0.5 - std::min(extents.x_bearing, 0.0),
                      (kTextControlHeight - height) * 0.5 + font.ascent);
        SetCairoColor(context, color);
        cairo_show_text(context, text);
        surface->Flush();
    }
    W::CapturedImage image;
    image.width = kTextControlWidth;
    image.height = kTextControlHeight;
    // Rows go in from the top with alpha forced to opaque, just as Shown does it, so both pictures
    // have the same layout.
    for (int y = 0; y < kTextControlHeight; ++y)
        for (int x = 0; x < kTextControlWidth; ++x)
            image.pixels.push_back(BitmapPixel(bitmap, x, y) | 0xFF000000u);
    return image;
}

// Returns the largest gap in any one colour channel at any pixel, 0 for equal pictures. Alpha is
// left out, and b must be at least as large as a.
int LargestDifferenceOf(const W::CapturedImage& a, const W::CapturedImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            for (const int shift : {0, 8, 16})
                largest = std::max(largest, std::abs(static_cast<int>((a.At(x, y) >> shift) & 0xFF) -
                                                     static_cast<int>((b.At(x, y) >> shift) & 0xFF)));
    return largest;
}

class ParamTextControlPictures : public KnobFixtureTest
{
protected:
    void SetUp() override
    {
        KnobFixtureTest::SetUp();
        SetUpParam(0.0);
        param.SetValue(0.25);
        // The arguments run normal, disabled, hovered, focused, pushed, which is not the order of
        // the colour table; StateColor looks each one up by name.
        control.SetTextColors(StateColor(P::Normal), &StateColor(P::Disabled), &StateColor(P::Hovered),
                              &StateColor(P::Focused), &StateColor(P::Pushed));
        control.SetSize(Orvex::Core::C2DSize(kTextControlWidth, kTextControlHeight));
        Host(control);
    }
    void TearDown() override
    {
        // A failed assertion can end the test with the button still down, so it is released here
        // in any case.
        Left(false);
        KnobFixtureTest::TearDown();
    }
    // The control's part of the window's capture.
    ::testing::AssertionResult Shown(W::CapturedImage& panel)
    {
        // Pending messages are handled first, so the capture includes the repaint that the last
        // step caused.
        Pump();
        W::CapturedImage window;
        if (!m_system.CaptureWindow(m_top, window))
            return ::testing::AssertionFailure() << "no capture";
        panel.width = kTextControlWidth;
        panel.height = kTextControlHeight;
        // The pixels are appended below, so whatever the caller's image held has to go first.
        panel.pixels.clear();
        for (int y = 0; y < kTextControlHeight; ++y)
            for (int x = 0; x < kTextControlWidth; ++x)
                panel.pixels.push_back(window.At(kWidgetAt.x + x, kWidgetAt.y + y) | 0xFF000000u);
        return ::testing::AssertionSuccess();
    }

    CGUIParamTextControl control{&param, nullptr, true, false};
};

TEST_F(ParamTextControlPictures, EachStateShowsBareCairoTextInItsColour)
{
    struct Step
    {
        const char* name;
        P::EStateValue state;
        std::function<void()> act;
    };
    // Hovering comes while the control still has the focus and must win over it, and pushing
    // relies on the pointer already being there. The last step releases the button before
    // disabling the control.
    const std::vector<Step> steps = {
        {"normal", P::Normal, [] {}},
        {"focused", P::Focused, [this] { control.SetFocus(true); }},
        {"hovered", P::Hovered, [this] { PointerTo(30, 10); }},
        {"pushed", P::Pushed, [this] { Left(true); }},
        {"disabled", P::Disabled,
         [this] {
             Left(false);
             control.SetEnabled(false);
         }},
    };
    // The references draw the text the control itself reports. An empty one would leave only
    // background to compare.
    const std::string text = control.GetTextBinding().GetValue();
    ASSERT_FALSE(text.empty());
    // Filled by state, not by step: normal is the first step but goes to the slot of its enum
    // value.
    std::vector<W::CapturedImage> references(steps.size());
    for (const Step& step : steps)
        references[static_cast<std::size_t>(step.state)] = BareCairoText(text.c_str(), StateColor(step.state));

    const std::string fixture = TextControlStatesFixture();
    // After rewriting the file the test carries on and checks the control against the new picture.
    if (HalvaneTests::RegeneratingPictureFixtures())
    {
        ASSERT_TRUE(HalvaneTests::WritePicture(HalvaneTests::SideBySide(references), fixture));
    }
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        step.act();
        ASSERT_EQ(control.GetState().GetValue(), step.state);
        W::CapturedImage panel;
        ASSERT_TRUE(Shown(panel));
        const std::size_t state = static_cast<std::size_t>(step.state);
        EXPECT_EQ(LargestDifferenceOf(panel, references[state]), 0);
        // Compares with the next state's reference, wrapping from 4 to 0, to prove that the exact
        // match above can tell colours apart.
        EXPECT_GT(LargestDifferenceOf(panel, references[(state + 1) % references.size()]), 1)
            << "another state's colour passes for this one";
        // The fixture pins the text itself: a rasteriser update may move
        // its edges by a little.
        const int fromFixture =
            HalvaneTests::LargestChannelDifference(panel, fixture, static_cast<int>(state) * kTextControlWidth, 0);
        // A negative result means the file could not be compared, and it would slip through the
        // upper limit below. The state picks the slot: state 3 starts at x = 3 x 60 = 180.
        EXPECT_GE(fromFixture, 0) << "unreadable fixture " << fixture;
        EXPECT_LE(fromFixture, 2);
    }
}

} // namespace
} // namespace OrvexTest
