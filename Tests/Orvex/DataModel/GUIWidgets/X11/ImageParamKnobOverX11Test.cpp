/*
 * Turns an image knob by dragging and wheeling it, and checks both the parameter and the frame of
 * the strip that the window shows. SetUp gives the knob a strip of generated frames and puts it
 * into a root widget; the test creates the dialog and the adapter that carries the root, then
 * sends input and pumps messages until the effect is seen. Capture begins and ends are counted
 * before the wheel is used, so the counts belong to the drag alone.
 */
#include "Orvex/DataModel/GUIWidgets/CGUIImageParamKnob.h"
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
#include "Orvex/Graphics/ImageCatalogTestSupport.h"
#include "Support/ClientSizedDialog.h"
#include "Support/TestSync.h"
#include "Support/X11TestDisplay.h"
#include "Support/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>

// An image knob on the X11 back end, dragged and wheeled by real input
// (XTest) on the Xvfb display.
namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;

constexpr W::WParam kKnobHeartbeat = 0x5C70;
constexpr int kKnobFrame = 16;
constexpr int kKnobFrames = 64;
constexpr int kKnobDialogWidth = 60;
constexpr int kKnobDialogHeight = 40;
const Orvex::Core::C2DPoint kKnobAt{20, 12};

std::unique_ptr<Orvex::Graphics::CDIBBitmap> KnobOverX11Strip()
{
    // Frames lie one below another: row 517 is row 5 of frame 32 and gets green 96 and blue 75.
    // Green rises by 3 from frame to frame, more than the tolerance of 1 in the test, so a
    // neighbouring frame is told apart. The largest values are red 180, green 189 and blue 225, so
    // no channel spills into the next.
    return CatalogPicture(Orvex::Core::C2DSize(kKnobFrame, kKnobFrame * kKnobFrames), [](int x, int y) {
        return 0xFF000000u | static_cast<std::uint32_t>(60 + x * 8) << 16 |
               static_cast<std::uint32_t>(y / kKnobFrame * 3) << 8 | static_cast<std::uint32_t>(y % kKnobFrame * 15);
    });
}

class ImageParamKnobOnX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(dynamic_cast<W::X11::X11Backend*>(m_system.Backend()), nullptr);
        ASSERT_TRUE(m_input.IsOpen());
        param.GetEditableInfo() = Orvex::DataModel::Objects::CParamInfo(Orvex::DataModel::Objects::kParamReal, 0, 1, 0);
        param.SetValue(0.0);
        for (int state = 0; state < 5; ++state)
            knob.GetKnobGraphics().SetImage(state, *m_strip, nullptr);
        // With 64 images the strip of 16 by 1024 pixels makes square frames of 16.
        knob.GetKnobGraphics().SetImagesCount(kKnobFrames);
        knob.GetKnobGraphics().UpdateSize();
        knob.GetBinding().SetPositionsCount(-1);
        m_root.SetSize(Orvex::Core::C2DSize(kKnobDialogWidth, kKnobDialogHeight));
        knob.SetPosition(kKnobAt);
        m_root.AddChild(&knob, false, nullptr);
    }
    void TearDown() override
    {
        // The pointer is moved away and the capture released before the drain, so that messages
        // they cause can be dispatched while the knob is still a child of the root.
        m_input.PointerTo(1900, 1000);
        m_system.ReleaseCapture();
        W::Message message;
        while (m_system.Peek(message, W::PeekMode::Remove))
            m_system.Dispatch(message);
        m_root.RemoveChild(&knob);
    }
    W::Point KnobOnScreen(int x, int y)
    {
        W::Point point{kKnobAt.x + x, kKnobAt.y + y};
        m_system.ClientToScreen(m_dialog.GetNativeHandle(), point);
        return point;
    }
    // The largest channel difference between the knob's place in the
    // window's capture and the frame drawn from the strip; -1 without one.
    int DifferenceFromFrame(int frame)
    {
        W::CapturedImage image;
        if (!m_system.CaptureWindow(m_dialog.GetNativeHandle(), image))
            return -1;
        int largest = 0;
        for (int y = 0; y < kKnobFrame; ++y)
            for (int x = 0; x < kKnobFrame; ++x)
            {
                const std::uint32_t shown = image.At(kKnobAt.x + x, kKnobAt.y + y);
                // Frame 32 starts at strip row 512, so strip rows 512 to 527 are set against the
                // knob's 16 rows in the client area.
                const std::uint32_t expected = BitmapPixel(*m_strip, x, frame * kKnobFrame + y);
                for (int shift = 0; shift < 24; shift += 8)
                    largest = std::max(largest, std::abs(static_cast<int>((shown >> shift) & 0xFFu) -
                                                         static_cast<int>((expected >> shift) & 0xFFu)));
            }
        return largest;
    }

    HalvaneTests::CWatchdog m_watchdog;
    HalvaneTests::CXTestInput m_input;
    W::WindowSystem& m_system = W::WindowSystem::Instance();
    // Declared before the watchers and the knob, which are built from it and destroyed before it.
    Orvex::DataModel::Objects::CCaptureParam param;
    InfoTest::CEventWatcher begins{param.GetBeginCaptureEvent()};
    InfoTest::CEventWatcher ends{param.GetEndCaptureEvent()};
    std::unique_ptr<Orvex::Graphics::CDIBBitmap> m_strip = KnobOverX11Strip();
    Orvex::DataModel::GUIWidgets::CGUIImageParamKnob knob{&param, nullptr};
    HalvaneTests::CClientSizedDialog m_dialog{kKnobDialogWidth, kKnobDialogHeight};
    Orvex::GUI::LightWidgets::CGraphicsLightWidget m_root{
        new Orvex::Graphics::CColorDrawer(Orvex::Core::CRGBColor{200, 210, 220}, true), true};
    Orvex::GUI::CLightWidgetAdapter m_adapter{&m_root, false};
};

TEST_F(ImageParamKnobOnX11, DragOf30PixelsAndOneNotchAsOnTheHeadlessBackEnd)
{
    ASSERT_TRUE(m_dialog.Create(W::WindowHandle()));
    Orvex::GUI::CWidgetBase* parent = Orvex::GUI::GetWidgetAdapter(m_dialog.GetNativeHandle());
    ASSERT_NE(parent, nullptr);
    ASSERT_TRUE(m_adapter.Create(*parent));
    ASSERT_TRUE(m_input.WaitViewable(m_dialog.GetNativeHandle()));
    ASSERT_TRUE(m_input.WaitViewable(m_adapter.GetNativeHandle()));
    m_system.SetActiveWindow(m_dialog.GetNativeHandle());
    m_system.StartTimer(m_dialog.GetNativeHandle(), kKnobHeartbeat, std::chrono::milliseconds(10));

    const W::Point press = KnobOnScreen(8, 8);
    m_input.PointerTo(press.x, press.y);
    ASSERT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return knob.IsMouseOver(); }));
    m_input.Button(true);
    ASSERT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return param.IsCaptured(); }));
    // Thirty pixels up from client row 20 is row -10, above the client area, so the drag has to go
    // on with the pointer outside it.
    m_input.PointerTo(press.x, press.y - 30);
    // The expected 0.5 means that 60 pixels of drag cover the range of 0 to 1.
    ASSERT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return param.GetValue() == 0.5; }))
        << "the value is " << param.GetValue();
    m_input.Button(false);
    ASSERT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return !param.IsCaptured(); }));
    EXPECT_EQ(begins.Count(), 1);
    EXPECT_EQ(ends.Count(), 1);
    int difference = -1;
    EXPECT_TRUE(HalvaneTests::PumpMessagesUntil([&] {
        difference = DifferenceFromFrame(32);
        return difference >= 0 && difference <= 1;
    })) << "largest channel difference "
        << difference;

    // X button 4 is one notch away from the user.
    m_input.PointerTo(press.x, press.y);
    // The drag left the pointer above the knob, so it was put back first; the wheel turn is a
    // press and release of this button.
    m_input.Button(true, 4);
    m_input.Button(false, 4);
    // Waits for any change and compares afterwards, so a step of the wrong size shows its value
    // instead of a timeout.
    ASSERT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return param.GetValue() != 0.5; }));
    // A notch is worth one pixel of the drag, 1/60, so the value becomes about 0.5167.
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.5 + 1.0 / 60.0);
    m_system.StopTimer(m_dialog.GetNativeHandle(), kKnobHeartbeat);
}

} // namespace
} // namespace OrvexTest
