#include "../CustomWidgetSkinScene.h"

#include "Support/X11PictureTest.h"

#include <gtest/gtest.h>

#include <chrono>

// The skin of an application widget, a string-bound text and a tooltip on
// the X11 back end under Xvfb: the window, the window after the string
// changed and the shown tip are, in their captures and on the screen, the
// headless pictures.
namespace SkinUITest
{
namespace
{

namespace W = Platform::Windowing;

constexpr W::WParam kGaugeHeartbeat = 0x5D78;

class CustomWidgetSkinOnX11 : public HalvaneTests::CX11PictureTest
{
protected:
    void TearDown() override
    {
        m_system.StopTimer(m_scene.Window(), kGaugeHeartbeat);
        CX11PictureTest::TearDown();
    }

    void ExpectShowsReferencePart(W::WindowHandle window, int left, int width, const char* what)
    {
        ExpectShowsPicturePart(window, CustomWidgetSkinReference(), left, 0, width, what);
    }

    CShortTipDelay m_delay;
    CCustomWidgetSkinScene m_scene;
};

TEST_F(CustomWidgetSkinOnX11, WidgetTextAndTipShowAsOnHeadless)
{
    ASSERT_TRUE(m_scene.Show()) << ::testing::PrintToString(m_scene.Messages());
    const W::WindowHandle window = m_scene.Window();
    ASSERT_TRUE(m_input.WaitViewable(window));
    m_system.StartTimer(window, kGaugeHeartbeat, std::chrono::milliseconds(10));
    W::Rect client;
    ASSERT_TRUE(m_system.GetClientRect(window, client));
    // The strip holds the window twice, then the tip.
    const W::Point strip = PictureSize(CustomWidgetSkinReference());
    ASSERT_GT(strip.x, 2 * client.Width()) << CustomWidgetSkinReference();

    ExpectShowsReferencePart(window, 0, client.Width(), "the window as built");

    Orvex::DataModel::ICaptureString* caption = m_scene.Caption();
    ASSERT_NE(caption, nullptr);
    caption->SetValue(kChangedCaption);
    ExpectShowsReferencePart(window, client.Width(), client.Width(), "the window with the changed caption");

    const W::WindowHandle tip = m_scene.TipWindow();
    ASSERT_TRUE(tip);
    const W::Point point = m_scene.TipWidgetPoint();
    ASSERT_GE(point.x, 0);
    m_system.SetActiveWindow(window);
    m_input.PointerTo(point.x, point.y);
    // The entry switches the tool to the widget's text; the rest starts the
    // delay.
    ASSERT_TRUE(HalvaneTests::PumpMessagesUntil([&] {
        const W::Point at = m_system.GetCursorPos();
        return at.x == point.x && at.y == point.y;
    }));
    m_input.PointerTo(point.x + 2, point.y + 1);
    ASSERT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return m_system.IsWindowVisible(tip); }));
    ASSERT_TRUE(m_input.WaitViewable(tip));
    ExpectShowsReferencePart(tip, 2 * client.Width(), strip.x - 2 * client.Width(), "the tip");
}

} // namespace
} // namespace SkinUITest
