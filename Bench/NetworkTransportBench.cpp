// The network transport end to end: a send filter (Local Machine) streams
// stereo 256-frame blocks at 48 kHz over loopback to an audio/MIDI server,
// whose stream buffer a consumer thread pulls from when the push signals it,
// as a network audio session's worker does. The blocks are offered as fast as
// the filter takes them for 2 s, in one run. Reports the frames delivered per
// second against real time (48,000 per second: "realtime_x", at least 20
// wanted) and the latency from ProcessBlock to the pull that delivers a
// block's first sample, median and 99th percentile, against the 5.33 ms of
// one block ("latency_*_ms", "block_ms").
//
// "As fast as the filter takes them": the filter keeps four blocks pending for
// its connection task and, as a real-time queue, drops the older ones when a
// fifth comes first. Offering blocks without a pause would measure that
// dropping (nearly every block lost, the latency of the few survivors only), so
// the next block is offered as soon as fewer than kNetWindow blocks are in
// flight (offered, not yet pulled). A warm-up, until the first block arrives,
// keeps the connection set-up out of the timed run.
#include "Orvex/Audio/DSP/CFilterProperties.h"
#include "Orvex/Audio/DSP/FilterProcessData.h"
#include "Orvex/Audio/DSP/ProcessingSetup.h"
#include "Orvex/Audio/IO/DSP/Filters/CNetworkClientFilter.h"
#include "Orvex/Audio/IO/TCPIO/CDynamicStreamSet.h"
#include "Orvex/Audio/IO/TCPIO/CNetworkStreamBuffer.h"
#include "Orvex/Audio/IO/TCPIO/ThreadedTCPAudioMIDIServer.h"
#include "Orvex/System/IWorkerTask.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

namespace TCPIO = Orvex::Audio::IO::TCPIO;
namespace DSP = Orvex::Audio::DSP;
using NetClock = std::chrono::steady_clock;

constexpr double kNetRate = 48000.0;
constexpr std::int32_t kNetBlock = 256;
constexpr auto kNetDuration = std::chrono::seconds(2);
constexpr auto kNetWarmUpLimit = std::chrono::seconds(5);
constexpr std::int32_t kNetMaxBlocks = 1 << 21;
// Blocks in flight at most: fewer than the filter's four pending blocks.
constexpr std::int32_t kNetWindow = 3;
// A block the filter could not keep (its locks both busy) never arrives; the
// offer goes on after this wait, counted as a stall.
constexpr auto kNetStallWait = std::chrono::milliseconds(50);

// The newest block the consumer has seen, for the producer's window.
class CNetworkDeliveryProgress
{
public:
    void Seen(std::int32_t block)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lastBlock = block;
        }
        m_changed.notify_one();
    }
    // Waits until block `next` may be offered (fewer than kNetWindow in
    // flight); false when the wait timed out.
    bool WaitForRoom(std::int32_t next)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, kNetStallWait, [&] { return next - (m_lastBlock + 1) < kNetWindow; });
    }
    std::int32_t GetLastBlock()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lastBlock;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::int32_t m_lastBlock = -1;
};

// The consumer's wake-up, signalled after every push.
class CNetworkConsumerSignal : public Orvex::System::IWorkerTask
{
public:
    void Trigger() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_pending;
        m_changed.notify_one();
    }
    // False once stopped and nothing is pending.
    bool Wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_pending > 0 || m_stopped; });
        const bool run = m_pending > 0;
        m_pending = 0;
        return run || !m_stopped;
    }
    void Stop()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopped = true;
        m_changed.notify_one();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_pending = 0;
    bool m_stopped = false;
};

void BM_NetworkTransportEndToEnd(benchmark::State& state)
{
    for (auto _ : state)
    {
        TCPIO::ThreadedTCPAudioMIDIServer server("127.0.0.1", 0, kNetRate);
        TCPIO::CNetworkStreamBuffer& buffer = *server.GetStreamBuffer();
        buffer.Prepare(2, 1 << 16);
        buffer.SetOverflowFactor(8.0);
        CNetworkConsumerSignal signal;
        buffer.SetNotifyTarget(&signal);
        if (!server.Start())
        {
            state.SkipWithError("the server did not start");
            return;
        }
        server.Activate();

        // Block i carries i in every sample of channel 1.
        std::vector<NetClock::time_point> sent(kNetMaxBlocks);
        std::vector<double> latencies;
        latencies.reserve(kNetMaxBlocks);
        std::atomic<std::int64_t> delivered{0};
        // Blocks before this one are the warm-up: neither timed nor counted.
        std::atomic<std::int32_t> firstTimedBlock{kNetMaxBlocks};
        CNetworkDeliveryProgress progress;
        std::thread consumer([&] {
            TCPIO::CDynamicStreamSet outputs;
            outputs.Resize(2, 8192);
            TCPIO::NetworkPullRequest request;
            request.outputs = &outputs;
            request.count = 8192;
            std::int32_t lastBlock = -1;
            while (signal.Wait())
            {
                for (int pulls = 0; pulls < 64; ++pulls)
                {
                    std::int32_t count = 0;
                    buffer.Pull(request, &count);
                    if (count <= 0)
                        break;
                    const NetClock::time_point now = NetClock::now();
                    const float* marks = outputs.Get(1)->GetSamples();
                    const std::int32_t timedFrom = firstTimedBlock.load();
                    std::int32_t timedFrames = 0;
                    for (std::int32_t k = 0; k < count; ++k)
                    {
                        const auto block = static_cast<std::int32_t>(marks[k]);
                        if (block >= timedFrom)
                            ++timedFrames;
                        if (block > lastBlock && block < kNetMaxBlocks)
                        {
                            lastBlock = block;
                            if (block >= timedFrom)
                                latencies.push_back(std::chrono::duration<double, std::milli>(now - sent[block]).count());
                        }
                    }
                    delivered += timedFrames;
                    progress.Seen(lastBlock);
                }
            }
        });

        DSP::Filters::CNetworkClientFilter filter;
        DSP::ProcessingSetup setup;
        setup.initialize = true;
        setup.maxBlockSize = kNetBlock;
        setup.inputsCount = 2;
        filter.SetProcessingSetup(kNetRate, setup);
        DSP::CFilterProperties properties;
        properties.LoadDefaults(filter);
        properties.GetParamValues().SetValue(DSP::Filters::CNetworkClientFilter::kSendPort, server.GetBoundPort());
        properties.GetParamValues().SetValue(DSP::Filters::CNetworkClientFilter::kSendScope, 1.0);
        properties.GetParamValues().SetValue(DSP::Filters::CNetworkClientFilter::kSend, 1.0);
        filter.ApplyProperties(properties);
        properties.ReleaseItems();

        TCPIO::CDynamicStreamSet inputs;
        inputs.Resize(2, kNetBlock);
        DSP::FilterProcessData data;
        data.inputs = &inputs;
        data.samplesCount = kNetBlock;
        std::int32_t blocks = 0;
        std::int32_t stalls = 0;
        const auto offerBlock = [&] {
            if (!progress.WaitForRoom(blocks))
                ++stalls;
            float* wave = inputs.Get(0)->GetWriteSamples();
            float* marks = inputs.Get(1)->GetWriteSamples();
            for (std::int32_t k = 0; k < kNetBlock; ++k)
            {
                // Refilled every block, never decaying towards denormals.
                wave[k] = 0.5F * static_cast<float>((k % 32) - 16) / 16.0F;
                marks[k] = static_cast<float>(blocks);
            }
            sent[static_cast<std::size_t>(blocks)] = NetClock::now();
            filter.Process(data);
            ++blocks;
        };
        // Warm-up: the task connects and shakes hands (dropping what was
        // pending meanwhile) until a first block arrives.
        const NetClock::time_point warmUp = NetClock::now();
        while (progress.GetLastBlock() < 0 && NetClock::now() - warmUp < kNetWarmUpLimit && blocks < kNetMaxBlocks)
            offerBlock();
        if (progress.GetLastBlock() < 0)
        {
            signal.Stop();
            consumer.join();
            state.SkipWithError("no block arrived during the warm-up");
            return;
        }
        firstTimedBlock.store(blocks);
        stalls = 0;
        const NetClock::time_point start = NetClock::now();
        while (NetClock::now() - start < kNetDuration && blocks < kNetMaxBlocks)
            offerBlock();
        const double seconds = std::chrono::duration<double>(NetClock::now() - start).count();
        const std::int32_t timedBlocks = blocks - firstTimedBlock.load();
        signal.Stop();
        consumer.join();

        std::sort(latencies.begin(), latencies.end());
        const auto at = [&latencies](double fraction) {
            if (latencies.empty())
                return 0.0;
            return latencies[std::min(latencies.size() - 1, static_cast<std::size_t>(fraction * latencies.size()))];
        };
        state.counters["realtime_x"] = static_cast<double>(delivered.load()) / seconds / kNetRate;
        state.counters["latency_median_ms"] = at(0.5);
        state.counters["latency_p99_ms"] = at(0.99);
        state.counters["block_ms"] = 1000.0 * kNetBlock / kNetRate;
        state.counters["blocks_offered"] = timedBlocks;
        state.counters["blocks_seen"] = static_cast<double>(latencies.size());
        state.counters["stalls"] = stalls;
    }
}
BENCHMARK(BM_NetworkTransportEndToEnd)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
