#pragma once

#include "Platform/PluginFormats/Vst3View.h"
#include "Platform/Windowing/Message.h"
#include "Platform/Windowing/WindowHandle.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace Orvex::Audio::VST3Host
{

// The Linux run loop a hosted view gets from its frame: timers and watched
// descriptors whose handlers run on the GUI thread that made the loop (the
// thread that opens the editor). Timers are window timers of a message-only
// window of that thread; descriptors are polled by a thread of the loop's
// own, which hands a readable one to the GUI thread's queue and waits until
// its handler ran before it polls that descriptor again. DropAll forgets
// every handler: none is called afterwards. Register and unregister on the
// GUI thread.
class CVST3RunLoop
{
public:
    CVST3RunLoop() = default;
    ~CVST3RunLoop() { DropAll(); }
    CVST3RunLoop(const CVST3RunLoop&) = delete;
    CVST3RunLoop& operator=(const CVST3RunLoop&) = delete;

    Steinberg::tresult RegisterEventHandler(Steinberg::Linux::IEventHandler* handler, int fd);
    Steinberg::tresult UnregisterEventHandler(Steinberg::Linux::IEventHandler* handler);
    Steinberg::tresult RegisterTimer(Steinberg::Linux::ITimerHandler* handler, std::uint64_t milliseconds);
    Steinberg::tresult UnregisterTimer(Steinberg::Linux::ITimerHandler* handler);

    void DropAll();
    std::size_t GetTimerCount() const { return m_timers.size(); }

private:
    struct SWatch
    {
        Steinberg::Linux::IEventHandler* handler;
        int fd;
        bool pending;
    };

    static Platform::Windowing::LResult Procedure(Platform::Windowing::WindowHandle window,
                                                  Platform::Windowing::MessageId id, Platform::Windowing::WParam wParam,
                                                  Platform::Windowing::LParam lParam);
    bool EnsureWindow();
    void RunTimer(Platform::Windowing::WParam timerId);
    void RunReadable(int fd);
    void Watch();
    void Wake();

    Platform::Windowing::WindowHandle m_window;
    std::map<Platform::Windowing::WParam, Steinberg::Linux::ITimerHandler*> m_timers;
    Platform::Windowing::WParam m_nextTimerId = 1;
    std::mutex m_lock;
    std::vector<SWatch> m_watches;
    std::thread m_watcher;
    int m_wakeFd = -1;
    std::atomic<bool> m_stop{false};
};

} // namespace Orvex::Audio::VST3Host
