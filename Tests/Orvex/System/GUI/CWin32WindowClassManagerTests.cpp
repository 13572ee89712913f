/*
 * Checks the lifetime rule of the window class registry: what a manager registers, its destructor
 * unregisters, except a class that still has a window. Three named classes take different paths
 * through one manager: one is free by the end, one is held by a live window, and one is registered
 * directly with the windowing layer beforehand. The last test checks that the shared instance is a
 * single object.
 */
#include "Orvex/System/GUI/CWin32WindowClassManager.h"

#include "Platform/Windowing/WindowClass.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowSystem.h"

#include <gtest/gtest.h>

namespace Orvex::GUI
{
namespace
{

namespace W = Platform::Windowing;

W::LResult Procedure(W::WindowHandle window, W::MessageId id, W::WParam wParam, W::LParam lParam)
{
    return W::WindowSystem::DefaultProcedure(window, id, wParam, lParam);
}

TEST(CWin32WindowClassManager, RegistersOnceAndUnregistersItsClassesWhenDestroyed)
{
    W::WindowSystem& windows = W::WindowSystem::Instance();
    const W::WindowClass first{"OrvexClassManagerTestFirst", &Procedure};
    const W::WindowClass inUse{"OrvexClassManagerTestInUse", &Procedure};
    const W::WindowClass foreign{"OrvexClassManagerTestForeign", &Procedure};
    // Registered behind the manager's back, so that its own attempt below meets a name that is
    // already taken.
    ASSERT_TRUE(windows.RegisterWindowClass(foreign));
    // Declared outside the block because the window has to outlive the manager.
    W::WindowHandle window;
    {
        CWin32WindowClassManager manager;
        EXPECT_TRUE(manager.RegisterClass(first));
        EXPECT_FALSE(manager.RegisterClass(first));
        EXPECT_TRUE(manager.RegisterClass(inUse));
        // Refused by the windowing layer: nothing recorded.
        EXPECT_FALSE(manager.RegisterClass(foreign));
        EXPECT_FALSE(manager.RegisterClass(W::WindowClass{"OrvexClassManagerTestNoProcedure", nullptr}));
        EXPECT_TRUE(windows.IsWindowClassRegistered(first.name));

        W::WindowCreateInfo info;
        info.className = inUse.name;
        info.messageOnly = true;
        window = windows.CreateWindow(info);
        ASSERT_FALSE(window.IsNull());
    }
    EXPECT_FALSE(windows.IsWindowClassRegistered(first.name));
    // A class whose window still exists stays; one it did not register is
    // not its to remove.
    EXPECT_TRUE(windows.IsWindowClassRegistered(inUse.name));
    EXPECT_TRUE(windows.IsWindowClassRegistered(foreign.name));

    // The window goes first: its class cannot be unregistered while it exists. Both remaining
    // classes are then removed by hand, so neither stays registered in the process-wide window
    // system.
    windows.DestroyWindow(window);
    EXPECT_TRUE(windows.UnregisterWindowClass(inUse.name));
    EXPECT_TRUE(windows.UnregisterWindowClass(foreign.name));
}

TEST(CWin32WindowClassManager, GetInstanceIsOneProcessWideRegistry)
{
    EXPECT_EQ(&CWin32WindowClassManager::GetInstance(), &CWin32WindowClassManager::GetInstance());
}

} // namespace
} // namespace Orvex::GUI
