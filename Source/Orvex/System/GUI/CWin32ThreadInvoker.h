#pragma once

#include "Orvex/System/GUI/CWin32ThreadInvokerBase.h"

namespace Orvex::GUI
{

// A window invoker with its own hidden window, made as a child of a window
// that its owner (a widget) gives. The hidden window belongs to the thread
// that creates it, so the invoker must be given its parent on the parent's
// own thread: a parent owned by another thread gives no window.
//
// Without a window every invocation fails and deletes handed-over commands.
// When its parent closes, the owner calls AttachToParent(null) and
// DropPendingCommands.
class CWin32ThreadInvoker : public CWin32ThreadInvokerBase
{
public:
    static constexpr const char* kWindowClassSuffix = "::_Orvex_GUI_ThreadInvokerWindow64_";

    // With a null parent the invoker starts without a window.
    explicit CWin32ThreadInvoker(Platform::Windowing::WindowHandle parent);
    // Destroys the hidden window (from another thread: asks the window's
    // thread to), then drops the pending commands.
    ~CWin32ThreadInvoker() override;

    // Makes the hidden window under the parent when the invoker has none (or
    // its window is gone); a null parent destroys the window.
    void AttachToParent(Platform::Windowing::WindowHandle parent);
    // A null parent destroys the current window and leaves the invoker without
    // one; otherwise replaces the current window with a new one under parent.
    void CreateHiddenWindow(Platform::Windowing::WindowHandle parent);
};

} // namespace Orvex::GUI
