/*
 * Does all set-up in a constructor, so that a timed loop has nothing left to call but Block, which
 * sends the same input through the processor again each time. The settings come from one home
 * shared by the whole process, while the timers and buffers belong to each core. Since the filter
 * computes nothing, the time measured is that of the layers around it.
 */
#pragma once

// Our own core around an empty stereo filter, prepared and started as the
// standalone's engine does, with stereo buffers of one block.
#include "Orvex/Audio/DSP/FilterProcessData.h"
#include "Orvex/Audio/DSP/ProcessingSetup.h"
#include "Orvex/Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Orvex/Audio/Plugin/PluginDefinition.h"
#include "Orvex/Audio/PluginHost/Plugin/CAudioPluginFromCore.h"
#include "Orvex/Audio/Support/OfflinePluginDriver.h"

#include <cstdint>
#include <memory>

namespace HalvaneBench
{

// Built on the first call and kept until the program exits, so the settings reference given to a
// core outlives it.
inline OrvexTest::Audio::COfflinePluginHome& BenchHome()
{
    static OrvexTest::Audio::COfflinePluginHome home;
    return home;
}

// No parameters or objects, and a block that computes nothing.
class CEmptyFilter : public OrvexTest::Audio::CPluginTestFilter
{
public:
    CEmptyFilter() : CPluginTestFilter(Shape{0, 0, 0, 0, 0}) {}

protected:
    void DoProcess(const Orvex::Audio::DSP::FilterProcessData&) override {}
};

class COwnCore
{
public:
    explicit COwnCore(std::int32_t samples) : m_samples(samples)
    {
        Orvex::Audio::Plugin::PluginDefinition definition;
        definition.filter = new CEmptyFilter();
        plugin = std::make_unique<Orvex::Audio::Plugin::CAudioPluginFromCore>(
            new Orvex::Audio::Plugin::CAudioPluginInternalsBase(definition, *BenchHome().settings, "App", &timers));
        Orvex::Audio::Plugin::IAudioProcessor& processor = *plugin->GetProcessor();
        processor.Prepare(48000.0, {false, samples, 0, -1, 2, 2});
        processor.Start();
        // A sawtooth from -0.25 to just below 0.25, shifted between the channels: sample 0 of
        // channel 1 is 0.25 * (13 - 32) / 32, about -0.148.
        m_inputs = OrvexTest::Audio::MakeStreams(2, samples, [](std::int32_t c, std::int32_t k) {
            return 0.25 * ((k * 7 + c * 13) % 64 - 32) / 32.0;
        });
        m_outputs = OrvexTest::Audio::MakeZeroStreams(2, samples);
        m_block = OrvexTest::Audio::MakeBlock(m_inputs.get(), m_outputs.get(), samples);
        m_block.outputsObserved = -1;
        // One block runs here, so first-call work falls outside the timing.
        Block();
    }
    ~COwnCore() { plugin->GetProcessor()->Stop(); }

    void Block() { plugin->GetProcessor()->Process(m_block); }
    std::int32_t GetSamples() const { return m_samples; }

    // The internals keep working with this address, so it is declared before the plugin and
    // destroyed after it.
    OrvexTest::CManualTimerProvider timers;
    std::unique_ptr<Orvex::Audio::Plugin::CAudioPluginFromCore> plugin;

private:
    std::int32_t m_samples;
    std::unique_ptr<Orvex::Audio::CAudioData> m_inputs;
    std::unique_ptr<Orvex::Audio::CAudioData> m_outputs;
    Orvex::Audio::DSP::FilterProcessData m_block;
};

} // namespace HalvaneBench
