// Debian's ZamComp editor (zam-plugins) opened through the editor adapter in
// an X11 window of our window layer, on an Xvfb display. ZamComp's editor
// draws from effEditIdle only, with no thread of its own; comp-delay-mono's
// (lsp-plugins) drawing thread may still run in a freed object when
// effEditClose joins it, so its editor is not one to test our side with.
#include "Orvex/Audio/VSTHost/CVSTEditorAdapter.h"
#include "Orvex/Audio/VSTHost/CVSTPluginAdapter.h"
#include "Orvex/Core/ICommand.h"
#include "Platform/OS/PluginModule.h"

#include "Support/X11HostWindow.h"
#include "Support/X11WindowTree.h"
#include "Support/XvfbServer.h"

#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace OrvexTest
{
namespace
{

using namespace Orvex::Audio::VSTHost;

const bool g_editorX11Installed = HalvaneTests::InstallX11WindowBackend();

const char* const kXvfbZamComp = "/usr/lib/vst/ZamComp-vst.so";

// Every size the editor announces, in order.
class CEditorSizeRecorder : public Orvex::Core::ICommand
{
public:
    explicit CEditorSizeRecorder(const CVSTEditorAdapter& editor) : m_editor(editor) {}
    void Execute() override { sizes.push_back(m_editor.GetSize()); }
    std::vector<Orvex::Core::C2DSize> sizes;

private:
    const CVSTEditorAdapter& m_editor;
};

class DebianVST2EditorXvfbTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(g_editorX11Installed);
        if (!std::filesystem::exists(kXvfbZamComp))
            GTEST_SKIP() << "zam-plugins is not installed (scripts/install-deps.sh installs it)";
        m_client = XOpenDisplay(HalvaneTests::CXvfbEnvironment::Display());
        ASSERT_NE(m_client, nullptr);
    }

    void TearDown() override
    {
        if (m_client != nullptr)
            XCloseDisplay(m_client);
    }

    std::vector<::Window> ChildrenOf(unsigned long xid) { return HalvaneTests::XChildrenOf(m_client, xid); }

    // Drives the editor and our queue until `done` holds; the bound only
    // ends a run whose event never comes.
    static bool IdleUntil(CVSTEditorAdapter& editor, const std::function<bool()>& done)
    {
        Platform::Windowing::WindowSystem& windows = Platform::Windowing::WindowSystem::Instance();
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            editor.Idle();
            Platform::Windowing::Message message;
            while (windows.Peek(message, Platform::Windowing::PeekMode::Remove))
                windows.Dispatch(message);
        }
        return true;
    }

    Display* m_client = nullptr;
};

TEST_F(DebianVST2EditorXvfbTest, ZamCompEditorGivesItsSizeOnceAndLeavesOurWindowOnClose)
{
    HalvaneTests::CX11HostWindow host("DebianVST2EditorXvfbHost", 100, 100);
    ASSERT_TRUE(host.Handle());
    const unsigned long hostXid = host.NativeWindow();
    ASSERT_NE(hostXid, 0UL);
    ASSERT_TRUE(ChildrenOf(hostXid).empty());

    std::unique_ptr<CVSTPluginAdapter> adapter(CreateVSTPluginAdapter(kXvfbZamComp, 0));
    ASSERT_NE(adapter, nullptr) << Platform::OS::GetLastErrorText();
    CVSTEditorAdapter* editor = adapter->GetEditorAdapter();
    ASSERT_NE(editor, nullptr);
    CEditorSizeRecorder sized(*editor);
    editor->GetSizeChangedEvent().Connect(sized);

    ASSERT_TRUE(adapter->GetEditor()->Open(hostXid, 0, 0));
    const Orvex::Core::C2DSize ownSize(800, 107);
    // ZamComp never asks for a size: its rectangle, read at the open and
    // polled on idle calls, gives the size.
    EXPECT_TRUE(IdleUntil(*editor, [&] { return !ChildrenOf(hostXid).empty(); }))
        << "the editor did not put its window into ours";
    EXPECT_EQ(editor->GetSize(), ownSize);
    // More idle calls announce nothing new: the size stays as the editor gave it.
    for (int i = 0; i < 10; ++i)
        editor->Idle();
    EXPECT_EQ(editor->GetSize(), ownSize);
    EXPECT_EQ(std::count(sized.sizes.begin(), sized.sizes.end(), ownSize), 1);
    const std::vector<::Window> children = ChildrenOf(hostXid);
    ASSERT_EQ(children.size(), 1U);
    XWindowAttributes attributes;
    ASSERT_NE(XGetWindowAttributes(m_client, children.front(), &attributes), 0);
    EXPECT_EQ(attributes.map_state, IsViewable);

    adapter->GetEditor()->Close();
    EXPECT_TRUE(IdleUntil(*editor, [&] { return ChildrenOf(hostXid).empty(); }))
        << "the editor's window is still inside ours after Close";
    EXPECT_EQ(editor->GetSize(), Orvex::Core::C2DSize(0, 0));
    ASSERT_FALSE(sized.sizes.empty());
    EXPECT_EQ(sized.sizes.back(), Orvex::Core::C2DSize(0, 0));
    editor->GetSizeChangedEvent().DisconnectAll(&sized);
}

} // namespace
} // namespace OrvexTest
