/*
 * Checks that a CNullWindow makes a native window like a hidden frame window's but with a property
 * as its mark, that framework windows refuse such a window as owner or parent, and that setting it
 * up makes nothing native. The tests go through the window objects, then read the result back from
 * the window system by handle.
 */
#include "Orvex/GUI/CNullWindow.h"

#include "Orvex/GUI/CFrameWindow.h"
#include "Orvex/GUI/CGenericWindow.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace
{

using namespace Orvex::GUI;
namespace W = Platform::Windowing;

W::WindowSystem& Windows()
{
    return W::WindowSystem::Instance();
}

TEST(NullWindowTest, ItsNativeWindowCarriesTheMarkAndAFrameWindowMadeTheSameWayDoesNot)
{
    CNullWindow null;
    CFrameWindow frame;
    // Hidden before creation, because the two windows' styles are compared later and a visible
    // frame could differ in its visible flag.
    frame.Show(false);
    // Both windows take the same steps in the same order, so a difference found below comes from
    // their types.
    for (CWindow* window : {static_cast<CWindow*>(&null), static_cast<CWindow*>(&frame)})
    {
        window->SetPosition(Orvex::Core::C2DPoint(40, 30));
        window->SetSize(Orvex::Core::C2DSize(200, 100));
        ASSERT_TRUE(window->Create({}));
    }
    const W::WindowHandle marked = null.GetNativeHandle();
    EXPECT_NE(GetHandleProperty(marked, "_Orvex::GUI::IWindow::IsNullWindow_"), nullptr);
    EXPECT_TRUE(HasNullWindowMark(marked));
    EXPECT_FALSE(HasNullWindowMark(frame.GetNativeHandle()));

    // Otherwise the same window: class, styles, place, and hidden.
    EXPECT_EQ(Windows().ClassName(marked), CWindow::FrameWindowClassName());
    EXPECT_EQ(Windows().GetStyle(marked), W::WS_OVERLAPPEDWINDOW | W::WS_CLIPCHILDREN);
    EXPECT_EQ(Windows().GetStyle(marked), Windows().GetStyle(frame.GetNativeHandle()));
    EXPECT_EQ(Windows().GetExStyle(marked), 0u);
    EXPECT_FALSE(null.IsVisible());
    EXPECT_EQ(GetWindowPosition(marked), GetWindowPosition(frame.GetNativeHandle()));
    EXPECT_EQ(GetWindowFromHandle(marked), &null);

    // Taking the mark away leaves an ordinary window.
    MarkNullWindow(marked, false);
    EXPECT_FALSE(HasNullWindowMark(marked));
    MarkNullWindow(marked, true);
    EXPECT_TRUE(HasNullWindowMark(marked));
}

TEST(NullWindowTest, NoWindowOfTheFrameworkIsOwnedByANullWindow)
{
    CNullWindow owner;
    ASSERT_TRUE(owner.Create({}));
    const struct
    {
        const char* kind;
        // A factory and not a window, so each case starts with an object that has no native handle
        // yet.
        std::function<std::unique_ptr<CWindow>()> make;
    } cases[] = {
        {"frame window", [] { return std::make_unique<CFrameWindow>(); }},
        {"second null window", [] { return std::make_unique<CNullWindow>(); }},
        {"generic window", [] { return std::make_unique<CGenericWindow>(); }},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.kind);
        std::unique_ptr<CWindow> window = test.make();
        // A refused Create must leave no handle behind; the same object is then used for the
        // second attempt through AddChild.
        EXPECT_FALSE(window->Create(owner.GetNativeHandle()));
        EXPECT_FALSE(window->HasNativeHandle());
        // Through the window object as parent, as a dialog is added.
        EXPECT_FALSE(window->AddChild(owner));
        EXPECT_FALSE(window->HasNativeHandle());
    }
    // An ordinary owner still takes a null window.
    CFrameWindow frame;
    frame.Show(false);
    ASSERT_TRUE(frame.Create({}));
    CNullWindow owned;
    // The rule runs one way: a null window may have an owner but may not be one.
    ASSERT_TRUE(owned.Create(frame.GetNativeHandle()));
    EXPECT_EQ(Windows().GetOwner(owned.GetNativeHandle()), frame.GetNativeHandle());
}

TEST(NullWindowTest, ANullWindowNeverAskedMakesNoNativeWindow)
{
    CNullWindow null;
    // Size and title are set without a Create call, so they must not bring a native window into
    // being.
    null.SetSize(Orvex::Core::C2DSize(300, 200));
    null.SetTitle("Never asked");
    EXPECT_FALSE(null.HasNativeHandle());
    EXPECT_FALSE(null.IsShown());
    EXPECT_FALSE(null.IsVisible());
}

} // namespace
