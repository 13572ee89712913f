// The program's default skin as an exported player's editor: the gain
// package's player with the skin GUI its module makes, the skin in its data
// folder as the export lays it out.
#include "Filters/Player/GUI/CPlayerGUIMaker.h"
#include "Filters/Player/GainPlayer.h"
#include "Filters/Player/IPlayerGUIMaker.h"
#include "Orvex/DataModel/GUIWidgets/CGUIImageParamLinearMeter.h"
#include "Support/DefaultSkinEditor.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

namespace T = Halvane::Testing;

class PlayerEditorSkinTest : public ::testing::Test
{
protected:
    PlayerEditorSkinTest()
    {
        T::CRenamablePlayer* player = T::MakeGainPlayer(temp.Path() / "export");
        EXPECT_NE(player, nullptr);
        gain = player;
        if (player != nullptr)
            editor = std::make_unique<T::CDefaultSkinEditor>(
                player,
                PluginsFilters::MakePlayerSkinGUI(PluginsFilters::CPlayerGUIMaker::Instance(), *player,
                                                  player->GetCurrentScriptPath().GetString()),
                temp.Path() / "export" / "Gain.so", "VST");
    }

    T::ScopedTempFolder temp;
    PluginsFilters::CHalvaneFilter* gain = nullptr;
    std::unique_ptr<T::CDefaultSkinEditor> editor;
};

// No box, no script menu, export window or log: the player's name, its Gain
// knob and the output meters.
TEST_F(PlayerEditorSkinTest, ShowsThePlugInsControlsWithoutABox)
{
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->RunUntilTheScriptRuns());
    ASSERT_TRUE(editor->Open());
    EXPECT_EQ(editor->Boxes(), 0U) << editor->BoxTexts();
    EXPECT_STREQ(editor->GUI().GetSkinWidget().GetLoadedPath(), editor->skinPath.c_str());
    for (const char* id : {"script_menu", "export.run", "export_window.visible", "script_param1"})
        EXPECT_FALSE(editor->Has(id)) << id;
    EXPECT_TRUE(editor->Has("script_param0"));
    EXPECT_EQ(editor->Widgets<Orvex::DataModel::GUIWidgets::CGUIImageParamLinearMeter>().size(), 2U);

    ASSERT_TRUE(editor->BlocksUntil([&] { return editor->Value("dsp.private_output1") == 1.0; }));
    const auto knobs = editor->Knobs();
    ASSERT_EQ(knobs.size(), 1U);
    auto* param = editor->Find<Orvex::DataModel::ICaptureParam>("dsp.input1");
    ASSERT_NE(param, nullptr);
    EXPECT_STREQ(param->GetInfo().GetName(), "Gain");
    EXPECT_EQ(knobs[0]->GetBinding().GetParam(), param);
    EXPECT_EQ(editor->Value("script_param_cell0.display"), 1.0);

    // The knob and the value follow each other in the script's own range.
    auto* shown = editor->Find<Orvex::DataModel::ICaptureParam>("script_param0");
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(editor->BlocksUntil([&] { return shown->GetValue() == 1.0; }));
    shown->SetValue(0.25);
    EXPECT_NEAR(param->GetValue(), 0.25, 1e-9);
    EXPECT_EQ(editor->ValueText("script_param0"), "0.25");
    editor->Picture("player-skin.png");
    EXPECT_EQ(editor->Boxes(), 0U) << editor->BoxTexts();
}

} // namespace
