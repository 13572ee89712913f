// The model factory's pre-parse pass against a bare reading of the same
// document by the same parser with a do-nothing handler per element, timed in
// one run: the ratio is what recording the referenced ids costs on top of
// reading. The document: 1,000 PARAM, 1,000 PARAM_LINK, 200 FORMULA_PARAM.
#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/AppEngine/ModelFactory/CSkinModelFactory.h"
#include "Orvex/AppEngine/SkinModel/CSkinModel.h"
#include "Support/GeneratedModelDocument.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace
{

void BM_PreParseModelAgainstBareParse(benchmark::State& state)
{
    const std::string path = OrvexBench::WriteGeneratedModelDocument();
    if (path.empty())
    {
        state.SkipWithError("cannot write the generated document");
        return;
    }
    OrvexBench::CSilentLog log;
    Orvex::AppEngine::CSkinParser parser(&log);
    Orvex::AppEngine::CSkinModel model(nullptr, nullptr);
    Orvex::AppEngine::CSkinModelFactory factory(&log, &parser, &model, nullptr);
    factory.SetScriptEngineFactory(nullptr);

    using Clock = std::chrono::steady_clock;
    Clock::duration preParseTime{};
    Clock::duration bareTime{};
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        const bool preParsed = factory.PreParseModel(path.c_str());
        const Clock::time_point middle = Clock::now();
        const bool read = OrvexBench::BareParseModelDocument(parser, path.c_str());
        const Clock::time_point end = Clock::now();
        if (!preParsed || !read)
        {
            state.SkipWithError("the generated document does not parse");
            break;
        }
        preParseTime += middle - start;
        bareTime += end - middle;
        state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
    }
    state.counters["ratio"] =
        std::chrono::duration<double>(preParseTime).count() / std::chrono::duration<double>(bareTime).count();
    OrvexBench::RemoveGeneratedModelDocument(path);
}
BENCHMARK(BM_PreParseModelAgainstBareParse)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
