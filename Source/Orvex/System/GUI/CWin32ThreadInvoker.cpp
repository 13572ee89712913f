/*
 * Gives an invoker one hidden child window at a time; construction, attaching and destruction all
 * go through CreateHiddenWindow.
 */
#include "Orvex/System/GUI/CWin32ThreadInvoker.h"

#include "Platform/Windowing/WindowSystem.h"

namespace Orvex::GUI
{

namespace W = Platform::Windowing;

CWin32ThreadInvoker::CWin32ThreadInvoker(W::WindowHandle parent) : CWin32ThreadInvokerBase(W::WindowHandle())
{
    CreateHiddenWindow(parent);
}

CWin32ThreadInvoker::~CWin32ThreadInvoker()
{
    CreateHiddenWindow(W::WindowHandle());
}

void CWin32ThreadInvoker::AttachToParent(W::WindowHandle parent)
{
    const W::WindowHandle window = GetWindow();
    // A live window is kept even when the given parent differs from its own.
    if (parent.IsNull() || window.IsNull() || !W::WindowSystem::Instance().IsWindow(window))
        CreateHiddenWindow(parent);
}

void CWin32ThreadInvoker::CreateHiddenWindow(W::WindowHandle parent)
{
    // A window left behind would keep taking messages meant for this invoker.
    const W::WindowHandle old = GetWindow();
    // Cleared before the destruction, so a command given meanwhile is refused rather than queued
    // at a dying window.
    SetWindow(W::WindowHandle());
    DestroyInvokerWindow(old);
    if (!parent.IsNull())
        SetWindow(CreateInvokerWindow(kWindowClassSuffix, parent, false));
}

} // namespace Orvex::GUI
