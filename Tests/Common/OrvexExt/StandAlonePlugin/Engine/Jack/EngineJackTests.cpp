// The engine against a real JACK server of its own (the dummy driver, at the
// engine's default rate), in a process of its own: with its defaults it picks
// the JACK driver type and runs a session on it. The server is stopped by its
// pid.
#include "Common/OrvexExt/StandAlonePlugin/Engine/CAudioMIDIEngine.h"
#include "Orvex/Audio/IO/AudioSystemInstance.h"
#include "Orvex/Audio/IO/IAudioSession.h"
#include "Orvex/Audio/IO/IAudioSubSystem.h"
#include "Orvex/Audio/IO/IAudioSystem.h"

#include "Support/JackDummyServer.h"

#include <gtest/gtest.h>
#include <jack/jack.h>

#include <string>

namespace
{

class EngineJackTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_jack.Start("halvane_engine_test_", 44100)); }

    void TearDown() override
    {
        // PortAudio's JACK client goes before its server.
        EXPECT_TRUE(Orvex::Audio::IO::AudioSystemInstance().Terminate());
        m_jack.Stop();
    }

    HalvaneTests::CJackDummyServer m_jack;
};

TEST_F(EngineJackTest, DefaultsOpenTheJackDriverTypeAndRun)
{
    OrvexExt::StandAlonePlugin::CAudioMIDIEngine engine;
    EXPECT_EQ(engine.GetSubSystemIndex(), -1);
    EXPECT_STREQ(engine.GetSubSystemName(), "JACK");

    engine.Open();
    engine.Start();
    ASSERT_NE(engine.GetSession(), nullptr);
    const Orvex::Audio::IO::IAudioSubSystem* subSystem = engine.GetSubSystem();
    ASSERT_NE(subSystem, nullptr);
    EXPECT_NE(std::strstr(subSystem->GetName(), "JACK"), nullptr) << subSystem->GetName();
    // The default names matched no device: the driver type's default devices
    // were taken and their names stored.
    EXPECT_STRNE(engine.GetInputDeviceName(), "Input");
    EXPECT_TRUE(engine.IsAudioRunning());
    EXPECT_TRUE(engine.GetEngineControl().IsRunning());
    EXPECT_GT(engine.GetIOLatencyMs(), 0.0);

    engine.Close();
    EXPECT_FALSE(engine.IsAudioRunning());
}

} // namespace
