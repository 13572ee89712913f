/*
 * Checks which skin file the editor ends up showing when the preset, global and factory skins are
 * present, missing or broken, and what the skin menu offers and changes. A test writes skin files
 * and settings into a CSkinFixture, then calls Connect and Attach, and reads the outcome from the
 * loaded path, the fake settings and the recorded boxes and dialogs. Files, settings and dialog
 * answers that the first load should see have to be in place before Attach. The menu tests run an
 * item by its label and look at the same state again.
 */
#include "FakePluginFolders.h"
#include "FakePresets.h"
#include "SkinGUITestSupport.h"

#include "Orvex/AppEngine/SkinHost/SkinHostTestSupport.h"
#include "Orvex/GUI/CPopupMenu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace SkinGUITest
{
namespace
{

const char* const kSkin = "<SKIN width=\"20\" height=\"20\"/>";
// Fails to load, without a report box of its own.
const char* const kBrokenSkin = "<SKIN show_messages=\"false\"><LOAD_FONT/></SKIN>";

// A plug-in with data and user folders, a factory default skin and global
// settings; the GUI is connected to it.
struct CSkinFixture : CGUIFixture
{
    // The global skin path in the settings is not set here. Tests that leave it so expect the
    // factory skin to be loaded as the global one.
    CSkinFixture() : paths(folder.Text())
    {
        for (const std::string& made : {paths.skins, paths.userSkins, paths.presets, paths.userPresets})
            std::filesystem::create_directories(made);
        factorySkin = WriteAt(paths.defaultSkin, kSkin);
        settings.factorySkin = factorySkin;
        // The connections hold plain pointers to members of this fixture, so the GUI may use them
        // only while the fixture's own members live.
        connections.dataPaths = &paths;
        connections.defaultSettings = &settings;
        connections.undoHistory = &history;
    }
    // The members of this struct are destroyed before the base destructor resets the GUI. Without
    // the disconnect here the GUI would still point to dead paths, settings and history while it
    // is torn down.
    ~CSkinFixture()
    {
        if (gui)
            gui->SetConnections(nullptr);
    }
    // Kept out of the constructor so that a test can still change paths, settings and options
    // before the GUI sees them.
    void Connect() { gui->SetConnections(&connections); }
    bool Attach()
    {
        const bool attached = gui->AttachToParent(Parent());
        // Work the GUI posted while attaching runs here, so the checks after Attach see its
        // result.
        HalvaneTests::DispatchPendingMessages();
        return attached;
    }
    std::string LoadedPath() { return gui->GetSkinWidget().GetLoadedPath(); }
    std::string MainMenu()
    {
        Orvex::GUI::CPopupMenu menu;
        gui->FillSkinMenu(menu);
        return DescribeMenu(menu);
    }

    CFakeDataPaths paths;
    CFakeDefaultSettings settings;
    SkinHostTest::CRecordingHistory history;
    Orvex::Audio::Plugin::CGUIConnections connections;
    std::string factorySkin;
};

TEST(SkinGUISkins, AMissingPresetSkinFallsBackToTheGlobalOne)
{
    CSkinFixture f;
    f.settings.skin = WriteAt(f.paths.userSkins + "global.xml", kSkin);
    f.Connect();
    f.gui->SetPresetSkinPath((f.paths.userSkins + "gone.xml").c_str());
    // Naming a file is enough to count as having an own skin. That the file is missing shows only
    // at the load in Attach, which then drops the preset's path.
    EXPECT_FALSE(f.gui->UsesGlobalSkin());
    ASSERT_TRUE(f.Attach());
    EXPECT_TRUE(f.gui->UsesGlobalSkin());
    EXPECT_EQ(f.LoadedPath(), f.settings.skin);
    // A missing file is passed over silently, unlike one that exists and fails to load.
    EXPECT_EQ(f.Boxes(), 0U);
}

// Only the skin shown falls back. The stored path stays and nothing is saved, so the user's global
// choice is not overwritten because its file is absent.
TEST(SkinGUISkins, AMissingGlobalSkinShowsTheFactoryOneAndKeepsItsPath)
{
    CSkinFixture f;
    f.settings.skin = f.paths.userSkins + "gone.xml";
    f.Connect();
    ASSERT_TRUE(f.Attach());
    EXPECT_EQ(f.LoadedPath(), f.factorySkin);
    EXPECT_EQ(f.settings.skin, f.paths.userSkins + "gone.xml");
    EXPECT_EQ(f.settings.saves, 0);
}

// No answer is given to the dialog sink, which counts as cancelling the chooser. Unlike a missing
// file, a broken one is replaced in the settings, with exactly one save.
TEST(SkinGUISkins, AFailingGlobalSkinAndACancelledChooserStoreTheFactorySkinAsGlobal)
{
    CSkinFixture f;
    f.settings.skin = WriteAt(f.paths.userSkins + "broken.xml", kBrokenSkin);
    f.Connect();
    ASSERT_TRUE(f.Attach());
    EXPECT_EQ(f.LoadedPath(), f.factorySkin);
    EXPECT_EQ(f.settings.skin, f.factorySkin);
    EXPECT_EQ(f.settings.saves, 1);
    // The pointer comes from a dynamic_cast in the base fixture and is null when the back end is
    // not the headless one.
    ASSERT_NE(f.dialogs, nullptr);
    ASSERT_EQ(f.dialogs->ShownCount(), 1U);
    EXPECT_EQ(f.dialogs->Shown()[0].title, "Choose global skin");
    bool told = false;
    for (const auto& box : f.boxes->Shown())
        told = told || (box.title == "Error" &&
                        box.text == "Could not load skin. Please choose a valid skin file or cancel to load default.");
    EXPECT_TRUE(told);
}

// When even the factory default skin fails, the editor tells so once and
// stays empty: the reloads that follow (a new scale, the editor closed and
// opened again, a restored state) try that skin no more, so no round of
// boxes and choosers comes back onto the host's GUI thread. A failing
// factory default itself offers no chooser: there is nothing else to load.
TEST(SkinGUISkins, AFailingFactoryDefaultTellsOnceAndTheReloadsAfterItStaySilent)
{
    const std::string factoryFailed = "Could not load factory default skin. Please reinstall the software.";
    const std::string chooseAnother = "Could not load skin. Please choose a valid skin file or cancel to load default.";
    struct Case
    {
        const char* name;
        bool ownSkin;
        // Expected texts in the order shown. The whole list is compared, so a repeated or
        // additional box fails the test too.
        std::vector<std::string> boxes;
        std::size_t dialogs;
    };
    // In the second case the preset's skin fails first, which gives the first box and the one
    // chooser. The cancelled chooser leads to the factory default, whose failure gives the second
    // box. In the first case only that last step happens.
    const Case cases[] = {
        {"the global skin is the factory default", false, {factoryFailed}, 0U},
        {"the preset has a failing skin of its own", true, {chooseAnother, factoryFailed}, 1U},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CSkinFixture f;
        WriteAt(f.paths.defaultSkin, kBrokenSkin);
        f.Connect();
        if (c.ownSkin)
            f.gui->SetPresetSkinPath(WriteAt(f.paths.userSkins + "own.xml", kBrokenSkin).c_str());
        f.Attach();
        // The new scale, and then closing and attaching again, each give the editor a reason to
        // reload. The counts below cover all of them together with the first load.
        f.gui->SetScale(2.0);
        HalvaneTests::DispatchPendingMessages();
        f.gui->Close();
        f.Attach();
        const auto shown = f.boxes->Shown();
        std::vector<std::string> texts;
        for (const auto& box : shown)
            texts.push_back(box.text);
        EXPECT_EQ(texts, c.boxes);
        EXPECT_EQ(f.dialogs->ShownCount(), c.dialogs);
        EXPECT_EQ(f.LoadedPath(), "");

        // A mended factory default is tried again when the editor opens next.
        WriteAt(f.paths.defaultSkin, kSkin);
        // Closing is what allows another try. The box count must stay as it was, so the preset's
        // broken skin is not reported a second time either.
        f.gui->Close();
        f.Attach();
        EXPECT_EQ(f.LoadedPath(), f.factorySkin);
        EXPECT_EQ(f.boxes->ShownCount(), c.boxes.size());
    }
}

TEST(SkinGUISkins, TheChooserLoadsTheChosenSkin)
{
    CSkinFixture f;
    f.settings.skin = WriteAt(f.paths.userSkins + "broken.xml", kBrokenSkin);
    const std::string chosen = WriteAt(f.paths.userSkins + "chosen.xml", kSkin);
    Platform::Windowing::FileDialogAnswer answer;
    answer.outcome = Platform::Windowing::FileDialogOutcome::Chosen;
    answer.path = chosen;
    // The chooser opens during the load in Attach, so its answer has to be set beforehand. As the
    // global skin was the one that failed, the chosen file becomes the new global skin.
    f.dialogs->SetAnswer(answer);
    f.Connect();
    ASSERT_TRUE(f.Attach());
    EXPECT_EQ(f.LoadedPath(), chosen);
    EXPECT_EQ(f.settings.skin, chosen);
}

// A user folder with a single skin becomes one item named after the folder, as with solo, while
// duo with two files becomes a submenu. Among the factory skins, neither a file in a subfolder nor
// one with an upper-case extension is listed. The preset has no own skin yet, so the global item
// is ticked and grey, and there is nothing to save as global.
TEST(SkinGUISkins, TheSkinMenuListsUserSkinsByFolderAndFactorySkinsFlat)
{
    CSkinFixture f;
    WriteAt(f.paths.skins + "sub/hidden.xml", kSkin);
    WriteAt(f.paths.skins + "Upper.XML", kSkin);
    WriteAt(f.paths.userSkins + "solo/only.xml", kSkin);
    WriteAt(f.paths.userSkins + "duo/a.xml", kSkin);
    WriteAt(f.paths.userSkins + "duo/b.xml", kSkin);
    WriteAt(f.paths.userSkins + "loose.xml", kSkin);
    f.Connect();
    ASSERT_TRUE(f.Attach());
    const std::string menu = f.MainMenu();
    const std::string skins = "Preset Skin\n"
                              "  Default\n"
                              "  -\n"
                              "  duo\n"
                              "    A\n"
                              "    B\n"
                              "  Loose\n"
                              "  solo\n"
                              "  -\n"
                              "  [x] Use Global Skin (grey)\n"
                              "  Load...\n"
                              "  -\n"
                              "  Save As Global Skin (grey)\n";
    EXPECT_NE(menu.find(skins), std::string::npos) << menu;
    EXPECT_EQ(menu.find("hidden"), std::string::npos);
    EXPECT_EQ(menu.find("Upper"), std::string::npos);

    // Choosing a skin gives the preset its own and marks it.
    Orvex::GUI::CPopupMenu popup;
    f.gui->FillSkinMenu(popup);
    // Taken just before the choice, so that the check below counts only the undo step the menu
    // item adds.
    const int steps = f.history.steps;
    ASSERT_TRUE(RunMenuItem(popup.GetNativeHandle(), "solo"));
    EXPECT_EQ(f.LoadedPath(), f.paths.userSkins + "solo/only.xml");
    EXPECT_FALSE(f.gui->UsesGlobalSkin());
    EXPECT_TRUE(f.gui->IsChangedSincePresetLoaded());
    EXPECT_EQ(f.history.steps, steps + 1);
}

TEST(SkinGUISkins, UseGlobalSkinWhileItIsShownChangesNothing)
{
    CSkinFixture f;
    const std::string own = WriteAt(f.paths.userSkins + "own.xml", kSkin);
    f.Connect();
    // With no global skin set, the factory skin is the global one. The preset now names the same
    // file as its own, so both choices show the same skin.
    f.gui->SetPresetSkinPath(f.factorySkin.c_str());
    ASSERT_TRUE(f.Attach());
    // Steps recorded during the setup must not count; the menu item itself has to add none.
    f.history.steps = 0;
    Orvex::GUI::CPopupMenu popup;
    f.gui->FillSkinMenu(popup);
    // The preset's own skin is the global one: taking the global changes nothing.
    bool changedSeen = f.gui->IsChangedSincePresetLoaded();
    ASSERT_TRUE(RunMenuItem(popup.GetNativeHandle(), "Use Global Skin"));
    EXPECT_TRUE(f.gui->UsesGlobalSkin());
    EXPECT_EQ(f.gui->IsChangedSincePresetLoaded(), changedSeen);
    EXPECT_EQ(f.history.steps, 0);
    EXPECT_EQ(f.LoadedPath(), f.factorySkin);
    (void)own;
}

// Saving moves the preset's path into the global settings and the preset then follows the global
// skin. The file shown stays the same, but the preset no longer names it, which is why it counts
// as changed.
TEST(SkinGUISkins, SaveAsGlobalSkinStoresThePresetsOwnSkin)
{
    CSkinFixture f;
    const std::string own = WriteAt(f.paths.userSkins + "own.xml", kSkin);
    f.Connect();
    f.gui->SetPresetSkinPath(own.c_str());
    ASSERT_TRUE(f.Attach());
    Orvex::GUI::CPopupMenu popup;
    f.gui->FillSkinMenu(popup);
    ASSERT_TRUE(RunMenuItem(popup.GetNativeHandle(), "Save As Global Skin"));
    EXPECT_TRUE(f.gui->UsesGlobalSkin());
    EXPECT_EQ(f.settings.skin, own);
    EXPECT_EQ(f.settings.saves, 1);
    // The preset had its own skin: it is marked changed.
    EXPECT_TRUE(f.gui->IsChangedSincePresetLoaded());
}

TEST(SkinGUISkins, ACancelledSkinChooserKeepsTheSkin)
{
    CSkinFixture f;
    f.Connect();
    ASSERT_TRUE(f.Attach());
    Orvex::GUI::CPopupMenu popup;
    f.gui->FillSkinMenu(popup);
    ASSERT_TRUE(RunMenuItem(popup.GetNativeHandle(), "Load..."));
    ASSERT_EQ(f.dialogs->ShownCount(), 1U);
    // The title tells this chooser from the one for a failing global skin. Cancelling here leaves
    // the current skin alone instead of loading the factory default.
    EXPECT_EQ(f.dialogs->Shown()[0].title, "Choose skin for current preset");
    EXPECT_TRUE(f.gui->UsesGlobalSkin());
    EXPECT_EQ(f.LoadedPath(), f.factorySkin);
    EXPECT_FALSE(f.gui->IsChangedSincePresetLoaded());
}

TEST(SkinGUISkins, WithoutTheSkinFlagTheMenuHasNoSkinChoices)
{
    CSkinFixture f;
    // Options are set before Connect, so the GUI is connected without the skin flag from the
    // start.
    f.connections.options.guiFlag = false;
    f.connections.presetsManager = nullptr;
    f.Connect();
    ASSERT_TRUE(f.Attach());
    const std::string menu = f.MainMenu();
    EXPECT_EQ(menu.find("Preset Skin"), std::string::npos) << menu;
    // The whole menu is compared, so a leftover separator or an additional item would fail as
    // well.
    EXPECT_EQ(menu, "Undo (grey)\nRedo (grey)\n-\nPreset Settings...\nGlobal Settings...\n-\nAbout\n");
}

} // namespace
} // namespace SkinGUITest
