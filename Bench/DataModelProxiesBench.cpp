// The multi-thread model objects and their proxies. Ratios compare with a
// native baseline timed in the same run:
// - CMTCaptureParam::SetValue (0 or 8 listeners, without or with a store
//   lock) against CCaptureParam::SetValue with as many listeners;
// - a proxy's GetValue of an unchanged value against reading the target
//   itself; after a target change, the pull through a mutex invoker (same
//   thread) and through a single-thread invoker (another thread);
// - 10,000 target changes drained by the consumer, per change.
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CMTCaptureParam.h"
#include "Orvex/DataModelProxies/CaptureProxyKinds.h"
#include "Orvex/System/CCriticalSection.h"
#include "Orvex/System/CMutexThreadInvoker.h"
#include "Orvex/System/CSingleThreadInvoker.h"

#include "Support/CQueueInvoker.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;
namespace Objects = Orvex::DataModel::Objects;

class CCountingListener : public Orvex::Core::ICommand
{
public:
    void Execute() override { ++count; }
    std::uint64_t count = 0;
};

// Alternating writes, so every write changes the value; returns ns per write.
template <typename TParam>
double TimeWrites(TParam& param, std::int64_t writes)
{
    double value = 0.0;
    const Clock::time_point start = Clock::now();
    for (std::int64_t i = 0; i < writes; ++i)
    {
        value = value < 0.5 ? 0.75 : 0.25;
        param.SetValue(value);
        benchmark::DoNotOptimize(param.GetValue());
    }
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / static_cast<double>(writes);
}

template <typename TParam>
void Listen(TParam& param, std::vector<CCountingListener>& listeners)
{
    for (CCountingListener& listener : listeners)
        param.GetValueChangedEvent().Connect(listener);
}

// Args: listeners, store lock (0 or 1).
void MTCaptureParamSetValue(benchmark::State& state)
{
    const auto listenerCount = static_cast<std::size_t>(state.range(0));
    Orvex::System::CCriticalSection storeLock;
    Objects::CMTCaptureParam param(state.range(1) != 0 ? &storeLock : nullptr);
    param.GetEditableInfo().SetMax(1.0);
    std::vector<CCountingListener> listeners(listenerCount);
    Listen(param, listeners);

    double value = 0.0;
    const Clock::time_point start = Clock::now();
    for (auto _ : state)
    {
        value = value < 0.5 ? 0.75 : 0.25;
        param.SetValue(value);
        benchmark::DoNotOptimize(param.GetValue());
    }
    const double perWrite = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                            static_cast<double>(state.iterations());

    Objects::CCaptureParam baseline;
    baseline.GetEditableInfo().SetMax(1.0);
    std::vector<CCountingListener> baselineListeners(listenerCount);
    Listen(baseline, baselineListeners);
    const double basePerWrite = TimeWrites(baseline, state.iterations());
    state.counters["vsCCaptureParam"] = perWrite / basePerWrite;
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(MTCaptureParamSetValue)->Args({0, 0})->Args({8, 0})->Args({0, 1})->Args({8, 1});

// An update invoker that takes posts and drops them (the consumer never
// pumps in these measurements).
class CDroppingInvoker : public Orvex::System::IThreadInvoker
{
public:
    bool Invoke(Orvex::Core::ICommand* command, bool deleteAfter) override
    {
        command->Execute();
        if (deleteAfter)
            delete command;
        return true;
    }
    bool InvokeAsync(Orvex::Core::ICommand* command, bool deleteAfter) override
    {
        if (deleteAfter)
            delete command;
        return true;
    }
    bool IsCurrentThread() override { return false; }
};

void ProxyGetValueUnchanged(benchmark::State& state)
{
    Orvex::System::CMutexThreadInvoker attach;
    Objects::CMTCaptureParam target(&attach.GetLock());
    target.GetEditableInfo().SetMax(1.0);
    target.SetValue(0.5);
    CDroppingInvoker consumer;
    Orvex::DataModel::CConstCaptureParamMTProxy proxy(&target, &consumer, &attach);

    const Clock::time_point start = Clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(proxy.GetValue());
    const double perRead = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                           static_cast<double>(state.iterations());

    const Clock::time_point baseStart = Clock::now();
    for (std::int64_t i = 0; i < state.iterations(); ++i)
        benchmark::DoNotOptimize(target.GetValue());
    const double basePerRead = std::chrono::duration<double, std::nano>(Clock::now() - baseStart).count() /
                               static_cast<double>(state.iterations());
    state.counters["vsTargetRead"] = perRead / (basePerRead > 0.0 ? basePerRead : 1e-3);
}

BENCHMARK(ProxyGetValueUnchanged);

// A target change then a read that pulls it; arg 0: mutex invoker (the
// store's case), 1: single-thread invoker (another thread). The baseline is
// the target write alone.
void ProxyGetValueAfterChange(benchmark::State& state)
{
    std::unique_ptr<Orvex::System::IThreadInvoker> attach;
    if (state.range(0) == 0)
        attach = std::make_unique<Orvex::System::CMutexThreadInvoker>();
    else
        attach = std::make_unique<Orvex::System::CSingleThreadInvoker>(0.5f);
    Objects::CMTCaptureParam target(nullptr);
    target.GetEditableInfo().SetMax(1.0);
    CDroppingInvoker consumer;
    Orvex::DataModel::CConstCaptureParamMTProxy proxy(&target, &consumer, attach.get());

    double value = 0.0;
    const Clock::time_point start = Clock::now();
    for (auto _ : state)
    {
        value = value < 0.5 ? 0.75 : 0.25;
        target.SetValue(value);
        benchmark::DoNotOptimize(proxy.GetValue());
    }
    const double perChange = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                             static_cast<double>(state.iterations());
    Objects::CMTCaptureParam alone(nullptr);
    alone.GetEditableInfo().SetMax(1.0);
    state.counters["vsTargetWrite"] = perChange / TimeWrites(alone, state.iterations());
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(ProxyGetValueAfterChange)->Arg(0)->Arg(1);

// 10,000 target changes queued, then drained by the consumer with one read.
void ProxyDrainTenThousandChanges(benchmark::State& state)
{
    constexpr int kChanges = 10000;
    Orvex::System::CMutexThreadInvoker attach;
    Objects::CMTCaptureParam target(&attach.GetLock());
    target.GetEditableInfo().SetMax(1.0 * kChanges);
    OrvexTest::CQueueInvoker consumer(false);
    Orvex::DataModel::CConstCaptureParamMTProxy proxy(&target, &consumer, &attach);
    CCountingListener listener;
    proxy.GetValueChangedEvent().Connect(listener);

    double perChange = 0.0;
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        for (int i = 1; i <= kChanges; ++i)
            target.SetValue(i + (state.iterations() % 2));
        consumer.RunAll();
        benchmark::DoNotOptimize(proxy.GetValue());
        perChange += std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kChanges;
    }
    state.counters["nsPerChange"] = perChange / static_cast<double>(state.iterations());

    Objects::CMTCaptureParam alone(nullptr);
    alone.GetEditableInfo().SetMax(1.0);
    state.counters["vsTargetWrite"] =
        state.counters["nsPerChange"] / TimeWrites(alone, static_cast<std::int64_t>(kChanges));
    state.SetItemsProcessed(state.iterations() * kChanges);
}

BENCHMARK(ProxyDrainTenThousandChanges);

} // namespace
