#include "Orvex/System/GUI/CWin32ThreadInvokerBase.h"

#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/TOwnership.h"
#include "Orvex/Core/TScopedLock.h"
#include "Orvex/System/CCriticalSection.h"
#include "Orvex/System/CEvent.h"
#include "Orvex/System/CModuleInfo.h"
#include "Orvex/System/CPausePoints.h"
#include "Orvex/System/CServingWait.h"
#include "Orvex/System/GUI/CWin32WindowClassManager.h"
#include "Platform/Windowing/KeptObjects.h"
#include "Platform/Windowing/WindowClass.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowSystem.h"

#include <cinttypes>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

namespace Orvex::GUI
{

namespace W = Platform::Windowing;
using Guard = Core::TScopedLock<System::CCriticalSection>;

namespace
{

// What a sender waits on while its command is with another thread.
struct SSendWait
{
    System::CEvent finished{false};
    bool ran = false;
};

// One command sent or posted and not yet run.
struct SHolder
{
    SHolder(Core::ICommand* command, bool owned, std::shared_ptr<SSendWait> sendWait)
        : command(command, owned ? 1 : 0), wait(std::move(sendWait))
    {
    }

    Core::TOwnership<Core::ICommand> command;
    std::shared_ptr<SSendWait> wait;
};

using HolderPtr = std::unique_ptr<SHolder>;
// Keyed by a number that is never reused, so a late message can only name
// its own holder (an address could name a newer one), and iteration follows
// the order in which the commands were given.
using PendingMap = std::map<std::uint64_t, HolderPtr>;

// How often a sender whose command runs on another thread looks at what is
// sent to its own thread meanwhile.
constexpr std::int32_t kSendPollMs = 5;

// Frees the holder, which deletes an owned command, then releases a sender
// waiting for it: Invoke returns after a handed-over command is gone.
void Finish(HolderPtr holder, bool ran)
{
    std::shared_ptr<SSendWait> wait = std::move(holder->wait);
    holder.reset();
    if (wait != nullptr)
    {
        wait->ran = ran;
        wait->finished.Set();
    }
}

void Run(HolderPtr holder)
{
    if (Core::ICommand* command = holder->command.Get())
    {
        try
        {
            command->Execute();
        }
        catch (...)
        {
            // Commands run inside window procedures, which must not throw, and
            // a sender on another thread could not receive it anyway.
        }
    }
    Finish(std::move(holder), true);
}

void DeleteIfOwned(Core::ICommand* command, bool deleteAfter)
{
    Core::TOwnership<Core::ICommand> dropped(command, deleteAfter ? 1 : 0);
}

// Handles what other threads send to the calling thread's windows (a window
// invoker's Invoke among them): a GUI thread that waits in the runtime for a
// command running elsewhere keeps serving that command's calls. Never reports
// a run, so one pass per poll.
bool ServeSentMessages(void*)
{
    W::Message message;
    W::WindowSystem::Instance().Peek(message, W::PeekMode::Keep);
    return false;
}

const bool g_servesSentMessages = [] {
    System::CServingWait::SetFallbackServer(&ServeSentMessages);
    return true;
}();

} // namespace

struct CWin32ThreadInvokerBase::SState
{
    // Guards window, pending and lastId; never held while a command runs. No
    // lock is: a command taken out of pending belongs to its runner alone,
    // and a command may call, synchronously, a thread that is destroying the
    // invoker or dropping its commands.
    System::CCriticalSection setLock;
    W::WindowHandle window;
    PendingMap pending;
    std::uint64_t lastId = 0;

    W::WindowHandle Window()
    {
        Guard guard(setLock);
        return window;
    }

    std::uint64_t Add(Core::ICommand* command, bool deleteAfter, std::shared_ptr<SSendWait> wait)
    {
        auto holder = std::make_unique<SHolder>(command, deleteAfter, std::move(wait));
        Guard guard(setLock);
        const std::uint64_t id = ++lastId;
        pending.emplace(id, std::move(holder));
        return id;
    }

    HolderPtr Take(std::uint64_t id)
    {
        Guard guard(setLock);
        const auto found = pending.find(id);
        if (found == pending.end())
            return nullptr;
        HolderPtr holder = std::move(found->second);
        pending.erase(found);
        return holder;
    }

    PendingMap TakeAll()
    {
        Guard guard(setLock);
        PendingMap all;
        all.swap(pending);
        return all;
    }

    // The window, while it is there to take commands; otherwise null, and a
    // handed-over command is deleted unrun. A window goes away only after the
    // invoker moved to another, so a dead one read here is looked at again:
    // only a window that stays current and dead means no thread serves the
    // invoker.
    W::WindowHandle LiveWindowFor(Core::ICommand* command, bool deleteAfter)
    {
        W::WindowHandle seen;
        for (;;)
        {
            const W::WindowHandle current = Window();
            if (!current.IsNull() && W::WindowSystem::Instance().IsWindow(current))
                return current;
            if (current.IsNull() || current == seen)
            {
                DeleteIfOwned(command, deleteAfter);
                return W::WindowHandle();
            }
            seen = current;
        }
    }

    bool IsPending(std::uint64_t id)
    {
        Guard guard(setLock);
        return pending.count(id) != 0;
    }

    // Takes back a command that is still pending and finishes it unrun; false
    // when a window procedure, a detach or a drop took it first.
    bool Withdraw(std::uint64_t id)
    {
        HolderPtr holder = Take(id);
        if (holder == nullptr)
            return false;
        Finish(std::move(holder), false);
        return true;
    }

    bool ExecutePosted(W::WParam holderId, W::LParam lParam)
    {
        if (lParam != kMarker || holderId == 0)
            return false;
        // Not pending any more: dropped, or already run by a detach.
        if (HolderPtr holder = Take(holderId))
            Run(std::move(holder));
        return true;
    }
};

// The link from the invokers' own windows to their invokers. A window may
// outlive its invoker (an invoker destroyed on another thread can only ask
// the window's thread to destroy it), so windows never point at invokers:
// they look them up here, and an invoker removes its windows when it goes.
class CWin32ThreadInvokerBase::CWindowLinks
{
public:
    static CWindowLinks& Get()
    {
        // Never destroyed: windows of other threads may still look here
        // while static objects are torn down at exit.
        static CWindowLinks* const links = [] {
            auto* made = new CWindowLinks;
            Platform::Windowing::MarkKeptObject(made);
            return made;
        }();
        return *links;
    }

    void Add(W::WindowHandle window, const std::shared_ptr<SState>& state)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_links[window] = state;
    }

    void Remove(W::WindowHandle window)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_links.erase(window);
    }

    // The caller's reference keeps the state alive while a command runs,
    // even when that command destroys the invoker.
    std::shared_ptr<SState> Find(W::WindowHandle window)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_links.find(window);
        return found != m_links.end() ? found->second.lock() : nullptr;
    }

private:
    std::mutex m_mutex;
    std::unordered_map<W::WindowHandle, std::weak_ptr<SState>> m_links;
};

CWin32ThreadInvokerBase::CWin32ThreadInvokerBase(W::WindowHandle window) : m_state(std::make_shared<SState>())
{
    m_state->window = window;
}

CWin32ThreadInvokerBase::~CWin32ThreadInvokerBase()
{
    DropPendingCommands();
}

bool CWin32ThreadInvokerBase::Invoke(Core::ICommand* command, bool deleteAfter)
{
    // Held locally: the command may destroy this invoker while it runs.
    const std::shared_ptr<SState> state = m_state;
    W::WindowHandle window = state->LiveWindowFor(command, deleteAfter);
    if (window.IsNull())
        return false;
    W::WindowSystem& windows = W::WindowSystem::Instance();
    auto wait = std::make_shared<SSendWait>();
    const std::uint64_t id = state->Add(command, deleteAfter, wait);
    System::CPausePoints::Reach(System::EPausePoint::WindowInvokerQueued);
    for (;;)
    {
        windows.Send(window, kInvokeMessage, id, kMarker);
        // Whatever the send answered, the holder tells what happened: still
        // pending means the command never ran. When the invoker moved to
        // another window meanwhile, the command goes there, even when that
        // one is gone already (the invoker moved on again, and the next pass
        // finds its newest window); otherwise (the window went away and the
        // invoker stays on it, or its procedure did not pass the message on)
        // it is withdrawn.
        if (!state->IsPending(id))
            break;
        const W::WindowHandle current = state->Window();
        if (current == window || current.IsNull())
        {
            if (state->Withdraw(id))
                return false;
            break;
        }
        window = current;
    }
    // Taken by the window's procedure, a detach or a drop. The command is
    // usually finished by now; it may still be running on another thread when
    // it destroyed its own window, or when a detach runs it.
    if (!wait->finished.Wait(0))
    {
        while (!wait->finished.Wait(kSendPollMs))
        {
            W::Message message;
            windows.Peek(message, W::PeekMode::Keep);
        }
    }
    return wait->ran;
}

bool CWin32ThreadInvokerBase::InvokeAsync(Core::ICommand* command, bool deleteAfter)
{
    const std::shared_ptr<SState> state = m_state;
    const W::WindowHandle window = state->LiveWindowFor(command, deleteAfter);
    if (window.IsNull())
        return false;
    const std::uint64_t id = state->Add(command, deleteAfter, nullptr);
    W::WindowSystem& windows = W::WindowSystem::Instance();
    // A message queued at a window that is still the invoker's after the post
    // reaches a thread that runs it: the window's own, or the thread of a
    // later move, which runs what is pending (this command among them). When
    // the invoker moved meanwhile, the move may have run what was pending
    // before this command came, so the command is posted again to the newest
    // window; whichever message comes first runs it. A window gone away is
    // passed over the same way, as long as the invoker moves.
    W::WindowHandle target = window;
    for (;;)
    {
        const bool posted = windows.Post(target, kInvokeMessage, id, kMarker);
        const W::WindowHandle current = state->Window();
        if (posted && (current == target || current.IsNull()))
            return true;
        // Taken by a move, a detach or a drop: each decides its fate.
        if (!state->IsPending(id))
            return true;
        if (current.IsNull() || current == target)
            break;
        target = current;
    }
    return !state->Withdraw(id);
}

bool CWin32ThreadInvokerBase::IsCurrentThread()
{
    const W::WindowHandle window = m_state->Window();
    return !window.IsNull() && W::WindowSystem::Instance().OwnerThread(window) == std::this_thread::get_id();
}

bool CWin32ThreadInvokerBase::ExecutePosted(W::WParam holder, W::LParam lParam)
{
    const std::shared_ptr<SState> state = m_state;
    return state->ExecutePosted(holder, lParam);
}

void CWin32ThreadInvokerBase::SetWindow(W::WindowHandle window)
{
    Guard guard(m_state->setLock);
    m_state->window = window;
}

W::WindowHandle CWin32ThreadInvokerBase::GetWindow() const
{
    return m_state->Window();
}

void CWin32ThreadInvokerBase::DetachWindow()
{
    SetWindow(W::WindowHandle());
    RunPendingCommands();
}

void CWin32ThreadInvokerBase::RunPendingCommands()
{
    const std::shared_ptr<SState> state = m_state;
    for (auto& entry : state->TakeAll())
        Run(std::move(entry.second));
}

void CWin32ThreadInvokerBase::DropPendingCommands()
{
    const std::shared_ptr<SState> state = m_state;
    for (auto& entry : state->TakeAll())
        Finish(std::move(entry.second), false);
}

W::LResult CWin32ThreadInvokerBase::InvokerWindowProcedure(W::WindowHandle window, W::MessageId id, W::WParam wParam,
                                                           W::LParam lParam)
{
    switch (id)
    {
    case W::WM_CREATE:
        // The creation parameter is the creating invoker's state.
        if (lParam != 0)
            CWindowLinks::Get().Add(window, *reinterpret_cast<const std::shared_ptr<SState>*>(lParam));
        break;
    case kInvokeMessage:
        if (const std::shared_ptr<SState> state = CWindowLinks::Get().Find(window))
        {
            // A window that the invoker has left for another (a main-thread
            // invoker moving threads) passes what still arrives here on to
            // the current one, whose thread is the invoker's now.
            const W::WindowHandle current = state->Window();
            if (current == window)
                state->ExecutePosted(wParam, lParam);
            else if (!current.IsNull() && lParam == kMarker)
                W::WindowSystem::Instance().Post(current, kInvokeMessage, wParam, lParam);
        }
        break;
    case W::WM_NCDESTROY: CWindowLinks::Get().Remove(window); break;
    default: break;
    }
    return W::WindowSystem::DefaultProcedure(window, id, wParam, lParam);
}

std::string CWin32ThreadInvokerBase::MakeWindowClassName(const char* suffix)
{
    static const std::string prefix = [] {
        const System::CModuleInfo module(static_cast<const void*>(nullptr));
        char digits[2 * sizeof(void*) + 1] = {};
        std::snprintf(digits, sizeof digits, "%0*" PRIXPTR, static_cast<int>(2 * sizeof(void*)),
                      reinterpret_cast<std::uintptr_t>(module.GetHandle()));
        return std::string(digits);
    }();
    return prefix + (suffix != nullptr ? suffix : "");
}

W::WindowHandle CWin32ThreadInvokerBase::CreateInvokerWindow(const char* classSuffix, W::WindowHandle parent,
                                                             bool messageOnly)
{
    W::WindowClass windowClass;
    windowClass.name = MakeWindowClassName(classSuffix);
    windowClass.procedure = &InvokerWindowProcedure;
    // Only the first invoker of the module registers; later ones fail here
    // harmlessly.
    CWin32WindowClassManager::GetInstance().RegisterClass(windowClass);

    W::WindowCreateInfo info;
    info.className = windowClass.name;
    info.parent = parent;
    info.messageOnly = messageOnly;
    info.createParam = &m_state;
    return W::WindowSystem::Instance().CreateWindow(info);
}

void CWin32ThreadInvokerBase::DestroyInvokerWindow(W::WindowHandle window)
{
    if (window.IsNull())
        return;
    CWindowLinks::Get().Remove(window);
    W::WindowSystem& windows = W::WindowSystem::Instance();
    if (windows.OwnerThread(window) == std::this_thread::get_id())
        windows.DestroyWindow(window);
    else
        windows.Post(window, W::WM_CLOSE, 0, 0);
}

} // namespace Orvex::GUI
