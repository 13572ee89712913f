// A model read against its peer, xerces-c's own SAX2 reader with an empty
// handler on the same file (made once, only its parse timed), in one run.
// Every iteration reads the document four ways, alternated: the model
// factory's whole reading (ParseModel with the pre-parse) into a fresh model,
// the pre-parse alone into another, the project's parser with a do-nothing
// handler per element, set once ("bare": the SAX layer alone), and the plain
// xerces parse. Models and factories are made and destroyed outside the timed parts
// (a model takes each id once); nothing is kept from one reading to the next.
// Counters, each summed over the run and divided by the plain parse's time:
// "ratio" the whole reading, "preparse_ratio" the pre-parse, "sax_ratio" the
// bare reading. The generated document also reports "link_share", the part of
// the whole reading that the phase "Linking objects..." takes, where its
// 1,000 PARAM_LINK find their ends. Each document also reports the
// allocations per element of the pre-parse, the main pass and the bare
// reading, counted once outside the timed loop.
#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/AppEngine/ModelFactory/CSkinModelFactory.h"
#include "Orvex/AppEngine/SkinModel/CSkinModel.h"
#include "Support/AllocationCounting.h"
#include "Support/GeneratedModelDocument.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <functional>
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

// A fresh model with its parser and factory, made outside the timed parts.
struct CModelReading
{
    CModelReading(Orvex::Core::IMessageLog& log, bool scripts)
        : model(nullptr, nullptr), parser(&log), factory(&log, &parser, &model, nullptr)
    {
        if (!scripts)
            factory.SetScriptEngineFactory(nullptr);
    }

    Orvex::AppEngine::CSkinModel model;
    Orvex::AppEngine::CSkinParser parser;
    Orvex::AppEngine::CSkinModelFactory factory;
};

// One counted reading outside the timed loop: the allocations (operator new)
// per element of the pre-parse, of the main pass and of the bare reading.
// Without mustBuild a model read that reports errors counts as done.
bool CountAllocationsPerElement(benchmark::State& state, const std::string& path, double elements, bool scripts,
                                bool mustBuild = true)
{
    OrvexBench::CSilentLog silent;
    CModelReading reading(silent, scripts);
    OrvexBench::CScopedAllocationCounter preParse;
    const bool preParsed = reading.factory.PreParseModel(path.c_str());
    preParse.Stop();
    OrvexBench::CScopedAllocationCounter mainPass;
    const bool built = reading.factory.ParseModel(path.c_str(), true);
    mainPass.Stop();
    Orvex::AppEngine::CSkinParser bareParser(&silent);
    OrvexBench::CScopedAllocationCounter bare;
    const bool read = OrvexBench::BareParseModelDocument(bareParser, path.c_str());
    bare.Stop();
    state.counters["allocs_per_element_preparse"] = static_cast<double>(preParse.Count()) / elements;
    state.counters["allocs_per_element_main"] = static_cast<double>(mainPass.Count()) / elements;
    state.counters["allocs_per_element_bare"] = static_cast<double>(bare.Count()) / elements;
    return ((preParsed && built) || !mustBuild) && read;
}

template <typename TWork>
bool Timed(Clock::duration& total, TWork work)
{
    const Clock::time_point start = Clock::now();
    const bool done = work();
    total += Clock::now() - start;
    return done;
}

// The four readings of the document per iteration; after(whole reading's
// time) runs after each. False when a reading failed (a model read that
// reports errors only with mustBuild).
bool TimeAgainstPlainXerces(benchmark::State& state, const std::string& path, Orvex::Core::IMessageLog& log,
                            bool scripts, const std::function<void(Clock::duration)>& after, bool mustBuild = true)
{
    OrvexBench::CSilentLog silent;
    OrvexBench::CPlainXercesReader plain;
    Orvex::AppEngine::CSkinParser bareParser(&silent);
    OrvexBench::SetBareHandlers(bareParser);
    Clock::duration wholeTime{};
    Clock::duration preParseTime{};
    Clock::duration bareTime{};
    Clock::duration plainTime{};
    for (auto _ : state)
    {
        auto whole = std::make_unique<CModelReading>(log, scripts);
        auto preParse = std::make_unique<CModelReading>(silent, scripts);
        const Clock::duration before = wholeTime;
        const bool read =
            Timed(wholeTime, [&] { return whole->factory.ParseModel(path.c_str(), true) || !mustBuild; }) &&
            Timed(plainTime, [&] { return plain.Parse(path.c_str()); }) &&
            Timed(preParseTime, [&] { return preParse->factory.PreParseModel(path.c_str()) || !mustBuild; }) &&
            Timed(bareTime, [&] { return bareParser.ParseFile(path.c_str()); });
        if (!read)
            return false;
        after(wholeTime - before);
        state.SetIterationTime(std::chrono::duration<double>(wholeTime - before).count());
        whole.reset();
        preParse.reset();
    }
    const double plainSeconds = std::chrono::duration<double>(plainTime).count();
    state.counters["ratio"] = std::chrono::duration<double>(wholeTime).count() / plainSeconds;
    state.counters["preparse_ratio"] = std::chrono::duration<double>(preParseTime).count() / plainSeconds;
    state.counters["sax_ratio"] = std::chrono::duration<double>(bareTime).count() / plainSeconds;
    return true;
}

// The generated document: MODEL, 1,000 PARAM, 1,000 PARAM_LINK, 200
// FORMULA_PARAM.
void BM_ReadModelAgainstPlainXerces(benchmark::State& state)
{
    const std::string path = OrvexBench::WriteGeneratedModelDocument();
    if (path.empty() || !CountAllocationsPerElement(state, path, 2201.0, false))
    {
        state.SkipWithError("the generated document does not build");
        OrvexBench::RemoveGeneratedModelDocument(path);
        return;
    }
    CPhaseClockLog log;
    Clock::duration parseTime{};
    Clock::duration linkTime{};
    const bool timed = TimeAgainstPlainXerces(state, path, log, false, [&](Clock::duration taken) {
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
BENCHMARK(BM_ReadModelAgainstPlainXerces)->UseManualTime()->Unit(benchmark::kMillisecond);

// The realistic plug-in model (288 elements with its scripts, 281 without);
// range(0) 1 reads the scripts with the application script engine, 0 a
// document without them.
void BM_ReadPluginModelAgainstPlainXerces(benchmark::State& state)
{
    const bool scripts = state.range(0) != 0;
    const std::string path = OrvexBench::WritePluginModelDocument(scripts);
    OrvexBench::CSilentLog silent;
    const bool timed = !path.empty() && CountAllocationsPerElement(state, path, scripts ? 288.0 : 281.0, scripts) &&
                       TimeAgainstPlainXerces(state, path, silent, scripts, [](Clock::duration) {});
    if (!timed)
        state.SkipWithError("the plug-in model does not build");
    OrvexBench::RemoveGeneratedModelDocument(path);
}
BENCHMARK(BM_ReadPluginModelAgainstPlainXerces)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A model of the tests' data: every kind of link over a few values (20
// elements). Some of its ends are missing on purpose, so the read reports
// errors; it still reads and builds every element.
void BM_ReadTestModelAgainstPlainXerces(benchmark::State& state)
{
    const std::string path = OrvexBench::CopyTestModelDocument();
    OrvexBench::CSilentLog silent;
    const bool timed = !path.empty() && CountAllocationsPerElement(state, path, 20.0, false, false) &&
                       TimeAgainstPlainXerces(state, path, silent, false, [](Clock::duration) {}, false);
    if (!timed)
        state.SkipWithError("the tests' model does not parse");
    OrvexBench::RemoveGeneratedModelDocument(path);
}
BENCHMARK(BM_ReadTestModelAgainstPlainXerces)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
