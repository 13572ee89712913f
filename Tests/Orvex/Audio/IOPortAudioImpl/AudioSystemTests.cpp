/*
 * Checks how CAudioSystem turns PortAudio's host APIs and devices into lists of its own, and how
 * it starts, ends and reports errors. A test fills the fake's lists first and calls Initialize
 * afterwards, because a system that is already initialised does not read them again. Calls reach
 * the fake through the installed function table, so the tests judge the system both by its lists
 * and by the counters and arguments the fake recorded.
 */
#include "Orvex/Audio/IOPortAudioImpl/CAudioSystem.h"

#include "Orvex/Audio/IO/AudioSystemInstance.h"
#include "Orvex/Audio/IO/CNetworkAudioSubSystem.h"
#include "Orvex/Audio/IO/IAudioSession.h"
#include "Orvex/Audio/IOPortAudioImpl/FakePortAudio.h"
#include "Orvex/System/CModuleInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

using Orvex::Audio::IO::IAudioDevice;
using Orvex::Audio::IO::IAudioSubSystem;
using Orvex::Audio::IOPortAudioImpl::CAudioSystem;

class AudioSystemTest : public OrvexTest::FakePortAudioTest
{
protected:
    // Sets up three host APIs, the last without devices. AddHostApi overwrites the second number
    // of each device with the real host API index, so "system" ends up with 1. Global device
    // indexes follow the order of adding: hw:0 is 0, hw:1 is 1, system is 2.
    void AddTwoHostApis()
    {
        AddHostApi("ALSA", paALSA, {{"hw:0", 0, 2, 2}, {"hw:1", 0, 0, 8}});
        AddHostApi("JACK Audio Connection Kit", paJACK, {{"system", 0, 2, 2}});
        AddHostApi("OSS", paOSS, {});
        m_portAudio.hostApis[0].defaultInput = 0;
        m_portAudio.hostApis[0].defaultOutput = 1;
        // AddHostApi built the ALSA record while its defaults were still paNoDevice, so the
        // records are built again to carry the two indexes.
        m_portAudio.BuildRecords();
    }

    // A test may leave terminateResult at an error with the system still initialised, so the
    // result is reset before the system is destroyed. The base TearDown comes last because it
    // removes the function table.
    void TearDown() override
    {
        // Terminates through the fake while it is still installed.
        m_portAudio.terminateResult = paNoError;
        m_system.reset();
        FakePortAudioTest::TearDown();
    }

    // Constructed with the fixture, which is before SetUp installs the fake.
    std::unique_ptr<CAudioSystem> m_system = std::make_unique<CAudioSystem>();
};

TEST_F(AudioSystemTest, WithoutHostApisOnlyTheNetworkDriverTypeIsListed)
{
    ASSERT_TRUE(m_system->Initialize());
    ASSERT_EQ(m_system->GetSubSystems().GetCount(), 1);
    EXPECT_STREQ(m_system->GetSubSystems().GetAt(0)->GetName(), "Network Audio");
    // Compares addresses: the list must hold the shared instance itself, not another object of the
    // same name.
    EXPECT_EQ(m_system->GetSubSystems().GetAt(0), &Orvex::Audio::IO::NetworkAudioSubSystemInstance());
    EXPECT_EQ(m_system->GetDevices().GetCount(), 0);
}

TEST_F(AudioSystemTest, ListsOneDriverTypePerHostApiAndEveryDevice)
{
    AddTwoHostApis();
    ASSERT_TRUE(m_system->Initialize());
    const auto& subSystems = m_system->GetSubSystems();
    // Three host APIs in PortAudio's order, then the network entry at the end. OSS counts although
    // it has no devices.
    ASSERT_EQ(subSystems.GetCount(), 4);
    EXPECT_STREQ(subSystems.GetAt(0)->GetName(), "ALSA");
    EXPECT_STREQ(subSystems.GetAt(1)->GetName(), "JACK Audio Connection Kit");
    EXPECT_STREQ(subSystems.GetAt(2)->GetName(), "OSS");
    EXPECT_STREQ(subSystems.GetAt(3)->GetName(), "Network Audio");
    EXPECT_EQ(subSystems.GetAt(2)->GetDevices().GetCount(), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(subSystems.GetAt(i)->AllowsSeparateDevices());

    const IAudioSubSystem* alsa = subSystems.GetAt(0);
    ASSERT_EQ(alsa->GetDevices().GetCount(), 2);
    const IAudioDevice* second = alsa->GetDevices().GetAt(1);
    EXPECT_STREQ(second->GetName(), "hw:1");
    EXPECT_EQ(second->GetIndex(), 1);
    EXPECT_EQ(second->GetSubSystem(), alsa);
    EXPECT_EQ(second->GetInputChannelsCount(), 0);
    EXPECT_EQ(second->GetOutputChannelsCount(), 8);
    EXPECT_EQ(second->GetOutputChannelName(0), nullptr);
    EXPECT_EQ(second->GetInputChannelName(0), nullptr);
    EXPECT_FALSE(second->HasControlPanel());
    EXPECT_EQ(second->GetConfiguration(), nullptr);
    EXPECT_EQ(second->GetConfigurationChangedEvent(), nullptr);

    // The global indexes 0 and 1 must come back as the very objects in the device list, and JACK's
    // paNoDevice as null.
    EXPECT_EQ(alsa->GetDefaultInputDevice(), alsa->GetDevices().GetAt(0));
    EXPECT_EQ(alsa->GetDefaultOutputDevice(), second);
    EXPECT_EQ(subSystems.GetAt(1)->GetDefaultInputDevice(), nullptr);

    // The flat list runs over all host APIs, so "system" is at 2 here but at 0 within its own
    // driver type.
    const auto& devices = m_system->GetDevices();
    ASSERT_EQ(devices.GetCount(), 3);
    EXPECT_STREQ(devices.GetAt(2)->GetName(), "system");
    EXPECT_EQ(devices.GetAt(2)->GetIndex(), 2);
    EXPECT_EQ(devices.GetAt(2)->GetSubSystem(), subSystems.GetAt(1));
}

TEST_F(AudioSystemTest, SecondInitializeKeepsTheLists)
{
    AddTwoHostApis();
    ASSERT_TRUE(m_system->Initialize());
    // The address is kept to show that pointers taken before a repeated Initialize still refer to
    // the listed object.
    const IAudioSubSystem* first = m_system->GetSubSystems().GetAt(0);
    EXPECT_TRUE(m_system->Initialize());
    EXPECT_EQ(m_portAudio.initializeCalls, 1);
    EXPECT_EQ(m_portAudio.hostApiCountCalls, 1);
    EXPECT_EQ(m_system->GetSubSystems().GetAt(0), first);
}

TEST_F(AudioSystemTest, TerminateAndInitializeRebuildTheLists)
{
    ASSERT_TRUE(m_system->Initialize());
    EXPECT_TRUE(m_system->Terminate());
    EXPECT_FALSE(m_system->IsInitialized());
    // Terminating twice succeeds, but only the first call may reach PortAudio.
    EXPECT_TRUE(m_system->Terminate());
    EXPECT_EQ(m_portAudio.terminateCalls, 1);

    // Added between the two runs, so a list kept from the first one would show 1 entry, not 4.
    AddTwoHostApis();
    ASSERT_TRUE(m_system->Initialize());
    EXPECT_EQ(m_system->GetSubSystems().GetCount(), 4);
    EXPECT_EQ(m_system->GetDevices().GetCount(), 3);
}

TEST_F(AudioSystemTest, FailuresOfPortAudioAreReported)
{
    m_portAudio.initializeResult = paInternalError;
    EXPECT_FALSE(m_system->Initialize());
    EXPECT_FALSE(m_system->IsInitialized());
    EXPECT_EQ(m_system->GetSubSystems().GetCount(), 0);

    // The same object must be able to start after a failed attempt.
    m_portAudio.initializeResult = paNoError;
    ASSERT_TRUE(m_system->Initialize());
    m_portAudio.terminateResult = paInternalError;
    EXPECT_FALSE(m_system->Terminate());
    // A failed Terminate leaves the system initialised, so it can be tried again.
    EXPECT_TRUE(m_system->IsInitialized());
}

TEST_F(AudioSystemTest, NamesTheJackClientAfterTheProgramBeforeInitialising)
{
    ASSERT_TRUE(m_system->Initialize());
    // The fake copies the client name at the moment it is initialised; a name set later would
    // leave this string empty.
    EXPECT_EQ(m_portAudio.clientNameAtInitialize, std::string(Orvex::System::CModuleInfo().GetFileName()));
    EXPECT_EQ(m_portAudio.clientNameAtInitialize, "orvex_audioio_tests");
}

TEST_F(AudioSystemTest, DevicesAndDriverTypesOpenSessionsOnTheirDevices)
{
    AddTwoHostApis();
    ASSERT_TRUE(m_system->Initialize());
    const IAudioSubSystem* alsa = m_system->GetSubSystems().GetAt(0);
    const IAudioDevice* capture = alsa->GetDevices().GetAt(0);
    const IAudioDevice* playback = alsa->GetDevices().GetAt(1);

    // The caller owns the returned session. Both sessions are locals here, so they are gone before
    // TearDown destroys the system.
    std::unique_ptr<Orvex::Audio::IO::IAudioSession> separate(
        alsa->OpenSession(capture, playback, 44100.0, 256, -1, -1));
    ASSERT_NE(separate, nullptr);
    EXPECT_EQ(m_portAudio.LastStream()->input.device, 0);
    EXPECT_EQ(m_portAudio.LastStream()->output.device, 1);
    EXPECT_EQ(separate->GetOutputChannelsCount(), 8);

    // A device opens itself for both directions, so the output device goes from 1 in the previous
    // stream to 0.
    std::unique_ptr<Orvex::Audio::IO::IAudioSession> same(capture->OpenSession(48000.0, 64, -1, -1));
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(m_portAudio.LastStream()->output.device, 0);
    EXPECT_EQ(alsa->OpenSession(capture, playback, 0.0, 64, -1, -1), nullptr);
    // A null playback device must arrive at PortAudio as null output parameters, not as an empty
    // structure.
    EXPECT_TRUE(alsa->IsFormatSupported(capture, nullptr, 48000.0));
    EXPECT_FALSE(m_portAudio.formatHadOutput);
}

} // namespace
