/*
 * Tests the presets menu and the preset commands against a fake presets manager and a temporary
 * folder. The menu is built from the connections present: the program change sub-menu needs a
 * channel, and the load, save and clipboard commands need a plug-in state. Most tests therefore
 * add connections and presets first, let the fixture attach the GUI, and compare the menu as text.
 * The rest follow the current preset through loading, saving and pasting, and watch the flag that
 * says it was modified.
 */
#include "FakePluginFolders.h"
#include "FakePresets.h"
#include "SkinGUITestSupport.h"

#include "Orvex/AppEngine/SkinHost/SkinHostTestSupport.h"
#include "Orvex/GUI/CPopupMenu.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"
#include "Orvex/Serialization/ISerializable.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <atomic>
#include <filesystem>

namespace SkinGUITest
{
namespace
{

// A plug-in state of one number, for copy and paste.
struct CNumberState : Orvex::Serialization::ISerializable
{
    bool SerializeTo(Orvex::Serialization::IWriteDataStream& stream) const override
    {
        // The name has to match the one read below, or a pasted state would not find its number.
        return stream.WriteInt("n", value);
    }
    bool DeSerializeFrom(const Orvex::Serialization::IReadDataStream& stream) override
    {
        return stream.ReadInt("n", value);
    }
    std::int32_t value = 0;
};

struct CPresetFixture : CGUIFixture
{
    // The folder belongs to the base fixture, so it exists before the paths are made from it.
    CPresetFixture() : paths(folder.Text())
    {
        // The manager and the data paths share the same roots, so that the GUI can relate a
        // preset's path to the user folder.
        presets.factoryRoot = paths.presets;
        presets.userRoot = paths.userPresets;
        connections.presetsManager = &presets;
        connections.dataPaths = &paths;
        connections.undoHistory = &history;
    }
    // Detaches while the presets, paths and history still exist; the GUI in the base outlives
    // them.
    ~CPresetFixture()
    {
        if (gui)
            gui->SetConnections(nullptr);
    }
    // Attaches the GUI on every call, so whatever a test adds to the connections beforehand takes
    // part in the menu.
    std::string Menu()
    {
        gui->SetConnections(&connections);
        Orvex::GUI::CPopupMenu menu;
        gui->FillPresetsMenu(menu);
        return DescribeMenu(menu);
    }

    CFakePresets presets;
    CFakeDataPaths paths;
    SkinHostTest::CRecordingHistory history;
    Orvex::Audio::Plugin::CGUIConnections connections;
};

// Without a channel and a plug-in state, only the preset list and its separator are left. Filling
// the menu scans the preset folders once.
TEST(SkinGUIPresets, NoPresetsShowAGreyedNone)
{
    CPresetFixture f;
    EXPECT_EQ(f.Menu(), "(None) (grey)\n-\n");
    EXPECT_EQ(f.presets.rescans, 1);
}

// The program change sub-menu's lines, the current channel's checked.
std::string ProgramChangeItems(int current)
{
    std::string lines;
    // Gives 18 lines: -1 for disabled, 0 for all channels and 1 to 16 for single ones. With 5 as
    // the current channel, only the line "Channel 5" is checked.
    for (int channel = -1; channel <= 16; ++channel)
    {
        lines += channel == current ? "  [x] " : "  ";
        lines += channel < 0 ? "Disabled" : channel == 0 ? "All Channels" : "Channel " + std::to_string(channel);
        lines += "\n";
    }
    return lines;
}

// With the channel at -1 the presets have no numbers; from 0 on they show bank and program.
// Factory presets share bank 000 across folders, so F1 is 000/000 and F2 is 000/001. Each user
// folder takes the next bank, U1 being 001 and U2 being 002, and the user presets outside a folder
// follow with 003.
TEST(SkinGUIPresets, NumbersFollowTheProgramChangeBanks)
{
    struct SCase
    {
        std::int32_t channel;
        std::string menu;
    };
    const SCase cases[] = {
        {-1, "Sub\n"
             "  F1\n"
             "[x] F2\n"
             "U1\n"
             "  A\n"
             "U2\n"
             "  B\n"
             "Root\n"
             "-\n"
             "MIDI Program Change\n" +
             ProgramChangeItems(-1) + "-\n"},
        {0, "000 - Sub\n"
            "  000/000 - F1\n"
            "[x] 000/001 - F2\n"
            "001 - U1\n"
            "  001/000 - A\n"
            "002 - U2\n"
            "  002/000 - B\n"
            "003/000 - Root\n"
            "-\n"
            "MIDI Program Change\n" +
            ProgramChangeItems(0) + "-\n"},
    };
    for (const SCase& c : cases)
    {
        CPresetFixture f;
        std::atomic<std::int32_t> channel{c.channel};
        f.connections.programChangeChannel = &channel;
        f.presets.Add(true, "F1", &f.presets.AddFolder(true, "Sub"));
        f.presets.Add(true, "F2");
        f.presets.Add(false, "A", &f.presets.AddFolder(false, "U1"));
        f.presets.Add(false, "B", &f.presets.AddFolder(false, "U2"));
        f.presets.Add(false, "Root");
        // The second preset added, F2, is the current one and carries the check mark in both
        // menus.
        f.presets.currentIndex = 1;
        EXPECT_EQ(f.Menu(), c.menu) << c.channel;
    }
}

// The choice always sets the running channel. Only the host kind "App" also writes it to the
// default settings and saves them.
TEST(SkinGUIPresets, AProgramChangeChoiceSetsTheChannelAndTheAppKeepsIt)
{
    for (const char* host : {"VST3", "App"})
    {
        SCOPED_TRACE(host);
        CPresetFixture f;
        std::atomic<std::int32_t> channel{-1};
        CFakeDefaultSettings defaults;
        f.connections.programChangeChannel = &channel;
        f.connections.defaultSettings = &defaults;
        // The host kind is a fixed array in the connections; snprintf keeps within its size and
        // terminates it.
        std::snprintf(f.connections.hostKindName, sizeof(f.connections.hostKindName), "%s", host);
        f.gui->SetConnections(&f.connections);
        Orvex::GUI::CPopupMenu menu;
        f.gui->FillPresetsMenu(menu);
        ASSERT_TRUE(RunMenuItem(menu.GetNativeHandle(), "Channel 5"));
        EXPECT_EQ(channel.load(), 5);
        const bool app = std::string(host) == "App";
        EXPECT_EQ(defaults.programChange, app ? 5 : -1);
        EXPECT_EQ(defaults.saves, app ? 1 : 0);
    }
}

// A bank holds 128 programs, numbered 000 to 127. Of the 130 presets, P0 to P127 fill bank 001,
// which starts there even though bank 000 has no factory presets, and P128 and P129 get no number.
TEST(SkinGUIPresets, UserPresetsWithoutSubFoldersTakeBankOneAndThe129thIsUnnumbered)
{
    CPresetFixture f;
    std::atomic<std::int32_t> channel{3};
    f.connections.programChangeChannel = &channel;
    for (int index = 0; index < 130; ++index)
        f.presets.Add(false, ("P" + std::to_string(index)).c_str());
    const std::string menu = f.Menu();
    EXPECT_NE(menu.find("001/000 - P0\n"), std::string::npos);
    EXPECT_NE(menu.find("001/127 - P127\n"), std::string::npos);
    // The line end in front of each name proves that no number precedes it.
    EXPECT_NE(menu.find("\nP128\nP129\n"), std::string::npos);
}

TEST(SkinGUIPresets, AFactorySubMenuWhenTheListIsNotFlat)
{
    CPresetFixture f;
    // Mode 0 puts the factory presets into a sub-menu of their own, while the user presets stay on
    // the top level.
    f.connections.options.defaultPresetMode = 0;
    f.presets.Add(true, "F");
    f.presets.Add(false, "U");
    EXPECT_EQ(f.Menu(), "Factory Presets\n  F\nU\n-\n");
}

// A plug-in state brings in the file and clipboard commands. With no current preset, revert and
// save are grey.
TEST(SkinGUIPresets, PresetCommandsNeedThePluginState)
{
    CPresetFixture f;
    CNumberState state;
    f.connections.pluginState = &state;
    EXPECT_EQ(f.Menu(), "(None) (grey)\n-\nLoad...\nRevert (grey)\nSave (grey)\nSave As...\n-\nCopy\nPaste (grey)\n-\n"
                        "Save As User Default\nClear User Default\n");
}

// A factory preset has no writable path, so it can only be saved under a new name. The dialog
// proposes its name in the user folder.
TEST(SkinGUIPresets, AFactoryPresetGreysSaveAndSaveAsStartsInTheUserFolder)
{
    CPresetFixture f;
    CNumberState state;
    f.connections.pluginState = &state;
    const int factory = f.presets.Add(true, "Warm");
    f.presets.MakeCurrent(factory);
    f.gui->SetConnections(&f.connections);
    EXPECT_STREQ(f.gui->GetCurrentPresetName(), "Warm");
    EXPECT_STREQ(f.gui->GetCurrentPresetPath(), "Warm.preset");
    EXPECT_STREQ(f.gui->GetWritablePresetPath(), "");
    EXPECT_FALSE(f.gui->FindAction("Save")->IsEnabled());
    f.gui->FindAction("Save As...")->Execute();
    ASSERT_EQ(f.dialogs->ShownCount(), 1U);
    const Platform::Windowing::FileDialogRequest request = f.dialogs->Shown()[0];
    EXPECT_EQ(request.title, "Save Preset As");
    // The proposed name has no extension; that is passed on separately.
    EXPECT_EQ(request.fileName, f.paths.userPresets + "Warm");
    EXPECT_EQ(request.defaultExtension, "preset");
    // A user preset may be saved in place.
    const int user = f.presets.Add(false, "Mine");
    f.presets.MakeCurrent(1000 + user);
    // The GUI keeps what it knows of the current preset, so it must refresh before save and the
    // writable path follow the user preset.
    f.gui->RefreshCurrentPresetInfo();
    EXPECT_TRUE(f.gui->FindAction("Save")->IsEnabled());
    EXPECT_STREQ(f.gui->GetWritablePresetPath(), (f.paths.userPresets + "Mine.preset").c_str());
}

TEST(SkinGUIPresets, CopyAndPasteUseThePluginsContext)
{
    CPresetFixture f;
    CNumberState state;
    f.connections.pluginState = &state;
    f.gui->SetConnections(&f.connections);
    Orvex::Core::CCharString context;
    f.gui->GetClipboardContextName(context);
    // The name is made of a prefix and the plug-in's id, so each plug-in has its own context.
    EXPECT_STREQ(context.GetString(), "Preset_Maker_Alpha_Product");

    state.value = 42;
    f.gui->FindAction("Copy")->Execute();
    EXPECT_TRUE(f.gui->FindAction("Paste")->IsEnabled());
    // Cleared after the copy, so that only the paste can bring 42 back.
    state.value = 0;
    f.gui->FindAction("Paste")->Execute();
    EXPECT_EQ(state.value, 42);
    EXPECT_EQ(f.Boxes(), 0U);

    // Another plug-in's preset on the clipboard is not offered.
    CPresetFixture other;
    // Differs from the first plug-in only in its id, which is enough to change the clipboard
    // context.
    struct COtherId : CFakeDataPaths
    {
        using CFakeDataPaths::CFakeDataPaths;
        const char* GetPluginId() const override { return "Maker_Beta_Product"; }
    } otherId(other.folder.Text());
    other.connections.dataPaths = &otherId;
    other.connections.pluginState = &state;
    other.gui->SetConnections(&other.connections);
    EXPECT_FALSE(other.gui->FindAction("Paste")->IsEnabled());
}

TEST(SkinGUIPresets, LoadingAPresetIsOneGestureThatClearsTheModifiedFlag)
{
    CPresetFixture f;
    f.presets.Add(true, "B");
    f.gui->SetConnections(&f.connections);
    // Writing the path sets the modified flag, which gives the loads below something to clear.
    f.gui->SetCurrentPresetAbsolutePath("/x/y.preset");
    ASSERT_TRUE(f.gui->IsChangedSincePresetLoaded());
    CCounter flagEvents;
    f.gui->GetChangedSincePresetLoadedEvent().Connect(flagEvents);
    bool capturedWhileLoading = false;
    // The same counter also listens to the manager's change event, which lets the hook set below
    // run in the middle of a load.
    f.presets.changed.Connect(flagEvents);
    f.presets.loadResult = false;
    EXPECT_FALSE(f.gui->LoadPresetFile("/x/z.preset", "Preset"));
    // A failed load still leaves the flag clear.
    EXPECT_FALSE(f.gui->IsChangedSincePresetLoaded());
    // Clearing the flag raised one event, although the load failed.
    EXPECT_EQ(flagEvents.count, 1);
    Orvex::GUI::CPopupMenu menu;
    f.gui->FillPresetsMenu(menu);
    // Runs whenever one of the two events fires, and notes whether the document is captured at
    // that moment.
    flagEvents.run = [&] { capturedWhileLoading = f.gui->GetSkinWidget().GetDocument().IsCaptured(); };
    ASSERT_TRUE(RunMenuItem(menu.GetNativeHandle(), "B"));
    EXPECT_TRUE(capturedWhileLoading);
    EXPECT_FALSE(f.gui->GetSkinWidget().GetDocument().IsCaptured());
    EXPECT_EQ(f.presets.currentName, "B");
    // The counter is a local that dies before the fixture, so both events must release it here.
    f.gui->GetChangedSincePresetLoadedEvent().DisconnectAll(&flagEvents);
    f.presets.changed.DisconnectAll(&flagEvents);
}

// The flag is set silently, so a listener to its event hears nothing. Backslashes become slashes
// on the way to the manager, and revert becomes possible.
TEST(SkinGUIPresets, WritingTheAbsolutePathMarksModifiedWithoutTheFlagsEvent)
{
    CPresetFixture f;
    f.gui->SetConnections(&f.connections);
    CCounter flagEvents;
    f.gui->GetChangedSincePresetLoadedEvent().Connect(flagEvents);
    f.gui->SetCurrentPresetAbsolutePath("/a\\b.preset");
    EXPECT_TRUE(f.gui->IsChangedSincePresetLoaded());
    EXPECT_EQ(flagEvents.count, 0);
    EXPECT_EQ(f.presets.currentPath, "/a/b.preset");
    EXPECT_TRUE(f.gui->FindAction("Revert")->IsEnabled());
    f.gui->GetChangedSincePresetLoadedEvent().DisconnectAll(&flagEvents);
}

} // namespace
} // namespace SkinGUITest
