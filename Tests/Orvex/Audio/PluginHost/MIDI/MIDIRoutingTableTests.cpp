/*
 * Checks the routing table through its public calls: adding and removing routes, comparing and
 * cloning, and storing and reading back. A route is five numbers, four that name its ends and a
 * last one for the channel, where 0 stands for every channel. Most cases build a table with
 * TableOf and compare the sorted list from GetConnections, so the expected lists must be written
 * in sorted order. The reading cases use Store to write tables that AddConnection would not
 * produce, and start from filled tables to show what a read replaces or keeps.
 */
#include "Orvex/Audio/PluginHost/MIDI/CMIDIRoutingTable.h"

#include "Orvex/Runtime/CObjectsFactory.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/MemDataTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using Orvex::Audio::MIDI::CMIDIRoutingTable;
using Route = CMIDIRoutingTable::MIDIConnection;
using Routes = std::vector<Route>;
using Orvex::Serialization::CMemDataObject;

using OrvexTests::MemData::CIncrementalView;

// Each route must be accepted, so a duplicate in the list fails the calling test. EXPECT is used
// because ASSERT needs a function that returns void.
CMIDIRoutingTable TableOf(const Routes& routes)
{
    CMIDIRoutingTable table;
    for (const Route& route : routes)
        EXPECT_TRUE(table.AddConnection(route));
    return table;
}

// A stored table written by hand: "cCount" as given, then the routes in the
// order given.
struct CStoredRoutes : Orvex::Serialization::ISerialize
{
    // Kept apart from the number of routes so that a test can store a count that does not fit
    // them.
    std::int32_t count;
    Routes routes;
    CStoredRoutes(std::int32_t countValue, Routes routesValue) : count(countValue), routes(std::move(routesValue)) {}
    bool SerializeTo(Orvex::Serialization::IWriteDataStream& stream) const override
    {
        stream.WriteInt("cCount", count);
        // Two routes are stored as "c0" and "c1"; a count of 2 with one route leaves "c1" absent.
        for (std::size_t i = 0; i < routes.size(); ++i)
            stream.WriteObject(("c" + std::to_string(i)).c_str(), routes[i]);
        return true;
    }
};

void Store(CMemDataObject& stream, const CStoredRoutes& stored)
{
    stream.WriteObject("connections", stored);
}

TEST(MIDIRoutingTable, ARouteOnEveryChannelAndOnOneReplaceEachOther)
{
    CMIDIRoutingTable table = TableOf({{0, 2, 1, 0, 5}, {0, 2, 1, 0, 9}, {0, 3, 1, 0, 5}});
    // Channel 0 covers 5 and 9 between the same ends, so both routes give way to one. The route
    // with 3 as its second number has other ends and stays.
    ASSERT_TRUE(table.AddConnection({0, 2, 1, 0, 0}));
    EXPECT_EQ(table.GetConnections(), (Routes{{0, 2, 1, 0, 0}, {0, 3, 1, 0, 5}}));

    // The other way round, the route on channel 5 takes the place of the one on every channel
    // instead of being refused as already covered.
    ASSERT_TRUE(table.AddConnection({0, 2, 1, 0, 5}));
    EXPECT_EQ(table.GetConnections(), (Routes{{0, 2, 1, 0, 5}, {0, 3, 1, 0, 5}}));
}

TEST(MIDIRoutingTable, DuplicatesAndRoutesWithoutAnEndAreRefused)
{
    CMIDIRoutingTable table = TableOf({{0, 2, 1, 0, 5}});
    EXPECT_FALSE(table.AddConnection({0, 2, 1, 0, 5}));
    // Each route has -1 in a different place, so every one of the five numbers is checked by
    // itself, the channel included.
    for (const Route& route : {Route{-1, 2, 1, 0, 5}, Route{0, -1, 1, 0, 5}, Route{0, 2, -1, 0, 5},
                               Route{0, 2, 1, -1, 5}, Route{0, 2, 1, 0, -1}})
        EXPECT_FALSE(table.AddConnection(route));
    EXPECT_EQ(table.GetConnections(), (Routes{{0, 2, 1, 0, 5}}));
}

TEST(MIDIRoutingTable, RoutesStaySorted)
{
    // Numbers are compared from left to right and the channel comes last: {0, 2, 1, 1, 4} goes
    // before {0, 2, 1, 3, 0} because 1 < 3 decides before the channels are looked at.
    const CMIDIRoutingTable table = TableOf({{1, 0, 0, 0, 0}, {0, 2, 1, 3, 0}, {0, 2, 1, 1, 4}, {0, 1, 1, 3, 2}});
    EXPECT_EQ(table.GetConnections(), (Routes{{0, 1, 1, 3, 2}, {0, 2, 1, 1, 4}, {0, 2, 1, 3, 0}, {1, 0, 0, 0, 0}}));
}

TEST(MIDIRoutingTable, RemovingMatchesWildcards)
{
    struct Case
    {
        Route pattern;
        bool removed;
        Routes left;
    };
    const Routes all{{0, 0, 1, 3, 2}, {0, 1, 1, 3, 0}, {0, 1, 1, 4, 7}, {1, 3, 0, 0, 0}};
    // In a pattern, -1 matches any number among the first four and channel 0 matches every
    // channel, so the first case removes the routes on channels 2 and 0 that end in 1, 3. A
    // pattern on channel 7 leaves the route on every channel between matching ends alone, as the
    // second case shows. When nothing matches, the result is false and the table is unchanged.
    for (const Case& c : {Case{{-1, -1, 1, 3, 0}, true, {{0, 1, 1, 4, 7}, {1, 3, 0, 0, 0}}},
                          Case{{0, 1, -1, -1, 7}, true, {{0, 0, 1, 3, 2}, {0, 1, 1, 3, 0}, {1, 3, 0, 0, 0}}},
                          Case{{1, -1, -1, -1, 0}, true, {{0, 0, 1, 3, 2}, {0, 1, 1, 3, 0}, {0, 1, 1, 4, 7}}},
                          Case{{0, 1, 1, 3, 5}, false, all}, Case{{2, -1, -1, -1, 0}, false, all}})
    {
        CMIDIRoutingTable table = TableOf(all);
        EXPECT_EQ(table.RemoveConnections(c.pattern), c.removed);
        EXPECT_EQ(table.GetConnections(), c.left);
    }
}

TEST(MIDIRoutingTable, ClonesAndEquality)
{
    const CMIDIRoutingTable table = TableOf({{0, 1, 1, 3, 0}, {1, 3, 0, 0, 0}});
    const std::unique_ptr<Orvex::DataModel::Objects::IDynamicPropertyValue> clone(table.Clone());
    EXPECT_TRUE(table.IsEqual(*clone));
    EXPECT_TRUE(TableOf({}).IsEqual(CMIDIRoutingTable()));
    EXPECT_FALSE(table.IsEqual(TableOf({{0, 1, 1, 3, 0}})));
    // The two tables differ in the channel of one route only, which is enough to make them
    // unequal.
    EXPECT_FALSE(table.IsEqual(TableOf({{0, 1, 1, 3, 0}, {1, 3, 0, 0, 1}})));
    EXPECT_STREQ(clone->GetClassGUID(), "{8AEA2701-2745-4DF5-A676-A38410DC2723}");
    EXPECT_EQ(table.GetObject("{DED55871-A4C3-4ccf-856E-9EBFB0637FD9}"), nullptr);
}

TEST(MIDIRoutingTable, TheFactoryMakesAnEmptyTable)
{
    std::unique_ptr<Orvex::DataModel::Objects::IDynamicPropertyValue> made(
        static_cast<Orvex::DataModel::Objects::IDynamicPropertyValue*>(Orvex::Runtime::CreateObject(
            "{8AEA2701-2745-4DF5-A676-A38410DC2723}", "{DED55871-A4C3-4ccf-856E-9EBFB0637FD9}")));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsEqual(CMIDIRoutingTable()));
}

TEST(MIDIRoutingTable, RoundTrip)
{
    const CMIDIRoutingTable table = TableOf({{0, 1, 1, 3, 0}, {1, 3, 0, 0, 0}, {0, 0, 1, 0, 16}});
    CMemDataObject stream;
    ASSERT_TRUE(table.SerializeTo(stream));
    // The route already in the table must be gone afterwards, since a full read replaces the
    // contents and does not add to them.
    CMIDIRoutingTable read = TableOf({{5, 5, 5, 5, 5}});
    ASSERT_TRUE(read.DeSerializeFrom(stream));
    EXPECT_TRUE(read.IsEqual(table));
}

TEST(MIDIRoutingTable, AStoredTableReadsBackSorted)
{
    CMemDataObject stream;
    // Stored in descending order, so the expected list holds only if reading sorts. The table
    // starts with three routes and ends with two, so none of the old ones may be left behind.
    Store(stream, {2, {{1, 3, 0, 0, 0}, {0, 1, 1, 3, 0}}});
    CMIDIRoutingTable read = TableOf({{5, 5, 5, 5, 5}, {6, 6, 6, 6, 6}, {7, 7, 7, 7, 7}});
    ASSERT_TRUE(read.DeSerializeFrom(stream));
    EXPECT_EQ(read.GetConnections(), (Routes{{0, 1, 1, 3, 0}, {1, 3, 0, 0, 0}}));
}

// Stored tables are outside input: a bad one leaves the table as it was.
TEST(MIDIRoutingTable, MalformedStoredTablesChangeNothing)
{
    const Routes before{{0, 1, 1, 3, 0}};
    struct Case
    {
        const char* what;
        CStoredRoutes stored;
    };
    const Route one{0, 0, 1, 0, 0};
    // The third case announces two routes but stores only "c0"; the read fails as a whole and does
    // not keep the one route it could find.
    const std::vector<Case> cases{{"count above the bound", {4097, {one}}},
                                  {"negative count", {-1, {one}}},
                                  {"count beyond the routes", {2, {one}}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CMemDataObject stream;
        Store(stream, c.stored);
        CMIDIRoutingTable read = TableOf(before);
        EXPECT_FALSE(read.DeSerializeFrom(stream));
        EXPECT_EQ(read.GetConnections(), before);
    }
    // Nothing is stored here, not even the "connections" object, and a plain read reports failure.
    CMemDataObject noCount;
    CMIDIRoutingTable read = TableOf(before);
    EXPECT_FALSE(read.DeSerializeFrom(noCount));
    EXPECT_EQ(read.GetConnections(), before);
}

TEST(MIDIRoutingTable, AnIncrementalReadKeepsWhatItLacks)
{
    CMemDataObject stream;
    // The count says 2 but "c1" is absent. Through the incremental view the read succeeds and the
    // second route keeps its default numbers, {-1, -1, -1, -1, 0}, which sort before the stored
    // route. AddConnection would refuse such a route.
    Store(stream, {2, {{1, 3, 0, 0, 0}}});
    CMIDIRoutingTable read;
    EXPECT_TRUE(read.DeSerializeFrom(CIncrementalView(stream)));
    EXPECT_EQ(read.GetConnections(), (Routes{{-1, -1, -1, -1, 0}, {1, 3, 0, 0, 0}}));

    CMemDataObject empty;
    // The same empty stream that a plain read refuses counts as success here, and the table keeps
    // its route.
    CMIDIRoutingTable kept = TableOf({{0, 1, 1, 3, 0}});
    EXPECT_TRUE(kept.DeSerializeFrom(CIncrementalView(empty)));
    EXPECT_EQ(kept.GetConnections(), (Routes{{0, 1, 1, 3, 0}}));
}

} // namespace
