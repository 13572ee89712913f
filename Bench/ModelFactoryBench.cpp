// The model factory's pre-parse pass against a bare reading of the same
// document by the same parser with a do-nothing handler per element, timed in
// one run: the ratio is what recording the referenced ids costs on top of
// reading. The document: 1,000 PARAM, 1,000 PARAM_LINK, 200 FORMULA_PARAM.
#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/AppEngine/ModelFactory/CSkinModelFactory.h"
#include "Orvex/AppEngine/SkinModel/CSkinModel.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/Core/TIArgReturnCommand.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{

class CSilentLog : public Orvex::Core::IMessageLog
{
public:
    void LogMessage(int, const char*, unsigned) override {}
};

class CNothingHandler : public Orvex::Core::TIArgReturnCommand<bool, const Orvex::Containers::IConstNamedAttributes&>
{
public:
    bool Execute(const Orvex::Containers::IConstNamedAttributes&) override { return true; }
};

// The generated document as a file in a temporary folder; its path.
std::string GeneratedModelFile()
{
    std::string text = "<MODEL id='bench'>\n";
    char line[200];
    for (int i = 0; i < 1000; ++i)
    {
        std::snprintf(line, sizeof line, "<PARAM id='p%d' min='0' max='1' default='0.5'%s/>\n", i,
                      i % 10 == 0 ? " persistent='1'" : "");
        text += line;
    }
    for (int i = 0; i < 1000; ++i)
    {
        std::snprintf(line, sizeof line, "<PARAM_LINK from='p%d' to='p%d'/>\n", i, (i * 7 + 3) % 1000);
        text += line;
    }
    for (int i = 0; i < 200; ++i)
    {
        std::snprintf(line, sizeof line, "<FORMULA_PARAM id='f%d' formula='p%d*2 + p%d'/>\n", i, i, i + 1);
        text += line;
    }
    text += "</MODEL>\n";
    char pattern[] = "/tmp/halvane-bench-model-XXXXXX";
    const char* folder = mkdtemp(pattern);
    if (folder == nullptr)
        return {};
    const std::string path = std::string(folder) + "/model.velum";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return {};
    std::fputs(text.c_str(), file);
    std::fclose(file);
    return path;
}

void BM_PreParseModelAgainstBareParse(benchmark::State& state)
{
    const std::string path = GeneratedModelFile();
    if (path.empty())
    {
        state.SkipWithError("cannot write the generated document");
        return;
    }
    CSilentLog log;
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
        parser.ResetHandlers();
        parser.SetRootElementName("MODEL");
        for (const char* name : {"MODEL", "PARAM", "PARAM_LINK", "FORMULA_PARAM"})
            parser.SetStartElementCommand(name, new CNothingHandler);
        const Clock::time_point bareStart = Clock::now();
        const bool read = parser.ParseFile(path.c_str());
        const Clock::time_point end = Clock::now();
        if (!preParsed || !read)
        {
            state.SkipWithError("the generated document does not parse");
            break;
        }
        preParseTime += middle - start;
        bareTime += end - bareStart;
        state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
    }
    state.counters["ratio"] =
        std::chrono::duration<double>(preParseTime).count() / std::chrono::duration<double>(bareTime).count();
    std::remove(path.c_str());
}
BENCHMARK(BM_PreParseModelAgainstBareParse)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
