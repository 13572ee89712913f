#pragma once

#include "Orvex/System/IThreadInvoker.h"
#include "Platform/Windowing/Message.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/WindowHandle.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orvex::GUI
{

// An invoker whose thread is the owner thread of a window: commands travel as
// the message kInvokeMessage (wParam names the command, lParam is kMarker) and
// run when the window's procedure hands that message to ExecutePosted.
//
// Commands sent or posted and not yet run are pending. DetachWindow runs them
// at once (the window is going away), DropPendingCommands and the destructor
// drop them: a handed-over command is then deleted unrun, and the message
// that still names it is ignored when it arrives. Every command runs at most
// once, on the window's thread or on the thread that detaches.
//
// Every operation may be called from any thread. Invoke blocks until the
// window's thread ran the command; while it waits it still handles what other
// threads send to the caller's own windows, so two threads invoking each
// other synchronously do not deadlock. No lock is held while a command runs:
// DetachWindow, DropPendingCommands and the destructor never wait for a
// command in progress, which may thus call the destroying thread
// synchronously (a command in progress belongs to its runner, which deletes
// it when it was handed over).
class CWin32ThreadInvokerBase : public virtual System::IThreadInvoker
{
public:
    static constexpr Platform::Windowing::MessageId kInvokeMessage = Platform::Windowing::WM_APP + 1;
    // Tells the invokers' messages from other uses of kInvokeMessage.
    static constexpr Platform::Windowing::LParam kMarker = 1234567;

    // The window may be null.
    explicit CWin32ThreadInvokerBase(Platform::Windowing::WindowHandle window);
    // Drops the pending commands; leaves the window alone.
    ~CWin32ThreadInvokerBase() override;

    CWin32ThreadInvokerBase(const CWin32ThreadInvokerBase&) = delete;
    CWin32ThreadInvokerBase& operator=(const CWin32ThreadInvokerBase&) = delete;

    // Sends the command to the window and blocks until it ran; on the window's
    // thread it runs at once. False, deleting a handed-over command unrun,
    // when there is no live window or the command was dropped or the window
    // went away before it ran.
    bool Invoke(Core::ICommand* command, bool deleteAfter) override;
    // Posts the command to the window. False, deleting a handed-over command,
    // when there is no live window or the post failed.
    bool InvokeAsync(Core::ICommand* command, bool deleteAfter) override;
    // True when the caller owns the window.
    bool IsCurrentThread() override;

    // Window's thread: what a window procedure calls for kInvokeMessage. Runs
    // the named command when it is still pending. False when the message is
    // not an invoker message (wrong marker, no command); true otherwise, also
    // for a command dropped meanwhile: the procedure then answers 0.
    bool ExecutePosted(Platform::Windowing::WParam holder, Platform::Windowing::LParam lParam);

    void SetWindow(Platform::Windowing::WindowHandle window);
    Platform::Windowing::WindowHandle GetWindow() const;
    // Forgets the window and runs every pending command now, on the calling
    // thread, in the order they were given. A command that the window's
    // thread took before may still be running there.
    void DetachWindow();
    // Deletes the handed-over pending commands without running them.
    void DropPendingCommands();

protected:
    // The procedure of the invokers' own windows: passes kInvokeMessage to the
    // invoker named at creation, as long as that invoker lives.
    static Platform::Windowing::LResult InvokerWindowProcedure(Platform::Windowing::WindowHandle window,
                                                               Platform::Windowing::MessageId id,
                                                               Platform::Windowing::WParam wParam,
                                                               Platform::Windowing::LParam lParam);
    // The class name of the invokers' own windows: this module's handle in 16
    // upper-case hexadecimal digits, then the suffix, so that the classes of
    // several modules loaded in one process stay apart.
    static std::string MakeWindowClassName(const char* suffix);
    // Registers the class (once) and creates a window of it on the calling
    // thread that passes kInvokeMessage to this invoker. Null on failure.
    Platform::Windowing::WindowHandle CreateInvokerWindow(const char* classSuffix,
                                                          Platform::Windowing::WindowHandle parent, bool messageOnly);
    // Cuts the link between this invoker and a window made by
    // CreateInvokerWindow, then destroys the window: at once on its own
    // thread, from any other thread by a close message that its thread acts on.
    void DestroyInvokerWindow(Platform::Windowing::WindowHandle window);
    // Runs every pending command now, on the calling thread.
    void RunPendingCommands();

private:
    struct SState;
    class CWindowLinks;

    std::shared_ptr<SState> m_state;
};

} // namespace Orvex::GUI
