/*
 * Checks two adapters that tie a stream to one name, so that a value is read or written without
 * passing a name, and then the text storage of the stream double beneath them. The tests put
 * values into a CTextStreamDouble, directly or through a write adapter, and look at the outcome
 * through a read adapter, the stream's own reads or the values and children maps of its node. An
 * adapter works on the stream it was given, so the stream is declared first and has to outlive it.
 */
#include "Orvex/Serialization/CReadDataStreamAttribute.h"
#include "Orvex/Serialization/CWriteDataStreamAttribute.h"

#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/Serialization/ISerializable.h"
#include "Orvex/Serialization/TextStreamDouble.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace
{

using Orvex::Serialization::CReadDataStreamAttribute;
using Orvex::Serialization::CWriteDataStreamAttribute;
using Orvex::Serialization::IReadDataStream;
using Orvex::Serialization::IWriteDataStream;
using OrvexTest::CTextStreamDouble;

// An object with one integer "v".
struct CPoint : Orvex::Serialization::ISerializable
{
    std::int32_t v = 0;
    bool SerializeTo(IWriteDataStream& stream) const override { return stream.WriteInt("v", v); }
    bool DeSerializeFrom(const IReadDataStream& stream) override { return stream.ReadInt("v", v); }
};

TEST(CReadDataStreamAttributeTest, AnEmptyNameReadsTheStreamsOwnNodeAndANameItsSubNode)
{
    // Both nodes hold a "v", 1 in the stream's own node and 2 under "sub", so the number read back
    // tells which node was used.
    CTextStreamDouble stream;
    stream.WriteInt("v", 1);
    CPoint inner;
    inner.v = 2;
    stream.WriteObject("sub", inner);

    CPoint point;
    EXPECT_TRUE(CReadDataStreamAttribute(stream, "").ReadObject(point));
    EXPECT_EQ(point.v, 1);
    EXPECT_TRUE(CReadDataStreamAttribute(stream, "sub").ReadObject(point));
    EXPECT_EQ(point.v, 2);
    // A missing sub-node makes the read fail and leaves the object alone: v still holds the 2 of
    // the read before.
    EXPECT_FALSE(CReadDataStreamAttribute(stream, "absent").ReadObject(point));
    EXPECT_EQ(point.v, 2);
}

TEST(CReadDataStreamAttributeTest, ForwardsEachKindUnderTheKeptName)
{
    CTextStreamDouble stream;
    std::string name = "value";
    CReadDataStreamAttribute holder(stream, name.c_str());
    name = "other"; // the adapter keeps its own copy

    // The value is written after the adapter was built, so the adapter has to look it up at each
    // read. 1.0 is stored as the text "1", which every kind below can parse.
    stream.WriteDouble("value", 1.0);
    std::int32_t asInt = 0;
    EXPECT_TRUE(holder.ReadInt(asInt));
    EXPECT_EQ(asInt, 1);
    double asDouble = 0.0;
    EXPECT_TRUE(holder.ReadDouble(asDouble));
    EXPECT_EQ(asDouble, 1.0);
    float asFloat = 0.0f;
    EXPECT_TRUE(holder.ReadFloat(asFloat));
    std::int64_t asInt64 = 0;
    EXPECT_TRUE(holder.ReadInt64(asInt64));
    EXPECT_EQ(asInt64, 1);
    bool asBool = false;
    EXPECT_TRUE(holder.ReadBool(asBool));
    EXPECT_TRUE(asBool);
    char* text = nullptr;
    // ASSERT stops the test here on failure, before a null pointer reaches the string comparison.
    // The caller owns the returned array, and the unique_ptr releases it with delete[] even if a
    // later check fails.
    ASSERT_TRUE(holder.ReadString(text));
    std::unique_ptr<char[]> ownedText(text);
    EXPECT_STREQ(text, "1");

    const unsigned char bytes[] = {1, 2, 3};
    // Writing bytes under the same name replaces the text "1". Declaring size as int selects the
    // int overload of ReadBytes.
    stream.WriteBytes("value", bytes, sizeof(bytes));
    unsigned char* data = nullptr;
    int size = 0;
    ASSERT_TRUE(holder.ReadBytes(data, size));
    std::unique_ptr<unsigned char[]> ownedData(data);
    ASSERT_EQ(size, 3);
    EXPECT_EQ(0, std::memcmp(data, bytes, 3));
}

TEST(CReadDataStreamAttributeTest, ForwardsTheIncrementalFlagAndTheAttributes)
{
    Orvex::Containers::CNamedAttributes attributes;
    attributes.SetAttribute("ApplicativeContext", "Undo");
    CTextStreamDouble stream(true, &attributes);
    CReadDataStreamAttribute holder(stream, "x");
    EXPECT_TRUE(holder.IsIncremental());
    // Comparing addresses shows that the very same table is handed on, not an equal copy.
    EXPECT_EQ(holder.GetAttributes(), &attributes);
}

TEST(CWriteDataStreamAttributeTest, AnEmptyNameWritesIntoTheStreamItselfAndANameIntoASubNode)
{
    CTextStreamDouble stream;
    CPoint point;
    point.v = 7;
    // With the empty name the point's "v" lands directly among the stream's own values; with "sub"
    // it lands one level down, in a child node.
    EXPECT_TRUE(CWriteDataStreamAttribute(stream, "").WriteObject(point));
    EXPECT_EQ(stream.Node().values.at("v"), "7");
    EXPECT_TRUE(CWriteDataStreamAttribute(stream, "sub").WriteObject(point));
    ASSERT_EQ(stream.Node().children.count("sub"), 1u);
    EXPECT_EQ(stream.Node().children.at("sub")->values.at("v"), "7");
}

TEST(CWriteDataStreamAttributeTest, EachKindGoesUnderTheKeptNameAndReplacesTheOldValue)
{
    CTextStreamDouble stream;
    CWriteDataStreamAttribute holder(stream, "value");
    CPoint point;
    // Starts with a sub-node under the name, so the first case below must remove an object and the
    // later ones a plain value.
    ASSERT_TRUE(holder.WriteObject(point));

    const struct
    {
        // Each row pairs a write with the exact text it must leave. The float nearest to 0.1 is
        // about 0.10000000149, which shows once it is widened to double. The two bytes of "ab"
        // give three Base64 characters and one "=" of padding.
        std::function<bool()> write;
        const char* text;
    } cases[] = {
        {[&] { return holder.WriteString("text"); }, "text"},
        {[&] { return holder.WriteDouble(0.5); }, "0.5"},
        {[&] { return holder.WriteFloat(0.1f); }, "0.10000000149"},
        {[&] { return holder.WriteInt64(-5000000000LL); }, "-5000000000"},
        {[&] { return holder.WriteInt(-3); }, "-3"},
        {[&] { return holder.WriteBool(true); }, "1"},
        {[&] { return holder.WriteBytes("ab", 2); }, "YWI="},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(c.write()) << c.text;
        EXPECT_EQ(stream.Node().children.count("value"), 0u) << "the old sub-node is replaced";
        // One entry in total means that no earlier kind left a value behind.
        ASSERT_EQ(stream.Node().values.size(), 1u);
        EXPECT_EQ(stream.Node().values.at("value"), c.text);
    }
}

// The text form seen through a stream that stores values as text.
TEST(TextFormStreamTest, ADoubleOfOneIsStoredAsOneAndReadsAsAnInteger)
{
    CTextStreamDouble stream;
    ASSERT_TRUE(stream.WriteDouble("x", 1.0));
    EXPECT_EQ(stream.Node().values.at("x"), "1");
    std::int32_t value = 0;
    EXPECT_TRUE(stream.ReadInt("x", value));
    EXPECT_EQ(value, 1);
}

TEST(TextFormStreamTest, BooleansReadFromOneAndZero)
{
    CTextStreamDouble stream;
    stream.PutText("on", "1");
    stream.PutText("off", "0");
    // Both variables start at the opposite of the expected result, so a read that returns true
    // without storing anything is caught.
    bool on = false;
    bool off = true;
    EXPECT_TRUE(stream.ReadBool("on", on));
    EXPECT_TRUE(stream.ReadBool("off", off));
    EXPECT_TRUE(on);
    EXPECT_FALSE(off);
}

TEST(TextFormStreamTest, ANumericReadOfTextWithoutANumberFailsAndKeepsTheVariable)
{
    CTextStreamDouble stream;
    stream.PutText("x", "not a number");
    // Distinct non-default start values reveal a failed read that resets its output to zero or
    // false.
    std::int32_t i = 5;
    std::int64_t l = 6;
    double d = 7.0;
    float f = 8.0f;
    bool b = true;
    EXPECT_FALSE(stream.ReadInt("x", i));
    EXPECT_FALSE(stream.ReadInt64("x", l));
    EXPECT_FALSE(stream.ReadDouble("x", d));
    EXPECT_FALSE(stream.ReadFloat("x", f));
    EXPECT_FALSE(stream.ReadBool("x", b));
    EXPECT_EQ(i, 5);
    EXPECT_EQ(l, 6);
    EXPECT_EQ(d, 7.0);
    EXPECT_EQ(f, 8.0f);
    EXPECT_TRUE(b);

    // Leading digits are enough: 12 is taken and "abc" is ignored.
    stream.PutText("x", "12abc");
    EXPECT_TRUE(stream.ReadInt("x", i));
    EXPECT_EQ(i, 12);
}

TEST(TextFormStreamTest, ReadBytesTwoCallFormThroughAStream)
{
    CTextStreamDouble stream;
    const unsigned char bytes[] = {9, 8, 7, 6};
    ASSERT_TRUE(stream.WriteBytes("b", bytes, sizeof(bytes)));

    // size goes in as the buffer's capacity and comes out as the stored length, so it is set again
    // before each call with a buffer. A null buffer only asks for the length, 4; three bytes are
    // too few, and the call fails but still reports 4.
    std::size_t size = 0;
    EXPECT_TRUE(stream.ReadBytes("b", nullptr, size));
    EXPECT_EQ(size, 4u);
    unsigned char small[3] = {};
    size = sizeof(small);
    EXPECT_FALSE(stream.ReadBytes("b", small, size));
    EXPECT_EQ(size, 4u);
    unsigned char exact[4] = {};
    size = sizeof(exact);
    EXPECT_TRUE(stream.ReadBytes("b", exact, size));
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(0, std::memcmp(exact, bytes, 4));

    // Three characters are not a full Base64 group of four, so decoding fails and data stays null,
    // with nothing to free.
    stream.PutText("bad", "AAA");
    unsigned char* data = nullptr;
    std::size_t dataSize = 0;
    EXPECT_FALSE(stream.ReadBytes("bad", data, dataSize));
    EXPECT_EQ(data, nullptr);
}

TEST(TextFormStreamTest, SubNodeStreamsCarryTheParentsFlagAndAttributes)
{
    Orvex::Containers::CNamedAttributes attributes;
    attributes.SetAttribute("ApplicativeContext", "Preset");
    CTextStreamDouble stream(true, &attributes);

    // Records what the sub-node's stream reports instead of storing data. The members are mutable
    // because SerializeTo is const.
    struct CProbe : Orvex::Serialization::ISerializable
    {
        mutable bool incremental = false;
        mutable const Orvex::Containers::IConstNamedAttributes* seen = nullptr;
        bool SerializeTo(IWriteDataStream& sub) const override
        {
            seen = sub.GetAttributes();
            return true;
        }
        bool DeSerializeFrom(const IReadDataStream& sub) override
        {
            incremental = sub.IsIncremental();
            seen = sub.GetAttributes();
            return true;
        }
    } probe;
    ASSERT_TRUE(stream.WriteObject("sub", probe));
    EXPECT_EQ(probe.seen, &attributes);
    // Cleared so that the check after ReadObject cannot pass on the pointer left by WriteObject.
    probe.seen = nullptr;
    ASSERT_TRUE(stream.ReadObject("sub", probe));
    EXPECT_TRUE(probe.incremental);
    EXPECT_EQ(probe.seen, &attributes);
    EXPECT_STREQ(probe.seen->GetAttribute("ApplicativeContext"), "Preset");
}

} // namespace
