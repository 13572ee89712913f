// The PortAudio session against a real JACK server: each test starts its own
// server (the dummy driver, no realtime scheduling) under a server name of
// its own, and stops it by its pid once PortAudio is terminated. A server
// that does not start fails the test.
#include "Orvex/Audio/DSP/IAudioStream.h"
#include "Orvex/Audio/IO/CAudioIOTimeInfo.h"
#include "Orvex/Audio/IO/IAudioDevice.h"
#include "Orvex/Audio/IO/IAudioIOCallback.h"
#include "Orvex/Audio/IO/IAudioSession.h"
#include "Orvex/Audio/IO/IAudioSubSystem.h"
#include "Orvex/Audio/IOPortAudioImpl/CAudioSystem.h"

#include "Support/JackDummyServer.h"

#include <gtest/gtest.h>
#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Orvex::Audio::IO::CAudioIOTimeInfo;
using Orvex::Audio::IO::IAudioDevice;
using Orvex::Audio::IO::IAudioSession;
using Orvex::Audio::IO::IAudioSubSystem;
using Orvex::Audio::IOPortAudioImpl::CAudioSystem;

constexpr auto kGenerousWait = std::chrono::seconds(20);

// Counts chunks, keeps the first ones, and lets a waiter block until a count
// is reached. The recording itself allocates nothing.
class JackChunkRecorder : public Orvex::Audio::IO::IAudioIOCallback
{
public:
    static constexpr int kKept = 4096;

    bool Process(const Orvex::Containers::IConstVector<Orvex::Audio::DSP::IAudioStream>& inputs,
                 Orvex::Containers::IVector<Orvex::Audio::DSP::IAudioStream>& outputs, std::int32_t frameCount,
                 const CAudioIOTimeInfo* times) override
    {
        inside.store(true);
        const int index = count.load();
        if (index < kKept)
        {
            frames[index] = frameCount;
            currentTimes[index] = times != nullptr ? times->currentTime : -1.0;
            channels[index] = inputs.GetCount() * 10 + outputs.GetCount();
        }
        for (std::int32_t c = 0; c < outputs.GetCount(); ++c)
        {
            float* samples = outputs.GetAt(c)->GetWriteSamples();
            for (std::int32_t k = 0; k < frameCount; ++k)
                samples[k] = 0.0F;
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            count.store(index + 1);
        }
        changed.notify_all();
        inside.store(false);
        return true;
    }

    bool WaitFor(int wanted)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, kGenerousWait, [&] { return count.load() >= wanted; });
    }

    std::atomic<int> count{0};
    std::atomic<bool> inside{false};
    std::vector<int> frames = std::vector<int>(kKept);
    std::vector<double> currentTimes = std::vector<double>(kKept);
    std::vector<int> channels = std::vector<int>(kKept);
    std::mutex mutex;
    std::condition_variable changed;
};

class JackServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_serverStarting = std::chrono::steady_clock::now();
        ASSERT_TRUE(m_jack.Start("halvane_test_", 48000));
    }

    void TearDown() override
    {
        if (m_system)
        {
            EXPECT_TRUE(m_system->Terminate());
        }
        m_system.reset();
        m_jack.Stop();
    }

    // The JACK driver type's device with two inputs and two outputs.
    const IAudioDevice* JackDevice()
    {
        m_system = std::make_unique<CAudioSystem>();
        if (!m_system->Initialize())
            return nullptr;
        const auto& subSystems = m_system->GetSubSystems();
        for (std::int32_t i = 0; i < subSystems.GetCount(); ++i)
        {
            const IAudioSubSystem* subSystem = subSystems.GetAt(i);
            if (subSystem->GetName() == nullptr || std::strcmp(subSystem->GetName(), "JACK Audio Connection Kit") != 0)
                continue;
            for (std::int32_t d = 0; d < subSystem->GetDevices().GetCount(); ++d)
            {
                const IAudioDevice* device = subSystem->GetDevices().GetAt(d);
                if (device->GetInputChannelsCount() == 2 && device->GetOutputChannelsCount() == 2)
                    return device;
            }
        }
        return nullptr;
    }

    HalvaneTests::CJackDummyServer m_jack;
    std::unique_ptr<CAudioSystem> m_system;
    std::chrono::steady_clock::time_point m_serverStarting;
};

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A client cannot change a JACK server's rate: the device names it, and a
// first start takes it from there.
TEST_F(JackServerTest, TheDeviceNamesTheServersRateAndRefusesAnother)
{
    const IAudioDevice* device = JackDevice();
    ASSERT_NE(device, nullptr) << "no JACK device of 2 inputs and 2 outputs";
    EXPECT_DOUBLE_EQ(device->GetDefaultSampleRate(), 48000.0);
    EXPECT_TRUE(device->IsSampleRateSupported(48000.0));
    EXPECT_FALSE(device->IsSampleRateSupported(44100.0));
}

TEST_F(JackServerTest, SessionRunsInChunksOfTheBlockSizeOnTheJackClock)
{
    const IAudioDevice* device = JackDevice();
    ASSERT_NE(device, nullptr) << "no JACK device of 2 inputs and 2 outputs";
    std::unique_ptr<IAudioSession> session(device->OpenSession(48000.0, 128, -1, -1));
    ASSERT_NE(session, nullptr);
    EXPECT_DOUBLE_EQ(session->GetSampleRate(), 48000.0);
    EXPECT_EQ(session->GetInputChannelsCount(), 2);
    EXPECT_EQ(session->GetOutputChannelsCount(), 2);

    // PortAudio's JACK client carries the program's name.
    const std::string pattern = std::string("^") + m_system->GetClientName() + ":";
    EXPECT_STREQ(m_system->GetClientName(), "orvex_audioio_jack_tests");
    const char** ports = jack_get_ports(m_jack.Probe(), pattern.c_str(), nullptr, 0);
    ASSERT_NE(ports, nullptr) << "no port of a client named " << m_system->GetClientName();
    int portCount = 0;
    while (ports[portCount] != nullptr)
        ++portCount;
    jack_free(ports);
    EXPECT_EQ(portCount, 4);

    JackChunkRecorder recorder;
    session->SetCallback(&recorder);
    const auto starting = std::chrono::steady_clock::now();
    ASSERT_TRUE(session->Start());
    EXPECT_TRUE(session->IsRunning());
    ASSERT_TRUE(recorder.WaitFor(256));
    EXPECT_TRUE(session->Stop());
    const double ran = SecondsSince(starting);
    EXPECT_FALSE(session->IsRunning());

    const int first = recorder.count.load();
    ASSERT_TRUE(session->Start());
    ASSERT_TRUE(recorder.WaitFor(first + 64));
    EXPECT_TRUE(session->Stop());
    EXPECT_TRUE(session->Stop());

    // Every entry below the count was written before the count, under the mutex.
    int recorded = 0;
    {
        std::lock_guard<std::mutex> lock(recorder.mutex);
        recorded = std::min(recorder.count.load(), JackChunkRecorder::kKept);
    }
    const double serverAge = SecondsSince(m_serverStarting);
    constexpr double kPeriod = 256 / 48000.0;
    double handedOver = 0.0;
    for (int i = 0; i < recorded; ++i)
    {
        ASSERT_GE(recorder.frames[i], 1);
        ASSERT_LE(recorder.frames[i], 128);
        EXPECT_EQ(recorder.channels[i], 22);
        // A time on the server's clock, in seconds: not before the server
        // started, not after now.
        EXPECT_GE(recorder.currentTimes[i], -2 * kPeriod) << "chunk " << i;
        EXPECT_LE(recorder.currentTimes[i], serverAge + 2 * kPeriod) << "chunk " << i;
        if (i + 1 < first)
            handedOver += recorder.frames[i] / 48000.0;
    }
    // JACK's clock is its frame count read against the wall clock when the
    // cycle reads it. On a loaded machine a cycle may read late (ahead of
    // the next one, so single steps even go back) and cycles the client
    // misses still count, so steps are not compared. Over the first run the
    // clock grows by no more than the wall clock did, and by at least half
    // the frames handed over: only a first reading late by half the run
    // would give less. The check is of the unit (seconds, not frames or
    // milliseconds), so the margins may be wide.
    const double grown = recorder.currentTimes[first - 1] - recorder.currentTimes[0];
    EXPECT_LE(grown, ran + 2 * kPeriod);
    EXPECT_GE(grown, 0.5 * handedOver - 2 * kPeriod);
}

TEST_F(JackServerTest, ClearedCallbackIsNeverCalledAgainWhileTheStreamRuns)
{
    const IAudioDevice* device = JackDevice();
    ASSERT_NE(device, nullptr);
    std::unique_ptr<IAudioSession> session(device->OpenSession(48000.0, 128, -1, -1));
    ASSERT_NE(session, nullptr);
    JackChunkRecorder before;
    JackChunkRecorder after;
    session->SetCallback(&before);
    ASSERT_TRUE(session->Start());
    for (int round = 1; round <= 20; ++round)
    {
        ASSERT_TRUE(before.WaitFor(round * 4));
        session->SetCallback(nullptr);
        EXPECT_FALSE(before.inside.load());
        const int cleared = before.count.load();
        session->SetCallback(&after);
        ASSERT_TRUE(after.WaitFor(round * 4));
        EXPECT_EQ(before.count.load(), cleared);
        session->SetCallback(&before);
    }
    EXPECT_TRUE(session->Stop());
}

} // namespace
