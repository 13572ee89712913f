/*
 * Measures two GUI dispatch paths against doing the same work directly: a key-down offered to 50
 * filters through the key events manager, and a timer message looked up among 100 timers. Each
 * benchmark connects its handlers or starts its timers first, then gives MeasureAgainstBaseline
 * two jobs, the dispatch path and the bare one. Both jobs of a pair run the same counting object,
 * so the difference is the dispatch.
 */
#include "AudioBenchRatio.h"

#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/TIArgCommand.h"
#include "Orvex/GUI/CKeyEventsManager.h"
#include "Orvex/GUI/CWin32KeyEvent.h"
#include "Orvex/GUI/CWin32NativeEvent.h"
#include "Orvex/GUI/TGUIWin32TimerProvider.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/VirtualKeys.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{

namespace win = Platform::Windowing;
using Orvex::GUI::IKeyEvent;

// A shortcut filter of one key code, the common case.
class KeyShortcutFilterForBench final : public Orvex::GUI::IKeyEventFilter
{
public:
    explicit KeyShortcutFilterForBench(Orvex::GUI::Keys::EVirtualKey key) : m_key(key) {}
    bool Accepts(const IKeyEvent& event) override { return event.GetKey() == m_key; }

private:
    Orvex::GUI::Keys::EVirtualKey m_key;
};

class KeyCountingHandlerForBench final : public Orvex::Core::TIArgCommand<const IKeyEvent&>
{
public:
    void Execute(const IKeyEvent&) override { benchmark::DoNotOptimize(++m_count); }

private:
    std::int64_t m_count = 0;
};

// One key-down through 50 shortcut filters, against a native loop asking the
// same 50 filters straight from an array.
void BM_KeyDeliveryThrough50Filters(benchmark::State& state)
{
    constexpr int kFilterCount = 50;
    std::vector<std::unique_ptr<KeyShortcutFilterForBench>> filters;
    KeyCountingHandlerForBench handler;
    Orvex::GUI::CKeyEventsManager manager;
    for (int index = 0; index < kFilterCount; ++index)
    {
        // Key codes start at 1, skipping 0, and wrap before kKeyCount. With more than 50 keys the
        // filters get the codes 1 to 50, all different, so at most one of them accepts the event.
        filters.push_back(std::make_unique<KeyShortcutFilterForBench>(
            static_cast<Orvex::GUI::Keys::EVirtualKey>(1 + index % (Orvex::GUI::Keys::kKeyCount - 1))));
        // The manager is given the filter's address, which stays the same when the vector grows,
        // because the vector holds pointers and not the filters themselves.
        manager.GetKeyEvent(filters.back().get()).Connect(handler);
    }
    Orvex::GUI::CWin32NativeEvent native(win::WindowHandle::FromValue(1), win::WM_KEYDOWN, win::VK_RETURN, 1);
    const Orvex::GUI::CWin32KeyEvent event(native);

    HalvaneBench::MeasureAgainstBaseline(
        state, [&] { manager.Notify(event); },
        [&] {
            for (const auto& filter : filters)
            {
                if (filter->Accepts(event))
                    handler.Execute(event);
            }
        });
}

// Supplies the one member the provider is given an owner for here, with a default handle, as the
// benchmark creates no window.
struct TimerOwnerForBench
{
    win::WindowHandle GetNativeHandle() const { return win::WindowHandle(); }
};

class TickCountingCommandForBench final : public Orvex::Core::ICommand
{
public:
    void Execute() override { benchmark::DoNotOptimize(++m_count); }

private:
    std::int64_t m_count = 0;
};

// A WM_TIMER's lookup and run among 100 timers, against calling the command
// directly.
void BM_GUITimerFire(benchmark::State& state)
{
    TimerOwnerForBench owner;
    Orvex::GUI::TGUIWin32TimerProvider<TimerOwnerForBench> provider(&owner);
    std::array<TickCountingCommandForBench, 100> commands;
    for (TickCountingCommandForBench& command : commands)
        provider.StartTimer(20, &command);
    // The id handed to Fire is the address of the command. Entry 57 lies inside the set, so the
    // lookup is not tied to the first or the last timer started.
    const auto id = reinterpret_cast<win::WParam>(&commands[57]);
    Orvex::Core::ICommand* direct = &commands[57];

    // Fire's result is kept alive so that the call cannot be dropped as unused.
    HalvaneBench::MeasureAgainstBaseline(
        state, [&] { benchmark::DoNotOptimize(provider.Fire(id)); }, [&] { direct->Execute(); });
}

} // namespace

BENCHMARK(BM_KeyDeliveryThrough50Filters);
BENCHMARK(BM_GUITimerFire);
