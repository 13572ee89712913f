// The program's default skin as an exported player's editor: the gain
// package's player with the skin GUI its module makes, the skin in its data
// folder as the export lays it out.
#include "GainEditor.h"

#include "Orvex/DataModel/GUIWidgets/CGUIImageParamLinearMeter.h"
#include "Support/FunctionCommand.h"
#include "Support/PendingMessages.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

namespace
{

namespace T = Halvane::Testing;
using PlayerEditorsTest::CGainEditor;

// No box, no script menu, export window or log: the player's name, its Gain
// knob and the output meters; the knob and the value shown follow each other
// in Gain's own range, whether the package offers the script's own
// parameters (Gain after "Bypass", in its range) or generic ones (Gain after
// the reserved ones, as a percentage).
TEST(PlayerEditorSkin, ShowsThePlugInsControlsWithoutABox)
{
    struct Case
    {
        const char* name;
        bool ownParameters;
        const char* gainId;
        // The plug-in parameter's value for a Gain of 1.
        double unit;
        const char* gainName;
        // Cells: one per parameter the script declares, of all the filter's
        // slots (1, or the first 8 of 48).
        std::size_t knobs;
    };
    const Case cases[] = {
        {"the script's own parameters", true, "dsp.input1", 1.0, "Gain", 1U},
        {"generic parameters", false, "dsp.input8", 50.0, "Param 0", 8U},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        T::ScopedTempFolder temp;
        CGainEditor made(temp.Path() / "export", c.ownParameters);
        T::CDefaultSkinEditor* editor = made.editor.get();
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(editor->RunUntilTheScriptRuns());
        ASSERT_TRUE(editor->Open());
        EXPECT_EQ(editor->Boxes(), 0U) << editor->BoxTexts();
        EXPECT_STREQ(editor->GUI().GetSkinWidget().GetLoadedPath(), editor->skinPath.c_str());
        for (const char* id : {"script_menu", "export.run", "export_window.visible"})
            EXPECT_FALSE(editor->Has(id)) << id;
        EXPECT_TRUE(editor->Has("script_param0"));
        EXPECT_EQ(editor->Widgets<Orvex::DataModel::GUIWidgets::CGUIImageParamLinearMeter>().size(), 2U);

        ASSERT_TRUE(editor->BlocksUntil([&] { return editor->Value("dsp.private_output1") == 1.0; }));
        auto* gain = editor->Find<Orvex::DataModel::ICaptureParam>(c.gainId);
        ASSERT_NE(gain, nullptr);
        EXPECT_STREQ(gain->GetInfo().GetName(), c.gainName);
        const auto knobs = editor->Knobs();
        ASSERT_EQ(knobs.size(), c.knobs);
        EXPECT_EQ(knobs[0]->GetBinding().GetParam(), gain);
        EXPECT_EQ(editor->Value("script_param_cell0.display"), 1.0);

        auto* shown = editor->Find<Orvex::DataModel::ICaptureParam>("script_param0");
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(editor->BlocksUntil([&] { return shown->GetValue() * c.unit == gain->GetValue(); }));
        shown->SetValue(0.25);
        EXPECT_NEAR(gain->GetValue(), 0.25 * c.unit, 1e-9);
        EXPECT_EQ(editor->ValueText("script_param0"), "0.25");
        editor->Picture(c.ownParameters ? "player-skin.png" : "player-skin-generic.png");
        EXPECT_EQ(editor->Boxes(), 0U) << editor->BoxTexts();
    }
}

// A drag on the Gain knob reaches the host as one gesture: one begin, the
// values, one end, and the plug-in's Gain at the value the host holds.
TEST(PlayerEditorSkin, ADragOnTheGainKnobReachesTheHostAsOneGesture)
{
    namespace W = Platform::Windowing;
    T::ScopedTempFolder temp;
    CGainEditor made(temp.Path() / "export", true);
    T::CDefaultSkinEditor* editor = made.editor.get();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->RunUntilTheScriptRuns());
    ASSERT_TRUE(editor->Open());
    const auto knobs = editor->Knobs();
    ASSERT_EQ(knobs.size(), 1U);
    Orvex::DataModel::ICaptureParam* host = editor->HostInput(1);
    ASSERT_NE(host, nullptr);
    const double before = host->GetValue();
    int begins = 0;
    int ends = 0;
    HalvaneTests::CFunctionCommand begun([&] { ++begins; });
    HalvaneTests::CFunctionCommand ended([&] { ++ends; });
    host->GetBeginCaptureEvent().Connect(begun);
    host->GetEndCaptureEvent().Connect(ended);

    W::WindowSystem& system = W::WindowSystem::Instance();
    system.SetActiveWindow(editor->Window());
    const Orvex::Core::C2DPoint at = knobs[0]->GetScreenPosition();
    const W::Point start{static_cast<int>(at.x) + 20, static_cast<int>(at.y) + 20};
    std::uint32_t time = 1000;
    system.InputPointerMove(start, time);
    HalvaneTests::DispatchPendingMessages();
    system.InputPointerButton(start, W::PointerButton::Left, true, time += 10);
    HalvaneTests::DispatchPendingMessages();
    for (int step = 1; step <= 6; ++step)
    {
        system.InputPointerMove(W::Point{start.x, start.y - 8 * step}, time += 10);
        HalvaneTests::DispatchPendingMessages();
        editor->Block();
    }
    system.InputPointerButton(W::Point{start.x, start.y - 48}, W::PointerButton::Left, false, time += 10);
    EXPECT_TRUE(editor->BlocksUntil([&] { return ends > 0; })) << "no end of the gesture reached the host";
    // A few more refreshes: nothing more comes.
    for (int i = 0; i < 10; ++i)
    {
        editor->Block();
        HalvaneTests::DispatchPendingMessages();
    }
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_NE(host->GetValue(), before);
    auto* gain = editor->Find<Orvex::DataModel::ICaptureParam>("dsp.input1");
    ASSERT_NE(gain, nullptr);
    EXPECT_TRUE(editor->BlocksUntil([&] { return gain->GetValue() == host->GetValue(); }));
    host->GetBeginCaptureEvent().DisconnectAll(&begun);
    host->GetEndCaptureEvent().DisconnectAll(&ended);
    EXPECT_EQ(editor->Boxes(), 0U) << editor->BoxTexts();
}

} // namespace
