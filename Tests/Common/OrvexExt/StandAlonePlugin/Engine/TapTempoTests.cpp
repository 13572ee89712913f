// The MIDI tap tempo: control changes of the chosen controller set the
// tempo from the interval between taps and re-align the transport.
#include "Common/OrvexExt/StandAlonePlugin/Engine/CAudioMIDIEngine.h"

#include "Common/OrvexExt/StandAlonePlugin/Engine/EngineTestSupport.h"
#include "Orvex/Audio/MIDI/CBufferMIDITarget.h"
#include "Support/TestSync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>

namespace EngineTests
{
namespace
{

using OrvexExt::StandAlonePlugin::CAudioMIDIEngine;

constexpr double kTapRate = 44100.0;
constexpr int kTapNumber = 64;

// Taps delivered as the callback does: chunk by chunk on a sample count that
// advances every chunk.
class TapTempo : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        OneDevice();
        CAudioMIDIEngine& e = MakeEngine();
        e.GetTapTempoSetting().SetMIDIEnabled(true);
        e.GetTapTempoSetting().SetChannel(0);
        e.GetTapTempoSetting().SetNumber(kTapNumber);
        e.Open();
        e.SetTempo(100.0);
    }

    // One chunk holding the event at `offset`.
    void Chunk(std::int64_t chunkStart, std::int32_t frames, const MIDI::CMIDIEvent& event)
    {
        MIDI::CBufferMIDITarget events(4);
        events.ReceiveEvent(event);
        engine->OnMIDIInput(chunkStart, frames, kTapRate, events.GetBlockEvents());
    }

    // A tap at an absolute sample position, in 256-frame chunks.
    void TapAt(std::int64_t position, int channel = 1)
    {
        const std::int64_t chunkStart = position / 256 * 256;
        Chunk(chunkStart, 256, ControlChange(channel, kTapNumber, static_cast<double>(position - chunkStart)));
    }

    double Tempo() const { return engine->GetTempo(); }
    std::int64_t Position() const { return engine->GetEngineControl().GetPosition(); }
};

TEST_F(TapTempo, TheFirstTapOnlyAligns)
{
    Chunk(512, 256, ControlChange(1, kTapNumber, 40.0));
    EXPECT_EQ(Tempo(), 100.0);
    EXPECT_EQ(engine->GetMeasuredTapTempo(), 0.0);
    // The next chunk starts 216 samples after the tap.
    EXPECT_EQ(Position(), 216);
}

TEST_F(TapTempo, TapsHalfASecondApartGive120EvenAcrossChunks)
{
    // The mended fault: measured on the transport position, these taps were
    // one chunk short and gave 121.4.
    TapAt(1000);
    TapAt(1000 + 22050);
    EXPECT_EQ(Tempo(), 120.0);
    // One beat (22050 samples) before zero at the tap, so the next chunk
    // starts at (256 - offset) - 22050.
    const std::int64_t offset = (1000 + 22050) % 256;
    EXPECT_EQ(Position(), (256 - offset) - 22050);
}

TEST_F(TapTempo, AClosePairAveragesWithTheMeasuredTempo)
{
    TapAt(0);
    TapAt(22050);
    ASSERT_EQ(Tempo(), 120.0);
    TapAt(22050 + 22491);
    EXPECT_NEAR(engine->GetMeasuredTapTempo(), (60.0 * kTapRate / 22491 + 120.0) / 2.0, 1e-9);
    EXPECT_EQ(Tempo(), 118.8);
}

TEST_F(TapTempo, IntervalsOutsideTheBoundsResetTheMeasureAndKeepTheTempo)
{
    for (const std::int64_t interval :
         {std::int64_t{4410}, std::int64_t{100}, std::int64_t{176400}, std::int64_t{300000}})
    {
        SCOPED_TRACE(interval);
        engine->Open();
        TapAt(0);
        TapAt(22050);
        ASSERT_EQ(Tempo(), 120.0);
        TapAt(22050 + interval);
        EXPECT_EQ(engine->GetMeasuredTapTempo(), 0.0);
        EXPECT_EQ(Tempo(), 120.0);
    }
    engine->Open();
    TapAt(0);
    TapAt(4411);
    EXPECT_NEAR(Tempo(), 599.9, 1e-9);
}

TEST_F(TapTempo, AnyChannelMatchesChannelZeroAndNotesNeverTap)
{
    TapAt(0, 3);
    TapAt(22050, 16);
    EXPECT_EQ(Tempo(), 120.0);

    engine->Open();
    engine->SetTempo(100.0);
    Chunk(0, 256, NoteOn(1, kTapNumber, 0.0));
    Chunk(22016, 256, NoteOn(1, kTapNumber, 34.0));
    EXPECT_EQ(Tempo(), 100.0);
    Chunk(0, 256, ControlChange(1, kTapNumber + 1, 0.0));
    EXPECT_EQ(Position(), 0);

    engine->GetTapTempoSetting().SetChannel(2);
    Chunk(0, 256, ControlChange(1, kTapNumber, 0.0));
    Chunk(22016, 256, ControlChange(1, kTapNumber, 34.0));
    EXPECT_EQ(Tempo(), 100.0);
}

// The GUI edits the trigger and reads the measured tempo while taps arrive
// on the callback's thread, a tap every half second. Once the trigger
// settles, a few taps later the tempo is measured again.
TEST_F(TapTempo, TheGUIChangesTheTriggerAndReadsTheTempoWhileTapsArrive)
{
    HalvaneTests::CWatchdog watchdog;
    std::atomic<bool> stop{false};
    std::atomic<int> taps{0};
    std::thread callback([&] {
        for (std::int64_t n = 0; !stop.load(); ++n)
        {
            TapAt(n * 22050);
            taps.fetch_add(1);
        }
    });
    Orvex::Audio::Plugin::CMIDIActionTriggerSetting& trigger = engine->GetTapTempoSetting();
    for (int round = 0; round < 2000 || taps.load() < 20; ++round)
    {
        trigger.SetNumber(round % 3 == 0 ? kTapNumber + 1 : kTapNumber);
        trigger.SetChannel(round % 3);
        trigger.SetMIDIEnabled(round % 5 != 0);
        // No measure is outside the intervals a tap may have (0.1 to 4 s).
        const double measured = engine->GetMeasuredTapTempo();
        if (measured != 0.0)
        {
            ASSERT_GE(measured, 15.0);
            ASSERT_LE(measured, 600.0);
        }
    }
    trigger.SetNumber(kTapNumber);
    trigger.SetChannel(0);
    trigger.SetMIDIEnabled(true);
    // A tap under way may have read the trigger before it settled; the
    // second one after it measures from the first, and the next one agrees.
    const int settled = taps.load();
    while (taps.load() < settled + 4)
        std::this_thread::yield();
    stop.store(true);
    callback.join();
    EXPECT_EQ(engine->GetMeasuredTapTempo(), 120.0);
    EXPECT_EQ(Tempo(), 120.0);
}

// Listeners never run on the audio thread: the MIDI output worker tells them.
TEST_F(TapTempo, ATappedTempoIsAnnouncedOnTheWorkerThread)
{
    HalvaneTests::CWatchdog watchdog;
    struct CTempoSeen : Orvex::Core::ICommand
    {
        void Execute() override
        {
            thread = std::this_thread::get_id();
            signal.Set();
        }
        std::thread::id thread;
        HalvaneTests::CSignal signal;
    } seen;
    engine->GetTempoChangedEvent().Connect(seen);
    TapAt(0);
    TapAt(22050);
    seen.signal.Wait();
    EXPECT_NE(seen.thread, std::this_thread::get_id());
    engine->GetTempoChangedEvent().DisconnectAll(&seen);
}

} // namespace
} // namespace EngineTests
