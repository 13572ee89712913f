/*
 * Checks which colour the parameter text control uses in each state, how dragging, the wheel and
 * the fine-edit triggers act on it, and which pixels the zoom selector's outline covers. The
 * colour fallbacks are read from a bare control that has no parameter. The gesture tests host a
 * control bound to the fixture's parameter, and the outline is drawn onto a canvas and read back
 * pixel by pixel.
 */
#include "KnobFixture.h"

#include "Orvex/DataModel/GUIWidgets/CGUIParamTextControl.h"
#include "Orvex/DataModel/GUIWidgets/CGUIXYZoomSelectorGraphics.h"

#include "Orvex/Graphics/ImageCatalogTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

// The parameter text control's state colours and knob gestures through the
// headless back end, and the zoom selector's outline.
namespace OrvexTest
{
namespace
{

namespace P = Orvex::DataModel::GUIWidgets::PushableWidget;
namespace W = Platform::Windowing;
using Orvex::Core::CRGBColor;
using Orvex::DataModel::GUIWidgets::CGUIParamTextControl;

// These and the fixture's pushed colour all differ, so a matching colour points to one source.
const CRGBColor kText{10, 20, 30};
const CRGBColor kDisabled{40, 50, 60};
const CRGBColor kHover{70, 80, 90};
const CRGBColor kFocus{100, 110, 120};

TEST(ParamTextControlColors, MissingStateColoursFallBackAlongTheChain)
{
    struct Case
    {
        const char* name;
        const CRGBColor* hover;
        const CRGBColor* focus;
        // Disabled, normal, focused, hovered, pushed.
        std::vector<CRGBColor> expected;
    };
    // Both rows follow one chain: pushed falls back to focused, focused to hovered, and hovered
    // and disabled to the normal text colour. With only a focus colour, hovered therefore stays
    // normal while pushed takes the focus colour.
    const std::vector<Case> cases = {
        {"only the hover colour", &kHover, nullptr, {kText, kText, kHover, kHover, kHover}},
        {"only the focus colour", nullptr, &kFocus, {kText, kText, kFocus, kText, kFocus}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CGUIParamTextControl control(nullptr, nullptr, true, true);
        control.SetTextColors(kText, nullptr, c.hover, c.focus, nullptr);
        for (int state = 0; state < 5; ++state)
            EXPECT_EQ(control.GetTextGraphics().GetStateTextColor(state), c.expected[static_cast<std::size_t>(state)])
                << "state " << state;
    }
    CGUIParamTextControl control(nullptr, nullptr, true, true);
    control.SetTextColors(kText, &kDisabled, nullptr, nullptr, nullptr);
    // No colours are set again after this, so the drawer has to pick up the disabled colour from
    // the state change alone.
    control.SetEnabled(false);
    EXPECT_EQ(control.GetTextDrawer().GetTextColor(), kDisabled) << "the drawer follows the state";
}

class ParamTextControl : public KnobFixtureTest
{
protected:
    void SetUp() override
    {
        KnobFixtureTest::SetUp();
        SetUpParam(0.0);
        control.SetTextColors(kText, &kDisabled, &kHover, &kFocus, &kPushed);
        control.SetSize(Orvex::Core::C2DSize(60, 20));
        Host(control);
    }
    // Reads the colour the drawer would use now, not the graphics' table of state colours.
    CRGBColor Shown() { return control.GetTextDrawer().GetTextColor(); }

    const CRGBColor kPushed{130, 140, 150};
    CGUIParamTextControl control{&param, nullptr, true, false};
};

TEST_F(ParamTextControl, DraggingShowsPushedAndReleaseOverItHover)
{
    PointerTo(30, 10);
    Left(true);
    EXPECT_EQ(control.GetState().GetValue(), P::Pushed);
    EXPECT_EQ(Shown(), kPushed);
    // The pointer goes 30 pixels up and out of the 20 pixel high control, so the drag must keep
    // working outside it.
    PointerTo(30, -20);
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.5);
    // Back over the control before the release, since the state to end in is hovered.
    PointerTo(30, 10);
    Left(false);
    EXPECT_EQ(control.GetState().GetValue(), P::Hovered);
    EXPECT_EQ(Shown(), kHover);
    // Both moves belong to one drag and so to one capture.
    EXPECT_EQ(begins.Count(), 1);
    EXPECT_EQ(ends.Count(), 1);
}

TEST_F(ParamTextControl, FineEditOffOnlyForwards)
{
    control.SetFineEditEnabled(false);
    PointerTo(30, 10);
    DoubleClick();
    Type(u"E");
    // The double click and the key take separate routes, through the mouse and the keyboard
    // control, and neither may make a dialog.
    EXPECT_EQ(control.GetMouseControl().GetFineEditDialog(), nullptr);
    EXPECT_EQ(control.GetKeyboardControl().GetFineEditDialog(), nullptr);
}

TEST_F(ParamTextControl, IntegerParameterStepsATenthPerNotch)
{
    SetUpParam(0.0, 0.0, 10.0, Orvex::DataModel::Objects::kParamInteger);
    // The value and the text have a binding each, so both connect again once the parameter has its
    // new range and type.
    control.GetBinding().Connect(param);
    control.GetTextBinding().Connect(param);
    // Without a delay the wheel's capture does not stay open waiting for another notch.
    control.GetMouseControl().SetWheelEndCaptureDelay(0);
    PointerTo(30, 10);
    Wheel(1);
    // One notch is a tenth of the range 0 to 10, that is 1.0, or 0.1 normalised.
    EXPECT_DOUBLE_EQ(param.GetValue(), 1.0);
    EXPECT_DOUBLE_EQ(control.GetBinding().GetNormalizedValue(), 0.1);
}

// The selection outline: one pixel of the colour on the rectangle's edge,
// nothing inside, nothing once the selection is 0 x 0.
TEST(ZoomSelectorOutline, OnePixelOfTheColourHiddenAtZeroSize)
{
    Orvex::DataModel::GUIWidgets::CGUIXYZoomSelectorGraphics graphics;
    graphics.SetSize(Orvex::Core::C2DSize(40, 30));
    graphics.GetRectangle().SetColor(CRGBColor{255, 0, 0});
    // Starting at (5, 4) with size 10 x 8, the last column is 5 + 10 - 1 = 14 and the last row 4 +
    // 8 - 1 = 11.
    graphics.SetSelectionRectangle(Orvex::Core::C2DRectangle(5, 4, 10, 8));
    {
        CatalogCanvas canvas(Orvex::Core::C2DSize(40, 30));
        graphics.Draw(*canvas.surface);
        for (const Orvex::Core::C2DPoint edge :
             {Orvex::Core::C2DPoint(5, 4), Orvex::Core::C2DPoint(14, 4), Orvex::Core::C2DPoint(5, 11),
              Orvex::Core::C2DPoint(14, 11), Orvex::Core::C2DPoint(9, 4)})
            EXPECT_EQ(canvas.Pixel(edge.x, edge.y), 0xFFFF0000u) << edge.x << ", " << edge.y;
        // The first point lies just inside the corner and the others one pixel outside an edge.
        // Zero alpha means nothing was drawn there.
        for (const Orvex::Core::C2DPoint off : {Orvex::Core::C2DPoint(6, 5), Orvex::Core::C2DPoint(4, 4),
                                                Orvex::Core::C2DPoint(15, 4), Orvex::Core::C2DPoint(9, 12)})
            EXPECT_EQ(canvas.Pixel(off.x, off.y) >> 24, 0u) << off.x << ", " << off.y;
    }
    graphics.SetSelectionRectangle(Orvex::Core::C2DRectangle(9, 9, 0, 0));
    // A fresh canvas, so pixels of the first outline cannot be mistaken for a drawing of the empty
    // selection.
    CatalogCanvas hidden(Orvex::Core::C2DSize(40, 30));
    graphics.Draw(*hidden.surface);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(hidden.Pixel(x, y) >> 24, 0u) << x << ", " << y;
}

} // namespace
} // namespace OrvexTest
