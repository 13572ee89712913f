// Timer proxies of parameters. Ratios compare with a baseline timed in the
// same run:
// - CMTCaptureParam::SetValue with 0 or 8 parameter timer proxies attached,
//   against the same write on a parameter nobody follows;
// - one tick of 1,000 parameter timer proxies (none or all changed), as a
//   share of the default 50 ms period and against a native loop that copies
//   1,000 changed doubles.
#include "Orvex/DataModel/Objects/CConstCaptureParamTimerProxy.h"
#include "Orvex/DataModel/Objects/CMTCaptureParam.h"

#include "Support/TimerTestDoubles.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;
namespace Objects = Orvex::DataModel::Objects;

double NsSince(Clock::time_point start, std::int64_t count)
{
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / static_cast<double>(count);
}

// Alternating writes, so every write changes the value; ns per write.
double TimeWrites(Objects::CMTCaptureParam& param, std::int64_t writes)
{
    double value = 0.0;
    const Clock::time_point start = Clock::now();
    for (std::int64_t i = 0; i < writes; ++i)
    {
        value = value < 0.5 ? 0.75 : 0.25;
        param.SetValue(value);
        benchmark::DoNotOptimize(param.GetValue());
    }
    return NsSince(start, writes);
}

// Arg: the number of timer proxies following the parameter.
void TimerProxiedParamSetValue(benchmark::State& state)
{
    OrvexTest::CManualTimerProvider timer;
    Objects::CMTCaptureParam param;
    param.GetEditableInfo().SetMax(1.0);
    std::vector<std::unique_ptr<Objects::CConstCaptureParamTimerProxy>> proxies;
    for (std::int64_t i = 0; i < state.range(0); ++i)
        proxies.push_back(std::make_unique<Objects::CConstCaptureParamTimerProxy>(param, timer));

    double value = 0.0;
    const Clock::time_point start = Clock::now();
    for (auto _ : state)
    {
        value = value < 0.5 ? 0.75 : 0.25;
        param.SetValue(value);
        benchmark::DoNotOptimize(param.GetValue());
    }
    const double perWrite = NsSince(start, static_cast<std::int64_t>(state.iterations()));

    Objects::CMTCaptureParam alone;
    alone.GetEditableInfo().SetMax(1.0);
    state.counters["vsNoProxies"] = perWrite / TimeWrites(alone, static_cast<std::int64_t>(state.iterations()));
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(TimerProxiedParamSetValue)->Arg(0)->Arg(8);

constexpr int kProxies = 1000;
constexpr double kPeriodNs = 50.0 * 1000.0 * 1000.0;

// The native baseline: 1,000 followers that compare and copy a changed double.
double TimeNativeTick(std::int64_t ticks)
{
    std::vector<double> cache(kProxies, 0.0);
    double source = 0.0;
    std::int64_t changes = 0;
    const Clock::time_point start = Clock::now();
    for (std::int64_t tick = 0; tick < ticks; ++tick)
    {
        source = source < 0.5 ? 0.75 : 0.25;
        benchmark::DoNotOptimize(source);
        for (double& copy : cache)
        {
            if (copy != source)
                ++changes;
            copy = source;
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(changes);
    return NsSince(start, ticks);
}

// Arg: 0 none changed, 1 all changed (one target followed by every proxy,
// written between ticks outside the timing).
void ParamTimerProxiesTick(benchmark::State& state)
{
    OrvexTest::CManualTimerProvider timer;
    Objects::CMTCaptureParam target;
    target.GetEditableInfo().SetMax(1.0);
    std::vector<std::unique_ptr<Objects::CConstCaptureParamTimerProxy>> proxies;
    for (int i = 0; i < kProxies; ++i)
        proxies.push_back(std::make_unique<Objects::CConstCaptureParamTimerProxy>(target, timer));
    const bool changed = state.range(0) != 0;

    double value = 0.0;
    double total = 0.0;
    for (auto _ : state)
    {
        if (changed)
        {
            value = value < 0.5 ? 0.75 : 0.25;
            target.SetValue(value);
        }
        const Clock::time_point start = Clock::now();
        for (const auto& proxy : proxies)
            proxy->OnTimer();
        total += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    }
    const double perTick = total / static_cast<double>(state.iterations());
    state.counters["tickUs"] = perTick / 1000.0;
    state.counters["shareOfPeriod"] = perTick / kPeriodNs;
    state.counters["vsNative"] = perTick / TimeNativeTick(static_cast<std::int64_t>(state.iterations()));
}

BENCHMARK(ParamTimerProxiesTick)->Arg(0)->Arg(1);

} // namespace
