// The parameter list and the two value/text conversion actions over a fake
// hosted plug-in.
#include "SkinActionTestSupport.h"

#include "Orvex/Audio/Plugin/SkinGUI/PluginGUIServices.h"
#include "Orvex/Audio/PluginHost/GUI/CListPluginParametersAction.h"
#include "Orvex/Audio/PluginHost/GUI/CPluginParameterStringToValueAction.h"
#include "Orvex/Audio/PluginHost/GUI/CPluginParameterValueToStringAction.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

using namespace OrvexTest::SkinActions;
using Orvex::Audio::PluginHost::CListPluginParametersActionFactory;
using Orvex::Audio::PluginHost::CPluginParameterStringToValueActionFactory;
using Orvex::Audio::PluginHost::CPluginParameterValueToStringActionFactory;

// A type's position in the name table is also the index its maker is asked for by, so the two must
// agree in order. A name that is not found leaves the index at the count, and the assertion stops
// the test before that index is used.
TEST(PluginSkinActionRegistration, EverySmallActionTypeHasAMaker)
{
    for (const char* name :
         {"PluginHost::LoadPluginPreset", "PluginHost::ListPluginParameters",
          "PluginHost::PluginParameterPositionToString", "PluginHost::PluginParameterStringToPosition"})
    {
        int index = 0;
        while (index < Orvex::Audio::Plugin::kHostedActionTypesCount &&
               std::strcmp(Orvex::Audio::Plugin::kHostedActionTypeNames[index], name) != 0)
            ++index;
        ASSERT_LT(index, Orvex::Audio::Plugin::kHostedActionTypesCount) << name;
        EXPECT_NE(Orvex::Audio::Plugin::GetHostedActionFactoryMaker(index), nullptr) << name;
    }
}

// --- Parameter list ---------------------------------------------------------

struct ListFixture : public ::testing::Test
{
    ListFixture() { model.model.AddString("list", list); }

    // Sync is switched on with "1" here and with "true" in the conversion fixture; both spellings
    // must work.
    std::unique_ptr<Orvex::AppEngine::ICustomAction> Make(bool sync)
    {
        Attributes attributes{{"plugin_property_id", kPluginPropertyId}, {"params_list_string_id", "list"}};
        if (sync)
            attributes.emplace_back("sync", "1");
        return model.Make<CListPluginParametersActionFactory>(attributes);
    }

    CSkinActionModel model;
    DMO::CCaptureString list;
};

// The semicolon separates the names, so one inside a name would split it: "Mix;Wet" would read as
// two parameters. It becomes a blank and the list still has three items.
TEST_F(ListFixture, NamesJoinedWithSemicolonsInsideNamesBlanked)
{
    model.Load({"Gain", "Mix;Wet", "Tone"});
    auto action = Make(false);
    ASSERT_TRUE(action->Connect(model.model));
    // Without sync, connecting alone writes nothing.
    EXPECT_STREQ(list.GetValue(), "");
    action->Execute();
    EXPECT_STREQ(list.GetValue(), "Gain;Mix Wet;Tone");
}

// Covers two ways of having no plug-in: a property that holds one which is missing, and a cleared
// property. The "old" text is put back in between so that each Execute has to empty the list
// itself.
TEST_F(ListFixture, WithoutLoadedPluginTheListEmpties)
{
    list.SetValue("old");
    model.HoldMissing();
    auto action = Make(false);
    ASSERT_TRUE(action->Connect(model.model));
    action->Execute();
    EXPECT_STREQ(list.GetValue(), "");
    list.SetValue("old");
    model.Clear();
    action->Execute();
    EXPECT_STREQ(list.GetValue(), "");
}

TEST_F(ListFixture, SyncRewritesAtConnectAndOnEveryPluginChangeWithoutSyncNothingRuns)
{
    model.Load({"A", "B"});
    auto synced = Make(true);
    ASSERT_TRUE(synced->Connect(model.model));
    EXPECT_STREQ(list.GetValue(), "A;B");
    model.Load({"C"});
    EXPECT_STREQ(list.GetValue(), "C");
    model.Clear();
    EXPECT_STREQ(list.GetValue(), "");
    // After Disconnect the action no longer follows the property, so loading "D" leaves the list
    // as the clearing left it.
    synced->Disconnect();
    model.Load({"D"});
    EXPECT_STREQ(list.GetValue(), "");

    auto plain = Make(false);
    ASSERT_TRUE(plain->Connect(model.model));
    model.Load({"E"});
    EXPECT_STREQ(list.GetValue(), "");
}

TEST_F(ListFixture, MissingObjectsAreReportedAndConnectFails)
{
    auto noString = model.Make<CListPluginParametersActionFactory>(
        {{"plugin_property_id", kPluginPropertyId}, {"params_list_string_id", "nolist"}});
    EXPECT_FALSE(noString->Connect(model.model));
    auto noProperty = model.Make<CListPluginParametersActionFactory>(
        {{"plugin_property_id", "dsp.input_property9"}, {"params_list_string_id", "list"}, {"sync", "true"}});
    // Sync would write the list at Connect, so the kept text shows that a failing Connect stops
    // before writing.
    list.SetValue("kept");
    EXPECT_FALSE(noProperty->Connect(model.model));
    EXPECT_STREQ(list.GetValue(), "kept");
    EXPECT_EQ(model.log.lines, (std::vector<std::string>{"nolist: Unknown identifier (object does not exist).",
                                                         "dsp.input_property9: Unknown identifier (object does not "
                                                         "exist)."}));
}

// --- Conversions --------------------------------------------------------------

// Three hosted parameters: "Level" in dB (-12..0, one decimal), "Ratio"
// without unit (0..10, no decimals) and "Pan" (0..1).
struct ConversionFixture : public ::testing::Test
{
    // The position runs from 0 to 100 over the range of the selected parameter and starts in the
    // middle. The middle reads "-6.0 dB" for Level, "5" for Ratio and "0.50 %" for Pan, so the
    // text alone tells which parameter was selected.
    ConversionFixture()
    {
        plugin = model.Load({"Level", "Ratio", "Pan"});
        auto& params = plugin->processor.parameterList.params;
        Describe(*params[0], "Level", -12.0, 0.0, "%.1f", "dB");
        Describe(*params[1], "Ratio", 0.0, 10.0, "%.0f");
        Describe(*params[2], "Pan", 0.0, 1.0, "%.2f", "%");
        Describe(position, "position", 0.0, 100.0);
        position.SetValue(50.0);
        model.model.AddParam("index", index);
        model.model.AddParam("position", position);
        model.model.AddString("text", text);
        // Lets indices such as -0.6 or 1e300 reach the actions unchanged, so that their own range
        // check is what gets tested.
        index.SetClamp(false);
    }

    // Also connects the action, so with sync the text is already written when this returns. The
    // objects must therefore have their starting values before the call.
    template <typename TFactory>
    std::unique_ptr<Orvex::AppEngine::ICustomAction> Make(bool sync)
    {
        Attributes attributes{{"plugin_property_id", kPluginPropertyId},
                              {"param_index_param_id", "index"},
                              {"param_position_param_id", "position"},
                              {"param_value_string_id", "text"}};
        if (sync)
            attributes.emplace_back("sync", "true");
        auto action = model.Make<TFactory>(attributes);
        EXPECT_TRUE(action->Connect(model.model));
        return action;
    }

    CSkinActionModel model;
    CFakePlugin* plugin = nullptr;
    DMO::CCaptureParam index;
    DMO::CCaptureParam position;
    DMO::CCaptureString text;
};

TEST_F(ConversionFixture, IndexRoundsHalfAwayFromZeroAndSelectsOnlyExistingParameters)
{
    auto action = Make<CPluginParameterValueToStringActionFactory>(false);
    struct Case
    {
        double index;
        const char* text;
    };
    // 1.5 rounds to 2 (Pan), 0.5 and 1.49 to 1 (Ratio), and -0.4 to 0 (Level). -0.6 and 2.6 round
    // to -1 and 3, just outside the three parameters, and 1e300 is far beyond an int; these empty
    // the text.
    for (const Case& c : {Case{1.5, "0.50 %"}, Case{-0.4, "-6.0 dB"}, Case{0.5, "5"}, Case{1.49, "5"}, Case{-0.6, ""},
                          Case{2.6, ""}, Case{1e300, ""}})
    {
        text.SetValue("old");
        index.SetValue(c.index);
        action->Execute();
        EXPECT_STREQ(text.GetValue(), c.text) << c.index;
    }
}

// A missing plug-in keeps the text, unlike an index without a parameter, which empties it.
TEST_F(ConversionFixture, ValueToStringWithoutLoadedPluginLeavesTheText)
{
    auto action = Make<CPluginParameterValueToStringActionFactory>(false);
    text.SetValue("old");
    model.HoldMissing();
    action->Execute();
    EXPECT_STREQ(text.GetValue(), "old");
}

TEST_F(ConversionFixture, SyncFollowsPluginIndexAndPositionWithoutSyncOnlyExecuteConverts)
{
    // Position 30 of Ratio's 0 to 10 is 3, but the text stays empty until Execute because neither
    // change is followed without sync.
    auto plain = Make<CPluginParameterValueToStringActionFactory>(false);
    position.SetValue(30.0);
    index.SetValue(1.0);
    EXPECT_STREQ(text.GetValue(), "");
    plain->Execute();
    EXPECT_STREQ(text.GetValue(), "3");
    plain->Disconnect();

    auto synced = Make<CPluginParameterValueToStringActionFactory>(true);
    EXPECT_STREQ(text.GetValue(), "3");
    // The end of the range for both parameters: 10 for Ratio, then 0.0 dB for Level once the index
    // changes.
    position.SetValue(100.0);
    EXPECT_STREQ(text.GetValue(), "10");
    index.SetValue(0.0);
    EXPECT_STREQ(text.GetValue(), "0.0 dB");
    model.Load({"Other"});
    // The new plug-in's parameter is converted at the unchanged index 0 and position 100, without
    // an Execute.
    EXPECT_STREQ(text.GetValue(), "1.00");
}

TEST_F(ConversionFixture, StringToValueMovesThePositionAndSyncWritesTheCanonicalText)
{
    auto action = Make<CPluginParameterStringToValueActionFactory>(true);
    EXPECT_STREQ(text.GetValue(), "-6.0 dB");
    // -3 lies 9 above the minimum in a range of 12, which is 75 percent. The text is then
    // rewritten from the value, with its decimal and unit.
    text.SetValue("-3");
    EXPECT_DOUBLE_EQ(position.GetValue(), 75.0);
    EXPECT_STREQ(text.GetValue(), "-3.0 dB");

    // A rejected text: the position stays, the current value's text returns.
    text.SetValue("loud");
    EXPECT_DOUBLE_EQ(position.GetValue(), 75.0);
    EXPECT_STREQ(text.GetValue(), "-3.0 dB");

    // An index outside the parameters leaves everything.
    index.SetValue(7.0);
    text.SetValue("-9");
    EXPECT_DOUBLE_EQ(position.GetValue(), 75.0);
    EXPECT_STREQ(text.GetValue(), "-9");
}

// Without sync the text is left as typed, both when it is accepted and when it is rejected; only
// the position moves, and only for a text that parses.
TEST_F(ConversionFixture, StringToValueWithoutSyncConvertsOnlyOnExecute)
{
    auto action = Make<CPluginParameterStringToValueActionFactory>(false);
    text.SetValue("-3");
    EXPECT_DOUBLE_EQ(position.GetValue(), 50.0);
    action->Execute();
    EXPECT_DOUBLE_EQ(position.GetValue(), 75.0);
    EXPECT_STREQ(text.GetValue(), "-3");
    text.SetValue("loud");
    action->Execute();
    EXPECT_DOUBLE_EQ(position.GetValue(), 75.0);
    EXPECT_STREQ(text.GetValue(), "loud");
}

// The canonical text of "2.6" is "3": re-parsing it inside the write would
// move the position a second time.
TEST_F(ConversionFixture, WritingTheCanonicalTextDoesNotConvertAgain)
{
    index.SetValue(1.0);
    auto action = Make<CPluginParameterStringToValueActionFactory>(true);
    CCounter positionChanges;
    position.GetValueChangedEvent().Connect(&positionChanges);
    text.SetValue("2.6");
    // 2.6 of 0 to 10 is position 26. Converting the written "3" would have moved it on to 30 and
    // raised the counter to 2.
    EXPECT_DOUBLE_EQ(position.GetValue(), 26.0);
    EXPECT_STREQ(text.GetValue(), "3");
    EXPECT_EQ(positionChanges.runs, 1);
    position.GetValueChangedEvent().DisconnectAll(&positionChanges);
}

// With sync, a capture of the text opens and closes one of the position, so changes made during
// the edit fall into one gesture. After Disconnect the text's captures no longer reach the
// position.
TEST_F(ConversionFixture, ATextEditIsOneGestureOfThePositionOnlyWithSync)
{
    for (const bool sync : {true, false})
    {
        auto action = Make<CPluginParameterStringToValueActionFactory>(sync);
        text.BeginCapture();
        EXPECT_EQ(position.IsCaptured(), sync);
        text.EndCapture();
        EXPECT_FALSE(position.IsCaptured());
        action->Disconnect();
        text.BeginCapture();
        EXPECT_FALSE(position.IsCaptured());
        text.EndCapture();
    }
}

TEST_F(ConversionFixture, EveryConversionObjectIsRequired)
{
    for (const char* missing : {"param_index_param_id", "param_position_param_id", "param_value_string_id"})
    {
        Attributes attributes{{"plugin_property_id", kPluginPropertyId},
                              {"param_index_param_id", "index"},
                              {"param_position_param_id", "position"},
                              {"param_value_string_id", "text"}};
        // Points one id at an object that does not exist and leaves the other two valid, so the
        // failure can come from that id alone.
        for (auto& attribute : attributes)
            if (std::strcmp(attribute.first, missing) == 0)
                attribute.second = "absent";
        EXPECT_FALSE(model.Make<CPluginParameterValueToStringActionFactory>(attributes)->Connect(model.model))
            << missing;
        EXPECT_FALSE(model.Make<CPluginParameterStringToValueActionFactory>(attributes)->Connect(model.model))
            << missing;
    }
    // Three ids tried with two actions, one logged line for each failure.
    EXPECT_EQ(model.log.lines.size(), 6u);
}

} // namespace
