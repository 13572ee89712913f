// The block compares the host's input parameters with the filter's next
// values only when one of them changed since the last comparison (or a ramp
// still moves), asks the input objects of a kind only when one of them
// changed, and reads the bypass parameter again only after a write. These
// tests write in every way and at every moment a write can come, and check
// that the filter (and the bypass) gets each one.
#include "Orvex/Audio/Plugin/CAudioPluginInternalsBase.h"

#include "Orvex/Audio/MIDI/CMIDIEvent.h"
#include "Orvex/Audio/Plugin/IMIDICCSetting.h"
#include "Orvex/Audio/Support/OfflinePluginDriver.h"
#include "Orvex/Audio/Support/OutputRefreshRoad.h"
#include "Orvex/Audio/Support/PluginInternalsFixture.h"
#include "Orvex/DataModel/Objects/CMTCaptureParam.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Support/AudioThreadAllocations.h"
#include "Support/ScopedAllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace PluginInputScanTests
{

using Orvex::Audio::Plugin::CAudioPluginInternalsBase;
using Orvex::DataModel::Objects::CMTCaptureParam;
using OrvexTest::Audio::COfflinePluginDriver;
using OrvexTest::Audio::PluginInternals;

// A parameter whose next read first writes `value` into `target` once: a
// write that lands while the block reads the parameters.
class CWriteOnReadParam : public CMTCaptureParam
{
public:
    void Arm(Orvex::DataModel::ICaptureParam& target, double value)
    {
        m_target = &target;
        m_value = value;
        m_armed = true;
    }
    double GetValue() const override
    {
        if (m_armed.exchange(false))
            m_target->SetValue(m_value);
        return CMTCaptureParam::GetValue();
    }

private:
    Orvex::DataModel::ICaptureParam* m_target = nullptr;
    double m_value = 0.0;
    mutable std::atomic<bool> m_armed{false};
};

// A parameter that counts the reads of its value.
class CCountingParam : public CMTCaptureParam
{
public:
    double GetValue() const override
    {
        ++reads;
        return CMTCaptureParam::GetValue();
    }

    mutable std::atomic<int> reads{0};
};

// Host input parameters as the players keep them: any thread writes them
// while the block reads them. Input 0 (the bypass) is a CCountingParam,
// input 2 a CWriteOnReadParam.
class CPlayerLikeInputs : public OrvexTest::Audio::THostParams<CMTCaptureParam>
{
public:
    explicit CPlayerLikeInputs(const CAudioPluginInternalsBase::ParamInfos& infos)
        : THostParams(infos, [](std::int32_t index) -> std::unique_ptr<CMTCaptureParam> {
              if (index == 0)
                  return std::make_unique<CCountingParam>();
              if (index == 2)
                  return std::make_unique<CWriteOnReadParam>();
              return std::make_unique<CMTCaptureParam>();
          })
    {
    }
    CCountingParam& Bypass() { return static_cast<CCountingParam&>((*this)[0]); }
    CWriteOnReadParam& Tripwire() { return static_cast<CWriteOnReadParam&>((*this)[2]); }
};

class PluginInputScan : public PluginInternals
{
protected:
    // An instance over CPlayerLikeInputs, set up, parameter 0 at 5 and
    // delivered, then quiet blocks: the next one has nothing to compare.
    COfflinePluginDriver& StartQuiet(COfflinePluginDriver::Options options = {})
    {
        options.connect = false;
        options.shape.params = 3;
        COfflinePluginDriver& d = Driver(options);
        inputs = std::make_unique<CPlayerLikeInputs>(d.internals->GetInputParamsInfos());
        outputs = std::make_unique<OrvexTest::Audio::CHostParams>(d.internals->GetOutputParamsInfos());
        d.internals->FillGUIConnections(inputs.get(), outputs.get(), nullptr, nullptr);
        d.Setup(48000.0, 480);
        (*inputs)[1].SetValue(5.0);
        d.Block(480);
        EXPECT_EQ(d.filter->blockEndParam, 5.0);
        for (int block = 0; block < 3; ++block)
        {
            d.Block(480);
            EXPECT_FALSE(d.filter->lastBlockHadChanges);
        }
        return d;
    }

    // Blocks of 64 while another thread, started before them, runs write;
    // returns once both are done.
    static void BlocksDuring(COfflinePluginDriver& d, int blocks, const std::function<void()>& write)
    {
        std::atomic<bool> started{false};
        std::thread writer([&] {
            started = true;
            write();
        });
        while (!started)
            std::this_thread::yield();
        for (int block = 0; block < blocks; ++block)
            d.Block(64);
        writer.join();
    }

    // The instance lets go of the parameters before they go.
    void TearDown() override { PluginInternals::TearDown(); }

    std::unique_ptr<CPlayerLikeInputs> inputs;
    std::unique_ptr<OrvexTest::Audio::CHostParams> outputs;
};

TEST_F(PluginInputScan, EveryWriterReachesTheBlockAfterQuietOnes)
{
    const struct
    {
        const char* writer;
        std::function<void(COfflinePluginDriver&, CPlayerLikeInputs&)> write;
        double expected;
    } cases[] = {
        {"host", [](COfflinePluginDriver&, CPlayerLikeInputs& in) { in[1].SetValue(3.0); }, 3.0},
        {"defaults", [](COfflinePluginDriver& d, CPlayerLikeInputs&) { d.internals->ResetToDefaults(); }, 1.0},
        {"state read",
         [](COfflinePluginDriver& d, CPlayerLikeInputs& in) {
             in[1].SetValue(7.0);
             Orvex::Serialization::CMemDataObject state;
             d.internals->SerializeTo(state);
             in[1].SetValue(5.0);
             d.Block(480);
             d.internals->DeSerializeFrom(state);
         },
         7.0},
        // The mapping writes on the audio thread, inside the block.
        {"control change",
         [](COfflinePluginDriver& d, CPlayerLikeInputs&) {
             Orvex::Audio::Plugin::IMIDICCSetting& setting =
                 *d.internals->GetMIDIController().GetInputCCSettings().GetAt(1);
             setting.SetChannel(1);
             setting.SetNumber(7);
             setting.SetMin(0.0);
             setting.SetMax(1.0);
             setting.SetMIDIEnabled(true);
             d.midiIn.ReceiveEvent(Orvex::Audio::MIDI::CMIDIEvent(0xB0, 7, 127));
         },
         1.0},
    };
    for (const auto& c : cases)
    {
        COfflinePluginDriver& d = StartQuiet();
        c.write(d, *inputs);
        d.Block(480);
        EXPECT_TRUE(d.filter->lastBlockHadChanges) << c.writer;
        EXPECT_EQ(d.filter->blockEndParam, c.expected) << c.writer;
        d.Block(480);
        EXPECT_FALSE(d.filter->lastBlockHadChanges) << c.writer;
        d.Shutdown();
    }
}

TEST_F(PluginInputScan, AnInputObjectWrittenAfterQuietBlocksReachesTheNextBlock)
{
    COfflinePluginDriver::Options options;
    options.shape.strings = 2;
    COfflinePluginDriver& d = StartQuiet(options);
    d.internals->GetInputStrings().GetAt(0)->SetValue("first");
    d.Block(480);
    EXPECT_TRUE(d.filter->lastBlockHadChanges);
    EXPECT_STREQ(d.filter->lastString.GetString(), "first");
    d.Block(480);
    EXPECT_FALSE(d.filter->lastBlockHadChanges);
    // The last object of the kind too.
    d.internals->GetInputStrings().GetAt(1)->SetValue("second");
    d.Block(480);
    EXPECT_TRUE(d.filter->lastBlockHadChanges);
    d.Block(480);
    EXPECT_FALSE(d.filter->lastBlockHadChanges);
}

TEST_F(PluginInputScan, ASlopeLimitedRampMovesOnWithoutWritesAndTurnsOnANewOne)
{
    // 10 units per second at 48 kHz: 0.1 per block of 480.
    COfflinePluginDriver::Options options;
    options.shape.maxSlope = 10.0;
    COfflinePluginDriver& d = StartQuiet(options);
    (*inputs)[1].SetValue(5.3);
    for (const double expected : {5.1, 5.2})
    {
        d.Block(480);
        EXPECT_NEAR(d.filter->blockEndParam, expected, 1e-9);
    }
    // Written while the ramp is on its way up.
    (*inputs)[1].SetValue(5.05);
    for (const double expected : {5.1, 5.05})
    {
        d.Block(480);
        EXPECT_NEAR(d.filter->blockEndParam, expected, 1e-9);
    }
    d.Block(480);
    EXPECT_FALSE(d.filter->lastBlockHadChanges);
}

TEST_F(PluginInputScan, AWriteLandingWhileTheBlockReadsTheInputsReachesTheNextBlock)
{
    COfflinePluginDriver& d = StartQuiet();
    // Parameter 1 is compared before the tripwire (input 2) writes it.
    (*inputs)[2].SetValue(2.0);
    inputs->Tripwire().Arm((*inputs)[1], 8.0);
    d.Block(480);
    EXPECT_EQ((*inputs)[1].GetValue(), 8.0);
    EXPECT_EQ(d.filter->blockEndParam, 5.0);
    d.Block(480);
    EXPECT_TRUE(d.filter->lastBlockHadChanges);
    EXPECT_EQ(d.filter->blockEndParam, 8.0);
}

// Under ThreadSanitizer this also shows that the host's writes and the
// block's comparison share no unordered data.
TEST_F(PluginInputScan, WritesRacingTheBlocksFromAnotherThreadAllArrive)
{
    COfflinePluginDriver& d = StartQuiet();
    constexpr int kWrites = 2000;
    BlocksDuring(d, 200, [&] {
        for (int i = 1; i <= kWrites; ++i)
            (*inputs)[1].SetValue(i % 2 == 0 ? 2.0 + i * 1e-4 : 9.0 - i * 1e-4);
    });
    // Whatever block the last write fell beside, the next one carries it.
    d.Block(64);
    EXPECT_EQ(d.filter->blockEndParam, 2.0 + kWrites * 1e-4);
    d.Block(64);
    EXPECT_FALSE(d.filter->lastBlockHadChanges);
}

// A quiet block reads the input objects' mark without the parameters lock;
// under ThreadSanitizer this shows that the mark orders the writes before
// the block that gathers them.
TEST_F(PluginInputScan, InputObjectWritesRacingTheBlocksFromAnotherThreadAllArrive)
{
    COfflinePluginDriver::Options options;
    options.shape.strings = 2;
    COfflinePluginDriver& d = StartQuiet(options);
    constexpr int kWrites = 500;
    BlocksDuring(d, 200, [&] {
        for (int i = 1; i <= kWrites; ++i)
            d.internals->GetInputStrings().GetAt(i % 2)->SetValue(std::to_string(i).c_str());
    });
    d.Block(64);
    EXPECT_STREQ(d.filter->lastString.GetString(), std::to_string(kWrites).c_str());
    d.Block(64);
    EXPECT_FALSE(d.filter->lastBlockHadChanges);
}

// The bypass parameter is read again after any write of a host input (and
// only then), after the host inputs were replaced, and after a write that
// found the parameters lock busy once the lock is free.
TEST_F(PluginInputScan, TheBypassIsReadAgainOnlyAfterAHostInputMoved)
{
    COfflinePluginDriver& d = StartQuiet();
    CAudioPluginInternalsBase& in = *d.internals;
    CCountingParam& bypass = inputs->Bypass();
    EXPECT_FALSE(in.IsBypassRequested());
    // Asks the bypass twice: the first answer reads the parameter at most
    // once, the second not at all.
    const auto askTwice = [&](bool expected, const char* step) {
        const int before = bypass.reads;
        EXPECT_EQ(expected, in.IsBypassRequested()) << step;
        const int after = bypass.reads;
        EXPECT_LE(after - before, 1) << step;
        EXPECT_EQ(expected, in.IsBypassRequested()) << step;
        EXPECT_EQ(after, bypass.reads) << step << ": a quiet call read the parameter";
    };
    askTwice(false, "quiet");

    std::unique_ptr<CPlayerLikeInputs> others;
    const struct
    {
        const char* step;
        std::function<void()> act;
        bool expected;
    } steps[] = {
        {"bypass on", [&] { bypass.SetValue(1.0); }, true},
        {"another input", [&] { (*inputs)[1].SetValue(4.0); }, true},
        {"bypass off", [&] { bypass.SetValue(0.0); }, false},
        {"written while the lock is busy",
         [&] {
             const OrvexTest::Audio::CLockHolder holder(in.GetParametersLock());
             bypass.SetValue(1.0);
             // The last answer stands while the lock is busy.
             EXPECT_FALSE(in.IsBypassRequested());
         },
         true},
        {"other host inputs",
         [&] {
             // Written before they are connected: no write moves the
             // generation after the connection.
             others = std::make_unique<CPlayerLikeInputs>(in.GetInputParamsInfos());
             (*others)[0].SetValue(0.0);
             in.FillGUIConnections(others.get(), outputs.get(), nullptr, nullptr);
         },
         false},
        {"the first inputs again", [&] { in.FillGUIConnections(inputs.get(), outputs.get(), nullptr, nullptr); }, true},
    };
    for (const auto& s : steps)
    {
        s.act();
        askTwice(s.expected, s.step);
    }
}

// Blocks that follow bypass writes (each turning the bypass over) on the
// audio thread allocate nothing.
TEST_F(PluginInputScan, BlocksFollowingBypassWritesAllocateNothing)
{
    COfflinePluginDriver& d = StartQuiet();
    int block = 0;
    double written = 0.0;
    const long allocations = OrvexTest::AudioThreadAllocations(
        [&] {
            written = (block++ / 3) % 2 == 0 ? 1.0 : 0.0;
            inputs->Bypass().SetValue(written);
            d.Block(64);
        },
        8, 48);
    EXPECT_NE(allocations, -1) << "a block waited";
    if (OrvexTest::AllocationCountingAvailable())
    {
        EXPECT_EQ(allocations, 0);
    }
    EXPECT_EQ(written > 0.5, d.internals->IsBypassRequested());
}

} // namespace PluginInputScanTests
