// The standalone engine's audio path through PortAudio and a JACK server of
// the benchmark's own (the dummy driver, 256 frames a period at 44.1 kHz),
// around a pass-through processor (the tests' recording processor, 2 in,
// 2 out), against the peer a user would pick: a bare JACK client that copies
// its two inputs to its two outputs. Each runs alone on the server for a
// stretch of periods, the two alternated. The cost of a period is the CPU
// time of the client's audio thread from one callback to the next: all that
// thread does for a period (libjack's wake-up, for the engine PortAudio's
// layer, the engine and the processor), none of the other threads' work.
// Reports "engine_us" and "bare_us" (medians per period over all stretches),
// their 99th percentiles, "ratio" (engine / bare), "added_share" (the
// median difference over the period's duration) and "p99_added_share" (the
// difference of the 99th percentiles over the period's duration).
#include "Common/OrvexExt/StandAlonePlugin/Engine/CAudioMIDIEngine.h"
#include "Common/OrvexExt/StandAlonePlugin/Engine/RecordingProcessor.h"
#include "Orvex/Audio/IO/AudioSystemInstance.h"
#include "Orvex/Audio/IO/IAudioSystem.h"

#include "Support/JackDummyServer.h"

#include <benchmark/benchmark.h>
#include <jack/jack.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <thread>
#include <vector>

namespace
{

constexpr int kJackBenchRate = 44100;
constexpr int kJackBenchPeriod = 256;
constexpr auto kJackBenchStretch = std::chrono::milliseconds(500);

// The audio thread's CPU time at each callback, kept without allocating.
class CThreadCpuMarks
{
public:
    void Mark()
    {
        const int index = m_count.load(std::memory_order_relaxed);
        if (index >= static_cast<int>(m_marks.size()))
            return;
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        m_marks[static_cast<std::size_t>(index)] =
            static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
        m_count.store(index + 1, std::memory_order_release);
    }

    void Clear() { m_count.store(0, std::memory_order_release); }

    // The CPU time from each callback to the next, appended to `periods`.
    void TakePeriods(std::vector<double>& periods) const
    {
        const int count = m_count.load(std::memory_order_acquire);
        for (int i = 1; i < count; ++i)
            periods.push_back(m_marks[static_cast<std::size_t>(i)] - m_marks[static_cast<std::size_t>(i - 1)]);
    }

private:
    std::array<double, 4096> m_marks{};
    std::atomic<int> m_count{0};
};

// One stretch of periods between `start` and `stop`, marks taken after the
// client has settled in.
template <typename TStart, typename TStop>
void RunStretch(CThreadCpuMarks& marks, std::vector<double>& periods, TStart start, TStop stop)
{
    start();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    marks.Clear();
    std::this_thread::sleep_for(kJackBenchStretch);
    stop();
    marks.TakePeriods(periods);
}

// The tests' pass-through processor, marking the audio thread's CPU time.
class CMarkingProcessor : public EngineTests::CRecordingProcessor
{
public:
    void Process(const Orvex::Audio::DSP::FilterProcessData& data) override
    {
        marks.Mark();
        CRecordingProcessor::Process(data);
    }

    CThreadCpuMarks marks;
};

// Two inputs copied to two outputs, as a JACK client written by hand would.
class CBareJackClient
{
public:
    CThreadCpuMarks marks;

    bool Open()
    {
        jack_status_t status{};
        m_client = jack_client_open("halvane_bare_copy", JackNoStartServer, &status);
        if (m_client == nullptr)
            return false;
        for (int c = 0; c < 2; ++c)
        {
            const std::string in = "in_" + std::to_string(c + 1);
            const std::string out = "out_" + std::to_string(c + 1);
            m_inputs[c] = jack_port_register(m_client, in.c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
            m_outputs[c] = jack_port_register(m_client, out.c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        }
        return jack_set_process_callback(m_client, &CBareJackClient::Process, this) == 0;
    }

    void Start() { jack_activate(m_client); }
    void Stop() { jack_deactivate(m_client); }

    ~CBareJackClient()
    {
        if (m_client != nullptr)
            jack_client_close(m_client);
    }

private:
    static int Process(jack_nframes_t frames, void* self)
    {
        auto* client = static_cast<CBareJackClient*>(self);
        client->marks.Mark();
        for (int c = 0; c < 2; ++c)
        {
            const auto* in = static_cast<const float*>(jack_port_get_buffer(client->m_inputs[c], frames));
            auto* out = static_cast<float*>(jack_port_get_buffer(client->m_outputs[c], frames));
            std::memcpy(out, in, sizeof(float) * frames);
        }
        return 0;
    }

    jack_client_t* m_client = nullptr;
    jack_port_t* m_inputs[2] = {};
    jack_port_t* m_outputs[2] = {};
};

// The value at `fraction` of the sorted values (0.5 the median).
double Quantile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0.0;
    const auto at = values.begin() + static_cast<std::ptrdiff_t>(static_cast<double>(values.size() - 1) * fraction);
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

void BM_EngineThroughJackAgainstBareClient(benchmark::State& state)
{
    HalvaneTests::CJackDummyServer server;
    if (!server.Start("halvane_engine_bench_", kJackBenchRate))
    {
        state.SkipWithError("the JACK dummy server did not start");
        return;
    }
    std::vector<double> enginePeriods;
    std::vector<double> barePeriods;
    {
        CMarkingProcessor processor;
        processor.passThrough = true;
        OrvexExt::StandAlonePlugin::CAudioMIDIEngine engine;
        engine.SetProcessor(&processor);
        engine.SetSampleRate(kJackBenchRate);
        engine.SetBufferSize(kJackBenchPeriod);
        CBareJackClient bare;
        if (!bare.Open())
        {
            state.SkipWithError("the bare JACK client did not open");
            return;
        }
        for (auto _ : state)
        {
            RunStretch(
                processor.marks, enginePeriods,
                [&] {
                    engine.Open();
                    engine.Start();
                },
                [&] { engine.Close(); });
            RunStretch(
                bare.marks, barePeriods, [&] { bare.Start(); }, [&] { bare.Stop(); });
        }
    }
    if (enginePeriods.empty() || barePeriods.empty())
    {
        state.SkipWithError("a client never ran on JACK");
        return;
    }
    // PortAudio's JACK client goes before its server.
    Orvex::Audio::IO::AudioSystemInstance().Terminate();
    server.Stop();

    const double engine = Quantile(enginePeriods, 0.5);
    const double bare = Quantile(barePeriods, 0.5);
    const double engineP99 = Quantile(enginePeriods, 0.99);
    const double bareP99 = Quantile(barePeriods, 0.99);
    const double period = static_cast<double>(kJackBenchPeriod) / kJackBenchRate;
    state.counters["engine_us"] = engine * 1e6;
    state.counters["bare_us"] = bare * 1e6;
    state.counters["engine_p99_us"] = engineP99 * 1e6;
    state.counters["bare_p99_us"] = bareP99 * 1e6;
    state.counters["ratio"] = bare > 0.0 ? engine / bare : 0.0;
    state.counters["added_share"] = (engine - bare) / period;
    state.counters["p99_added_share"] = (engineP99 - bareP99) / period;
}

BENCHMARK(BM_EngineThroughJackAgainstBareClient)->Iterations(6)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
