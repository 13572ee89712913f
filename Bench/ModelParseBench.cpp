// The model factory's whole reading of the generated document (pre-parse,
// main pass and build, ParseModel with the pre-parse) into a fresh model,
// against a bare reading of the same file by the same parser with a
// do-nothing handler per element, timed in one run. "ratio" is the whole
// reading over the bare one; "link_share" the part of the whole reading that
// the phase "Linking objects..." takes (from its announcement to the next
// one), where the 1,000 PARAM_LINK find their ends.
#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/AppEngine/ModelFactory/CSkinModelFactory.h"
#include "Orvex/AppEngine/SkinModel/CSkinModel.h"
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

void BM_ParseModelAgainstBareParse(benchmark::State& state)
{
    const std::string path = OrvexBench::WriteGeneratedModelDocument();
    if (path.empty())
    {
        state.SkipWithError("cannot write the generated document");
        return;
    }
    CPhaseClockLog log;
    OrvexBench::CSilentLog silent;
    Orvex::AppEngine::CSkinParser bareParser(&silent);

    Clock::duration parseTime{};
    Clock::duration linkTime{};
    Clock::duration bareTime{};
    for (auto _ : state)
    {
        // A model takes each id once: every reading builds into a new one,
        // made and destroyed outside the timed part.
        auto model = std::make_unique<Orvex::AppEngine::CSkinModel>(nullptr, nullptr);
        Orvex::AppEngine::CSkinParser parser(&log);
        auto factory = std::make_unique<Orvex::AppEngine::CSkinModelFactory>(&log, &parser, model.get(), nullptr);
        factory->SetScriptEngineFactory(nullptr);

        const Clock::time_point start = Clock::now();
        const bool built = factory->ParseModel(path.c_str(), true);
        const Clock::time_point middle = Clock::now();
        const bool read = OrvexBench::BareParseModelDocument(bareParser, path.c_str());
        const Clock::time_point end = Clock::now();
        if (!built || !read)
        {
            state.SkipWithError("the generated document does not build");
            break;
        }
        parseTime += middle - start;
        linkTime += log.linkEnd - log.linkStart;
        bareTime += end - middle;
        state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
        factory.reset();
        model.reset();
    }
    const double parseSeconds = std::chrono::duration<double>(parseTime).count();
    state.counters["ratio"] = parseSeconds / std::chrono::duration<double>(bareTime).count();
    state.counters["link_share"] = std::chrono::duration<double>(linkTime).count() / parseSeconds;
    OrvexBench::RemoveGeneratedModelDocument(path);
}
BENCHMARK(BM_ParseModelAgainstBareParse)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
