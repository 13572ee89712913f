// Parameter value bindings on the GUI tick. One tick publishes the changes of
// 1,000 parameter timer proxies; with a binding (CParamControl) on each proxy
// the tick also recomputes every position through the viewer configuration.
// The baseline, timed in the same run, is the tick without bindings followed
// by a loop that reads every proxy's value (what any display of the values
// must do at least). Counters:
// - vsTickAndRead: the bound tick against the baseline (aim: at most 3);
// - allocsPerTick: heap allocations during the bound ticks (aim: 0);
// - tickUs: one bound tick in microseconds.
// Args: the mapping (0 linear, 1 logarithmic with a response curve) and
// whether the targets changed before each tick (1) or not (0).
#include "Orvex/DataModel/Controls/CParamControl.h"
#include "Orvex/DataModel/Objects/CCaptureParamTimerProxy.h"
#include "Orvex/DataModel/Objects/CMTCaptureParam.h"

#include "Support/AllocationCounting.h"
#include "Support/TimerTestDoubles.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;
namespace Controls = Orvex::DataModel::Controls;
namespace Objects = Orvex::DataModel::Objects;

constexpr int kProxies = 1000;
// A response curve other than the identity (code 6).
constexpr std::int32_t kResponseCurve = 2;

// 1,000 targets on the audio side, each followed by a timer proxy on the GUI
// side; the targets are written between ticks, outside the timing.
class CProxiedParams
{
public:
    CProxiedParams(double min, double max) : m_low(min + (max - min) * 0.25), m_high(min + (max - min) * 0.75)
    {
        for (int i = 0; i < kProxies; ++i)
        {
            auto target = std::make_unique<Objects::CMTCaptureParam>();
            target->GetEditableInfo().SetMax(max);
            target->GetEditableInfo().SetMin(min);
            target->SetValue(m_low);
            proxies.push_back(std::make_unique<Objects::CCaptureParamTimerProxy>(*target, m_timer));
            m_targets.push_back(std::move(target));
        }
    }

    void ChangeAll()
    {
        m_flip = !m_flip;
        for (const auto& target : m_targets)
            target->SetValue(m_flip ? m_high : m_low);
    }

    double Tick()
    {
        const Clock::time_point start = Clock::now();
        for (const auto& proxy : proxies)
            proxy->OnTimer();
        return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    }

    double TickAndRead()
    {
        const Clock::time_point start = Clock::now();
        for (const auto& proxy : proxies)
            proxy->OnTimer();
        double sum = 0.0;
        for (const auto& proxy : proxies)
            sum += proxy->GetValue();
        benchmark::DoNotOptimize(sum);
        return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    }

private:
    // Declared before the proxies, which leave both when they go.
    OrvexTest::CManualTimerProvider m_timer;
    std::vector<std::unique_ptr<Objects::CMTCaptureParam>> m_targets;
    double m_low;
    double m_high;
    bool m_flip = false;

public:
    std::vector<std::unique_ptr<Objects::CCaptureParamTimerProxy>> proxies;
};

void BoundParamTimerProxiesTick(benchmark::State& state)
{
    const bool logarithmic = state.range(0) != 0;
    const bool changed = state.range(1) != 0;
    const double min = logarithmic ? 20.0 : 0.0;
    const double max = logarithmic ? 20000.0 : 1.0;

    CProxiedParams bound(min, max);
    std::vector<std::unique_ptr<Controls::CParamControl>> bindings;
    for (const auto& proxy : bound.proxies)
    {
        auto binding = std::make_unique<Controls::CParamControl>(proxy.get());
        if (logarithmic)
        {
            binding->SetLogScale(true);
            binding->SetResponseCurve(kResponseCurve);
        }
        bindings.push_back(std::move(binding));
    }
    CProxiedParams baseline(min, max);

    double boundNs = 0.0;
    double baselineNs = 0.0;
    std::uint64_t allocations = 0;
    for (auto _ : state)
    {
        if (changed)
        {
            bound.ChangeAll();
            baseline.ChangeAll();
        }
        {
            OrvexBench::CScopedAllocationCounter counter;
            boundNs += bound.Tick();
            counter.Stop();
            allocations += counter.Count();
        }
        baselineNs += baseline.TickAndRead();
    }
    double positions = 0.0;
    for (const auto& binding : bindings)
        positions += binding->GetNormalizedValue();
    benchmark::DoNotOptimize(positions);

    const auto ticks = static_cast<double>(state.iterations());
    state.counters["tickUs"] = boundNs / ticks / 1000.0;
    state.counters["vsTickAndRead"] = boundNs / baselineNs;
    state.counters["allocsPerTick"] = static_cast<double>(allocations) / ticks;
}

BENCHMARK(BoundParamTimerProxiesTick)
    ->ArgNames({"log", "changed"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0});

} // namespace
