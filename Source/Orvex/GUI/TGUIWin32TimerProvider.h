#pragma once

#include "Orvex/Core/ICommand.h"
#include "Orvex/System/ITimerProvider.h"
#include "Platform/Windowing/Message.h"
#include "Platform/Windowing/WindowHandle.h"
#include "Platform/Windowing/WindowSystem.h"

#include <boost/unordered_map.hpp>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace Orvex::GUI
{

// The timer provider of a widget or window (T answers GetNativeHandle() with
// its window, null before it exists). Each timer is a window timer whose id
// is the command's address, so its WM_TIMER finds the command with one
// lookup and no allocation. The records outlive the window: timers started
// before it exists, or kept across a destroy and re-create, are armed again
// by ArmAll from the owner's WM_CREATE with their recorded periods.
// GUI thread only.
template <typename T>
class TGUIWin32TimerProvider final : public System::ITimerProvider
{
public:
    explicit TGUIWin32TimerProvider(T* owner) : m_owner(owner) {}
    // Frees the records; the window's own end has stopped its timers.
    ~TGUIWin32TimerProvider() override = default;

    TGUIWin32TimerProvider(const TGUIWin32TimerProvider&) = delete;
    TGUIWin32TimerProvider& operator=(const TGUIWin32TimerProvider&) = delete;

    // A command already recorded keeps its first period, which a re-arm uses,
    // while the running window timer takes the new one. A null command is
    // ignored; a negative period counts as 0.
    void StartTimer(std::int32_t periodMs, Core::ICommand* command) override
    {
        if (command == nullptr)
            return;
        const std::uint32_t period = static_cast<std::uint32_t>(std::max<std::int32_t>(periodMs, 0));
        const Platform::Windowing::WindowHandle window = Window();
        if (window)
            Platform::Windowing::WindowSystem::Instance().StartTimer(window, IdOf(command), Milliseconds(period));
        m_timers.emplace(command, period);
    }

    // Deletes the command when asked even when it was never started.
    void StopTimer(Core::ICommand* command, bool deleteCommand) override
    {
        if (command != nullptr)
        {
            const Platform::Windowing::WindowHandle window = Window();
            if (window)
                Platform::Windowing::WindowSystem::Instance().StopTimer(window, IdOf(command));
            m_timers.erase(command);
        }
        if (deleteCommand)
            delete command;
    }

    // Starts every recorded timer on the owner's current window.
    void ArmAll()
    {
        const Platform::Windowing::WindowHandle window = Window();
        if (!window)
            return;
        for (const auto& timer : m_timers)
            Platform::Windowing::WindowSystem::Instance().StartTimer(window, IdOf(timer.first),
                                                                    Milliseconds(timer.second));
    }

    // WM_TIMER's wParam: runs the command of a recorded id and answers true;
    // false for 0 or an unknown id. The command may stop (and delete) itself
    // or start and stop others while it runs.
    bool Fire(Platform::Windowing::WParam id)
    {
        if (id == 0)
            return false;
        const auto found = m_timers.find(reinterpret_cast<Core::ICommand*>(id));
        if (found == m_timers.end())
            return false;
        Core::ICommand* const command = found->first;
        command->Execute();
        return true;
    }

    // The recorded period of a command; false when it is not recorded.
    bool GetRecordedPeriod(const Core::ICommand* command, std::uint32_t& periodMs) const
    {
        const auto found = m_timers.find(const_cast<Core::ICommand*>(command));
        if (found == m_timers.end())
            return false;
        periodMs = found->second;
        return true;
    }

    std::size_t GetTimerCount() const { return m_timers.size(); }

private:
    static Platform::Windowing::WParam IdOf(const Core::ICommand* command)
    {
        return reinterpret_cast<Platform::Windowing::WParam>(command);
    }

    static std::chrono::milliseconds Milliseconds(std::uint32_t period) { return std::chrono::milliseconds(period); }

    Platform::Windowing::WindowHandle Window() const
    {
        return m_owner != nullptr ? m_owner->GetNativeHandle() : Platform::Windowing::WindowHandle();
    }

    T* m_owner;
    boost::unordered_map<Core::ICommand*, std::uint32_t> m_timers;
};

} // namespace Orvex::GUI
