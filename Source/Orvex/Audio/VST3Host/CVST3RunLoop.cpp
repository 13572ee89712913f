#include "Orvex/Audio/VST3Host/CVST3RunLoop.h"

#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/WindowClass.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowSystem.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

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
    const auto period = std::chrono::milliseconds(std::clamp<std::uint64_t>(milliseconds, 1, 24 * 3600 * 1000));
    if (!Windowing::WindowSystem::Instance().StartTimer(m_window, id, period))
        return kResultFalse;
    handler->addRef();
    m_timers[id] = handler;
    return kResultOk;
}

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
    if (found == m_timers.end())
        return;
    // The handler may unregister itself while it runs.
    Steinberg::Linux::ITimerHandler* handler = found->second;
    handler->addRef();
    handler->onTimer();
    handler->release();
}

Steinberg::tresult CVST3RunLoop::RegisterEventHandler(Steinberg::Linux::IEventHandler* handler, int fd)
{
    if (handler == nullptr || fd < 0)
        return kInvalidArgument;
    if (!EnsureWindow())
        return kResultFalse;
    if (m_wakeFd < 0)
    {
        m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (m_wakeFd < 0)
            return kResultFalse;
    }
    handler->addRef();
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_watches.push_back(SWatch{handler, fd, false});
    }
    if (!m_watcher.joinable())
    {
        m_stop.store(false);
        m_watcher = std::thread(&CVST3RunLoop::Watch, this);
    }
    Wake();
    return kResultOk;
}

Steinberg::tresult CVST3RunLoop::UnregisterEventHandler(Steinberg::Linux::IEventHandler* handler)
{
    std::vector<Steinberg::Linux::IEventHandler*> removed;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (auto it = m_watches.begin(); it != m_watches.end();)
        {
            if (it->handler == handler)
            {
                removed.push_back(it->handler);
                it = m_watches.erase(it);
            }
            else
            {
                ++it;
            }
        }
    }
    for (auto* gone : removed)
        gone->release();
    Wake();
    return removed.empty() ? kInvalidArgument : kResultOk;
}

void CVST3RunLoop::RunReadable(int fd)
{
    Steinberg::Linux::IEventHandler* handler = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (const SWatch& watch : m_watches)
            if (watch.fd == fd && watch.pending)
            {
                handler = watch.handler;
                handler->addRef();
                break;
            }
    }
    if (handler != nullptr)
    {
        handler->onFDIsSet(fd);
        handler->release();
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (SWatch& watch : m_watches)
            if (watch.fd == fd)
                watch.pending = false;
    }
    Wake();
}

void CVST3RunLoop::Wake()
{
    if (m_wakeFd >= 0)
        static_cast<void>(::eventfd_write(m_wakeFd, 1));
}

void CVST3RunLoop::Watch()
{
    std::vector<pollfd> polled;
    while (!m_stop.load())
    {
        polled.clear();
        polled.push_back(pollfd{m_wakeFd, POLLIN, 0});
        {
            std::lock_guard<std::mutex> guard(m_lock);
            for (const SWatch& watch : m_watches)
                if (!watch.pending)
                    polled.push_back(pollfd{watch.fd, POLLIN, 0});
        }
        if (::poll(polled.data(), polled.size(), -1) < 0)
            continue;
        if ((polled[0].revents & POLLIN) != 0)
        {
            eventfd_t count = 0;
            static_cast<void>(::eventfd_read(m_wakeFd, &count));
        }
        std::lock_guard<std::mutex> guard(m_lock);
        for (std::size_t i = 1; i < polled.size(); ++i)
        {
            if ((polled[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                continue;
            for (SWatch& watch : m_watches)
                if (watch.fd == polled[i].fd && !watch.pending)
                {
                    watch.pending = true;
                    Windowing::WindowSystem::Instance().Post(m_window, kVst3DescriptorReadable,
                                                              static_cast<Windowing::WParam>(watch.fd), 0);
                }
        }
    }
}

void CVST3RunLoop::DropAll()
{
    if (m_watcher.joinable())
    {
        m_stop.store(true);
        Wake();
        m_watcher.join();
    }
    std::vector<SWatch> watches;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        watches.swap(m_watches);
    }
    for (const SWatch& watch : watches)
        watch.handler->release();
    Windowing::WindowSystem& windows = Windowing::WindowSystem::Instance();
    for (const auto& [id, handler] : m_timers)
    {
        windows.StopTimer(m_window, id);
        handler->release();
    }
    m_timers.clear();
    // Readable descriptors posted meanwhile go to a window that is gone.
    if (m_window)
        windows.DestroyWindow(m_window);
    m_window = Windowing::WindowHandle();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
    m_wakeFd = -1;
}

} // namespace Orvex::Audio::VST3Host
