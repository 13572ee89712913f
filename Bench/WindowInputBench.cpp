// The window layer's headless input and timer paths, against calling the
// same handlers directly.
#include "AudioBenchRatio.h"

#include "Platform/Windowing/Headless/HeadlessBackend.h"
#include "Platform/Windowing/InputEvents.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/WindowBackendChoice.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

#include <benchmark/benchmark.h>

#include <array>
#include <thread>

namespace
{

namespace W = Platform::Windowing;

// Installs the headless back end before any benchmark runs, then sends input through the window
// system to a window whose procedure hands it to a set of key filters. A bench window borrows its
// filters through the creation parameter, so they must be declared before it and outlive it. Each
// benchmark also feeds a second set of filters directly, which gives the cost of the handlers
// without the queue.
const bool g_benchHeadless = W::InstallWindowBackend(&W::HeadlessBackend::Create);

constexpr int kKeyFilters = 50;

// A key filter takes the keys of one code; every message passes all of them,
// as a widget's shortcuts each test every key.
struct KeyFilters
{
    std::array<W::WParam, kKeyFilters> keys{};
    std::uint64_t matched = 0;

    KeyFilters()
    {
        for (int i = 0; i < kKeyFilters; ++i)
        {
            // Gives 50 distinct consecutive codes, 48 to 97 in ASCII, so '5' (53) matches only the
            // entry at index 5.
            keys[static_cast<std::size_t>(i)] = static_cast<W::WParam>('0' + i);
        }
    }

    void Deliver(W::MessageId id, W::WParam wParam)
    {
        // Doesn't stop at a match, so the scan covers all the keys whatever the message. Key-up
        // and timer messages pass through the loop too but never count as matched.
        for (const W::WParam key : keys)
        {
            if ((id == W::WM_KEYDOWN || id == W::WM_CHAR) && key == wParam)
            {
                ++matched;
            }
        }
        benchmark::DoNotOptimize(matched);
    }
};

W::LResult BenchFilterProcedure(W::WindowHandle window, W::MessageId id, W::WParam wParam, W::LParam lParam)
{
    // Null until WM_CREATE has stored the pointer; until then messages go to the default
    // procedure.
    auto* filters = static_cast<KeyFilters*>(W::WindowSystem::Instance().UserData(window));
    if (id == W::WM_CREATE)
    {
        // This window layer passes createParam itself as lParam, not a pointer to a creation
        // structure as Win32 does.
        W::WindowSystem::Instance().SetUserData(window, reinterpret_cast<void*>(lParam));
        return 0;
    }
    if (filters != nullptr && (id == W::WM_KEYDOWN || id == W::WM_KEYUP || id == W::WM_CHAR || id == W::WM_TIMER))
    {
        filters->Deliver(id, wParam);
        return 0;
    }
    return W::WindowSystem::DefaultProcedure(window, id, wParam, lParam);
}

constexpr const char* kBenchClass = "HalvaneBenchKeyFilters";

struct BenchWindow
{
    explicit BenchWindow(KeyFilters& filters)
    {
        W::WindowSystem& system = W::WindowSystem::Instance();
        system.RegisterWindowClass(W::WindowClass{kBenchClass, &BenchFilterProcedure});
        W::WindowCreateInfo info;
        info.className = kBenchClass;
        info.createParam = &filters;
        info.style = W::WS_VISIBLE;
        info.width = 100;
        info.height = 100;
        window = system.CreateWindow(info);
        // Injected keys go to the window with the focus, so without this the filters would not see
        // them.
        system.SetFocus(window);
        Pump();
    }
    ~BenchWindow()
    {
        // The order matters: the window goes first, the pump clears what its destruction queued,
        // and only then is the class removed.
        W::WindowSystem::Instance().DestroyWindow(window);
        Pump();
        W::WindowSystem::Instance().UnregisterWindowClass(kBenchClass);
    }
    static void Pump()
    {
        W::WindowSystem& system = W::WindowSystem::Instance();
        W::Message message;
        while (system.Peek(message, W::PeekMode::Remove))
        {
            // Turns a key-down into the WM_CHAR that the filters also count; the same loop then
            // picks that message up.
            system.TranslateMessage(message);
            system.Dispatch(message);
        }
    }
    W::WindowHandle window;
};

// A typed key from the back end's input call to the window's 50 filters:
// WM_KEYDOWN, the translated WM_CHAR, WM_KEYUP.
void BM_WindowKeyDeliveryThrough50Filters(benchmark::State& state)
{
    KeyFilters filters;
    BenchWindow bench(filters);
    W::WindowSystem& system = W::WindowSystem::Instance();
    W::KeyInput down;
    down.key = '5';
    W::KeyInput up = down;
    up.down = false;
    KeyFilters direct;
    HalvaneBench::MeasureAgainstBaseline(
        state,
        [&] {
            system.InputKey(down);
            system.InputKey(up);
            // Drains both keys within the same measured call, so no message is left over for the
            // next one.
            BenchWindow::Pump();
        },
        [&] {
            // The same three messages without the queue: the first two match '5' and the key-up
            // matches nothing, so the count rises by 2 per call.
            direct.Deliver(W::WM_KEYDOWN, '5');
            direct.Deliver(W::WM_CHAR, '5');
            direct.Deliver(W::WM_KEYUP, '5');
        });
}
BENCHMARK(BM_WindowKeyDeliveryThrough50Filters);

// A due timer taken from the queue and handed to its window, where a timer
// provider fires the command by id: nothing may allocate on this path.
void BM_WindowTimerTickDispatch(benchmark::State& state)
{
    KeyFilters filters;
    BenchWindow bench(filters);
    W::WindowSystem& system = W::WindowSystem::Instance();
    system.StartTimer(bench.window, 7, std::chrono::milliseconds(1));
    double tickSeconds = 0.0;
    double directSeconds = 0.0;
    std::uint64_t allocations = 0;
    KeyFilters direct;
    for (auto _ : state)
    {
        std::chrono::steady_clock::time_point due;
        system.NextDueTime(due);
        // Sleeps through the wait before the clock starts, so the timer's interval is not part of
        // the tick.
        std::this_thread::sleep_until(due);
        const auto start = std::chrono::steady_clock::now();
        {
            // Lives only in this block, so it covers taking and dispatching the message but not
            // the sleep or the direct calls.
            OrvexBench::CScopedAllocationCounter count;
            W::Message message;
            // Spins in case the message is not available right at the due time; that spinning
            // counts as part of the tick.
            while (!system.Peek(message, W::PeekMode::Remove))
            {
            }
            system.Dispatch(message);
            allocations += count.Count();
        }
        const auto middle = std::chrono::steady_clock::now();
        BenchFilterProcedure(bench.window, W::WM_TIMER, 7, 0);
        direct.Deliver(W::WM_TIMER, 7);
        const auto end = std::chrono::steady_clock::now();
        tickSeconds += std::chrono::duration<double>(middle - start).count();
        directSeconds += std::chrono::duration<double>(end - middle).count();
        // Reports the tick alone as the iteration's time, leaving out the sleep and the baseline.
        state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
    }
    // Stops the timer while its window still exists, since the bench window is destroyed at the
    // end of the scope.
    system.StopTimer(bench.window, 7);
    const double ticks = static_cast<double>(state.iterations());
    state.counters["ratio"] = directSeconds > 0.0 ? tickSeconds / directSeconds : 0.0;
    state.counters["allocs/call"] = static_cast<double>(allocations) / ticks;
}
// The count is fixed because manual time leaves out the sleeps: a tick of 1 microsecond after a 1
// ms wait would need about 500 s of real time to add up to 0.5 s.
BENCHMARK(BM_WindowTimerTickDispatch)->UseManualTime()->Iterations(200);

} // namespace
