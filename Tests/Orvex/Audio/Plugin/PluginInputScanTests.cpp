// The block compares the host's input parameters with the filter's next
// values only when one of them changed since the last comparison (or a ramp
// still moves), and asks the input objects of a kind only when one of them
// changed. These tests write in every way and at every moment a write can
// come, and check that the filter gets each one.
#include "Orvex/Audio/Plugin/CAudioPluginInternalsBase.h"

#include "Orvex/Audio/MIDI/CMIDIEvent.h"
#include "Orvex/Audio/Plugin/IMIDICCSetting.h"
#include "Orvex/Audio/Support/OfflinePluginDriver.h"
#include "Orvex/Audio/Support/PluginInternalsFixture.h"
#include "Orvex/DataModel/Objects/CMTCaptureParam.h"
#include "Orvex/Serialization/CMemDataObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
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

// Host input parameters as the players keep them: any thread writes them
// while the block reads them. Input 2 is a CWriteOnReadParam.
class CPlayerLikeInputs : public OrvexTest::Audio::THostParams<CMTCaptureParam>
{
public:
    explicit CPlayerLikeInputs(const CAudioPluginInternalsBase::ParamInfos& infos)
        : THostParams(infos, [](std::int32_t index) -> std::unique_ptr<CMTCaptureParam> {
              if (index == 2)
                  return std::make_unique<CWriteOnReadParam>();
              return std::make_unique<CMTCaptureParam>();
          })
    {
    }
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
    std::atomic<bool> started{false};
    std::thread host([&] {
        started = true;
        for (int i = 1; i <= kWrites; ++i)
            (*inputs)[1].SetValue(i % 2 == 0 ? 2.0 + i * 1e-4 : 9.0 - i * 1e-4);
    });
    while (!started)
        std::this_thread::yield();
    for (int block = 0; block < 200; ++block)
        d.Block(64);
    host.join();
    // Whatever block the last write fell beside, the next one carries it.
    d.Block(64);
    EXPECT_EQ(d.filter->blockEndParam, 2.0 + kWrites * 1e-4);
    d.Block(64);
    EXPECT_FALSE(d.filter->lastBlockHadChanges);
}

} // namespace PluginInputScanTests
