// The players' skin GUI maker: registered as the library loads, it makes skin
// GUIs that know the application's editor-only actions (as actions that do
// nothing) and the player's skin constants.
#include "Filters/Player/GUI/CPlayerGUIMaker.h"

#include "Orvex/Audio/Plugin/SkinGUI/ICustomPluginGUI.h"
#include "Orvex/Audio/Plugin/SkinGUI/SkinGUITestSupport.h"
#include "Orvex/DataModel/Objects/IConstAction.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Support/FontconfigLeakHooks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace
{

using PluginsFilters::CPlayerGUIMaker;
using PluginsFilters::PlayerSkinConstant;

// The whole file as one string. A file that cannot be opened gives an empty string, so a check
// that some text is absent also accepts a missing file.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(PlayerGUIMaker, IsTheModulesMakerOnceTheLibraryLoaded)
{
    // No test here registers the maker: the pointer must be set by the time the tests run, and be
    // the singleton itself.
    EXPECT_EQ(PluginsFilters::GetPlayerGUIMaker(), &CPlayerGUIMaker::Instance());
}

// A skin of the application naming its editor-only actions: with the
// maker's GUI it loads without a report and running the actions changes
// nothing; a plain skin GUI reports them as unknown.
TEST(PlayerGUIMaker, SkinsNamingTheEditorOnlyActionsLoadOnlyThroughTheMaker)
{
    // Both passes load the same skin text; the plain GUI is the control that shows the names are
    // unknown without the maker.
    for (const bool throughMaker : {true, false})
    {
        SCOPED_TRACE(throughMaker ? "the maker's GUI" : "a plain skin GUI");
        SkinGUITest::CGUIFixture f;
        const PlayerSkinConstant constants[] = {{"SCRIPT_EDIT_MODE", "false"}, {"SCRIPT_PARAMS_COUNT", "3"}};
        Orvex::Audio::Plugin::IPluginGUI* made =
            throughMaker ? CPlayerGUIMaker::Instance().CreatePlayerSkinGUI(constants, 2)
                         : Orvex::Audio::Plugin::CreateSkinGUI();
        // Both branches return the plain interface, while the fixture holds the concrete skin GUI.
        // The cast gives null for another type, which the assertion catches before the fixture
        // takes the object.
        auto* gui = dynamic_cast<Orvex::Audio::Plugin::CAudioPluginSkinGUI*>(made);
        ASSERT_NE(gui, nullptr);
        f.gui.reset(gui);
        const std::string report = f.folder / "report.txt";
        // Boxes are switched off and a log file is named, so the outcome can be read from the
        // report. The first action names a parameter that exists and the third a script that does
        // not; neither may matter to an action that does nothing.
        ASSERT_TRUE(f.AttachWith("<SKIN show_messages=\"false\" log_file_path=\"" + report + "\">"
                                 "<PARAM id=\"gain\" max=\"1\" type=\"integer\"/>"
                                 "<ACTION id=\"menu\" type=\"DisplayHalvaneMenu\" param_id=\"gain\"/>"
                                 "<ACTION id=\"export\" type=\"ExportHalvanePlugin\"/>"
                                 "<ACTION id=\"guid\" type=\"GenerateHalvaneGUID\" script_id=\"missing\"/>"
                                 "<INVISIBLE_ACTION_BUTTON action_id=\"menu\" width=\"10\" height=\"10\"/>"
                                 "<INVISIBLE_ACTION_BUTTON action_id=\"export\" width=\"10\" height=\"10\"/>"
                                 "<INVISIBLE_ACTION_BUTTON action_id=\"guid\" width=\"10\" height=\"10\"/>"
                                 "<PERSISTENT_OBJECTS object_ids=\"gain\"/></SKIN>"));
        const std::string skin = f.folder / "skin.xml";
        // Attaching succeeds in both passes, even when the skin is refused; the refusal shows in
        // the loaded path, which then is not this skin's.
        if (!throughMaker)
        {
            EXPECT_STRNE(f.gui->GetSkinWidget().GetLoadedPath(), skin.c_str()) << "unknown action types fail";
            continue;
        }
        EXPECT_STREQ(f.gui->GetSkinWidget().GetLoadedPath(), skin.c_str());
        EXPECT_EQ(ReadFile(report).find("There were"), std::string::npos) << ReadFile(report);
        auto* gain = f.Find<Orvex::DataModel::ICaptureParam>("gain");
        ASSERT_NE(gain, nullptr);
        // Moved to the top of its range so that a reset would show, then read back instead of
        // being assumed to be 1, since the comparison below is about change and not about
        // rounding.
        gain->SetValue(1.0);
        const double before = gain->GetValue();
        for (const char* id : {"menu", "export", "guid"})
        {
            auto* action = f.Find<Orvex::DataModel::Objects::IConstAction>(id);
            ASSERT_NE(action, nullptr) << id;
            action->Execute();
        }
        // An action could have posted its work for later; the pending messages are run before the
        // comparison so that a delayed effect counts too.
        HalvaneTests::DispatchPendingMessages();
        EXPECT_DOUBLE_EQ(gain->GetValue(), before);
        EXPECT_EQ(f.Boxes(), 0U);
    }
}

// A round trip for each named constant: it becomes the default of a string object, written as a
// variable between dollar signs, and the loaded object must hold its value. Index 1, for example,
// gives a string "s1" with the default "$SCRIPT_PARAMS_COUNT$", which must read "3".
TEST(PlayerGUIMaker, TheConstantsReachTheSkinAsVariables)
{
    SkinGUITest::CGUIFixture f;
    // The entry with the null name is handed to the maker with the other six, a count of 7, and
    // must not upset it. It has to stay last: the loops below leave it out by position, running
    // over the indexes 0 to 5.
    const PlayerSkinConstant constants[] = {
        {"SCRIPT_EDIT_MODE", "false"},    {"SCRIPT_PARAMS_COUNT", "3"},     {"SCRIPT_OUT_PARAMS_COUNT", "1"},
        {"SCRIPT_STRINGS_COUNT", "0"},    {"SCRIPT_OUT_STRINGS_COUNT", "2"}, {"SCRIPT_DATA_PATH", "/p/default-data"},
        {nullptr, "ignored"},
    };
    // A null or differently typed result of the maker ends up as an empty pointer here and stops
    // the test at the next line.
    f.gui.reset(dynamic_cast<Orvex::Audio::Plugin::CAudioPluginSkinGUI*>(
        CPlayerGUIMaker::Instance().CreatePlayerSkinGUI(constants, static_cast<std::int32_t>(std::size(constants)))));
    ASSERT_NE(f.gui, nullptr);
    std::string skin = "<SKIN>";
    std::string ids;
    for (std::size_t index = 0; index + 1 < std::size(constants); ++index)
    {
        skin += std::string("<STRING id=\"s") + std::to_string(index) + "\" default=\"$" + constants[index].name +
                "$\"/>";
        // The separator goes before each id but the first, giving "s0;s1;s2;s3;s4;s5".
        ids += (index > 0 ? ";s" : "s") + std::to_string(index);
    }
    ASSERT_TRUE(f.AttachWith(skin + "<PERSISTENT_OBJECTS object_ids=\"" + ids + "\"/></SKIN>"));
    for (std::size_t index = 0; index + 1 < std::size(constants); ++index)
    {
        // Found again under the id built from the same index, so the order of the array ties each
        // object to its expected value.
        auto* text = f.Find<Orvex::DataModel::IConstCaptureString>(("s" + std::to_string(index)).c_str());
        ASSERT_NE(text, nullptr) << constants[index].name;
        EXPECT_STREQ(text->GetValue(), constants[index].value) << constants[index].name;
    }
}

} // namespace
