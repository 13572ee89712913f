#pragma once

#include "Orvex/System/InvokerTestCommands.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/WindowClass.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowSystem.h"

#include <functional>
#include <memory>
#include <thread>
#include <type_traits>
#include <utility>

namespace Orvex::Testing
{

// A thread with a message loop, standing in for a GUI thread. The test runs
// functions on it between messages; while such a function runs (or waits)
// the thread pumps nothing, which lets a test hold messages back.
class CGuiTestThread
{
public:
    CGuiTestThread() : m_thread([this] { Main(); }) { m_ready.Wait(); }

    ~CGuiTestThread()
    {
        Post([] { Platform::Windowing::WindowSystem::Instance().PostQuit(0); });
        m_thread.join();
    }

    CGuiTestThread(const CGuiTestThread&) = delete;
    CGuiTestThread& operator=(const CGuiTestThread&) = delete;

    std::thread::id Id() const { return m_thread.get_id(); }

    // Queues the function behind the messages already posted to the thread.
    void Post(std::function<void()> task)
    {
        auto* heapTask = new std::function<void()>(std::move(task));
        if (!Platform::Windowing::WindowSystem::Instance().PostToThread(
                Id(), kTaskMessage, reinterpret_cast<Platform::Windowing::WParam>(heapTask), 0))
            delete heapTask;
    }

    // Runs the function on the thread and waits for its result.
    template <typename F>
    auto Run(F function) -> decltype(function())
    {
        using Result = decltype(function());
        CSignal done;
        if constexpr (std::is_void_v<Result>)
        {
            Post([&] {
                function();
                done.Set();
            });
            done.Wait();
        }
        else
        {
            Result result{};
            Post([&] {
                result = function();
                done.Set();
            });
            done.Wait();
            return result;
        }
    }

    // Holds the thread (it pumps nothing) until the returned signal is set;
    // afterRelease, when given, then runs on it.
    std::shared_ptr<CSignal> Hold(std::function<void()> afterRelease = {})
    {
        auto gate = std::make_shared<CSignal>();
        CSignal held;
        Post([gate, &held, afterRelease] {
            held.Set();
            gate->Wait();
            if (afterRelease)
                afterRelease();
        });
        held.Wait();
        return gate;
    }

private:
    static constexpr Platform::Windowing::MessageId kTaskMessage = Platform::Windowing::WM_USER + 77;

    void Main()
    {
        Platform::Windowing::WindowSystem& windows = Platform::Windowing::WindowSystem::Instance();
        Platform::Windowing::Message message;
        // Opens the thread's queue, so that PostToThread finds it.
        windows.Peek(message, Platform::Windowing::PeekMode::Keep);
        m_ready.Set();
        while (windows.GetNext(message))
        {
            if (message.window.IsNull() && message.id == kTaskMessage)
            {
                std::unique_ptr<std::function<void()>> task(reinterpret_cast<std::function<void()>*>(message.wParam));
                (*task)();
            }
            else
            {
                windows.Dispatch(message);
            }
        }
        windows.EndQueue();
    }

    CSignal m_ready;
    std::thread m_thread;
};

// A plain window class for parents of invoker windows and for owner-managed
// invoker windows: the procedure is a function kept as the window's user data.
class CTestWindow
{
public:
    using Procedure =
        std::function<Platform::Windowing::LResult(Platform::Windowing::WindowHandle, Platform::Windowing::MessageId,
                                                   Platform::Windowing::WParam, Platform::Windowing::LParam)>;

    // On the calling thread. Without a procedure every message goes to the
    // default procedure.
    static Platform::Windowing::WindowHandle Create(Procedure* procedure = nullptr)
    {
        Platform::Windowing::WindowSystem& windows = Platform::Windowing::WindowSystem::Instance();
        windows.RegisterWindowClass(Platform::Windowing::WindowClass{kClassName, &WindowProcedure});
        Platform::Windowing::WindowCreateInfo info;
        info.className = kClassName;
        info.createParam = procedure;
        return windows.CreateWindow(info);
    }

private:
    static constexpr const char* kClassName = "OrvexInvokerTestWindow";

    static Platform::Windowing::LResult WindowProcedure(Platform::Windowing::WindowHandle window,
                                                        Platform::Windowing::MessageId id,
                                                        Platform::Windowing::WParam wParam,
                                                        Platform::Windowing::LParam lParam)
    {
        Platform::Windowing::WindowSystem& windows = Platform::Windowing::WindowSystem::Instance();
        if (id == Platform::Windowing::WM_CREATE)
            windows.SetUserData(window, reinterpret_cast<void*>(lParam));
        if (auto* procedure = static_cast<Procedure*>(windows.UserData(window)))
            return (*procedure)(window, id, wParam, lParam);
        return Platform::Windowing::WindowSystem::DefaultProcedure(window, id, wParam, lParam);
    }
};

} // namespace Orvex::Testing
