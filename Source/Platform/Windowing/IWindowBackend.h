#pragma once

#include "Platform/Windowing/WindowHandle.h"

namespace Platform::Windowing
{

class IClipboardStore;
class IFileDialogSink;
class IMessageBoxSink;
struct WindowCreateInfo;

// What differs between showing windows for real and running without a
// display. WindowSystem owns the windows, queues and timers on every back end;
// a back end only mirrors windows natively and brings native events in, which
// it hands to WindowSystem::Post or WindowSystem::Send like any other thread.
// ChooseWindowBackend picks the one in use.
class IWindowBackend
{
public:
    virtual ~IWindowBackend() = default;

    // A short name for logs and tests ("headless").
    virtual const char* Name() const = 0;

    // Called on the window's owner thread, without any windowing lock held,
    // after the window exists and before it receives WM_CREATE. Answering
    // false refuses the window (it is removed again without any message).
    virtual bool OnWindowCreated(WindowHandle window, const WindowCreateInfo& info) = 0;

    // Called once per window that OnWindowCreated accepted, without any
    // windowing lock held, after the window's last message (or, when its
    // thread ended without ending its queue, from that thread's exit).
    virtual void OnWindowDestroyed(WindowHandle window) = 0;

    // Lives as long as the back end.
    virtual IMessageBoxSink& MessageBoxes() = 0;

    // Open-file and save-file dialogs. Lives as long as the back end.
    virtual IFileDialogSink& FileDialogs() = 0;

    // The system clipboard. Lives as long as the back end.
    virtual IClipboardStore& Clipboard() = 0;
};

} // namespace Platform::Windowing
