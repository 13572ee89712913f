#include "DemoSkinScene.h"

#include "Orvex/Core/IEventProvider.h"
#include "Orvex/DataModel/GUIWidgets/CGUICurveViewer.h"
#include "Orvex/DataModel/GUIWidgets/CGUIImageParamButton.h"
#include "Orvex/DataModel/GUIWidgets/CGUIImageParamKnob.h"
#include "Orvex/DataModel/GUIWidgets/CSkinLinearParamSlider.h"
#include "Orvex/GUI/CGenericWindow.h"
#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/InputEvents.h"
#include "Platform/Windowing/WindowSystem.h"

#include "Support/CairoPictureShapes.h"
#include "Support/CapturedPictureFixture.h"
#include "Support/PendingMessages.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include <unistd.h>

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

// ---- The control pictures of the demo skin folder ----
// Drawn here and written into the folder with HALVANE_REGENERATE_FIXTURES=1,
// before the skin loads them.

constexpr int kKnobFrames = 21;
constexpr int kKnobSide = 32;

using HalvaneTests::RoundedRectangle;
using HalvaneTests::SetColour;

// A transparent width x height PNG in the demo folder, drawn by `draw`;
// renamed into place, so that a test of another shard reading it meanwhile
// sees the whole picture.
void WriteDemoPicture(const char* name, int width, int height, const std::function<void(cairo_t*)>& draw)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* context = cairo_create(surface);
    draw(context);
    cairo_destroy(context);
    const std::string path = std::string(HALVANE_TEST_DATA_DIR) + "/AppEngine/SkinUI/demo/" + name;
    const std::string written = path + "." + std::to_string(::getpid());
    EXPECT_EQ(cairo_surface_write_to_png(surface, written.c_str()), CAIRO_STATUS_SUCCESS) << written;
    EXPECT_EQ(std::rename(written.c_str(), path.c_str()), 0) << path;
    cairo_surface_destroy(surface);
}

// The knob's strip (frames from 0 to 1 top to bottom: a value arc over a
// 270-degree track around a body with its pointer), the slider's track,
// filled track and thumb, and the button's off and on frames.
void WriteDemoControlPictures()
{
    WriteDemoPicture("knob.png", kKnobSide, kKnobSide * kKnobFrames, [](cairo_t* context) {
        const double centre = kKnobSide / 2.0;
        const double start = 0.75 * M_PI;
        for (int frame = 0; frame < kKnobFrames; ++frame)
        {
            const double angle = start + 1.5 * M_PI * frame / (kKnobFrames - 1);
            const double y = centre + frame * kKnobSide;
            cairo_set_line_width(context, 3.0);
            SetColour(context, 0x3A4050);
            cairo_arc(context, centre, y, 13.0, start, start + 1.5 * M_PI);
            cairo_stroke(context);
            SetColour(context, 0xF0A030);
            cairo_arc(context, centre, y, 13.0, start, std::max(angle, start + 0.01));
            cairo_stroke(context);
            SetColour(context, 0x5A6070);
            cairo_arc(context, centre, y, 9.0, 0, 2 * M_PI);
            cairo_fill(context);
            SetColour(context, 0xF0F0F0);
            cairo_set_line_width(context, 2.0);
            cairo_set_line_cap(context, CAIRO_LINE_CAP_ROUND);
            cairo_move_to(context, centre + 2.0 * std::cos(angle), y + 2.0 * std::sin(angle));
            cairo_line_to(context, centre + 8.0 * std::cos(angle), y + 8.0 * std::sin(angle));
            cairo_stroke(context);
        }
    });
    for (const auto& track :
         {std::make_pair("slider.png", 0x3A4050u), std::make_pair("slider_selected.png", 0x60C0FFu)})
        WriteDemoPicture(track.first, 8, 64, [&track](cairo_t* context) {
            SetColour(context, track.second);
            RoundedRectangle(context, 0, 0, 8, 64, 4);
            cairo_fill(context);
        });
    WriteDemoPicture("slider_thumb.png", 22, 10, [](cairo_t* context) {
        SetColour(context, 0xD8DCE4);
        RoundedRectangle(context, 0, 0, 22, 10, 3);
        cairo_fill(context);
        SetColour(context, 0x505868);
        cairo_rectangle(context, 4, 4, 14, 2);
        cairo_fill(context);
    });
    WriteDemoPicture("button.png", 44, 44, [](cairo_t* context) {
        for (const int frame : {0, 1})
        {
            const double top = frame * 22.0;
            SetColour(context, frame == 0 ? 0x3A4050 : 0x4A5468);
            RoundedRectangle(context, 1, top + 1, 42, 20, 5);
            cairo_fill(context);
            SetColour(context, frame == 0 ? 0x503838 : 0xFF5040);
            cairo_arc(context, 12, top + 11, 4.5, 0, 2 * M_PI);
            cairo_fill(context);
            SetColour(context, frame == 0 ? 0x707888 : 0xE6E6E6);
            cairo_rectangle(context, 22, top + 10, 14, 2);
            cairo_fill(context);
        }
    });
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
    const std::string copy =
        std::string(HALVANE_TEST_BUILD_DIR) + "/" + (panelShown ? "demo-skin.png" : "demo-skin-without-panel.png");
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
        if (HalvaneTests::RegeneratingPictureFixtures())
            WriteDemoControlPictures();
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

// The knob, the slider and the button drive the parameters they name, the
// graph shows the curve, each in its pictures: the knob's frame for its
// value, its size one frame of the strip.
TEST_F(SkinUIDemo, ControlsAreBoundToTheirParametersAndTheGraphToItsCurve)
{
    namespace Widgets = Orvex::DataModel::GUIWidgets;
    auto* knob = scene.FirstWidget<Widgets::CGUIImageParamKnob>();
    auto* slider = scene.FirstWidget<Widgets::CSkinLinearParamSlider>();
    auto* button = scene.FirstWidget<Widgets::CGUIImageParamButton>();
    auto* graph = scene.FirstWidget<Widgets::CGUICurveViewer>();
    ASSERT_NE(knob, nullptr);
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(knob->GetBinding().GetParam(), scene.Param("gain"));
    EXPECT_EQ(slider->GetBinding().GetParam(), scene.Param("depth"));
    EXPECT_EQ(button->GetBinding().GetParam(), scene.Param("bypass"));
    EXPECT_NE(graph->GetViewer().GetCurve(), nullptr);
    EXPECT_EQ(knob->GetKnobGraphics().GetFramesCount(), kKnobFrames);
    EXPECT_EQ(knob->GetSize(), Orvex::Core::C2DSize(kKnobSide, kKnobSide));
    EXPECT_EQ(knob->GetKnobGraphics().GetDrawer().GetFrameIndex(), 5); // 0.25 of 20 steps
    // The curve follows the slider's depth: flat at none.
    const double peak = graph->GetViewer().GetYPosition(0.25, false);
    EXPECT_NEAR(peak, 0.5 + 0.45 * 0.6, 1e-3);
    scene.Param("depth")->SetValue(0.0);
    EXPECT_NEAR(graph->GetViewer().GetYPosition(0.25, false), 0.5, 1e-3);
}

// Writing 0.75 to the knob's parameter shows frame 15 and changes the
// capture inside the knob's area only.
TEST_F(SkinUIDemo, KnobValueChangesOnlyTheKnobsArea)
{
    auto* knob = scene.FirstWidget<Orvex::DataModel::GUIWidgets::CGUIImageParamKnob>();
    ASSERT_NE(knob, nullptr);
    const W::CapturedImage before = Capture();
    const W::Rect area = scene.AreaInClient(*knob);
    ASSERT_FALSE(area.IsEmpty());
    ASSERT_LE(area.right, before.width);
    ASSERT_LE(area.bottom, before.height);

    scene.Param("gain")->SetValue(0.75);
    const W::CapturedImage after = Capture();
    EXPECT_EQ(knob->GetKnobGraphics().GetDrawer().GetFrameIndex(), 15);
    ASSERT_EQ(after.width, before.width);
    ASSERT_EQ(after.height, before.height);
    int changedInside = 0;
    int changedOutside = 0;
    for (int y = 0; y < before.height; ++y)
        for (int x = 0; x < before.width; ++x)
            if ((before.At(x, y) & 0xFFFFFFu) != (after.At(x, y) & 0xFFFFFFu))
                ++(area.Contains(W::Point{x, y}) ? changedInside : changedOutside);
    EXPECT_GT(changedInside, 0);
    EXPECT_EQ(changedOutside, 0);

    // Back at its default, the knob shows the reference picture again.
    scene.Param("gain")->SetValue(0.25);
    EXPECT_EQ(HalvaneTests::LargestChannelDifference(Capture(), DemoSkinReference(true)), 0);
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
