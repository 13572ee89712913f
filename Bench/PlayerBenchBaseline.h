#pragma once

// What the player benchmarks share: the offline driver's block over an empty
// test filter as the native baseline, the driver's test signal, and the
// "overhead/budget" counter (the player's extra time per block as a fraction
// of the 64-sample budget at 48 kHz, 1.333 ms).
#include "AudioBenchRatio.h"
#include "Orvex/Audio/Support/OfflinePluginDriver.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

namespace HalvaneBench
{

// No parameters, strings or outputs: the block's own cost.
inline OrvexTest::Audio::CPluginTestFilter::Shape EmptyPlayerShape()
{
    OrvexTest::Audio::CPluginTestFilter::Shape shape;
    shape.params = 0;
    shape.strings = 0;
    shape.outputParams = 0;
    shape.privateOutputs = 0;
    shape.outputStrings = 0;
    return shape;
}

// One home for all player benchmarks of a run.
inline OrvexTest::Audio::COfflinePluginHome& PlayerBenchHome()
{
    static OrvexTest::Audio::COfflinePluginHome home;
    return home;
}

// The driver's signal on channel `channel` at sample `k`; refilled before
// every block, so nothing decays to denormals.
inline float PlayerBenchSignal(int channel, std::int32_t k)
{
    return 0.25F * static_cast<float>(std::sin(0.01 * (k + 1) * (channel + 1)));
}

// The offline driver set up for stereo blocks of `samples` at 48 kHz, one
// block already run.
class CPlayerBlockBaseline
{
public:
    explicit CPlayerBlockBaseline(std::int32_t samples)
        : m_samples(samples), m_driver(*PlayerBenchHome().settings, DriverOptions())
    {
        m_driver.Setup(48000.0, samples);
        m_driver.Block(samples);
    }
    CPlayerBlockBaseline(const CPlayerBlockBaseline&) = delete;
    CPlayerBlockBaseline& operator=(const CPlayerBlockBaseline&) = delete;

    // Times `block` (refill, then the player's call) against refill and the
    // driver's block; adds "overhead/budget".
    template <typename TRefill, typename TBlock>
    void Measure(benchmark::State& state, TRefill refill, TBlock block)
    {
        MeasureAgainstBaseline(
            state,
            [&] {
                refill();
                block();
            },
            [&] {
                refill();
                m_driver.Block(m_samples);
            });
        const double ratio = state.counters["ratio"];
        const double playerNs = state.counters["ns/call"];
        const double baselineNs = ratio > 0.0 ? playerNs / ratio : playerNs;
        state.counters["overhead/budget"] = (playerNs - baselineNs) / (64.0 / 48000.0 * 1e9);
    }

private:
    static OrvexTest::Audio::COfflinePluginDriver::Options DriverOptions()
    {
        OrvexTest::Audio::COfflinePluginDriver::Options options;
        options.shape = EmptyPlayerShape();
        return options;
    }

    std::int32_t m_samples;
    OrvexTest::Audio::COfflinePluginDriver m_driver;
};

} // namespace HalvaneBench
