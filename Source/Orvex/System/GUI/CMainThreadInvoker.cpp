#include "Orvex/System/GUI/CMainThreadInvoker.h"

#include "Platform/Windowing/WindowSystem.h"

#include <thread>

namespace Orvex::GUI
{

namespace W = Platform::Windowing;

CMainThreadInvoker::CMainThreadInvoker() : CWin32ThreadInvokerBase(W::WindowHandle()) {}

CMainThreadInvoker::~CMainThreadInvoker()
{
    const W::WindowHandle window = GetWindow();
    SetWindow(W::WindowHandle());
    DestroyInvokerWindow(window);
}

void CMainThreadInvoker::BindToCurrentThread()
{
    W::WindowSystem& windows = W::WindowSystem::Instance();
    const W::WindowHandle current = GetWindow();
    if (!current.IsNull() && windows.OwnerThread(current) == std::this_thread::get_id())
        return;

    // The old window can only be destroyed by its own thread; it is asked to,
    // and its late messages find no invoker any more.
    DestroyInvokerWindow(current);
    W::WindowHandle window = CreateInvokerWindow(kWindowClassSuffix, W::WindowHandle(), true);
    // The new window is set before the pending commands run, so a command
    // given meanwhile is taken by one of the two and never refused.
    SetWindow(window);
    RunPendingCommands();
}

bool CMainThreadInvoker::HasWindow()
{
    const W::WindowHandle window = GetWindow();
    return !window.IsNull() && W::WindowSystem::Instance().IsWindow(window);
}

} // namespace Orvex::GUI
