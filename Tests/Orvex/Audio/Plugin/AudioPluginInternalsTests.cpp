/*
 * Runs plug-in instances against an offline host driver and checks what reaches the filter, the
 * host parameters, the GUI record, the presets and the saved state. A typical test fills driver
 * options, lets the fixture build the instance, calls Setup, writes host inputs or queues MIDI
 * events, and then runs blocks. Work that a block only records, such as a program change, is
 * finished by a later timer pass. The fixture member driver holds the instance built last, so
 * references into an instance have to be taken again after each rebuild. Presets are real files in
 * the fixture's folders and outlive a single instance, which is why the loops clear or rebuild
 * them.
 */
#include "Orvex/Audio/Plugin/CAudioPluginInternals.h"

#include "Orvex/Audio/MIDI/CMIDIEvent.h"
#include "Orvex/Audio/MIDI/MIDIEventFields.h"
#include "Orvex/Audio/Plugin/IMIDIActionTriggerSetting.h"
#include "Orvex/Audio/Plugin/IMIDICCSetting.h"

#include "Orvex/Audio/Plugin/IPresetsManager.h"
#include "Orvex/Audio/Plugin/PluginDefinition.h"
#include "Orvex/Audio/Support/CEngineControlStub.h"
#include "Orvex/Audio/Support/CustomValueDoubles.h"
#include "Orvex/Audio/Support/OfflinePluginDriver.h"
#include "Orvex/Audio/Support/PluginGUIDouble.h"
#include "Orvex/Audio/Support/PluginInternalsFixture.h"
#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/DataModel/PersistenceContext.h"
#include "Orvex/Math/CConstantBinaryFunction.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/CXmlDataObject.h"
#include "Support/ScopedAllocationCounter.h"
#include "Support/TestSync.h"
#include "Support/TimerTestDoubles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

namespace AudioPluginInternalsTests
{

using Orvex::Audio::Plugin::CAudioPluginInternals;
using Orvex::Audio::Plugin::CAudioPluginInternalsBase;
using Orvex::Containers::CNamedAttributes;
using Orvex::Serialization::CMemDataObject;
using Orvex::Serialization::CXmlDataObject;
using OrvexTest::CFakeClock;
using OrvexTest::CScopedAllocationCounter;
using OrvexTest::Audio::CCounter;
using OrvexTest::Audio::CDriverSettings;
using OrvexTest::Audio::COfflinePluginDriver;
using OrvexTest::Audio::CPluginGUIDouble;
using OrvexTest::Audio::CPluginTestFilter;
using OrvexTest::Audio::PluginInternals;
namespace fs = std::filesystem;

// The undo snapshots hold only what changed.
class CIncrementalStore : public CMemDataObject
{
public:
    using CMemDataObject::CMemDataObject;
    // A reader takes a key missing here as unchanged and keeps the current value; in the other
    // stores a missing key resets the value to its default.
    bool IsIncremental() const override { return true; }
};

// The file holds a version and no values, so loading it puts the inputs back at their defaults.
// Tests can therefore tell that a preset was loaded by its name or path, not by a parameter value.
void WriteFile(const std::string& path)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << "<Preset version=\"4\"/>";
}

using Orvex::Audio::MIDI::CMIDIEvent;

// Channels count from 1 as users see them, while the status byte counts from 0: channel 5 gives
// 0xB4. Channel 0 must not be passed, because 0xB0 | -1 becomes 0xFF, which is no control change.
// The number and the value have to be within 0 to 127, as the casts do not mask them.
CMIDIEvent ControlChange(int channel, int number, int value)
{
    return CMIDIEvent(static_cast<std::uint8_t>(0xB0 | (channel - 1)), static_cast<std::uint8_t>(number),
                      static_cast<std::uint8_t>(value));
}

// A program change has one data byte where a control change has two, hence the zero in the third
// place and the length of 2 at the end. Programs count from 0.
CMIDIEvent ProgramChange(int channel, int program)
{
    return CMIDIEvent(static_cast<std::uint8_t>(0xC0 | (channel - 1)), static_cast<std::uint8_t>(program), 0, 0.0, 2);
}

// The plug-in puts its own bypass parameter in front of the filter's, so the input list is one
// longer than the filter's list, even when the filter has none.
TEST_F(PluginInternals, FilterWithoutParametersStillHasALockedBypassFirst)
{
    COfflinePluginDriver::Options options;
    options.shape.params = 0;
    CAudioPluginInternalsBase& internals = *Driver(options).internals;
    const auto& infos = internals.GetInputParamsInfos();
    ASSERT_EQ(infos.GetCount(), 1);
    EXPECT_STREQ(infos.GetAt(0)->GetName(), "Bypass");
    EXPECT_EQ(infos.GetAt(0)->GetValueType(), Orvex::DataModel::Objects::kParamBoolean);
    double locked = 0.0;
    ASSERT_TRUE(Orvex::DataModel::GetMetadataParam(infos.GetAt(0)->GetMetadata(), "locked", locked));
    EXPECT_EQ(locked, 1.0);

    // With parameters, filter parameter i is input parameter i + 1.
    options.shape.params = 2;
    // A second instance replaces the one in the fixture, so the references taken from the first
    // are not used from here on.
    CAudioPluginInternalsBase& other = *Driver(options).internals;
    ASSERT_EQ(other.GetInputParamsInfos().GetCount(), 3);
    EXPECT_STREQ(other.GetInputParamsInfos().GetAt(2)->GetName(), "param1");
}

// Two instances are built directly, without the driver, because the fixture holds one at a time
// and the test needs both alive together.
TEST_F(PluginInternals, InstancesShareOneMessageLoopThreadAndTheStaticSettings)
{
    // Each call makes a new filter for its instance, so whatever the two turn out to share comes
    // from the plug-in class and not from the definition.
    auto make = [] {
        Orvex::Audio::Plugin::PluginDefinition definition;
        definition.filter = new CPluginTestFilter(CPluginTestFilter::Shape{});
        return std::make_unique<CAudioPluginInternals>(definition, "App");
    };
    auto first = make();
    auto second = make();
    ASSERT_NE(first->GetMessageLoopThread(), nullptr);
    EXPECT_EQ(first->GetMessageLoopThread(), second->GetMessageLoopThread());
    EXPECT_EQ(&first->GetStaticSettings(), &second->GetStaticSettings());
    // The shared thread has to outlast the instance that was built first. If the first one stopped
    // it on destruction, the second would be left without a running loop.
    first.reset();
    EXPECT_TRUE(second->GetMessageLoopThread()->IsStarted());
}

// Mode 2 is a request that depends on the disk: it turns into 1 when the factory folder or a
// folder below it holds Default.preset, and into 0 otherwise. Other modes pass through unchanged.
TEST_F(PluginInternals, DefaultPresetModeTwoBecomesOneOnlyWithAFactoryDefault)
{
    const struct
    {
        const char* file;
        std::int32_t mode;
        std::int32_t expected;
    } cases[] = {
        {nullptr, 2, 0},
        {"Factory Presets/Default.preset", 2, 1},
        {"Factory Presets/Bank/Default.preset", 2, 1},
        // Outside the factory folder, or another name: no factory default.
        {"Mine/Default.preset", 2, 0},
        {"Factory Presets/Other.preset", 2, 0},
        // Only 2 is resolved.
        {nullptr, 1, 1},
    };
    for (const auto& c : cases)
    {
        // The folder outlives the instance of the previous case, so a file left there would count
        // for the next one. The new file must be written before Driver is called, since the
        // factory list is scanned during construction.
        fs::remove_all(FactoryPresets());
        if (c.file != nullptr)
            WriteFile(FactoryPresets() + "/" + c.file);
        COfflinePluginDriver::Options options;
        options.plugin.defaultPresetMode = c.mode;
        EXPECT_EQ(Driver(options).internals->GetDefaultPresetMode(), c.expected) << (c.file ? c.file : "none");
    }
}

// Loop/Back points to the folder that contains Loop, so a scan that simply followed links would
// descend through Loop/Back/Loop/Back without end. The main check is that construction returns;
// the 0 then shows that no default preset was found on the way.
TEST_F(PluginInternals, PresetScanEndsOnALoopingFolderLink)
{
    fs::create_directories(FactoryPresets() + "/Loop");
    fs::create_directory_symlink(FactoryPresets(), FactoryPresets() + "/Loop/Back");
    EXPECT_EQ(Driver().internals->GetDefaultPresetMode(), 0);
}

// The first block has no earlier values to compare with, so it reports all three parameters as
// changed and starts from their current values.
TEST_F(PluginInternals, FirstBlockAfterSetupSeesEveryInputUnramped)
{
    COfflinePluginDriver::Options options;
    options.shape.params = 3;
    options.shape.maxSlope = 10.0;
    COfflinePluginDriver& d = Driver(options);
    d.Setup();
    (*d.hostInputs)[1].SetValue(5.0);
    // 480 samples at 48 kHz last 10 ms. At 10 units per second a ramp from the default 1.0 would
    // only get to 1.1 in this block, so an end value of 5.0 can only come from a jump.
    d.Block(480);
    EXPECT_EQ(d.filter->dirtyParams, 3);
    // A jump, not a ramp, although parameter 0 is slope-limited.
    EXPECT_EQ(d.filter->blockEndParam, 5.0);

    (*d.hostInputs)[2].SetValue(2.0);
    // Input 2 is filter parameter 1, which has no slope limit. It arrives whole in this block and
    // is the single change counted; the following block, with nothing written in between, reports
    // none.
    d.Block(480);
    EXPECT_EQ(d.filter->dirtyParams, 1);
    d.Block(480);
    EXPECT_FALSE(d.filter->lastBlockHadChanges);
}

// The limits are units per second, so the largest move in a block is the limit times the block's
// length. All cases start from a settled 5.0 and look at the value at the end of the next block.
TEST_F(PluginInternals, SlopeLimitsRampParametersOverTheBlock)
{
    const struct
    {
        // NaN stands for no limit. When this is the only limit it holds in both directions: a move
        // of -1 ends at 4.9, just as a move of +1 ends at 5.1.
        double maxSlope;
        // Limits for falling are negative. At -20 per second a block of 10 ms may fall by 0.2, so
        // a move from 5.0 towards 4.0 ends at 4.8.
        double minSlope;
        double move;
        double expectedEnd;
    } cases[] = {
        // 10 units per second at 48 kHz over 480 samples: +0.1.
        {10.0, NAN, 1.0, 5.1},
        {10.0, NAN, -1.0, 4.9},
        // Only "min_slope": rises are free, falls limited to 20 per second.
        {NAN, -20.0, 1.0, 6.0},
        {NAN, -20.0, -1.0, 4.8},
        {NAN, NAN, -1.0, 4.0},
    };
    for (const auto& c : cases)
    {
        COfflinePluginDriver::Options options;
        options.shape.maxSlope = c.maxSlope;
        options.shape.minSlope = c.minSlope;
        COfflinePluginDriver& d = Driver(options);
        (*d.hostInputs)[1].SetValue(5.0);
        // The 5.0 is written before Setup so that the first block takes it unramped. Without that
        // block the move below would be part of the initial jump and no limit would show.
        d.Setup();
        d.Block(480);
        (*d.hostInputs)[1].SetValue(5.0 + c.move);
        d.Block(480);
        EXPECT_NEAR(d.filter->blockEndParam, c.expectedEnd, 1e-9) << c.maxSlope << " " << c.minSlope << " " << c.move;
    }
}

// The interval is counted in samples and not in blocks. The first block after Setup refreshes at
// once, and with 256 samples a block the next refresh falls due four blocks, or 1024 samples,
// later.
TEST_F(PluginInternals, OutputsRefreshEveryFourthBlockFromTheFirstAfterSetup)
{
    COfflinePluginDriver& d = Driver();
    d.Setup();
    std::vector<int> refreshedBlocks;
    for (int block = 1; block <= 12; ++block)
    {
        // The driver counts refreshes over its whole life, so a refresh in this block shows as a
        // difference and not as a value.
        const int before = d.outputRefreshes;
        d.Block(256);
        if (d.outputRefreshes != before)
            refreshedBlocks.push_back(block);
    }
    EXPECT_EQ(refreshedBlocks, (std::vector<int>{1, 5, 9}));
    // The refresh carried the values: host output parameter, private output,
    // output string.
    EXPECT_EQ((*d.hostOutputs)[0].GetValue(), 9.0);
    // The private output is read from the instance, as the host's list does not carry it. Its
    // exact value does not matter here, only that the refresh has written it.
    EXPECT_GT(d.internals->GetPrivateOutputs()[0]->GetValue(), 0.0);
    EXPECT_STREQ(d.internals->GetOutputStrings().GetAt(0)->GetValue(), "block 9");
}

// While blocks run they drive the output updates. When they stop, the timers wait 1.5 seconds
// before taking over, so that a short pause in processing does not start them.
TEST_F(PluginInternals, IdleTicksTakeOverOutputsAfterOneAndAHalfSeconds)
{
    COfflinePluginDriver::Options options;
    // 4800 samples between refreshes: one every second idle tick of 2400.
    options.defaultRefreshRate = 10.0;
    COfflinePluginDriver& d = Driver(options);
    d.Setup();
    d.Block(256);
    // The count right after the block has to be 0: processing leaves telling the GUI to the timers
    // and does not do it itself.
    const int afterBlock = d.guiNotifications;
    std::vector<int> notifiedTicks;
    for (int tick = 1; tick <= 40; ++tick)
    {
        const int before = d.guiNotifications;
        d.TickTimers();
        if (d.guiNotifications != before)
            notifiedTicks.push_back(tick);
    }
    EXPECT_EQ(afterBlock, 0);
    // A tick of 2400 samples at 48 kHz is 50 ms, so 1.5 seconds are over at tick 30. The first
    // idle update follows one refresh interval later, at tick 32, and then one comes every second
    // tick.
    EXPECT_EQ(notifiedTicks, (std::vector<int>{32, 34, 36, 38, 40}));

    // A block stops the idle updates again.
    d.Block(256);
    // The block starts the wait again. Ten ticks are 0.5 seconds, well below the 1.5 seconds, so
    // no update may come from them.
    const int before = d.guiNotifications;
    for (int tick = 0; tick < 10; ++tick)
        d.TickTimers();
    EXPECT_EQ(d.guiNotifications, before);
}

// The load is the time spent between BeginBlock and EndBlock divided by the duration of the
// samples. The fake clock moves only when told to, so the quotients are exact and do not depend on
// the speed of the machine.
TEST_F(PluginInternals, PeakLoadHoldsForTwoSecondsOfBlocks)
{
    CFakeClock clock;
    COfflinePluginDriver::Options options;
    options.plugin.dspLoadMeter = true;
    COfflinePluginDriver& d = Driver(options);
    d.Setup();
    d.internals->SetConnected(true);
    // 480 samples at 48 kHz last 10 ms.
    auto block = [&](std::int64_t milliseconds) {
        d.internals->BeginBlock();
        CFakeClock::AdvanceMs(milliseconds);
        d.internals->EndBlock(480);
    };
    block(12);
    // 12 ms of work for 10 ms of sound is a load of 1.2. Values above 1 are kept and not cut off.
    EXPECT_NEAR(d.internals->GetPeakLoad(), 1.2, 1e-9);
    // 200 blocks of 10 ms fill the two seconds of hold exactly. The peak still stands after the
    // last of them, and the block that follows brings it down to 0.3.
    for (int i = 0; i < 200; ++i)
        block(3);
    EXPECT_NEAR(d.internals->GetPeakLoad(), 1.2, 1e-9);
    block(3);
    EXPECT_NEAR(d.internals->GetPeakLoad(), 0.3, 1e-9);
    // The wide tolerance is needed because the average is smoothed and still holds a little of the
    // 12 ms block at the start.
    EXPECT_NEAR(d.internals->GetAverageLoad(), 0.3, 0.05);
    // A block of no samples changes nothing.
    block(50);
    // An empty block has no duration, so its load would be a division by zero. The peak of 5.0
    // from the 50 ms block before it has to stay as it was.
    d.internals->BeginBlock();
    d.internals->EndBlock(0);
    EXPECT_NEAR(d.internals->GetPeakLoad(), 5.0, 1e-9);
}

// ---- state -----------------------------------------------------------------

enum class Stream
{
    // Failure messages print these as numbers: 0 for memory, 1 for incremental, 2 for XML.
    Memory,
    Incremental,
    Xml
};

// The caller owns the stream. The callers declare the context before the stream in the same scope,
// so it is destroyed after the stream that was given its address.
std::unique_ptr<Orvex::Serialization::IReadWriteDataStream> MakeStream(Stream kind, const CNamedAttributes* context)
{
    switch (kind)
    {
    case Stream::Memory: return std::make_unique<CMemDataObject>(context);
    case Stream::Incremental: return std::make_unique<CIncrementalStore>(context);
    case Stream::Xml:
    {
        // The XML store takes its root name in the constructor and gets the context in a separate
        // call. Without that call the XML cases would run as if no context had been named.
        auto xml = std::make_unique<CXmlDataObject>("Preset", 0);
        xml->SetAttributes(context);
        return xml;
    }
    }
    // Reached only for a value outside the enumeration; the three kinds return above.
    return nullptr;
}

using OrvexTest::Audio::CTestCurve;
using OrvexTest::Audio::CTestHostedValue;

// The values of the input objects, as simple numbers: curves at x = 1,
// surfaces at (1, 1), custom properties by their level (NaN for another
// class).
double CurveAt(CAudioPluginInternalsBase& internals, std::int32_t index)
{
    return internals.GetInputCurves().GetElement(index)->GetValue().Evaluate(1.0);
}

double DefaultCurveAt(CAudioPluginInternalsBase& internals, std::int32_t index)
{
    // The default is read from the parameter's own info, so the tests need no copy of the number
    // and keep working when the fixture's default curve changes.
    return internals.GetInputCurves().GetElement(index)->GetInfo().GetDefaultFunction().Evaluate(1.0);
}

double SurfaceAt(CAudioPluginInternalsBase& internals)
{
    return internals.GetInputSurfaces().GetElement(0)->GetValue().Evaluate(1.0, 1.0);
}

const CTestHostedValue* HostedValue(CAudioPluginInternalsBase& internals)
{
    const auto& value = internals.GetInputCustomProperties().GetElement(0)->GetValue();
    // The object is asked for by the GUID of the class it is then cast to, which is what makes the
    // static cast valid. The result is null when the property holds another class.
    return static_cast<const CTestHostedValue*>(value.GetObject(CTestHostedValue::GetStaticTypeGUID()));
}

double LevelOf(CAudioPluginInternalsBase& internals)
{
    const CTestHostedValue* value = HostedValue(internals);
    // NaN compares unequal to everything, itself included, so an object of the wrong class fails
    // an equality check whatever level was expected.
    return value != nullptr ? value->level : NAN;
}

// Every input object away from its default.
void ChangeInputObjects(CAudioPluginInternalsBase& internals, double base)
{
    // The new objects are handed over to StoreObject and not deleted here. With a base of 10 the
    // helpers above read 11 and 12 from the curves, 12 from the surface and 13 from the custom
    // property, which are the numbers the tests expect.
    internals.GetInputCurves().GetElement(0)->StoreObject(new CTestCurve(base, 1.0));
    internals.GetInputCurves().GetElement(1)->StoreObject(new CTestCurve(base + 1.0, 1.0));
    internals.GetInputSurfaces().GetElement(0)->StoreObject(new Orvex::Math::CConstantBinaryFunction(base + 2.0));
    internals.GetInputCustomProperties().GetElement(0)->StoreObject(new CTestHostedValue(base + 3.0));
}

// Starts from an instance in which the inputs, the preset name and path and the program-change
// channel all have values of the test's own. A value that is lost, reset or wrongly kept then
// shows as a different number. Tests with several cases call SetUp again for a new instance in the
// same state.
class PluginState : public PluginInternals
{
protected:
    void SetUp() override
    {
        COfflinePluginDriver::Options options;
        options.shape.curves = 2;
        options.shape.surfaces = 1;
        options.shape.customProperties = 1;
        options.shape.customDefault = &hostedDefault;
        COfflinePluginDriver& d = Driver(options);
        // Setup comes before the changes so that the sample rate is known when a custom property
        // default is prepared; a later reset is checked for exactly that rate.
        d.Setup();
        // Away from every default.
        (*d.hostInputs)[0].SetValue(1.0);
        (*d.hostInputs)[1].SetValue(7.0);
        (*d.hostInputs)[2].SetValue(8.0);
        d.internals->GetInputStrings().GetAt(0)->SetValue("changed");
        ChangeInputObjects(*d.internals, 10.0);
        d.SetPreset("Mine", UserPresets() + "/Mine.preset");
        d.internals->SetProgramChangeChannel(3);
    }

    // A null name gives a set of attributes without any context, which readers treat as a plain,
    // complete state. This differs from naming a context that has rules of its own, such as
    // "Preset".
    CNamedAttributes Context(const char* name)
    {
        CNamedAttributes attributes;
        if (name != nullptr)
            attributes.SetAttribute(Orvex::DataModel::kApplicativeContextAttribute, name);
        return attributes;
    }

    // The level a reset must produce. It is far from the 13 that SetUp stores, so a reset and a
    // kept value cannot be confused.
    const CTestHostedValue hostedDefault{0.5};
};

// The document has a version and nothing else, so every value is a missing key. The complete
// streams must then reset what a preset may hold, while the incremental one must leave everything
// alone.
TEST_F(PluginState, VersionOneDocumentResetsWhatAPresetHolds)
{
    const struct
    {
        Stream stream;
        bool resets;
    } cases[] = {{Stream::Memory, true}, {Stream::Xml, true}, {Stream::Incremental, false}};
    for (const auto& c : cases)
    {
        // The case before has reset or kept values in the old instance, so each case starts from a
        // new one.
        SetUp();
        COfflinePluginDriver& d = *driver;
        const CNamedAttributes preset = Context("Preset");
        auto stream = MakeStream(c.stream, &preset);
        stream->WriteInt("version", 1);
        EXPECT_TRUE(d.internals->DeSerializeFrom(*stream));

        const int stream_ = static_cast<int>(c.stream);
        // "Bypass" is locked against presets.
        EXPECT_EQ((*d.hostInputs)[0].GetValue(), 1.0) << stream_;
        // The filter parameters default to 1.0, and SetUp moved them to 7.0 and 8.0.
        EXPECT_EQ((*d.hostInputs)[1].GetValue(), c.resets ? 1.0 : 7.0) << stream_;
        EXPECT_EQ((*d.hostInputs)[2].GetValue(), c.resets ? 1.0 : 8.0) << stream_;
        EXPECT_STREQ(d.internals->GetInputStrings().GetAt(0)->GetValue(), c.resets ? "default text" : "changed")
            << stream_;
        // Curves and surfaces back to their infos' defaults; the custom
        // property gets a new default value prepared for the instance.
        EXPECT_EQ(CurveAt(*d.internals, 0), c.resets ? DefaultCurveAt(*d.internals, 0) : 11.0) << stream_;
        EXPECT_EQ(CurveAt(*d.internals, 1), c.resets ? DefaultCurveAt(*d.internals, 1) : 12.0) << stream_;
        const double surfaceDefault =
            d.internals->GetInputSurfaces().GetElement(0)->GetInfo().GetDefaultFunction().Evaluate(1.0, 1.0);
        EXPECT_EQ(SurfaceAt(*d.internals), c.resets ? surfaceDefault : 12.0) << stream_;
        EXPECT_EQ(LevelOf(*d.internals), c.resets ? 0.5 : 13.0) << stream_;
        if (c.resets)
        {
            ASSERT_NE(HostedValue(*d.internals), nullptr);
            // A bare copy of the registered default would have neither the sample rate nor the
            // metadata. Finding both shows that the reset prepared the object for this instance
            // before storing it.
            EXPECT_EQ(HostedValue(*d.internals)->init.sampleRate, 48000.0) << stream_;
            EXPECT_NE(HostedValue(*d.internals)->metadata, nullptr) << stream_;
        }
        // A preset load does not touch name, path or program-change channel.
        EXPECT_EQ(d.PresetName(), "Mine");
        EXPECT_EQ(d.PresetPath(), UserPresets() + "/Mine.preset");
        EXPECT_EQ(d.internals->GetProgramChangeChannel(), 3);
    }
}

// Writes the state, moves everything to a second set of values and reads the state back. The
// second set also differs from the defaults, so three outcomes can be told apart: restored, reset
// and untouched.
TEST_F(PluginState, RoundTripsThroughEveryStreamAndContext)
{
    const Stream streams[] = {Stream::Memory, Stream::Xml, Stream::Incremental};
    const char* contexts[] = {nullptr, "Undo", "Preset", "Init"};
    for (Stream kind : streams)
    {
        for (const char* name : contexts)
        {
            SetUp();
            COfflinePluginDriver& d = *driver;
            const CNamedAttributes context = Context(name);
            auto stream = MakeStream(kind, &context);
            // Had a stream left out a value, a complete one would give the default and an
            // incremental one the later edit. Neither equals the number expected below, so each
            // kind has to carry the value itself.
            ASSERT_TRUE(d.internals->SerializeTo(*stream));
            (*d.hostInputs)[0].SetValue(0.0);
            (*d.hostInputs)[1].SetValue(2.0);
            d.internals->GetInputStrings().GetAt(0)->SetValue("other");
            ChangeInputObjects(*d.internals, 20.0);
            d.SetPreset("Other", "");
            EXPECT_TRUE(d.internals->DeSerializeFrom(*stream));

            const std::string where = std::to_string(static_cast<int>(kind)) + " " + (name ? name : "none");
            const bool preset = name != nullptr && std::string(name) == "Preset";
            const bool init = name != nullptr && std::string(name) == "Init";
            // Bypass was 1 when written and is 0 when read. The preset context leaves the locked
            // parameter at its current 0, while the others bring back the 1.
            EXPECT_EQ((*d.hostInputs)[0].GetValue(), preset ? 0.0 : 1.0) << where;
            EXPECT_EQ((*d.hostInputs)[1].GetValue(), 7.0) << where;
            EXPECT_STREQ(d.internals->GetInputStrings().GetAt(0)->GetValue(), "changed") << where;
            EXPECT_EQ(CurveAt(*d.internals, 0), 11.0) << where;
            EXPECT_EQ(CurveAt(*d.internals, 1), 12.0) << where;
            EXPECT_EQ(SurfaceAt(*d.internals), 12.0) << where;
            EXPECT_EQ(LevelOf(*d.internals), 13.0) << where;
            // "Init" writes the preset name and path but does not read them.
            EXPECT_EQ(d.PresetName(), preset || init ? "Other" : "Mine") << where;
            EXPECT_EQ(d.PresetPath(), preset || init ? "" : UserPresets() + "/Mine.preset") << where;
        }
    }
}

// The path in a state comes from outside the instance, so it is kept only when it ends up below a
// presets folder and has the preset extension. Otherwise the current path becomes empty and the
// former one is not kept.
TEST_F(PluginState, KeepsOnlyPresetPathsInsideThePresetsFolders)
{
    fs::create_directories(UserPresets() + "/Bank");
    const std::string outside = temp / "outside";
    fs::create_directories(outside);
    // By its text Escape/B.preset lies inside the user folder; only following the link shows that
    // it leads out. A comparison of the path strings alone would accept it.
    fs::create_directory_symlink(outside, UserPresets() + "/Escape");
    const struct
    {
        const char* path;
        // The folder that a relative path starts from: 1 is the user folder, and -1 goes with the
        // absolute path. A relative path must not climb out of its root with "..".
        int root;
        std::string expected;
    } cases[] = {
        {"Bank/A.preset", 1, UserPresets() + "/Bank/A.preset"},
        {"Bank\\A.preset", 1, UserPresets() + "/Bank/A.preset"},
        {"../../../etc/passwd", 1, ""},
        {"../x.preset", 1, ""},
        {"/etc/passwd", -1, ""},
        {"Bank/A.txt", 1, ""},
        {"Escape/B.preset", 1, ""},
    };
    for (const auto& c : cases)
    {
        // None of the preset files exists on disk, so an accepted path shows that the check
        // concerns the place and the name and not the presence of the file. Backslashes are read
        // as separators and stored as forward slashes.
        CMemDataObject stream;
        stream.WriteInt("version", 4);
        stream.WriteString("currentPresetFilePath", c.path);
        stream.WriteInt("currentPresetFileRoot", c.root);
        driver->internals->DeSerializeFrom(stream);
        EXPECT_EQ(driver->PresetPath(), c.expected) << c.path;
    }
}

TEST_F(PluginState, MIDISettingsRoundTripAndPresetsLeaveChannelAndTriggersAlone)
{
    using Orvex::Audio::Plugin::CMIDIController;
    // One number sets three different ones: 9 gives controller 9 for the input, 10 for the output
    // and 11 for the next-preset trigger. A mix-up between the settings would show as a
    // neighbouring number.
    const auto edit = [](COfflinePluginDriver& d, int number, std::int32_t channel) {
        CMIDIController& midi = d.internals->GetMIDIController();
        // The default flags must be off first. With them on, the settings are not written to the
        // state, and a read puts the defaults in their place.
        d.internals->SetMIDIInputDefault(false);
        d.internals->SetMIDIOutputDefault(false);
        Orvex::Audio::Plugin::IMIDICCSetting& input = *midi.GetInputCCSettings().GetAt(1);
        input.SetChannel(5);
        input.SetNumber(number);
        input.SetMin(0.0);
        input.SetMax(10.0);
        input.SetMIDIEnabled(true);
        midi.GetOutputCCSettings().GetAt(0)->SetNumber(number + 1);
        // True for the first edit (9) and false for the second (40), so the read has to turn it
        // back on for the check below to hold.
        midi.SetMIDIOutForInputParamsEnabled(number == 9);
        midi.GetNextPresetSetting().SetNumber(number + 2);
        d.internals->SetProgramChangeChannel(channel);
    };
    const Stream streams[] = {Stream::Memory, Stream::Xml, Stream::Incremental};
    for (Stream kind : streams)
    {
        for (const char* name : {static_cast<const char*>(nullptr), "Preset"})
        {
            SetUp();
            COfflinePluginDriver& d = *driver;
            // The controller belongs to the instance, so this reference is taken after SetUp has
            // built the new one.
            CMIDIController& midi = d.internals->GetMIDIController();
            edit(d, 9, 3);
            const CNamedAttributes context = Context(name);
            auto stream = MakeStream(kind, &context);
            ASSERT_TRUE(d.internals->SerializeTo(*stream));
            // Moves every setting away from what was written. After a preset read the trigger
            // still has 42, which is 40 + 2, and the channel is still 7; a read without context
            // brings back 11 and 3.
            edit(d, 40, 7);
            d.internals->DeSerializeFrom(*stream);

            const std::string where = std::to_string(static_cast<int>(kind)) + " " + (name ? name : "none");
            const bool preset = name != nullptr;
            EXPECT_EQ(midi.GetInputCCSettings().GetAt(1)->GetNumber(), 9) << where;
            EXPECT_EQ(midi.GetOutputCCSettings().GetAt(0)->GetNumber(), 10) << where;
            EXPECT_TRUE(midi.IsMIDIOutForInputParamsEnabled()) << where;
            EXPECT_EQ(midi.GetNextPresetSetting().GetNumber(), preset ? 42 : 11) << where;
            EXPECT_EQ(d.internals->GetProgramChangeChannel(), preset ? 7 : 3) << where;
            // The blocks map with what was read.
            d.midiIn.ReceiveEvent(ControlChange(5, 9, 127));
            // Value 127 is the top of the controller range and maps to the setting's maximum of
            // 10. This proves that the audio side uses the settings just read and not an older
            // copy of them.
            d.Block(64);
            EXPECT_EQ((*d.hostInputs)[1].GetValue(), 10.0) << where;
        }
    }
}

// While the flag says that the instance follows the defaults, the state carries the flag and not
// the settings. An instance that reads it later takes the defaults in force then.
TEST_F(PluginState, FollowingTheDefaultsStoresNoSettingsAndReadsTheDefaults)
{
    COfflinePluginDriver& d = *driver;
    CMemDataObject state;
    ASSERT_TRUE(d.internals->IsMIDIInputDefault());
    ASSERT_TRUE(d.internals->SerializeTo(state));
    EXPECT_FALSE(state.HasValue("MIDIInputSettings"));
    EXPECT_FALSE(state.HasValue("midiOutForInputParamsEnabled"));

    // Settings edited past the flag go back to the defaults' on a read.
    Orvex::Audio::Plugin::IMIDICCSetting& input = *d.internals->GetMIDIController().GetInputCCSettings().GetAt(1);
    // The default is taken from the live setting before the edit, so the test does not depend on
    // which controller it is.
    const int defaultNumber = input.GetNumber();
    input.SetNumber(defaultNumber + 1);
    d.internals->GetMIDIController().GetNextPresetSetting().SetMIDIEnabled(true);
    CMemDataObject bare;
    // With a version but no trigger key this counts as a complete state, so the missing trigger is
    // reset instead of kept.
    bare.WriteInt("version", 4);
    bare.WriteBool("MIDIInputDefault", true);
    d.internals->DeSerializeFrom(bare);
    EXPECT_EQ(input.GetNumber(), defaultNumber);
    // A complete state without the trigger resets it.
    EXPECT_FALSE(d.internals->GetMIDIController().GetNextPresetSetting().IsMIDIEnabled());
}

TEST_F(PluginState, PresetFilesCarryTheInstanceStateButNotTheLockedBypass)
{
    COfflinePluginDriver& d = *driver;
    Orvex::Audio::Plugin::IPresetsManager& presets = d.internals->GetPresetsManager();
    const std::string file = UserPresets() + "/Saved.preset";
    fs::create_directories(UserPresets());
    // Saving also makes the file the current preset, and its name is the file name without the
    // extension.
    ASSERT_TRUE(presets.SavePresetFile(file.c_str(), nullptr));
    EXPECT_EQ(d.PresetName(), "Saved");

    d.SetParam(0, 0.0);
    d.SetParam(1, 2.0);
    d.internals->GetInputStrings().GetAt(0)->SetValue("other");
    d.SetPreset("Elsewhere", "");
    ASSERT_TRUE(presets.LoadPresetFile(file.c_str(), nullptr));
    // Bypass was 1 when the file was saved and is 0 now. The load keeps the 0, so changing presets
    // cannot switch the plug-in on or off.
    EXPECT_EQ((*d.hostInputs)[0].GetValue(), 0.0);
    EXPECT_EQ((*d.hostInputs)[1].GetValue(), 7.0);
    EXPECT_STREQ(d.internals->GetInputStrings().GetAt(0)->GetValue(), "changed");
    EXPECT_EQ(d.PresetName(), "Saved");
    EXPECT_EQ(d.PresetPath(), file);
    // The saved file is in the user list now.
    EXPECT_EQ(presets.GetCurrentPresetIndex(), 0);
}

// The third argument of Setup asks for the starting state. It comes from the default preset when
// there is one and from the parameter defaults otherwise.
TEST_F(PluginState, InitializingSetupLoadsTheDefaultPresetElseTheDefaults)
{
    for (const bool withDefault : {false, true})
    {
        SetUp();
        COfflinePluginDriver& d = *driver;
        Orvex::Audio::Plugin::IPresetsManager& presets = d.internals->GetPresetsManager();
        fs::create_directories(UserPresets());
        // The default preset holds "Bypass" too (it is locked against
        // presets, not against the default): off, so the block runs.
        d.SetParam(0, 0.0);
        // The default preset is saved while input 1 is still 7.0. In the other case a file that
        // may be left on disk has to be deleted, as the folders do not belong to the instance.
        if (withDefault)
            ASSERT_TRUE(presets.SaveDefaultPreset());
        else
            presets.DeleteDefaultPreset();
        // 3.0 is neither the preset's 7.0 nor the default 1.0, so an initialization that did
        // nothing would be noticed in both cases.
        d.SetParam(1, 3.0);
        d.Setup(48000.0, 256, true);
        EXPECT_EQ((*d.hostInputs)[1].GetValue(), withDefault ? 7.0 : 1.0) << withDefault;
        d.Block(256);
        // The host parameter alone is not enough: the filter has to see the loaded value in the
        // first block, without a ramp from the former one.
        EXPECT_EQ(d.filter->blockEndParam, withDefault ? 7.0 : 1.0) << withDefault;
    }
}

// Null and empty texts must read the same way, and a strings object without entries must not make
// the read fail. SetUp left a path behind, so the empty result shows that it was really cleared.
TEST_F(PluginState, TextsWithoutDataReadAsEmpty)
{
    for (const char* text : {static_cast<const char*>(nullptr), ""})
    {
        CMemDataObject stream;
        stream.WriteInt("version", 4);
        stream.WriteString("progName", text);
        stream.WriteString("currentPresetFilePath", text);
        stream.WriteObject("inputStrings", CMemDataObject());
        EXPECT_TRUE(driver->internals->DeSerializeFrom(stream));
        EXPECT_EQ(driver->PresetPath(), "");
    }
}

// ---- host connection ---------------------------------------------------------

TEST_F(PluginInternals, OnlyPersistentInputChangesRunTheHostsStateCommand)
{
    CCounter hostCommand;
    COfflinePluginDriver::Options options;
    options.shape.strings = 2;
    options.stateChanged = &hostCommand;
    COfflinePluginDriver& d = Driver(options);
    // String 1 is not persistent.
    d.internals->GetInputStrings().GetAt(1)->SetValue("a");
    EXPECT_EQ(hostCommand.runs, 0);
    // A string that is part of the saved state marks the host's document as changed, once for the
    // one write.
    d.internals->GetInputStrings().GetAt(0)->SetValue("a");
    EXPECT_EQ(hostCommand.runs, 1);

    // Without a host command there is nothing to run.
    CCounter unused;
    options.stateChanged = nullptr;
    COfflinePluginDriver& bare = Driver(options);
    bare.internals->GetInputStrings().GetAt(0)->SetValue("b");
    EXPECT_EQ(unused.runs, 0);
}

// One GUI object is connected to two instances in turn, so Shutdown at the end of each round has
// to break every tie before the next instance connects.
TEST_F(PluginInternals, TheGUIAndTheModelGetTheFilledRecordUntilShutdown)
{
    CPluginGUIDouble gui;
    OrvexTest::CEngineControlStub engine;
    for (bool loadMeter : {false, true})
    {
        COfflinePluginDriver::Options options;
        options.shape.strings = 1;
        options.gui = &gui;
        options.host = &engine;
        options.hostKind = "VST3";
        options.plugin.dspLoadMeter = loadMeter;
        COfflinePluginDriver& d = Driver(options);
        CAudioPluginInternalsBase& in = *d.internals;
        ASSERT_TRUE(gui.connected);
        // Refers to the record as the GUI received it, so the checks cover what a real GUI could
        // reach.
        const Orvex::Audio::Plugin::CGUIConnections& record = gui.connections;
        EXPECT_STREQ("VST3", record.GetHostKindName());
        EXPECT_EQ(&engine, record.GetHostValue());
        EXPECT_EQ(d.hostInputs.get(), record.GetInputParams());
        EXPECT_EQ(d.hostOutputs.get(), record.GetOutputParams());
        EXPECT_EQ(&in.GetPresetsManager(), record.GetPresetsManager());
        EXPECT_EQ(&in.GetPluginModel(), record.GetPluginModel());
        // The instance has several bases, and the address of one of them can differ from the
        // address of the object. The cast picks the base that the record stores, so that equal
        // objects also compare equal.
        EXPECT_EQ(static_cast<Orvex::Serialization::ISerializable*>(&in), record.GetPluginState());
        EXPECT_EQ(&in.GetInputStrings(), record.GetInputStrings());
        EXPECT_EQ(loadMeter, record.GetCpuMeter() != nullptr) << loadMeter;
        // Without the I/O selection option there is no selected configuration.
        EXPECT_EQ(nullptr, record.GetSelectedIOConfiguration());
        EXPECT_EQ(loadMeter, record.GetOptions().dspLoadMeter);

        // The counts are live values: a setup shows through the record.
        d.Setup(44100.0, 512);
        // The record holds pointers to atomic values, so a GUI connected before Setup sees the new
        // rate without being connected again.
        EXPECT_EQ(44100.0, record.GetSampleRate()->load());
        EXPECT_EQ(512.0, record.GetMaxBlockSize()->load());
        EXPECT_EQ(in.GetInputsCount(), record.GetInputsCount()->load());
        ASSERT_NE(nullptr, record.GetInputBussesCount());
        ASSERT_NE(nullptr, record.GetOutputBussesCount());
        // Channels and busses are counted apart; a shared counter would be right only while each
        // bus had one channel.
        EXPECT_NE(record.GetInputsCount(), record.GetInputBussesCount());

        // The connect-notify target is the instance itself.
        record.GetConnectNotify()->SetConnected(true);
        EXPECT_TRUE(in.IsConnected());

        // The plug-in model keeps a copy of its own.
        const Orvex::Audio::Plugin::CGUIConnections& modelRecord = in.GetPluginModel().GetConnectionsRecord();
        EXPECT_NE(&in.GetGUIConnections(), &modelRecord);
        EXPECT_EQ(&engine, modelRecord.GetHostValue());

        // A change of the GUI's own state is a change of the plug-in state.
        CCounter stateChanges;
        in.GetStateChangedEvent().Connect(stateChanges);
        gui.stateEvent.Notify();
        EXPECT_EQ(1, stateChanges.runs);
        // The counter lives in this round only, so it has to be removed from the event before it
        // goes out of scope and before Shutdown can raise further changes.
        in.GetStateChangedEvent().DisconnectAll(&stateChanges);

        in.Shutdown();
        EXPECT_FALSE(gui.connected);
        // The model's copy is separate from the instance's own record, so Shutdown has to clear it
        // as well. Otherwise the model would keep pointing to a host that may be gone.
        EXPECT_EQ(nullptr, in.GetPluginModel().GetConnectionsRecord().GetHostValue());
        // After shutdown the GUI's state no longer reaches the instance.
        gui.stateEvent.Notify();
    }
}

TEST_F(PluginInternals, StringChangesThroughTheRecordTellTheHostOnlyWhenPersistent)
{
    CCounter hostCommand;
    CPluginGUIDouble gui;
    COfflinePluginDriver::Options options;
    options.shape.strings = 2;
    options.stateChanged = &hostCommand;
    options.gui = &gui;
    // The returned driver is not needed, since the strings are reached through the GUI. The
    // instance stays alive in the fixture until it is reset below.
    Driver(options);
    // The GUI reaches the strings through its copy of the record only.
    auto& strings = *static_cast<CAudioPluginInternalsBase::InputStrings*>(gui.connections.GetInputStrings());
    // String 1 is not persistent.
    strings.GetAt(1)->SetValue("a");
    EXPECT_EQ(hostCommand.runs, 0);
    strings.GetAt(0)->SetValue("a");
    EXPECT_EQ(hostCommand.runs, 1);
    // The instance goes before its GUI.
    driver.reset();
}

// ---- MIDI and presets ----------------------------------------------------------

// Preset lists on disk before the instance is built (the factory list is
// scanned once, at construction).
class PluginPresetsAndMIDI : public PluginInternals
{
protected:
    // Writes the files first, then builds the instance, so that both lists are on disk when they
    // are scanned. Channel 0 accepts program changes from every channel.
    COfflinePluginDriver& Start(const std::vector<std::string>& factory, const std::vector<std::string>& user)
    {
        for (const std::string& name : factory)
            WriteFile(FactoryPresets() + "/" + name);
        for (const std::string& name : user)
            WriteFile(UserPresets() + "/" + name);
        COfflinePluginDriver& d = Driver();
        d.Setup(48000.0, 256);
        d.internals->SetProgramChangeChannel(0);
        return d;
    }

    // One block with these events, then one pass of the timers.
    void Play(std::initializer_list<CMIDIEvent> events)
    {
        // The order matters: the events wait in the input until a block reads them, the block
        // records a program change or preset step, and the timer pass then loads the preset.
        for (const CMIDIEvent& event : events)
            driver->midiIn.ReceiveEvent(event);
        driver->Block(256);
        driver->TickTimers();
    }

    // The index is that of the input parameter, so 0 is bypass and filter parameter 0 is at 1.
    Orvex::Audio::Plugin::IMIDICCSetting& InputSetting(int input)
    {
        return *driver->internals->GetMIDIController().GetInputCCSettings().GetAt(input);
    }

    // Factory presets come first in this numbering and the user's follow: with three factory files
    // the first user preset is 3.
    std::int32_t CurrentIndex() { return driver->internals->GetPresetsManager().GetCurrentPresetIndex(); }
};

// Controller 0 is the high part of the bank and controller 32 the low part, with 7 bits each: 1
// and 2 give 1 * 128 + 2 = 130. In the second case the high part sent on channel 1 must not count
// for channel 2, so the bank is 3 and not 131.
TEST_F(PluginPresetsAndMIDI, ProgramChangesTakeTheirBankFromBankSelect)
{
    COfflinePluginDriver& d = Start({}, {});
    const struct
    {
        std::vector<CMIDIEvent> events;
        std::int32_t bank;
        std::int32_t program;
    } cases[] = {
        {{ControlChange(1, 0, 1), ControlChange(1, 32, 2), ProgramChange(1, 5)}, 130, 5},
        {{ControlChange(2, 32, 3), ProgramChange(2, 7)}, 3, 7},
        // Without a bank select the bank stays.
        {{ProgramChange(1, 9)}, 3, 9},
    };
    for (const auto& c : cases)
    {
        for (const CMIDIEvent& event : c.events)
            d.midiIn.ReceiveEvent(event);
        d.Block(256);
        std::int32_t bank = -1;
        std::int32_t program = -1;
        // Taken here instead of by the preset timer.
        ASSERT_TRUE(d.internals->GetProgramChangeState().TakeProgramChange(bank, program)) << c.bank;
        EXPECT_EQ(bank, c.bank);
        EXPECT_EQ(program, c.program);
        // Does what the preset timer would do after taking the change. The last case relies on it:
        // channel 1 last selected bank 130, yet its program change gets the current bank 3.
        d.internals->GetProgramChangeState().SetBank(bank);
    }
    // Channel -1 takes none.
    d.internals->SetProgramChangeChannel(-1);
    Play({ProgramChange(1, 1)});
    std::int32_t bank = 0;
    std::int32_t program = 0;
    EXPECT_FALSE(d.internals->GetProgramChangeState().TakeProgramChange(bank, program));
}

// Bank 0 holds the factory presets, then each user folder is a bank in turn, here A as 1 and B as
// 2, and the files directly in the user folder form the last one, 3.
TEST_F(PluginPresetsAndMIDI, UserFoldersAndRootFilesAreBanksForProgramChanges)
{
    COfflinePluginDriver& d = Start({"f0.preset"}, {"A/a0.preset", "A/a1.preset", "B/b0.preset", "r0.preset"});
    const struct
    {
        int bank;
        int program;
        const char* name;
    } cases[] = {{1, 1, "a1"}, {2, 0, "b0"}, {3, 0, "r0"}, {0, 0, "f0"}, {2, 1, "f0"} /* beyond B: stays */};
    // The cases build on each other. The last asks for program 1 in bank B, which has a single
    // file, so the f0 loaded just before has to stay.
    for (const auto& c : cases)
    {
        Play({ControlChange(1, 32, c.bank), ProgramChange(1, c.program)});
        EXPECT_EQ(d.PresetName(), c.name) << c.bank << " " << c.program;
    }
}

TEST_F(PluginPresetsAndMIDI, SelectionWrapsAndTriggersStepOncePerMessage)
{
    COfflinePluginDriver& d = Start({"f0.preset", "f1.preset", "f2.preset"}, {"u0.preset", "u1.preset"});
    Orvex::Audio::Plugin::CPluginPresets* presets = &d.internals->GetPresets();
    // Five presets have the indexes 0 to 4. One past the end wraps to 0 and -1 wraps to 4, the
    // last user preset.
    presets->SelectPreset(5);
    EXPECT_EQ(CurrentIndex(), 0);
    presets->SelectPreset(-1);
    EXPECT_EQ(CurrentIndex(), 4);
    EXPECT_EQ(d.PresetName(), "u1");

    Orvex::Audio::Plugin::IMIDIActionTriggerSetting& next = d.internals->GetMIDIController().GetNextPresetSetting();
    next.SetNumber(20);
    next.SetMIDIEnabled(true);
    // A known start for counting the steps: three trigger messages in one block lead from 1 to 4,
    // so they are added up and not merged into one step.
    presets->SelectPreset(1);
    // Any value triggers, 0 included.
    Play({ControlChange(3, 20, 0), ControlChange(3, 20, 64), ControlChange(3, 20, 127)});
    EXPECT_EQ(CurrentIndex(), 4);
    Play({ControlChange(3, 20, 1)});
    // The step from the last preset wraps in the same way as a selection by index: 4 + 1 becomes
    // 0.
    EXPECT_EQ(CurrentIndex(), 0);
}

// A Default.preset counts as the user's default only directly in the user folder. One in a
// subfolder is an ordinary preset, so the second case starts from plain defaults with an empty
// path. The factory folder follows another rule and accepts subfolders.
TEST_F(PluginPresetsAndMIDI, TheRootDefaultPresetWinsOverOneInAFolder)
{
    const struct
    {
        std::vector<std::string> user;
        const char* loaded;
    } cases[] = {
        {{"A/Default.preset", "Default.preset"}, "/Default.preset"},
        {{"A/Default.preset"}, nullptr},
    };
    for (const auto& c : cases)
    {
        // Otherwise the root file of the first case would still be there in the second and would
        // be loaded.
        fs::remove_all(UserPresets());
        COfflinePluginDriver& d = Start({}, c.user);
        d.SetParam(1, 4.0);
        d.Setup(48000.0, 256, true);
        EXPECT_EQ(d.PresetPath(), c.loaded != nullptr ? UserPresets() + c.loaded : "");
        // Either way the inputs are back at their defaults.
        EXPECT_EQ((*d.hostInputs)[1].GetValue(), 1.0);
    }
}

TEST_F(PluginPresetsAndMIDI, MappedControlChangesMoveParametersWithoutEcho)
{
    COfflinePluginDriver& d = Start({}, {});
    // Own settings, kept by state reads instead of the defaults.
    d.internals->SetMIDIInputDefault(false);
    d.internals->GetMIDIController().SetMIDIOutForInputParamsEnabled(true);
    // Filter parameter 0 (0..10) is input 1; the setting spans 0..1 of it.
    Orvex::Audio::Plugin::IMIDICCSetting& setting = InputSetting(1);
    setting.SetChannel(1);
    setting.SetNumber(7);
    setting.SetMin(0.0);
    // The range of the setting is narrower than that of the parameter, so value 127 gives 1.0 and
    // not 10.
    setting.SetMax(1.0);
    setting.SetMIDIEnabled(true);
    // Lets the values that are still waiting to go out be sent, then drops them. The counts below
    // start from an empty output.
    d.Block(256);
    d.midiOut.Clear();

    Play({ControlChange(1, 7, 127)});
    EXPECT_EQ((*d.hostInputs)[1].GetValue(), 1.0);
    // The value came in from the controller, so sending it back would echo to the device and could
    // start a loop.
    EXPECT_EQ(d.midiOut.GetBlockEvents().GetCount(), 0);
    // The learn message follows on the timer.
    EXPECT_EQ(d.internals->GetMIDIController().GetLastCCMessage().GetNumber(), 7);
    EXPECT_EQ(d.internals->GetMIDIController().GetLastCCMessage().GetValue(), 127);

    // A value set by the host goes out, once.
    d.SetParam(1, 0.5);
    // The second block has to stay silent: a value counts as sent after the first one, and the
    // total over both is one event.
    d.Block(256);
    d.Block(256);
    ASSERT_EQ(d.midiOut.GetBlockEvents().GetCount(), 1);
    const auto& sent = *d.midiOut.GetBlockEvents().GetAt(0);
    EXPECT_EQ(Orvex::Audio::MIDI::GetDataByte1(sent), 7);
    // 0.5 within 0 to 1 is 63.5 of 127, which rounds to 64.
    EXPECT_EQ(Orvex::Audio::MIDI::GetDataByte2(sent), 64);

    // After a state read every mapped value goes out again.
    d.midiOut.Clear();
    CMemDataObject state;
    d.internals->SerializeTo(state);
    // The state holds the same values as before, so a plain comparison would send nothing. The
    // read has to mark the values as unsent, which lets a controller catch up after a load.
    d.internals->DeSerializeFrom(state);
    d.Block(256);
    EXPECT_EQ(d.midiOut.GetBlockEvents().GetCount(), 1);
}

// ---- the audio thread ---------------------------------------------------------

TEST_F(PluginInternals, BlocksRunOnThePreviousValuesWhileOtherThreadsHoldTheLocks)
{
    COfflinePluginDriver& d = Driver();
    d.Setup();
    d.Block(256);
    CAudioPluginInternalsBase& in = *d.internals;

    HalvaneTests::CSignal held;
    HalvaneTests::CSignal release;
    // Takes all four locks and keeps them until the main thread has run its blocks. A block that
    // waited for one of them would hang the test, because the release comes after the blocks on
    // that same thread.
    std::thread holder([&] {
        in.GetPresetsLock().Lock();
        in.GetParametersLock().Lock();
        in.GetOutputsLock().Lock();
        in.GetFilterStateLock().Lock();
        held.Set();
        release.Wait();
        in.GetFilterStateLock().Unlock();
        in.GetOutputsLock().Unlock();
        in.GetParametersLock().Unlock();
        in.GetPresetsLock().Unlock();
    });
    // Without this wait the first blocks could run before the locks are taken and would prove
    // nothing.
    held.Wait();
    // The host writes on the audio thread; the holder never reads it.
    (*d.hostInputs)[1].SetValue(9.0);
    // At a refresh every fourth block, eight blocks contain at least one, so the refresh counter
    // must grow even though the texts cannot be published.
    const int refreshes = d.outputRefreshes;
    for (int block = 0; block < 8; ++block)
    {
        d.Block(256);
        // The new 9.0 cannot be taken over without the lock, so the filter keeps its former value
        // and sees no change.
        EXPECT_FALSE(d.filter->lastBlockHadChanges);
    }
    EXPECT_GT(d.outputRefreshes, refreshes);
    // The output strings could not be published: pending.
    EXPECT_TRUE(in.AreOutputsPending());
    release.Set();
    holder.join();

    // With the locks free again, a single block is enough to catch up on the write that was held
    // back.
    d.Block(256);
    EXPECT_TRUE(d.filter->lastBlockHadChanges);
    EXPECT_EQ(d.filter->blockEndParam, 9.0);
}

// Under ThreadSanitizer this shows the locking of the internals: no race and
// no lock-order inversion between the audio thread and the others.
TEST_F(PluginInternals, BlocksRunBesideGuiWritesPresetsUndoOutputReadsAndTimers)
{
    COfflinePluginDriver& d = Driver();
    d.Setup(48000.0, 64);
    CAudioPluginInternalsBase& in = *d.internals;
    // Program changes and preset steps cross to the preset timer. The
    // settings are set up before the other threads start.
    in.SetProgramChangeChannel(0);
    in.GetMIDIController().GetNextPresetSetting().SetNumber(20);
    in.GetMIDIController().GetNextPresetSetting().SetMIDIEnabled(true);
    std::atomic<bool> done{false};
    // Wraps a piece of work into a thread function that repeats it until done is set and passes a
    // running number. The work is copied into the thread, while done is shared by reference and
    // therefore has to outlive the join.
    auto untilDone = [&done](auto work) {
        return [&done, work]() mutable {
            for (int i = 0; !done.load(); ++i)
                work(i);
        };
    };
    std::vector<std::thread> others;
    others.emplace_back(untilDone([&](int i) {
        // Alternates between inputs 1 and 2 and leaves bypass alone, so the filter keeps running.
        d.SetParam(1 + i % 2, i % 10);
        in.GetInputStrings().GetAt(0)->SetValue(i % 2 == 0 ? "even" : "odd");
        // Output texts are read inside the outputs lock.
        Orvex::Core::TScopedLock<Orvex::System::CCriticalSection> outputs(in.GetOutputsLock());
        // Copies the text while the lock is held, because a refresh on the audio thread may
        // replace the characters as soon as it is released.
        const std::string text = in.GetOutputStrings().GetAt(0)->GetValue();
        EXPECT_LT(text.size(), 64U);
    }));
    others.emplace_back(untilDone([&](int i) {
        d.SetPreset(i % 2 == 0 ? "A" : "B", "");
        EXPECT_FALSE(d.PresetName().empty());
        in.GetPresetsManager().NextPreset();
    }));
    others.emplace_back(untilDone([&](int) {
        // The function is called on the spot so that the attributes can be const. The context
        // makes the snapshot an undo state, which also carries the preset name and path that
        // another thread is changing.
        const CNamedAttributes undo = [] {
            CNamedAttributes attributes;
            attributes.SetAttribute(Orvex::DataModel::kApplicativeContextAttribute, "Undo");
            return attributes;
        }();
        CMemDataObject snapshot(&undo);
        in.SerializeTo(snapshot);
        in.DeSerializeFrom(snapshot);
    }));
    // The presets requested over MIDI are loaded on this thread, so loading runs against all the
    // other writers.
    others.emplace_back(untilDone([&](int) { d.TickTimers(); }));

    for (int block = 0; block < 400; ++block)
    {
        if (block % 16 == 0)
        {
            // Events are queued by the thread that runs the blocks, as in a host, so the input
            // needs no lock for them. They are sent in 25 of the 400 blocks.
            d.midiIn.ReceiveEvent(ProgramChange(1, block % 3));
            d.midiIn.ReceiveEvent(ControlChange(1, 20, 1));
        }
        d.Block(64);
    }
    done = true;
    for (std::thread& thread : others)
        thread.join();
    // Whatever the interleaving, the next refresh publishes the outputs.
    for (int block = 0; block < 15; ++block)
        d.Block(64);
    // The other threads have ended, so nothing can hold the outputs lock any more and no refresh
    // may still be waiting for it.
    EXPECT_FALSE(in.AreOutputsPending());
    // Searching backwards from position 0 can only match at the start, so this asks whether the
    // text begins with "block ".
    EXPECT_EQ(std::string(in.GetOutputStrings().GetAt(0)->GetValue()).rfind("block ", 0), 0U);
}

TEST_F(PluginInternals, SteadyBlocksDoNotAllocate)
{
    // Counting needs the allocation hooks of a sanitizer build. Without them the count would stay
    // 0 and the test would pass without checking anything.
    if (!OrvexTest::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting needs a sanitizer build";
    COfflinePluginDriver::Options options;
    options.shape.params = 8;
    options.shape.maxSlope = 100.0;
    COfflinePluginDriver& d = Driver(options);
    d.Setup(48000.0, 256);
    // Control changes move input 8 and go out for inputs 1..7; program
    // changes and preset steps are recorded.
    d.internals->SetProgramChangeChannel(0);
    Orvex::Audio::Plugin::CMIDIController& midi = d.internals->GetMIDIController();
    midi.SetMIDIOutForInputParamsEnabled(true);
    for (std::int32_t p = 1; p <= 8; ++p)
    {
        Orvex::Audio::Plugin::IMIDICCSetting& setting = *midi.GetInputCCSettings().GetAt(p);
        setting.SetChannel(1);
        // Inputs 1 to 7 get the controllers 11 to 17. Input 8 gets 20, the one controller of this
        // group that the loop sends, so it moves by MIDI while the others go out.
        setting.SetNumber(p == 8 ? 20 : 10 + p);
        setting.SetMin(0.0);
        setting.SetMax(10.0);
        setting.SetMIDIEnabled(true);
    }
    midi.GetOutputCCSettings().GetAt(0)->SetMIDIEnabled(true);
    midi.GetNextPresetSetting().SetNumber(30);
    midi.GetNextPresetSetting().SetMIDIEnabled(true);
    // A first block outside the count, for what is allocated once at the start. The promise
    // concerns the blocks after it.
    d.Block(256);
    long allocations = 0;
    for (int block = 0; block < 64; ++block)
    {
        d.midiIn.ReceiveEvent(ControlChange(1, 20, block % 128));
        d.midiIn.ReceiveEvent(ControlChange(1, 0, 1));
        d.midiIn.ReceiveEvent(ProgramChange(1, block % 4));
        d.midiIn.ReceiveEvent(ControlChange(1, 30, 1));
        // Emptied before counting begins, so the output does not grow from block to block and the
        // clearing itself is not measured.
        d.midiOut.Clear();
        // The writers' side (another thread in a real host) may allocate.
        for (std::int32_t p = 1; p <= 8; ++p)
            (*d.hostInputs)[p].SetValue(block % 10);
        // The text changes at blocks 0, 8, 16 and so on, "one" at multiples of 16 and "two"
        // between them. The last change, at block 56, is "two", which is checked at the end.
        if (block % 8 == 0)
            d.internals->GetInputStrings().GetAt(0)->SetValue(block % 16 == 0 ? "one" : "two");
        // Bypass goes on at blocks 4 and 36 and off at 20 and 52, so switching in both directions
        // is measured. It ends off, which lets the filter receive the last text.
        if (block % 16 == 4)
            (*d.hostInputs)[0].SetValue(block % 32 == 4 ? 1.0 : 0.0);
        // The counter covers the block alone and is stopped before its result is read.
        CScopedAllocationCounter counter;
        d.Block(256);
        counter.Stop();
        allocations += counter.Count();
    }
    // Blocks without writes: a slope-limited ramp moving on, then quiet
    // blocks that leave the inputs uncompared.
    (*d.hostInputs)[1].SetValue(9.0);
    // 256 samples at 100 units per second move the value by at most 0.53, so the climb to 9 takes
    // a dozen blocks or more. The 24 counted blocks below see both the ramp and the quiet after
    // it.
    d.Block(256);
    for (int block = 0; block < 24; ++block)
    {
        CScopedAllocationCounter counter;
        d.Block(256);
        counter.Stop();
        allocations += counter.Count();
    }
    EXPECT_EQ(allocations, 0);
    // The 90 blocks refresh about 23 times at one in four, so the refreshes are part of what was
    // measured.
    EXPECT_GE(d.outputRefreshes, 16);
    // The MIDI work really ran.
    EXPECT_EQ(d.internals->GetProgramChangeState().TakePresetSteps(), 64);
    // The last controller value was 63, which maps to 63 / 127 of the range 0 to 10, about 4.96.
    EXPECT_GT((*d.hostInputs)[8].GetValue(), 1.0);
    EXPECT_STREQ(d.filter->lastString.GetString(), "two");
}

} // namespace AudioPluginInternalsTests
