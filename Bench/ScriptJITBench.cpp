// The example DSP scripts on AngelScript's virtual machine and on the script
// JIT, against the same processing written in C++ (the references the
// scripting filter's benchmarks use), all three in the same run.
#include "AudioBenchRatio.h"
#include "Platform/AngelScriptJIT/ExampleScriptHost.h"
#include "Support/AllocationCounting.h"
#include "Support/ExampleReferences.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

using OrvexTest::ExampleScriptHost;

constexpr unsigned kChannels = 2;
constexpr double kSampleRate = 48000.0;
// What every block starts from, script and native alike.
constexpr double kInput = 0.25;

// The gain and low-pass examples, both forms; the synth is built only.
const char* const kScripts[] = {"gain.cxx", "gain-sample.cxx", "biquad-lowpass.cxx", "biquad-lowpass-sample.cxx",
                                "sine-synth.cxx"};
const double kParameters[] = {0.8, 0.8, 1000.0, 1000.0, 0.5};

std::string ScriptPath(const char* file)
{
    return std::string(HALVANE_SOURCE_DIR) + "/Resources/dsp-scripts/" + file;
}

// The native side: the examples' C++ references over double buffers of their
// own, processed in place as the scripts process theirs.
class CNativeExample
{
public:
    CNativeExample(bool lowPass, double parameter, unsigned blockSize)
        : m_lowPass(lowPass), m_gain(parameter), m_filter(parameter, kSampleRate), m_blockSize(blockSize),
          m_samples(kChannels, std::vector<double>(blockSize, kInput))
    {
        for (unsigned c = 0; c < kChannels; ++c)
            m_channels[c] = m_samples[c].data();
    }

    void Refill()
    {
        for (std::vector<double>& channel : m_samples)
            std::fill(channel.begin(), channel.end(), kInput);
    }

    void Process()
    {
        const int n = static_cast<int>(m_blockSize);
        if (m_lowPass)
            m_filter.Process(m_channels, m_channels, kChannels, n);
        else
            m_gain.Process(m_channels, m_channels, kChannels, n);
        benchmark::ClobberMemory();
    }

private:
    bool m_lowPass;
    OrvexTest::CGainReference m_gain;
    OrvexTest::CLowPassReference m_filter;
    unsigned m_blockSize;
    std::vector<std::vector<double>> m_samples;
    double* m_channels[kChannels] = {};
};

void Refill(ExampleScriptHost& host, unsigned blockSize)
{
    for (unsigned c = 0; c < kChannels && host.Built(); ++c)
        for (unsigned i = 0; i < blockSize; ++i)
            *host.Sample(c, i) = kInput;
}

std::unique_ptr<ExampleScriptHost> MakeHost(bool withJIT, const std::string& path, unsigned blockSize, double parameter)
{
    auto host = std::make_unique<ExampleScriptHost>(withJIT, path, kChannels, blockSize, parameter);
    Refill(*host, blockSize);
    return host;
}

// Args: script index, block size. The VM, the JIT and the native reference
// take turns in every iteration, so their ratios come from one run:
// "jit/native" (goal: at most 5) and "vm/jit". Each works in place on its
// block, refilled before every batch: a gain below 1 would otherwise take
// the samples down to denormals, which slow the native side most.
void ExampleScriptBench(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    constexpr int kBatch = 16;
    const auto script = static_cast<std::size_t>(state.range(0));
    const auto blockSize = static_cast<unsigned>(state.range(1));
    const auto vm = MakeHost(false, ScriptPath(kScripts[script]), blockSize, kParameters[script]);
    const auto jit = MakeHost(true, ScriptPath(kScripts[script]), blockSize, kParameters[script]);
    if (!vm->Built() || !jit->Built())
    {
        state.SkipWithError("the script does not build");
        return;
    }
    CNativeExample native(script >= 2, kParameters[script], blockSize);
    double seconds[3] = {};
    std::uint64_t allocations = 0;
    const auto timeBatch = [&](int which, auto call) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < kBatch; ++i)
            call();
        seconds[which] += std::chrono::duration<double>(Clock::now() - start).count();
    };
    for (auto _ : state)
    {
        Refill(*vm, blockSize);
        Refill(*jit, blockSize);
        native.Refill();
        timeBatch(0, [&] { benchmark::DoNotOptimize(vm->Run()); });
        {
            OrvexBench::CScopedAllocationCounter count;
            timeBatch(1, [&] { benchmark::DoNotOptimize(jit->Run()); });
            allocations += count.Count();
        }
        timeBatch(2, [&] { native.Process(); });
    }
    const double calls = static_cast<double>(state.iterations()) * kBatch;
    state.counters["jit/native"] = seconds[2] > 0.0 ? seconds[1] / seconds[2] : 0.0;
    state.counters["vm/jit"] = seconds[1] > 0.0 ? seconds[0] / seconds[1] : 0.0;
    state.counters["vm_ns"] = seconds[0] * 1e9 / calls;
    state.counters["jit_ns"] = seconds[1] * 1e9 / calls;
    state.counters["native_ns"] = seconds[2] * 1e9 / calls;
    state.counters["jit_allocs/call"] = static_cast<double>(allocations) / calls;
    state.SetLabel(kScripts[script]);
}
BENCHMARK(ExampleScriptBench)->ArgsProduct({{0, 1, 2, 3}, {64, 512}})->ArgNames({"script", "block"});

// An empty per-sample function: the context call per frame that bounds the
// per-sample form, outside the JIT.
void EmptyProcessSampleBench(benchmark::State& state)
{
    const auto blockSize = static_cast<unsigned>(state.range(0));
    const auto host =
        MakeHost(true, std::string(HALVANE_SOURCE_DIR) + "/Bench/Support/empty-process-sample.cxx", blockSize, 0.0);
    if (!host->Built())
    {
        state.SkipWithError("the script does not build");
        return;
    }
    CNativeExample native(false, 1.0, blockSize);
    HalvaneBench::MeasureAgainstBaseline(
        state, [&] { host->Run(); }, [&] { native.Process(); }, blockSize);
}
BENCHMARK(EmptyProcessSampleBench)->Arg(64)->Arg(512)->ArgName("block");

// Building each example on the VM alone and with the JIT translating every
// function, in turns: "jit_compile/vm_build" is the JIT's own time (the
// difference) as a share of the VM's build.
void ExampleScriptBuildBench(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const auto script = static_cast<std::size_t>(state.range(0));
    ExampleScriptHost vm(false, ScriptPath(kScripts[script]), kChannels, 64, kParameters[script]);
    ExampleScriptHost jit(true, ScriptPath(kScripts[script]), kChannels, 64, kParameters[script]);
    const std::string code = ExampleScriptHost::ReadWithIncludes(ScriptPath(kScripts[script]));
    double seconds[2] = {};
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(vm.Engine().Build(code));
        const Clock::time_point middle = Clock::now();
        benchmark::DoNotOptimize(jit.Engine().Build(code));
        const Clock::time_point end = Clock::now();
        seconds[0] += std::chrono::duration<double>(middle - start).count();
        seconds[1] += std::chrono::duration<double>(end - middle).count();
    }
    const double builds = static_cast<double>(state.iterations());
    state.counters["vm_build_us"] = seconds[0] * 1e6 / builds;
    state.counters["jit_build_us"] = seconds[1] * 1e6 / builds;
    state.counters["jit_compile/vm_build"] = seconds[0] > 0.0 ? (seconds[1] - seconds[0]) / seconds[0] : 0.0;
    state.SetLabel(kScripts[script]);
}
BENCHMARK(ExampleScriptBuildBench)->DenseRange(0, 4)->ArgName("script");

} // namespace
