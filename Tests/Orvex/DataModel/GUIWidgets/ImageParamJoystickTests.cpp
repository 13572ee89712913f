/*
 * Hosts a joystick whose X, Y and Z are real parameters and checks it in both directions: from
 * parameter values to the thumb's place and picture, and from pointer gestures back to values and
 * captures. The thumb's centre travels inside the margins, 100 - 2 * 10 = 80 pixels across and 80
 * - 2 * 10 = 60 up, and a drag divides by the same lengths. SetUp leaves the joystick unconnected
 * and unhosted; a test calls ConnectAll, or connects its own choice of axes and then hosts. The
 * last test draws without a window.
 */
#include "KnobFixture.h"
#include "PushableImageControl.h"

#include "Orvex/DataModel/GUIWidgets/CGUIImageParamJoystick.h"
#include "Orvex/GUI/Keys.h"
#include "Platform/Windowing/CapturedImage.h"

#include "Orvex/Graphics/ImageCatalogTestSupport.h"
#include "Support/TimerTestDoubles.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

// The XYZ joystick through the headless back end on real parameters: where
// the thumb is drawn for the positions, what the thumb and the area beside
// it do with a press, the reset gestures and the state pictures.
namespace OrvexTest
{
namespace
{

namespace P = Orvex::DataModel::GUIWidgets::PushableWidget;
namespace W = Platform::Windowing;
using Orvex::Core::C2DPoint;
using Orvex::Core::C2DRectangle;
using Orvex::DataModel::GUIWidgets::CGUIImageParamJoystick;

constexpr int kJoystickWidth = 100;
constexpr int kJoystickHeight = 80;
constexpr int kJoystickMargin = 10;

// A real 0..1 parameter of one axis with its captures counted.
struct CJoystickAxis
{
    CJoystickAxis(double value, double defaultValue)
    {
        param.GetEditableInfo() =
            Orvex::DataModel::Objects::CParamInfo(Orvex::DataModel::Objects::kParamReal, 0.0, 1.0, defaultValue);
        param.SetValue(value);
    }
    Orvex::DataModel::Objects::CCaptureParam param;
    InfoTest::CEventWatcher begins{param.GetBeginCaptureEvent()};
    InfoTest::CEventWatcher ends{param.GetEndCaptureEvent()};
};

class Joystick : public KnobFixtureTest
{
protected:
    void SetUp() override
    {
        KnobFixtureTest::SetUp();
        for (int state = 0; state < 5; ++state)
        {
            m_thumbs[static_cast<std::size_t>(state)] = StatePicture(state);
            joystick.GetJoystickGraphics().SetImage(state, *m_thumbs[static_cast<std::size_t>(state)], nullptr);
        }
        joystick.GetJoystickGraphics().SetHMargin(kJoystickMargin);
        joystick.GetJoystickGraphics().SetVMargin(kJoystickMargin);
        joystick.SetSize(Orvex::Core::C2DSize(kJoystickWidth, kJoystickHeight));
    }
    // Hosting comes after the connections, so the joystick meets the window with its axes already
    // bound.
    void ConnectAll()
    {
        joystick.GetX().Connect(x.param);
        joystick.GetY().Connect(y.param);
        joystick.GetZ().Connect(z.param);
        Host(joystick);
    }
    void TearDown() override
    {
        Left(false);
        for (const W::VirtualKey key : {W::VK_MENU, W::VK_CONTROL})
            Hold(key, false);
        KnobFixtureTest::TearDown();
    }
    C2DPoint Thumb() { return joystick.GetJoystickGraphics().ComputeThumbPosition(); }
    // The pointer on the thumb's centre.
    void PointerToThumb()
    {
        const C2DPoint thumb = Thumb();
        PointerTo(thumb.x + kStatePictureWidth / 2, thumb.y + kStatePictureHeight / 2);
    }
    // Whether the window shows the state's thumb picture with its top-left
    // corner at `at` (the joystick's coordinates), where it lies inside the
    // joystick.
    ::testing::AssertionResult ShowsThumb(int state, C2DPoint at)
    {
        Pump();
        W::CapturedImage image;
        if (!m_system.CaptureWindow(m_top, image))
            return ::testing::AssertionFailure() << "no capture";
        const Orvex::Graphics::CDIBBitmap& picture = *m_thumbs[static_cast<std::size_t>(state)];
        for (int py = 0; py < kStatePictureHeight; ++py)
            for (int px = 0; px < kStatePictureWidth; ++px)
            {
                // The joystick's area cuts the thumb off, and beyond it the window shows something
                // else.
                if (at.x + px < 0 || at.x + px >= kJoystickWidth || at.y + py < 0 || at.y + py >= kJoystickHeight)
                    continue;
                const std::uint32_t shown = image.At(kWidgetAt.x + at.x + px, kWidgetAt.y + at.y + py) & 0xFFFFFFu;
                const std::uint32_t expected = BitmapPixel(picture, px, py) & 0xFFFFFFu;
                if (shown != expected)
                    return ::testing::AssertionFailure()
                           << "at " << px << ", " << py << ": " << std::hex << shown << " instead of " << expected;
            }
        return ::testing::AssertionSuccess();
    }

    // The defaults 0.1, 0.8 and 0.3 differ from the start value 0.5 and from one another, so a
    // reset is told from no reset, and one axis from another. The axes and the timers are declared
    // before the joystick and so outlive it.
    CJoystickAxis x{0.5, 0.1};
    CJoystickAxis y{0.5, 0.8};
    CJoystickAxis z{0.5, 0.3};
    CManualTimerProvider timers;
    CGUIImageParamJoystick joystick{&timers};
    std::array<std::unique_ptr<Orvex::Graphics::CDIBBitmap>, 5> m_thumbs;
};

TEST_F(Joystick, TheThumbsCentreTravelsBetweenTheMarginsYUpward)
{
    ConnectAll();
    struct Case
    {
        double x;
        double y;
        C2DPoint centre;
    };
    const std::vector<Case> cases = {
        {0.5, 0.5, {kJoystickWidth / 2, kJoystickHeight / 2}},
        {0.5, 1.0, {kJoystickWidth / 2, kJoystickMargin}},
        {0.0, 0.0, {kJoystickMargin, kJoystickHeight - kJoystickMargin}},
        {1.0, 1.0, {kJoystickWidth - kJoystickMargin, kJoystickMargin}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        x.param.SetValue(c.x);
        y.param.SetValue(c.y);
        const C2DPoint corner(c.centre.x - kStatePictureWidth / 2, c.centre.y - kStatePictureHeight / 2);
        EXPECT_EQ(Thumb(), corner);
        EXPECT_TRUE(ShowsThumb(P::Normal, corner));
    }
}

// The press lands near the joystick's corner while the thumb is centred at (50, 40). The move that
// follows with the button held changes nothing either: what the press hit decides, not where the
// pointer goes next.
TEST_F(Joystick, APressBesideTheThumbIsNotTheJoysticks)
{
    ConnectAll();
    PointerTo(3, 3);
    Left(true);
    PointerTo(30, 20);
    Left(false);
    EXPECT_EQ(x.begins.Count() + y.begins.Count(), 0);
    EXPECT_DOUBLE_EQ(x.param.GetValue(), 0.5);
    EXPECT_FALSE(joystick.GetState().IsPushed());
}

TEST_F(Joystick, TheThumbFollowsThePointerInOneCapture)
{
    ConnectAll();
    PointerToThumb();
    const C2DPoint start = Thumb();
    Left(true);
    EXPECT_EQ(joystick.GetState().GetValue(), P::Pushed);
    // Window y grows downward, so moving up by 12 raises the value: 12 / 60 = 0.2 gives 0.7, and
    // 16 / 80 = 0.2 gives 0.7 for x. The thumb moves by the same 16 and 12 pixels and so stays
    // under the pointer.
    const W::Point at = m_at;
    m_at = W::Point{at.x + 16, at.y - 12};
    m_system.InputPointerMove(m_at, Tick());
    Pump();
    EXPECT_DOUBLE_EQ(x.param.GetValue(), 0.5 + 16.0 / (kJoystickWidth - 2 * kJoystickMargin));
    EXPECT_DOUBLE_EQ(y.param.GetValue(), 0.5 + 12.0 / (kJoystickHeight - 2 * kJoystickMargin));
    EXPECT_EQ(Thumb(), C2DPoint(start.x + 16, start.y - 12));
    EXPECT_TRUE(ShowsThumb(P::Pushed, Thumb()));
    Left(false);
    EXPECT_EQ(Thumb(), C2DPoint(start.x + 16, start.y - 12)) << "no rest position";
    for (const CJoystickAxis* axis : {&x, &y})
    {
        EXPECT_EQ(axis->begins.Count(), 1);
        EXPECT_EQ(axis->ends.Count(), 1);
    }
    EXPECT_EQ(z.begins.Count(), 0);
}

// Size and margin change after hosting, and the mouse control's ranges must follow, or a drag
// would no longer match the thumb: 200 - 20 = 180 and 100 - 40 = 60.
TEST_F(Joystick, TheTravelFollowsTheSizeAndTheMargins)
{
    ConnectAll();
    joystick.SetSize(Orvex::Core::C2DSize(200, 100));
    joystick.GetJoystickGraphics().SetVMargin(20);
    EXPECT_DOUBLE_EQ(joystick.GetMouseControl().GetXPixelRange(), 200 - 2 * kJoystickMargin);
    EXPECT_DOUBLE_EQ(joystick.GetMouseControl().GetYPixelRange(), 100 - 2 * 20);
}

TEST_F(Joystick, TheResetModifierResetsTheThreeAxes)
{
    struct Case
    {
        const char* name;
        bool ctrlKey; // "reset_modifier_key" "ctrl"
        W::VirtualKey held;
        bool resets;
    };
    const std::vector<Case> cases = {
        {"absent, Alt", false, W::VK_MENU, true},
        {"absent, Ctrl", false, W::VK_CONTROL, false},
        {"ctrl, Ctrl", true, W::VK_CONTROL, true},
        {"ctrl, Alt", true, W::VK_MENU, false},
    };
    ConnectAll();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A reset moves the thumb, in x to 10 + 0.1 * 80 = 18, so the values go back to 0.5 before
        // the pointer looks for it. That also keeps one case's reset from counting for the next.
        for (CJoystickAxis* axis : {&x, &y, &z})
            axis->param.SetValue(0.5);
        joystick.GetMouseControl().SetResetModifier(c.ctrlKey ? Orvex::GUI::Keys::kModifierCtrl
                                                              : Orvex::GUI::Keys::kModifierAlt);
        PointerToThumb();
        Hold(c.held, true);
        Click();
        Hold(c.held, false);
        EXPECT_EQ(x.param.GetValue() == 0.1 && y.param.GetValue() == 0.8 && z.param.GetValue() == 0.3, c.resets);
    }
}

TEST_F(Joystick, WithOnlyXTheOtherAxesAndTheDialogDoNothing)
{
    // What the skin does with only "x_param_id".
    joystick.GetX().Connect(x.param);
    joystick.GetY().SetEnabled(false);
    joystick.GetZ().SetEnabled(false);
    joystick.SetFineEditEnabled(false);
    Host(joystick);
    PointerToThumb();
    // The wheel, two timer rounds and a double click must leave X alone too: the drag below is
    // expected to start from exactly 0.5 and end at 0.5 + 8 / 80 = 0.6.
    Wheel(2);
    timers.TickAll();
    timers.TickAll();
    DoubleClick();
    EXPECT_EQ(joystick.GetMouseControl().GetFineEditDialog(), nullptr);
    Left(true);
    m_at = W::Point{m_at.x + 8, m_at.y - 8};
    m_system.InputPointerMove(m_at, Tick());
    Left(false);
    EXPECT_DOUBLE_EQ(x.param.GetValue(), 0.5 + 8.0 / (kJoystickWidth - 2 * kJoystickMargin));
    EXPECT_EQ(Thumb().y, kJoystickHeight - kJoystickMargin - kStatePictureHeight / 2) << "y stays at 0";
}

// The same gesture opens nothing in the test above, where fine editing is switched off.
TEST_F(Joystick, ADoubleClickOnTheThumbOpensZsDialog)
{
    ConnectAll();
    PointerToThumb();
    DoubleClick();
    EXPECT_NE(joystick.GetMouseControl().GetFineEditDialog(), nullptr);
}

TEST_F(Joystick, StatesShowTheirThumbs)
{
    ConnectAll();
    PointerTo(kJoystickWidth + 20, 5);
    EXPECT_TRUE(ShowsThumb(P::Normal, Thumb()));
    PointerToThumb();
    EXPECT_TRUE(joystick.HasFocus()) << "auto focus";
    EXPECT_EQ(joystick.GetState().GetValue(), P::Hovered) << "hover wins over the focus";
    EXPECT_TRUE(ShowsThumb(P::Hovered, Thumb()));
    // The joystick is disabled while the thumb is hovered and focused, and Disabled wins over
    // both; the press that follows neither shows as pushed nor opens a capture.
    joystick.SetEnabled(false);
    Left(true);
    EXPECT_EQ(joystick.GetState().GetValue(), P::Disabled);
    EXPECT_TRUE(ShowsThumb(P::Disabled, Thumb()));
    Left(false);
    EXPECT_EQ(x.begins.Count(), 0);
}

TEST_F(Joystick, ASmallerThumbBoxHangsThePictureOverItsTopLeft)
{
    ConnectAll();
    auto& graphics = joystick.GetJoystickGraphics();
    graphics.SetThumbSize(C2DPoint(16, 10));
    joystick.InvalidateAll();
    const C2DPoint box = Thumb();
    // The box is centred at (50, 40), so its corner is 50 - 8 = 42 and 40 - 5 = 35. The picture
    // shares the box's bottom-right corner, hence box + 16 - width and box + 10 - height, and what
    // is larger sticks out up and left.
    EXPECT_EQ(box, C2DPoint(kJoystickWidth / 2 - 8, kJoystickHeight / 2 - 5)) << "the box's own centre";
    EXPECT_TRUE(ShowsThumb(P::Normal, C2DPoint(box.x + 16 - kStatePictureWidth, box.y + 10 - kStatePictureHeight)));
    EXPECT_TRUE(graphics.HitTest(C2DPoint(box.x, box.y)));
    // Offsets 15 and 9 are the last pixel of the 16 x 10 box; 16 is already outside.
    EXPECT_TRUE(graphics.HitTest(C2DPoint(box.x + 15, box.y + 9)));
    EXPECT_FALSE(graphics.HitTest(C2DPoint(box.x - 1, box.y))) << "the picture's overhang is not hit";
    EXPECT_FALSE(graphics.HitTest(C2DPoint(box.x + 16, box.y + 9)));

    // A move redraws the overhang too, or it would stay behind.
    CCatalogRedraws redraws;
    graphics.GetRedrawEvent().Connect(redraws);
    x.param.SetValue(1.0);
    graphics.GetRedrawEvent().DisconnectAll(&redraws);
    // One move asks for two redraws, and the later one covers the picture's rectangle at the new
    // place, not just the box.
    EXPECT_EQ(redraws.count, 2);
    const C2DPoint moved = Thumb();
    EXPECT_EQ(redraws.last, C2DRectangle(moved.x + 16 - kStatePictureWidth, moved.y + 10 - kStatePictureHeight,
                                         kStatePictureWidth, kStatePictureHeight));
}

TEST(JoystickGraphics, IsAlwaysTransparentAndDrawsAtItsOpacity)
{
    CManualTimerProvider timers;
    CGUIImageParamJoystick joystick{&timers};
    EXPECT_TRUE(joystick.GetGraphics().IsTransparent());
    const std::unique_ptr<Orvex::Graphics::CDIBBitmap> thumb = StatePicture(P::Normal);
    joystick.GetJoystickGraphics().SetImage(P::Normal, *thumb, nullptr);
    // The joystick is as large as the picture, so with the thumb centred on its bottom-left corner
    // just the thumb's top-right quarter shows, in the lower left quarter of the canvas. A pixel
    // there has 255 * 0.5, about 128, and one in the upper right stays empty.
    joystick.SetSize(Orvex::Core::C2DSize(kStatePictureWidth, kStatePictureHeight));
    EXPECT_TRUE(joystick.GetGraphics().SetOpacity(0.5));
    CatalogCanvas canvas(Orvex::Core::C2DSize(kStatePictureWidth, kStatePictureHeight));
    joystick.GetGraphics().Draw(*canvas.surface);
    // Unbound, x and y are 0: the thumb's centre on the bottom-left corner.
    EXPECT_NEAR(Alpha(canvas.Pixel(2, kStatePictureHeight - 2)), 128, 1);
    EXPECT_EQ(Alpha(canvas.Pixel(kStatePictureWidth / 2 + 2, 2)), 0);
}

} // namespace
} // namespace OrvexTest
