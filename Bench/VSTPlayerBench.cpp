// The VST 2 player's block (processReplacing of a CVSTPlug over the gain
// package's script) against the scripting filter's own Process over the
// same script, stereo at 48 kHz: see PlayerBenchBaseline.h for the timing
// and the counters. Also the cost of a new player instance, time and
// memory, against the scripting filter's own over the same script.
#include "PlayerBenchBaseline.h"
#include "Common/OrvexExt/VSTPlugin/CVSTPlug.h"
#include "Filters/Player/CHalvanePlayer.h"
#include "Filters/Player/PlayerPackageBuilder.h"
#include "Orvex/Audio/Plugin/PluginDefinition.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <vector>

namespace
{

using OrvexExt::VSTPlugin::CVSTPlug;

VstIntPtr BenchHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

void BM_VstPlayerBlock(benchmark::State& state)
{
    const auto samples = static_cast<std::int32_t>(state.range(0));
    HalvaneBench::CPlayerBlockBaseline baseline(samples);
    OrvexTest::CManualTimerProvider timers;
    Orvex::Audio::Plugin::PluginDefinition definition;
    PluginsFilters::CHalvaneFilter* filter = HalvaneBench::MakeGainPackageFilter();
    definition.filter = filter;
    OrvexExt::VSTPlugin::VSTPlugEnvironment environment{HalvaneBench::PlayerBenchHome().settings.get(), &timers};
    CVSTPlug effect(&BenchHost, definition, environment);
    AEffect* record = effect.getAeffect();
    record->dispatcher(record, effSetSampleRate, 0, 0, nullptr, 48000.0F);
    record->dispatcher(record, effSetBlockSize, 0, samples, nullptr, 0.0F);
    record->dispatcher(record, effMainsChanged, 0, 1, nullptr, 0.0F);

    std::vector<std::vector<float>> in(2, std::vector<float>(static_cast<std::size_t>(samples)));
    std::vector<std::vector<float>> out = in;
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    HalvaneBench::CMusicBlocks signal = HalvaneBench::MakePlayerBenchSignal(samples);
    baseline.Measure(
        state, *filter,
        [&] {
            for (int c = 0; c < 2; ++c)
                for (std::int32_t k = 0; k < samples; ++k)
                    in[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)] = signal.At(c, k);
            signal.Advance();
        },
        [&] {
            record->processReplacing(record, inputs, outputs, samples);
            benchmark::DoNotOptimize(out[0].data());
        });
}

BENCHMARK(BM_VstPlayerBlock)->Apply(HalvaneBench::PlayerBenchArguments);
BENCHMARK(BM_VstPlayerBlock)->Apply(HalvaneBench::PacedPlayerBenchArguments);

// A new player instance: a VST 2 player over the gain package made,
// its rate and block size set, switched on and run block by block until its
// script runs, against the same for the scripting filter alone over the same
// script (its load and JIT build: what any instance costs at least), in the
// same run. range(0) instances are alive at once, made one after the other:
// the figures are per instance, the first instance of the process made before
// the timing. Counters: "ms" and "filter_ms" per instance, "ratio", "heap_MB"
// and "filter_heap_MB" (heap in use per live instance, every thread's arena)
// and "rss_MB" (the process's resident growth per instance).
std::uint64_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

std::uint64_t ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::uint64_t size = 0;
    std::uint64_t resident = 0;
    statm >> size >> resident;
    return resident * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

// The gain script exported once into the bench's home as a stereo package;
// its script folder, empty when the package does not read.
const std::string& GainPackageScriptFolder()
{
    static const std::string folder = [] {
        const Halvane::Testing::CPlayerPackageBuilder builder(HalvaneBench::PlayerBenchHome().root + "/players",
                                                              "Gain");
        builder.CopyScript(HALVANE_SOURCE_DIR "/Resources/dsp-scripts/gain.cxx");
        PluginsFilters::CHlvPlayerProject record = Halvane::Testing::CPlayerPackageBuilder::Record();
        // The script's own parameters, the generic ones kept, as the filter
        // alone runs it.
        record.config.useCustomParameters = true;
        const Orvex::Audio::DSP::CIOConfiguration stereo(2, 2, "Stereo");
        const Orvex::Audio::DSP::IIOConfiguration* list[] = {&stereo};
        record.config.audioConfiguration = Orvex::Audio::DSP::CProcessInfo(1, list, 0);
        PluginsFilters::CHlvPlayerProject loaded;
        const bool ok = builder.WritePackage(record) &&
                        PluginsFilters::CHalvanePlayer::LoadPackage(loaded, builder.ScriptFolder().c_str());
        return ok ? builder.ScriptFolder() : std::string();
    }();
    return folder;
}

// The player filter of the package, as a player module makes it; null when
// the package does not read.
PluginsFilters::CHalvaneFilter* MakeGainPlayer()
{
    const std::string& folder = GainPackageScriptFolder();
    PluginsFilters::CHlvPlayerProject package;
    if (folder.empty() || !PluginsFilters::CHalvanePlayer::LoadPackage(package, folder.c_str()))
        return nullptr;
    return new PluginsFilters::CHalvanePlayer(package, folder.c_str());
}

struct PlayerInstance
{
    PlayerInstance() : filter(MakeGainPlayer())
    {
        if (filter == nullptr)
            return;
        definition.filter = filter;
        OrvexExt::VSTPlugin::VSTPlugEnvironment environment{HalvaneBench::PlayerBenchHome().settings.get(), &timers};
        effect = std::make_unique<CVSTPlug>(&BenchHost, definition, environment);
        AEffect* record = effect->getAeffect();
        record->dispatcher(record, effSetSampleRate, 0, 0, nullptr, 48000.0F);
        record->dispatcher(record, effSetBlockSize, 0, kInstanceBlock, nullptr, 0.0F);
        record->dispatcher(record, effMainsChanged, 0, 1, nullptr, 0.0F);
        float* inputs[2] = {in[0], in[1]};
        float* outputs[2] = {out[0], out[1]};
        ready = Halvane::Testing::RunUntilTheScriptRuns(
            *filter, [&] { record->processReplacing(record, inputs, outputs, kInstanceBlock); });
    }

    static constexpr std::int32_t kInstanceBlock = 64;
    OrvexTest::CManualTimerProvider timers;
    Orvex::Audio::Plugin::PluginDefinition definition;
    PluginsFilters::CHalvaneFilter* filter;
    std::unique_ptr<CVSTPlug> effect;
    float in[2][kInstanceBlock] = {};
    float out[2][kInstanceBlock] = {};
    bool ready = false;
};

void BM_PlayerInstance(benchmark::State& state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    // The process's first instance pays for what every later one shares.
    {
        const PlayerInstance first;
        const HalvaneBench::CPlayerBlockBaseline firstFilter(64);
        if (!first.ready)
        {
            state.SkipWithError("the gain package does not read, or its script does not run in the player");
            return;
        }
    }
    double seconds = 0.0;
    double filterSeconds = 0.0;
    double heap = 0.0;
    double filterHeap = 0.0;
    double resident = 0.0;
    for (auto _ : state)
    {
        std::vector<std::unique_ptr<PlayerInstance>> players;
        std::vector<std::unique_ptr<HalvaneBench::CPlayerBlockBaseline>> filters;
        players.reserve(count);
        filters.reserve(count);
        const std::uint64_t heapStart = HeapInUse();
        const std::uint64_t residentStart = ResidentBytes();
        auto start = std::chrono::steady_clock::now();
        for (std::size_t k = 0; k < count; ++k)
            players.push_back(std::make_unique<PlayerInstance>());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        heap += static_cast<double>(HeapInUse() - heapStart);
        resident += static_cast<double>(ResidentBytes() - residentStart);
        const std::uint64_t filterHeapStart = HeapInUse();
        start = std::chrono::steady_clock::now();
        for (std::size_t k = 0; k < count; ++k)
            filters.push_back(std::make_unique<HalvaneBench::CPlayerBlockBaseline>(64));
        filterSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        filterHeap += static_cast<double>(HeapInUse() - filterHeapStart);
        for (const auto& player : players)
            if (!player->ready)
                state.SkipWithError("the gain package does not read, or its script does not run in the player");
        state.PauseTiming();
        players.clear();
        filters.clear();
        state.ResumeTiming();
    }
    const double made = static_cast<double>(state.iterations()) * static_cast<double>(count);
    state.counters["ms"] = seconds * 1e3 / made;
    state.counters["filter_ms"] = filterSeconds * 1e3 / made;
    state.counters["ratio"] = filterSeconds > 0.0 ? seconds / filterSeconds : 0.0;
    state.counters["heap_MB"] = heap / made / 1e6;
    state.counters["filter_heap_MB"] = filterHeap / made / 1e6;
    state.counters["rss_MB"] = resident / made / 1e6;
    state.SetLabel("VST 2 player, gain.cxx JIT");
}

} // namespace

BENCHMARK(BM_PlayerInstance)->Arg(1)->Arg(16)->ArgName("instances")->Iterations(5)->UseRealTime();
