/*
 * Checks how a plug-in prepares the values of its custom properties and how curves, surfaces and
 * GUI state travel through its saved state. A value is connected to its info's metadata, the
 * host's preferences and the audio set-up through the interfaces it answers; this happens at
 * construction, at each set-up, in initialisers and when a state read creates a value, and
 * Shutdown undoes it. The fixture builds a driver around two such properties, and most tests
 * compare what the test value recorded with what the instance holds. The last tests write a state,
 * change the instance and read the state back, whole or as a partial view.
 */
#include "Orvex/Audio/Plugin/CAudioPluginCustomPropertyInit.h"
#include "Orvex/Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Orvex/Audio/Plugin/ConnectHostInterfaces.h"

#include "Orvex/Audio/Support/CustomValueDoubles.h"
#include "Orvex/Audio/Support/OfflinePluginDriver.h"
#include "Orvex/Audio/Support/PluginGUIDouble.h"
#include "Orvex/Audio/Support/PluginTestFolders.h"
#include "Orvex/DataModel/Objects/CCustomPropertyInfo.h"
#include "Orvex/DataModel/Objects/CEmptyDynamicPropertyValue.h"
#include "Orvex/DataModel/Objects/CMTSharedMetadata.h"
#include "Orvex/Runtime/INamedObjectsFactory.h"
#include "Orvex/Runtime/TStaticFactory.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/CXmlDataObject.h"
#include "Orvex/Serialization/MemDataTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Explicit instantiation builds these factories into the program although nothing here calls them
// by name. The state reads below have to create such curves and values from the type named in the
// data.
template struct Orvex::Runtime::TStaticFactory<OrvexTest::Audio::CTestCurve, Orvex::Math::IFunction>;
template struct Orvex::Runtime::TStaticFactory<OrvexTest::Audio::CTestHostedValue,
                                               Orvex::DataModel::Objects::IDynamicPropertyValue>;

namespace
{

using Orvex::Audio::DSP::AudioInitParams;
using Orvex::Audio::Plugin::CAudioPluginInternalsBase;
using Orvex::Serialization::CMemDataObject;
using Orvex::Serialization::IReadWriteDataStream;
using Orvex::Serialization::IWriteDataStream;
using OrvexTest::Audio::COfflinePluginDriver;
using OrvexTest::Audio::CPluginGUIDouble;
using OrvexTest::Audio::CTestCurve;
using OrvexTest::Audio::CTestHostedValue;
using OrvexTests::MemData::CIncrementalView;
using CWriter = OrvexTest::CFunctionSerializer;
namespace Objects = Orvex::DataModel::Objects;

// Named objects of the host, handing out nothing.
class CNoObjects : public Orvex::Runtime::INamedObjectsFactory
{
public:
    // The tests use its address alone, to see whether a value was given the preferences, so it
    // never has to create anything.
    void* CreateObject(const char*, const char*, Orvex::System::IThreadInvoker*) override { return nullptr; }
    bool DestroyObject(void*, const char*) override { return false; }
    Orvex::Containers::IConstValueIterator<const char*>* GetNames() override { return nullptr; }
};

TEST(HostInterfaces, AValueGetsOnlyWhatIsGivenThroughWhatItAnswers)
{
    Objects::CMTSharedMetadata metadata;
    const Objects::CCustomPropertyInfo withMetadata("hosted", nullptr, &metadata);
    const Objects::CCustomPropertyInfo withoutMetadata("hosted");
    CNoObjects preferences;
    AudioInitParams settings;
    settings.sampleRate = 44100.0;
    settings.maxBlockSize = 128;
    settings.inputsCount = 2;
    settings.outputsCount = 4;
    settings.inputBussesCount = 1;
    settings.outputBussesCount = 2;

    const struct
    {
        const Objects::CCustomPropertyInfo* source;
        bool preferences;
        const AudioInitParams* settings;
        // The sample rate the value already has before it is connected.
        double rateBefore;
        bool metadataConnected;
        // How often the sample rate should be set; a value that already has the right rate is not
        // told again.
        int rateSets;
    } cases[] = {
        {&withMetadata, true, &settings, 0.0, true, 1},
        {&withoutMetadata, false, nullptr, 0.0, false, 0},
        {nullptr, false, &settings, 44100.0, false, 0},
        {nullptr, true, &settings, 48000.0, false, 1},
    };
    // In row 2 the value already runs at 44100, so the rate is not set, yet the set-up is still
    // handed over once. In row 3 it starts at 48000, so the rate is set once. Row 1 gives nothing,
    // and nothing may arrive.
    for (const auto& c : cases)
    {
        // The row's index, from its distance to the start of the table, names the failing case in
        // the messages.
        const int row = static_cast<int>(&c - cases);
        CTestHostedValue value;
        value.sampleRate = c.rateBefore;
        Orvex::Audio::Plugin::ConnectHostInterfaces(value, c.source, c.preferences ? &preferences : nullptr,
                                                    c.settings);
        EXPECT_EQ(value.metadata != nullptr, c.metadataConnected) << row;
        if (c.metadataConnected)
        {
            EXPECT_EQ(value.metadata, c.source->GetMetadata()) << row;
        }
        EXPECT_EQ(value.preferences, c.preferences ? &preferences : nullptr) << row;
        EXPECT_EQ(value.sampleRateSets, c.rateSets) << row;
        // The set-up is handed over once whenever there is one, whether or not the rate had to
        // change.
        EXPECT_EQ(value.initCalls, c.settings != nullptr ? 1 : 0) << row;
        if (c.settings != nullptr)
        {
            EXPECT_EQ(value.sampleRate, 44100.0) << row;
            EXPECT_TRUE(value.init == settings) << row;
        }
    }

    // Undone before the host's objects go: the preferences alone, or both.
    CTestHostedValue value;
    // Connected without a set-up, so that the metadata and the preferences can be followed alone.
    // The flag decides whether the metadata goes as well: false drops the preferences and keeps
    // the metadata, true drops both.
    Orvex::Audio::Plugin::ConnectHostInterfaces(value, &withMetadata, &preferences, nullptr);
    Orvex::Audio::Plugin::DisconnectHostInterfaces(value, false);
    EXPECT_EQ(value.preferences, nullptr);
    EXPECT_NE(value.metadata, nullptr);
    Orvex::Audio::Plugin::DisconnectHostInterfaces(value, true);
    EXPECT_EQ(value.metadata, nullptr);

    // A value that answers none of the interfaces is left alone.
    Objects::CEmptyDynamicPropertyValue empty;
    // There is nothing to compare afterwards: the calls just have to cope with a value that offers
    // no interface.
    Orvex::Audio::Plugin::ConnectHostInterfaces(empty, &withMetadata, &preferences, &settings);
    Orvex::Audio::Plugin::DisconnectHostInterfaces(empty, true);
}

// Builds the instance under test and gives short ways to its properties. Members are destroyed in
// reverse order, so the driver goes before the settings, the GUI and the default value it was
// given.
class PluginCustomProperties : public ::testing::Test, public OrvexTest::Audio::CPluginTestFolders
{
protected:
    // Two custom properties, with hosted values by default.
    COfflinePluginDriver& Driver(COfflinePluginDriver::Options options = {}, bool hosted = true)
    {
        // The old driver was built on the old settings, so it has to go before they are replaced.
        // This also lets a test call Driver again for each of its cases.
        driver.reset();
        options.shape.customProperties = 2;
        // The address of a fixture member, which stays valid for the whole test. With null the
        // properties get values that are not hosted.
        options.shape.customDefault = hosted ? &hostedDefault : nullptr;
        settings = std::make_unique<OrvexTest::Audio::CDriverSettings>(nullptr, module.c_str());
        driver = std::make_unique<COfflinePluginDriver>(*settings, options);
        return *driver;
    }

    // Ends the instance before any member is destroyed, also when a test stopped halfway at a
    // failed ASSERT.
    void TearDown() override { driver.reset(); }

    CAudioPluginInternalsBase::InputCustomProperties& Properties()
    {
        return driver->internals->GetInputCustomProperties();
    }

    const CTestHostedValue& Value(std::int32_t index)
    {
        // The value is asked for its concrete type by id and gives null if it is another one. That
        // is reported as a failure, and the default is returned so that the caller still has
        // something to read. The reference is to the present value, so it has to be fetched again
        // after a store.
        const auto* value = static_cast<const CTestHostedValue*>(
            Properties().GetElement(index)->GetValue().GetObject(CTestHostedValue::GetStaticTypeGUID()));
        EXPECT_NE(value, nullptr);
        return value != nullptr ? *value : hostedDefault;
    }

    const void* MetadataOf(std::int32_t index) { return Properties().GetElement(index)->GetInfo().GetMetadata(); }

    const CTestHostedValue hostedDefault{0.5};
    // Outlives the driver, which tells it when the instance goes.
    CPluginGUIDouble gui;
    std::unique_ptr<OrvexTest::Audio::CDriverSettings> settings;
    std::unique_ptr<COfflinePluginDriver> driver;
};

TEST_F(PluginCustomProperties, EachPropertysValueIsConnectedToItsInfoAtConstruction)
{
    COfflinePluginDriver& d = Driver();
    for (std::int32_t i = 0; i < 2; ++i)
    {
        const CTestHostedValue& value = Value(i);
        EXPECT_EQ(value.metadata, MetadataOf(i)) << i;
        // No set-up to hand over yet.
        EXPECT_EQ(value.initCalls, 0) << i;
        // Each property has its own initialiser, tied to the info with the same index.
        EXPECT_EQ(d.internals->GetInputCustomPropertyInit(i).GetInfo(), &Properties().GetElement(i)->GetInfo()) << i;
    }
    // The GUI and the model reach the initialiser factory through the record.
    EXPECT_EQ(d.internals->GetGUIConnections().GetCustomPropertyInitFactory(),
              &d.internals->GetCustomPropertyInitFactory());
}

TEST_F(PluginCustomProperties, InitialisersHandNewValuesTheCurrentSetup)
{
    COfflinePluginDriver& d = Driver();
    // Set up first, because an initialiser passes on the set-up the instance has at the time it is
    // executed.
    d.Setup(44100.0, 300);
    std::unique_ptr<Objects::ICustomPropertyInit> init(d.internals->GetCustomPropertyInitFactory().Create());
    ASSERT_NE(init, nullptr);
    // Connect chooses the property whose metadata the values will get, so it comes before Execute.
    init->Connect(Properties().GetElement(1)->GetInfo());
    CTestHostedValue value;
    init->Execute(&value);
    // A null value is ignored; the set-up count of 1 below belongs to the call before.
    init->Execute(nullptr);

    EXPECT_EQ(value.metadata, MetadataOf(1));
    EXPECT_EQ(value.sampleRate, 44100.0);
    EXPECT_EQ(value.initCalls, 1);
    EXPECT_EQ(value.init.sampleRate, 44100.0);
    EXPECT_EQ(value.init.maxBlockSize, 300);
    EXPECT_EQ(value.init.inputsCount, 2);
    EXPECT_EQ(value.init.outputsCount, 2);
    EXPECT_TRUE(value.init == d.internals->GetAudioInitParams());
    // The value stays the caller's.
    EXPECT_EQ(value.level, 0.0);
}

TEST_F(PluginCustomProperties, ValuesAStateReadCreatesArePreparedBeforeTheyAreStored)
{
    // Both kinds of stream have to behave alike, so the whole test runs once in memory and once as
    // XML.
    const auto xml = [] { return std::make_unique<Orvex::Serialization::CXmlDataObject>("Preset", 0); };
    const auto memory = [] { return std::make_unique<CMemDataObject>(); };
    const std::function<std::unique_ptr<IReadWriteDataStream>()> streams[] = {memory, xml};
    for (const auto& make : streams)
    {
        COfflinePluginDriver& d = Driver();
        d.Setup(48000.0, 512);
        // The property takes over the new value, which is saved with level 3 under a set-up of
        // 48000 and 512.
        Properties().GetElement(0)->StoreObject(new CTestHostedValue(3.0));
        auto state = make();
        ASSERT_TRUE(d.internals->SerializeTo(*state));

        d.Setup(96000.0, 256);
        // Level and set-up both change before the read. Level 3 with 96000 and 256 then means that
        // the value came from the saved state but was prepared with the present set-up, not the
        // one it was saved under.
        Properties().GetElement(0)->StoreObject(new CTestHostedValue(4.0));
        EXPECT_TRUE(d.internals->DeSerializeFrom(*state));
        const CTestHostedValue& value = Value(0);
        EXPECT_EQ(value.level, 3.0);
        EXPECT_EQ(value.init.sampleRate, 96000.0);
        EXPECT_EQ(value.init.maxBlockSize, 256);
        EXPECT_EQ(value.metadata, MetadataOf(0));
    }
}

TEST_F(PluginCustomProperties, AValueReadThatLoadsInTheBackgroundReachesThePropertyWhenComplete)
{
    COfflinePluginDriver& d = Driver();
    Properties().GetElement(0)->StoreObject(new CTestHostedValue(3.0));
    CMemDataObject state;
    ASSERT_TRUE(d.internals->SerializeTo(state));

    // Shared between the test and the value that loads, so the test can still look at the handler
    // when the value has gone.
    auto load = std::make_shared<OrvexTest::Audio::SBackgroundLoad>();
    // The value created by the next read picks this up and behaves as one that is still loading.
    OrvexTest::Audio::NextBackgroundLoad() = load;
    EXPECT_TRUE(d.internals->DeSerializeFrom(state));
    // Until the load is complete, the property holds the value as the read made it.
    EXPECT_EQ(Value(0).level, 3.0);
    ASSERT_NE(load->handler, nullptr);

    // The loader hands over the final value, which the property takes.
    load->handler->Execute(new CTestHostedValue(9.0));
    EXPECT_EQ(Value(0).level, 9.0);
    // One load completes once, so the handler is gone after it has delivered its value.
    EXPECT_EQ(load->handler, nullptr);

    // After shutdown no handler is left to reach the instance.
    OrvexTest::Audio::NextBackgroundLoad() = load;
    EXPECT_TRUE(d.internals->DeSerializeFrom(state));
    ASSERT_NE(load->handler, nullptr);
    // The second load is still open here. Shutdown has to take its handler away, or a late loader
    // would call into an instance that is ending.
    d.Shutdown();
    EXPECT_EQ(load->handler, nullptr);
}

TEST_F(PluginCustomProperties, EachSetupHandsProcessorValuesAPreparedCopy)
{
    const struct
    {
        bool hosted;
        bool replaced;
    } cases[] = {{true, true}, {false, false}};
    for (const auto& c : cases)
    {
        COfflinePluginDriver::Options options;
        COfflinePluginDriver& d = Driver(options, c.hosted);
        // Kept for its address alone and not read after the set-up, which may have replaced the
        // value.
        const auto* before = &Properties().GetElement(0)->GetValue();
        d.Setup(44100.0, 128);
        const auto* after = &Properties().GetElement(0)->GetValue();
        // The blocks may hold the value they had: it is never changed.
        EXPECT_EQ(after != before, c.replaced) << c.hosted;
        // Value expects a hosted value and would report a failure for the plain one.
        if (!c.hosted)
            continue;
        const CTestHostedValue& value = Value(0);
        EXPECT_EQ(value.sampleRate, 44100.0);
        EXPECT_EQ(value.init.sampleRate, 44100.0);
        EXPECT_EQ(value.init.maxBlockSize, 128);
        EXPECT_EQ(value.init.outputsCount, 2);
        EXPECT_EQ(value.metadata, MetadataOf(0));
    }
}

TEST_F(PluginCustomProperties, ShutdownDetachesTheValuesFromTheInstance)
{
    COfflinePluginDriver& d = Driver();
    // Makes sure there was a connection to undo; without it the null checks below would prove
    // nothing.
    ASSERT_NE(Value(0).metadata, nullptr);
    d.Shutdown();
    // The properties can still be read after Shutdown, since the internals remain until the driver
    // goes.
    for (std::int32_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(Value(i).metadata, nullptr) << i;
        EXPECT_EQ(Value(i).preferences, nullptr) << i;
    }
}

// ---- curves and surfaces in the state ----------------------------------------

// A curve record as a host or an undo step may hold it.
enum class Record
{
    // Typed names the class of the curve, Untyped gives its content alone, and Null says that
    // there is no curve.
    Typed,
    Untyped,
    Null
};

void WriteCurveRecord(IWriteDataStream& state, Record record)
{
    // The record is built from the inside out. The outer writer refers to this one, so both have
    // to live until the last WriteObject call below.
    const CWriter item([record](IWriteDataStream& stream) {
        if (record == Record::Null)
            return stream.WriteBool("isNull", true);
        // The type is written only if the flag before it was. An untyped record gets neither and
        // goes straight to its content.
        if (record == Record::Typed)
            stream.WriteBool("isNull", false) && stream.WriteString("type", CTestCurve::GetStaticTypeGUID());
        // Only "a": "b" is what the read keeps or loses.
        const CWriter content([](IWriteDataStream& values) { return values.WriteDouble("a", 5.0); });
        return stream.WriteObject("content", content);
    });
    const CWriter curves([&item](IWriteDataStream& stream) {
        // Both curves get the same record, so a difference after the read comes from the
        // properties and not from the data.
        return stream.WriteInt("count", 2) && stream.WriteObject("obj0", item) && stream.WriteObject("obj1", item);
    });
    state.WriteInt("version", 4);
    state.WriteObject("inputCurves", curves);
}

TEST_F(PluginCustomProperties, IsReferenceDecidesWhetherACurveIsReadInPlaceOrReplaced)
{
    // Curve 0 is not a reference, curve 1 is; both hold 1 * x + 9 before the
    // read, and the record holds a = 5 alone. NaN: the curve's default.
    const struct
    {
        bool partial;
        Record record;
        double curve0;
        double curve1;
    } cases[] = {
        {false, Record::Typed, 5.0, 14.0},  {true, Record::Typed, 5.0, 14.0}, {true, Record::Untyped, 14.0, 14.0},
        {false, Record::Untyped, NAN, NAN}, {false, Record::Null, NAN, NAN},  {true, Record::Null, NAN, NAN},
    };
    // The curves are evaluated at x = 1. A typed record replaces curve 0 by a new curve with a = 5
    // and b = 0, which gives 5; curve 1, the reference, keeps its b and gives 5 + 9 = 14. Without
    // a type, a partial read keeps b for both and gives 14 twice, while a complete read goes back
    // to the defaults, as a null record does in either kind of read.
    for (const auto& c : cases)
    {
        const int row = static_cast<int>(&c - cases);
        COfflinePluginDriver::Options options;
        options.shape.curves = 2;
        COfflinePluginDriver& d = Driver(options);
        auto& curves = d.internals->GetInputCurves();
        curves.GetElement(0)->StoreObject(new CTestCurve(1.0, 9.0));
        curves.GetElement(1)->StoreObject(new CTestCurve(1.0, 9.0));
        // The address before the read; the check at the end of the loop needs it to see that
        // another object was stored.
        const auto* before = &curves.GetElement(0)->GetValue();

        CMemDataObject state;
        WriteCurveRecord(state, c.record);
        // The view presents the same record as a partial state, in which missing keys mean
        // "unchanged".
        if (c.partial)
            EXPECT_TRUE(d.internals->DeSerializeFrom(CIncrementalView(state)));
        else
            EXPECT_TRUE(d.internals->DeSerializeFrom(state));

        const double expected[] = {c.curve0, c.curve1};
        for (std::int32_t i = 0; i < 2; ++i)
        {
            const auto& element = *curves.GetElement(i);
            // NaN is not equal to itself, so it has to be found with isnan before comparing. The
            // default is taken from the curve's own info.
            const double value =
                std::isnan(expected[i]) ? element.GetInfo().GetDefaultFunction().Evaluate(1.0) : expected[i];
            EXPECT_EQ(element.GetValue().Evaluate(1.0), value) << row << " curve " << i;
        }
        // A read never changes a value the blocks may hold: it stores another.
        EXPECT_NE(&curves.GetElement(0)->GetValue(), before) << row;
    }
}

TEST_F(PluginCustomProperties, ARecordIsWrittenOnlyForTheKindsThePluginHas)
{
    const struct
    {
        std::int32_t count;
        bool withGUI;
    } cases[] = {{0, false}, {1, true}};
    for (const auto& c : cases)
    {
        COfflinePluginDriver::Options options;
        options.shape.curves = c.count;
        options.shape.surfaces = c.count;
        // The GUI is a member of the fixture, so it outlives the driver that is given it.
        options.gui = c.withGUI ? &gui : nullptr;
        COfflinePluginDriver& d = Driver(options);
        CMemDataObject state;
        ASSERT_TRUE(d.internals->SerializeTo(state));
        EXPECT_EQ(state.HasValue("inputCurves"), c.count > 0) << c.count;
        EXPECT_EQ(state.HasValue("inputSurfaces"), c.count > 0) << c.count;
        // Present in both cases, because the fixture gives each plug-in two custom properties
        // whatever the other counts are.
        EXPECT_TRUE(state.HasValue("inputCustomProperties")) << c.count;
        EXPECT_EQ(state.HasValue("GUI"), c.withGUI) << c.count;
    }
}

TEST_F(PluginCustomProperties, AStateReadTellsTheGUIAndCarriesItsState)
{
    COfflinePluginDriver::Options options;
    options.gui = &gui;
    COfflinePluginDriver& d = Driver(options);
    // Zoom 150 is saved and then changed to 70, so finding 150 again shows that the GUI's part of
    // the state was read.
    gui.zoom = 150;
    CMemDataObject state;
    ASSERT_TRUE(d.internals->SerializeTo(state));

    gui.zoom = 70;
    EXPECT_TRUE(d.internals->DeSerializeFrom(state));
    EXPECT_EQ(gui.zoom, 150);
    // Begin and end are told once per read and have to stay in pairs.
    EXPECT_EQ(gui.stateLoadsBegun, 1);
    EXPECT_EQ(gui.stateLoadsEnded, 1);

    // Without the key a complete state resets the GUI's, a partial one keeps it.
    CMemDataObject bare;
    // A state with a version and nothing else. The partial read leaves the zoom at 150; the
    // complete one puts it back to 100.
    bare.WriteInt("version", 4);
    EXPECT_TRUE(d.internals->DeSerializeFrom(CIncrementalView(bare)));
    EXPECT_EQ(gui.zoom, 150);
    EXPECT_TRUE(d.internals->DeSerializeFrom(bare));
    EXPECT_EQ(gui.zoom, 100);
    // Three reads in all, so three of each: the GUI is told even when the state holds nothing for
    // it.
    EXPECT_EQ(gui.stateLoadsBegun, 3);
    EXPECT_EQ(gui.stateLoadsEnded, 3);
}

} // namespace
