// The example DSP scripts on AngelScript's virtual machine and on the script
// JIT, each against the same processing written in C++ in the same run.
// Compare the "ratio" counters: JIT/native is the JIT row's ratio, VM/JIT the
// VM row's ratio over the JIT row's.
#include "AudioBenchRatio.h"
#include "Platform/AngelScriptJIT/ExampleScriptHost.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using OrvexTest::ExampleScriptHost;

constexpr unsigned kChannels = 2;
constexpr double kSampleRate = 48000.0;

const char* const kScripts[] = {"gain.cxx", "gain-sample.cxx", "biquad-lowpass.cxx", "biquad-lowpass-sample.cxx"};
const double kParameters[] = {0.8, 0.8, 1000.0, 1000.0};

std::string ScriptPath(const char* file)
{
    return std::string(HALVANE_SOURCE_DIR) + "/Resources/dsp-scripts/" + file;
}

// The examples' processing in C++: the same operations in the same order.
class CNativeReference
{
public:
    CNativeReference(bool biquad, double parameter, unsigned blockSize)
        : m_biquad(biquad), m_gain(parameter), m_samples(kChannels, std::vector<double>(blockSize, 0.25))
    {
        const double pi = 3.14159265358979323846;
        const double w0 = 2 * pi * parameter / kSampleRate;
        const double alpha = std::sin(w0) / (2 * 0.7071);
        const double a0 = 1 + alpha;
        m_b0 = (1 - std::cos(w0)) / 2 / a0;
        m_b1 = (1 - std::cos(w0)) / a0;
        m_b2 = m_b0;
        m_a1 = -2 * std::cos(w0) / a0;
        m_a2 = (1 - alpha) / a0;
    }

    void Process()
    {
        for (unsigned c = 0; c < kChannels; ++c)
        {
            std::vector<double>& samples = m_samples[c];
            State& s = m_state[c];
            for (double& x : samples)
            {
                if (!m_biquad)
                {
                    x *= m_gain;
                    continue;
                }
                const double y = m_b0 * x + m_b1 * s.x1 + m_b2 * s.x2 - m_a1 * s.y1 - m_a2 * s.y2;
                s.x2 = s.x1;
                s.x1 = x;
                s.y2 = s.y1;
                s.y1 = y;
                x = y;
            }
        }
        benchmark::DoNotOptimize(m_samples.data());
        benchmark::ClobberMemory();
    }

private:
    struct State
    {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    };
    bool m_biquad;
    double m_gain;
    double m_b0 = 0, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
    State m_state[kChannels];
    std::vector<std::vector<double>> m_samples;
};

// Args: script index, block size, JIT (1) or VM (0).
void ExampleScriptBench(benchmark::State& state)
{
    const auto script = static_cast<std::size_t>(state.range(0));
    const auto blockSize = static_cast<unsigned>(state.range(1));
    const bool withJIT = state.range(2) != 0;
    ExampleScriptHost host(withJIT, ScriptPath(kScripts[script]), kChannels, blockSize, kParameters[script]);
    if (!host.Built())
    {
        state.SkipWithError("the script does not build");
        return;
    }
    for (unsigned c = 0; c < kChannels; ++c)
        for (unsigned i = 0; i < blockSize; ++i)
            *host.Sample(c, i) = 0.25;
    CNativeReference native(script >= 2, kParameters[script], blockSize);
    HalvaneBench::MeasureAgainstBaseline(
        state, [&] { host.Run(); }, [&] { native.Process(); }, blockSize);
    state.SetLabel(std::string(kScripts[script]) + (withJIT ? " JIT" : " VM"));
}
BENCHMARK(ExampleScriptBench)->ArgsProduct({{0, 1, 2, 3}, {64, 512}, {0, 1}})->ArgNames({"script", "block", "jit"});

// An empty per-sample function: the context call per frame that bounds the
// per-sample form, outside the JIT.
void EmptyProcessSampleBench(benchmark::State& state)
{
    const auto blockSize = static_cast<unsigned>(state.range(0));
    const std::string path = std::string(HALVANE_SOURCE_DIR) + "/Bench/Support/empty-process-sample.cxx";
    ExampleScriptHost host(true, path, kChannels, blockSize, 0.0);
    if (!host.Built())
    {
        state.SkipWithError("the script does not build");
        return;
    }
    CNativeReference native(false, 1.0, blockSize);
    HalvaneBench::MeasureAgainstBaseline(
        state, [&] { host.Run(); }, [&] { native.Process(); }, blockSize);
}
BENCHMARK(EmptyProcessSampleBench)->Arg(64)->Arg(512)->ArgName("block");

// Building each example: on the VM alone and with the JIT translating every
// function, so the difference is the JIT's compile time.
void ExampleScriptBuildBench(benchmark::State& state)
{
    const auto script = static_cast<std::size_t>(state.range(0));
    const bool withJIT = state.range(1) != 0;
    ExampleScriptHost host(withJIT, ScriptPath(kScripts[script]), kChannels, 64, kParameters[script]);
    const std::string code = ExampleScriptHost::ReadWithIncludes(ScriptPath(kScripts[script]));
    for (auto _ : state)
        benchmark::DoNotOptimize(host.Engine().Build(code));
    state.SetLabel(std::string(kScripts[script]) + (withJIT ? " JIT" : " VM"));
}
BENCHMARK(ExampleScriptBuildBench)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->ArgNames({"script", "jit"});

} // namespace
