/*
 * Puts five image controls, made from generated pictures, into one widget tree and shows that tree
 * in an X11 dialog through an adapter. The same tree is also drawn straight into a bitmap, which
 * is the expected picture for the window's capture and for the pixels on the display. SetUp fills
 * the parameters and pictures and joins the controls to the root; the test then creates the
 * windows, compares at rest, drags and clicks, and compares once more. Input reaches the message
 * loop asynchronously, so the test waits for its effect in the widgets or parameters before it
 * goes on.
 */
#include "Orvex/DataModel/GUIWidgets/CGUIImageGroupBox.h"
#include "Orvex/DataModel/GUIWidgets/CGUIImageParamButton.h"
#include "Orvex/DataModel/GUIWidgets/CGUIImageParamJoystick.h"
#include "Orvex/DataModel/GUIWidgets/CGUIImageParamLinearMeter.h"
#include "Orvex/DataModel/GUIWidgets/CSkinLinearParamSlider.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/GUI/CLightWidgetAdapter.h"
#include "Orvex/GUI/CWidgetAdapter.h"
#include "Orvex/GUI/LightWidgets/CGraphicsLightWidget.h"
#include "Orvex/Graphics/CColorDrawer.h"
#include "Orvex/Graphics/CDIBBitmap.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/X11/X11Backend.h"

#include "Orvex/DataModel/InfoTestHelpers.h"
#include "Orvex/Graphics/ImageCatalogTestSupport.h"
#include "Support/ClientSizedDialog.h"
#include "Support/TestSync.h"
#include "Support/X11RootCapture.h"
#include "Support/X11TestDisplay.h"
#include "Support/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

// A panel of image controls (a linear meter, a slider, a stepping button
// and a joystick over a nine-picture frame) on the X11 back end: what the
// display shows is the panel as the headless back end draws it (the same
// widget tree drawn into an image), and a drag on the slider and a click on
// the button by real input (XTest) write what they write headless.
namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;
using Orvex::Core::C2DPoint;
using Orvex::Core::C2DRectangle;
using Orvex::Core::C2DSize;
using Orvex::Graphics::CDIBBitmap;

constexpr W::WParam kPanelHeartbeat = 0x5C72;
constexpr int kPanelWidth = 240;
constexpr int kPanelHeight = 110;
constexpr int kPanelFrame = 6;
constexpr int kPanelBarLength = 80;
constexpr int kPanelBarWidth = 12;
constexpr int kPanelThumb = 12;
constexpr int kPanelButtonWidth = 24;
constexpr int kPanelButtonHeight = 16;
const C2DPoint kPanelMeterAt{14, 14};
const C2DPoint kPanelSliderAt{44, 14};
const C2DPoint kPanelButtonAt{76, 14};
const C2DPoint kPanelJoystickAt{120, 14};
const C2DSize kPanelJoystickSize{100, 84};

// Opaque pictures whose pixels tell the picture and the place.
std::unique_ptr<CDIBBitmap> PanelPicture(int seed, C2DSize size)
{
    return CatalogPicture(size, [seed](int x, int y) {
        // Each channel wraps at 256: seed 20 at x 1, y 2 gives red 749 % 256 = 237, green 230 and
        // blue 22. Seed and place both shift the channels, so a swapped or misplaced picture shows
        // in the comparison.
        return 0xFF000000u | static_cast<std::uint32_t>(seed * 37 + x * 9) % 256 << 16 |
               static_cast<std::uint32_t>(y * 5 + seed * 11) % 256 << 8 | static_cast<std::uint32_t>(x * y + seed) % 256;
    });
}

using PanelMeterGraphics = Orvex::DataModel::GUIWidgets::CGUIImageParamLinearMeterGraphics;
using PanelSliderGraphics = Orvex::DataModel::GUIWidgets::CSkinParamLinearSliderGraphics;

// Works for the meter and the slider, whose graphics offer the same three image sets. The number
// of bar states also bounds the filled bar and the thumb, so those sets need at least as many
// states. Fitting comes last, when the pictures are in place.
template <typename TGraphics>
void GiveBarPictures(TGraphics& graphics, const CDIBBitmap& bar, const CDIBBitmap& filled, const CDIBBitmap& thumb)
{
    for (int state = 0; state < graphics.GetBarImages().GetCount(); ++state)
    {
        graphics.GetBarImages().SetNormalImage(state, bar, nullptr);
        graphics.GetFilledBarImages().SetNormalImage(state, filled, nullptr);
        graphics.GetThumbImages().SetNormalImage(state, thumb, nullptr);
    }
    graphics.FitToImages();
}

class ImageControlPanelOnX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(dynamic_cast<W::X11::X11Backend*>(m_system.Backend()), nullptr);
        ASSERT_TRUE(m_input.IsOpen());
        // These real parameters start at a quarter of their range 0 to 1. The drag in the test
        // counts from this 0.25, so the two have to change together.
        for (Orvex::DataModel::Objects::CCaptureParam* param : {&meterParam, &sliderParam, &x, &y})
        {
            param->GetEditableInfo() =
                Orvex::DataModel::Objects::CParamInfo(Orvex::DataModel::Objects::kParamReal, 0, 1, 0);
            param->SetValue(0.25);
        }
        // Three integer positions, 0 to 2, match the three frames of the button's strip.
        buttonParam.GetEditableInfo() =
            Orvex::DataModel::Objects::CParamInfo(Orvex::DataModel::Objects::kParamInteger, 0, 2, 0);
        buttonParam.SetValue(0.0);

        for (int i = 0; i < 9; ++i)
        {
            // The pieces have seeds 0 to 8 and the other pictures 20 to 24, so no two pictures
            // share a seed.
            m_pieces.push_back(PanelPicture(i, C2DSize(kPanelFrame, kPanelFrame)));
            groupBox.GetGroupBoxGraphics().SetPieceImage(i, *m_pieces.back(), nullptr);
        }
        groupBox.SetSize(C2DSize(kPanelWidth, kPanelHeight));

        GiveBarPictures(meter.GetMeterGraphics(), *m_bar, *m_filled, *m_thumb);
        GiveBarPictures(slider.GetSliderGraphics(), *m_bar, *m_filled, *m_thumb);
        slider.GetBinding().SetPositionsCount(-1);

        for (int state = 0; state < 5; ++state)
            button.GetButtonGraphics().SetImage(state, *m_buttonStrip, nullptr);
        // The strip is 24 by 48 pixels, so three images make frames of 24 by 16; the size is
        // updated after the count is set.
        button.GetButtonGraphics().SetImagesCount(3);
        button.GetButtonGraphics().UpdateSize();

        // The joystick is built without a parameter, so its two axes are joined here.
        joystick.GetX().Connect(x);
        joystick.GetY().Connect(y);
        for (int state = 0; state < 5; ++state)
            joystick.GetJoystickGraphics().SetImage(state, *m_joystickThumb, nullptr);
        joystick.GetJoystickGraphics().SetHMargin(kPanelFrame);
        joystick.GetJoystickGraphics().SetVMargin(kPanelFrame);
        joystick.SetSize(kPanelJoystickSize);

        m_root.SetSize(C2DSize(kPanelWidth, kPanelHeight));
        // The group box covers the whole panel and is added first, so the controls come after it
        // among the root's children.
        const std::vector<std::pair<Orvex::GUI::CLightWidget*, C2DPoint>> placed = {
            {&groupBox, C2DPoint(0, 0)},
            {&meter, kPanelMeterAt},
            {&slider, kPanelSliderAt},
            {&button, kPanelButtonAt},
            {&joystick, kPanelJoystickAt}};
        for (const auto& [widget, at] : placed)
        {
            widget->SetPosition(at);
            m_root.AddChild(widget, false, nullptr);
        }
    }
    void TearDown() override
    {
        // The pointer position belongs to the X server and would outlast the test, so it is moved
        // away first. Messages are then drained while the controls are still in the tree, where a
        // late leave or release can reach them.
        m_input.PointerTo(1900, 1000);
        m_system.ReleaseCapture();
        W::Message message;
        while (m_system.Peek(message, W::PeekMode::Remove))
            m_system.Dispatch(message);
        // The controls are members of the fixture, so they leave the tree before the members are
        // destroyed.
        for (Orvex::GUI::CLightWidget* widget :
             std::vector<Orvex::GUI::CLightWidget*>{&joystick, &button, &slider, &meter, &groupBox})
            m_root.RemoveChild(widget);
    }
    W::Point OnScreen(const C2DPoint& widgetAt, int x, int y)
    {
        // The control's place in the client area plus an offset inside it: (12, 8) on the button
        // at (76, 14) is client (88, 22) before the conversion to the screen.
        W::Point point{widgetAt.x + x, widgetAt.y + y};
        m_system.ClientToScreen(m_dialog.GetNativeHandle(), point);
        return point;
    }
    ::Display* Display() { return static_cast<W::X11::X11Backend*>(m_system.Backend())->Connection().Display(); }

    // The panel as the headless back end paints it: the root's drawing,
    // children over it, into an image of the client area.
    W::CapturedImage HeadlessPicture()
    {
        CDIBBitmap target(C2DSize(kPanelWidth, kPanelHeight), 32);
        target.Clear();
        {
            // The surface lives only in this block, so the drawing is flushed and the surface gone
            // before the pixels are read.
            std::unique_ptr<Orvex::Graphics::IDrawSurface> surface(target.CreateDrawSurface());
            m_root.GetRecursiveGraphics().Draw(*surface);
            surface->Flush();
        }
        W::CapturedImage image;
        image.width = kPanelWidth;
        image.height = kPanelHeight;
        for (int py = 0; py < kPanelHeight; ++py)
            for (int px = 0; px < kPanelWidth; ++px)
                image.pixels.push_back(BitmapPixel(target, px, py) | 0xFF000000u);
        return image;
    }
    static int LargestDifference(const W::CapturedImage& shown, const W::CapturedImage& expected)
    {
        // A larger picture is accepted and only the expected area from its top left is compared; a
        // smaller one gives -1, which ShowsAsHeadless does not accept.
        if (shown.width < expected.width || shown.height < expected.height)
            return -1;
        int largest = 0;
        // Red, green and blue are compared and alpha is not: 0xFF102030 against 0x00102231 differs
        // by 2 in green and 1 in blue, so the result is 2.
        for (int py = 0; py < expected.height; ++py)
            for (int px = 0; px < expected.width; ++px)
                for (int shift = 0; shift < 24; shift += 8)
                    largest = std::max(largest, std::abs(static_cast<int>((shown.At(px, py) >> shift) & 0xFFu) -
                                                         static_cast<int>((expected.At(px, py) >> shift) & 0xFFu)));
        return largest;
    }
    // The window's capture and what the server shows over the client area
    // both agree with the headless picture within 1 per channel.
    ::testing::AssertionResult ShowsAsHeadless()
    {
        int captured = -1;
        int shown = -1;
        const bool same = HalvaneTests::PumpMessagesUntil([&] {
            // Drawn anew in every round, since the state of the controls may change while messages
            // are pumped.
            const W::CapturedImage expected = HeadlessPicture();
            W::CapturedImage capture;
            if (!m_system.CaptureWindow(m_dialog.GetNativeHandle(), capture))
                return false;
            captured = LargestDifference(capture, expected);
            const W::Point origin = OnScreen(C2DPoint(0, 0), 0, 0);
            shown = LargestDifference(
                HalvaneTests::AsCapture(HalvaneTests::CaptureRoot(
                    Display(), W::Rect{origin.x, origin.y, origin.x + kPanelWidth, origin.y + kPanelHeight})),
                expected);
            return captured >= 0 && captured <= 1 && shown >= 0 && shown <= 1;
        });
        if (same)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "largest channel difference " << captured << " captured, " << shown
                                             << " on the screen";
    }

    HalvaneTests::CWatchdog m_watchdog;
    HalvaneTests::CXTestInput m_input;
    W::WindowSystem& m_system = W::WindowSystem::Instance();
    // Parameters and pictures are declared before the controls that are given them, so they are
    // destroyed after them.
    Orvex::DataModel::Objects::CCaptureParam meterParam;
    Orvex::DataModel::Objects::CCaptureParam sliderParam;
    Orvex::DataModel::Objects::CCaptureParam buttonParam;
    Orvex::DataModel::Objects::CCaptureParam x;
    Orvex::DataModel::Objects::CCaptureParam y;
    InfoTest::CEventWatcher sliderBegins{sliderParam.GetBeginCaptureEvent()};
    InfoTest::CEventWatcher sliderEnds{sliderParam.GetEndCaptureEvent()};
    std::vector<std::unique_ptr<CDIBBitmap>> m_pieces;
    std::unique_ptr<CDIBBitmap> m_bar = PanelPicture(20, C2DSize(kPanelBarWidth, kPanelBarLength));
    std::unique_ptr<CDIBBitmap> m_filled = PanelPicture(21, C2DSize(kPanelBarWidth, kPanelBarLength));
    std::unique_ptr<CDIBBitmap> m_thumb = PanelPicture(22, C2DSize(kPanelThumb + 4, kPanelThumb));
    std::unique_ptr<CDIBBitmap> m_buttonStrip = PanelPicture(23, C2DSize(kPanelButtonWidth, kPanelButtonHeight * 3));
    std::unique_ptr<CDIBBitmap> m_joystickThumb = PanelPicture(24, C2DSize(kPanelThumb, kPanelThumb));
    Orvex::DataModel::GUIWidgets::CGUIImageGroupBox groupBox;
    Orvex::DataModel::GUIWidgets::CGUIImageParamLinearMeter meter{&meterParam};
    Orvex::DataModel::GUIWidgets::CSkinLinearParamSlider slider{&sliderParam, nullptr};
    Orvex::DataModel::GUIWidgets::CGUIImageParamButton button{&buttonParam};
    Orvex::DataModel::GUIWidgets::CGUIImageParamJoystick joystick{nullptr};
    HalvaneTests::CClientSizedDialog m_dialog{kPanelWidth, kPanelHeight};
    Orvex::GUI::LightWidgets::CGraphicsLightWidget m_root{
        new Orvex::Graphics::CColorDrawer(Orvex::Core::CRGBColor{200, 210, 220}, true), true};
    Orvex::GUI::CLightWidgetAdapter m_adapter{&m_root, false};
};

TEST_F(ImageControlPanelOnX11, ShowsAsHeadlessAndRealInputWritesTheHeadlessValues)
{
    ASSERT_TRUE(m_dialog.Create(W::WindowHandle()));
    // The adapter is created under the dialog, so the dialog's window must exist before its widget
    // is looked up by handle.
    Orvex::GUI::CWidgetBase* parent = Orvex::GUI::GetWidgetAdapter(m_dialog.GetNativeHandle());
    ASSERT_NE(parent, nullptr);
    ASSERT_TRUE(m_adapter.Create(*parent));
    ASSERT_TRUE(m_input.WaitViewable(m_dialog.GetNativeHandle()));
    ASSERT_TRUE(m_input.WaitViewable(m_adapter.GetNativeHandle()));
    m_system.SetActiveWindow(m_dialog.GetNativeHandle());
    // Regular messages let the pumping waits look at the picture and the values again when nothing
    // else happens.
    m_system.StartTimer(m_dialog.GetNativeHandle(), kPanelHeartbeat, std::chrono::milliseconds(10));
    EXPECT_TRUE(ShowsAsHeadless()) << "at rest";

    // The slider's thumb dragged 20 pixels up: a quarter plus 20 pixels of
    // the bar's travel, in one capture.
    const C2DRectangle thumb = slider.GetSliderGraphics().GetThumbRectangle();
    // The thumb's rectangle is taken relative to the slider, so its centre is an offset from the
    // slider's place.
    const W::Point grab = OnScreen(kPanelSliderAt, thumb.x + thumb.width / 2, thumb.y + thumb.height / 2);
    m_input.PointerTo(grab.x, grab.y);
    ASSERT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return slider.IsMouseOver(); }));
    m_input.Button(true);
    // The move is sent only after the capture has begun, so that it counts as part of the drag.
    ASSERT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return sliderParam.IsCaptured(); }));
    // The value is compared exactly, so the slider has to reach the same double. An active length
    // of 80 pixels, for example, would give 0.25 + 20 / 80 = 0.5.
    const double expected = 0.25 + 20.0 / slider.GetSliderGraphics().GetActiveLength();
    // Screen y grows downwards, so 20 less is upwards, which is expected to raise the value.
    m_input.PointerTo(grab.x, grab.y - 20);
    EXPECT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return sliderParam.GetValue() == expected; }))
        << "the value is " << sliderParam.GetValue() << ", headless " << expected;
    m_input.Button(false);
    ASSERT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return !sliderParam.IsCaptured(); }));
    // One begin and one end show that press, move and release formed a single capture.
    EXPECT_EQ(sliderBegins.Count(), 1);
    EXPECT_EQ(sliderEnds.Count(), 1);

    // A click on the button steps it to its next position.
    const W::Point press = OnScreen(kPanelButtonAt, kPanelButtonWidth / 2, kPanelButtonHeight / 2);
    m_input.PointerTo(press.x, press.y);
    ASSERT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return button.IsMouseOver(); }));
    m_input.Button(true);
    m_input.Button(false);
    EXPECT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return buttonParam.GetValue() == 1.0; }))
        << "the value is " << buttonParam.GetValue();

    // The meter is changed through its parameter alone, so the second comparison covers a redraw
    // without input, next to the moved thumb and the stepped button.
    meterParam.SetValue(0.75);
    EXPECT_TRUE(ShowsAsHeadless()) << "after the input";
    m_system.StopTimer(m_dialog.GetNativeHandle(), kPanelHeartbeat);
}

} // namespace
} // namespace OrvexTest
