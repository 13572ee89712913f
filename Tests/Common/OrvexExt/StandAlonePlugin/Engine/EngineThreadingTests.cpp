// The audio thread's side of the engine: nothing allocated per chunk, and the
// GUI thread's changes (maps, tempo, MIDI sessions reopened, position) safe
// while a session's thread runs chunks and the MIDI worker delivers.
#include "Common/OrvexExt/StandAlonePlugin/Engine/CAudioMIDIEngine.h"

#include "Common/OrvexExt/StandAlonePlugin/Engine/EngineTestSupport.h"
#include "Support/ScopedAllocationCounter.h"
#include "Support/TestSync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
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

// A MIDI port whose sessions hold a read or a delivery until the test
// releases it, and note whether they were deleted in the middle of one.
struct CSessionGate
{
    HalvaneTests::CSignal entered;
    HalvaneTests::CSignal release;
    std::atomic<bool> inUse{false};
    std::atomic<bool> deletedInUse{false};

    void Hold()
    {
        inUse.store(true);
        entered.Set();
        release.Wait();
        inUse.store(false);
    }
};

class CGatedMIDISession : public Orvex::Audio::MIDIIO::IMIDIInputSession,
                          public Orvex::Audio::MIDIIO::IMIDIOutputSession
{
public:
    explicit CGatedMIDISession(CSessionGate& gate) : m_gate(gate) {}
    // Deleted in use, it lets the read or delivery go on (touching nothing
    // of this session) so that the test ends.
    ~CGatedMIDISession() override
    {
        if (m_gate.inUse.load())
        {
            m_gate.deletedInUse.store(true);
            m_gate.release.Set();
        }
    }
    double GetTime() const override { return 0.0; }
    bool HasEvents() const override { return false; }
    bool ReadEvent(Orvex::Audio::MIDI::IMIDIEvent&) override { return false; }
    std::int32_t ReadEvents(Orvex::Containers::IVector<Orvex::Audio::MIDI::IMIDIEvent>&) override
    {
        m_gate.Hold();
        return 0;
    }
    bool ReceiveEvent(const Orvex::Audio::MIDI::IConstMIDIEvent&) override { return true; }
    bool ReceiveEvents(const Orvex::Containers::IConstVector<Orvex::Audio::MIDI::IConstMIDIEvent>&) override
    {
        m_gate.Hold();
        return true;
    }

private:
    CSessionGate& m_gate;
};

class CGatedMIDIDevice : public OrvexTest::CFakeMIDIDevice
{
public:
    CGatedMIDIDevice(CSessionGate& gate, bool input)
        : OrvexTest::CFakeMIDIDevice("gated", 0, input, !input), m_gate(gate)
    {
    }
    Orvex::Audio::MIDIIO::IMIDIInputSession* OpenInputSession(std::int32_t,
                                                              const Orvex::System::ITimeProvider*) const override
    {
        return IsInput() ? new CGatedMIDISession(m_gate) : nullptr;
    }
    Orvex::Audio::MIDIIO::IMIDIOutputSession* OpenOutputSession(std::int32_t, const Orvex::System::ITimeProvider*,
                                                                double) const override
    {
        return IsOutput() ? new CGatedMIDISession(m_gate) : nullptr;
    }

private:
    CSessionGate& m_gate;
};

// The mended fault: the session lists were replaced (and the sessions freed)
// while a chunk read an input or the worker delivered to an output.
TEST_F(EngineThreads, ClosingMIDIWaitsForTheReadOrDeliveryInProgress)
{
    HalvaneTests::CWatchdog watchdog;
    for (const bool input : {true, false})
    {
        SCOPED_TRACE(input ? "input read by a chunk" : "output delivered by the worker");
        CSessionGate gate;
        OrvexTest::CFakeAudioSystem system;
        OrvexTest::CFakeAudioSubSystem& fake = system.AddSubSystem("Fake");
        fake.AddDevice("Fake Input Output", 2, 2);
        OrvexTest::CFakeMIDISystem ports;
        ports.AddDevice(std::make_unique<CGatedMIDIDevice>(gate, input));
        Orvex::Audio::IO::SetAudioSystemForTests(&system);
        Orvex::Audio::MIDIIO::SetMIDISystemForTests(&ports);
        {
            CAudioMIDIEngine e;
            e.SetProcessor(&processor);
            e.SetMIDIOutputsMode(CAudioMIDIEngine::kMIDIAll);
            e.Open();
            e.Start();
            processor.EmitNext({NoteOn(1, 60, 0.0)});
            std::thread audioThread([&] { fake.lastSession->RunChunk(64); });
            gate.entered.Wait();
            // Closing must wait for the release; closing without waiting would
            // end (deleting the session in use) within the bound.
            std::future<void> closed = std::async(std::launch::async, [&] { e.CloseMIDISessions(); });
            EXPECT_EQ(closed.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout);
            gate.release.Set();
            closed.get();
            audioThread.join();
            EXPECT_FALSE(gate.deletedInUse.load());
            EXPECT_EQ(e.GetAudioCallback().GetMIDIInputSessionsCount(), 0);
            EXPECT_EQ(e.GetAudioCallback().GetMIDIOutputSessionsCount(), 0);
        }
        Orvex::Audio::IO::SetAudioSystemForTests(&audio);
        Orvex::Audio::MIDIIO::SetMIDISystemForTests(&midi);
    }
}

} // namespace
} // namespace EngineTests
