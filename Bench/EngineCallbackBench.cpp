// The standalone engine's audio callback around a pass-through processor
// (the tests' recording processor, 2 in, 2 out, no MIDI) against a bare
// callback that copies its inputs to its outputs, both driven as a session
// drives them with made-up device buffers, 64 and 256 frames at 48 kHz.
// Batches of the two alternate in one run; the medians per call are
// compared. Reports "ratio" (engine / bare), "added_us" (the engine's added
// time per block), "block_share" (that time over the block's duration at
// 48 kHz: at most 0.02 wanted, 26.7 us at 64 frames) and "allocs/call".
// The inputs are refilled before every batch; a pass-through never decays
// them towards denormals.
//
// BM_EngineCallbackOwnCore puts our own core (CAudioPluginFromCore around an
// empty filter, 2 in, 2 out, no MIDI) in place of the pass-through
// processor, and times a batch of the core's own Process beside the two:
// there "added_us" is the engine's own time per block, the callback minus the
// core's Process, and "process_us" the core's Process.
#include "Common/OrvexExt/StandAlonePlugin/Engine/CAudioMIDIEngine.h"
#include "Common/OrvexExt/StandAlonePlugin/Engine/RecordingProcessor.h"
#include "OwnCoreBenchSupport.h"
#include "Orvex/Audio/DSP/AudioStreamOperations.h"
#include "Orvex/Audio/DSP/CAudioStream.h"
#include "Orvex/Audio/DSP/CAudioStreams.h"
#include "Orvex/Audio/IO/AudioSystemInstance.h"
#include "Orvex/Audio/IO/CAudioIOTimeInfo.h"
#include "Orvex/Audio/IO/IAudioIOCallback.h"
#include "Orvex/Audio/MIDIIO/MIDISystemInstance.h"
#include "Support/AllocationCounting.h"
#include "Support/FakeAudioSystem.h"
#include "Support/FakeMIDISystem.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

namespace
{

constexpr double kEngineBenchRate = 48000.0;
constexpr int kEngineBenchBatch = 64;
constexpr int kEngineBenchChannels = 2;

class CBareCallback : public Orvex::Audio::IO::IAudioIOCallback
{
public:
    bool Process(const Orvex::Containers::IConstVector<Orvex::Audio::DSP::IAudioStream>& inputs,
                 Orvex::Containers::IVector<Orvex::Audio::DSP::IAudioStream>& outputs, std::int32_t frameCount,
                 const Orvex::Audio::IO::CAudioIOTimeInfo*) override
    {
        for (std::int32_t c = 0; c < outputs.GetCount() && c < inputs.GetCount(); ++c)
            Orvex::Audio::DSP::CopySamples(*inputs.GetAt(c), *outputs.GetAt(c), frameCount);
        return true;
    }
};

// Device buffers as a session hands them over: one stream per channel.
class CMadeUpBuffers
{
public:
    explicit CMadeUpBuffers(std::int32_t frames) : m_frames(frames)
    {
        for (auto* set : {&m_inputData, &m_outputData})
            for (auto& channel : *set)
                channel.assign(static_cast<std::size_t>(frames), 0.0F);
        for (int c = 0; c < kEngineBenchChannels; ++c)
        {
            m_inputStreams[static_cast<std::size_t>(c)].SetBuffer(m_inputData[static_cast<std::size_t>(c)].data(), 0,
                                                                  false);
            m_inputStreams[static_cast<std::size_t>(c)].SetLength(frames);
            m_outputStreams[static_cast<std::size_t>(c)].SetBuffer(m_outputData[static_cast<std::size_t>(c)].data(), 0,
                                                                   false);
            m_outputStreams[static_cast<std::size_t>(c)].SetLength(frames);
        }
    }

    void Refill()
    {
        for (std::size_t c = 0; c < m_inputData.size(); ++c)
            for (std::size_t k = 0; k < m_inputData[c].size(); ++k)
                m_inputData[c][k] = 0.25F * static_cast<float>(((k * 7 + c * 13) % 64) - 32) / 32.0F;
    }

    void Call(Orvex::Audio::IO::IAudioIOCallback& callback)
    {
        const double duration = m_frames / kEngineBenchRate;
        const Orvex::Audio::IO::CAudioIOTimeInfo times{m_time - duration, m_time, m_time};
        callback.Process(m_inputs, m_outputs, m_frames, &times);
        m_time += duration;
    }

private:
    std::int32_t m_frames;
    double m_time = 0.0;
    std::array<std::vector<float>, kEngineBenchChannels> m_inputData;
    std::array<std::vector<float>, kEngineBenchChannels> m_outputData;
    std::array<Orvex::Audio::DSP::CAudioStream, kEngineBenchChannels> m_inputStreams;
    std::array<Orvex::Audio::DSP::CAudioStream, kEngineBenchChannels> m_outputStreams;
    Orvex::Audio::DSP::CAudioStreams m_inputs{kEngineBenchChannels, m_inputStreams.data()};
    Orvex::Audio::DSP::CAudioStreams m_outputs{kEngineBenchChannels, m_outputStreams.data()};
};

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The engine around the processor against the bare callback; with the own
// core, its Process is timed in a third batch.
void EngineAgainstBare(benchmark::State& state, Orvex::Audio::Plugin::IAudioProcessor& processor,
                       HalvaneBench::COwnCore* core)
{
    using Clock = std::chrono::steady_clock;
    const auto frames = static_cast<std::int32_t>(state.range(0));

    OrvexTest::CFakeAudioSystem audio;
    audio.AddSubSystem("Bench").AddDevice("Bench Input Output", kEngineBenchChannels, kEngineBenchChannels);
    OrvexTest::CFakeMIDISystem midi;
    Orvex::Audio::IO::SetAudioSystemForTests(&audio);
    Orvex::Audio::MIDIIO::SetMIDISystemForTests(&midi);
    std::vector<double> engineNs;
    std::vector<double> bareNs;
    std::vector<double> processNs;
    std::uint64_t allocations = 0;
    {
        OrvexExt::StandAlonePlugin::CAudioMIDIEngine engine;
        engine.SetProcessor(&processor);
        engine.SetSampleRate(kEngineBenchRate);
        engine.SetBufferSize(frames);
        engine.Open();
        engine.Start();
        CBareCallback bare;
        CMadeUpBuffers buffers(frames);
        for (auto _ : state)
        {
            buffers.Refill();
            const Clock::time_point start = Clock::now();
            {
                OrvexBench::CScopedAllocationCounter count;
                for (int i = 0; i < kEngineBenchBatch; ++i)
                    buffers.Call(engine.GetAudioCallback());
                allocations += count.Count();
            }
            const Clock::time_point middle = Clock::now();
            buffers.Refill();
            const Clock::time_point bareStart = Clock::now();
            for (int i = 0; i < kEngineBenchBatch; ++i)
                buffers.Call(bare);
            const Clock::time_point end = Clock::now();
            engineNs.push_back(std::chrono::duration<double, std::nano>(middle - start).count() / kEngineBenchBatch);
            bareNs.push_back(std::chrono::duration<double, std::nano>(end - bareStart).count() / kEngineBenchBatch);
            if (core == nullptr)
                continue;
            const Clock::time_point processStart = Clock::now();
            for (int i = 0; i < kEngineBenchBatch; ++i)
                core->Block();
            processNs.push_back(
                std::chrono::duration<double, std::nano>(Clock::now() - processStart).count() / kEngineBenchBatch);
        }
        engine.Close();
    }
    Orvex::Audio::IO::SetAudioSystemForTests(nullptr);
    Orvex::Audio::MIDIIO::SetMIDISystemForTests(nullptr);

    const double engineMedian = Median(engineNs);
    const double bareMedian = Median(bareNs);
    const double blockUs = frames / kEngineBenchRate * 1e6;
    const double ownMedian = core != nullptr ? Median(processNs) : bareMedian;
    const double addedUs = (engineMedian - ownMedian) / 1000.0;
    state.counters["ratio"] = bareMedian > 0.0 ? engineMedian / bareMedian : 0.0;
    if (core != nullptr)
        state.counters["process_us"] = ownMedian / 1000.0;
    state.counters["added_us"] = addedUs;
    state.counters["block_share"] = addedUs / blockUs;
    state.counters["allocs/call"] =
        static_cast<double>(allocations) / (static_cast<double>(state.iterations()) * kEngineBenchBatch);
}

void BM_EngineCallbackAgainstBare(benchmark::State& state)
{
    EngineTests::CRecordingProcessor processor;
    processor.passThrough = true;
    EngineAgainstBare(state, processor, nullptr);
}

void BM_EngineCallbackOwnCore(benchmark::State& state)
{
    HalvaneBench::COwnCore core(static_cast<std::int32_t>(state.range(0)));
    EngineAgainstBare(state, *core.plugin->GetProcessor(), &core);
}

BENCHMARK(BM_EngineCallbackAgainstBare)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineCallbackOwnCore)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);

} // namespace
