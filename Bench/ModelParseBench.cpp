// The model factory's whole reading of the generated document (pre-parse,
// main pass and build, ParseModel with the pre-parse) into a fresh model,
// against a bare reading of the same file by the same parser with a
// do-nothing handler per element, timed in one run. "ratio" is the whole
// reading over the bare one; "link_share" the part of the whole reading that
// the phase "Linking objects..." takes (from its announcement to the next
// one), where the 1,000 PARAM_LINK find their ends. A realistic plug-in model,
// with and without its scripts, is timed the same way; both also report the
// allocations per element of the pre-parse, the main pass and the bare
// reading, counted once outside the timed loop. (The pre-parse alone is
// timed in ModelFactoryBench.cpp.)
#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/AppEngine/ModelFactory/CSkinModelFactory.h"
#include "Orvex/AppEngine/SkinModel/CSkinModel.h"
#include "Support/AllocationCounting.h"
#include "Support/GeneratedModelDocument.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>

namespace
{

using Clock = std::chrono::steady_clock;

// Notes when the link phase starts and when the phase after it starts; every
// other message is dropped.
class CPhaseClockLog : public Orvex::Core::IMessageLog
{
public:
    void LogMessage(int, const char* text, unsigned) override
    {
        if (text == nullptr)
            return;
        if (std::strcmp(text, "Linking objects...") == 0)
            linkStart = Clock::now();
        else if (std::strcmp(text, "Executing Post Build Commands") == 0)
            linkEnd = Clock::now();
    }

    Clock::time_point linkStart;
    Clock::time_point linkEnd;
};

// One counted reading outside the timed loop: the allocations (operator new)
// per element of the pre-parse, of the main pass and of the bare reading.
bool CountAllocationsPerElement(benchmark::State& state, const std::string& path, double elements, bool scripts)
{
    OrvexBench::CSilentLog silent;
    Orvex::AppEngine::CSkinModel model(nullptr, nullptr);
    Orvex::AppEngine::CSkinParser parser(&silent);
    Orvex::AppEngine::CSkinModelFactory factory(&silent, &parser, &model, nullptr);
    if (!scripts)
        factory.SetScriptEngineFactory(nullptr);
    OrvexBench::CScopedAllocationCounter preParse;
    const bool preParsed = factory.PreParseModel(path.c_str());
    preParse.Stop();
    OrvexBench::CScopedAllocationCounter mainPass;
    const bool built = factory.ParseModel(path.c_str(), true);
    mainPass.Stop();
    Orvex::AppEngine::CSkinParser bareParser(&silent);
    OrvexBench::CScopedAllocationCounter bare;
    const bool read = OrvexBench::BareParseModelDocument(bareParser, path.c_str());
    bare.Stop();
    state.counters["allocs_per_element_preparse"] = static_cast<double>(preParse.Count()) / elements;
    state.counters["allocs_per_element_main"] = static_cast<double>(mainPass.Count()) / elements;
    state.counters["allocs_per_element_bare"] = static_cast<double>(bare.Count()) / elements;
    return preParsed && built && read;
}

// Every iteration reads the document with `read` (a whole reading or the
// pre-parse alone) into a new model and factory, made and destroyed outside
// the timed part (a model takes each id once), then reads it bare. The
// "ratio" counter is the reading's time over the bare one's, summed over the
// run; after(each) runs after every iteration. False when a reading failed.
template <typename TRead, typename TAfter>
bool TimeAgainstBareParse(benchmark::State& state, const std::string& path, Orvex::Core::IMessageLog& log,
                          bool scripts, TRead read, TAfter after)
{
    OrvexBench::CSilentLog silent;
    Orvex::AppEngine::CSkinParser bareParser(&silent);
    Clock::duration readTime{};
    Clock::duration bareTime{};
    for (auto _ : state)
    {
        auto model = std::make_unique<Orvex::AppEngine::CSkinModel>(nullptr, nullptr);
        Orvex::AppEngine::CSkinParser parser(&log);
        auto factory = std::make_unique<Orvex::AppEngine::CSkinModelFactory>(&log, &parser, model.get(), nullptr);
        if (!scripts)
            factory->SetScriptEngineFactory(nullptr);

        const Clock::time_point start = Clock::now();
        const bool built = read(*factory);
        const Clock::time_point middle = Clock::now();
        const bool bare = OrvexBench::BareParseModelDocument(bareParser, path.c_str());
        const Clock::time_point end = Clock::now();
        if (!built || !bare)
            return false;
        readTime += middle - start;
        bareTime += end - middle;
        after(middle - start);
        state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
        factory.reset();
        model.reset();
    }
    state.counters["ratio"] =
        std::chrono::duration<double>(readTime).count() / std::chrono::duration<double>(bareTime).count();
    return true;
}

void BM_ParseModelAgainstBareParse(benchmark::State& state)
{
    const std::string path = OrvexBench::WriteGeneratedModelDocument();
    // MODEL, 1,000 PARAM, 1,000 PARAM_LINK, 200 FORMULA_PARAM.
    if (path.empty() || !CountAllocationsPerElement(state, path, 2201.0, false))
    {
        state.SkipWithError("the generated document does not build");
        OrvexBench::RemoveGeneratedModelDocument(path);
        return;
    }
    CPhaseClockLog log;
    Clock::duration parseTime{};
    Clock::duration linkTime{};
    const bool timed = TimeAgainstBareParse(
        state, path, log, false,
        [&](Orvex::AppEngine::CSkinModelFactory& factory) { return factory.ParseModel(path.c_str(), true); },
        [&](Clock::duration taken) {
            parseTime += taken;
            linkTime += log.linkEnd - log.linkStart;
        });
    if (!timed)
        state.SkipWithError("the generated document does not build");
    else
        state.counters["link_share"] =
            std::chrono::duration<double>(linkTime).count() / std::chrono::duration<double>(parseTime).count();
    OrvexBench::RemoveGeneratedModelDocument(path);
}
BENCHMARK(BM_ParseModelAgainstBareParse)->UseManualTime()->Unit(benchmark::kMillisecond);

// The realistic plug-in model (288 elements with its scripts, 281 without):
// the whole reading against the bare one, in one run; range(0) 1 reads the
// scripts with the application script engine, 0 a document without them.
void BM_ParsePluginModelAgainstBareParse(benchmark::State& state)
{
    const bool scripts = state.range(0) != 0;
    const std::string path = OrvexBench::WritePluginModelDocument(scripts);
    OrvexBench::CSilentLog silent;
    const bool timed =
        !path.empty() && CountAllocationsPerElement(state, path, scripts ? 288.0 : 281.0, scripts) &&
        TimeAgainstBareParse(
            state, path, silent, scripts,
            [&](Orvex::AppEngine::CSkinModelFactory& factory) { return factory.ParseModel(path.c_str(), true); },
            [](Clock::duration) {});
    if (!timed)
        state.SkipWithError("the plug-in model does not build");
    OrvexBench::RemoveGeneratedModelDocument(path);
}
BENCHMARK(BM_ParsePluginModelAgainstBareParse)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
