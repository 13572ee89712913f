/*
 * Saves vectors as a count and indexed entries in a memory data object and reads them back with
 * two readers that differ in who decides the size. The dynamic reader takes the saved count and
 * resizes the vector, provided the stored elements back that count. The plain reader needs no
 * count and fills just the elements the vector already has. Both are run on full and incremental
 * streams, which differ in whether a missing entry is an error.
 */
#include "Orvex/Serialization/TDynamicVectorDeSerializer.h"
#include "Orvex/Serialization/TVectorDeSerializer.h"
#include "Orvex/Serialization/TVectorSerializer.h"

#include "Orvex/Core/TDynamicVector.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/ISerializable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace
{

using Orvex::Serialization::CMemDataObject;
using Orvex::Serialization::IReadDataStream;
using Orvex::Serialization::IWriteDataStream;
using Orvex::Serialization::TDynamicVectorDeSerializer;
using Orvex::Serialization::TVectorDeSerializer;
using Orvex::Serialization::TVectorSerializer;

using Doubles = Orvex::Core::TDynamicVector<double>;

// A sub-object element: one int "n".
class CItem : public virtual Orvex::Serialization::ISerializable
{
public:
    bool SerializeTo(IWriteDataStream& stream) const override { return stream.WriteInt("n", n); }
    bool DeSerializeFrom(const IReadDataStream& stream) override { return stream.ReadInt("n", n); }

    // The default differs from the values saved in the tests, so an element that was never read
    // would show up as -1.
    std::int32_t n = -1;
};

using Items = Orvex::Core::TDynamicVector<CItem>;

// Adds the values one at a time, so the count of the result equals the number of values given.
Doubles MakeDoubles(std::initializer_list<double> values)
{
    Doubles vector;
    for (double value : values)
        vector.Add(value);
    return vector;
}

// A memory data object that reports the incremental mode.
class CIncrementalMemDataObject final : public CMemDataObject
{
public:
    bool IsIncremental() const override { return true; }
};

TEST(TVectorSerializer, WritesTheCountAndOneValuePerIndex)
{
    const Doubles values = MakeDoubles({1.5, -2.0, 0.25});
    CMemDataObject stream;
    ASSERT_TRUE(TVectorSerializer<Doubles>(values, "value").SerializeTo(stream));
    std::int32_t count = 0;
    double third = 0.0;
    EXPECT_TRUE(stream.ReadInt("valueCount", count));
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(stream.ReadDouble("value2", third));
    EXPECT_EQ(third, 0.25);
    // The indexes end at count minus one, here "value2", with nothing written beyond.
    EXPECT_FALSE(stream.HasValue("value3"));
}

TEST(TDynamicVectorDeSerializer, TakesTheSavedSize)
{
    const Doubles saved = MakeDoubles({1.5, -2.0, 0.25});
    CMemDataObject stream;
    ASSERT_TRUE(TVectorSerializer<Doubles>(saved, "value").SerializeTo(stream));

    // Starts at one element and must grow to three; the old 9.0 is overwritten by the saved 1.5.
    Doubles grown = MakeDoubles({9.0});
    EXPECT_TRUE(TDynamicVectorDeSerializer<Doubles>(grown, "value").DeSerializeFrom(stream));
    ASSERT_EQ(grown.GetCount(), 3);
    EXPECT_EQ(grown[0], 1.5);
    EXPECT_EQ(grown[2], 0.25);

    // Starts at five elements and must drop the last two, while the first three take the saved
    // values.
    Doubles shrunk = MakeDoubles({9.0, 8.0, 7.0, 6.0, 5.0});
    EXPECT_TRUE(TDynamicVectorDeSerializer<Doubles>(shrunk, "value").DeSerializeFrom(stream));
    EXPECT_EQ(shrunk.GetCount(), 3);
    EXPECT_EQ(shrunk[1], -2.0);
}

TEST(TDynamicVectorDeSerializer, ObjectElementsGainedStartDefault)
{
    Items saved;
    saved.SetSize(2, true);
    saved[0].n = 10;
    saved[1].n = 11;
    CMemDataObject stream;
    ASSERT_TRUE(TVectorSerializer<Items>(saved, "item").SerializeTo(stream));

    // Shrink then grow: the storage beyond the count still holds old elements.
    Items items;
    items.SetSize(4, true);
    for (std::int32_t i = 0; i < 4; ++i)
        items[i].n = 100 + i;
    items.SetSize(1, false);
    // The vector goes from one element back to two, so index 1 lands where 101 was stored before;
    // it must end up with the saved 11.
    EXPECT_TRUE(TDynamicVectorDeSerializer<Items>(items, "item").DeSerializeFrom(stream));
    ASSERT_EQ(items.GetCount(), 2);
    EXPECT_EQ(items[0].n, 10);
    EXPECT_EQ(items[1].n, 11);
}

// Two elements are stored in each case. A count of 3 is just one too many and fails like the
// extreme ones, so the check is against what is stored and not against some fixed limit.
TEST(TDynamicVectorDeSerializer, CountsThatTheDataDoesNotBackSizeNothing)
{
    const struct
    {
        std::int32_t count;
        const char* why;
    } cases[] = {
        {std::numeric_limits<std::int32_t>::max(), "largest count"},
        {3, "one element missing"},
        {-1, "negative"},
        {std::numeric_limits<std::int32_t>::min(), "most negative"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        CMemDataObject stream;
        ASSERT_TRUE(stream.WriteInt("valueCount", c.count));
        ASSERT_TRUE(stream.WriteDouble("value0", 1.0));
        ASSERT_TRUE(stream.WriteDouble("value1", 2.0));
        Doubles vector = MakeDoubles({7.0});
        EXPECT_FALSE(TDynamicVectorDeSerializer<Doubles>(vector, "value").DeSerializeFrom(stream));
        // The size is asserted first, since the next line indexes into the vector.
        ASSERT_EQ(vector.GetCount(), 1);
        EXPECT_EQ(vector[0], 7.0);
    }
}

TEST(TDynamicVectorDeSerializer, MissingCountFailsAndReadsInPlaceOnlyWhenIncremental)
{
    CMemDataObject full;
    ASSERT_TRUE(full.WriteDouble("value0", 3.0));
    Doubles vector = MakeDoubles({7.0, 8.0});
    // On a full stream the missing count ends the read before "value0" is used, so the same vector
    // still holds 7.0 and 8.0 for the second half.
    EXPECT_FALSE(TDynamicVectorDeSerializer<Doubles>(vector, "value").DeSerializeFrom(full));
    EXPECT_EQ(vector[0], 7.0);

    CIncrementalMemDataObject incremental;
    ASSERT_TRUE(incremental.WriteDouble("value0", 3.0));
    // On an incremental stream the result is still false, but the element that is there has been
    // applied: 3.0 replaces 7.0, and 8.0 stays for want of a "value1". A false result therefore
    // does not mean an unchanged vector.
    EXPECT_FALSE(TDynamicVectorDeSerializer<Doubles>(vector, "value").DeSerializeFrom(incremental));
    EXPECT_EQ(vector.GetCount(), 2);
    EXPECT_EQ(vector[0], 3.0);
    EXPECT_EQ(vector[1], 8.0);
}

TEST(TVectorDeSerializer, ReadsTheCurrentElementsOnly)
{
    CMemDataObject stream;
    ASSERT_TRUE(stream.WriteDouble("v0", 1.0));
    ASSERT_TRUE(stream.WriteDouble("v2", 3.0));
    Doubles vector = MakeDoubles({0.0, 0.0});
    // "v1" is missing, which fails the read on a full stream, yet "v0" has been taken. "v2" lies
    // beyond the two elements and does not enlarge the vector.
    EXPECT_FALSE(TVectorDeSerializer<Doubles>(vector, "v").DeSerializeFrom(stream));
    EXPECT_EQ(vector[0], 1.0);
    EXPECT_EQ(vector.GetCount(), 2);

    CIncrementalMemDataObject incremental;
    ASSERT_TRUE(incremental.WriteDouble("v0", 5.0));
    // The same gap at "v1" is accepted once the stream is incremental.
    EXPECT_TRUE(TVectorDeSerializer<Doubles>(vector, "v").DeSerializeFrom(incremental));
    EXPECT_EQ(vector[0], 5.0);

    Doubles empty;
    // With no elements there is nothing to miss, so this succeeds on the full stream that failed
    // above, even without a count.
    EXPECT_TRUE(TVectorDeSerializer<Doubles>(empty, "v").DeSerializeFrom(stream));
}

} // namespace
