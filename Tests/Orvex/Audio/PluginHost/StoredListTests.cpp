/*
 * Writes lists into a memory stream and reads them back at and around the largest count the reader
 * takes. The reader starts with items of its own, which tells a replaced list from one refused and
 * left alone. A count written by hand covers the negative case, which no vector can produce.
 */
#include "Orvex/Audio/PluginHost/StoredList.h"

#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/ISerialize.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// The list form of the hosting tables: a count, then one object per item,
// the count bounded before anything is sized.
namespace
{

using Orvex::Audio::PluginHost::kMaxStoredListCount;
using Orvex::Audio::PluginHost::TStoredListReader;
using Orvex::Audio::PluginHost::WriteStoredList;
using Orvex::Serialization::CMemDataObject;

struct CItem : Orvex::Serialization::ISerialize, Orvex::Serialization::IDeSerialize
{
    CItem() = default;
    explicit CItem(std::int32_t v) : value(v) {}
    bool SerializeTo(Orvex::Serialization::IWriteDataStream& stream) const override
    {
        return stream.WriteInt("v", value);
    }
    bool DeSerializeFrom(const Orvex::Serialization::IReadDataStream& stream) override
    {
        return stream.ReadInt("v", value);
    }
    // No value made by Items is negative, so an item that was never read stands out.
    std::int32_t value = -1;
};

// Item i holds i, so a lost or swapped item shows on reading back.
std::vector<CItem> Items(std::int32_t count)
{
    std::vector<CItem> items;
    for (std::int32_t i = 0; i < count; ++i)
        items.emplace_back(i);
    return items;
}

TEST(StoredList, ListsUpToTheBoundReadBackWholeAndLongerOnesAreRefused)
{
    struct Case
    {
        std::int32_t count;
        bool read;
    };
    // The writer accepts 4097 items too; the bound is enforced on reading.
    const Case cases[] = {{0, true}, {1, true}, {kMaxStoredListCount, true}, {kMaxStoredListCount + 1, false}};
    ASSERT_EQ(kMaxStoredListCount, 4096);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.count);
        CMemDataObject stream;
        ASSERT_TRUE(WriteStoredList(stream, "x", Items(c.count)));
        // Two items to begin with: a stored count of 0 has to empty the reader, and a refused list
        // has to leave both.
        TStoredListReader<CItem> reader(Items(2), "x");
        EXPECT_EQ(reader.DeSerializeFrom(stream), c.read);
        EXPECT_EQ(reader.IsRefused(), !c.read);
        if (!c.read)
        {
            EXPECT_EQ(reader.GetItems().size(), 2u) << "a refused list leaves the items alone";
            continue;
        }
        ASSERT_EQ(reader.GetItems().size(), static_cast<std::size_t>(c.count));
        for (std::int32_t i = 0; i < c.count; ++i)
            ASSERT_EQ(reader.GetItems()[static_cast<std::size_t>(i)].value, i);
    }
}

TEST(StoredList, ANegativeCountIsRefused)
{
    CMemDataObject stream;
    // The count is stored under the list's name followed by "Count".
    ASSERT_TRUE(stream.WriteInt("xCount", -1));
    TStoredListReader<CItem> reader(Items(1), "x");
    EXPECT_FALSE(reader.DeSerializeFrom(stream));
    EXPECT_TRUE(reader.IsRefused());
}

} // namespace
