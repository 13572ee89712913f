/*
 * Gives plug-in views timers and descriptor notifications by way of window messages. The first
 * registration creates a message-only window whose user data points back to the loop; its
 * procedure turns timer and descriptor messages into RunTimer and RunReadable, which call the
 * handlers. Each entry in the timer map and the watch list holds one reference to its handler,
 * released when the entry is removed. Because handlers can change these containers while they run,
 * the dispatch code takes its own reference and does not rely on iterators across a call.
 */
#include "Orvex/Audio/VST3Host/CVST3RunLoop.h"

#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/WindowClass.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowSystem.h"

#include <algorithm>
#include <chrono>

namespace Orvex::Audio::VST3Host
{

using Steinberg::kInvalidArgument;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
namespace Windowing = Platform::Windowing;

namespace
{

constexpr const char* kVst3RunLoopClass = "HalvaneVST3RunLoop";
// wParam: the descriptor that became readable.
constexpr Windowing::MessageId kVst3DescriptorReadable = Windowing::WM_USER + 1;

} // namespace

Windowing::LResult CVST3RunLoop::Procedure(Windowing::WindowHandle window, Windowing::MessageId id,
                                           Windowing::WParam wParam, Windowing::LParam lParam)
{
    Windowing::WindowSystem& windows = Windowing::WindowSystem::Instance();
    // The window class is shared by all loops, so the user data is what tells them apart. Without
    // it, the message goes to the default procedure.
    auto* loop = static_cast<CVST3RunLoop*>(windows.UserData(window));
    if (loop != nullptr && id == Windowing::WM_TIMER)
    {
        loop->RunTimer(wParam);
        return 0;
    }
    if (loop != nullptr && id == kVst3DescriptorReadable)
    {
        loop->RunReadable(static_cast<int>(wParam));
        return 0;
    }
    return Windowing::WindowSystem::DefaultProcedure(window, id, wParam, lParam);
}

bool CVST3RunLoop::EnsureWindow()
{
    Windowing::WindowSystem& windows = Windowing::WindowSystem::Instance();
    // Testing the handle with the window system as well means that a window destroyed elsewhere is
    // replaced instead of being used again.
    if (m_window && windows.IsWindow(m_window))
        return true;
    if (!windows.IsWindowClassRegistered(kVst3RunLoopClass))
        windows.RegisterWindowClass(Windowing::WindowClass{kVst3RunLoopClass, &CVST3RunLoop::Procedure});
    Windowing::WindowCreateInfo info;
    info.className = kVst3RunLoopClass;
    info.messageOnly = true;
    m_window = windows.CreateWindow(info);
    if (!m_window)
        return false;
    // From here on the procedure can reach this loop, so the loop must outlive the window;
    // DropAll, run by the destructor, sees to that.
    windows.SetUserData(m_window, this);
    return true;
}

Steinberg::tresult CVST3RunLoop::RegisterTimer(Steinberg::Linux::ITimerHandler* handler, std::uint64_t milliseconds)
{
    if (handler == nullptr)
        return kInvalidArgument;
    if (!EnsureWindow())
        return kResultFalse;
    const Windowing::WParam id = m_nextTimerId++;
    // A period of 0 becomes 1 ms, and anything above 86,400,000 ms is cut to one day.
    const auto period = std::chrono::milliseconds(std::clamp<std::uint64_t>(milliseconds, 1, 24 * 3600 * 1000));
    if (!Windowing::WindowSystem::Instance().StartTimer(m_window, id, period))
        return kResultFalse;
    // The reference is taken only once the timer runs, so a failed start leaves nothing to undo.
    // The ID it used up is not handed out again.
    handler->addRef();
    m_timers[id] = handler;
    return kResultOk;
}

// Removes every timer of this handler, since one handler may have registered several with
// different periods. Each one gives back its own reference.
Steinberg::tresult CVST3RunLoop::UnregisterTimer(Steinberg::Linux::ITimerHandler* handler)
{
    bool found = false;
    for (auto it = m_timers.begin(); it != m_timers.end();)
    {
        if (it->second != handler)
        {
            ++it;
            continue;
        }
        Windowing::WindowSystem::Instance().StopTimer(m_window, it->first);
        it->second->release();
        it = m_timers.erase(it);
        found = true;
    }
    return found ? kResultOk : kInvalidArgument;
}

void CVST3RunLoop::RunTimer(Windowing::WParam timerId)
{
    const auto found = m_timers.find(timerId);
    // A tick for a timer that is no longer registered finds no entry and is dropped.
    if (found == m_timers.end())
        return;
    // The handler may unregister itself while it runs.
    Steinberg::Linux::ITimerHandler* handler = found->second;
    // Unregistering inside onTimer releases the map's reference; this extra one keeps the handler
    // alive until the call returns.
    handler->addRef();
    handler->onTimer();
    handler->release();
}

Steinberg::tresult CVST3RunLoop::RegisterEventHandler(Steinberg::Linux::IEventHandler* handler, int fd)
{
    if (handler == nullptr || fd < 0)
        return kInvalidArgument;
    // Many handlers may share a descriptor, and all of them are served by the same message, which
    // carries only the descriptor.
    if (!EnsureWindow() || !Windowing::WindowSystem::Instance().WatchDescriptor(m_window, fd, kVst3DescriptorReadable))
        return kResultFalse;
    handler->addRef();
    m_watches.push_back(SWatch{handler, fd});
    return kResultOk;
}

// Works in two passes: all entries of the handler leave the list first, then each descriptor is
// checked for remaining users. If two handlers watch descriptor 7 and one leaves, the window keeps
// watching 7 for the other.
Steinberg::tresult CVST3RunLoop::UnregisterEventHandler(Steinberg::Linux::IEventHandler* handler)
{
    std::vector<SWatch> removed;
    for (auto it = m_watches.begin(); it != m_watches.end();)
    {
        if (it->handler == handler)
        {
            removed.push_back(*it);
            it = m_watches.erase(it);
        }
        else
        {
            ++it;
        }
    }
    for (const SWatch& gone : removed)
    {
        const bool stillWatched = std::any_of(m_watches.begin(), m_watches.end(),
                                              [&gone](const SWatch& watch) { return watch.fd == gone.fd; });
        if (!stillWatched)
            Windowing::WindowSystem::Instance().UnwatchDescriptor(m_window, gone.fd);
        gone.handler->release();
    }
    return removed.empty() ? kInvalidArgument : kResultOk;
}

void CVST3RunLoop::RunReadable(int fd)
{
    // A handler may unregister itself or another while it runs: each is
    // looked up again before its call.
    std::vector<Steinberg::Linux::IEventHandler*> handlers;
    // Collected into a separate list because a handler that registers or unregisters changes
    // m_watches and would invalidate an iteration over it.
    for (const SWatch& watch : m_watches)
        if (watch.fd == fd)
            handlers.push_back(watch.handler);
    for (auto* handler : handlers)
    {
        // Compares pointers only, so a handler that was released since the list was made is not
        // dereferenced.
        const bool registered = std::any_of(m_watches.begin(), m_watches.end(), [&](const SWatch& watch) {
            return watch.fd == fd && watch.handler == handler;
        });
        if (!registered)
            continue;
        handler->addRef();
        handler->onFDIsSet(fd);
        handler->release();
    }
}

void CVST3RunLoop::DropAll()
{
    std::vector<SWatch> watches;
    // The member list is emptied before any release, so a handler that unregisters itself in
    // response finds no entry and is not released twice.
    watches.swap(m_watches);
    for (const SWatch& watch : watches)
        watch.handler->release();
    Windowing::WindowSystem& windows = Windowing::WindowSystem::Instance();
    for (const auto& [id, handler] : m_timers)
    {
        windows.StopTimer(m_window, id);
        handler->release();
    }
    m_timers.clear();
    // The window's end ends its descriptor watches and drops what they and
    // the timers had pending.
    if (m_window)
        windows.DestroyWindow(m_window);
    // With the handle cleared, a second DropAll, such as the destructor's, has nothing to destroy,
    // and a later registration creates a new window.
    m_window = Windowing::WindowHandle();
}

} // namespace Orvex::Audio::VST3Host
