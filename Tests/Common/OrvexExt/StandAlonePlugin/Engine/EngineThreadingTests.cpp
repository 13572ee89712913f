// The audio thread's side of the engine: nothing allocated per chunk, and the
// GUI thread's changes (maps, tempo, MIDI sessions reopened, position) safe
// while a session's thread runs chunks and the MIDI worker delivers.
#include "Common/OrvexExt/StandAlonePlugin/Engine/CAudioMIDIEngine.h"

#include "Common/OrvexExt/StandAlonePlugin/Engine/EngineTestSupport.h"
#include "Support/ScopedAllocationCounter.h"
#include "Support/TestSync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace EngineTests
{
namespace
{

using OrvexExt::StandAlonePlugin::CAudioMIDIEngine;

constexpr double kThreadRate = 48000.0;
constexpr int kThreadBlock = 64;

class EngineThreads : public EngineFixture
{
protected:
    OrvexTest::CFakeAudioSession& OpenRunning()
    {
        subSystem = &audio.AddSubSystem("Fake");
        subSystem->AddDevice("Fake Input Output", 2, 2);
        port = &midi.AddDevice("port", true, true);
        CAudioMIDIEngine& e = MakeEngine();
        e.SetSampleRate(kThreadRate);
        e.SetBufferSize(kThreadBlock);
        e.SetMIDIOutputsMode(CAudioMIDIEngine::kMIDIAll);
        e.GetTapTempoSetting().SetMIDIEnabled(true);
        e.GetTapTempoSetting().SetNumber(64);
        e.Open();
        e.Start();
        return Session(*subSystem);
    }

    OrvexTest::CFakeAudioSubSystem* subSystem = nullptr;
    OrvexTest::CFakeMIDIDevice* port = nullptr;
};

TEST_F(EngineThreads, AThousandChunksWithMIDIBothWaysAllocateNothing)
{
    HALVANE_REQUIRE_ALLOCATION_COUNTING();
    constexpr int kChunks = 1000;
    OrvexTest::CFakeAudioSession& session = OpenRunning();
    processor.passThrough = true;
    processor.echoMIDI = true;
    // One note and one tap per chunk, queued before counting (the fake port's
    // queue allocates; the engine reads it all at the first chunk and carries
    // the later ones).
    for (int chunk = 0; chunk < kChunks; ++chunk)
    {
        const double start = (chunk - 1) * kThreadBlock / kThreadRate;
        port->lastInput->Push(NoteOn(1, 60, start + 5.0 / kThreadRate));
        port->lastInput->Push(ControlChange(1, 64, start + 9.0 / kThreadRate));
    }
    port->lastOutput->sent.reserve(4 * kChunks);
    ASSERT_TRUE(session.RunChunk(kThreadBlock));
    const auto first = port->lastOutput->WaitForSent(2);
    ASSERT_EQ(first.size(), 2U);

    OrvexTest::CScopedAllocationCounter counter;
    for (int chunk = 1; chunk < kChunks; ++chunk)
        ASSERT_TRUE(session.RunChunk(kThreadBlock));
    // One chunk more carries what found the worker holding the queue.
    ASSERT_TRUE(session.RunChunk(kThreadBlock));
    const bool allSent = port->lastOutput->WaitUntilSent(2 * kChunks);
    counter.Stop();
    EXPECT_EQ(counter.Count(), 0);
    EXPECT_TRUE(allSent);
    EXPECT_EQ(port->lastOutput->WaitForSent(2 * kChunks).size(), static_cast<std::size_t>(2 * kChunks));
    EXPECT_EQ(processor.chunks.load(), kChunks + 1);
    // The taps, one chunk apart, measured a (clamped-out) tempo each time.
    EXPECT_EQ(engine->GetMeasuredTapTempo(), 0.0);
}

TEST_F(EngineThreads, GUIChangesWhileChunksRunAndTheWorkerDelivers)
{
    HalvaneTests::CWatchdog watchdog;
    OrvexTest::CFakeAudioSession& session = OpenRunning();
    processor.emitEveryChunk = true;
    std::atomic<bool> stop{false};
    std::atomic<int> audioChunks{0};
    std::thread audioThread([&] {
        while (!stop.load())
        {
            session.RunChunk(kThreadBlock);
            audioChunks.fetch_add(1);
        }
    });

    CAudioMIDIEngine& e = *engine;
    for (int round = 0; round < 200; ++round)
    {
        e.SetInputChannel(0, round % 3 - 1);
        e.SetOutputChannel(1, round % 2);
        e.SetTempo(100.0 + round);
        e.SetTimeSigTop(3 + round % 4);
        e.GetEngineControl().SetPosition(round * 1000);
        e.GetEngineControl().SetPlaying(round % 5 != 0);
        e.SetMIDIInputsMode(round % 2 == 0 ? CAudioMIDIEngine::kMIDINone : CAudioMIDIEngine::kMIDIAll);
        e.SetMIDIOutputsMode(round % 3 == 0 ? CAudioMIDIEngine::kMIDINone : CAudioMIDIEngine::kMIDIAll);
        if (port->liveSessions > 0 && port->lastInput != nullptr && e.GetMIDIInputsMode() == CAudioMIDIEngine::kMIDIAll)
            port->lastInput->Push(ControlChange(1, 64, 0.0));
    }
    // Wait for chunks run after the last change, bounded by the watchdog.
    const int seen = audioChunks.load();
    while (audioChunks.load() < seen + 10)
        std::this_thread::yield();
    stop.store(true);
    audioThread.join();
    EXPECT_GT(processor.chunks.load(), 10);
    e.Close();
    EXPECT_EQ(port->liveSessions, 0);
}

} // namespace
} // namespace EngineTests
