// The skin UI builder on a generated skin of about 500 elements (rows,
// columns and a table of WIDGET, IMAGE, TEXT and svg elements, parameters
// linked to the widgets' ids): LoadSkinFile through FinishBuild, and that
// plus opening the skin's window and its first 800 x 600 paint on the
// headless back end, against CSkinParser with counting handlers reading the
// same file, timed in the same run. Reports both ratios, each phase's share
// of the whole and the heap allocations per element.
#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/AppEngine/SkinUI/CSkinUIFactory.h"
#include "Platform/Windowing/Headless/HeadlessBackend.h"
#include "Platform/Windowing/WindowBackendChoice.h"
#include "Platform/Windowing/WindowSystem.h"

#include "Support/AllocationCounting.h"
#include "Support/CountingSkinHandlers.h"
#include "Support/CTestSkinHost.h"
#include "Support/GeneratedSkinUIDocument.h"
#include "Support/PendingMessages.h"
#include "Support/ScopedTempFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace
{

namespace W = Platform::Windowing;

const bool g_skinUIBenchHeadless = W::InstallWindowBackend(&W::HeadlessBackend::Create);

using OrvexBench::GeneratedSkinUI::GeneratedSkin;
using OrvexBench::GeneratedSkinUI::kElementNames;
using OrvexBench::GeneratedSkinUI::WriteTile;

using OrvexBench::CCountingHandler;
using OrvexBench::CSilentLog;

// One skin loaded into a fresh test host, its objects made outside the
// timed region.
struct CLoadedSkin
{
    CSilentLog log;
    Orvex::AppEngine::CSkinParser parser{&log};
    Orvex::Testing::CTestSkinHost host;
    Orvex::AppEngine::CSkinUIFactory factory{&log, &parser, host.skinWidget};
    ~CLoadedSkin() { host.skinUI->windows.clear(); }
};

void BM_SkinUILoadAndFirstPaintAgainstParser(benchmark::State& state)
{
    const Halvane::Testing::ScopedTempFolder folder;
    WriteTile(folder / "tile.png");
    const std::string path = folder.WriteFile("skin.xml", GeneratedSkin());

    CSilentLog baselineLog;
    long elements = 0;
    Orvex::AppEngine::CSkinParser baseline(&baselineLog);
    for (const char* name : kElementNames)
        baseline.SetStartElementCommand(name, new CCountingHandler(elements));
    if (!baseline.ParseFile(path.c_str()))
    {
        state.SkipWithError("the generated skin does not parse");
        return;
    }
    const long perParse = elements;
    {
        CLoadedSkin check;
        if (!check.factory.LoadSkinFile(path.c_str()))
        {
            state.SkipWithError("the generated skin does not build");
            return;
        }
    }

    using Clock = std::chrono::steady_clock;
    using Seconds = std::chrono::duration<double>;
    double preParse = 0.0;
    double build = 0.0;
    double open = 0.0;
    double paint = 0.0;
    double parser = 0.0;
    std::uint64_t loadAllocations = 0;
    std::uint64_t paintAllocations = 0;
    W::WindowSystem& system = W::WindowSystem::Instance();
    for (auto _ : state)
    {
        auto skin = std::make_unique<CLoadedSkin>();
        const Clock::time_point start = Clock::now();
        {
            const OrvexBench::CScopedAllocationCounter count;
            benchmark::DoNotOptimize(skin->factory.PreParseSkinFile(path.c_str()));
            const Clock::time_point preParsed = Clock::now();
            benchmark::DoNotOptimize(skin->factory.LoadSkinFile(path.c_str()));
            loadAllocations += count.Count();
            preParse += Seconds(preParsed - start).count();
        }
        const Clock::time_point built = Clock::now();
        {
            const OrvexBench::CScopedAllocationCounter count;
            skin->host.window.Create({});
            if (!skin->host.adapter->HasNativeHandle())
                skin->host.adapter->CreateInWindow(skin->host.window);
            skin->host.openList.SetOpen(true);
            skin->host.openList.Execute();
            const Clock::time_point opened = Clock::now();
            // Shown on a later turn of the loop, which paints it.
            skin->host.window.Show(true);
            HalvaneTests::DispatchPendingMessages();
            system.UpdateWindow(skin->host.window.GetNativeHandle());
            system.UpdateWindow(skin->host.adapter->GetNativeHandle());
            const Clock::time_point painted = Clock::now();
            paintAllocations += count.Count();
            open += Seconds(opened - built).count();
            paint += Seconds(painted - opened).count();
        }
        build += Seconds(built - start).count();
        state.SetIterationTime(Seconds(Clock::now() - start).count());
        skin.reset();
        HalvaneTests::DispatchPendingMessages();

        const Clock::time_point parseStart = Clock::now();
        benchmark::DoNotOptimize(baseline.ParseFile(path.c_str()));
        parser += Seconds(Clock::now() - parseStart).count();
    }
    build -= preParse;
    const double load = preParse + build;
    const double whole = load + open + paint;
    const double iterations = static_cast<double>(state.iterations());
    const double perElement = iterations * static_cast<double>(perParse);
    state.counters["elements"] = static_cast<double>(perParse);
    state.counters["ratio_load"] = load / parser;
    state.counters["ratio_load_paint"] = whole / parser;
    state.counters["share_preparse"] = preParse / whole;
    state.counters["share_build"] = build / whole;
    state.counters["share_open"] = open / whole;
    state.counters["share_paint"] = paint / whole;
    state.counters["allocs/element_load"] = static_cast<double>(loadAllocations) / perElement;
    state.counters["allocs/element_paint"] = static_cast<double>(paintAllocations) / perElement;
    state.SetItemsProcessed(state.iterations() * perParse);
}
BENCHMARK(BM_SkinUILoadAndFirstPaintAgainstParser)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
