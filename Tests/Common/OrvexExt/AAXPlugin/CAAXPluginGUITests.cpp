// The player's AAX view: the skin GUI asked of the data model, parked in a
// null window for its size, attached to a window-id view container, and the
// container asked to follow the skin's size while it exists.
#include "Common/OrvexExt/AAXPlugin/AAXPlugFixture.h"
#include "Common/OrvexExt/AAXPlugin/CAAXPluginGUI.h"
#include "Orvex/Audio/Plugin/SkinGUI/CAudioPluginSkinGUI.h"
#include "Orvex/GUI/CFrameWindow.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Platform/Windowing/WindowSystem.h"
#include "Support/FontconfigLeakHooks.h"
#include "Support/PendingMessages.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using OrvexExt::AAXPlugin::CAAXPluginGUI;
namespace W = Platform::Windowing;

// A host's view: a window id of a type, recording the sizes asked for.
struct CRecordingViewContainer : AAX_IViewContainer
{
    std::int32_t GetType() override { return type; }
    void* GetPtr() override { return window; }
    AAX_Result SetViewSize(AAX_Point& size) override
    {
        sizes.push_back(size);
        return AAX_SUCCESS;
    }
    std::int32_t type = AAX_eViewContainer_Type_HWND;
    void* window = nullptr;
    std::vector<AAX_Point> sizes;
};

class AAXPluginGUITest : public AAXTesting::AAXPlugTest
{
protected:
    static constexpr int kWidth = 220;
    static constexpr int kHeight = 140;

    void MakeWithGUI(bool withGUI = true)
    {
        Orvex::Audio::Plugin::CAudioPluginSkinGUI* made = withGUI ? new Orvex::Audio::Plugin::CAudioPluginSkinGUI() : nullptr;
        Shape shape;
        shape.gui = made;
        Make(shape);
        gui = made;
        // After the instance's connections, which choose the default skin.
        if (gui != nullptr)
            gui->SetPresetSkinPath(skins.WriteFile("skin.xml", "<SKIN width=\"" + std::to_string(kWidth) +
                                                                   "\" height=\"" + std::to_string(kHeight) + "\"/>")
                                       .c_str());
        view = std::make_unique<CAAXPluginGUI>();
        view->Initialize(plug.get());
        if (!hostWindow.HasNativeHandle())
        {
            hostWindow.SetSize(Orvex::Core::C2DSize(400, 300));
            hostWindow.Create(W::WindowHandle());
        }
        container.window = reinterpret_cast<void*>(static_cast<std::uintptr_t>(hostWindow.GetNativeHandle().Value()));
    }
    W::WindowHandle GUIWindow() const { return W::WindowHandle::FromValue(gui->GetNativeHandle()); }
    void TearDown() override
    {
        // The host lets its view go before the data model.
        view.reset();
        plug.reset();
        if (hostWindow.HasNativeHandle())
            hostWindow.DestroyNative();
        HalvaneTests::DispatchPendingMessages();
    }

    Halvane::Testing::ScopedTempFolder skins;
    Orvex::Audio::Plugin::CAudioPluginSkinGUI* gui = nullptr;
    std::unique_ptr<CAAXPluginGUI> view;
    Orvex::GUI::CFrameWindow hostWindow;
    CRecordingViewContainer container;
};

TEST_F(AAXPluginGUITest, TheViewSizeNeedsAPointAndIsZeroWithoutAGUI)
{
    MakeWithGUI(false);
    EXPECT_EQ(view->GetViewSize(nullptr), -20004);
    AAX_Point size{7.0F, 9.0F};
    EXPECT_EQ(view->GetViewSize(&size), AAX_SUCCESS);
    EXPECT_EQ(size.vert, 0.0F);
    EXPECT_EQ(size.horz, 0.0F);
    // The view operations do nothing.
    view->SetViewContainer(&container);
    EXPECT_FALSE(view->HasResizeCommand());
    view->SetViewContainer(nullptr);
    EXPECT_TRUE(container.sizes.empty());
}

TEST_F(AAXPluginGUITest, TheSizeBeforeAViewComesFromTheSkinParkedInTheNullWindow)
{
    MakeWithGUI();
    AAX_Point size{};
    ASSERT_EQ(view->GetViewSize(&size), AAX_SUCCESS);
    EXPECT_EQ(size.vert, kHeight);
    EXPECT_EQ(size.horz, kWidth);
    ASSERT_TRUE(GUIWindow());
    const W::WindowHandle null = view->GetNullWindow().GetNativeHandle();
    EXPECT_TRUE(Orvex::GUI::HasNullWindowMark(null));
    EXPECT_EQ(W::WindowSystem::Instance().Parent(GUIWindow()), null);
    EXPECT_FALSE(W::WindowSystem::Instance().IsWindowVisible(null));

    // The host's view takes the same window.
    const W::WindowHandle window = GUIWindow();
    view->SetViewContainer(&container);
    EXPECT_EQ(GUIWindow(), window);
    EXPECT_EQ(W::WindowSystem::Instance().Parent(window), hostWindow.GetNativeHandle());
    EXPECT_TRUE(W::WindowSystem::Instance().IsWindowVisible(window));
}

TEST_F(AAXPluginGUITest, TwoViewContainersInARowLeaveOneResizeCommand)
{
    MakeWithGUI();
    view->SetViewContainer(&container);
    view->CreateViewContainer();
    EXPECT_TRUE(view->HasResizeCommand());
    gui->GetSkinWidget().SetSize(Orvex::Core::C2DSize(kWidth + 100, kHeight + 50));
    ASSERT_EQ(container.sizes.size(), 1U) << "one command, one resize";
    EXPECT_EQ(container.sizes[0].horz, kWidth + 100);
    EXPECT_EQ(container.sizes[0].vert, kHeight + 50);
}

TEST_F(AAXPluginGUITest, AfterTheViewGoesASkinResizeLeavesTheHostViewAlone)
{
    MakeWithGUI();
    view->SetViewContainer(&container);
    ASSERT_TRUE(GUIWindow());
    view->SetViewContainer(nullptr);
    EXPECT_FALSE(view->HasResizeCommand());
    EXPECT_EQ(gui->GetNativeHandle(), 0U) << "closed";
    gui->GetSkinWidget().SetSize(Orvex::Core::C2DSize(kWidth + 100, kHeight + 50));
    EXPECT_TRUE(container.sizes.empty());
}

TEST_F(AAXPluginGUITest, AContainerOfAnotherTypeIsIgnored)
{
    MakeWithGUI();
    container.type = AAX_eViewContainer_Type_HWND + 1;
    view->SetViewContainer(&container);
    EXPECT_FALSE(view->HasResizeCommand());
    EXPECT_EQ(gui->GetNativeHandle(), 0U);
}

// The host destroys its window before DeleteViewContainer: the GUI's window
// went with it, the deletion is harmless, and the next size question parks
// the GUI in the null window.
TEST_F(AAXPluginGUITest, AHostWindowDestroyedBeforeTheViewGoesLeavesTheGUIParkedInTheNullWindow)
{
    MakeWithGUI();
    view->SetViewContainer(&container);
    ASSERT_TRUE(GUIWindow());
    hostWindow.DestroyNative();
    HalvaneTests::DispatchPendingMessages();
    EXPECT_EQ(gui->GetNativeHandle(), 0U);
    view->SetViewContainer(nullptr);
    AAX_Point size{};
    ASSERT_EQ(view->GetViewSize(&size), AAX_SUCCESS);
    EXPECT_EQ(size.horz, kWidth);
    ASSERT_TRUE(GUIWindow());
    EXPECT_EQ(W::WindowSystem::Instance().Parent(GUIWindow()), view->GetNullWindow().GetNativeHandle());
}

} // namespace
