/*
 * Tests a stream object that holds nothing: reads and writes on it fail, and only the attributes
 * pointer and the incremental flag given at construction can be queried. Failure must have no side
 * effects, so the tests fill the out parameters with known values first and compare them
 * afterwards. A recording serializer stands in for nested objects and shows whether the stream
 * called it at all.
 */
#include "Orvex/Serialization/CEmptyDataObject.h"

#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/Serialization/IDeSerialize.h"
#include "Orvex/Serialization/ISerialize.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{

using Orvex::Serialization::CEmptyDataObject;

// Counts its calls in both directions. Its methods return true, so a stream that ran it and passed
// on the result would be caught by the false the tests expect, and runs would no longer be 0.
class CRecordingSerializer : public Orvex::Serialization::ISerialize, public Orvex::Serialization::IDeSerialize
{
public:
    bool SerializeTo(Orvex::Serialization::IWriteDataStream&) const override
    {
        ++runs;
        return true;
    }
    bool DeSerializeFrom(const Orvex::Serialization::IReadDataStream&) override
    {
        ++runs;
        return true;
    }
    // Mutable because SerializeTo is const and still has to count.
    mutable int runs = 0;
};

TEST(CEmptyDataObjectTests, ReportsTheFlagAndAttributesItWasMadeWith)
{
    Orvex::Containers::CNamedAttributes attributes;
    attributes.SetAttribute("ApplicativeContext", "Preset");

    const CEmptyDataObject full(&attributes, false);
    EXPECT_FALSE(full.IsIncremental());
    EXPECT_EQ(full.GetAttributes(), &attributes);

    const CEmptyDataObject incremental(&attributes, true);
    EXPECT_TRUE(incremental.IsIncremental());

    // The default constructor gives a stream that is not incremental and has a null attributes
    // pointer, so callers must check that pointer before use.
    const CEmptyDataObject bare;
    EXPECT_FALSE(bare.IsIncremental());
    EXPECT_EQ(bare.GetAttributes(), nullptr);
}

TEST(CEmptyDataObjectTests, EveryReadFailsAndLeavesOutParametersUntouched)
{
    const CEmptyDataObject stream(nullptr, false);
    // Calling through the base interface tests the virtual functions that real callers reach.
    const Orvex::Serialization::IReadDataStream& reader = stream;

    CRecordingSerializer child;
    EXPECT_FALSE(reader.ReadObject("x", child));
    EXPECT_EQ(child.runs, 0);

    unsigned char marker = 7;
    // A non-null start shows that the failed read does not even clear the pointer.
    unsigned char* data = &marker;
    std::size_t size = 11;
    EXPECT_FALSE(reader.ReadBytes("x", data, size));
    EXPECT_EQ(data, &marker);
    EXPECT_EQ(size, 11u);

    int intSize = 12;
    EXPECT_FALSE(reader.ReadBytes("x", data, intSize));
    EXPECT_EQ(data, &marker);
    EXPECT_EQ(intSize, 12);

    unsigned char buffer[4] = {1, 2, 3, 4};
    std::size_t bufferSize = sizeof(buffer);
    // Neither the size nor the bytes change, so this failure, unlike one from a buffer that is too
    // small, gives no length to retry with.
    EXPECT_FALSE(reader.ReadBytes("x", static_cast<void*>(buffer), bufferSize));
    EXPECT_EQ(bufferSize, sizeof(buffer));
    EXPECT_EQ(buffer[0], 1);

    char text[] = "keep";
    char* textPointer = text;
    EXPECT_FALSE(reader.ReadString("x", textPointer));
    EXPECT_EQ(textPointer, text);

    double d = 1.5;
    float f = 2.5f;
    std::int64_t i64 = 3;
    std::int32_t i32 = 4;
    bool b = true;
    EXPECT_FALSE(reader.ReadDouble("x", d));
    EXPECT_FALSE(reader.ReadFloat("x", f));
    EXPECT_FALSE(reader.ReadInt64("x", i64));
    EXPECT_FALSE(reader.ReadInt("x", i32));
    EXPECT_FALSE(reader.ReadBool("x", b));
    EXPECT_EQ(d, 1.5);
    EXPECT_EQ(f, 2.5f);
    EXPECT_EQ(i64, 3);
    EXPECT_EQ(i32, 4);
    EXPECT_TRUE(b);

    // Null names are no different.
    EXPECT_FALSE(reader.ReadDouble(nullptr, d));
}

// WriteObject must fail without calling the child, since a serializer may have side effects of its
// own.
TEST(CEmptyDataObjectTests, EveryWriteFailsWithoutRunningSerializers)
{
    CEmptyDataObject stream(nullptr, false);
    Orvex::Serialization::IWriteDataStream& writer = stream;

    CRecordingSerializer child;
    EXPECT_FALSE(writer.WriteObject("x", child));
    EXPECT_EQ(child.runs, 0);
    const unsigned char bytes[2] = {1, 2};
    EXPECT_FALSE(writer.WriteBytes("x", bytes, sizeof(bytes)));
    EXPECT_FALSE(writer.WriteString("x", "text"));
    EXPECT_FALSE(writer.WriteDouble("x", 1.0));
    EXPECT_FALSE(writer.WriteFloat("x", 1.0f));
    EXPECT_FALSE(writer.WriteInt64("x", 1));
    EXPECT_FALSE(writer.WriteInt("x", 1));
    EXPECT_FALSE(writer.WriteBool("x", true));

    // Reading after the failed writes confirms that none of them left a value behind.
    double d = 0.0;
    EXPECT_FALSE(stream.ReadDouble("x", d));
}

} // namespace
