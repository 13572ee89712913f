#include "Orvex/System/GUI/CMainThreadInvoker.h"

#include "Orvex/System/CPausePoints.h"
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

    // The new window is set before the old one is let go: in between, the
    // old window passes what it receives on to the new one, so a command given
    // meanwhile is never refused nor left behind.
    W::WindowHandle window = CreateInvokerWindow(kWindowClassSuffix, W::WindowHandle(), true);
    SetWindow(window);
    System::CPausePoints::Reach(System::EPausePoint::MainInvokerRebinding);
    // The old window can only be destroyed by its own thread; it is asked to,
    // and its late messages find no invoker any more (their senders and
    // posters turn to the new window).
    DestroyInvokerWindow(current);
    RunPendingCommands();
}

bool CMainThreadInvoker::HasWindow()
{
    const W::WindowHandle window = GetWindow();
    return !window.IsNull() && W::WindowSystem::Instance().IsWindow(window);
}

} // namespace Orvex::GUI
