/*
 * Checks that the graphics of a pushable image widget show the picture of the widget's current
 * state, ask for a redraw only when that picture changes, and answer size, transparency and hit
 * questions from it. The fixture joins one control to a headless input, so mouse, button and focus
 * changes run through the control's state object into its graphics and end in pixels or a redraw
 * count. Expected pixels are painted with bare cairo from the control's own pictures. The later
 * cases put a second state and graphics over the same control to try missing and masked pictures
 * and the order of destruction.
 */
#include "Orvex/DataModel/GUIWidgets/CPushableImageWidgetGraphics.h"

#include "HeadlessWidgetInput.h"
#include "PushableImageControl.h"

#include "Orvex/Core/C2DRectangle.h"
#include "Orvex/Graphics/GraphicsTestSupport.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Orvex/Graphics/IDrawTransform.h"
#include "Orvex/Graphics/ImageCatalogTestSupport.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <memory>

namespace
{

namespace Pushable = Orvex::DataModel::GUIWidgets::PushableWidget;
using Orvex::Core::C2DPoint;
using Orvex::Core::C2DRectangle;
using Orvex::Core::C2DSize;
using Orvex::DataModel::GUIWidgets::CPushableImageWidgetGraphics;
using Orvex::DataModel::GUIWidgets::CPushableWidgetState;
using Orvex::Graphics::CDIBBitmap;
using OrvexTest::CatalogPicture;
using OrvexTest::CCatalogRedraws;
using OrvexTest::CPushableImageControl;
using OrvexTest::Grey;
using OrvexTest::Surface;

// The control in a headless host, moved in and out of the mouse and the
// focus and pressed as the input manager does it.
class PushableImageControlTest : public ::testing::Test
{
protected:
    void Enter() { m_input.Enter(); }
    void Leave() { m_input.Leave(); }
    void Press(bool down) { m_input.Press(down); }
    void Focus(bool focus) { m_input.Focus(focus); }

    CPushableImageControl control;

private:
    // Built from control, so it must stay declared after it: members are constructed in this order
    // and destroyed in reverse.
    OrvexTest::CHeadlessWidgetInput m_input{control};
};

// A panel is 8 pixels wider and higher than a 24 by 16 picture, so background shows beside each
// picture and a stretched or shifted one would alter it.
constexpr int kPanelWidth = 32;
constexpr int kPanelHeight = 24;

// Gives the drawn and the reference surface the same opaque background, so that only the pictures
// can make them differ.
void FillPanels(cairo_surface_t* surface)
{
    cairo_t* c = cairo_create(surface);
    cairo_set_source_rgb(c, 0.25, 0.5, 0.75);
    cairo_paint(c);
    cairo_destroy(c);
}

// The control's five pictures as its widget is disabled, left alone,
// focused, hovered and pushed (panels in the order of the state values),
// against bare cairo painting each state's picture at the panel's top left.
TEST_F(PushableImageControlTest, FivePicturesFollowTheWidgetAndMatchTheReferenceAndFixture)
{
    // The layout makes the control larger than its pictures: they stay
    // unscaled at the top left.
    EXPECT_EQ(C2DSize(OrvexTest::kStatePictureWidth, OrvexTest::kStatePictureHeight), control.GetSize());
    // 28 by 20 exceeds the picture but stays inside the 32 by 24 panel, so a picture scaled to the
    // control would show without spilling into the next panel.
    control.SetSize(C2DSize(kPanelWidth - 4, kPanelHeight - 4));

    const int width = 5 * kPanelWidth;
    CDIBBitmap target(C2DSize(width, kPanelHeight), 32);
    // This surface lies over the pixels of target, so whatever the draw surface paints into target
    // is what gets compared at the end.
    const Surface drawn(OrvexTest::SurfaceOver(target));
    FillPanels(drawn.get());
    std::unique_ptr<Orvex::Graphics::IDrawSurface> surface(target.CreateDrawSurface());
    ASSERT_NE(surface, nullptr);
    // Checks the state, then draws the control into the panel whose index is the state's value:
    // value 3 goes to x = 96. The translation is relative, so without saving and restoring the
    // surface state the shifts would add up from shot to shot.
    const auto shoot = [&](Pushable::EStateValue expected, const char* what) {
        EXPECT_EQ(expected, control.GetState().GetValue()) << what;
        surface->SaveState();
        surface->GetTransform().Translate(static_cast<int>(expected) * kPanelWidth, 0);
        control.GetRecursiveGraphics().Draw(*surface);
        surface->RestoreState();
    };
    // Nothing is undone up to the pushed shot: the focus stays while the mouse enters and the
    // button goes down. The sequence therefore also checks that hovered wins over focused, and
    // pushed over both.
    shoot(Pushable::Normal, "left alone");
    Focus(true);
    shoot(Pushable::Focused, "focused");
    Enter();
    shoot(Pushable::Hovered, "hovered");
    Press(true);
    shoot(Pushable::Pushed, "pushed");
    // Button, mouse and focus are taken back first, so that the last shot depends on the disabling
    // alone.
    Press(false);
    Leave();
    Focus(false);
    control.SetEnabled(false);
    shoot(Pushable::Disabled, "disabled");
    // Drawing still pending has to reach the pixels of target before they are read through the
    // other surface.
    surface->Flush();
    surface.reset();

    const Surface reference(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, kPanelHeight));
    FillPanels(reference.get());
    cairo_t* c = cairo_create(reference.get());
    for (int state = 0; state < 5; ++state)
    {
        cairo_surface_t* picture = OrvexTest::SurfaceOver(control.Picture(state));
        cairo_set_source_surface(c, picture, state * kPanelWidth, 0);
        cairo_paint(c);
        // The context keeps its own reference to its source, so this gives up only the loop's; the
        // last picture is released with the context.
        cairo_surface_destroy(picture);
    }
    cairo_destroy(c);
    cairo_surface_flush(reference.get());
    // Both comparisons allow no difference, so the control's drawing equals the stored fixture as
    // well as the cairo reference.
    EXPECT_EQ(0, OrvexTest::LargestDifference(drawn.get(), reference.get()));
    EXPECT_EQ(0, OrvexTest::FixtureDifference(reference.get(), "pushable-image-control.png"));
}

TEST_F(PushableImageControlTest, RedrawsOnlyWhenThePictureChanges)
{
    CCatalogRedraws redraws;
    control.GetImageGraphics().GetRedrawEvent().Connect(redraws);
    control.GetState().SetPushed(true);
    EXPECT_EQ(1, redraws.count);
    // The area to redraw is that of the picture, from the graphics' own origin.
    EXPECT_EQ(C2DRectangle(0, 0, OrvexTest::kStatePictureWidth, OrvexTest::kStatePictureHeight), redraws.last);
    // The mouse entering a pushed control changes the widget, not the picture.
    Enter();
    // Setting the value it already has must not raise the event again.
    control.GetState().SetPushed(true);
    EXPECT_EQ(1, redraws.count);
    // The opacity is accepted, as the result tells, yet raises no redraw event, so the count stays
    // at 1.
    EXPECT_TRUE(control.GetImageGraphics().SetOpacity(0.5));
    EXPECT_EQ(1, redraws.count);
    control.GetState().SetPushed(false);
    EXPECT_EQ(2, redraws.count);
    // The mouse entered during the push, so the release leads to the hovered picture and not back
    // to the normal one.
    EXPECT_EQ(Pushable::Hovered, control.GetImageGraphics().GetDrawer().GetImageIndex());
    // The control outlives this local listener, so the connection has to be cut before the
    // listener goes out of scope.
    control.GetImageGraphics().GetRedrawEvent().DisconnectAll(&redraws);
}

TEST_F(PushableImageControlTest, TheLayoutSizeLeavesThePictureSizeAlone)
{
    // Wider and much flatter than the picture, so neither dimension could match by chance. The
    // layout size reaches the graphics, while the drawer keeps the picture's size until UpdateSize
    // brings the control back to it.
    control.SetSize(C2DSize(100, 3));
    EXPECT_EQ(C2DSize(100, 3), control.GetImageGraphics().GetSize());
    EXPECT_EQ(C2DSize(OrvexTest::kStatePictureWidth, OrvexTest::kStatePictureHeight),
              control.GetImageGraphics().GetDrawer().GetSize());
    control.GetImageGraphics().UpdateSize();
    EXPECT_EQ(C2DSize(OrvexTest::kStatePictureWidth, OrvexTest::kStatePictureHeight), control.GetSize());
}

TEST_F(PushableImageControlTest, AStateWithoutPictureDrawsNothingIsTransparentAndNeverHit)
{
    // The control is enabled and has neither mouse nor focus, so this state starts as normal, the
    // one that gets a picture.
    CPushableWidgetState state(control);
    CPushableImageWidgetGraphics graphics(state);
    auto picture = CatalogPicture(C2DSize(6, 6), [](int, int) { return Grey(200); });
    // Only the normal picture; indices beyond the five states are ignored.
    graphics.SetImage(Pushable::Normal, *picture, nullptr);
    graphics.SetImage(5, *picture, nullptr);
    graphics.SetImage(-1, *picture, nullptr);
    graphics.UpdateSize();
    EXPECT_EQ(5, graphics.GetDrawer().GetCatalog().GetCount());
    EXPECT_EQ(C2DSize(6, 6), graphics.GetSize());
    EXPECT_FALSE(graphics.IsTransparent());
    EXPECT_TRUE(graphics.HitTest(C2DPoint(2, 2)));

    // Moves to a state whose slot in the catalog exists but holds no picture.
    state.SetPushed(true);
    EXPECT_TRUE(graphics.IsTransparent());
    EXPECT_FALSE(graphics.HitTest(C2DPoint(2, 2)));
    OrvexTest::CatalogCanvas canvas(C2DSize(6, 6));
    graphics.Draw(*canvas.surface);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(0u, canvas.Pixel(x, y)) << x << ", " << y;
}

TEST_F(PushableImageControlTest, MaskedPicturesHitAboveOneFifthOfTheMaskLuminance)
{
    CPushableWidgetState state(control);
    CPushableImageWidgetGraphics graphics(state);
    auto picture = CatalogPicture(C2DSize(4, 4), [](int, int) { return Grey(9); });
    // One fifth of 255 is 51: columns 0 and 1 hold 50 and miss, columns 2 and 3 hold 51 and hit,
    // so the limit itself already counts. The picture is one even grey, which leaves the mask
    // alone to decide.
    auto mask = CatalogPicture(C2DSize(4, 4), [](int x, int) { return Grey(x < 2 ? 50 : 51); });
    graphics.SetAlphaImage(Pushable::Normal, *picture, mask.get(), 255);
    graphics.UpdateSize();
    EXPECT_TRUE(graphics.IsTransparent());
    EXPECT_FALSE(graphics.HitTest(C2DPoint(1, 1)));
    EXPECT_TRUE(graphics.HitTest(C2DPoint(2, 1)));
}

TEST_F(PushableImageControlTest, GraphicsLetGoOfTheStateWhenDestroyed)
{
    CPushableWidgetState state(control);
    {
        // The inner block destroys the graphics while the state they were connected to lives on.
        CPushableImageWidgetGraphics graphics(state);
    }
    // Under ASan a command left connected would run on freed memory here.
    state.SetPushed(true);
    SUCCEED();
}

} // namespace
