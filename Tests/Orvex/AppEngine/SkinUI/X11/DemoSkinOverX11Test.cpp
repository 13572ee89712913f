#include "../DemoSkinScene.h"
#include "ShowsReferencePicture.h"

#include "Orvex/Core/IEventProvider.h"
#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/X11/X11Backend.h"

#include "Support/CapturedPictureFixture.h"
#include "Support/TestSync.h"
#include "Support/X11RootCapture.h"
#include "Support/X11TestDisplay.h"
#include "Support/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

// The demo skin on the X11 back end under Xvfb: what the server shows is
// what the headless test captured, and real input (XTest) reaches the
// pad's mouse and key objects.
namespace SkinUITest
{
namespace
{

namespace W = Platform::Windowing;

constexpr W::WParam kHeartbeat = 0x5D77;
// The pad's colour in the reference picture.
constexpr std::uint32_t kPadColour = 0xA050C0;

class DemoSkinOnX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(dynamic_cast<W::X11::X11Backend*>(m_system.Backend()), nullptr)
            << "the GUI library did not choose X11 with a display";
        ASSERT_TRUE(m_input.IsOpen());
        ASSERT_TRUE(m_scene.Create()) << ::testing::PrintToString(m_scene.Messages());
        ASSERT_TRUE(m_input.WaitViewable(m_scene.Window()));
        m_system.StartTimer(m_scene.Window(), kHeartbeat, std::chrono::milliseconds(10));
    }
    void TearDown() override
    {
        m_system.StopTimer(m_scene.Window(), kHeartbeat);
        m_input.PointerTo(1900, 1000);
        W::Message message;
        while (m_system.Peek(message, W::PeekMode::Remove))
            m_system.Dispatch(message);
    }

    ::Display* Display() { return static_cast<W::X11::X11Backend*>(m_system.Backend())->Connection().Display(); }
    W::Point ClientOrigin()
    {
        W::Point origin{0, 0};
        m_system.ClientToScreen(m_scene.Window(), origin);
        return origin;
    }

    void ExpectShowsReference(bool panelShown)
    {
        SkinUITest::ExpectShowsReference(Display(), m_scene.Window(), DemoSkinReference(panelShown));
    }

    // The pad's top left in the window's client area, read from the
    // reference picture.
    static W::Point PadInClient()
    {
        cairo_surface_t* picture = cairo_image_surface_create_from_png(DemoSkinReference(true).c_str());
        W::Point at{-1, -1};
        if (cairo_surface_status(picture) == CAIRO_STATUS_SUCCESS)
        {
            cairo_surface_flush(picture);
            const unsigned char* data = cairo_image_surface_get_data(picture);
            const int stride = cairo_image_surface_get_stride(picture);
            for (int y = 0; y < cairo_image_surface_get_height(picture) && at.x < 0; ++y)
                for (int x = 0; x < cairo_image_surface_get_width(picture) && at.x < 0; ++x)
                    if ((reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] & 0xFFFFFFu) == kPadColour)
                        at = W::Point{x, y};
        }
        cairo_surface_destroy(picture);
        return at;
    }

    HalvaneTests::CWatchdog m_watchdog;
    HalvaneTests::CXTestInput m_input;
    W::WindowSystem& m_system = W::WindowSystem::Instance();
    CDemoSkinScene m_scene;
};

// Shown, then covered by another client's window that goes away, then with
// the panel hidden: each time the server shows the headless picture.
TEST_F(DemoSkinOnX11, ShowsTheHeadlessPicturesAlsoAfterBeingCovered)
{
    ExpectShowsReference(true);

    ::Display* other = XOpenDisplay(HalvaneTests::CXvfbEnvironment::Display());
    ASSERT_NE(other, nullptr);
    const W::Point origin = ClientOrigin();
    const ::Window cover =
        XCreateSimpleWindow(other, DefaultRootWindow(other), origin.x + 20, origin.y + 20, 200, 150, 0, 0, 0x00FF00);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    XChangeWindowAttributes(other, cover, CWOverrideRedirect, &attributes);
    XMapRaised(other, cover);
    XSync(other, False);
    XDestroyWindow(other, cover);
    XSync(other, False);
    XCloseDisplay(other);
    ExpectShowsReference(true);

    Orvex::DataModel::ICaptureParam* showPanel = m_scene.Param("show_panel");
    ASSERT_NE(showPanel, nullptr);
    showPanel->SetValue(0.0);
    ExpectShowsReference(false);
}

TEST_F(DemoSkinOnX11, PointerOverThePadAndATypedKeyReachItsObjects)
{
    ExpectShowsReference(true);
    const Orvex::DataModel::IConstCaptureParam* x =
        m_scene.Find<Orvex::DataModel::IConstCaptureParam>("pad.mouse_position.x");
    const Orvex::DataModel::IConstCaptureParam* over =
        m_scene.Find<Orvex::DataModel::IConstCaptureParam>("pad.mouse_over");
    ASSERT_NE(x, nullptr);
    ASSERT_NE(over, nullptr);
    auto* keyPressed = m_scene.Find<Orvex::Core::IEventProvider>("pad.key_pressed");
    ASSERT_NE(keyPressed, nullptr);
    CEventCount pressed(*keyPressed);
    const W::Point pad = PadInClient();
    ASSERT_GE(pad.x, 0);
    const W::Point origin = ClientOrigin();

    m_input.PointerTo(origin.x + pad.x + 17, origin.y + pad.y + 5);
    EXPECT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return over->GetValue() == 1.0 && x->GetValue() == 17.0; }))
        << "mouse over " << over->GetValue() << ", x " << x->GetValue();

    // The click gives the skin's widget, and in it the pad, the keyboard.
    m_system.SetActiveWindow(m_scene.Window());
    m_input.Click(origin.x + pad.x + 20, origin.y + pad.y + 5);
    const W::WindowHandle skin = m_scene.host.adapter->GetNativeHandle();
    ASSERT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return m_system.GetFocus() == skin; }))
        << "the skin never got the focus";
    ASSERT_TRUE(m_input.WaitFocused(skin)) << "the skin never got the X focus";
    m_input.Type("a");
    EXPECT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return pressed.count > 0; }));
}

} // namespace
} // namespace SkinUITest
