// The engine's test rig: a fake audio and MIDI system installed process-wide,
// and the recording processor that the engine drives.
#pragma once

#include "Common/OrvexExt/StandAlonePlugin/Engine/CAudioMIDIEngine.h"
#include "Common/OrvexExt/StandAlonePlugin/Engine/RecordingProcessor.h"
#include "Orvex/Audio/IO/AudioSystemInstance.h"
#include "Orvex/Audio/MIDI/CMIDIEvent.h"
#include "Orvex/Audio/MIDIIO/MIDISystemInstance.h"
#include "Orvex/Core/ICommand.h"
#include "Support/FakeAudioSystem.h"
#include "Support/FakeMIDISystem.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace EngineTests
{

namespace DSP = Orvex::Audio::DSP;
namespace MIDI = Orvex::Audio::MIDI;

// Counts the runs of the events it is connected to.
class CEventCounter : public Orvex::Core::ICommand
{
public:
    void Execute() override { runs.fetch_add(1); }
    std::atomic<int> runs{0};
};

// Installs a fake audio system and MIDI system for one test; the devices are
// added by the test before it builds the engine.
class EngineFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Orvex::Audio::IO::SetAudioSystemForTests(&audio);
        Orvex::Audio::MIDIIO::SetMIDISystemForTests(&midi);
    }

    void TearDown() override
    {
        engine.reset();
        Orvex::Audio::IO::SetAudioSystemForTests(nullptr);
        Orvex::Audio::MIDIIO::SetMIDISystemForTests(nullptr);
    }

    // One driver type "Fake" with one device of the given channels.
    OrvexTest::CFakeAudioSubSystem& OneDevice(int inputs = 2, int outputs = 2)
    {
        OrvexTest::CFakeAudioSubSystem& subSystem = audio.AddSubSystem("Fake");
        subSystem.AddDevice("Fake Input Output", inputs, outputs);
        return subSystem;
    }

    // The engine over the fixture's processor (or none).
    OrvexExt::StandAlonePlugin::CAudioMIDIEngine& MakeEngine(bool withProcessor = true)
    {
        engine = std::make_unique<OrvexExt::StandAlonePlugin::CAudioMIDIEngine>();
        if (withProcessor)
            engine->SetProcessor(&processor);
        return *engine;
    }

    // The session the engine opened last.
    OrvexTest::CFakeAudioSession& Session(OrvexTest::CFakeAudioSubSystem& subSystem)
    {
        EXPECT_NE(subSystem.lastSession, nullptr);
        EXPECT_EQ(static_cast<Orvex::Audio::IO::IAudioSession*>(subSystem.lastSession), engine->GetSession());
        return *subSystem.lastSession;
    }

    OrvexTest::CFakeAudioSystem audio;
    OrvexTest::CFakeMIDISystem midi;
    // Outlives the engine, which stops it when it closes.
    CRecordingProcessor processor;
    std::unique_ptr<OrvexExt::StandAlonePlugin::CAudioMIDIEngine> engine;
};

inline MIDI::CMIDIEvent ControlChange(int channel, int number, double time)
{
    return MIDI::CMIDIEvent(static_cast<std::uint8_t>(0xB0 | ((channel - 1) & 0x0F)),
                            static_cast<std::uint8_t>(number), 100, time);
}

inline MIDI::CMIDIEvent NoteOn(int channel, int number, double time)
{
    return MIDI::CMIDIEvent(static_cast<std::uint8_t>(0x90 | ((channel - 1) & 0x0F)),
                            static_cast<std::uint8_t>(number), 100, time);
}

} // namespace EngineTests
