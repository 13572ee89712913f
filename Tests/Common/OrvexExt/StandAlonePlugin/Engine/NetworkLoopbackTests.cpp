// Three instances on the loopback address: A's send filter streams to B,
// whose engine runs on B's network audio session, and B's outputs go on to C.
#include "Common/OrvexExt/StandAlonePlugin/Engine/CAudioMIDIEngine.h"

#include "Common/OrvexExt/StandAlonePlugin/Engine/EngineTestSupport.h"
#include "Orvex/Audio/DSP/CFilterProperties.h"
#include "Orvex/Audio/IO/CAudioIOTimeInfo.h"
#include "Orvex/Audio/IO/CNetworkAudioDevice.h"
#include "Orvex/Audio/IO/CNetworkAudioSubSystem.h"
#include "Orvex/Audio/IO/DSP/Filters/CNetworkClientFilter.h"
#include "Orvex/Audio/IO/IAudioIOCallback.h"
#include "Orvex/Audio/IO/TCPIO/CDynamicStreamSet.h"
#include "Orvex/Audio/IO/TCPIO/CNetworkAudioSession.h"
#include "Support/TestSync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace EngineTests
{
namespace
{

namespace IO = Orvex::Audio::IO;
using Orvex::Audio::DSP::Filters::CNetworkClientFilter;
using OrvexExt::StandAlonePlugin::CAudioMIDIEngine;

// A's filter, B's engine and C's session all run at this rate and block size. A block of 256
// frames lasts about 5.3 ms at 48 kHz.
constexpr double kLoopRate = 48000.0;
constexpr std::int32_t kLoopBlock = 256;

// C's callback: keeps the first samples of the latest block.
class CLastBlock : public IO::IAudioIOCallback
{
public:
    bool Process(const Orvex::Containers::IConstVector<Orvex::Audio::DSP::IAudioStream>& inputs,
                 Orvex::Containers::IVector<Orvex::Audio::DSP::IAudioStream>&, std::int32_t frameCount,
                 const IO::CAudioIOTimeInfo*) override
    {
        // An empty block has no sample 0 to read, and both channels are needed, so in either case
        // the values of the block before stay.
        if (frameCount > 0 && inputs.GetCount() >= 2)
        {
            // Channel 1 is stored first because the test loads first0 and then first1: once it
            // sees a new first0, the first1 stored with it, or a later one, is visible too.
            first1.store(inputs.GetAt(1)->GetSamples()[0]);
            first0.store(inputs.GetAt(0)->GetSamples()[0]);
        }
        return true;
    }
    std::atomic<float> first0{0.0F};
    std::atomic<float> first1{0.0F};
};

// A: the send filter over two constant channels.
class CSender
{
public:
    // The filter is set up first, then gets just three parameters on top of its defaults: the port
    // to send to, the local machine scope and the send switch.
    explicit CSender(std::int32_t port)
    {
        Orvex::Audio::DSP::ProcessingSetup setup;
        setup.initialize = true;
        setup.maxBlockSize = kLoopBlock;
        setup.inputsCount = 2;
        filter.SetProcessingSetup(kLoopRate, setup);
        Orvex::Audio::DSP::CFilterProperties properties;
        properties.LoadDefaults(filter);
        // Must come before the loop below, which marks the three changed parameters; clearing
        // afterwards would wipe those marks before ApplyProperties sees them.
        properties.ClearDirty();
        const std::pair<std::int32_t, double> values[] = {{CNetworkClientFilter::kSendPort, port},
                                                          {CNetworkClientFilter::kSendScope,
                                                           CNetworkClientFilter::kScopeLocalMachine},
                                                          {CNetworkClientFilter::kSend, 1.0}};
        for (const auto& [index, value] : values)
        {
            properties.GetParamValues().SetValue(index, value);
            properties.GetDirtyFlags(Orvex::Audio::DSP::kFilterParams).GetAt(index)->SetDirty();
        }
        filter.ApplyProperties(properties);
        m_inputs.Resize(2, kLoopBlock);
    }

    // Sends one block with channel 0 at 0.25 and channel 1 at 0.5. Both are exact in a float, so
    // the test can wait for them by plain comparison.
    void Block()
    {
        for (std::int32_t c = 0; c < 2; ++c)
        {
            float* samples = m_inputs.Get(c)->GetWriteSamples();
            for (std::int32_t k = 0; k < kLoopBlock; ++k)
                samples[k] = 0.25F * static_cast<float>(c + 1);
        }
        Orvex::Audio::DSP::FilterProcessData data;
        data.inputs = &m_inputs;
        data.samplesCount = kLoopBlock;
        filter.Process(data);
    }

    CNetworkClientFilter filter;

private:
    IO::TCPIO::CDynamicStreamSet m_inputs;
};

using NetworkLoopback = EngineFixture;

// The chain is built from its far end: B needs the port of C's running session and A needs the
// port of B's, so C starts first and A comes last.
TEST_F(NetworkLoopback, AStreamRunsBsEngineAndGoesOnToC)
{
    // The wait for C further down has no limit of its own.
    HalvaneTests::CWatchdog watchdog;
    // C: a bare network session.
    IO::CNetworkAudioDevice deviceC;
    deviceC.SetServerPort(0);
    deviceC.SetClientEnabled(false);
    CLastBlock lastBlock;
    IO::TCPIO::CNetworkAudioSession sessionC(deviceC, 2, 0, kLoopRate, kLoopBlock);
    sessionC.SetCallback(&lastBlock);
    ASSERT_TRUE(sessionC.Start());

    // B: the engine on the network driver type, sending on to C.
    IO::CNetworkAudioSubSystem network;
    // The fake subsystem takes index 0, which leaves index 1 for the network in SetSubSystem; the
    // cast of B's session checks that.
    audio.AddSubSystem("Fake").AddDevice("Fake Input Output", 2, 2);
    audio.SetNetworkSubSystem(&network);
    IO::CNetworkAudioDevice& deviceB = *network.GetDevice(0);
    // Port 0 leaves the choice of a free port to the system, so the real one is read back with
    // GetServerPort once the session runs.
    deviceB.SetServerPort(0);
    deviceB.SetClientEnabled(true);
    deviceB.SetLocalClient(true);
    deviceB.SetClientPort(sessionC.GetServerPort());
    CAudioMIDIEngine& e = MakeEngine();
    // Without pass-through the processor writes the constants 1 and 2, and C would never hear A's
    // 0.25 and 0.5.
    processor.passThrough = true;
    e.SetSampleRate(kLoopRate);
    e.SetBufferSize(kLoopBlock);
    e.SetSubSystem(1);
    e.SetInputDevice(0);
    e.Open();
    e.Start();
    auto* sessionB = dynamic_cast<IO::TCPIO::CNetworkAudioSession*>(e.GetSession());
    ASSERT_NE(sessionB, nullptr);
    ASSERT_TRUE(e.IsAudioRunning());
    ASSERT_TRUE(sessionB->HasSendFilter());

    // A streams until C hears it; blocks sent before the links are up are lost.
    CSender sender(sessionB->GetServerPort());
    // Both channels must arrive, which also shows that they weren't swapped or merged on the way
    // through B.
    while (lastBlock.first0.load() != 0.25F || lastBlock.first1.load() != 0.5F)
    {
        sender.Block();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(processor.lastFirstInput0.load(), 0.25F);
    EXPECT_GT(processor.chunks.load(), 0);

    // B shuts down before C, which it sends to. The engine belongs to the fixture and would
    // outlive the local network subsystem, so it is destroyed here.
    e.Close();
    engine.reset();
    sessionC.Stop();
}

} // namespace
} // namespace EngineTests
