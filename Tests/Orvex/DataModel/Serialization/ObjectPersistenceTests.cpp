/*
 * Tests saving and restoring model objects together with their metadata. WriteObjectValue stores
 * the value under the object's name and its metadata items in a node with ".meta" appended to that
 * name. ReadObjectValue takes the items back first, so the policy judges the value by the restored
 * items and by the context held in the stream's attributes. A value withheld by the policy still
 * counts as success, while an object with no value serialiser fails. Further tests cover
 * dictionaries of objects, restore order, metadata predicates and resets.
 */
#include "Orvex/DataModel/Serialization/ObjectPersistence.h"

#include "../CaptureTestHelpers.h"
#include "PersistenceTestSupport.h"

#include "Orvex/DataModel/CDataModelPersistencyPolicy.h"
#include "Orvex/DataModel/CObjectsGroup.h"
#include "Orvex/DataModel/CurveCaptureKind.h"
#include "Orvex/DataModel/CustomPropertyCaptureKind.h"
#include "Orvex/DataModel/Objects/CCaptureCurve.h"
#include "Orvex/DataModel/Objects/CCaptureCustomProperty.h"
#include "Orvex/DataModel/Objects/CEmptyDynamicPropertyValue.h"
#include "Orvex/Math/CConstantFunction.h"
#include "Orvex/Runtime/CDynamicObjectsDictionary.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/CXmlDataObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{

using namespace OrvexTest::Persistence;
namespace Ser = Orvex::Serialization;
using Orvex::Containers::CNamedAttributes;
using Orvex::Serialization::CMemDataObject;
using Orvex::Serialization::CXmlDataObject;

// Passing this policy applies the persistence, context and lock rules. Tests that pass nullptr
// instead switch those rules off.
const Orvex::DataModel::IDataModelPersistencyPolicy* Policy()
{
    return Ser::GetDefaultPersistencyPolicy();
}

// An XML state document with its context attributes.
struct CXmlState
{
    explicit CXmlState(const char* context) : attributes(ContextAttributes(context)), xml("State", 0)
    {
        // The document receives the address of this struct's own member. A copied CXmlState would
        // hand on a pointer into the original, so keep these objects in place and pass them by
        // pointer or reference.
        xml.SetAttributes(&attributes);
    }

    std::string Text() const
    {
        char* text = nullptr;
        if (!xml.ToText(text))
            return {};
        std::string result(text);
        // ToText hands over an array that the caller must release with delete[]. The text is
        // copied into result first.
        delete[] text;
        return result;
    }

    // Reads an item from inside a node by running a lambda as the node's deserializer. The result
    // is false when the item is absent, and callers preset value to -1.0 so that an untouched
    // value cannot be mistaken for a stored 0.0.
    bool ReadMetaDouble(const char* node, const char* item, double& value) const
    {
        CLambdaDeSerializer probe([&](const Ser::IReadDataStream& stream) { return stream.ReadDouble(item, value); });
        return xml.ReadObject(node, probe);
    }

    // Must stay declared before xml: members are built in order and destroyed in reverse, so the
    // attributes exist for the whole life of the document that was given their address.
    CNamedAttributes attributes;
    CXmlDataObject xml;
};

// Forwards reads to a memory data object but says the stream is incremental.
class CIncrementalView : public Ser::IReadDataStream
{
public:
    explicit CIncrementalView(const CMemDataObject& data) : m_data(data) {}
    // The only answer that is not forwarded. It lets one set of data be read under both rules for
    // missing items: an incremental stream leaves them alone, a full one resets them.
    bool IsIncremental() const override { return true; }
    bool ReadObject(const char* name, Ser::IDeSerialize& d) const override { return m_data.ReadObject(name, d); }
    bool ReadBytes(const char* name, unsigned char*& data, std::size_t& size) const override
    {
        return m_data.ReadBytes(name, data, size);
    }
    bool ReadBytes(const char* name, unsigned char*& data, int& size) const override
    {
        return m_data.ReadBytes(name, data, size);
    }
    bool ReadString(const char* name, char*& text) const override { return m_data.ReadString(name, text); }
    bool ReadDouble(const char* name, double& value) const override { return m_data.ReadDouble(name, value); }
    bool ReadFloat(const char* name, float& value) const override { return m_data.ReadFloat(name, value); }
    bool ReadInt64(const char* name, std::int64_t& value) const override { return m_data.ReadInt64(name, value); }
    bool ReadInt(const char* name, std::int32_t& value) const override { return m_data.ReadInt(name, value); }
    bool ReadBool(const char* name, bool& value) const override { return m_data.ReadBool(name, value); }
    bool ReadBytes(const char* name, void* buffer, std::size_t& size) const override
    {
        return m_data.ReadBytes(name, buffer, size);
    }
    const Orvex::Containers::IConstNamedAttributes* GetAttributes() const override { return m_data.GetAttributes(); }

private:
    // Held by reference, so the data object must outlive the view, and later writes to it are
    // visible through the view.
    const CMemDataObject& m_data;
};

TEST(ObjectPersistenceTests, NonPersistentObjectStoresItsMetadataButNotItsValue)
{
    CModelParam gain("gain", 0.25);
    gain.metadata.AddParam("persistent", 0.0, 1.0);
    CXmlState state("Preset");

    // Success although the value is left out: "persistent" is 0 here, so only the metadata node is
    // written. That node is what tells a later read to leave the value alone.
    EXPECT_TRUE(Ser::WriteObjectValue(state.xml, "gain", gain.object, Policy()));
    EXPECT_FALSE(state.xml.HasValue("gain")) << state.Text();
    double persistent = -1.0;
    EXPECT_TRUE(state.ReadMetaDouble("gain.meta", "persistent", persistent)) << state.Text();
    EXPECT_EQ(persistent, 0.0);

    gain.param.SetValue(0.75);
    EXPECT_TRUE(Ser::ReadObjectValue(state.xml, "gain", gain.object, Policy()));
    EXPECT_EQ(gain.param.GetValue(), 0.75);
    // Metadata items are created on request and have to be released by whoever asked for them.
    // Equal counts show that the write and the read gave back every item they obtained.
    EXPECT_EQ(gain.metadata.CreatedCount(), gain.metadata.DestroyedCount());
}

TEST(ObjectPersistenceTests, StoredPersistentItemDecidesWhetherTheValueIsRestored)
{
    // The state was saved while the object was persistent; the live item says
    // otherwise, but the stored item is read first and wins.
    CModelParam gain("gain", 0.25);
    auto& persistent = gain.metadata.AddParam("persistent", 1.0, 1.0);
    CXmlState state("Init");
    ASSERT_TRUE(Ser::WriteObjectValue(state.xml, "gain", gain.object, Policy()));

    // The live item now says 0 and the value is 0.5. The read first puts "persistent" back to the
    // stored 1, and only then is the value judged, so 0.25 is restored.
    persistent.SetValue(0.0);
    gain.param.SetValue(0.5);
    EXPECT_TRUE(Ser::ReadObjectValue(state.xml, "gain", gain.object, Policy()));
    EXPECT_EQ(persistent.GetValue(), 1.0);
    EXPECT_EQ(gain.param.GetValue(), 0.25);
}

// A case pairs the object's "persistence_context" text with the stream's context. Names are
// separated by semicolons, and a leading minus excludes a context while admitting the others:
// "-Undo" refuses "Undo" but accepts "Preset" and "Init". Names must match as a whole, so "Pre"
// does not match "Preset;Init".
struct ContextRoundTripCase
{
    const char* persistenceContext;
    const char* context;
    bool stored;
};

class PersistenceContextRoundTripTests : public ::testing::TestWithParam<ContextRoundTripCase>
{
};

TEST_P(PersistenceContextRoundTripTests, SavesAndRestoresOnlyInMatchingContexts)
{
    const ContextRoundTripCase& c = GetParam();
    CModelParam gain("gain", 0.25);
    gain.metadata.AddString("persistence_context", c.persistenceContext);
    CXmlState state(c.context);

    EXPECT_TRUE(Ser::WriteObjectValue(state.xml, "gain", gain.object, Policy()));
    EXPECT_EQ(state.xml.HasValue("gain"), c.stored) << state.Text();

    // Restoring a stream that holds the value follows the same rule.
    state.xml.WriteDouble("gain", 0.125);
    // Three different numbers tell the outcomes apart: 0.25 was the value at saving, 0.125 is now
    // in the stream and 0.5 is live. A matching context must give 0.125, a refused one must leave
    // 0.5.
    gain.param.SetValue(0.5);
    EXPECT_TRUE(Ser::ReadObjectValue(state.xml, "gain", gain.object, Policy()));
    EXPECT_EQ(gain.param.GetValue(), c.stored ? 0.125 : 0.5);
}

INSTANTIATE_TEST_SUITE_P(
    Contexts, PersistenceContextRoundTripTests,
    ::testing::Values(ContextRoundTripCase{"-Undo", "Undo", false}, ContextRoundTripCase{"-Undo", "Preset", true},
                      ContextRoundTripCase{"-Undo", "Init", true}, ContextRoundTripCase{"Preset;Init", "Preset", true},
                      ContextRoundTripCase{"Preset;Init", "Init", true},
                      ContextRoundTripCase{"Preset;Init", "Undo", false},
                      ContextRoundTripCase{"Preset;Init", "Pre", false},
                      ContextRoundTripCase{"+Preset", "Preset", true}, ContextRoundTripCase{"+Preset", "Init", false}));

TEST(ObjectPersistenceTests, LockedObjectKeepsItsValueOnPresetAndIsRestoredOnInit)
{
    struct Case
    {
        const char* context;
        double expected;
    };
    // The same stream content is read under two contexts. The lock holds the live 0.5 against a
    // preset, while an init state overrides it with 0.125. Both reads report success.
    for (const Case& c : {Case{"Preset", 0.5}, Case{"Init", 0.125}})
    {
        CModelParam gain("gain", 0.5);
        gain.metadata.AddParam("locked", 1.0);
        CXmlState state(c.context);
        state.xml.WriteDouble("gain", 0.125);

        EXPECT_TRUE(Ser::ReadObjectValue(state.xml, "gain", gain.object, Policy())) << c.context;
        EXPECT_EQ(gain.param.GetValue(), c.expected) << c.context;
    }
}

TEST(ObjectPersistenceTests, PresetStreamNeitherStoresNorChangesTheLock)
{
    CModelParam gain("gain", 0.5);
    auto& locked = gain.metadata.AddParam("locked", 1.0);
    // Gives the preset a second item to write, so the "gain.meta" node exists and the missing
    // "locked" is shown to be left out on its own.
    gain.metadata.AddParam("read_only", 1.0);

    CXmlState saved("Preset");
    ASSERT_TRUE(Ser::WriteObjectValue(saved.xml, "gain", gain.object, Policy()));
    double value = -1.0;
    EXPECT_FALSE(saved.ReadMetaDouble("gain.meta", "locked", value)) << saved.Text();
    EXPECT_TRUE(saved.ReadMetaDouble("gain.meta", "read_only", value)) << saved.Text();

    // A preset that does hold "locked" 0 leaves the lock as it is.
    CXmlState preset("Preset");
    CXmlState init("Init");
    for (CXmlState* state : {&preset, &init})
    {
        CModelParam source("gain", 0.125);
        source.metadata.AddParam("locked", 0.0);
        CXmlState writer("Undo");
        // Writing without a policy stores "locked" 0 whatever the context is. The text is then
        // parsed into both states, which keep their own context attributes, so the two reads below
        // differ only in context.
        ASSERT_TRUE(Ser::WriteObjectValue(writer.xml, "gain", source.object, nullptr));
        char* text = nullptr;
        ASSERT_TRUE(writer.xml.ToText(text));
        ASSERT_TRUE(state->xml.Parse(text, std::strlen(text)));
        delete[] text;
    }
    // This read has to come before the init one: it needs the lock still at 1, and the init read
    // sets it to 0. Both the stored lock and the stored value 0.125 are ignored here.
    EXPECT_TRUE(Ser::ReadObjectValue(preset.xml, "gain", gain.object, Policy()));
    EXPECT_EQ(locked.GetValue(), 1.0);
    EXPECT_EQ(gain.param.GetValue(), 0.5);

    // The same stream read as an init state unlocks and restores.
    EXPECT_TRUE(Ser::ReadObjectValue(init.xml, "gain", gain.object, Policy()));
    EXPECT_EQ(locked.GetValue(), 0.0);
    EXPECT_EQ(gain.param.GetValue(), 0.125);
}

TEST(ObjectPersistenceTests, GainWithLockWritesMetaNodeOnlyOutsidePresets)
{
    CModelParam gain("gain", 0.5);
    gain.metadata.AddParam("locked", 1.0);

    CXmlState init("Init");
    EXPECT_TRUE(Ser::WriteObjectValue(init.xml, "gain", gain.object, Policy()));
    double value = -1.0;
    EXPECT_TRUE(init.xml.ReadDouble("gain", value));
    EXPECT_EQ(value, 0.5);
    EXPECT_TRUE(init.ReadMetaDouble("gain.meta", "locked", value)) << init.Text();
    EXPECT_EQ(value, 1.0);

    CXmlState preset("Preset");
    EXPECT_TRUE(Ser::WriteObjectValue(preset.xml, "gain", gain.object, Policy()));
    EXPECT_TRUE(preset.xml.HasValue("gain"));
    // "locked" is the only item and presets do not store it, so nothing is left to write and the
    // node itself is omitted.
    EXPECT_FALSE(preset.xml.HasValue("gain.meta")) << preset.Text();
    EXPECT_EQ(gain.metadata.CreatedCount(), gain.metadata.DestroyedCount());
}

// With a null policy neither "persistent" 0 nor "locked" 1 nor the preset context holds anything
// back. The live values are all changed after saving, so each expected value must come from the
// stream.
TEST(ObjectPersistenceTests, WithoutPolicyEverythingIsSavedAndRestored)
{
    CModelParam gain("gain", 0.5);
    auto& persistent = gain.metadata.AddParam("persistent", 0.0, 1.0);
    auto& locked = gain.metadata.AddParam("locked", 1.0);
    CXmlState state("Preset");
    ASSERT_TRUE(Ser::WriteObjectValue(state.xml, "gain", gain.object, nullptr));
    EXPECT_TRUE(state.xml.HasValue("gain"));

    gain.param.SetValue(0.0);
    persistent.SetValue(1.0);
    locked.SetValue(0.0);
    EXPECT_TRUE(Ser::ReadObjectValue(state.xml, "gain", gain.object, nullptr));
    EXPECT_EQ(gain.param.GetValue(), 0.5);
    EXPECT_EQ(persistent.GetValue(), 0.0);
    EXPECT_EQ(locked.GetValue(), 1.0);
}

TEST(ObjectPersistenceTests, MissingMetaNodeResetsItemsFromFullStreamsOnly)
{
    // Both items start away from their defaults: "locked" is 1 with default 0, and the context is
    // "Init" with an empty default. A reset is therefore visible, and so is its absence.
    CModelParam gain("gain", 0.5);
    auto& locked = gain.metadata.AddParam("locked", 1.0, 0.0);
    auto& context = gain.metadata.AddString("persistence_context", "Init", "");
    CMemDataObject data;
    data.WriteDouble("gain", 0.25);

    CIncrementalView incremental(data);
    // Reads only the metadata, through the incremental view. The data holds "gain" but no
    // "gain.meta", so both items keep their values. The full read of the same data below resets
    // them and restores 0.25.
    EXPECT_TRUE(Ser::ReadObjectMetadata(incremental, "gain", &gain.param.GetInfo(), nullptr));
    EXPECT_EQ(locked.GetValue(), 1.0);
    EXPECT_STREQ(context.GetValue(), "Init");

    EXPECT_TRUE(Ser::ReadObjectValue(data, "gain", gain.object, nullptr));
    EXPECT_EQ(locked.GetValue(), 0.0);
    EXPECT_STREQ(context.GetValue(), "");
    EXPECT_EQ(gain.param.GetValue(), 0.25);
    EXPECT_EQ(gain.metadata.CreatedCount(), gain.metadata.DestroyedCount());
}

TEST(ObjectPersistenceTests, MetadataRoundTripThroughMemoryDataObject)
{
    CModelParam gain("gain", 0.5);
    auto& persistent = gain.metadata.AddParam("persistent", 1.0, 1.0);
    auto& context = gain.metadata.AddString("persistence_context", "-Undo");
    const auto attributes = ContextAttributes("Init");
    // A memory object takes its context attributes through the constructor, and the policy finds
    // "Init" there just as it does in an XML state. The attributes must outlive data.
    CMemDataObject data(&attributes);
    ASSERT_TRUE(Ser::WriteObjectValue(data, "gain", gain.object, Policy()));

    gain.param.SetValue(0.0);
    persistent.SetValue(0.5);
    context.SetValue("Undo");
    // "persistent" 0.5 and context "Undo" would refuse the value; the stored
    // items are read back first.
    EXPECT_TRUE(Ser::ReadObjectValue(data, "gain", gain.object, Policy()));
    EXPECT_EQ(persistent.GetValue(), 1.0);
    EXPECT_STREQ(context.GetValue(), "-Undo");
    EXPECT_EQ(gain.param.GetValue(), 0.5);
}

TEST(ObjectPersistenceTests, ItemsWithoutSerialiserAreSkippedAndNoNodeIsWrittenWithoutItems)
{
    CModelParam gain("gain", 0.5);
    // Readable as a parameter, but not serialisable: not stored.
    gain.metadata.Register<IConstCaptureParam>("read_only", GUIDs::TypeGUID::IConstCaptureParam, []() {
        // The factory makes a new item for each request. The cast to the registered interface type
        // matters, because the pointer must be of the type that the lookup by that GUID will take
        // it for.
        auto* item = new CCaptureParam();
        item->SetClamp(false);
        item->LockedSetValue(1.0);
        return static_cast<IConstCaptureParam*>(item);
    });
    CXmlState state("Init");
    EXPECT_TRUE(Ser::WriteObjectValue(state.xml, "gain", gain.object, Policy()));
    EXPECT_TRUE(state.xml.HasValue("gain"));
    EXPECT_FALSE(state.xml.HasValue("gain.meta")) << state.Text();
    // Not being stored does not hide the item: the predicate only needs to read it as a parameter,
    // and its value 1.0 makes the object read-only.
    EXPECT_TRUE(Ser::IsReadOnlyObject(&gain.param.GetInfo()));
}

TEST(ObjectPersistenceTests, ObjectWithoutValueSerialiserFails)
{
    Orvex::Runtime::CDynamicObject empty;
    CXmlState state("Init");
    EXPECT_FALSE(Ser::WriteObjectValue(state.xml, "x", empty, Policy()));
    EXPECT_FALSE(Ser::ReadObjectValue(state.xml, "x", empty, Policy()));
}

TEST(ObjectPersistenceTests, PriorityObjectsAreRestoredFirstAndEachOnce)
{
    std::vector<std::string> order;
    CModelParam a("a", 0.25);
    CModelParam b("b", 0.5);
    CModelParam c("c", 0.75);
    auto& priority = b.metadata.AddParam("persistence_priority", 1.0);
    // An item that is present with the value 0 gives no priority, so "c" is treated like "a",
    // which has no such item.
    c.metadata.AddParam("persistence_priority", 0.0);
    Orvex::Runtime::CDynamicObjectsDictionary objects;
    objects.AddObject("a", &a.object, 0);
    objects.AddObject("b", &b.object, 0);
    objects.AddObject("c", &c.object, 0);

    // The stream was saved while "b" had no priority.
    priority.SetValue(0.0);
    CMemDataObject data;
    ASSERT_TRUE(Ser::SerializeObjects(data, objects, Policy()));
    // Priority is taken from the live object before anything is read. The stored item says 0, yet
    // "b" must still come first.
    priority.SetValue(1.0);
    EXPECT_TRUE(Ser::IsPersistencePriorityObject(b.object));
    EXPECT_FALSE(Ser::IsPersistencePriorityObject(a.object));
    EXPECT_FALSE(Ser::IsPersistencePriorityObject(c.object));

    // The names after "b" are taken from the dictionary's own iteration, so the test requires "b"
    // first and the others in dictionary order without assuming what that order is.
    std::vector<std::string> expected{"b"};
    std::unique_ptr<Orvex::Containers::IConstValueIterator<const char*>> names(objects.GetNamesIterator());
    for (names->First(); !names->IsDone(); names->Next())
        if (std::string(names->GetValue()) != "b")
            expected.emplace_back(names->GetValue());

    // The values are cleared before the loggers are attached, so these changes stay out of the
    // log. They also guarantee that each restored value is a real change: 0 to 0.25, 0.5 and 0.75.
    a.param.SetValue(0.0);
    b.param.SetValue(0.0);
    c.param.SetValue(0.0);
    a.LogChanges(order);
    b.LogChanges(order);
    c.LogChanges(order);
    // Every write counts, changed or not: "b" is read once.
    std::vector<std::string> writes;
    CLogCommand writeLog(writes, "b");
    b.param.GetValueWrittenEvent().Connect(writeLog);

    EXPECT_TRUE(Ser::DeSerializeObjectsByPriority(data, objects, Policy()));
    // writeLog is declared after "b" and so is destroyed before it. Disconnecting here keeps the
    // event from holding a command that no longer exists.
    b.param.GetValueWrittenEvent().DisconnectAll(&writeLog);
    EXPECT_EQ(order, expected);
    EXPECT_EQ(writes.size(), 1u);
    // Reading "b" also restored its stored priority 0 over the live 1. A second pass that asked
    // for the priority again would no longer see "b" as a priority object and could read it twice,
    // which the single logged write rules out.
    EXPECT_EQ(priority.GetValue(), 0.0);
    EXPECT_EQ(a.param.GetValue(), 0.25);
    EXPECT_EQ(b.param.GetValue(), 0.5);
    EXPECT_EQ(c.param.GetValue(), 0.75);
}

TEST(ObjectPersistenceTests, DictionaryRoundTripAndFailureOfObjectsWithoutSerialiser)
{
    CModelParam a("a", 0.25);
    CModelParam b("b", 0.5);
    b.metadata.AddParam("locked", 1.0);
    Orvex::Runtime::CDynamicObject bare;
    Orvex::Runtime::CDynamicObjectsDictionary objects;
    objects.AddObject("a", &a.object, 0);
    objects.AddObject("bare", &bare, 0);
    objects.AddObject("b", &b.object, 0);

    const auto attributes = ContextAttributes("Init");
    CMemDataObject data(&attributes);
    // One object that cannot be serialised makes the whole result false, but the loop does not
    // stop at it: "a" and "b" are both stored. Reading behaves the same way below.
    EXPECT_FALSE(Ser::SerializeObjects(data, objects, Policy()));
    EXPECT_TRUE(data.HasValue("a"));
    EXPECT_TRUE(data.HasValue("b"));
    EXPECT_TRUE(data.HasValue("b.meta"));

    a.param.SetValue(0.0);
    b.param.SetValue(0.0);
    EXPECT_FALSE(Ser::DeSerializeObjectsByPriority(data, objects, Policy()));
    EXPECT_EQ(a.param.GetValue(), 0.25);
    EXPECT_EQ(b.param.GetValue(), 0.5);

    objects.RemoveObject("bare");
    EXPECT_TRUE(Ser::SerializeObjects(data, objects, Policy()));
    EXPECT_TRUE(Ser::DeSerializeObjectsByPriority(data, objects, Policy()));

    // A value missing from a full stream is a failed read (the value takes
    // its default).
    CMemDataObject partial(&attributes);
    partial.WriteDouble("a", 0.25);
    // "a" is found but "b" is missing, and a single failed object is enough to make the result
    // false.
    EXPECT_FALSE(Ser::DeSerializeObjectsByPriority(partial, objects, Policy()));
}

TEST(ObjectPersistenceTests, MetadataPredicatesTable)
{
    struct Case
    {
        double value;
        bool present;
        bool expected;
    };
    // The predicates hold for values above zero, so 0.5 counts as set while 0, -1 and NaN do not.
    // In the last case the value is 1.0 but the item is never added, so the expected result is
    // false.
    const Case cases[] = {{1.0, true, true},   {0.5, true, true},           {0.0, true, false},
                          {-1.0, true, false}, {std::nan(""), true, false}, {1.0, false, false}};
    for (const Case& c : cases)
    {
        CModelParam object("x", 0.0);
        if (c.present)
        {
            // The range of -10 to 10 is passed so that -1.0 lies within the item's limits and
            // reaches the predicate unchanged.
            object.metadata.AddParam("read_only", c.value, 0.0, -10.0, 10.0);
            object.metadata.AddParam("is_reference", c.value, 0.0, -10.0, 10.0);
            object.metadata.AddParam("persistence_priority", c.value, 0.0, -10.0, 10.0);
        }
        EXPECT_EQ(Ser::IsReadOnlyObject(&object.param.GetInfo()), c.expected) << c.value;
        EXPECT_EQ(Ser::IsReferenceObject(&object.param.GetInfo()), c.expected) << c.value;
        EXPECT_EQ(Ser::IsPersistencePriorityObject(object.object), c.expected) << c.value;
    }
    CCaptureParam bare;
    EXPECT_FALSE(Ser::IsReadOnlyObject(nullptr));
    EXPECT_FALSE(Ser::IsReferenceObject(&bare.GetInfo()));
    Orvex::Runtime::CDynamicObject noInfo;
    EXPECT_FALSE(Ser::IsPersistencePriorityObject(noInfo));
}

TEST(ObjectPersistenceTests, TypeInfoOfObjectFollowsTheInterfaceOrder)
{
    const char* const order[] = {
        GUIDs::TypeGUID::IConstCaptureParam,          GUIDs::TypeGUID::IConstCaptureString,
        GUIDs::TypeGUID::IConstCaptureCurve,          GUIDs::TypeGUID::IConstCaptureSurface,
        GUIDs::TypeGUID::IConstCaptureCustomProperty, GUIDs::TypeGUID::IConstObjectsGroup,
    };
    // Its address serves as the pointer for every interface. This works only while
    // TypeInfoOfObject asks which interfaces are present and does not use the objects behind them.
    int marker = 0;
    // An object answering the interfaces from position i onwards reports
    // the one at i.
    for (std::size_t first = 0; first < std::size(order); ++first)
    {
        Orvex::Runtime::CDynamicObject object;
        // The editable parameter interface is present in every round but is not in the order list.
        // It must not be reported, even when only later interfaces accompany it.
        object.AddInterface(&marker, 0, GUIDs::TypeGUID::ICaptureParam);
        // Adds the interfaces from the last one down to first, so the expected answer is always
        // added last. With first at 2, positions 5, 4, 3 and 2 are added and the one at 2 must be
        // reported, which shows that adding order does not decide.
        for (std::size_t i = std::size(order); i-- > first;)
            object.AddInterface(&marker, 0, order[i]);
        EXPECT_STREQ(Ser::TypeInfoOfObject(object), order[first]);
    }
    Orvex::Runtime::CDynamicObject other;
    other.AddInterface(&marker, 0, GUIDs::TypeGUID::IConstObjectInfo);
    EXPECT_EQ(Ser::TypeInfoOfObject(other), nullptr);
}

TEST(ObjectPersistenceTests, ResetObjectValuePerKind)
{
    namespace Objects = Orvex::DataModel::Objects;

    CModelParam param("p", 0.75, 0.25);
    EXPECT_TRUE(Ser::ResetObjectValue(param.object));
    EXPECT_EQ(param.param.GetValue(), 0.25);

    CCaptureString text("hello");
    // The default is set to show that it is not used: resetting a string object gives an empty
    // text, unlike a parameter, which goes back to its default.
    text.GetEditableInfo().SetDefault("default");
    Orvex::Runtime::CDynamicObject textObject;
    textObject.AddInterface(static_cast<ICaptureString*>(&text), 0, GUIDs::TypeGUID::ICaptureString);
    EXPECT_TRUE(Ser::ResetObjectValue(textObject));
    EXPECT_STREQ(text.GetValue(), "");

    Objects::CCaptureCustomProperty property;
    property.SetValue(OrvexTest::CaptureTest::CIntPropertyValue(5));
    Orvex::Runtime::CDynamicObject propertyObject;
    propertyObject.AddInterface(static_cast<Orvex::DataModel::ICaptureCustomProperty*>(&property), 0,
                                GUIDs::TypeGUID::ICaptureCustomProperty);
    EXPECT_TRUE(Ser::ResetObjectValue(propertyObject));
    EXPECT_TRUE(property.GetValue().IsEqual(Objects::CEmptyDynamicPropertyValue()));

    Objects::CCaptureCurve curve(new Orvex::Math::CConstantFunction(3.0));
    Orvex::Runtime::CDynamicObject curveObject;
    curveObject.AddInterface(static_cast<Orvex::DataModel::ICaptureCurve*>(&curve), 0, GUIDs::TypeGUID::ICaptureCurve);
    // Curves have no reset here: the call reports failure and the curve still evaluates to 3.0.
    EXPECT_FALSE(Ser::ResetObjectValue(curveObject));
    EXPECT_EQ(curve.GetValue().Evaluate(0.0), 3.0);

    Orvex::Runtime::CDynamicObject nothing;
    EXPECT_FALSE(Ser::ResetObjectValue(nothing));
}

TEST(ObjectPersistenceTests, ResetObjectValueWalksGroupsRecursivelyAndOnce)
{
    CModelParam a("a", 0.75, 0.25);
    CModelParam b("b", 0.5, 0.125);
    Orvex::DataModel::CObjectsGroup inner;
    Orvex::DataModel::CObjectsGroup outer;
    Orvex::Runtime::CDynamicObject innerObject;
    Orvex::Runtime::CDynamicObject outerObject;
    innerObject.AddInterface(static_cast<Orvex::DataModel::IObjectsGroup*>(&inner), 0, GUIDs::TypeGUID::IObjectsGroup);
    outerObject.AddInterface(static_cast<Orvex::DataModel::IObjectsGroup*>(&outer), 0, GUIDs::TypeGUID::IObjectsGroup);
    ASSERT_TRUE(inner.AddObject("b", &b.object));
    ASSERT_TRUE(outer.AddObject("a", &a.object));
    ASSERT_TRUE(outer.AddObject("inner", &innerObject));
    // A group that reaches itself again must not recurse without end.
    ASSERT_TRUE(inner.AddObject("outer", &outerObject));

    // Starting at outer, the walk resets "a", enters inner, resets "b" and then meets outer again.
    // It has to notice the repeat, and still reports success.
    EXPECT_TRUE(Ser::ResetObjectValue(outerObject));
    EXPECT_EQ(a.param.GetValue(), 0.25);
    EXPECT_EQ(b.param.GetValue(), 0.125);
    // Must run before the function ends. The two dynamic objects are declared after the groups and
    // are destroyed first, while the groups still list them.
    inner.Disconnect();
    outer.Disconnect();
}

TEST(ObjectPersistenceTests, NamedValueHelpersUseTheNamedSlot)
{
    CCaptureParam param;
    param.SetClamp(false);
    param.LockedSetValue(0.5);
    // A deserializer also has a writer side, so this one object serves both the write and the
    // reads below.
    Ser::ModelValueDeSerializer<ICaptureParam> serialiser(&param);
    CMemDataObject data;
    EXPECT_TRUE(Ser::WriteNamedValue(data, "v", serialiser));
    double stored = 0.0;
    EXPECT_TRUE(data.ReadDouble("v", stored));
    EXPECT_EQ(stored, 0.5);
    param.SetValue(0.0);
    EXPECT_TRUE(Ser::ReadNamedValue(data, "v", serialiser));
    EXPECT_EQ(param.GetValue(), 0.5);
    // The memory object is a full stream, so a slot that does not exist is a failed read.
    EXPECT_FALSE(Ser::ReadNamedValue(data, "missing", serialiser));
}

} // namespace

namespace
{

TEST(ObjectPersistenceTests, SelfDescribingMetadataDoesNotRecurseWithoutEnd)
{
    CModelParam gain("gain", 0.5);
    auto& locked = gain.metadata.AddParam("locked", 0.0);
    // The item's own info carries the same metadata store again.
    CTestMetadataStore* store = &gain.metadata;
    // Closes a loop: the item "locked" has an info whose metadata is the same store, which again
    // holds "locked". Following the metadata of metadata without a limit would never finish. The
    // lambda captures the plain pointer, so the store must outlive every info made here.
    store->Register<IConstObjectInfo>("locked", GUIDs::TypeGUID::IConstObjectInfo, [store]() {
        auto* info = new Orvex::DataModel::Objects::CParamInfo();
        info->SetMetadata(store);
        return static_cast<IConstObjectInfo*>(info);
    });

    CXmlState state("Init");
    EXPECT_TRUE(Ser::WriteObjectValue(state.xml, "gain", gain.object, Policy()));
    locked.SetValue(1.0);
    gain.param.SetValue(0.0);
    EXPECT_TRUE(Ser::ReadObjectValue(state.xml, "gain", gain.object, Policy()));
    EXPECT_EQ(locked.GetValue(), 0.0);
    EXPECT_EQ(gain.param.GetValue(), 0.5);
    EXPECT_EQ(gain.metadata.CreatedCount(), gain.metadata.DestroyedCount());
}

} // namespace

namespace
{

TEST(ObjectPersistenceTests, MalformedMetaNodesAreReadSafely)
{
    struct Case
    {
        const char* name;
        const char* document;
        double persistentAfter;
        double valueAfter;
    };
    const Case cases[] = {
        // Not a number: the item takes its default, the value is restored.
        {"NotANumber", "<State gain=\"0.125\"><gain.meta persistent=\"abc\"/></State>", 1.0, 0.125},
        // The meta name holds a plain value, not a node: as if it were absent.
        {"PlainValue", "<State gain=\"0.125\" gain.meta=\"0\"/>", 1.0, 0.125},
        // An empty node: every item missing from a full stream.
        {"EmptyNode", "<State gain=\"0.125\"><gain.meta/></State>", 1.0, 0.125},
        {"StoredNotPersistent", "<State gain=\"0.125\"><gain.meta persistent=\"0\"/></State>", 0.0, 0.5},
    };
    for (const Case& c : cases)
    {
        CModelParam gain("gain", 0.5);
        // Starting at 0.5 with default 1.0 separates the outcomes: 1.0 means the item was reset,
        // 0.0 that it was read, and 0.5 that it was not touched. In the last case it becomes 0, so
        // the value stays at 0.5 instead of taking 0.125.
        auto& persistent = gain.metadata.AddParam("persistent", 0.5, 1.0);
        CXmlState state("Init");
        ASSERT_TRUE(state.xml.Parse(c.document, std::size_t(-1))) << c.name;
        // Broken or absent metadata does not make the read fail. Each case reports success,
        // including the one where the value is held back.
        EXPECT_TRUE(Ser::ReadObjectValue(state.xml, "gain", gain.object, Policy())) << c.name;
        EXPECT_EQ(persistent.GetValue(), c.persistentAfter) << c.name;
        EXPECT_EQ(gain.param.GetValue(), c.valueAfter) << c.name;
    }
}

} // namespace
