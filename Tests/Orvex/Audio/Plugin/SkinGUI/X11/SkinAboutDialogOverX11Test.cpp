/*
 * Checks the about dialog against a running X server, first by its pixels and then by a button
 * press. The dialog is created hidden on a host window, shown, and waited on until both the
 * windowing layer and the server report it visible, because its picture can be compared only once
 * it is mapped. The click and the modal loop come last since they end the window.
 */
#include "../AboutDialogPicture.h"

#include "Orvex/Audio/Plugin/SkinGUI/AppEngine/CGUISkinAboutDialog.h"
#include "Orvex/DataModel/Objects/CProductInfo.h"
#include "Platform/Windowing/WindowStyles.h"

#include "Support/ScopedTempFolder.h"
#include "Support/TickWindow.h"
#include "Support/X11HostWindow.h"
#include "Support/X11PictureTest.h"

#include <gtest/gtest.h>

// The about dialog under Xvfb: the server shows the headless picture, and a
// real click on the skin's "CloseWindow" button ends its modal loop.
namespace SkinAboutDialogX11Test
{
namespace
{

namespace W = Platform::Windowing;

// Searches depth first: a child is tested before its own children, and those before its next
// sibling, so the first match in that order wins. Without a match the result is a null handle,
// which the caller asserts on.
W::WindowHandle FindButton(W::WindowHandle parent)
{
    W::WindowSystem& system = W::WindowSystem::Instance();
    for (W::WindowHandle child = system.GetWindow(parent, W::GW_CHILD); child;
         child = system.GetWindow(child, W::GW_HWNDNEXT))
    {
        if (system.ClassName(child) == "Button")
            return child;
        if (const W::WindowHandle found = FindButton(child))
            return found;
    }
    return W::WindowHandle();
}

class SkinAboutDialogOnX11 : public HalvaneTests::CX11PictureTest
{
};

TEST_F(SkinAboutDialogOnX11, ShowsTheHeadlessPictureAndItsButtonClosesIt)
{
    HalvaneTests::CWatchdog watchdog;
    HalvaneTests::CX11HostWindow owner{"AboutDialogOwner", 200, 100};
    ASSERT_TRUE(m_input.WaitViewable(owner.Handle()));
    Halvane::Testing::ScopedTempFolder folder;
    Orvex::AppEngine::CGUISkinAboutDialog dialog(folder.WriteFile("about.xml", SkinGUITest::kAboutPictureSkin).c_str(),
                                                 1.0);
    dialog.SetProductInfo(Orvex::DataModel::Objects::CProductInfo("Maker", "Foo", "1.2", "(c) Maker", ""));
    dialog.Show(false);
    ASSERT_TRUE(dialog.Create(owner.Handle()));
    dialog.Show(true);
    HalvaneTests::CTickWindow ticks;
    ticks.Start(std::chrono::milliseconds(10));
    ASSERT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return m_system.IsWindowVisible(dialog.GetNativeHandle()); }));
    ASSERT_TRUE(m_input.WaitViewable(dialog.GetNativeHandle()));
    HalvaneTests::ExpectWindowShowsPicture(ServerDisplay(), dialog.GetNativeHandle(),
                                           SkinGUITest::AboutDialogPicture());

    const W::WindowHandle button = FindButton(dialog.GetNativeHandle());
    ASSERT_TRUE(button);
    ASSERT_TRUE(m_input.WaitViewable(button));
    W::Rect area;
    ASSERT_TRUE(m_system.GetWindowRect(button, area));
    // The click is sent to the button's centre before the modal loop starts, so DoModal has to act
    // on input that came earlier in order to return.
    m_input.Click((area.left + area.right) / 2, (area.top + area.bottom) / 2);
    dialog.DoModal(true);
    EXPECT_FALSE(dialog.HasNativeHandle());
    EXPECT_TRUE(m_system.IsWindowEnabled(owner.Handle()));
}

} // namespace
} // namespace SkinAboutDialogX11Test
