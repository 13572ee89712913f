// The skin UI builder on the generated skin in its controls form (about half
// of its 500 elements knobs, sliders and meters bound to parameters) beside
// its plain form, both in the same run and interleaved: each form's load
// (LoadSkinFile through FinishBuild) plus its window's first 800 x 600
// headless paint, against CSkinParser with counting handlers reading the
// same file. Reports both forms' ratios, the controls form's over the plain
// one's (the goal: at most 1.5), their load-only ratios and the controls
// form's allocations per element.
#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/AppEngine/SkinUI/CSkinUIFactory.h"
#include "Platform/Windowing/Headless/HeadlessBackend.h"
#include "Platform/Windowing/WindowBackendChoice.h"
#include "Platform/Windowing/WindowSystem.h"

#include "Support/AllocationCounting.h"
#include "Support/CTestSkinHost.h"
#include "Support/CountingSkinHandlers.h"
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
namespace Generated = OrvexBench::GeneratedSkinUI;

const bool g_skinUIControlsBenchHeadless = W::InstallWindowBackend(&W::HeadlessBackend::Create);

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// One form of the skin: its file, the bare parser reading it, and the times
// summed over the iterations.
struct CSkinForm
{
    CSkinForm(const Halvane::Testing::ScopedTempFolder& folder, const char* name, bool controls)
        : path(folder.WriteFile(name, Generated::GeneratedSkin(controls)))
    {
        for (const char* element : Generated::kElementNames)
            parser.SetStartElementCommand(element, new OrvexBench::CCountingHandler(elements));
    }
    // After the first, untimed round.
    void Reset()
    {
        elements = 0;
        load = whole = parse = 0.0;
        allocations = 0;
    }

    OrvexBench::CSilentLog log;
    std::string path;
    Orvex::AppEngine::CSkinParser parser{&log};
    long elements = 0;
    double load = 0.0;
    double whole = 0.0;
    double parse = 0.0;
    std::uint64_t allocations = 0;
};

struct CLoadedSkin
{
    OrvexBench::CSilentLog log;
    Orvex::AppEngine::CSkinParser parser{&log};
    Orvex::Testing::CTestSkinHost host;
    Orvex::AppEngine::CSkinUIFactory factory{&log, &parser, host.skinWidget};
    ~CLoadedSkin() { host.skinUI->windows.clear(); }
};

// Loads the form into a fresh host, opens and paints its window, then parses
// it bare; adds the three times. Answers whether the load succeeded.
bool LoadPaintAndParse(CSkinForm& form)
{
    auto skin = std::make_unique<CLoadedSkin>();
    const Clock::time_point start = Clock::now();
    bool loaded = false;
    {
        const OrvexBench::CScopedAllocationCounter count;
        skin->factory.PreParseSkinFile(form.path.c_str());
        loaded = skin->factory.LoadSkinFile(form.path.c_str());
        const Clock::time_point built = Clock::now();
        skin->host.window.Create({});
        if (!skin->host.adapter->HasNativeHandle())
            skin->host.adapter->CreateInWindow(skin->host.window);
        skin->host.openList.SetOpen(true);
        skin->host.openList.Execute();
        skin->host.window.Show(true);
        HalvaneTests::DispatchPendingMessages();
        W::WindowSystem& system = W::WindowSystem::Instance();
        system.UpdateWindow(skin->host.window.GetNativeHandle());
        system.UpdateWindow(skin->host.adapter->GetNativeHandle());
        form.allocations += count.Count();
        form.load += Seconds(built - start).count();
    }
    form.whole += Seconds(Clock::now() - start).count();
    skin.reset();
    HalvaneTests::DispatchPendingMessages();

    const Clock::time_point parseStart = Clock::now();
    benchmark::DoNotOptimize(form.parser.ParseFile(form.path.c_str()));
    form.parse += Seconds(Clock::now() - parseStart).count();
    return loaded;
}

void BM_SkinUIControlsLoadAndFirstPaintAgainstPlain(benchmark::State& state)
{
    const Halvane::Testing::ScopedTempFolder folder;
    Generated::WriteGeneratedSkinPictures(folder.Text());
    CSkinForm plain(folder, "plain.xml", false);
    CSkinForm controls(folder, "controls.xml", true);
    for (CSkinForm* form : {&plain, &controls})
    {
        if (!form->parser.ParseFile(form->path.c_str()) || !LoadPaintAndParse(*form))
        {
            state.SkipWithError("a generated skin does not build");
            return;
        }
        form->Reset();
    }
    for (auto _ : state)
    {
        LoadPaintAndParse(plain);
        const double before = controls.whole;
        LoadPaintAndParse(controls);
        state.SetIterationTime(controls.whole - before);
    }
    const double plainRatio = plain.whole / plain.parse;
    const double controlsRatio = controls.whole / controls.parse;
    state.counters["elements"] = static_cast<double>(controls.elements) / static_cast<double>(state.iterations());
    state.counters["ratio_plain_load_paint"] = plainRatio;
    state.counters["ratio_controls_load_paint"] = controlsRatio;
    state.counters["controls_over_plain"] = controlsRatio / plainRatio;
    state.counters["ratio_plain_load"] = plain.load / plain.parse;
    state.counters["ratio_controls_load"] = controls.load / controls.parse;
    state.counters["allocs/element_plain"] =
        static_cast<double>(plain.allocations) / static_cast<double>(plain.elements);
    state.counters["allocs/element_controls"] =
        static_cast<double>(controls.allocations) / static_cast<double>(controls.elements);
}
BENCHMARK(BM_SkinUIControlsLoadAndFirstPaintAgainstPlain)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
