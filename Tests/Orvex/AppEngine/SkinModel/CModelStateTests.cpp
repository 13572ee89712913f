/*
 * Writes model snapshots to streams, reads them back and checks which of the eight lists survive,
 * in what order and with which values. Most tests fill a state with one entry per list, serialize
 * it, alter the stream's nodes if needed, and read it into a state that already holds other names;
 * the names then show whether a list was replaced, emptied or left alone. Whether the stream is
 * full or incremental decides how missing lists, old versions and failures are treated. The last
 * tests follow the property factory through reading, nesting and copying.
 */
#include "Orvex/AppEngine/SkinModel/CModelState.h"

#include "Orvex/AppEngine/SkinModel/ModelStateLimits.h"
#include "Orvex/Math/CConstantBinaryFunction.h"
#include "Orvex/Math/CConstantFunction.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/CXmlDataObject.h"

#include "Orvex/AppEngine/SkinModel/CStateTestModel.h"
#include "Orvex/Serialization/TextStreamDouble.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

namespace CModelStateTests
{

using Orvex::AppEngine::CModelState;
using Orvex::Core::CCharString;
using Orvex::Serialization::CMemDataObject;
using Orvex::Serialization::CXmlBaseDataObject;
using Orvex::Serialization::CXmlDataObject;
using OrvexTest::CTextNode;
using OrvexTest::CTextStreamDouble;
using OrvexTest::SkinModelSupport::CRecordingInitFactory;
using OrvexTest::SkinModelSupport::Names;
using OrvexTest::SkinModelSupport::PropertyConstant;
using OrvexTest::SkinModelSupport::PropertyValue;
namespace Limits = Orvex::AppEngine::ModelStateLimits;

// One entry in every list, each named after its list.
CModelState FullState(const char* prefix)
{
    // The prefix tells two states apart by name, and the values differ from list to list so that a
    // mix-up shows. The nested state goes into groups and meta as separate copies: adding to the
    // group later doesn't change the meta entry, which the factory counts further down depend on.
    const std::string p = prefix;
    CModelState state;
    state.GetParams().emplace_back((p + "param").c_str(), 1.5);
    state.GetCurves().emplace_back((p + "curve").c_str(), new Orvex::Math::CConstantFunction(2.0));
    state.GetSurfaces().emplace_back((p + "surface").c_str(), new Orvex::Math::CConstantBinaryFunction(3.0));
    state.GetStrings().emplace_back((p + "string").c_str(), CCharString("text"));
    state.GetProperties().emplace_back((p + "property").c_str(), PropertyValue(4.0).Clone());
    state.GetCollectionCounts().emplace_back((p + "items.count").c_str(), 3);
    CModelState nested;
    nested.GetParams().emplace_back("inner", 5.0);
    state.GetGroups().emplace_back((p + "group").c_str(), nested);
    state.GetMeta().emplace_back((p + "param.meta").c_str(), nested);
    return state;
}

// The name of the single entry of each list, in the form's order ("" for an
// empty list).
std::vector<std::string> FirstNames(const CModelState& state)
{
    // Collection counts stand before properties here, unlike in FullState. The version test relies
    // on this order, because it treats the result as a run of lists opened one after another.
    auto first = [](const auto& list) { return list.empty() ? std::string() : std::string(list.front().GetName()); };
    return {first(state.GetParams()),           first(state.GetCurves()),
            first(state.GetSurfaces()),         first(state.GetStrings()),
            first(state.GetCollectionCounts()), first(state.GetProperties()),
            first(state.GetGroups()),           first(state.GetMeta())};
}

TEST(CModelState, WritesTheVersionAndOnlyTheListsThatHoldEntries)
{
    CModelState state;
    state.GetParams().emplace_back("gain", 0.25);
    CTextStreamDouble stream;
    ASSERT_TRUE(state.SerializeTo(stream));

    const CTextNode& node = stream.Node();
    EXPECT_EQ("5", *node.Text("version"));
    // The version is a text value, not a child, so the params list is the only child although the
    // state has eight lists.
    ASSERT_EQ(1u, node.children.size());
    const CTextNode& params = *node.children.at("params");
    EXPECT_EQ("1", *params.Text("pCount"));
    EXPECT_EQ("gain", *params.children.at("p0")->Text("name"));

    // Read by a full stream, the lists it lacks are emptied.
    CModelState reader = FullState("old.");
    // The reader starts with an entry in each list, so the seven empty names prove that old
    // entries were removed and not just that nothing was added.
    ASSERT_TRUE(reader.DeSerializeFrom(stream));
    EXPECT_EQ((std::vector<std::string>{"gain", "", "", "", "", "", "", ""}), FirstNames(reader));
}

TEST(CModelState, EveryListRoundTripsWithItsItemPrefixAndNestedStates)
{
    const CModelState source = FullState("");
    CTextStreamDouble stream;
    ASSERT_TRUE(source.SerializeTo(stream));
    // Prefixes repeat: p for params and properties, c for curves and collection counts, s for
    // surfaces and strings. An item name is therefore unique only within its list's node.
    const char* const lists[][2] = {
        {"params", "p0"},           {"curves", "c0"},     {"surfaces", "s0"}, {"strings", "s0"},
        {"collectionCounts", "c0"}, {"properties", "p0"}, {"groups", "g0"},   {"meta", "m0"}};
    for (const auto& list : lists)
    {
        SCOPED_TRACE(list[0]);
        // Must stop the test on a missing list, since the at() call below would throw.
        ASSERT_TRUE(stream.Node().children.count(list[0]));
        EXPECT_TRUE(stream.Node().children.at(list[0])->children.count(list[1]));
    }
    // A nested state is the whole form again, version included.
    const CTextNode& nested = *stream.Node().children.at("groups")->children.at("g0")->children.at("value");
    EXPECT_EQ("5", *nested.Text("version"));

    CModelState copy;
    ASSERT_TRUE(copy.DeSerializeFrom(stream));
    EXPECT_EQ(FirstNames(source), FirstNames(copy));
    EXPECT_EQ(1.5, copy.GetParams().front().GetValue());
    // The functions are constant, so the arguments don't matter.
    EXPECT_EQ(2.0, copy.GetCurves().front().GetObject()->Evaluate(0.0));
    EXPECT_EQ(3.0, copy.GetSurfaces().front().GetObject()->Evaluate(0.0, 0.0));
    EXPECT_STREQ("text", copy.GetStrings().front().GetValue().GetString());
    EXPECT_EQ(4.0, PropertyConstant(*copy.GetProperties().front().GetObject()));
    EXPECT_EQ(3, copy.GetCollectionCounts().front().GetValue());
    EXPECT_EQ(5.0, copy.GetGroups().front().GetValue().GetParams().front().GetValue());
    EXPECT_EQ(5.0, copy.GetMeta().front().GetValue().GetParams().front().GetValue());
}

// The version opens the later lists one by one; an incremental stream reads
// every list present. Closed lists keep their entries.
TEST(CModelState, VersionGatesWhichListsAreRead)
{
    struct CCase
    {
        const char* version; // null: missing
        bool incremental;
        int listsRead; // in the form's order
    };
    // Version 2 adds the collection counts, 3 the properties, 4 the groups and 5 the meta list. A
    // missing or unreadable version is read like 1, and a higher one like 5. For version 3 in a
    // full stream, indexes 0 to 5 come out new while 6 and 7 stay old.
    const CCase cases[] = {
        {nullptr, false, 4}, {"x", false, 4}, {"1", false, 4}, {"2", false, 5},    {"3", false, 6},
        {"4", false, 7},     {"5", false, 8}, {"9", false, 8}, {nullptr, true, 8}, {"1", true, 8},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.version != nullptr ? c.version : "(missing)") << " incremental "
                                        << c.incremental);
        CTextStreamDouble stream(c.incremental);
        // Written in full and only then given another version, so the stream holds all eight lists
        // and nothing but the version or the incremental flag can keep one from being read.
        ASSERT_TRUE(FullState("new.").SerializeTo(stream));
        if (c.version != nullptr)
            stream.PutText("version", c.version);
        else
            stream.Node().Remove("version");

        CModelState state = FullState("old.");
        EXPECT_TRUE(state.DeSerializeFrom(stream));
        const std::vector<std::string> names = FirstNames(state);
        const std::vector<std::string> fresh = FirstNames(FullState("new."));
        const std::vector<std::string> old = FirstNames(FullState("old."));
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(i < c.listsRead ? fresh[i] : old[i], names[i]) << "list " << i;
        // Partial follows the kind of stream, not how much was read: a full stream of version 1
        // leaves four lists unread and still gives false.
        EXPECT_EQ(c.incremental, state.IsPartial());
    }
}

// An incremental stream leaves absent lists alone and succeeds even when a
// list fails; a full one reports the failure and still reads the rest.
TEST(CModelState, IncrementalStreamsKeepAbsentListsAndForgiveFailures)
{
    for (const bool incremental : {false, true})
    {
        SCOPED_TRACE(incremental ? "incremental" : "full");
        CTextStreamDouble stream(incremental);
        ASSERT_TRUE(FullState("new.").SerializeTo(stream));
        // Without a version a full stream opens only the first four lists, so properties stay
        // closed and keep the old entry. Strings are among those four, so their absence empties
        // them. The incremental stream opens properties and keeps the old string.
        stream.Node().Remove("version");
        stream.Node().Remove("strings");
        // Makes the single curve unreadable. Surfaces come after curves, so a new surface name
        // shows that reading went on past the failure.
        stream.Node().children.at("curves")->children.at("c0")->children.at("value")->values["type"] = "{unknown}";

        CModelState state = FullState("old.");
        // The expected result equals the flag: true for the incremental stream, false for the full
        // one, from the same damaged content.
        EXPECT_EQ(incremental, state.DeSerializeFrom(stream));
        const std::vector<std::string> names = FirstNames(state);
        EXPECT_EQ("new.param", names[0]);
        EXPECT_EQ("new.surface", names[2]);
        EXPECT_EQ(incremental ? "old.string" : "", names[3]);
        EXPECT_EQ(incremental ? "new.property" : "old.property", names[5]);
    }
}

TEST(CModelState, ReadingSortsEachListByUnsignedBytes)
{
    CModelState source;
    // The last bytes are above 0x7F. Compared as signed char they would be negative and sort
    // first; as unsigned they come last. Capital B sorts before a, and a before the longer ab.
    for (const char* name : {"b", "a", "B", "\xC3\xA9", "ab"})
        source.GetParams().emplace_back(name, 0.0);
    CTextStreamDouble stream;
    ASSERT_TRUE(source.SerializeTo(stream));
    CModelState state;
    ASSERT_TRUE(state.DeSerializeFrom(stream));
    EXPECT_EQ((std::vector<std::string>{"B", "a", "ab", "b", "\xC3\xA9"}), Names(state.GetParams()));
}

// A chain of snapshots nested through their groups, `depth` in all.
CModelState Chain(int depth)
{
    // Chain(3) holds level 3 outside, then 2, then 1. A depth below 1 still gives one state.
    CModelState state;
    state.GetParams().emplace_back("level", depth);
    if (depth > 1)
        state.GetGroups().emplace_back("group", Chain(depth - 1));
    return state;
}

int ChainDepth(const CModelState& state)
{
    // Follows the first group only, which is enough for what Chain builds. A state without groups
    // counts as 1.
    return state.GetGroups().empty() ? 1 : 1 + ChainDepth(state.GetGroups().front().GetValue());
}

TEST(CModelState, NestedStatesReadUpToTheLimitAndFailBeyondIt)
{
    // The first two depths pin the boundary: the limit includes the outermost state, and one more
    // must fail. The expectation is computed from the constant, so it follows a change of the
    // limit.
    for (const int depth : {Limits::kMaxNestedStates, Limits::kMaxNestedStates + 1, 40, 400})
    {
        SCOPED_TRACE(depth);
        const bool fits = depth <= Limits::kMaxNestedStates;
        const CModelState source = Chain(depth);

        CMemDataObject memory;
        // Writing has no such limit and must succeed at each depth; only reading refuses.
        ASSERT_TRUE(source.SerializeTo(memory));
        CModelState fromMemory;
        EXPECT_EQ(fits, fromMemory.DeSerializeFrom(memory));
        if (fits)
        {
            EXPECT_EQ(depth, ChainDepth(fromMemory));
        }

        // The same chain through XML shows that the limit holds for reading from either store.
        CXmlDataObject xml("state", CXmlBaseDataObject::kElementMode);
        ASSERT_TRUE(source.SerializeTo(xml));
        CModelState fromXml;
        EXPECT_EQ(fits, fromXml.DeSerializeFrom(xml));
    }
}

// With a factory, each property value that reading creates is prepared
// before its content is read; nested snapshots made by reading get the
// factory too.
TEST(CModelState, ReadPropertyValuesArePreparedBeforeTheirContent)
{
    CModelState source = FullState("");
    // Gives the group a property of its own, so that preparation is also seen inside a nested
    // state.
    source.GetGroups().front().GetValue().GetProperties().emplace_back("inner", PropertyValue(6.0).Clone());
    CTextStreamDouble stream;
    ASSERT_TRUE(source.SerializeTo(stream));

    // Declared before the state, which keeps a plain pointer to it and hands that on to nested
    // states.
    CRecordingInitFactory factory;
    CModelState state(&factory);
    ASSERT_TRUE(state.DeSerializeFrom(stream));
    EXPECT_EQ(&factory, state.GetGroups().front().GetValue().GetCustomPropertyInitFactory());
    EXPECT_EQ(&factory, state.GetMeta().front().GetValue().GetCustomPropertyInitFactory());
    // One is the top-level property, the other the group's inner one.
    ASSERT_EQ(2u, factory.log.values.size());
    // Both values were still without content when the factory saw them.
    EXPECT_EQ((std::vector<bool>{false, false}), factory.log.valueFilled);
    // The prepared objects are the ones kept, now holding their content.
    EXPECT_EQ(factory.log.values[0], state.GetProperties().front().GetObject());
    EXPECT_EQ(4.0, PropertyConstant(*state.GetProperties().front().GetObject()));
    EXPECT_FALSE(state.ArePropertiesInitialized());
}

TEST(CModelState, FactoryChangesGiveFreshInitialisersThroughNestedStates)
{
    CModelState state = FullState("");
    state.GetGroups().front().GetValue().GetProperties().emplace_back("inner", PropertyValue(6.0).Clone());
    CRecordingInitFactory factory;
    // The setter returns the factory it replaces, here none. Two initialisers are made, one for
    // the top property and one for the group's inner property.
    EXPECT_EQ(nullptr, state.SetCustomPropertyInitFactory(&factory));
    EXPECT_EQ(2, factory.created);
    EXPECT_EQ(&factory, state.SetCustomPropertyInitFactory(&factory));
    EXPECT_EQ(2, factory.created) << "the same factory changes nothing";
    EXPECT_NE(nullptr, state.GetGroups().front().GetValue().GetProperties().front().GetCreationCommand());

    // Makes new initialisers under the unchanged factory, two more on top of the first two.
    state.RefreshPropertyInitCommands();
    EXPECT_EQ(4, factory.created);

    // Copies keep the factory and share the typed objects.
    const CModelState copy(state);
    EXPECT_EQ(&factory, copy.GetCustomPropertyInitFactory());
    // Equal pointers: a copied state refers to the same curve object and does not clone it.
    EXPECT_EQ(state.GetCurves().front().GetObject(), copy.GetCurves().front().GetObject());

    // Reaches nested states as well and drops the creation commands. It also leaves the state,
    // which is destroyed after the factory, without a pointer to it.
    EXPECT_EQ(&factory, state.SetCustomPropertyInitFactory(nullptr));
    EXPECT_EQ(nullptr, state.GetProperties().front().GetCreationCommand());
    EXPECT_EQ(nullptr, state.GetMeta().front().GetValue().GetCustomPropertyInitFactory());

    state.Clear();
    // Eight empty names mean that each list is empty.
    EXPECT_EQ((std::vector<std::string>(8)), FirstNames(state));
}

} // namespace CModelStateTests
