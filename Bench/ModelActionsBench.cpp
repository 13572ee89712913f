// Two model actions on their hot paths:
// - "PCSynthesize" Execute, run on every move of an XY pad: 100 analysed
//   observations of 16 parameters. Against the bare interpolation on the same
//   analysis (the map's Synthesize into a plain array), timed in the same run;
//   allocations per call are counted.
// - "ScanDirectory" of 10,000 files on its own thread: the time the model's
//   thread spends applying the results to existing items, as a share of the
//   walk's time.
#include "Support/AllocationCounting.h"

#include "Support/CLockedQueueInvoker.h"
#include "Orvex/AppEngine/SkinModel/ModelActionTestSupport.h"
#include "Orvex/AppEngine/SkinModel/ModelActions/CPCADataPropertyValue.h"
#include "Orvex/AppEngine/SkinModel/ModelActions/CPCSynthesizeAction.h"
#include "Orvex/AppEngine/SkinModel/ModelActions/CScanDirectoryAction.h"
#include "Orvex/DataModel/Objects/CCaptureCustomProperty.h"
#include "Support/ScopedTempFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <random>
#include <string>

namespace
{

using namespace Orvex;
using Orvex::AppEngine::ModelActions::CPCADataPropertyValue;
using Clock = std::chrono::steady_clock;

constexpr int kObservations = 100;
constexpr int kParameters = 16;

// Builds the analysis from random rows, connects the action to a fake model, then times two spans
// per pass: the action's Execute and the bare Synthesize at the same position. Only the first span
// is reported as the iteration time; the second serves the ratio.
void BM_PCSynthesizeExecute(benchmark::State& state)
{
    // The fixed seed gives the same observations on each run, so results from different runs rest
    // on the same analysis.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    CPCADataPropertyValue value;
    value.Reset(kParameters);
    for (int i = 0; i < kObservations; ++i)
    {
        std::vector<double> row(kParameters);
        for (double& cell : row)
            cell = unit(random);
        value.AddObservation(row);
    }
    value.Update();

    DataModel::Objects::CCaptureCustomProperty property;
    property.SetValue(value);
    DataModel::Objects::CCaptureParam x, y;
    // Sized once and never grown, because the elements are handed to the model and must keep their
    // addresses. Like property, x and y, it is declared before the model and the action and so
    // outlives both.
    std::vector<DataModel::Objects::CCaptureParam> params(kParameters);
    OrvexTest::CFakeAppModel model;
    model.Add("pca", property);
    model.Add("x", x);
    model.Add("y", y);
    std::string ids;
    for (int i = 0; i < kParameters; ++i)
    {
        params[static_cast<std::size_t>(i)].GetEditableInfo().SetMax(1.0);
        const std::string id = "p" + std::to_string(i);
        model.Add(id.c_str(), params[static_cast<std::size_t>(i)]);
        // Joins the ids with semicolons and no leading one: "p0;p1;" and so on up to "p15".
        ids += (i == 0 ? "" : ";") + id;
    }
    x.GetEditableInfo().SetMax(1.0);
    y.GetEditableInfo().SetMax(1.0);
    AppEngine::ModelActions::CPCSynthesizeAction action(OrvexTest::MakeAttributes(
        {{"property_id", "pca"}, {"param_ids", ids.c_str()}, {"x_param_id", "x"}, {"y_param_id", "y"}}));
    if (!action.Connect(model))
    {
        state.SkipWithError("the synthesis action does not connect");
        return;
    }
    // One run ahead of the loop keeps the work of a first call out of both the times and the
    // allocation count.
    action.Execute();

    // This reference is used until the loop ends, and nothing in between sets the property again.
    const CPCADataPropertyValue& analysis = *CPCADataPropertyValue::From(property.GetValue());
    std::vector<double> bare(kParameters);
    Clock::duration actionTime{};
    Clock::duration bareTime{};
    std::uint64_t allocations = 0;
    int step = 0;
    for (auto _ : state)
    {
        // Both coordinates stay between 0.05 and 0.95, and neighbouring steps never share a
        // position. Step 1 gives a = 0.05 + 0.9 * 37 / 100 = 0.383 and b = 0.05 + 0.9 * 53 / 96,
        // about 0.547.
        const double a = 0.05 + 0.9 * ((step * 37) % 101) / 100.0;
        const double b = 0.05 + 0.9 * ((step * 53) % 97) / 96.0;
        ++step;
        // The new position is set before the clock starts, so the cost of SetValue is in neither
        // span.
        x.SetValue(a);
        y.SetValue(b);
        const Clock::time_point start = Clock::now();
        {
            // The inner block limits the counter to Execute alone. Creating and reading the
            // counter still falls between start and middle, so that small cost is part of the
            // action's time.
            const OrvexBench::CScopedAllocationCounter count;
            action.Execute();
            allocations += count.Count();
        }
        const Clock::time_point middle = Clock::now();
        benchmark::DoNotOptimize(analysis.GetMap().Synthesize(a, b, bare));
        benchmark::DoNotOptimize(bare.data());
        const Clock::time_point end = Clock::now();
        actionTime += middle - start;
        bareTime += end - middle;
        state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["ratio"] =
        std::chrono::duration<double>(actionTime).count() / std::chrono::duration<double>(bareTime).count();
    state.counters["allocs/call"] = static_cast<double>(allocations) / iterations;
}
BENCHMARK(BM_PCSynthesizeExecute)->UseManualTime();

// Separates the walk, which runs on the action's own thread, from the applying, which waits in the
// invoker's queue until this thread calls RunAll. That split is what lets the two be timed one
// after the other.
void BM_ScanDirectoryApplyShare(benchmark::State& state)
{
    constexpr int kFiles = 10000;
    Halvane::Testing::ScopedTempFolder temp;
    // The temporary stream creates an empty file and closes it at the end of the statement, so no
    // more than one file is open at a time.
    for (int i = 0; i < kFiles; ++i)
        std::ofstream(temp.Path() / ("sample" + std::to_string(i) + ".wav"));

    OrvexTest::CLockedQueueInvoker invoker;
    OrvexTest::CFakeCollection files;
    OrvexTest::CFakeAppModel model(&invoker);
    model.Add("files", files);
    const std::string root = temp.Text();
    AppEngine::ModelActions::CScanDirectoryAction action(OrvexTest::MakeAttributes(
        {{"files_collection_id", "files"}, {"threaded", "true"}, {"root_path", root.c_str()}}));
    if (!action.Connect(model))
    {
        state.SkipWithError("the scan action does not connect");
        return;
    }

    // The items exist already, as after a first scan: the share measured is
    // the action's own (four strings per item), not the building of items.
    files.SetCount(kFiles);
    Clock::duration walkTime{};
    Clock::duration applyTime{};
    for (auto _ : state)
    {
        // Must be read before Execute: a quick walk could post before a later reading, and the
        // wait would then look for one post too many. With 3 posts so far, the wait ends at the
        // fourth.
        const int posts = invoker.GetPosts();
        const Clock::time_point start = Clock::now();
        action.Execute();
        if (!invoker.WaitForPosts(posts + 1))
        {
            state.SkipWithError("the walk did not end");
            return;
        }
        const Clock::time_point walked = Clock::now();
        invoker.RunAll();
        const Clock::time_point applied = Clock::now();
        walkTime += walked - start;
        applyTime += applied - walked;
        state.SetIterationTime(std::chrono::duration<double>(applied - start).count());
    }
    // A walk of 40 ms followed by 4 ms of applying would give 0.1. Both sums cover all the passes,
    // so a single slow pass weighs less.
    state.counters["apply/walk"] =
        std::chrono::duration<double>(applyTime).count() / std::chrono::duration<double>(walkTime).count();
    state.counters["items"] = files.GetCount();
}
BENCHMARK(BM_ScanDirectoryApplyShare)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
