#pragma once

#include "Orvex/System/GUI/CWin32ThreadInvokerBase.h"

namespace Orvex::GUI
{

// A window invoker over the window of a widget or top-level window, which its
// owner manages: the owner calls SetWindow when the window is created or
// attached, DetachWindow when it receives WM_DESTROY (pending commands run),
// and SetWindow(null) with DropPendingCommands when it lets go of the window
// otherwise. The window's procedure passes every kInvokeMessage to
// ExecutePosted and, when that returns true, answers 0 without further work.
class CWin32WindowThreadInvoker : public CWin32ThreadInvokerBase
{
public:
    explicit CWin32WindowThreadInvoker(Platform::Windowing::WindowHandle window = Platform::Windowing::WindowHandle())
        : CWin32ThreadInvokerBase(window)
    {
    }
};

} // namespace Orvex::GUI
