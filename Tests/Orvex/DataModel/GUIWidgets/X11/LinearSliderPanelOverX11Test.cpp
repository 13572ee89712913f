/*
 * Drives three parameter-bound light widgets in one window with real pointer input and checks both
 * the pixels and the parameters. The fixture gives each widget its own parameter and hangs the
 * widgets under m_root, which m_adapter puts into m_dialog once the test has created both. The
 * reference picture comes from drawing the same live m_root into a memory canvas, so it follows
 * whatever values the input has set. X events arrive asynchronously, so between steps the test
 * pumps messages until the expected state appears, and the next step relies on it.
 */
#include "../LinearSliderFixture.h"

#include "Orvex/DataModel/GUIWidgets/CGUIImageParamButton.h"
#include "Orvex/DataModel/GUIWidgets/CGUIImageParamLinearMeter.h"
#include "Orvex/DataModel/GUIWidgets/CSkinLinearParamSlider.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/GUI/CLightWidgetAdapter.h"
#include "Orvex/GUI/CWidgetAdapter.h"
#include "Orvex/GUI/LightWidgets/CGraphicsLightWidget.h"
#include "Orvex/Graphics/CColorDrawer.h"
#include "Orvex/Graphics/CDIBBitmap.h"
#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/X11/X11Backend.h"

#include "Orvex/DataModel/InfoTestHelpers.h"
#include "Support/ClientSizedDialog.h"
#include "Support/TestSync.h"
#include "Support/X11RootCapture.h"
#include "Support/X11TestDisplay.h"
#include "Support/XvfbServer.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>

// A panel of a linear meter, a slider and a stepping button on the X11 back
// end: what the window shows equals the same panel drawn headless, and a
// real (XTest) drag on the slider and click on the button give the values
// the headless back end gives.
namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;
using Orvex::Core::C2DPoint;
using Orvex::Core::C2DSize;

// Identifies the 10 ms timer the test runs on the dialog. Its messages keep the pump loops
// turning, so a waiting condition is tried again even when no X event comes.
constexpr W::WParam kLinearPanelHeartbeat = 0x5C74;
constexpr int kLinearPanelWidth = 260;
constexpr int kLinearPanelHeight = 120;
// The controls must not overlap: the meter covers x 10 to 30 and y 10 to 110, the slider x 40 to
// 240 and y 10 to 30, and the button is 16 pixels square from (40, 50).
const C2DPoint kLinearPanelMeterAt{10, 10};
const C2DPoint kLinearPanelSliderAt{40, 10};
const C2DPoint kLinearPanelButtonAt{40, 50};
const LinearBarLook kLinearPanelMeter{C2DSize(20, 100), C2DSize(20, 9), false, 4, 4, C2DPoint(-1, -1)};
// The flag is true here and false for the meter, in step with slider.SetOrientation(true) in
// SetUp. At value 0 the 21 pixel thumb covers pixels 0 to 20, so its centre is pixel 10, where the
// drag starts.
const LinearBarLook kLinearPanelSlider{C2DSize(200, 20), C2DSize(21, 20), true, 10, 10, C2DPoint(-1, -1)};
constexpr int kLinearPanelFrame = 16;

// Stacks three 16 x 16 frames, one below the other, each with its own red level, so that a wrong
// frame shows up in the picture comparison.
std::unique_ptr<Orvex::Graphics::CDIBBitmap> LinearPanelButtonStrip()
{
    return CatalogPicture(C2DSize(kLinearPanelFrame, kLinearPanelFrame * 3), [](int x, int y) {
        // Integer division picks the frame: rows 0, 16 and 32 give red 40, 130 and 220. Green and
        // blue reach at most 15 * 12 = 180, so no channel spills into its neighbour.
        return 0xFF000000u | static_cast<std::uint32_t>(40 + y / kLinearPanelFrame * 90) << 16 |
               static_cast<std::uint32_t>(x * 12) << 8 | static_cast<std::uint32_t>(y % kLinearPanelFrame * 12);
    });
}

class LinearSliderPanelOnX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The later static_cast to X11Backend relies on this check; a fatal failure here keeps the
        // test body from running.
        ASSERT_NE(dynamic_cast<W::X11::X11Backend*>(m_system.Backend()), nullptr);
        ASSERT_TRUE(m_input.IsOpen());
        for (Orvex::DataModel::Objects::CCaptureParam* param : {&shown, &slid, &stepped})
        {
            param->GetEditableInfo() =
                Orvex::DataModel::Objects::CParamInfo(Orvex::DataModel::Objects::kParamReal, 0, 1, 0);
            param->SetValue(0.0);
        }
        shown.SetValue(0.75);
        m_meterPictures.Dress(meter.GetMeterGraphics(), 2);
        slider.SetOrientation(true);
        m_sliderPictures.Dress(slider.GetSliderGraphics(), 4);
        // All five states share one strip, so the button's picture changes with its value but not
        // with hovering or pressing.
        for (int state = 0; state < 5; ++state)
            button.GetButtonGraphics().SetImage(state, *m_strip, nullptr);
        // Three images over the range 0 to 1 stand for 0, 0.5 and 1, which is why one click is
        // expected to give 0.5.
        button.GetButtonGraphics().SetImagesCount(3);
        button.GetButtonGraphics().UpdateSize();
        m_root.SetSize(C2DSize(kLinearPanelWidth, kLinearPanelHeight));
        meter.SetPosition(kLinearPanelMeterAt);
        slider.SetPosition(kLinearPanelSliderAt);
        button.SetPosition(kLinearPanelButtonAt);
        for (Orvex::GUI::ILightWidget* widget : m_widgets)
            m_root.AddChild(widget, false, nullptr);
    }
    // Runs after a failed ASSERT too, so the mouse may still be captured and messages may still be
    // queued. Both are cleared here, because the window system is a singleton that the next test
    // shares.
    void TearDown() override
    {
        m_input.PointerTo(1900, 1000);
        m_system.ReleaseCapture();
        W::Message message;
        while (m_system.Peek(message, W::PeekMode::Remove))
            m_system.Dispatch(message);
        // The children are fixture members, so they are taken out of m_root before the members are
        // destroyed.
        for (Orvex::GUI::ILightWidget* widget : m_widgets)
            m_root.RemoveChild(widget);
    }
    // Turns a position inside a widget into root window coordinates, which XTest input and root
    // captures need. The slider's (10, 10) is (50, 20) in the dialog's client area before the
    // conversion.
    W::Point OnScreen(const C2DPoint& widgetAt, int x, int y)
    {
        W::Point point{widgetAt.x + x, widgetAt.y + y};
        m_system.ClientToScreen(m_dialog.GetNativeHandle(), point);
        return point;
    }
    // The largest channel difference between a capture of the client area
    // and the panel drawn headless as it is now; -1 for a missing capture.
    int DifferenceFromHeadless(const W::CapturedImage& image)
    {
        if (image.width != kLinearPanelWidth || image.height != kLinearPanelHeight)
            return -1;
        CatalogCanvas reference(C2DSize(kLinearPanelWidth, kLinearPanelHeight));
        m_root.GetRecursiveGraphics().Draw(*reference.surface);
        int largest = 0;
        for (int y = 0; y < kLinearPanelHeight; ++y)
            for (int x = 0; x < kLinearPanelWidth; ++x)
            {
                const std::uint32_t captured = image.At(x, y);
                const std::uint32_t expected = reference.Pixel(x, y);
                // Shifts 0, 8 and 16 compare the three colour channels; the top byte, alpha, is
                // left out.
                for (int shift = 0; shift < 24; shift += 8)
                    largest = std::max(largest, std::abs(static_cast<int>((captured >> shift) & 0xFFu) -
                                                         static_cast<int>((expected >> shift) & 0xFFu)));
            }
        return largest;
    }
    // Both what the window captures and what the server shows over its
    // client area.
    void ExpectShowsAsHeadless()
    {
        int captured = -1;
        // This local hides the fixture's parameter of the same name inside this method.
        int shown = -1;
        EXPECT_TRUE(HalvaneTests::PumpMessagesUntil([&] {
            W::CapturedImage image;
            captured = m_system.CaptureWindow(m_dialog.GetNativeHandle(), image) ? DifferenceFromHeadless(image) : -1;
            const W::Point origin = OnScreen(C2DPoint(0, 0), 0, 0);
            ::Display* display = static_cast<W::X11::X11Backend*>(m_system.Backend())->Connection().Display();
            shown = DifferenceFromHeadless(HalvaneTests::AsCapture(HalvaneTests::CaptureRoot(
                display, W::Rect{origin.x, origin.y, origin.x + kLinearPanelWidth, origin.y + kLinearPanelHeight})));
            // Painting may lag behind, so both captures are taken anew on each try. The lower
            // bounds reject the -1 of a missing or wrongly sized capture, which would otherwise
            // pass as a small difference.
            return captured >= 0 && captured <= 1 && shown >= 0 && shown <= 1;
        })) << "largest channel difference "
            << captured << " captured, " << shown << " on the screen";
    }

    // Members are destroyed in reverse order: the adapter goes before m_root, m_root before the
    // widgets, and the widgets and watchers before the parameters they point to. Keep that order
    // when adding members.
    HalvaneTests::CWatchdog m_watchdog;
    HalvaneTests::CXTestInput m_input;
    W::WindowSystem& m_system = W::WindowSystem::Instance();
    Orvex::DataModel::Objects::CCaptureParam shown;
    Orvex::DataModel::Objects::CCaptureParam slid;
    Orvex::DataModel::Objects::CCaptureParam stepped;
    InfoTest::CEventWatcher slidBegins{slid.GetBeginCaptureEvent()};
    InfoTest::CEventWatcher steppedEnds{stepped.GetEndCaptureEvent()};
    CLinearBarPictures m_meterPictures{kLinearPanelMeter};
    CLinearBarPictures m_sliderPictures{kLinearPanelSlider};
    std::unique_ptr<Orvex::Graphics::CDIBBitmap> m_strip = LinearPanelButtonStrip();
    Orvex::DataModel::GUIWidgets::CGUIImageParamLinearMeter meter{&shown};
    Orvex::DataModel::GUIWidgets::CSkinLinearParamSlider slider{&slid, nullptr};
    Orvex::DataModel::GUIWidgets::CGUIImageParamButton button{&stepped};
    std::array<Orvex::GUI::ILightWidget*, 3> m_widgets{&meter, &slider, &button};
    HalvaneTests::CClientSizedDialog m_dialog{kLinearPanelWidth, kLinearPanelHeight};
    Orvex::GUI::LightWidgets::CGraphicsLightWidget m_root{
        new Orvex::Graphics::CColorDrawer(Orvex::Core::CRGBColor{200, 210, 220}, true), true};
    Orvex::GUI::CLightWidgetAdapter m_adapter{&m_root, false};
};

TEST_F(LinearSliderPanelOnX11, ShowsAsHeadlessAndADragAndAClickGiveTheHeadlessValues)
{
    ASSERT_TRUE(m_dialog.Create(W::WindowHandle()));
    Orvex::GUI::CWidgetBase* parent = Orvex::GUI::GetWidgetAdapter(m_dialog.GetNativeHandle());
    ASSERT_NE(parent, nullptr);
    ASSERT_TRUE(m_adapter.Create(*parent));
    // XTest input lands on whatever window the server shows at that spot, so both windows must be
    // viewable before the pointer is used.
    ASSERT_TRUE(m_input.WaitViewable(m_dialog.GetNativeHandle()));
    ASSERT_TRUE(m_input.WaitViewable(m_adapter.GetNativeHandle()));
    m_system.SetActiveWindow(m_dialog.GetNativeHandle());
    m_system.StartTimer(m_dialog.GetNativeHandle(), kLinearPanelHeartbeat, std::chrono::milliseconds(10));
    ExpectShowsAsHeadless();

    // On the thumb at 0 (its centre on pixel 10), then 90 pixels of 180.
    const W::Point thumb = OnScreen(kLinearPanelSliderAt, 10, 10);
    m_input.PointerTo(thumb.x, thumb.y);
    ASSERT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return slider.IsMouseOver(); }));
    m_input.Button(true);
    // The move must wait for the capture; otherwise it could be handled before the drag has begun.
    ASSERT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return slid.IsCaptured(); }));
    m_input.PointerTo(thumb.x + 90, thumb.y);
    // 90 / 180 is exactly 0.5 in binary, so comparing with == is sound here.
    ASSERT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return slid.GetValue() == 0.5; }))
        << "the value is " << slid.GetValue();
    m_input.Button(false);
    ASSERT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return !slid.IsCaptured(); }));
    // The whole drag must be one capture, not one for each move.
    EXPECT_EQ(slidBegins.Count(), 1);

    const W::Point press = OnScreen(kLinearPanelButtonAt, 8, 8);
    m_input.PointerTo(press.x, press.y);
    ASSERT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return button.IsMouseOver(); }));
    m_input.Button(true);
    m_input.Button(false);
    // The end of the capture marks the click as fully handled, so the value can be read without
    // another wait.
    ASSERT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return steppedEnds.Count() == 1; }));
    EXPECT_DOUBLE_EQ(stepped.GetValue(), 0.5);

    // Away from the controls, so that no hover picture is wanted.
    const W::Point away = OnScreen(C2DPoint(0, 0), 250, 110);
    m_input.PointerTo(away.x, away.y);
    ASSERT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return !button.IsMouseOver(); }));
    ExpectShowsAsHeadless();
    m_system.StopTimer(m_dialog.GetNativeHandle(), kLinearPanelHeartbeat);
}

} // namespace
} // namespace OrvexTest
