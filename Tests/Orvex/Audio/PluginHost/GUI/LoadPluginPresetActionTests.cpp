// The hosted preset action over fake plug-ins with and without a presets
// manager; the manager's preset event fires on a thread of its own.
#include "SkinActionTestSupport.h"

#include "Orvex/Audio/Plugin/SkinGUI/FakePresets.h"
#include "Orvex/Audio/PluginHost/GUI/CLoadPluginPresetAction.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

using namespace OrvexTest::SkinActions;
using Orvex::Audio::PluginHost::CLoadPluginPresetAction;
using Orvex::Audio::PluginHost::CLoadPluginPresetActionFactory;
using PluginItem = Orvex::Audio::PluginHost::IAudioPluginPropertyValue::PluginItem;

// A plug-in of the framework's own kind: it has a presets manager.
class CPresetPlugin : public CFakePlugin
{
public:
    CPresetPlugin() : CFakePlugin("Presets", 1, false) {}
    // The manager is a member of the plug-in, so it lives exactly as long as the plug-in does, and
    // tests reach the same object through the presets field.
    Orvex::Audio::Plugin::IPresetsManager* GetPresetsManager() override { return &presets; }
    SkinGUITest::CFakePresets presets;
};

// Holds a model with one string, "path", and an invoker that reports callers as off its thread.
// Updates from preset events therefore stay queued until a test calls RunAll, which lets it look
// at the state before and after delivery.
struct PresetFixture : public ::testing::Test
{
    PresetFixture()
    {
        model.model.AddString("path", path);
        model.invoker.onInvokerThread = false;
    }

    // Returns an action that is already connected. A null sync leaves the attribute out
    // altogether, which is a different case from passing a value such as "0".
    std::unique_ptr<Orvex::AppEngine::ICustomAction> Make(const char* sync)
    {
        Attributes attributes{{"plugin_property_id", kPluginPropertyId}, {"preset_path_string_id", "path"}};
        if (sync != nullptr)
            attributes.emplace_back("sync_path", sync);
        auto action = model.Make<CLoadPluginPresetActionFactory>(attributes);
        EXPECT_TRUE(action->Connect(model.model));
        return action;
    }

    // The manager's preset event, raised on another thread.
    static void RaiseFromAnotherThread(SkinGUITest::CFakePresets& presets, const char* current)
    {
        // The path is written before the thread starts and the thread is joined before returning,
        // so nothing races and the event has been fully delivered when the caller goes on.
        presets.currentPath = current;
        std::thread([&presets] { presets.changed.Notify(); }).join();
    }

    static CLoadPluginPresetAction& Of(Orvex::AppEngine::ICustomAction& action)
    {
        // A cast to a reference throws on a wrong type instead of giving null, so callers need no
        // check.
        return dynamic_cast<CLoadPluginPresetAction&>(action);
    }

    CSkinActionModel model;
    DMO::CCaptureString path;
};

TEST_F(PresetFixture, ExecuteLoadsTheNamedFileWithTheDefaultContext)
{
    CPresetPlugin* plugin = model.Hold(new CPresetPlugin());
    for (const char* sync : {static_cast<const char*>(nullptr), "1"})
    {
        // Both rounds share one plug-in, so files recorded in the first would otherwise be counted
        // in the second. The contexts are not cleared, which is why only the last one is read
        // below.
        plugin->presets.loadedFiles.clear();
        auto action = Make(sync);
        // Set after Make, because connecting with sync_path "1" writes the manager's current path
        // into this string.
        path.SetValue("/presets/warm.preset");
        action->Execute();
        EXPECT_EQ(plugin->presets.loadedFiles, std::vector<std::string>{"/presets/warm.preset"});
        EXPECT_EQ(plugin->presets.loadedContexts.back(), "(null)");
    }
}

TEST_F(PresetFixture, WithoutSyncPathTheStringIsNeverWritten)
{
    CPresetPlugin* plugin = model.Hold(new CPresetPlugin());
    plugin->presets.currentPath = "/presets/a.preset";
    path.SetValue("typed");
    // Absent, "yes" and "0" all leave syncing off. The manager already has a current path, so a
    // copy made on connecting would show up as well as one made by the event.
    for (const char* sync : {static_cast<const char*>(nullptr), "yes", "0"})
    {
        auto action = Make(sync);
        RaiseFromAnotherThread(plugin->presets, "/presets/b.preset");
        model.invoker.RunAll();
        EXPECT_STREQ(path.GetValue(), "typed") << (sync != nullptr ? sync : "absent");
        EXPECT_EQ(Of(*action).GetFollowedPlugin(), nullptr);
        // The counter is not reset between rounds, so zero here also covers the rounds before.
        EXPECT_EQ(model.invoker.posts, 0);
    }
}

TEST_F(PresetFixture, SyncPathFollowsPresetEventsOnTheModelThread)
{
    CPresetPlugin* plugin = model.Hold(new CPresetPlugin());
    plugin->presets.currentPath = "/presets/a.preset";
    auto action = Make("1");
    // Connecting copies the current path at once, with no event and no RunAll.
    EXPECT_STREQ(path.GetValue(), "/presets/a.preset");

    RaiseFromAnotherThread(plugin->presets, "/presets/b.preset");
    // The event has been raised and its thread joined, yet the string still holds the old path:
    // the change is one queued call, applied by RunAll.
    EXPECT_STREQ(path.GetValue(), "/presets/a.preset");
    EXPECT_EQ(model.invoker.GetQueued(), 1u);
    model.invoker.RunAll();
    EXPECT_STREQ(path.GetValue(), "/presets/b.preset");
}

TEST_F(PresetFixture, AQueuedUpdateDoesNothingOnceTheActionIsGone)
{
    CPresetPlugin* plugin = model.Hold(new CPresetPlugin());
    auto action = Make("1");
    RaiseFromAnotherThread(plugin->presets, "/presets/late.preset");
    // Without a queued update the rest of the test would prove nothing, so it stops here.
    ASSERT_EQ(model.invoker.GetQueued(), 1u);
    action->Disconnect();
    action.reset();
    // Written after the action is destroyed and before the queue runs, so a late write of
    // "/presets/late.preset" would be seen.
    path.SetValue("kept");
    model.invoker.RunAll();
    EXPECT_STREQ(path.GetValue(), "kept");
}

TEST_F(PresetFixture, AHostedPluginWithoutPresetsManagerGivesNothing)
{
    model.Load({"Gain"});
    path.SetValue("/presets/warm.preset");
    auto action = Make("1");
    action->Execute();
    EXPECT_STREQ(path.GetValue(), "/presets/warm.preset");
    // The action still follows the plug-in item although it offers no presets manager; there is
    // just no event to listen to and no path to copy.
    EXPECT_NE(Of(*action).GetFollowedPlugin(), nullptr);
    model.invoker.RunAll();
    EXPECT_EQ(model.invoker.posts, 0);
}

// The test keeps a reference of its own on each plug-in, so that the one no
// longer followed still lives and can raise its event.
TEST_F(PresetFixture, AReplacedPluginMovesTheConnectionARemovedOneReleasesIt)
{
    CPresetPlugin* first = model.Hold(new CPresetPlugin());
    auto action = Make("1");
    PluginItem* firstItem = Of(*action).GetFollowedPlugin();
    ASSERT_NE(firstItem, nullptr);
    firstItem->AddRef();

    // Replacing the property's value is enough: the connected action moves to the new plug-in
    // without being reconnected.
    CPresetPlugin* second = model.Hold(new CPresetPlugin());
    PluginItem* secondItem = Of(*action).GetFollowedPlugin();
    ASSERT_NE(secondItem, nullptr);
    EXPECT_NE(secondItem, firstItem);
    // A count of 1 is the test's own reference, so both the property and the action have let go of
    // the first plug-in.
    EXPECT_EQ(firstItem->GetRefCount(), 1);
    secondItem->AddRef();
    first->presets.changed.Notify();
    EXPECT_EQ(model.invoker.GetQueued(), 0u);
    second->presets.currentPath = "/presets/second.preset";
    // Raised on the test's own thread this time, but still queued because of the invoker's flag,
    // so RunAll is needed before the string changes.
    second->presets.changed.Notify();
    model.invoker.RunAll();
    EXPECT_STREQ(path.GetValue(), "/presets/second.preset");

    // The plug-in removed: a value whose plug-in is not there.
    model.HoldMissing();
    EXPECT_EQ(secondItem->GetRefCount(), 1);
    second->presets.changed.Notify();
    EXPECT_EQ(model.invoker.GetQueued(), 0u);
    // These give back the references taken above and must come last, since the plug-ins' events
    // and counts are used until here.
    firstItem->Release();
    secondItem->Release();
}

TEST_F(PresetFixture, AnEmptyPathLoadsNothing)
{
    CPresetPlugin* plugin = model.Hold(new CPresetPlugin());
    auto action = Make(nullptr);
    // The path is emptied after connecting, and Execute must then stop before it reaches the
    // manager.
    path.SetValue("");
    action->Execute();
    EXPECT_TRUE(plugin->presets.loadedFiles.empty());
}

} // namespace
