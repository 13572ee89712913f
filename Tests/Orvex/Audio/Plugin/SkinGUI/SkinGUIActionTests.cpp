/*
 * Checks how skin actions put their work off: Execute only posts it to a thread invoker, and a
 * later dispatch or run of the queue does it. The first half wraps a counting work object in the
 * async wrapper and watches its busy state, its hold on a capture and its enabled state. The
 * second half builds load-preset actions from skin attributes, connects them to a small model that
 * lends its invoker, and reads from a fake presets manager what was loaded. In both an action is
 * destroyed with a request queued: the wrapper's request is dropped, the preset load still goes
 * through.
 */
#include "FakePresets.h"
#include "SkinGUITestSupport.h"

#include "Orvex/AppEngine/SkinModel/IAppModelConnect.h"
#include "Orvex/Audio/Plugin/SkinGUI/CLoadPresetAction.h"
#include "Orvex/Audio/Plugin/SkinGUI/DataModel/Objects/TConstAsyncActionWrapper.h"
#include "Orvex/Containers/CNamedAttributes.h"
#include "Support/CQueueInvoker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace SkinGUITest
{
namespace
{

using Orvex::DataModel::Objects::TConstAsyncActionWrapper;

// A capture that counts its begins, as the skin document's does.
struct CCountingCapture : Orvex::Core::ICapture
{
    // Begin and end share one provider that this class does not notify; it only gives callers
    // something to connect to.
    Orvex::Core::IEventProvider& GetBeginCaptureEvent() const override { return events; }
    Orvex::Core::IEventProvider& GetEndCaptureEvent() const override { return events; }
    bool IsCaptured() const override { return depth > 0; }
    void BeginCapture() override { ++depth; }
    void EndCapture() override
    {
        // An end without a begin leaves the depth at 0; a negative depth would swallow the next
        // begin.
        if (depth > 0)
            --depth;
    }
    int depth = 0;
    mutable Orvex::Core::CEventProvider events;
};

// The work of an action: records whether the capture was open while it ran.
struct CWork
{
    void Run()
    {
        ++runs;
        capturedWhileRunning.push_back(capture.IsCaptured());
    }
    int runs = 0;
    std::vector<bool> capturedWhileRunning;
    CCountingCapture capture;
};

// An action wired to a window's invoker, to the work and to the work's capture. The action's
// initializer takes pointers to the window and the work, so both must stay declared ahead of it,
// which also makes them outlive it.
struct CActionFixture
{
    CActionFixture()
    {
        window.Create(Platform::Windowing::WindowHandle());
        action.GetExecutingEvent().Connect(busyChanges);
        // Stores the state seen at each change instead of a bare count, so a test can tell one
        // busy span from several.
        busyChanges.run = [this] { busySeen.push_back(action.IsExecuting()); };
    }
    // The counter and its list are declared after the action and so destroyed before it;
    // disconnecting here keeps the action from holding on to a counter that is gone.
    ~CActionFixture() { action.GetExecutingEvent().DisconnectAll(&busyChanges); }

    Orvex::GUI::CFrameWindow window;
    CWork work;
    TConstAsyncActionWrapper<CWork> action{&window.GetThreadInvoker(), &work, &CWork::Run, nullptr, nullptr,
                                           &work.capture};
    CCounter busyChanges;
    std::vector<bool> busySeen;
};

// Busy turns on with the first request and off only after the last run, so three requests make two
// changes rather than six.
TEST(SkinGUIAsyncAction, ThreeRequestsBeforeTheGUIThreadRunsAreOneBusySpanAndThreeRuns)
{
    CActionFixture f;
    for (int request = 0; request < 3; ++request)
        f.action.Execute();
    EXPECT_EQ(f.work.runs, 0);
    EXPECT_TRUE(f.action.IsExecuting());
    EXPECT_EQ(f.busySeen, std::vector<bool>({true}));
    HalvaneTests::DispatchPendingMessages();
    EXPECT_EQ(f.work.runs, 3);
    EXPECT_FALSE(f.action.IsExecuting());
    EXPECT_EQ(f.busySeen, std::vector<bool>({true, false}));
}

TEST(SkinGUIAsyncAction, HoldsACaptureOnlyWhenOneWasOpen)
{
    struct SCase
    {
        bool captured;
        std::vector<bool> whileRunning;
    };
    const SCase cases[] = {{false, {false}}, {true, {true}}};
    for (const SCase& c : cases)
    {
        CActionFixture f;
        if (c.captured)
            f.work.capture.BeginCapture();
        f.action.Execute();
        // The user lets go before the work runs: the action keeps it open.
        if (c.captured)
            f.work.capture.EndCapture();
        // With a capture open, the depth is 1 from the user, 2 once Execute adds its own begin, 1
        // after the user lets go and 0 after the run. With none open the action begins none, and
        // the depth stays 0.
        EXPECT_EQ(f.work.capture.IsCaptured(), c.captured);
        HalvaneTests::DispatchPendingMessages();
        EXPECT_EQ(f.work.capturedWhileRunning, c.whileRunning) << c.captured;
        EXPECT_FALSE(f.work.capture.IsCaptured()) << c.captured;
    }
}

TEST(SkinGUIAsyncAction, ARequestQueuedWhenTheActionGoesDoesNothing)
{
    Orvex::GUI::CFrameWindow window;
    ASSERT_TRUE(window.Create(Platform::Windowing::WindowHandle()));
    CWork work;
    {
        // Only the action dies at the end of this block; the window and the work live on. A run
        // count of 0 therefore shows that the queued request itself came to nothing.
        TConstAsyncActionWrapper<CWork> action(&window.GetThreadInvoker(), &work, &CWork::Run);
        action.Execute();
    }
    HalvaneTests::DispatchPendingMessages();
    EXPECT_EQ(work.runs, 0);
}

TEST(SkinGUIAsyncAction, EnabledFollowsTheGetterOrTheStoredFlag)
{
    struct STarget
    {
        void Run() {}
        bool Enabled() const { return enabled; }
        Orvex::Core::IEventProvider& Changed() { return changed; }
        bool enabled = false;
        Orvex::Core::CEventProvider changed;
    } target;
    // Given a getter and an event, the wrapper asks the target for its state and passes the
    // target's event on. The second wrapper below gets neither and keeps a flag of its own, which
    // starts as true.
    TConstAsyncActionWrapper<STarget> followed(nullptr, &target, &STarget::Run, &STarget::Enabled, &STarget::Changed);
    CCounter relayed;
    followed.GetEnabledChangedEvent().Connect(relayed);
    EXPECT_FALSE(followed.IsEnabled());
    target.enabled = true;
    target.changed.Notify();
    EXPECT_TRUE(followed.IsEnabled());
    EXPECT_EQ(relayed.count, 1);
    followed.GetEnabledChangedEvent().DisconnectAll(&relayed);

    TConstAsyncActionWrapper<STarget> stored(nullptr, &target, &STarget::Run);
    stored.GetEnabledChangedEvent().Connect(relayed);
    EXPECT_TRUE(stored.IsEnabled());
    // Setting the value it already has notifies nobody: the count stays at the 1 left by the first
    // wrapper and reaches 2 only with the change to false.
    stored.SetEnabled(true);
    EXPECT_EQ(relayed.count, 1);
    stored.SetEnabled(false);
    EXPECT_FALSE(stored.IsEnabled());
    EXPECT_EQ(relayed.count, 2);
    stored.GetEnabledChangedEvent().DisconnectAll(&relayed);
}

// A model connection with no objects, on a window's thread.
struct CEmptyModel : Orvex::AppEngine::IAppModelConnect
{
    // Finds nothing, whatever the name, so an action that needs a string from the model cannot
    // connect.
    Orvex::Runtime::IDynamicObject* GetObject(const char*) override { return nullptr; }
    Orvex::System::IThreadInvoker* GetThreadInvoker() override { return invoker; }
    Orvex::System::ITimerProvider* GetTimerProvider() override { return nullptr; }
    // Borrowed from the test, which has to keep it alive. It stays null where an action is
    // connected but not executed.
    Orvex::System::IThreadInvoker* invoker = nullptr;
};

Orvex::Containers::CNamedAttributes Attributes(std::initializer_list<std::pair<const char*, const char*>> values)
{
    Orvex::Containers::CNamedAttributes attributes;
    for (const auto& [name, value] : values)
        attributes.SetAttribute(name, value);
    return attributes;
}

TEST(SkinGUILoadPresetAction, ReadsItsAttributes)
{
    struct SCase
    {
        std::initializer_list<std::pair<const char*, const char*>> attributes;
        const char* path;
        const char* context;
        std::vector<std::string> roots;
    };
    // Backslashes in the file path become forward slashes. The root path is split at semicolons,
    // empty pieces are dropped and a trailing slash is cut, so "/x;;/y/" gives /x and /y. The load
    // context is Preset when none is given.
    const SCase cases[] = {
        {{{"file_path", "a\\b.preset"}}, "a/b.preset", "Preset", {}},
        {{{"load_context", "Init"}, {"root_path", "/x;;/y/"}}, "", "Init", {"/x", "/y"}},
        {{{"root_path", ";/z"}}, "", "Preset", {"/z"}},
    };
    for (const SCase& c : cases)
    {
        const Orvex::Containers::CNamedAttributes attributes = Attributes(c.attributes);
        Orvex::Audio::Plugin::CLoadPresetAction action(nullptr, attributes);
        EXPECT_STREQ(action.GetFilePath().GetString(), c.path);
        EXPECT_STREQ(action.GetLoadContext().GetString(), c.context);
        std::vector<std::string> roots;
        for (const auto& root : action.GetRootFolders())
            roots.push_back(root.GetString());
        EXPECT_EQ(roots, c.roots) << c.path;
    }
}

// A path named by a string id is resolved when connecting, not when constructing, so the failure
// shows in Connect. A path given directly needs nothing from the model.
TEST(SkinGUILoadPresetAction, AnUnknownPathStringFailsToConnect)
{
    CEmptyModel model;
    const auto named = Attributes({{"file_path_string_id", "nowhere"}});
    Orvex::Audio::Plugin::CLoadPresetAction missing(nullptr, named);
    EXPECT_FALSE(missing.Connect(model));
    const auto plain = Attributes({{"file_path", "p.preset"}});
    Orvex::Audio::Plugin::CLoadPresetAction direct(nullptr, plain);
    EXPECT_TRUE(direct.Connect(model));
}

// A plug-in GUI whose connections hold a presets manager that records what
// it is asked to load.
struct CPresetLoadFixture
{
    CPresetLoadFixture()
    {
        connections.presetsManager = &presets;
        f.gui->SetConnections(&connections);
    }
    // The presets and the connections are destroyed before the GUI fixture, so the GUI is parted
    // from them while they still exist.
    ~CPresetLoadFixture() { f.gui->SetConnections(nullptr); }

    CGUIFixture f;
    CFakePresets presets;
    Orvex::Audio::Plugin::CGUIConnections connections;
};

TEST(SkinGUILoadPresetAction, LoadsThroughTheGUIOnTheModelThreadTryingEachRoot)
{
    CPresetLoadFixture fixture;
    CGUIFixture& f = fixture.f;
    CFakePresets& presets = fixture.presets;
    std::filesystem::create_directories(f.folder / "a");
    std::filesystem::create_directories(f.folder / "b");
    // The file exists only under the second root, so the load has to pass over folder a. What
    // reaches the manager is the full path that was found, not the relative one.
    const std::string second = f.Write("b/p.preset", "x");
    const auto attributes =
        Attributes({{"file_path", "p.preset"}, {"root_path", (f.folder / "a" + ";" + f.folder / "b").c_str()}});
    Orvex::Audio::Plugin::CLoadPresetAction action(f.gui.get(), attributes);
    CEmptyModel model;
    model.invoker = &f.window.GetThreadInvoker();
    ASSERT_TRUE(action.Connect(model));
    action.Execute();
    EXPECT_TRUE(presets.loadedFiles.empty());
    HalvaneTests::DispatchPendingMessages();
    ASSERT_EQ(presets.loadedFiles.size(), 1U);
    EXPECT_EQ(presets.loadedFiles[0], second);
    EXPECT_EQ(presets.loadedContexts[0], "Preset");
    // A disconnected action loads nothing more, so the count of loaded files stays at 1 after
    // another Execute and dispatch.
    action.Disconnect();
    action.Execute();
    HalvaneTests::DispatchPendingMessages();
    EXPECT_EQ(presets.loadedFiles.size(), 1U);
}

// A skin reload queued before the load may free the action first: the
// posted load owns what it needs and still loads (under AddressSanitizer a
// load that reached back into the freed action fails here).
TEST(SkinGUILoadPresetAction, ThePostedLoadOutlivesTheAction)
{
    CPresetLoadFixture fixture;
    CGUIFixture& f = fixture.f;
    CFakePresets& presets = fixture.presets;
    const std::string file = f.Write("p.preset", "x");
    const auto attributes =
        Attributes({{"file_path", "p.preset"}, {"root_path", f.folder.Text().c_str()}, {"load_context", "Init"}});
    // A queue run by hand takes the place of the window's thread, so the action can be freed
    // between the posting and the run.
    OrvexTest::CQueueInvoker invoker;
    CEmptyModel model;
    model.invoker = &invoker;
    auto action = std::make_unique<Orvex::Audio::Plugin::CLoadPresetAction>(f.gui.get(), attributes);
    ASSERT_TRUE(action->Connect(model));
    action->Execute();
    action.reset();
    // The load is still queued although its action is gone. The GUI it was made with and the
    // presets manager stay alive in the fixture until it has run.
    ASSERT_EQ(invoker.GetQueued(), 1U);
    invoker.RunAll();
    ASSERT_EQ(presets.loadedFiles.size(), 1U);
    EXPECT_EQ(presets.loadedFiles[0], file);
    EXPECT_EQ(presets.loadedContexts[0], "Init");
}

} // namespace
} // namespace SkinGUITest
