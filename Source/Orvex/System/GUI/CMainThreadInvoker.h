#pragma once

#include "Orvex/System/GUI/CWin32ThreadInvokerBase.h"

namespace Orvex::GUI
{

// A window invoker that stands for the thread that last bound it (the
// plug-in's main thread), through a message-only window of its own. Commands
// given before the first bind, or to a thread that has since given way to
// another, wait and run during the next bind, on the binding thread.
class CMainThreadInvoker : public CWin32ThreadInvokerBase
{
public:
    static constexpr const char* kWindowClassSuffix = "::_Orvex_GUI_MainThreadInvokerWindow_";

    CMainThreadInvoker();
    // Destroys the window (from another thread: asks the window's thread to),
    // then drops the pending commands.
    ~CMainThreadInvoker() override;

    // Makes the calling thread the invoker's thread, unless it already is:
    // a window of another thread is let go, a message-only window is made on
    // this thread, and the commands still pending run now, on this thread.
    void BindToCurrentThread();
    // True while the invoker has a live window.
    bool HasWindow();
};

} // namespace Orvex::GUI
