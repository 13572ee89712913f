/*
 * Checks what the GUI writes into a saved state and what it takes back: skin file, zoom and the
 * changed flag. States come either from SerializeTo or are built by hand, and go in through
 * DeSerializeFrom. On the GUI thread a new zoom reaches the skin at once, while a state read on
 * another thread waits until the pending messages are dispatched. The last test is separate: it
 * connects a plain CGUIFixture and drives the timers by hand to count GUI ticks.
 */
#include "FakePluginFolders.h"
#include "SkinGUITestSupport.h"

#include "Orvex/Audio/Plugin/CGUIConnections.h"
#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/System/CTimerSerializer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace SkinGUITest
{
namespace
{

using Orvex::Serialization::CMemDataObject;

const char* const kStateSkin = "<SKIN width=\"20\" height=\"20\"/>";

// Connects in its constructor, after the folders and settings are filled, so a test can read or
// write states straight away without showing the editor.
struct CStateFixture : CGUIFixture
{
    CStateFixture() : paths(folder.Text())
    {
        for (const std::string& made : {paths.skins, paths.userSkins})
            std::filesystem::create_directories(made);
        settings.factorySkin = WriteAt(paths.defaultSkin, kStateSkin);
        // Set explicitly, so that a test can compare the GUI's path with this setting when a state
        // falls back to the global skin.
        settings.skin = settings.factorySkin;
        connections.dataPaths = &paths;
        connections.defaultSettings = &settings;
        gui->SetConnections(&connections);
    }
    ~CStateFixture()
    {
        // A test may already have reset the GUI. Otherwise it has to let go of the paths and
        // settings here, as they are destroyed before the base fixture resets it.
        if (gui)
            gui->SetConnections(nullptr);
    }
    // A state that names the skin file as stored.
    static void Named(CMemDataObject& state, const char* skinFile, double zoom = 1.0)
    {
        // Without a version the state would be read as an old one, whose changed flag is ignored.
        state.WriteInt("version", 1);
        state.WriteBool("useDefault", false);
        state.WriteString("skinFile", skinFile);
        state.WriteDouble("skinZoom", zoom);
        state.WriteBool("changedSincePresetLoaded", false);
    }
    std::string Stored(const CMemDataObject& state, const char* name)
    {
        char* text = nullptr;
        // A missing value gives a text that no expected path equals. On success the array belongs
        // to the caller and is freed after copying.
        if (!state.ReadString(name, text))
            return "(none)";
        std::string value = text;
        delete[] text;
        return value;
    }

    CFakeDataPaths paths;
    CFakeDefaultSettings settings;
    Orvex::Audio::Plugin::CGUIConnections connections;
};

TEST(SkinGUIState, APresetCarriesNoZoom)
{
    // The empty string stands for a state without any attributes, not for an empty context. Only
    // the preset context leaves the zoom out; undo states and plain ones keep it.
    for (const char* context : {"Preset", "Undo", ""})
    {
        CStateFixture f;
        f.gui->SetZoomPercent(150.0);
        Orvex::Containers::CNamedAttributes attributes;
        if (*context != '\0')
            attributes.SetAttribute("ApplicativeContext", context);
        CMemDataObject state(*context != '\0' ? &attributes : nullptr);
        ASSERT_TRUE(f.gui->SerializeTo(state));
        EXPECT_EQ(state.HasValue("skinZoom"), std::string(context) != "Preset") << context;
        EXPECT_TRUE(state.HasValue("skin"));
        std::int32_t version = 0;
        EXPECT_TRUE(state.ReadInt("version", version));
        EXPECT_EQ(version, 1);
        // Without a skin of its own the preset names none.
        EXPECT_FALSE(state.HasValue("skinFile"));
    }
}

// The folder part of the path is replaced by a macro on writing and filled in with the reader's
// own folder on reading. For example, sub/s.xml in the first user folder is stored as
// %USER_SKINS_PATH%/sub/s.xml and becomes sub/s.xml in the second user folder.
TEST(SkinGUIState, SkinsInTheSkinFoldersTravelUnderTheirMacros)
{
    struct SCase
    {
        bool user;
        const char* relative;
        const char* stored;
    };
    const SCase cases[] = {{true, "sub/s.xml", "%USER_SKINS_PATH%/sub/s.xml"},
                           {false, "dark.xml", "%FACTORY_SKINS_PATH%/dark.xml"}};
    for (const SCase& c : cases)
    {
        CStateFixture first;
        const std::string skin = WriteAt((c.user ? first.paths.userSkins : first.paths.skins) + c.relative, kStateSkin);
        first.gui->SetPresetSkinPath(skin.c_str());
        CMemDataObject state;
        first.gui->SerializeTo(state);
        EXPECT_EQ(first.Stored(state, "skinFile"), c.stored);

        // Read back on another machine, with other folders.
        CStateFixture second;
        // With equal folders the check below would pass even if the absolute path were stored.
        ASSERT_NE(first.paths.userSkins, second.paths.userSkins);
        second.gui->DeSerializeFrom(state);
        EXPECT_FALSE(second.gui->UsesGlobalSkin());
        // The file was never written into the second fixture's folders, so reading a state gives
        // the path without requiring the file to exist.
        EXPECT_STREQ(second.gui->GetSkinPath(),
                     ((c.user ? second.paths.userSkins : second.paths.skins) + c.relative).c_str());
    }
}

TEST(SkinGUIState, SkinFilesOutsideTheSkinAndDataFoldersReadAsTheGlobalSkin)
{
    Halvane::Testing::ScopedTempFolder outside;
    const std::string evil = outside.WriteFile("evil.xml", kStateSkin);
    struct SCase
    {
        std::string stored;
        bool taken;
    };
    CStateFixture probe;
    // The link's name lies inside the user skin folder while its target lies outside, so comparing
    // the path's text alone would accept it.
    std::filesystem::create_symlink(evil, probe.paths.userSkins + "link.xml");
    // The refused paths leave the folders directly, by parent steps after a macro, by the same
    // steps with backslashes, or through the link. A backslash alone is no reason to refuse, and
    // neither is an absolute path that stays inside a skin folder.
    const SCase cases[] = {
        {evil, false},
        {"%USER_SKINS_PATH%/../../../evil.xml", false},
        {"%FACTORY_SKINS_PATH%/..\\..\\..\\..\\evil.xml", false},
        {"%USER_SKINS_PATH%/link.xml", false},
        {"%USER_SKINS_PATH%/ok\\s.xml", true},
        {probe.paths.skins + "own.xml", true},
    };
    for (const SCase& c : cases)
    {
        CMemDataObject state;
        CStateFixture::Named(state, c.stored.c_str());
        // Gives the preset an own skin before each read, so a refused path has to switch it back
        // to the global skin; merely ignoring the state would fail.
        probe.gui->SetPresetSkinPath((probe.paths.skins + "before.xml").c_str());
        probe.gui->DeSerializeFrom(state);
        EXPECT_EQ(probe.gui->UsesGlobalSkin(), !c.taken) << c.stored;
        if (c.taken)
        {
            // A result of 0 means the path starts with the data folder's path less its last four
            // characters, a beginning that the user and factory skin folders share.
            EXPECT_EQ(std::string(probe.gui->GetSkinPath()).find(probe.paths.data.substr(0, probe.paths.data.size() - 4)),
                      0U)
                << c.stored;
        }
        else
        {
            EXPECT_STREQ(probe.gui->GetSkinPath(), probe.settings.skin.c_str()) << c.stored;
        }
    }
}

// The old state has no version value, so its cleared flag is not applied and the preset stays
// changed. The same flag in a version 1 state is applied.
TEST(SkinGUIState, AVersionZeroStateKeepsTheModifiedFlag)
{
    CStateFixture f;
    // Naming a preset file sets the changed flag, which gives both reads a value to keep or clear.
    f.gui->SetCurrentPresetAbsolutePath("/p.preset");
    ASSERT_TRUE(f.gui->IsChangedSincePresetLoaded());
    CMemDataObject old;
    old.WriteBool("useDefault", true);
    old.WriteBool("changedSincePresetLoaded", false);
    f.gui->DeSerializeFrom(old);
    EXPECT_TRUE(f.gui->IsChangedSincePresetLoaded());
    CMemDataObject current;
    current.WriteInt("version", 1);
    current.WriteBool("useDefault", true);
    current.WriteBool("changedSincePresetLoaded", false);
    f.gui->DeSerializeFrom(current);
    EXPECT_FALSE(f.gui->IsChangedSincePresetLoaded());
}

TEST(SkinGUIState, TheSameSkinAndZoomDoNotReload)
{
    CStateFixture f;
    const std::string skin = WriteAt(f.paths.userSkins + "s.xml", kStateSkin);
    f.gui->SetPresetSkinPath(skin.c_str());
    ASSERT_TRUE(f.gui->AttachToParent(f.Parent()));
    HalvaneTests::DispatchPendingMessages();
    CMemDataObject state;
    f.gui->SerializeTo(state);
    // Taken after the first load has finished, so any further loaded event comes from reading the
    // state.
    const int loads = f.loads.count;
    f.gui->DeSerializeFrom(state);
    HalvaneTests::DispatchPendingMessages();
    EXPECT_EQ(f.loads.count, loads);
    CMemDataObject zoomed;
    // The macro leads to the skin already loaded, so only the zoom differs. That alone has to
    // reload the skin, and no messages are dispatched before the check because the read is on the
    // GUI thread.
    CStateFixture::Named(zoomed, "%USER_SKINS_PATH%/s.xml", 1.5);
    f.gui->DeSerializeFrom(zoomed);
    EXPECT_EQ(f.gui->GetSkinWidget().GetLoadedScale(), 1.5);
}

TEST(SkinGUIState, ReadingOffTheGUIThreadAppliesLater)
{
    CStateFixture f;
    const std::string skin = WriteAt(f.paths.userSkins + "s.xml", kStateSkin);
    f.gui->SetPresetSkinPath(skin.c_str());
    ASSERT_TRUE(f.gui->AttachToParent(f.Parent()));
    HalvaneTests::DispatchPendingMessages();
    CMemDataObject zoomed;
    CStateFixture::Named(zoomed, "%USER_SKINS_PATH%/s.xml", 2.0);
    // Joining at once makes the order certain: the read is over before the checks, and its posted
    // part has not run yet. So the zoom is already 2.0 while the loaded skin still has scale 1.0.
    std::thread([&] { EXPECT_TRUE(f.gui->DeSerializeFrom(zoomed)); }).join();
    EXPECT_EQ(f.gui->GetZoom(), 2.0);
    EXPECT_EQ(f.gui->GetSkinWidget().GetLoadedScale(), 1.0);
    HalvaneTests::DispatchPendingMessages();
    EXPECT_EQ(f.gui->GetSkinWidget().GetLoadedScale(), 2.0);
    // A state read elsewhere and still queued when the GUI goes does nothing.
    std::thread([&] { f.gui->DeSerializeFrom(zoomed); }).join();
    // The GUI goes while the second read is still queued; dispatching afterwards must not reach
    // the destroyed object.
    f.gui.reset();
    HalvaneTests::DispatchPendingMessages();
}

// The internals' GUI tick runs with or without a main-thread option: its
// first run binds the internals' main-thread invoker to the GUI's thread,
// and the editor's gestures reach the host through that invoker. Without
// an option nothing is left for the ticks after it, and none follows; with
// one the ticks stand in for a main thread that takes no posted work.
TEST(SkinGUIConnections, TheGUITickRunsWhateverTheMainThreadOptions)
{
    struct SCase
    {
        const char* name;
        bool customProperties;
        bool programChanges;
        bool ticks;
        bool keepsTicking;
    };
    const SCase cases[] = {
        {"neither option", false, false, true, false},
        {"custom properties on the main thread", true, false, true, true},
        {"program changes on the main thread", false, true, true, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CGUIFixture f;
        CCounter tick;
        Orvex::Audio::Plugin::CGUIConnections connections;
        connections.guiTickCommand = &tick;
        connections.options.customPropertyUpdatesOnMainThread = c.customProperties;
        connections.options.programChangesOnMainThread = c.programChanges;
        f.gui->SetConnections(&connections);
        // The cast to a reference throws if the timer source is of another type, so the test
        // cannot go on without real timers to drive.
        auto& serializer = dynamic_cast<Orvex::System::CTimerSerializer&>(f.gui->GetSkinWidget().GetTimerSource());
        // Seconds of base ticks, whatever the base period; none once no
        // timer is left.
        const auto run = [&serializer](int milliseconds) {
            // The period is read anew on each turn because a tick can remove the last timer. A
            // period of 0 has to end the loop, as the elapsed time would no longer grow. With a
            // period of 50, for example, 1000 milliseconds make 20 runs.
            for (int elapsed = 0; elapsed < milliseconds && serializer.GetBasePeriod() > 0;
                 elapsed += serializer.GetBasePeriod())
                serializer.Execute();
        };
        run(1000);
        EXPECT_EQ(tick.count > 0, c.ticks) << tick.count << " ticks";
        const int firstSecond = tick.count;
        // Three more seconds separate a single first tick from a repeating one: without an option
        // the count has to stay at 1, with one it has to grow.
        run(3000);
        EXPECT_EQ(tick.count > firstSecond, c.keepsTicking) << firstSecond << " then " << tick.count << " ticks";
        if (!c.keepsTicking)
        {
            EXPECT_EQ(tick.count, 1);
        }
        // The connections and the counter are declared after the fixture and so are destroyed
        // before it. The GUI has to be disconnected while they still exist.
        f.gui->SetConnections(nullptr);
    }
}

} // namespace
} // namespace SkinGUITest
