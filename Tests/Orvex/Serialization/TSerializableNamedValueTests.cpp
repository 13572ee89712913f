/*
 * Round-trips a named value through the in-memory text stream, where it is saved as two entries,
 * "name" and "value", and read back into a default-built holder. Plain kinds are stored as text in
 * the stream's node, while an object value becomes a child node that it fills itself. The second
 * test damages or removes those entries and checks which parts of the holder survive and what the
 * read returns.
 */
#include "Orvex/Serialization/TSerializableNamedValue.h"

#include "Orvex/Core/CCharString.h"
#include "Orvex/Serialization/TextStreamDouble.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace TSerializableNamedValueTests
{

using Orvex::Core::CCharString;
using Orvex::Serialization::IReadDataStream;
using Orvex::Serialization::ISerializable;
using Orvex::Serialization::IWriteDataStream;
using Orvex::Serialization::TSerializableNamedValue;
using OrvexTest::CTextNode;
using OrvexTest::CTextStreamDouble;

// A nested saved object held by value, as a model state holds its groups.
struct CPoint : ISerializable
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool SerializeTo(IWriteDataStream& stream) const override
    {
        // Stops at the first failed write, so y is not attempted once x has failed.
        return stream.WriteInt("x", x) && stream.WriteInt("y", y);
    }
    bool DeSerializeFrom(const IReadDataStream& stream) override
    {
        // The result is held back so that y is read even when x is missing; joining both reads
        // with && in one expression would skip y after a failed x.
        const bool xRead = stream.ReadInt("x", x);
        return stream.ReadInt("y", y) && xRead;
    }
};

TEST(TSerializableNamedValue, EachKindRoundTripsUnderNameAndValue)
{
    CTextStreamDouble stream;
    ASSERT_TRUE(TSerializableNamedValue<std::int32_t>("items.count", -7).SerializeTo(stream));
    EXPECT_EQ("items.count", *stream.Node().Text("name"));
    TSerializableNamedValue<std::int32_t> count;
    ASSERT_TRUE(count.DeSerializeFrom(stream));
    EXPECT_STREQ("items.count", count.GetName());
    EXPECT_EQ(-7, count.GetValue());

    // One third has no exact binary form, so exact equality holds only if the text carries enough
    // digits to give back the same double.
    CTextStreamDouble doubles;
    ASSERT_TRUE(TSerializableNamedValue<double>("gain", 1.0 / 3.0).SerializeTo(doubles));
    TSerializableNamedValue<double> gain;
    ASSERT_TRUE(gain.DeSerializeFrom(doubles));
    EXPECT_EQ(1.0 / 3.0, gain.GetValue());

    CTextStreamDouble texts;
    ASSERT_TRUE(TSerializableNamedValue<CCharString>("title", CCharString("a \"b\" <c>")).SerializeTo(texts));
    TSerializableNamedValue<CCharString> title;
    ASSERT_TRUE(title.DeSerializeFrom(texts));
    EXPECT_STREQ("a \"b\" <c>", title.GetValue().GetString());

    CPoint point;
    point.x = 3;
    point.y = 4;
    CTextStreamDouble objects;
    ASSERT_TRUE(TSerializableNamedValue<CPoint>("corner", point).SerializeTo(objects));
    // The object must land among the children, not among the plain texts; count gives 1 here,
    // which passes as true.
    ASSERT_TRUE(objects.Node().children.count("value"));
    TSerializableNamedValue<CPoint> corner;
    ASSERT_TRUE(corner.DeSerializeFrom(objects));
    EXPECT_EQ(3, corner.GetValue().x);
    EXPECT_EQ(4, corner.GetValue().y);
}

// A value that does not read keeps the entry's own; so does a missing name.
// Only a text entry forgives what an incremental stream leaves out.
TEST(TSerializableNamedValue, UnreadableValuesKeepTheEntryAndFailOutsideIncrementalTexts)
{
    struct CCase
    {
        bool incremental;
        bool withName;
        bool expectedNumber;
        bool expectedText;
    };
    // The name never changes the result: rows one and two both fail, rows three and four both pass
    // for the text alone. The number fails in each row, incremental or not.
    const CCase cases[] = {
        {false, true, false, false},
        {false, false, false, false},
        {true, true, false, true},
        {true, false, false, true},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "incremental " << c.incremental << ", name " << c.withName);
        CTextStreamDouble stream(c.incremental);
        if (c.withName)
            stream.PutText("name", "read");
        stream.PutText("value", "not a number");

        TSerializableNamedValue<double> number("kept", 2.5);
        EXPECT_EQ(c.expectedNumber, number.DeSerializeFrom(stream));
        EXPECT_STREQ(c.withName ? "read" : "kept", number.GetName());
        EXPECT_EQ(2.5, number.GetValue());

        // Any stored text would read as a valid string, so the text half needs the value gone, not
        // just malformed. The name entry stays as the row set it.
        stream.Node().Remove("value");
        TSerializableNamedValue<CCharString> text("kept", CCharString("old"));
        EXPECT_EQ(c.expectedText, text.DeSerializeFrom(stream));
        EXPECT_STREQ("old", text.GetValue().GetString());
    }
}

} // namespace TSerializableNamedValueTests
