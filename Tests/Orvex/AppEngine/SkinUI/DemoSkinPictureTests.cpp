#include "DemoSkinScene.h"

#include "Orvex/Core/IEventProvider.h"
#include "Orvex/GUI/CGenericWindow.h"
#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/InputEvents.h"
#include "Platform/Windowing/WindowSystem.h"

#include "Support/CapturedPictureFixture.h"
#include "Support/PendingMessages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace SkinUITest
{
namespace
{

namespace W = Platform::Windowing;

// The pad's colour, drawn plainly over the background.
constexpr std::uint32_t kPadColour = 0xA050C0;

// The first column of the line that shows the colour; -1 if none does.
int LeftmostOf(const W::CapturedImage& image, int y, std::uint32_t colour)
{
    for (int x = 0; x < image.width; ++x)
        if ((image.At(x, y) & 0xFFFFFFu) == colour)
            return x;
    return -1;
}

// The line through the middle of the pad (the first line that shows it).
int PadLine(const W::CapturedImage& image)
{
    for (int y = 0; y < image.height; ++y)
        if (LeftmostOf(image, y, kPadColour) >= 0)
            return y + 10;
    return -1;
}

// The capture equals the reference picture, rewritten from it first with
// HALVANE_REGENERATE_FIXTURES=1, and is also left in the build folder to
// look at.
void ExpectReference(const W::CapturedImage& image, bool panelShown)
{
    const std::string reference = DemoSkinReference(panelShown);
    if (HalvaneTests::RegeneratingPictureFixtures())
    {
        ASSERT_TRUE(HalvaneTests::WritePicture(image, reference));
    }
    const std::string copy = std::string(HALVANE_TEST_BUILD_DIR) + "/" +
                             (panelShown ? "demo-skin.png" : "demo-skin-without-panel.png");
    EXPECT_TRUE(HalvaneTests::WritePicture(image, copy)) << copy;
    EXPECT_EQ(HalvaneTests::LargestChannelDifference(image, reference), 0) << reference;
}

// The demo skin shown in its window, the messages its showing brought
// dispatched.
class SkinUIDemo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scene.Create()) << ::testing::PrintToString(scene.Messages());
        HalvaneTests::DispatchPendingMessages();
    }
    // What the window shows once the messages waiting are dispatched; an
    // empty picture when the capture fails.
    W::CapturedImage Capture()
    {
        HalvaneTests::DispatchPendingMessages();
        W::CapturedImage image;
        EXPECT_TRUE(system.CaptureWindow(scene.Window(), image));
        return image;
    }

    W::WindowSystem& system = W::WindowSystem::Instance();
    CDemoSkinScene scene;
};

TEST_F(SkinUIDemo, BuildsWithoutComplaint)
{
    for (const std::string& message : scene.Messages())
        EXPECT_EQ(message.rfind("I: ", 0), 0U) << message;
    for (const char* id : {"show_panel", "panel.visible", "panel.display"})
        EXPECT_NE(scene.Param(id), nullptr) << id;
    for (const char* id : {"pad.mouse_position.x", "pad.mouse_over"})
        EXPECT_NE(scene.Find<Orvex::DataModel::IConstCaptureParam>(id), nullptr) << id;
    EXPECT_NE(scene.Find<Orvex::Core::IEventProvider>("pad.key_pressed"), nullptr);
    // The second window is made, titled, and stays hidden.
    ASSERT_EQ(scene.host.skinUI->windows.size(), 1U);
    auto* about = dynamic_cast<Orvex::GUI::CGenericWindow*>(scene.host.skinUI->windows[0].get());
    ASSERT_NE(about, nullptr);
    EXPECT_STREQ(about->GetTitle(), "About the demo");
    EXPECT_FALSE(about->IsShown());
}

// The window shows the reference picture; hiding the panel through the
// parameter linked to its visibility and display closes the row up (the
// second picture), and showing it again brings the first one back.
TEST_F(SkinUIDemo, CapturesAsTheReferencePicturesWithAndWithoutThePanel)
{
    const W::CapturedImage shown = Capture();
    ExpectReference(shown, true);

    Orvex::DataModel::ICaptureParam* showPanel = scene.Param("show_panel");
    ASSERT_NE(showPanel, nullptr);
    showPanel->SetValue(0.0);
    const W::CapturedImage hidden = Capture();
    ExpectReference(hidden, false);

    // The widgets after the panel moved left by its width and the spacing.
    const int line = PadLine(shown);
    ASSERT_GE(line, 0);
    EXPECT_EQ(LeftmostOf(shown, line, kPadColour) - LeftmostOf(hidden, line, kPadColour), 36 + 6);
    EXPECT_EQ(shown.width, hidden.width);

    showPanel->SetValue(1.0);
    EXPECT_EQ(HalvaneTests::LargestChannelDifference(Capture(), DemoSkinReference(true)), 0);
}

// Visibility alone hides the panel where it stands: the row keeps its place.
TEST_F(SkinUIDemo, HiddenPanelKeepsItsPlaceWhileDisplayed)
{
    const W::CapturedImage shown = Capture();
    Orvex::DataModel::ICaptureParam* visible = scene.Param("panel.visible");
    ASSERT_NE(visible, nullptr);
    visible->SetValue(0.0);
    const W::CapturedImage hidden = Capture();
    const int line = PadLine(shown);
    ASSERT_GE(line, 0);
    EXPECT_EQ(LeftmostOf(hidden, line, kPadColour), LeftmostOf(shown, line, kPadColour));
    EXPECT_GT(HalvaneTests::LargestChannelDifference(hidden, DemoSkinReference(true)), 0);
}

// The pad's mouse and key objects follow input as the display brings it:
// a move over it, a click into it, then "a" typed (the X11 test does the
// same through XTest).
TEST_F(SkinUIDemo, PointerAndKeysReachThePadObjects)
{
    const W::CapturedImage shown = Capture();
    const int line = PadLine(shown);
    ASSERT_GE(line, 0);
    W::Point pad{LeftmostOf(shown, line, kPadColour), line};
    system.ClientToScreen(scene.Window(), pad);
    const auto* x = scene.Find<Orvex::DataModel::IConstCaptureParam>("pad.mouse_position.x");
    const auto* over = scene.Find<Orvex::DataModel::IConstCaptureParam>("pad.mouse_over");
    auto* keyPressed = scene.Find<Orvex::Core::IEventProvider>("pad.key_pressed");
    ASSERT_NE(x, nullptr);
    ASSERT_NE(over, nullptr);
    ASSERT_NE(keyPressed, nullptr);
    CEventCount pressed(*keyPressed);

    system.SetActiveWindow(scene.Window());
    system.InputPointerMove(W::Point{pad.x + 17, pad.y}, 1000);
    HalvaneTests::DispatchPendingMessages();
    EXPECT_EQ(over->GetValue(), 1.0);
    EXPECT_EQ(x->GetValue(), 17.0);
    for (const bool down : {true, false})
        system.InputPointerButton(W::Point{pad.x + 17, pad.y}, W::PointerButton::Left, down, 1010);
    HalvaneTests::DispatchPendingMessages();
    W::KeyInput key;
    key.key = 'A';
    key.text = u"a";
    key.hasText = true;
    for (const bool down : {true, false})
    {
        key.down = down;
        system.InputKey(key);
    }
    HalvaneTests::DispatchPendingMessages();
    EXPECT_EQ(pressed.count, 1);

    system.InputPointerMove(W::Point{-5000, -5000}, 1020);
    HalvaneTests::DispatchPendingMessages();
    EXPECT_EQ(over->GetValue(), 0.0);
}

} // namespace
} // namespace SkinUITest
