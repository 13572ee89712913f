/*
 * Tests a table of plug-in parameter mappings: a list of entries, each holding records that pair a
 * plug-in index with a parameter index and carry a range. Tables come from TableOf, or from
 * streams put together by hand with CWriter and StoreOneEntry, so that older, partial and
 * out-of-range forms reach the reader too. Stored data is nested: an object "map" holds "mCount"
 * and the entries from "m0" on, and an entry holds "pCount" and its records from "p0" on. Results
 * are judged through IsEqual or by comparing the record vectors.
 */
#include "Orvex/Audio/PluginHost/CParamsMappingTable.h"

#include "Orvex/Runtime/CObjectsFactory.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/MemDataTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Orvex::Audio::PluginHost::CParamsMappingTable;
using Orvex::Serialization::CMemDataObject;
using Orvex::Serialization::IWriteDataStream;
using Record = CParamsMappingTable::PluginParamIndex;
using Records = std::vector<Record>;
using Entry = CParamsMappingTable::PluginParamIndexes;

// The factory takes the class first and the wanted interface second. The object it makes answers
// GetObject for the first GUID with the table and for the second with null.
constexpr const char* kClassGUID = "{D0A22DA4-83B1-4dd4-A037-7509D066EE26}";
constexpr const char* kValueGUID = "{DED55871-A4C3-4ccf-856E-9EBFB0637FD9}";

using OrvexTests::MemData::CIncrementalView;

// Writes what the function writes as an object.
struct CWriter : Orvex::Serialization::ISerialize
{
    // Runs at each SerializeTo, so whatever the function captured by reference must still exist
    // then.
    std::function<void(IWriteDataStream&)> write;
    explicit CWriter(std::function<void(IWriteDataStream&)> w) : write(std::move(w)) {}
    bool SerializeTo(IWriteDataStream& stream) const override
    {
        write(stream);
        return true;
    }
};

// A stored "map" of one entry, written by the function into the entry's
// object.
void StoreOneEntry(CMemDataObject& stream, std::function<void(IWriteDataStream&)> entry)
{
    // The map's function refers to m0 and does not copy it, so m0 has to outlive the writing of
    // the map.
    const CWriter m0(std::move(entry));
    const CWriter map([&m0](IWriteDataStream& s) {
        s.WriteInt("mCount", 1);
        s.WriteObject("m0", m0);
    });
    stream.WriteObject("map", map);
}

// Gives one entry per inner vector, and an empty vector gives an empty entry: {{a}, {}, {b}} makes
// three entries, the middle one without records.
CParamsMappingTable TableOf(const std::vector<Records>& entries)
{
    CParamsMappingTable table(static_cast<std::int32_t>(entries.size()));
    for (std::size_t c = 0; c < entries.size(); ++c)
        table.GetEntries()[c].records = entries[c];
    return table;
}

TEST(ParamsMappingTable, TheFactoryMakesAnEmptyTableOnlyForItsPair)
{
    // The cast has to name the interface that kValueGUID stands for, since a static_cast checks
    // nothing at run time. The unique_ptr owns the object from here on.
    std::unique_ptr<Orvex::DataModel::Objects::IDynamicPropertyValue> made(
        static_cast<Orvex::DataModel::Objects::IDynamicPropertyValue*>(
            Orvex::Runtime::CreateObject(kClassGUID, kValueGUID)));
    ASSERT_NE(made, nullptr);
    auto* table = static_cast<CParamsMappingTable*>(made->GetObject(kClassGUID));
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->GetEntries().empty());
    EXPECT_EQ(Orvex::Runtime::CreateObject(kClassGUID, kClassGUID), nullptr);
    EXPECT_EQ(table->GetObject(kValueGUID), nullptr);

    CMemDataObject stream;
    EXPECT_TRUE(table->SerializeTo(stream));
    struct CCount : Orvex::Serialization::IDeSerialize
    {
        // Starts at -1, so a 0 found afterwards was read from the stream and is not the initial
        // value.
        std::int32_t count = -1;
        bool DeSerializeFrom(const Orvex::Serialization::IReadDataStream& s) override
        {
            return s.ReadInt("mCount", count);
        }
    } count;
    ASSERT_TRUE(stream.ReadObject("map", count));
    EXPECT_EQ(count.count, 0);
}

TEST(ParamsMappingTable, AddKeepsOnePairInTheOrderAdded)
{
    Entry entry;
    entry.Add(1, 4);
    entry.Add(1, 4);
    entry.Add(2, 4);
    // The second (1, 4) is dropped, while (2, 4) stays because its plug-in index differs. A record
    // made by Add gets the whole range, 0 to 1.
    EXPECT_EQ(entry.records, (Records{{1, 4, 0.0, 1.0}, {2, 4, 0.0, 1.0}}));
    EXPECT_FALSE(entry.IsEmpty());
}

TEST(ParamsMappingTable, RemovalKeepsTheOthersInOrder)
{
    Entry entry;
    entry.records = {{1, 0}, {2, 3}, {1, 5}};
    // Both indexes have to match: there is no plug-in 3, and plug-in 1 has the parameters 0 and 5
    // but not 3.
    EXPECT_FALSE(entry.Remove(3, 0));
    EXPECT_FALSE(entry.Remove(1, 3));
    EXPECT_EQ(entry.records.size(), 3U);
    // Takes out both records of plug-in 1, at positions 0 and 2. The repeated call below finds
    // none left and says so with false.
    EXPECT_TRUE(entry.RemovePlugin(1));
    EXPECT_EQ(entry.records, (Records{{2, 3}}));
    EXPECT_FALSE(entry.RemovePlugin(1));

    // The range plays no part in a removal: both (1, 0) records go, though the later one spans 0.5
    // to 0.75.
    entry.records = {{1, 0}, {2, 3}, {1, 0, 0.5, 0.75}, {2, 4}};
    EXPECT_TRUE(entry.Remove(1, 0));
    EXPECT_EQ(entry.records, (Records{{2, 3}, {2, 4}}));
    EXPECT_TRUE(entry.Remove(2, 4));
    EXPECT_TRUE(entry.Remove(2, 3));
    EXPECT_TRUE(entry.IsEmpty());
}

TEST(ParamsMappingTable, ClonesAndEquality)
{
    const CParamsMappingTable table = TableOf({{{1, 4, 0.25, 0.5}, {2, 4}}, {}, {{3, 1}}});
    const std::unique_ptr<Orvex::DataModel::Objects::IDynamicPropertyValue> clone(table.Clone());
    EXPECT_TRUE(table.IsEqual(*clone));
    EXPECT_TRUE(CParamsMappingTable().IsEqual(CParamsMappingTable(0)));
    // The number of entries takes part in the comparison, so a single entry without records
    // already makes a table differ from an empty one.
    EXPECT_FALSE(CParamsMappingTable().IsEqual(CParamsMappingTable(1)));

    // If the copy shared its records with the table, changing max would change both and they would
    // still be equal. The check thus covers copying as well as comparing.
    CParamsMappingTable changed(table);
    changed.GetEntries()[0].records[0].max = 0.6;
    EXPECT_FALSE(table.IsEqual(changed));
    // The same records in another order make a different table.
    EXPECT_FALSE(table.IsEqual(TableOf({{{2, 4}, {1, 4, 0.25, 0.5}}, {}, {{3, 1}}})));
    // A NaN equals only a NaN.
    const CParamsMappingTable unset = TableOf({{{1, 4, NAN, 1.0}}});
    // Compared with a plain ==, a NaN differs from itself, and such a table would not even equal
    // its own copy.
    EXPECT_TRUE(unset.IsEqual(TableOf({{{1, 4, NAN, 1.0}}})));
    EXPECT_FALSE(unset.IsEqual(TableOf({{{1, 4, 0.0, 1.0}}})));
}

TEST(ParamsMappingTable, RoundTrip)
{
    const CParamsMappingTable table = TableOf({{{1, 4, 0.25, 0.5}, {2, 4}}, {}, {{3, 1, 0.0, 0.125}}});
    CMemDataObject stream;
    ASSERT_TRUE(table.SerializeTo(stream));
    // The target starts with an unrelated record, so equality afterwards shows that reading
    // replaced it and grew the table from one entry to three.
    CParamsMappingTable read = TableOf({{{9, 9}}});
    ASSERT_TRUE(read.DeSerializeFrom(stream));
    EXPECT_TRUE(read.IsEqual(table));
}

TEST(ParamsMappingTable, FewerStoredEntriesShrinkTheTable)
{
    CMemDataObject stream;
    ASSERT_TRUE(TableOf({{{1, 2}}}).SerializeTo(stream));
    // Three entries become one, and the record (7, 7) in the entry that remains gives way to (1,
    // 2).
    CParamsMappingTable read = TableOf({{{7, 7}}, {{8, 8}}, {}});
    ASSERT_TRUE(read.DeSerializeFrom(stream));
    EXPECT_TRUE(read.IsEqual(TableOf({{{1, 2}}})));
}

TEST(ParamsMappingTable, TheOlderFormHoldsOneRecord)
{
    struct Case
    {
        std::int32_t paramIndex;
        Records expected;
    };
    // The pair stands directly in the entry, with no "pCount" and no range. It becomes one record
    // with the range 0 to 1, and a parameter index of -1 becomes an entry without records.
    for (const Case& c : {Case{7, {{3, 7, 0.0, 1.0}}}, Case{-1, {}}})
    {
        CMemDataObject stream;
        StoreOneEntry(stream, [&c](IWriteDataStream& s) {
            s.WriteInt("pluginPropIndex", 3);
            s.WriteInt("paramIndex", c.paramIndex);
        });
        CParamsMappingTable read;
        ASSERT_TRUE(read.DeSerializeFrom(stream));
        ASSERT_EQ(read.GetEntries().size(), 1U);
        EXPECT_EQ(read.GetEntries()[0].records, c.expected);
    }
}

TEST(ParamsMappingTable, ARecordWithoutItsRangeTakesTheWholeRange)
{
    CMemDataObject stream;
    StoreOneEntry(stream, [](IWriteDataStream& s) {
        const CWriter p0([](IWriteDataStream& r) {
            r.WriteInt("pluginPropIndex", 1);
            r.WriteInt("paramIndex", 2);
        });
        const CWriter p1([](IWriteDataStream& r) {
            r.WriteInt("pluginPropIndex", 1);
            r.WriteInt("paramIndex", 3);
            r.WriteDouble("max", 0.5);
        });
        s.WriteInt("pCount", 2);
        s.WriteObject("p0", p0);
        s.WriteObject("p1", p1);
    });
    // The target already holds the same pairs with the range 0.25 to 0.75, so a bound left over
    // from it would show. p0 stores no bounds and gets 0 to 1; p1 stores max alone and gets 0 to
    // 0.5.
    CParamsMappingTable read = TableOf({{{1, 2, 0.25, 0.75}, {1, 3, 0.25, 0.75}}});
    ASSERT_TRUE(read.DeSerializeFrom(stream));
    EXPECT_EQ(read.GetEntries()[0].records, (Records{{1, 2, 0.0, 1.0}, {1, 3, 0.0, 0.5}}));
}

// Stored tables are outside input: counts beyond the bound leave the table
// as it was.
TEST(ParamsMappingTable, CountsAboveTheBoundChangeNothing)
{
    const CParamsMappingTable before = TableOf({{{1, 2}}, {}});
    CMemDataObject tooManyEntries;
    const CWriter map([](IWriteDataStream& s) { s.WriteInt("mCount", 4097); });
    tooManyEntries.WriteObject("map", map);
    CMemDataObject tooManyRecords;
    StoreOneEntry(tooManyRecords, [](IWriteDataStream& s) { s.WriteInt("pCount", 100000); });
    CMemDataObject negative;
    StoreOneEntry(negative, [](IWriteDataStream& s) { s.WriteInt("pCount", -3); });
    // Each stream is read into a fresh copy of the two-entry table. Equality after the failed read
    // also rules out a table that was resized or cleared before the count was refused. A negative
    // count, -3, is refused like one that is too large.
    for (CMemDataObject* stream : {&tooManyEntries, &tooManyRecords, &negative})
    {
        CParamsMappingTable read(before);
        EXPECT_FALSE(read.DeSerializeFrom(*stream));
        EXPECT_TRUE(read.IsEqual(before));
    }
}

TEST(ParamsMappingTable, AnIncrementalReadKeepsWhatItLacks)
{
    CMemDataObject stream;
    // Neither count is stored, and p0 holds nothing but paramIndex.
    const CWriter map([](IWriteDataStream& s) {
        const CWriter m0([](IWriteDataStream& e) {
            const CWriter p0([](IWriteDataStream& r) { r.WriteInt("paramIndex", 9); });
            e.WriteObject("p0", p0);
        });
        s.WriteObject("m0", m0);
    });
    stream.WriteObject("map", map);
    CParamsMappingTable read = TableOf({{{1, 2, 0.25, 0.75}}, {{3, 4}}});
    // The view makes this an incremental read: (1, 2, 0.25, 0.75) turns into (1, 9, 0.25, 0.75)
    // and the second entry stays. Here absent bounds keep their old values, where a full read
    // would set them to 0 and 1.
    EXPECT_TRUE(read.DeSerializeFrom(CIncrementalView(stream)));
    EXPECT_TRUE(read.IsEqual(TableOf({{{1, 9, 0.25, 0.75}}, {{3, 4}}})));
}

} // namespace
