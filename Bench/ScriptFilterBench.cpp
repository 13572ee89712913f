// The scripting filter on the audio path, in three groups:
// - the example scripts (gain and biquad low-pass, per block and per sample),
//   the low-pass with its state in locals and a gain that walks the block
//   frame by frame, stereo, 64 and 512 samples, on the script JIT and on the
//   virtual machine, against the same processing in C++, timed on the script
//   implementation's calls alone;
// - the engine guard's hand-over (an empty command through the worker and
//   back) against calling the command directly, mean and 99th percentile;
// - the filter's overhead: Process of a 64-sample stereo block around an
//   empty processBlock script, hand-over included, as fractions of the
//   real-time budget of the block at 48 kHz, back to back, and at the pace of
//   a device against a native block at the same pace;
// - the scripts against native code through the filter's Process, meters
//   off and on;
// - the gain script with the meters on against the same with them off.
#include "Filters/CASImpl.h"
#include "Filters/CHalvaneFilter.h"
#include "Orvex/Audio/DSP/CFilterProperties.h"
#include "Orvex/Audio/DSP/FilterPropertyKind.h"
#include "Orvex/Audio/DSP/ProcessingSetup.h"
#include "Orvex/AngelScriptEngine/CASEngine.h"
#include "Orvex/Core/MTRefCountItem.h"
#include "Orvex/CoreUtilities/CMemMessageLog.h"
#include "Orvex/System/CSingleThreadInvoker.h"

#include "AudioBenchRatio.h"
#include "Orvex/Audio/Support/AudioTestSupport.h"
#include "Support/BlockTimings.h"
#include "Support/MusicSignal.h"
#include "Support/ExampleReferences.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

using PluginsFilters::CHalvaneFilter;
using Clock = std::chrono::steady_clock;
namespace DSP = Orvex::Audio::DSP;

constexpr int kChannels = 2;
constexpr double kRate = 48000.0;
const std::string kSources = HALVANE_SOURCE_DIR "/";

float Signal(int c, int k)
{
    return 0.5F * std::sin(0.01F * static_cast<float>(k + 17 * c));
}

// The channels of a stereo block, as the references read and write them.
struct StereoPointers
{
    StereoPointers(const Orvex::Audio::CAudioData& in, Orvex::Audio::CAudioData& out)
    {
        for (int c = 0; c < kChannels; ++c)
        {
            inputs[c] = in.GetStream(c).GetSamples();
            outputs[c] = out.GetStream(c).GetWriteSamples();
        }
    }

    const float* inputs[kChannels] = {};
    float* outputs[kChannels] = {};
};

// Scripts log and look for folders under HOME: the benchmarks keep them in a
// folder of their own.
void UseScratchHome()
{
    static const bool done = [] {
        const std::filesystem::path home = std::filesystem::temp_directory_path() / "halvane-bench-home";
        std::filesystem::create_directories(home / "docs");
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", (home / "docs").c_str(), 1);
        return true;
    }();
    (void)done;
}

// One example's implementation, loaded for a stereo layout of n samples.
struct LoadedExample
{
    explicit LoadedExample(const char* file, int n, double parameter)
    {
        metadata.audioInputsCount = kChannels;
        metadata.audioOutputsCount = kChannels;
        metadata.maxBlockSize = n;
        metadata.blockBufferLength = n;
        metadata.sampleRate = kRate;
        metadata.inputDeclarations.resize(1);
        impl = std::make_unique<CHalvaneFilter::CASImpl>(metadata);
        loaded = impl->Load((kSources + file).c_str(), log);
        values[0] = parameter;
        metadata.inputParamValues = values;
        loaded = loaded && impl->UpdateInputs();
    }

    CHalvaneFilter::ScriptMetadata metadata;
    Orvex::CoreUtilities::CMemMessageLog log;
    std::unique_ptr<CHalvaneFilter::CASImpl> impl;
    double values[1] = {};
    bool loaded = false;
};

// Runs the frames of one block through processSample, as the filter does.
class CFrameWalker
{
public:
    CFrameWalker(const Orvex::Audio::CAudioData& in, Orvex::Audio::CAudioData& out)
    {
        for (int c = 0; c < kChannels; ++c)
        {
            m_inputs[c] = in.GetStream(c).GetSamples();
            m_outputs[c] = out.GetStream(c).GetWriteSamples();
            m_strides[c] = 1;
        }
        m_frame.inputs = m_inputs;
        m_frame.inputsCount = kChannels;
        m_frame.inputStrides = m_strides;
        m_frame.inputPositions = m_inPositions;
        m_frame.outputs = m_outputs;
        m_frame.outputsCount = kChannels;
        m_frame.outputStrides = m_strides;
        m_frame.outputPositions = m_outPositions;
    }

    bool Run(CHalvaneFilter::IDSPScriptImpl& impl, int n)
    {
        bool ok = impl.ClearIOSample();
        for (int c = 0; c < kChannels; ++c)
            m_inPositions[c] = m_outPositions[c] = 0;
        for (int k = 0; k < n; ++k)
        {
            ok = impl.processSample(m_frame) && ok;
            for (int c = 0; c < kChannels; ++c)
            {
                ++m_inPositions[c];
                ++m_outPositions[c];
            }
        }
        return ok;
    }

private:
    const float* m_inputs[kChannels] = {};
    float* m_outputs[kChannels] = {};
    std::int32_t m_strides[kChannels] = {};
    std::int32_t m_inPositions[kChannels] = {};
    std::int32_t m_outPositions[kChannels] = {};
    CHalvaneFilter::SampleFrameChannels m_frame;
};

// The scripts timed against native code, each with the C++ reference it
// computes: gain or low-pass.
struct ScriptForm
{
    const char* file;
    bool lowPass;
    bool perSample;
};

const ScriptForm kForms[] = {
    {"Resources/dsp-scripts/gain.cxx", false, false},
    {"Resources/dsp-scripts/biquad-lowpass.cxx", true, false},
    {"Bench/Support/biquad-lowpass-locals.cxx", true, false},
    {"Bench/Support/gain-frame-loop.cxx", false, false},
    {"Resources/dsp-scripts/gain-sample.cxx", false, true},
    {"Resources/dsp-scripts/biquad-lowpass-sample.cxx", true, true},
};

// Loads with the script JIT on or off, and puts the setting back.
std::unique_ptr<LoadedExample> LoadWithJIT(bool jit, const char* file, int n, double parameter)
{
    const bool was = Orvex::AngelScriptEngine::CASEngine::IsScriptJITEnabled();
    Orvex::AngelScriptEngine::CASEngine::SetScriptJIT(jit);
    auto example = std::make_unique<LoadedExample>(file, n, parameter);
    Orvex::AngelScriptEngine::CASEngine::SetScriptJIT(was);
    return example;
}

// range(0): samples; range(1): the form in kForms; range(2): 1 on the JIT,
// 0 on the virtual machine. "ratio" is script time / native time; the input
// is read afresh by every call, so nothing decays towards denormals.
void ScriptAgainstNativeBench(benchmark::State& state)
{
    UseScratchHome();
    const int n = static_cast<int>(state.range(0));
    const ScriptForm& form = kForms[state.range(1)];
    const bool jit = state.range(2) != 0;
    const double parameter = form.lowPass ? 2500.0 : 0.5;
    const auto example = LoadWithJIT(jit, form.file, n, parameter);
    if (!example->loaded)
    {
        state.SkipWithError("the script did not load");
        return;
    }
    auto in = OrvexTest::Audio::MakeStreams(kChannels, n, Signal);
    auto out = OrvexTest::Audio::MakeZeroStreams(kChannels, n);
    auto nativeOut = OrvexTest::Audio::MakeZeroStreams(kChannels, n);
    const DSP::FilterProcessData block = OrvexTest::Audio::MakeBlock(in.get(), out.get(), n);
    CFrameWalker walker(*in, *out);
    const StereoPointers native(*in, *nativeOut);
    const OrvexTest::CGainReference gain(parameter);
    OrvexTest::CLowPassReference lowPassNative(parameter, kRate);
    HalvaneBench::MeasureAgainstBaseline(
        state,
        [&] {
            const bool ok = form.perSample ? walker.Run(*example->impl, n) : example->impl->processBlock(block);
            benchmark::DoNotOptimize(ok);
        },
        [&] {
            if (form.lowPass)
                lowPassNative.Process(native.inputs, native.outputs, kChannels, n);
            else
                gain.Process(native.inputs, native.outputs, kChannels, n);
            benchmark::ClobberMemory();
        },
        n);
    const std::string path = form.file;
    state.SetLabel(path.substr(path.rfind('/') + 1) + (jit ? " JIT" : " VM"));
}
BENCHMARK(ScriptAgainstNativeBench)
    ->ArgsProduct({{64, 512}, {0, 1, 2, 3, 4, 5}, {1, 0}})
    ->ArgNames({"samples", "form", "jit"});

class CEmptyCommand : public Orvex::Core::ICommand
{
public:
    void Execute() override { benchmark::ClobberMemory(); }
};

void HandOverBench(benchmark::State& state)
{
    Orvex::System::CSingleThreadInvoker worker(1.0f);
    CEmptyCommand command;
    HalvaneBench::CBlockTimings handOver(1u << 20);
    HalvaneBench::CBlockTimings direct(1u << 20);
    for (auto _ : state)
    {
        handOver.Time([&] { worker.Invoke(&command, false); });
        direct.Time([&] { command.Execute(); });
    }
    state.counters["mean_us"] = handOver.Mean() * 1e6;
    state.counters["p99_us"] = handOver.Percentile99() * 1e6;
    state.counters["direct_mean_us"] = direct.Mean() * 1e6;
    state.counters["direct_p99_us"] = direct.Percentile99() * 1e6;
    state.counters["ratio"] = direct.Mean() > 0.0 ? handOver.Mean() / direct.Mean() : 0.0;
}
BENCHMARK(HandOverBench)->UseRealTime();

// A scripting filter around one script, stereo, blocks of up to n samples,
// its parameters at the script's defaults; the JIT setting is put back
// after the load.
struct LoadedFilter
{
    LoadedFilter(const std::filesystem::path& script, int n, bool jit, bool meters)
    {
        UseScratchHome();
        folder = script.parent_path().string();
        name = script.filename().string();
        CHalvaneFilter::FilterSetup setup;
        setup.scriptsFolder = folder.c_str();
        setup.defaultScriptName = name.c_str();
        setup.enableMeters = meters;
        // The script's own parameters at its declared defaults, as an
        // exported package has them: the program's generic ones start at 0,
        // which would time the gain silencing its block.
        setup.useScriptParameters = true;
        const bool was = Orvex::AngelScriptEngine::CASEngine::IsScriptJITEnabled();
        Orvex::AngelScriptEngine::CASEngine::SetScriptJIT(jit);
        filter = std::make_unique<CHalvaneFilter>(setup, kChannels, kChannels);
        DSP::ProcessingSetup processing;
        processing.maxBlockSize = n;
        processing.inputsCount = kChannels;
        processing.outputsCount = kChannels;
        filter->SetProcessingSetup(kRate, processing);
        DSP::CFilterProperties properties;
        properties.LoadDefaults(*filter);
        filter->ApplyProperties(properties);
        properties.ReleaseItems();
        Orvex::AngelScriptEngine::CASEngine::SetScriptJIT(was);
    }

    std::string folder;
    std::string name;
    std::unique_ptr<CHalvaneFilter> filter;
};

std::filesystem::path EmptyScript()
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "halvane-bench-scripts";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "empty.cxx") << "void processBlock(BlockData& data) {}\n";
    return folder / "empty.cxx";
}

// The blocks of HalvaneBench::CMusicBlocks over one output, which a side of
// a benchmark plays in turn, each side with a Cycle of its own, so sides that
// made the same number of calls last read the same block. Eight blocks of
// stereo input are 4 KB at 64 samples and 32 KB at 512: a host's input is
// hot too, written just before the block.
class CBlockRing
{
public:
    static constexpr int kBlocks = HalvaneBench::CMusicBlocks::kBlocks;

    CBlockRing(int n, Orvex::Audio::CAudioData& out)
    {
        HalvaneBench::CMusicBlocks music(kChannels, n, kRate);
        for (int b = 0; b < kBlocks; ++b)
        {
            m_inputs.push_back(
                OrvexTest::Audio::MakeStreams(kChannels, n, [&music](int c, int k) { return music.At(c, k); }));
            m_blocks.push_back(OrvexTest::Audio::MakeBlock(m_inputs.back().get(), &out, n));
            music.Advance();
        }
    }

    const Orvex::Audio::CAudioData& Input(int b) const { return *m_inputs[static_cast<std::size_t>(b)]; }
    const DSP::FilterProcessData& Block(int b) const { return m_blocks[static_cast<std::size_t>(b)]; }

    // One side's place in the ring.
    class Cycle
    {
    public:
        int Next()
        {
            const int b = m_next;
            m_next = b + 1 == kBlocks ? 0 : b + 1;
            return b;
        }

    private:
        int m_next = 0;
    };

private:
    std::vector<std::unique_ptr<Orvex::Audio::CAudioData>> m_inputs;
    std::vector<DSP::FilterProcessData> m_blocks;
};

// Whether the filter's last block wrote what the native gain at 1 wrote: a
// filter that ran silent (a parameter at 0) or passed nothing would be
// timed doing less than what it is compared with.
bool MatchesNative(const Orvex::Audio::CAudioData& out, const Orvex::Audio::CAudioData& nativeOut, int n)
{
    for (int c = 0; c < kChannels; ++c)
    {
        const float* filtered = out.GetStream(c).GetSamples();
        const float* expected = nativeOut.GetStream(c).GetSamples();
        for (int i = 0; i < n; ++i)
            if (std::fabs(filtered[i] - expected[i]) > 1e-6F)
                return false;
    }
    return true;
}

// A value the compiler cannot see through, so a native baseline built from it
// computes at run time what the script computes.
double Opaque(double value)
{
    benchmark::DoNotOptimize(value);
    return value;
}

// What the scripts compute at their default parameters (gain 1, low-pass at
// 1000 Hz), in C++ over the same float streams. The parameters come in
// opaque: a gain the compiler knows to be 1 turns the baseline into a copy.
class CNativeForm
{
public:
    CNativeForm(bool lowPass, const Orvex::Audio::CAudioData& in, Orvex::Audio::CAudioData& out) : m_lowPass(lowPass)
    {
        m_pointers.emplace_back(in, out);
    }
    // Over a ring's blocks in turn, as the filter beside it plays them.
    CNativeForm(bool lowPass, const CBlockRing& ring, Orvex::Audio::CAudioData& out) : m_lowPass(lowPass)
    {
        for (int b = 0; b < CBlockRing::kBlocks; ++b)
            m_pointers.emplace_back(ring.Input(b), out);
    }

    void Process(int n)
    {
        const StereoPointers& pointers = m_pointers[m_next];
        m_next = m_next + 1 == m_pointers.size() ? 0 : m_next + 1;
        if (m_lowPass)
            m_filter.Process(pointers.inputs, pointers.outputs, kChannels, n);
        else
            m_gain.Process(pointers.inputs, pointers.outputs, kChannels, n);
        benchmark::ClobberMemory();
    }

private:
    bool m_lowPass;
    std::vector<StereoPointers> m_pointers;
    std::size_t m_next = 0;
    OrvexTest::CGainReference m_gain{Opaque(1.0)};
    OrvexTest::CLowPassReference m_filter{Opaque(1000.0), kRate};
};

// As ScriptAgainstNativeBench, through the filter's Process: range(3) 1 with
// the peak meters on. The block's parameters, denormal mode, guard and
// copies are all in the script's time.
void FilterScriptAgainstNativeBench(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const ScriptForm& form = kForms[state.range(1)];
    const bool jit = state.range(2) != 0;
    const bool meters = state.range(3) != 0;
    const LoadedFilter loaded(kSources + form.file, n, jit, meters);
    if (!loaded.filter->IsScriptOk())
    {
        state.SkipWithError("the script did not load");
        return;
    }
    auto out = OrvexTest::Audio::MakeZeroStreams(kChannels, n);
    auto nativeOut = OrvexTest::Audio::MakeZeroStreams(kChannels, n);
    const CBlockRing ring(n, *out);
    CBlockRing::Cycle cycle;
    CNativeForm native(form.lowPass, ring, *nativeOut);
    HalvaneBench::MeasureAgainstBaseline(
        state, [&] { loaded.filter->Process(ring.Block(cycle.Next())); }, [&] { native.Process(n); }, n);
    const std::string path = form.file;
    state.SetLabel(path.substr(path.rfind('/') + 1) + (jit ? " JIT" : " VM") + (meters ? " meters" : ""));
}
BENCHMARK(FilterScriptAgainstNativeBench)
    ->ArgsProduct({{64, 512}, {0, 1, 2, 3, 4, 5}, {1, 0}, {0, 1}})
    ->ArgNames({"samples", "form", "jit", "meters"});

// Process of a 64-sample stereo block around an empty processBlock script,
// back to back, as fractions of the block's real-time budget at 48 kHz.
void FilterOverheadBench(benchmark::State& state)
{
    constexpr int n = 64;
    const LoadedFilter loaded(EmptyScript(), n, true, true);
    if (!loaded.filter->IsScriptOk())
    {
        state.SkipWithError("the empty script did not load");
        return;
    }

    auto out = OrvexTest::Audio::MakeZeroStreams(kChannels, n);
    const CBlockRing ring(n, *out);
    CBlockRing::Cycle cycle;
    HalvaneBench::CBlockTimings process(1u << 20);
    for (auto _ : state)
    {
        const DSP::FilterProcessData& block = ring.Block(cycle.Next());
        process.Time([&] { loaded.filter->Process(block); });
    }
    const double budget = n / kRate;
    state.counters["mean_us"] = process.Mean() * 1e6;
    state.counters["p99_us"] = process.Percentile99() * 1e6;
    state.counters["mean_of_budget"] = process.Mean() / budget;
    state.counters["p99_of_budget"] = process.Percentile99() / budget;
}
BENCHMARK(FilterOverheadBench)->UseRealTime();

// Blocks at a device's pace: Process of 64-sample stereo blocks, each at the
// start of its period at 48 kHz (the thread sleeps until then), around an
// empty script (range 0) or the example gain (range 1), meters on (range(1)
// 1; the empty script with them off shows the filter's share alone), against
// the native gain over the same block at the same pace, the two alternated
// period by period in the same run, which of them goes first swapping from
// pair to pair. A block that comes after a sleep finds colder caches and a
// thread that has to be woken, which back-to-back timings hide; the 99th
// percentiles are the tail of a shared machine, so each side's come from the
// same stretch of it and from enough blocks. Counters: the filter's
// "mean_us" and "p99_us" and their shares of the budget, the native block's
// "native_mean_us" and "native_p99_us", "mean_ratio" and "p99_ratio" (filter
// over native), and "p99_ratio_quarters" (the median of the p99 ratios of
// the run's four quarters).
void PacedFilterBench(benchmark::State& state)
{
    constexpr int n = 64;
    const bool gain = state.range(0) != 0;
    const bool meters = state.range(1) != 0;
    const LoadedFilter loaded(gain ? std::filesystem::path(kSources + kForms[0].file) : EmptyScript(), n, true, meters);
    if (!loaded.filter->IsScriptOk())
    {
        state.SkipWithError("the script did not load");
        return;
    }
    auto out = OrvexTest::Audio::MakeZeroStreams(kChannels, n);
    auto nativeOut = OrvexTest::Audio::MakeZeroStreams(kChannels, n);
    const CBlockRing ring(n, *out);
    CBlockRing::Cycle cycle;
    CNativeForm native(false, ring, *nativeOut);
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(n / kRate));
    HalvaneBench::CBlockTimings process(1u << 16);
    HalvaneBench::CBlockTimings nativeBlocks(1u << 16);
    Clock::time_point next = Clock::now() + period;
    const auto pace = [&] {
        std::this_thread::sleep_until(next);
        next += period;
    };
    const auto timeFilter = [&] {
        pace();
        const DSP::FilterProcessData& block = ring.Block(cycle.Next());
        process.Time([&] { loaded.filter->Process(block); });
    };
    const auto timeNative = [&] {
        pace();
        nativeBlocks.Time([&] { native.Process(n); });
    };
    HalvaneBench::RunInSwappingPairs(state, timeFilter, timeNative);
    if (!MatchesNative(*out, *nativeOut, n))
    {
        state.SkipWithError("the filter's output is not the native gain's");
        return;
    }
    const double quarters = HalvaneBench::QuartersP99Ratio(process, nativeBlocks);
    const double budget = n / kRate;
    const double p99 = process.Percentile99();
    const double nativeP99 = nativeBlocks.Percentile99();
    state.counters["mean_us"] = process.Mean() * 1e6;
    state.counters["p99_us"] = p99 * 1e6;
    state.counters["mean_of_budget"] = process.Mean() / budget;
    state.counters["p99_of_budget"] = p99 / budget;
    state.counters["native_mean_us"] = nativeBlocks.Mean() * 1e6;
    state.counters["native_p99_us"] = nativeP99 * 1e6;
    state.counters["mean_ratio"] = nativeBlocks.Mean() > 0.0 ? process.Mean() / nativeBlocks.Mean() : 0.0;
    state.counters["p99_ratio"] = nativeP99 > 0.0 ? p99 / nativeP99 : 0.0;
    state.counters["p99_ratio_quarters"] = quarters;
    state.SetLabel(std::string(gain ? "gain.cxx JIT" : "empty script") + (meters ? "" : ", meters off"));
}
BENCHMARK(PacedFilterBench)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->ArgNames({"gain", "meters"})
    ->Iterations(12000)
    ->UseRealTime();

// The gain script's Process with the peak meters on against the same script
// with them off, batches alternated in one run ("ratio": on / off), each also
// against the native gain over the same block (the peer a user would pick).
void FilterMetersCostBench(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::filesystem::path script = kSources + kForms[0].file;
    const LoadedFilter metersOn(script, n, true, true);
    const LoadedFilter metersOff(script, n, true, false);
    if (!metersOn.filter->IsScriptOk() || !metersOff.filter->IsScriptOk())
    {
        state.SkipWithError("the script did not load");
        return;
    }
    auto out = OrvexTest::Audio::MakeZeroStreams(kChannels, n);
    auto onOut = OrvexTest::Audio::MakeZeroStreams(kChannels, n);
    auto nativeOut = OrvexTest::Audio::MakeZeroStreams(kChannels, n);
    const CBlockRing offRing(n, *out);
    const CBlockRing onRing(n, *onOut);
    CBlockRing::Cycle onCycle;
    CBlockRing::Cycle offCycle;
    CNativeForm native(false, offRing, *nativeOut);
    constexpr int kBatch = 16;
    double on = 0.0;
    double off = 0.0;
    double peer = 0.0;
    const auto time = [](auto&& operation) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < kBatch; ++i)
            operation();
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    for (auto _ : state)
    {
        on += time([&] { metersOn.filter->Process(onRing.Block(onCycle.Next())); });
        off += time([&] { metersOff.filter->Process(offRing.Block(offCycle.Next())); });
        peer += time([&] { native.Process(n); });
    }
    // The three sides made as many calls: their last blocks read the same input.
    if (!MatchesNative(*out, *nativeOut, n) || !MatchesNative(*onOut, *nativeOut, n))
    {
        state.SkipWithError("the filter's output is not the native gain's");
        return;
    }
    const double calls = static_cast<double>(state.iterations()) * kBatch;
    state.counters["ratio"] = off > 0.0 ? on / off : 0.0;
    state.counters["on_vs_native"] = peer > 0.0 ? on / peer : 0.0;
    state.counters["off_vs_native"] = peer > 0.0 ? off / peer : 0.0;
    state.counters["on_ns"] = on * 1e9 / calls;
    state.counters["off_ns"] = off * 1e9 / calls;
    state.SetLabel("gain.cxx JIT");
}
BENCHMARK(FilterMetersCostBench)->Arg(64)->Arg(512)->ArgName("samples");

} // namespace
