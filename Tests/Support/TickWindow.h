// A hidden window whose timer runs a call on each tick inside any message
// loop, a menu's nested loop included: how X11 cases act from within a modal
// loop they cannot return from. One at a time per program; GUI thread.
#pragma once

#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/WindowClass.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowSystem.h"

#include <chrono>
#include <functional>
#include <utility>

namespace HalvaneTests
{

class CTickWindow
{
public:
    CTickWindow()
    {
        Platform::Windowing::WindowSystem& system = Platform::Windowing::WindowSystem::Instance();
        system.RegisterWindowClass(Platform::Windowing::WindowClass{kClass, &Procedure});
        Platform::Windowing::WindowCreateInfo info;
        info.className = kClass;
        m_window = system.CreateWindow(info);
    }
    ~CTickWindow()
    {
        Platform::Windowing::WindowSystem& system = Platform::Windowing::WindowSystem::Instance();
        Call() = nullptr;
        system.StopTimer(m_window, kTick);
        system.DestroyWindow(m_window);
        system.UnregisterWindowClass(kClass);
    }
    CTickWindow(const CTickWindow&) = delete;
    CTickWindow& operator=(const CTickWindow&) = delete;

    // What each tick runs from now on (null: nothing).
    void SetCall(std::function<void()> call) { Call() = std::move(call); }
    void Start(std::chrono::milliseconds period)
    {
        Platform::Windowing::WindowSystem::Instance().StartTimer(m_window, kTick, period);
    }

private:
    static constexpr const char* kClass = "HalvaneTestTickWindow";
    static constexpr Platform::Windowing::WParam kTick = 0x5C71;

    static std::function<void()>& Call()
    {
        static std::function<void()> call;
        return call;
    }
    static Platform::Windowing::LResult Procedure(Platform::Windowing::WindowHandle window,
                                                  Platform::Windowing::MessageId id, Platform::Windowing::WParam wParam,
                                                  Platform::Windowing::LParam lParam)
    {
        if (id == Platform::Windowing::WM_TIMER && wParam == kTick && Call())
            Call()();
        return Platform::Windowing::WindowSystem::DefaultProcedure(window, id, wParam, lParam);
    }

    Platform::Windowing::WindowHandle m_window;
};

} // namespace HalvaneTests
