#pragma once

#include "Platform/PluginFormats/Vst3View.h"
#include "Platform/Windowing/Message.h"
#include "Platform/Windowing/WindowHandle.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Orvex::Audio::VST3Host
{

// The Linux run loop a hosted view gets from its frame: timers and watched
// descriptors whose handlers run on the GUI thread that made the loop (the
// thread that opens the editor). Both are served by a message-only window of
// that thread: window timers, and descriptors its queue watches while it
// waits. DropAll forgets every handler: none is called afterwards. Register
// and unregister on the GUI thread.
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
    };

    static Platform::Windowing::LResult Procedure(Platform::Windowing::WindowHandle window,
                                                  Platform::Windowing::MessageId id, Platform::Windowing::WParam wParam,
                                                  Platform::Windowing::LParam lParam);
    bool EnsureWindow();
    void RunTimer(Platform::Windowing::WParam timerId);
    void RunReadable(int fd);

    Platform::Windowing::WindowHandle m_window;
    std::map<Platform::Windowing::WParam, Steinberg::Linux::ITimerHandler*> m_timers;
    Platform::Windowing::WParam m_nextTimerId = 1;
    std::vector<SWatch> m_watches;
};

} // namespace Orvex::Audio::VST3Host
