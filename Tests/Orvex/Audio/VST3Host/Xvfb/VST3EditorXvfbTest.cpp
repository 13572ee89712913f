// Hosted VST3 views in an X11 window of our window layer, on an Xvfb display:
// the test bundle's view with its run-loop timer and descriptor on the GUI
// thread, and Debian's ZamVerb (zam-plugins) putting its window into ours.
#include "Orvex/Audio/VST3Host/CVST3EditorAdapter.h"
#include "Orvex/Audio/VST3Host/CVST3PluginAdapter.h"
#include "Orvex/Audio/VST3Host/VST3HostFixture.h"
#include "Platform/OS/PluginModule.h"

#include "Support/X11HostWindow.h"
#include "Support/X11WindowTree.h"
#include "Support/XvfbServer.h"

#include <X11/Xlib.h>
#include <gtest/gtest.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace OrvexTest
{
namespace
{

using namespace Orvex::Audio::VST3Host;

// Runs during static initialization, so the window backend is in place before the first test.
// SetUp checks the result.
const bool g_vst3EditorX11Installed = HalvaneTests::InstallX11WindowBackend();

const char* const kXvfbZamVerb = "/usr/lib/vst3/ZamVerb.vst3";

class VST3EditorXvfbTest : public VST3HostFixture
{
protected:
    void SetUp() override
    {
        VST3HostFixture::SetUp();
        ASSERT_TRUE(g_vst3EditorX11Installed);
        // The test has its own connection to the display, so it sees the window tree as the X
        // server knows it and not as our window layer believes it to be.
        m_client = XOpenDisplay(HalvaneTests::CXvfbEnvironment::Display());
        ASSERT_NE(m_client, nullptr);
    }

    void TearDown() override
    {
        // TearDown also runs when SetUp stopped early, and then there may be no connection to
        // close.
        if (m_client != nullptr)
            XCloseDisplay(m_client);
    }

    std::vector<::Window> ChildrenOf(unsigned long xid) { return HalvaneTests::XChildrenOf(m_client, xid); }

    // Runs our queue until `done` holds; the bound only ends a run whose
    // event never comes.
    static bool RunQueueUntil(const std::function<bool()>& done)
    {
        Platform::Windowing::WindowSystem& windows = Platform::Windowing::WindowSystem::Instance();
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            Platform::Windowing::Message message;
            while (windows.Peek(message, Platform::Windowing::PeekMode::Remove))
                windows.Dispatch(message);
            std::this_thread::yield();
        }
        return true;
    }

    Display* m_client = nullptr;
};

TEST_F(VST3EditorXvfbTest, TestViewTicksAndWatchesOnTheGUIThreadUntilClosed)
{
    HalvaneTests::CX11HostWindow host("VST3EditorXvfbHost", 100, 100);
    ASSERT_TRUE(host.Handle());
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    CVST3EditorAdapter* editor = adapter->GetEditorAdapter();
    ASSERT_NE(editor, nullptr);
    // The fixture holds the same shared object that the host loads, so this function returns the
    // descriptor of the view opened below.
    const auto viewFd = Module().Find<int (*)()>("HalvaneTestVst3ViewEventFd");
    ASSERT_NE(viewFd, nullptr);
    ASSERT_TRUE(editor->Open(host.NativeWindow(), 0, 0));
    EXPECT_EQ(Module().CallsOf("view.attached"),
              (std::vector<std::intptr_t>{static_cast<std::intptr_t>(host.NativeWindow())}));
    // The view's timer and descriptor calls are logged with the ID of the thread they ran on,
    // which is compared with this one.
    const auto self = static_cast<std::intptr_t>(gettid());
    EXPECT_TRUE(RunQueueUntil([&] { return Module().CallsOf("view.timer").size() >= 3; }));
    ASSERT_GE(viewFd(), 0);
    // Writing makes the descriptor readable, and the host has to notice that through its queue.
    // The single write must give a single call.
    eventfd_write(viewFd(), 1);
    EXPECT_TRUE(RunQueueUntil([&] { return !Module().CallsOf("view.fd").empty(); }));
    for (std::intptr_t thread : Module().CallsOf("view.timer"))
        EXPECT_EQ(thread, self);
    EXPECT_EQ(Module().CallsOf("view.fd"), (std::vector<std::intptr_t>{self}));

    editor->Close();
    // Cleared after Close and before the queue is emptied, so any entry found below comes from a
    // message that still reached the view after closing.
    Module().ClearLog();
    Platform::Windowing::WindowSystem& windows = Platform::Windowing::WindowSystem::Instance();
    Platform::Windowing::Message message;
    while (windows.Peek(message, Platform::Windowing::PeekMode::Remove))
        windows.Dispatch(message);
    EXPECT_TRUE(Module().CallsOf("view.timer").empty());
    EXPECT_TRUE(Module().CallsOf("view.fd").empty());
}

TEST_F(VST3EditorXvfbTest, ZamVerbPutsItsViewIntoOurWindowAndTakesItAway)
{
    if (!std::filesystem::exists(kXvfbZamVerb))
        GTEST_SKIP() << "zam-plugins is not installed (scripts/install-deps.sh installs it)";
    HalvaneTests::CX11HostWindow host("VST3ZamVerbXvfbHost", 100, 100);
    ASSERT_TRUE(host.Handle());
    const unsigned long hostXid = host.NativeWindow();
    // The host window starts without children, so a child seen later can only have come from the
    // plug-in's view.
    ASSERT_TRUE(ChildrenOf(hostXid).empty());

    CVST3PluginAdapter::CVST3ShellIterator items(kXvfbZamVerb);
    items.First();
    ASSERT_FALSE(items.IsDone());
    // The ID has to be copied while the iterator still stands on the class.
    const Steinberg::FUID classID = Steinberg::FUID::fromTUID(items.classInfo.cid);
    items.SetDone();
    std::unique_ptr<CVST3PluginAdapter> adapter(CVST3PluginAdapter::Create(kXvfbZamVerb, classID, &Timers()));
    ASSERT_NE(adapter, nullptr) << Platform::OS::GetLastErrorText();
    CVST3EditorAdapter* editor = adapter->GetEditorAdapter();
    ASSERT_NE(editor, nullptr) << "ZamVerb offers no X11 view";
    ASSERT_TRUE(editor->Open(hostXid, 0, 0));
    EXPECT_GT(editor->GetSize().width, 0);
    EXPECT_GT(editor->GetSize().height, 0);
    // The plug-in's window need not be there when Open returns, so the queue runs until the X
    // server shows it.
    EXPECT_TRUE(RunQueueUntil([&] { return !ChildrenOf(hostXid).empty(); }))
        << "ZamVerb's view did not put its window into ours";
    editor->Close();
    EXPECT_TRUE(RunQueueUntil([&] { return ChildrenOf(hostXid).empty(); }))
        << "ZamVerb's window is still inside ours after Close";
    // The editor adapter outlives its view and reports an empty size once closed.
    EXPECT_EQ(editor->GetSize(), Orvex::Core::C2DSize(0, 0));
}

} // namespace
} // namespace OrvexTest
