// The player's VST 2 editor: offered only with a skin GUI, its size before
// an open read from the skin built in the dummy window, one idle
// notification on the fourth idle call, the host asked to follow the skin's
// size and, on the two named hosts that refuse, its window grown by hand.
#include "Common/OrvexExt/VSTPlugin/VSTPlugEditor.h"
#include "Common/OrvexExt/VSTPlugin/VSTPlugFixture.h"
#include "Orvex/Audio/Plugin/SkinGUI/CAudioPluginSkinGUI.h"
#include "Orvex/GUI/CFrameWindow.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Platform/OS/ModulePath.h"
#include "Platform/Windowing/HeadlessMessageBoxSink.h"
#include "Platform/Windowing/IWindowBackend.h"
#include "Platform/Windowing/WindowSystem.h"
#include "Support/FontconfigLeakHooks.h"
#include "Support/PendingMessages.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

namespace
{

using OrvexExt::VSTPlugin::VSTPlugEditor;
namespace W = Platform::Windowing;

// A skin GUI that counts the host's idle notifications, and reports a size of
// the test's own when told (the skin's window cannot be made that large).
struct CIdleCountingGUI : Orvex::Audio::Plugin::CAudioPluginSkinGUI
{
    void Idle() override { ++idles; }
    Orvex::Core::C2DSize& GetSize(Orvex::Core::C2DSize& size) override
    {
        if (reported.has_value())
            return size = *reported;
        return CAudioPluginSkinGUI::GetSize(size);
    }
    int idles = 0;
    std::optional<Orvex::Core::C2DSize> reported;
};

class VSTPlugEditorTest : public VSTTesting::VSTPlugTest
{
protected:
    static constexpr int kWidth = 220;
    static constexpr int kHeight = 140;

    void MakeWithGUI()
    {
        gui = new CIdleCountingGUI();
        Shape shape;
        shape.gui = gui;
        Make(shape);
        // After the instance's connections, which choose the default skin.
        gui->SetPresetSkinPath(skins.WriteFile("skin.xml", "<SKIN width=\"" + std::to_string(kWidth) +
                                                               "\" height=\"" + std::to_string(kHeight) + "\"/>")
                                   .c_str());
    }
    void* HostWindow()
    {
        if (!hostWindow.HasNativeHandle())
        {
            hostWindow.SetSize(Orvex::Core::C2DSize(400, 300));
            hostWindow.Create(W::WindowHandle());
        }
        return reinterpret_cast<void*>(static_cast<std::uintptr_t>(hostWindow.GetNativeHandle().Value()));
    }
    ERect GetRect()
    {
        ERect* rect = nullptr;
        EXPECT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 1);
        return rect != nullptr ? *rect : ERect{};
    }
    W::Rect HostRect()
    {
        W::Rect rect;
        W::WindowSystem::Instance().GetWindowRect(hostWindow.GetNativeHandle(), rect);
        return rect;
    }
    void TearDown() override
    {
        plug.reset();
        gui = nullptr;
        if (hostWindow.HasNativeHandle())
            hostWindow.DestroyNative();
        HalvaneTests::DispatchPendingMessages();
    }

    Halvane::Testing::ScopedTempFolder skins;
    CIdleCountingGUI* gui = nullptr;
    Orvex::GUI::CFrameWindow hostWindow;
};

TEST_F(VSTPlugEditorTest, TheEffectHasAnEditorOnlyWithASkinGUI)
{
    Make();
    EXPECT_EQ(plug->getAeffect()->flags & effFlagsHasEditor, 0);
    EXPECT_EQ(plug->getEditor(), nullptr);
    ERect* rect = nullptr;
    EXPECT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 0);
    EXPECT_EQ(Dispatch(effEditOpen, 0, 0, HostWindow()), 0);
    MakeWithGUI();
    EXPECT_NE(plug->getAeffect()->flags & effFlagsHasEditor, 0);
    EXPECT_NE(dynamic_cast<VSTPlugEditor*>(plug->getEditor()), nullptr);
}

TEST_F(VSTPlugEditorTest, GetRectBeforeOpenReadsTheSkinBuiltInTheDummyWindow)
{
    MakeWithGUI();
    auto* editor = static_cast<VSTPlugEditor*>(plug->getEditor());
    const ERect rect = GetRect();
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.right, kWidth);
    EXPECT_EQ(rect.bottom, kHeight);
    const W::WindowHandle window = W::WindowHandle::FromValue(gui->GetNativeHandle());
    ASSERT_TRUE(window);
    EXPECT_EQ(W::WindowSystem::Instance().Parent(window), editor->GetDummyWindow());
    EXPECT_FALSE(W::WindowSystem::Instance().IsWindowVisible(editor->GetDummyWindow())) << "never shown";
    EXPECT_EQ(W::WindowSystem::Instance().GetWindowText(editor->GetDummyWindow()), "Dummy");
    EXPECT_TRUE(Orvex::GUI::IsFrameworkWindow(editor->GetDummyWindow()));
    EXPECT_NE(W::WindowSystem::Instance().ClassName(editor->GetDummyWindow()).find("::_DummyVSTEditorWindowClass64_"),
              std::string::npos);

    // The open moves the same window into the host's.
    EXPECT_EQ(Dispatch(effEditOpen, 0, 0, HostWindow()), 1);
    EXPECT_EQ(W::WindowHandle::FromValue(gui->GetNativeHandle()), window);
    EXPECT_EQ(W::WindowSystem::Instance().Parent(window), hostWindow.GetNativeHandle());
    EXPECT_EQ(GetRect().right, kWidth);
    Dispatch(effEditClose);
    EXPECT_EQ(gui->GetNativeHandle(), 0U);
}

// The host's rectangle has 16-bit fields: a larger skin is held at their
// largest value instead of wrapping round to a small or negative size.
TEST_F(VSTPlugEditorTest, GetRectHoldsAHugeSkinSizeInItsSixteenBitFields)
{
    MakeWithGUI();
    GetRect();
    struct Case
    {
        int width;
        int height;
        VstInt16 right;
        VstInt16 bottom;
    };
    const Case cases[] = {
        {32767, 32767, 32767, 32767},
        {32768, 40000, 32767, 32767},
        {65536 + 300, 200, 32767, 200},
        {1000000, 70000, 32767, 32767},
    };
    for (const Case& row : cases)
    {
        gui->reported = Orvex::Core::C2DSize(row.width, row.height);
        const ERect rect = GetRect();
        EXPECT_EQ(rect.right, row.right) << row.width;
        EXPECT_EQ(rect.bottom, row.bottom) << row.height;
        EXPECT_EQ(rect.left, 0);
        EXPECT_EQ(rect.top, 0);
    }
}

// A host whose editor lives on a GUI thread of its own asks the size there
// before the open: the skin is built in a dummy window of that thread (a
// window takes a parent of its own thread only), without a box, and the open
// moves it into the host's window.
TEST_F(VSTPlugEditorTest, AHostGUIThreadOfItsOwnGetsTheSkinsSizeAndTheEditorWithoutABox)
{
    MakeWithGUI();
    auto* boxes = dynamic_cast<W::HeadlessMessageBoxSink*>(&W::WindowSystem::Instance().Backend()->MessageBoxes());
    ASSERT_NE(boxes, nullptr);
    boxes->Clear();
    auto* editor = static_cast<VSTPlugEditor*>(plug->getEditor());
    ERect rect{};
    bool dummyIsTheThreads = false;
    bool inHostWindow = false;
    std::thread editorThread([&] {
        rect = GetRect();
        W::WindowSystem& windows = W::WindowSystem::Instance();
        dummyIsTheThreads = windows.OwnerThread(editor->GetDummyWindow()) == std::this_thread::get_id();
        Orvex::GUI::CFrameWindow threadHost;
        threadHost.SetSize(Orvex::Core::C2DSize(400, 300));
        threadHost.Create(W::WindowHandle());
        if (Dispatch(effEditOpen, 0, 0,
                     reinterpret_cast<void*>(static_cast<std::uintptr_t>(threadHost.GetNativeHandle().Value()))) == 1)
            inHostWindow = windows.Parent(W::WindowHandle::FromValue(gui->GetNativeHandle())) ==
                           threadHost.GetNativeHandle();
        Dispatch(effEditClose);
        threadHost.DestroyNative();
        windows.EndQueue();
    });
    editorThread.join();
    EXPECT_EQ(rect.right, kWidth);
    EXPECT_EQ(rect.bottom, kHeight);
    EXPECT_TRUE(dummyIsTheThreads);
    EXPECT_TRUE(inHostWindow);
    EXPECT_EQ(boxes->ShownCount(), 0U) << (boxes->ShownCount() > 0 ? boxes->Shown()[0].text : std::string());
    // The dummy the effect's thread made went at this thread's next turn.
    HalvaneTests::DispatchPendingMessages();
}

TEST_F(VSTPlugEditorTest, TheGUIHearsOfIdlenessOnTheFourthIdleOnceUntilASizeChangeOrAnOpen)
{
    MakeWithGUI();
    const auto idles = [&](int count) {
        for (int i = 0; i < count; ++i)
            Dispatch(effEditIdle);
    };
    idles(6);
    EXPECT_EQ(gui->idles, 0) << "closed";
    ASSERT_EQ(Dispatch(effEditOpen, 0, 0, HostWindow()), 1);
    idles(3);
    EXPECT_EQ(gui->idles, 0);
    idles(1);
    EXPECT_EQ(gui->idles, 1) << "the fourth";
    idles(10);
    EXPECT_EQ(gui->idles, 1) << "once";
    gui->GetSkinWidget().SetSize(Orvex::Core::C2DSize(kWidth + 10, kHeight));
    idles(3);
    EXPECT_EQ(gui->idles, 1);
    idles(1);
    EXPECT_EQ(gui->idles, 2) << "again after a size change";
    Dispatch(effEditClose);
    idles(6);
    EXPECT_EQ(gui->idles, 2) << "an idle after close does nothing";
    ASSERT_EQ(Dispatch(effEditOpen, 0, 0, HostWindow()), 1);
    idles(4);
    EXPECT_EQ(gui->idles, 3) << "again after an open";
}

TEST_F(VSTPlugEditorTest, ASkinResizeAsksTheHostAndGrowsANamedHostsWindowByHand)
{
    MakeWithGUI();
    ASSERT_EQ(host.Count(audioMasterSizeWindow), 0);
    for (const bool named : {false, true})
    {
        SCOPED_TRACE(named ? "a named host refusing sizeWindow" : "another host refusing");
        // An editor of its own, as the effect would make on that host.
        VSTPlugEditor editor(*plug, gui, named);
        EXPECT_EQ(editor.ResizesHostWindow(), named);
        ASSERT_TRUE(editor.open(HostWindow()));
        const W::Rect before = HostRect();
        host.Clear();
        gui->GetSkinWidget().SetSize(Orvex::Core::C2DSize(kWidth + 100, kHeight + 50));
        const auto asked = host.Calls(audioMasterSizeWindow);
        ASSERT_EQ(asked.size(), 1U);
        EXPECT_EQ(asked[0].index, kWidth + 100);
        EXPECT_EQ(asked[0].value, kHeight + 50);
        const W::Rect after = HostRect();
        EXPECT_EQ(after.Width() - before.Width(), named ? 100 : 0);
        EXPECT_EQ(after.Height() - before.Height(), named ? 50 : 0);
        EXPECT_EQ(after.left, before.left);
        // The size seen already: nothing more.
        gui->GetSkinWidget().SetSize(Orvex::Core::C2DSize(kWidth + 100, kHeight + 50));
        EXPECT_EQ(HostRect().Width(), after.Width());
        // A second resize grows the window by the step from the first, not
        // by the total since the open.
        gui->GetSkinWidget().SetSize(Orvex::Core::C2DSize(kWidth + 150, kHeight + 80));
        const W::Rect second = HostRect();
        EXPECT_EQ(second.Width() - after.Width(), named ? 50 : 0);
        EXPECT_EQ(second.Height() - after.Height(), named ? 30 : 0);
        editor.close();
        gui->GetSkinWidget().SetSize(Orvex::Core::C2DSize(kWidth, kHeight));
        EXPECT_EQ(HostRect().Width(), second.Width()) << "closed: nothing";
        hostWindow.DestroyNative();
    }
}

TEST_F(VSTPlugEditorTest, TheNamedHostsAreFoundByTheProgramsFileName)
{
    const struct
    {
        const char* name;
        bool named;
    } cases[] = {{"Cubase13", true}, {"Nuendo", true}, {"MyCubase Pro", true}, {"cubase", false},
                 {"Reaper", false},  {"", false},      {nullptr, false}};
    for (const auto& test : cases)
        EXPECT_EQ(VSTPlugEditor::IsCubaseOrNuendoName(test.name), test.named) << (test.name ? test.name : "null");
    EXPECT_FALSE(VSTPlugEditor::IsCubaseOrNuendoHost()) << "the test program";
}

// The host destroys its window before effEditClose: the GUI's window went
// with it, the close is harmless, and the next size question parks the GUI
// in the dummy window.
TEST_F(VSTPlugEditorTest, AHostWindowDestroyedBeforeCloseLeavesTheGUIParkedInTheDummyWindow)
{
    MakeWithGUI();
    auto* editor = static_cast<VSTPlugEditor*>(plug->getEditor());
    ASSERT_EQ(Dispatch(effEditOpen, 0, 0, HostWindow()), 1);
    ASSERT_NE(gui->GetNativeHandle(), 0U);
    hostWindow.DestroyNative();
    HalvaneTests::DispatchPendingMessages();
    EXPECT_EQ(gui->GetNativeHandle(), 0U);
    Dispatch(effEditIdle);
    Dispatch(effEditClose);
    EXPECT_EQ(GetRect().right, kWidth);
    const W::WindowHandle window = W::WindowHandle::FromValue(gui->GetNativeHandle());
    ASSERT_TRUE(window);
    EXPECT_EQ(W::WindowSystem::Instance().Parent(window), editor->GetDummyWindow());
}

// The effect as the host it runs in makes it: on a host refusing
// "sizeWindow", a skin growing by 100 x 50 grows the host's window by the
// same only when the program bears a named host's file name, and the same
// size again changes nothing. Run as it is, this program is no named host;
// the case below runs copies of it under other names, telling each what to
// expect.
TEST_F(VSTPlugEditorTest, OnAHostRefusingSizeWindowTheWindowGrowsOnlyUnderANamedHostsName)
{
    const char* expected = std::getenv("HALVANE_EXPECT_HOST_WINDOW_GROWN");
    const bool grows = expected != nullptr && std::string(expected) == "1";
    MakeWithGUI();
    ASSERT_EQ(plug->canHostDo("sizeWindow"), 0) << "the host refuses";
    ASSERT_EQ(Dispatch(effEditOpen, 0, 0, HostWindow()), 1);
    const W::Rect before = HostRect();
    host.Clear();
    gui->GetSkinWidget().SetSize(Orvex::Core::C2DSize(kWidth + 100, kHeight + 50));
    EXPECT_EQ(host.Count(audioMasterSizeWindow), 1) << "the host is asked first";
    const W::Rect after = HostRect();
    EXPECT_EQ(after.Width() - before.Width(), grows ? 100 : 0);
    EXPECT_EQ(after.Height() - before.Height(), grows ? 50 : 0);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    gui->GetSkinWidget().SetSize(Orvex::Core::C2DSize(kWidth + 100, kHeight + 50));
    EXPECT_EQ(HostRect(), after) << "the size seen already";
    Dispatch(effEditClose);
}

// This program copied under the named hosts' file names and under another
// name, each copy run alone on the case above: a host process of that name.
TEST(VSTPlugEditorNamedHost, AHostProgramOfANamedHostsNameHasItsWindowGrownByTheEditor)
{
    std::string self;
    ASSERT_TRUE(Platform::OS::GetModulePath(nullptr, self));
    const Halvane::Testing::ScopedTempFolder folder;
    const struct
    {
        const char* name;
        bool grows;
    } cases[] = {{"Cubase", true}, {"Nuendo", true}, {"Studio Host", false}};
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        const std::filesystem::path copy = folder.Path() / test.name;
        std::error_code linked;
        std::filesystem::create_hard_link(self, copy, linked);
        if (linked)
        {
            ASSERT_TRUE(std::filesystem::copy_file(self, copy));
        }
        // The copy runs the one case in full, whatever shard this one is.
        const std::string command = "env -u GTEST_SHARD_INDEX -u GTEST_TOTAL_SHARDS -u GTEST_OUTPUT "
                                    "HALVANE_EXPECT_HOST_WINDOW_GROWN=" +
                                    std::string(test.grows ? "1" : "0") + " '" + copy.string() +
                                    "' --gtest_filter=VSTPlugEditorTest."
                                    "OnAHostRefusingSizeWindowTheWindowGrowsOnlyUnderANamedHostsName 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char line[512];
        while (std::fgets(line, sizeof(line), pipe) != nullptr)
            output += line;
        EXPECT_EQ(pclose(pipe), 0) << output;
        EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
    }
}

} // namespace
