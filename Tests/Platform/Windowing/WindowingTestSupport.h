#pragma once

#include "Platform/Windowing/Geometry.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowSystem.h"

#include "Support/TestSync.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace Platform::Windowing::Testing
{

struct Received
{
    WindowHandle window;
    MessageId id = 0;
    WParam wParam = 0;
    LParam lParam = 0;
    std::thread::id thread;
};

// Records what its windows receive, from whichever thread they run on. A
// handler may answer a message; otherwise the default procedure does.
class Probe
{
public:
    using Handler = std::function<std::optional<LResult>(WindowHandle, MessageId, WParam, LParam)>;

    void SetHandler(Handler handler)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_handler = std::move(handler);
    }

    LResult Receive(WindowHandle window, MessageId id, WParam wParam, LParam lParam)
    {
        Handler handler;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_log.push_back(Received{window, id, wParam, lParam, std::this_thread::get_id()});
            handler = m_handler;
        }
        if (handler)
        {
            if (const std::optional<LResult> answer = handler(window, id, wParam, lParam))
            {
                return *answer;
            }
        }
        return WindowSystem::DefaultProcedure(window, id, wParam, lParam);
    }

    std::vector<Received> Log() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_log;
    }

    std::vector<MessageId> Ids() const
    {
        std::vector<MessageId> ids;
        for (const Received& received : Log())
        {
            ids.push_back(received.id);
        }
        return ids;
    }

    std::size_t Count(MessageId id) const
    {
        const std::vector<MessageId> ids = Ids();
        return static_cast<std::size_t>(std::count(ids.begin(), ids.end(), id));
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Received> m_log;
    Handler m_handler;
};

// The procedure of the test class: the create parameter is the window's Probe,
// kept as its user data.
inline LResult ProbeProcedure(WindowHandle window, MessageId id, WParam wParam, LParam lParam)
{
    WindowSystem& system = WindowSystem::Instance();
    if (id == WM_CREATE)
    {
        system.SetUserData(window, reinterpret_cast<void*>(lParam));
    }
    auto* probe = static_cast<Probe*>(system.UserData(window));
    return probe != nullptr ? probe->Receive(window, id, wParam, lParam)
                            : WindowSystem::DefaultProcedure(window, id, wParam, lParam);
}

inline constexpr const char* kProbeClass = "HalvaneTestProbeWindow";

inline WindowHandle MakeProbeWindow(Probe& probe, WindowHandle parent = {}, bool messageOnly = false)
{
    WindowCreateInfo info;
    info.className = kProbeClass;
    info.parent = parent;
    info.messageOnly = messageOnly;
    info.createParam = &probe;
    return WindowSystem::Instance().CreateWindow(info);
}

// A window of the class at the rectangle (the parent's client coordinates,
// or the screen's), with the create parameter and styles given.
inline WindowHandle MakeWindowAt(const char* className, void* createParam, Rect rect, WindowHandle parent,
                                 std::uint32_t style)
{
    WindowCreateInfo info;
    info.className = className;
    info.parent = parent;
    info.createParam = createParam;
    info.style = style;
    info.x = rect.left;
    info.y = rect.top;
    info.width = rect.Width();
    info.height = rect.Height();
    return WindowSystem::Instance().CreateWindow(info);
}

// Takes and dispatches messages until `done` holds; sent messages are handled
// inside GetNext. Something must post to the thread (or a timer must be due)
// after `done` becomes true, or this waits forever.
template <typename Done>
void PumpUntil(Done done)
{
    Message message;
    while (!done() && WindowSystem::Instance().GetNext(message))
    {
        WindowSystem::Instance().Dispatch(message);
    }
}

using Watchdog = HalvaneTests::CWatchdog;

using Signal = HalvaneTests::CSignal;

// Registers the probe class around each test, owns the probes (so they outlive
// the windows that point at them) and leaves the test thread's queue empty.
class WindowingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_system.RegisterWindowClass(WindowClass{kProbeClass, &ProbeProcedure}));
        DrainQueue();
    }

    void TearDown() override
    {
        // Handlers capture the test body's locals, which are gone by now.
        for (const auto& probe : m_probes)
        {
            probe->SetHandler(nullptr);
        }
        for (const WindowHandle window : m_windows)
        {
            m_system.DestroyWindow(window);
        }
        DrainQueue();
        EXPECT_TRUE(m_system.UnregisterWindowClass(kProbeClass)) << "a window of the test class is left over";
    }

    Probe& NewProbe()
    {
        m_probes.push_back(std::make_unique<Probe>());
        return *m_probes.back();
    }

    // A window of the calling thread, destroyed after the test when still alive.
    WindowHandle Make(Probe& probe, WindowHandle parent = {}, bool messageOnly = false)
    {
        const WindowHandle window = MakeProbeWindow(probe, parent, messageOnly);
        m_windows.push_back(window);
        return window;
    }

    void DrainQueue()
    {
        Message message;
        while (m_system.Peek(message, PeekMode::Remove))
        {
        }
    }

    WindowSystem& m_system = WindowSystem::Instance();

private:
    std::vector<std::unique_ptr<Probe>> m_probes;
    std::vector<WindowHandle> m_windows;
};

// What a capture shows of a green child at (10, 10)-(50, 50) with WS_BORDER
// and WS_EX_CLIENTEDGE in a red parent's client area (ARGB): the black
// border, the sunken edge's two rings, then the child's own picture. Both
// back ends must compose it alike.
struct FramedChildSample
{
    Point at;
    std::uint32_t argb;
};

inline std::vector<FramedChildSample> FramedChildSamples()
{
    return {
        {{5, 5}, 0xFFFF0000},   // the parent
        {{10, 10}, 0xFF000000}, // the border, on each side
        {{49, 10}, 0xFF000000},
        {{10, 49}, 0xFF000000},
        {{49, 49}, 0xFF000000},
        {{11, 11}, 0xFFA0A0A0}, // the edge's outer ring: shadow top-left,
        {{11, 30}, 0xFFA0A0A0},
        {{48, 48}, 0xFFFFFFFF}, // highlight bottom-right (corners included)
        {{11, 48}, 0xFFFFFFFF},
        {{48, 11}, 0xFFFFFFFF},
        {{12, 12}, 0xFF696969}, // the inner ring: dark shadow top-left,
        {{47, 47}, 0xFFE3E3E3}, // light bottom-right
        {{13, 13}, 0xFF00FF00}, // the child's client area
        {{46, 46}, 0xFF00FF00},
    };
}

} // namespace Platform::Windowing::Testing
