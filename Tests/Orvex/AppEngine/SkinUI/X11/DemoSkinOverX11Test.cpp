#include "DemoSkinOnX11.h"

#include "Orvex/Core/IEventProvider.h"

#include "Support/XvfbServer.h"

#include <cstdint>

// The demo skin on the X11 back end under Xvfb: what the server shows is
// what the headless test captured, and real input (XTest) reaches the
// pad's mouse and key objects.
namespace SkinUITest
{
namespace
{

namespace W = Platform::Windowing;

// The pad's colour in the reference picture.
constexpr std::uint32_t kPadColour = 0xA050C0;

class DemoSkinOnX11 : public CDemoSkinOnX11Fixture
{
protected:
    // The pad's top left in the window's client area, read from the
    // reference picture.
    static W::Point PadInClient()
    {
        const W::CapturedImage picture = ReadPicture(DemoSkinReference(true));
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                if (picture.At(x, y) == kPadColour)
                    return W::Point{x, y};
        return W::Point{-1, -1};
    }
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
