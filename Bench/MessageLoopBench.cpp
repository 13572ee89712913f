#include "Orvex/Core/ICommand.h"
#include "Orvex/System/CEvent.h"
#include "Orvex/System/CMessageLoop.h"
#include "Orvex/System/CWaitableEvent.h"
#include "Orvex/System/CWorkerThread.h"
#include "Orvex/System/CWorkerThreadsPool.h"
#include "Orvex/System/IWaitablePoolWorkerTask.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

// Notes when it ran, so the wait of the measuring thread is not counted.
class CStampCommand : public Orvex::Core::ICommand
{
public:
    void Execute() override
    {
        m_ranAt.store(Clock::now().time_since_epoch().count());
        m_done.Set();
    }

    // Seconds from `since` to the last run, after waiting for it.
    double WaitSeconds(Clock::time_point since)
    {
        m_done.Wait(-1);
        const Clock::time_point ranAt{Clock::duration(m_ranAt.load())};
        return std::chrono::duration<double>(ranAt - since).count();
    }

private:
    std::atomic<Clock::rep> m_ranAt{0};
    Orvex::System::CWaitableEvent m_done{false};
};

// From InvokeAsync to the command's start on an idle loop (no timers, so the
// loop sleeps without limit).
void BM_MessageLoopInvokeAsyncWakeLatency(benchmark::State& state)
{
    Orvex::System::CMessageLoop loop;
    loop.Start(-1.0f);
    CStampCommand command;
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        loop.InvokeAsync(&command, false);
        state.SetIterationTime(command.WaitSeconds(start));
    }
}
BENCHMARK(BM_MessageLoopInvokeAsyncWakeLatency)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A synchronous Invoke from another thread: queue, wake, run and hand back.
void BM_MessageLoopInvokeRoundTrip(benchmark::State& state)
{
    Orvex::System::CMessageLoop loop;
    loop.Start(-1.0f);
    CStampCommand command;
    for (auto _ : state)
    {
        loop.Invoke(&command, false);
        command.WaitSeconds(Clock::now());
    }
}
BENCHMARK(BM_MessageLoopInvokeRoundTrip)->Unit(benchmark::kMicrosecond);

// From Trigger to the task's start on an idle pool of the given thread count
// with as many registered tasks; one task is measured.
void BM_WorkerPoolTriggerToRunLatency(benchmark::State& state)
{
    const auto threads = static_cast<std::int32_t>(state.range(0));
    Orvex::System::CWorkerThreadsPool pool(threads, -1.0f);
    CStampCommand command;
    std::unique_ptr<Orvex::System::IWaitablePoolWorkerTask> task(pool.CreateWaitableTask(&command, false));
    CStampCommand idle;
    std::vector<std::unique_ptr<Orvex::System::IPoolWorkerTask>> others;
    for (std::int32_t i = 1; i < threads; ++i)
        others.emplace_back(pool.CreateTask(&idle, false));
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        task->Trigger();
        state.SetIterationTime(command.WaitSeconds(start));
        task->WaitDone();
    }
}
BENCHMARK(BM_WorkerPoolTriggerToRunLatency)->Arg(1)->Arg(4)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_WorkerThreadTriggerToRunLatency(benchmark::State& state)
{
    Orvex::System::CWorkerThread worker(-1.0f, false);
    CStampCommand command;
    worker.SetTask(&command, false);
    worker.Start();
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        worker.Trigger();
        state.SetIterationTime(command.WaitSeconds(start));
    }
    worker.Stop();
}
BENCHMARK(BM_WorkerThreadTriggerToRunLatency)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
