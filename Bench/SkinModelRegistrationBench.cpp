// Registering 1,000 markup parameters in a skin model, as the model factory
// does for a large skin: every parameter with its 25 ids, once with no
// filter and once with the 1,000 parameter ids as exact required ids (so
// every sub-object id is asked of the pattern set and refused). Both are
// timed in the same iteration, with a native baseline (the 1,000 ids put
// into a hash map of owned objects), and reported per parameter with their
// allocations and the ratios.
#include "Orvex/AppEngine/SkinModel/CSkinModel.h"
#include "Orvex/AppEngine/SkinModel/CSkinModelExposure.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Support/AllocationCounting.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{

constexpr int kParams = 1000;

using Clock = std::chrono::steady_clock;

struct SMeasure
{
    double seconds = 0.0;
    double allocations = 0.0;
};

template <typename TWork>
SMeasure Measure(TWork work)
{
    SMeasure measure;
    OrvexBench::CScopedAllocationCounter counter;
    const Clock::time_point start = Clock::now();
    work();
    measure.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    counter.Stop();
    measure.allocations = static_cast<double>(counter.Count());
    return measure;
}

void SkinModelRegisterParams(benchmark::State& state)
{
    std::vector<std::string> ids;
    std::vector<std::unique_ptr<Orvex::DataModel::Objects::CCaptureParam>> params;
    Orvex::AppEngine::CSkinModelExposure required;
    for (int i = 0; i < kParams; ++i)
    {
        ids.push_back("section" + std::to_string(i % 10) + ".param" + std::to_string(i));
        params.push_back(std::make_unique<Orvex::DataModel::Objects::CCaptureParam>());
        params.back()->GetEditableInfo().SetName(ids.back().c_str());
        required.AddExposedPattern(ids.back().c_str());
    }

    SMeasure unfiltered, filtered, native;
    for (auto _ : state)
    {
        auto registerAll = [&](Orvex::AppEngine::ISkinModelExposure* filter) {
            Orvex::AppEngine::CSkinModel model(nullptr, nullptr);
            const SMeasure measure = Measure([&] {
                for (int i = 0; i < kParams; ++i)
                    model.AddObject(ids[i].c_str(), params[i].get(), filter, 0);
            });
            benchmark::DoNotOptimize(model.FindObject(ids.back().c_str()));
            return measure;
        };
        const SMeasure all = registerAll(nullptr);
        const SMeasure some = registerAll(&required);
        std::unordered_map<std::string, std::unique_ptr<int>> map;
        const SMeasure base = Measure([&] {
            for (int i = 0; i < kParams; ++i)
                map.emplace(ids[i], std::make_unique<int>(i));
        });
        benchmark::DoNotOptimize(map.size());
        unfiltered.seconds += all.seconds;
        unfiltered.allocations += all.allocations;
        filtered.seconds += some.seconds;
        filtered.allocations += some.allocations;
        native.seconds += base.seconds;
    }
    const double perParam = 1.0 / (static_cast<double>(state.iterations()) * kParams);
    state.counters["ns_per_param"] = unfiltered.seconds * 1e9 * perParam;
    state.counters["allocs_per_param"] = unfiltered.allocations * perParam;
    state.counters["filtered_ns_per_param"] = filtered.seconds * 1e9 * perParam;
    state.counters["filtered_allocs_per_param"] = filtered.allocations * perParam;
    state.counters["filtered_vs_unfiltered"] = filtered.seconds / unfiltered.seconds;
    state.counters["unfiltered_vs_native_map"] = unfiltered.seconds / native.seconds;
}

BENCHMARK(SkinModelRegisterParams)->Unit(benchmark::kMillisecond);

} // namespace
