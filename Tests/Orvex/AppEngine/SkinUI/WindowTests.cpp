/*
 * Exercises how skin markup turns into windows: which style flags the attributes give, when native
 * handles come into being, where windows are placed and which ids get registered. Most tests load
 * a small skin text through the fixture's factory, then inspect the window and widget lists kept
 * in the shared host. Loading and opening are separate steps, so handles are expected only after
 * the host's open list has been set open and executed. Tests that need real handles use a fixture
 * that first creates the host window; the others work on the plain fixture or call the handler
 * directly.
 */
#include "SkinUITestSupport.h"

#include "Orvex/AppEngine/SkinBindings/CWindowController.h"
#include "Orvex/GUI/CGenericWindow.h"
#include "Orvex/GUI/CWindow.h"
#include "Orvex/AppEngine/SkinUI/TOpenWidgetCommand.h"
#include "Orvex/GUI/LightWidgets/CGraphicsLightWidget.h"
#include "Orvex/Graphics/C2DEmptyGraphics.h"

namespace SkinUITest
{
namespace
{

using Orvex::AppEngine::CSkinUIElementsHandler;
using Orvex::GUI::CWindow;

TEST(SkinUIWindows, StyleFlags)
{
    // The style expected when no attribute changes it. Each row below sets one attribute, so its
    // expected value differs from this by at most one flag.
    constexpr unsigned kDefault =
        CWindow::kClosable | CWindow::kMinimizeBox | CWindow::kMaximizeBox | CWindow::kOverlapped | CWindow::kSystemMenu;
    // The last row pins down value parsing: "true" sets kToolWindow for "floating", but "yes" does
    // not count as true and leaves the default.
    const struct
    {
        const char* name;
        const char* value;
        unsigned flags;
    } cases[] = {
        {"enable_close", "false", kDefault & ~CWindow::kClosable},
        {"enable_minimize", "0", kDefault & ~CWindow::kMinimizeBox},
        {"enable_maximize", "false", kDefault & ~CWindow::kMaximizeBox},
        {"enable_titlebar", "false", kDefault & ~CWindow::kOverlapped},
        {"enable_sys_menu", "false", kDefault & ~CWindow::kSystemMenu},
        {"enable_resize", "true", kDefault | CWindow::kResizable},
        {"borderless", "1", kDefault | CWindow::kNoBorder},
        {"floating", "true", kDefault | CWindow::kToolWindow},
        {"floating", "yes", kDefault},
    };
    for (const auto& test : cases)
        EXPECT_EQ(CSkinUIElementsHandler::ReadWindowStyle(Attributes({{test.name, test.value}})), test.flags)
            << test.name << "=" << test.value;
}

// A skin whose host window exists, so that the skin's open list can run.
struct CShownSkinFixture : CSkinUIFixture
{
    // EXPECT is used because a fatal ASSERT returns from the function, which a constructor does
    // not allow.
    CShownSkinFixture()
    {
        EXPECT_TRUE(host.window.Create({}));
        // Creating the window may already have given the adapter its handle, so it is created here
        // only if still missing.
        if (!host.adapter->HasNativeHandle())
        {
            EXPECT_TRUE(host.adapter->CreateInWindow(host.window));
        }
    }
    // Runs before the base fixture's members are destroyed, so the windows leave the list while
    // the host still exists.
    ~CShownSkinFixture() { host.skinUI->windows.clear(); }
    // The skin opens: its main open list runs.
    void Open()
    {
        // The list is marked open before it is executed; the item mode test below follows the same
        // order.
        host.openList.SetOpen(true);
        host.openList.Execute();
    }
    Orvex::GUI::CGenericWindow& Window(std::size_t index)
    {
        // A wrong index or another window type throws here instead of yielding a bad reference.
        return dynamic_cast<Orvex::GUI::CGenericWindow&>(*host.skinUI->windows.at(index));
    }
};

TEST(SkinUIWindows, InnerWindowOpensWithItsOuterWindow)
{
    CShownSkinFixture fixture;
    ASSERT_TRUE(fixture.factory.LoadSkinText(
        R"(<SKIN><WINDOW title="outer" visible="true"><WINDOW title="inner" visible="true"/></WINDOW></SKIN>)"));
    // The outer window comes first in the list, so index 0 is the outer and index 1 the inner one.
    ASSERT_EQ(fixture.host.skinUI->windows.size(), 2U);
    EXPECT_FALSE(fixture.Window(0).HasNativeHandle());
    EXPECT_FALSE(fixture.Window(1).HasNativeHandle());
    fixture.Open();
    EXPECT_TRUE(fixture.Window(0).HasNativeHandle());
    EXPECT_TRUE(fixture.Window(1).HasNativeHandle());
    EXPECT_STREQ(fixture.Window(1).GetTitle(), "inner");
    // Each window's content widget was made inside it.
    EXPECT_EQ(fixture.host.skinUI->nativeWidgets.size(), 2U);
    for (const auto& widget : fixture.host.skinUI->nativeWidgets)
        EXPECT_TRUE(widget->HasNativeHandle());
}

// The inner window is itself marked visible, so only the hidden outer window can keep it from
// getting a handle.
TEST(SkinUIWindows, NeverShownWindowRunsNothingOfItsList)
{
    CShownSkinFixture fixture;
    ASSERT_TRUE(fixture.factory.LoadSkinText(
        R"(<SKIN><WINDOW visible="false"><WINDOW visible="true"/></WINDOW></SKIN>)"));
    fixture.Open();
    ASSERT_EQ(fixture.host.skinUI->windows.size(), 2U);
    // The hidden window itself may exist; nothing it holds is made.
    EXPECT_FALSE(fixture.Window(0).IsShown());
    EXPECT_FALSE(fixture.Window(1).HasNativeHandle());
    for (const auto& widget : fixture.host.skinUI->nativeWidgets)
        EXPECT_FALSE(widget->HasNativeHandle());
}

TEST(SkinUIWindows, HorizontalPositionOnlyKeepsTheCentredHeight)
{
    CShownSkinFixture fixture;
    // Both windows have the same size, so their centred y must agree and the first serves as
    // reference for the second.
    ASSERT_TRUE(fixture.factory.LoadSkinText(
        R"(<SKIN><WINDOW visible="true" width="200" height="100"/>
                 <WINDOW visible="true" width="200" height="100" h_position="10.5"/></SKIN>)"));
    fixture.Open();
    ASSERT_EQ(fixture.host.skinUI->windows.size(), 2U);
    const Orvex::Core::C2DPoint centred = fixture.Window(0).GetPosition();
    const Orvex::Core::C2DPoint placed = fixture.Window(1).GetPosition();
    // The position 10.5 is rounded up to 11; truncation would give 10.
    EXPECT_EQ(placed.x, 11);
    EXPECT_EQ(placed.y, centred.y);
    // Makes sure 11 is not simply the centred x, which would let an ignored h_position pass.
    EXPECT_NE(centred.x, 11);
}

TEST(SkinUIWindows, FailedAttachAnswersFalseUntilTheParentHasAHost)
{
    CShownSkinFixture fixture;
    auto* parent = new Orvex::GUI::LightWidgets::CGraphicsLightWidget(new Orvex::Graphics::C2DEmptyGraphics(), true);
    auto* content = new Orvex::GUI::LightWidgets::CGraphicsLightWidget(new Orvex::Graphics::C2DEmptyGraphics(), true);
    Orvex::GUI::CLightWidgetAdapter widget(content, true);
    Orvex::AppEngine::TOpenWidgetCommand<Orvex::GUI::ILightWidget> open(widget, *parent, nullptr);
    // The parent is not yet in the host's widget tree, so the attach fails. The same command
    // object is executed again after AddChild, showing that a failure does not use it up.
    EXPECT_FALSE(open.Execute());
    EXPECT_FALSE(widget.HasNativeHandle());
    fixture.host.root->AddChild(parent, true, nullptr);
    EXPECT_TRUE(open.Execute());
    EXPECT_TRUE(widget.HasNativeHandle());
}

TEST(SkinUIWindows, ContentIdAndPropertiesOnlyWhenReferenced)
{
    CSkinUIFixture fixture;
    ASSERT_TRUE(fixture.factory.LoadSkinText(
        R"(<SKIN><REQUIRED_OBJECTS object_ids="prefs.content.visible"/><REQUIRED_OBJECTS object_ids="prefs.visible"/>
                 <REQUIRED_OBJECTS object_ids="prefs.h_position"/>
                 <WINDOW id="prefs" h_position="10" opacity="50%"/></SKIN>)"))
        << ::testing::PrintToString(fixture.Messages());
    // Only ids named in a REQUIRED_OBJECTS element are registered. "prefs.h_position" is named and
    // exists, while "prefs.modal" is not named and stays absent.
    EXPECT_TRUE(fixture.Has("prefs.content.visible"));
    EXPECT_TRUE(fixture.Has("prefs.visible"));
    EXPECT_TRUE(fixture.Has("prefs.h_position"));
    EXPECT_FALSE(fixture.Has("prefs.modal"));
    EXPECT_FALSE(fixture.Has("prefs.title"));
    EXPECT_FALSE(fixture.Has("prefs.v_position"));
    ASSERT_EQ(fixture.host.skinUI->windows.size(), 1U);
    auto& window = dynamic_cast<Orvex::GUI::CGenericWindow&>(*fixture.host.skinUI->windows[0]);
    EXPECT_FLOAT_EQ(window.GetOpacity(), 0.5F);
    // The plain fixture is used here, so the windows are cleared by hand.
    fixture.host.skinUI->windows.clear();
}

TEST(SkinUIWindows, ItemModeQueuesNothingAndPushesNoWindow)
{
    CSkinUIFixture fixture;
    CSkinUIElementsHandler& handler = fixture.Handler();
    // The second argument selects item mode, in which HandleWindow still creates a window but
    // leaves the depth at 0.
    ASSERT_TRUE(handler.BeginSkinRoot(Orvex::Containers::CNamedAttributes(), true));
    EXPECT_EQ(handler.GetWindowDepth(), 0U);
    EXPECT_TRUE(handler.HandleWindow(Attributes({{"visible", "true"}})));
    EXPECT_EQ(handler.GetWindowDepth(), 0U);
    handler.EndWindow();
    ASSERT_EQ(fixture.host.skinUI->windows.size(), 1U);
    // The window's own list holds nothing: showing it makes no content.
    fixture.host.openList.SetOpen(true);
    fixture.host.openList.Execute();
    for (const auto& widget : fixture.host.skinUI->nativeWidgets)
        EXPECT_FALSE(widget->HasNativeHandle());
    fixture.host.skinUI->windows.clear();
}

} // namespace
} // namespace SkinUITest
