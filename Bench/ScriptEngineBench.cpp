// The script engine against native code: a trivial script function run
// through CASScript::Execute, and a 512-sample one-pole filter loop in script
// (on a local and over an array<float>). Each benchmark times the native
// form in the same run and reports the script's cost as a ratio, and the
// script engine's own heap allocations per call (the tests prove none with
// the sanitizer's hook; here AngelScript's memory functions count them).
#include "Orvex/AngelScriptEngine/CASEngine.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include <angelscript.h>

namespace
{

using Orvex::AngelScriptEngine::CASEngine;
using Orvex::AngelScriptEngine::IASScript;
using Clock = std::chrono::steady_clock;

std::atomic<std::uint64_t> g_scriptAllocations{0};

void* CountingAlloc(std::size_t size)
{
    g_scriptAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}

// AngelScript takes its memory functions before the first engine exists.
const bool g_countingInstalled = [] {
    AngelScript::asSetGlobalMemoryFunctions(&CountingAlloc, &std::free);
    return true;
}();

constexpr int kSamples = 512;
constexpr float kCoefficient = 0.1f;

// One engine per benchmark, with the script's functions built and one
// snippet compiled.
class CScriptFixture
{
public:
    CScriptFixture(const char* section, const char* snippet)
    {
        if (!m_engine.Init(nullptr) || !m_engine.AddSectionFromMemory("bench", section, nullptr) ||
            !m_engine.Build(nullptr))
            std::abort();
        m_script.reset(m_engine.CompileFunction(snippet, nullptr));
        if (m_script == nullptr)
            std::abort();
    }

    IASScript& Script() { return *m_script; }

private:
    CASEngine m_engine;
    std::unique_ptr<IASScript> m_script;
};

// Times `iterations` calls of the native form.
template <typename Native>
double NativeNanoseconds(std::int64_t iterations, Native native)
{
    const Clock::time_point start = Clock::now();
    for (std::int64_t i = 0; i < iterations; ++i)
        native();
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// Runs the script once per iteration and reports ns per call for both forms,
// their ratio and the script's allocations per call.
template <typename Native>
void RunAgainstNative(benchmark::State& state, IASScript& script, Native native)
{
    script.Execute(nullptr);
    const std::uint64_t allocationsBefore = g_scriptAllocations.load();
    const Clock::time_point start = Clock::now();
    for (auto _ : state)
        script.Execute(nullptr);
    const double scriptNs = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    const std::uint64_t allocations = g_scriptAllocations.load() - allocationsBefore;
    const double iterations = static_cast<double>(state.iterations());
    const double nativeNs = NativeNanoseconds(state.iterations(), native);
    state.counters["script_ns"] = scriptNs / iterations;
    state.counters["native_ns"] = nativeNs / iterations;
    state.counters["ratio"] = nativeNs > 0 ? scriptNs / nativeNs : 0.0;
    state.counters["allocs/call"] = static_cast<double>(allocations) / iterations;
}

int g_nativeCounter = 0;

__attribute__((noinline)) void NativeTrivial()
{
    benchmark::DoNotOptimize(++g_nativeCounter);
}

void ScriptTrivialFunction(benchmark::State& state)
{
    CScriptFixture fixture("int counter = 0;\nvoid trivial() { ++counter; }\n", "trivial();");
    RunAgainstNative(state, fixture.Script(), &NativeTrivial);
}

// The filter keeps its state across blocks, as a DSP script does.
float g_nativeState = 0.0f;

__attribute__((noinline)) void NativeOnePole()
{
    float y = g_nativeState;
    for (int i = 0; i < kSamples; ++i)
    {
        const float x = (i & 1) != 0 ? 1.0f : -1.0f;
        y += kCoefficient * (x - y);
    }
    g_nativeState = y;
    benchmark::DoNotOptimize(g_nativeState);
}

void ScriptOnePoleLoop(benchmark::State& state)
{
    CScriptFixture fixture("float state = 0;\n"
                           "void process() {\n"
                           "  float y = state;\n"
                           "  for (int i = 0; i < 512; ++i) { float x = (i & 1) != 0 ? 1.0f : -1.0f;"
                           " y += 0.1f * (x - y); }\n"
                           "  state = y;\n"
                           "}\n",
                           "process();");
    RunAgainstNative(state, fixture.Script(), &NativeOnePole);
    state.SetItemsProcessed(state.iterations() * kSamples);
}

std::vector<float> g_nativeBuffer(kSamples, 0.5f);

__attribute__((noinline)) void NativeOnePoleArray()
{
    float y = g_nativeState;
    for (int i = 0; i < kSamples; ++i)
    {
        y += kCoefficient * (g_nativeBuffer[static_cast<std::size_t>(i)] - y);
        g_nativeBuffer[static_cast<std::size_t>(i)] = y;
    }
    g_nativeState = y;
    benchmark::DoNotOptimize(g_nativeBuffer.data());
}

void ScriptOnePoleArray(benchmark::State& state)
{
    CScriptFixture fixture("float state = 0;\n"
                           "array<float> buffer(512, 0.5f);\n"
                           "void process() {\n"
                           "  float y = state;\n"
                           "  for (uint i = 0; i < 512; ++i) { y += 0.1f * (buffer[i] - y); buffer[i] = y; }\n"
                           "  state = y;\n"
                           "}\n",
                           "process();");
    RunAgainstNative(state, fixture.Script(), &NativeOnePoleArray);
    state.SetItemsProcessed(state.iterations() * kSamples);
}

BENCHMARK(ScriptTrivialFunction);
BENCHMARK(ScriptOnePoleLoop);
BENCHMARK(ScriptOnePoleArray);

} // namespace
