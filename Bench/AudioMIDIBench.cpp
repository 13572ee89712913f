// The MIDI event sort against std::stable_sort (fixed seed), and a block's
// SetTimeLimit + Advance against a plain scan of the same events.
#include "Orvex/Audio/MIDI/CBufferMIDITarget.h"
#include "Orvex/Audio/MIDI/MIDIEventFields.h"

#include "AudioBenchRatio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace
{

using namespace Orvex::Audio::MIDI;
using HalvaneBench::MeasureAgainstBaseline;

// The fixed seed gives every run the same events. Times are whole numbers from 0 up to, but not
// including, a whole span, in no order; the second byte counts up and wraps after 128 events.
std::vector<CMIDIEvent> RandomEvents(int count, double span)
{
    std::mt19937 random(20261217);
    std::uniform_real_distribution<double> time(0.0, span);
    std::vector<CMIDIEvent> events(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < events.size(); ++i)
        events[i] = CMIDIEvent(0x90, static_cast<std::uint8_t>(i & 0x7F), 100, std::floor(time(random)));
    return events;
}

void SortMIDIEventsBench(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    // A span of a quarter of the count forces equal times: 64 events share the 16 values 0 to 15,
    // about four to each, so the handling of ties is part of the load.
    const std::vector<CMIDIEvent> unsorted = RandomEvents(count, count / 4.0);
    std::vector<CMIDIEvent> work(unsorted);
    MeasureAgainstBaseline(
        state,
        [&] {
            // Each call sorts a fresh copy, since from the second call on it would otherwise get
            // sorted input. The baseline makes the same copy, so its cost weighs on both sides.
            std::copy(unsorted.begin(), unsorted.end(), work.begin());
            SortMIDIEventsByTime(work.data(), count);
            benchmark::ClobberMemory();
        },
        [&] {
            std::copy(unsorted.begin(), unsorted.end(), work.begin());
            // Compares times only, with a strict less-than as the algorithm requires; events of
            // equal time keep their order from unsorted.
            std::stable_sort(work.begin(), work.end(), [](const CMIDIEvent& a, const CMIDIEvent& b) {
                return a.GetTimeStamp() < b.GetTimeStamp();
            });
            benchmark::ClobberMemory();
        },
        count);
}

// A list of events the buffer receives once per block.
class CEventList : public Orvex::Containers::IConstVector<IConstMIDIEvent>
{
public:
    explicit CEventList(std::vector<CMIDIEvent> events) : m_events(std::move(events)) {}
    std::int32_t GetCount() const override { return static_cast<std::int32_t>(m_events.size()); }
    // Points into m_events without a bounds check, so index must lie below GetCount() and the
    // pointer is good only as long as the list.
    const IConstMIDIEvent* GetAt(std::int32_t index) const override { return &m_events[index]; }
    const std::vector<CMIDIEvent>& Events() const { return m_events; }

private:
    std::vector<CMIDIEvent> m_events;
};

void MIDIBlockWindowBench(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    // Times span 512 while the block ends at 256, so about half the events fall inside the block
    // and half are carried over.
    std::vector<CMIDIEvent> events = RandomEvents(count, 512.0);
    // Sorted once outside the timing, because the baseline's scan stops at the first event at or
    // past 256 and relies on none before that time coming later.
    std::stable_sort(events.begin(), events.end(),
                     [](const CMIDIEvent& a, const CMIDIEvent& b) { return a.GetTimeStamp() < b.GetTimeStamp(); });
    const CEventList list(events);
    CBufferMIDITarget buffer(count);
    std::vector<CMIDIEvent> plain(events.size());
    MeasureAgainstBaseline(
        state,
        [&] {
            // Starts every call from an empty buffer, so that events carried over by the previous
            // Advance do not add to the ones received now.
            buffer.Clear();
            buffer.ReceiveEvents(list);
            buffer.Sort();
            benchmark::DoNotOptimize(buffer.SetTimeLimit(256.0));
            buffer.Advance(256.0);
            benchmark::ClobberMemory();
        },
        [&] {
            // Copy in, find the block end, move the rest down and re-base it.
            std::copy(list.Events().begin(), list.Events().end(), plain.begin());
            // For times 10, 200, 256 and 300, first stops at 2, and the last two events move to
            // the front with times 0 and 44. An event at exactly 256 belongs to the next block.
            std::size_t first = 0;
            while (first < plain.size() && plain[first].GetTimeStamp() < 256.0)
                ++first;
            std::size_t kept = 0;
            for (std::size_t i = first; i < plain.size(); ++i, ++kept)
            {
                // kept never runs ahead of i, so moving forward in place overwrites no event still
                // to be read.
                plain[kept] = plain[i];
                plain[kept].SetTimeStamp(plain[kept].GetTimeStamp() - 256.0);
            }
            benchmark::DoNotOptimize(kept);
            benchmark::ClobberMemory();
        },
        count);
}

// Doubles from 64 to 8192, eight sizes in all, which shows how the ratio develops with the count.
BENCHMARK(SortMIDIEventsBench)->RangeMultiplier(2)->Range(64, 8192);
BENCHMARK(MIDIBlockWindowBench)->Arg(64)->Arg(512);

} // namespace
