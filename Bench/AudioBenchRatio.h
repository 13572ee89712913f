#pragma once

// Times an operation against a native baseline in the same run: each iteration
// runs a batch of the operation, then a batch of the baseline, each timed on
// its own. Reports "ratio" (operation time / baseline time) and the heap
// allocations per call of the operation.
#include "Support/AllocationCounting.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

namespace HalvaneBench
{

template <typename TOperation, typename TBaseline>
void MeasureAgainstBaseline(benchmark::State& state, TOperation operation, TBaseline baseline,
                            std::int64_t itemsPerCall = 1)
{
    using Clock = std::chrono::steady_clock;
    constexpr int kBatch = 16;
    double operationSeconds = 0.0;
    double baselineSeconds = 0.0;
    std::uint64_t allocations = 0;
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        {
            OrvexBench::CScopedAllocationCounter count;
            for (int i = 0; i < kBatch; ++i)
                operation();
            allocations += count.Count();
        }
        const Clock::time_point middle = Clock::now();
        for (int i = 0; i < kBatch; ++i)
            baseline();
        const Clock::time_point end = Clock::now();
        operationSeconds += std::chrono::duration<double>(middle - start).count();
        baselineSeconds += std::chrono::duration<double>(end - middle).count();
    }
    const double calls = static_cast<double>(state.iterations()) * kBatch;
    state.counters["ratio"] = baselineSeconds > 0.0 ? operationSeconds / baselineSeconds : 0.0;
    state.counters["allocs/call"] = static_cast<double>(allocations) / calls;
    state.counters["ns/call"] = operationSeconds * 1e9 / calls;
    state.SetItemsProcessed(static_cast<std::int64_t>(calls) * itemsPerCall);
}

} // namespace HalvaneBench
