/*
 * Checks how a single parameter or string value travels between a capture object and one named
 * slot of a data stream. A serializer or deserializer wraps a pointer to the object, an attribute
 * holder ties the stream to the slot name, and the returned bool tells whether the transfer counts
 * as a success. The cases run against a full memory stream and an incremental XML one, because a
 * missing or unusable value has a different outcome in each.
 */
#include "Orvex/DataModel/Serialization/ModelValueDeSerializer.h"
#include "Orvex/DataModel/Serialization/ModelValueSerializer.h"

#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CCaptureString.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/CReadDataStreamAttribute.h"
#include "Orvex/Serialization/CWriteDataStreamAttribute.h"

#include "SerializersTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using Orvex::DataModel::ICaptureParam;
using Orvex::DataModel::ICaptureString;
using Orvex::DataModel::IConstCaptureParam;
using Orvex::DataModel::IConstCaptureString;
using Orvex::DataModel::Objects::CCaptureParam;
using Orvex::DataModel::Objects::CCaptureString;
using Orvex::Serialization::CMemDataObject;
using Orvex::Serialization::CReadDataStreamAttribute;
using Orvex::Serialization::CWriteDataStreamAttribute;
using Orvex::Serialization::IReadDataStream;
using Orvex::Serialization::ModelValueDeSerializer;
using Orvex::Serialization::ModelValueSerializer;
using OrvexTest::Serializers::CIncrementalXml;

// The range of -10 to 10 covers the values these tests set or store in a gain. The default 0.25 is
// used for none of them, so finding 0.25 after a read means that the reset to the default took
// place.
void MakeGain(CCaptureParam& param, double value)
{
    param.GetEditableInfo().SetMin(-10.0);
    param.GetEditableInfo().SetMax(10.0);
    param.GetEditableInfo().SetDefault(0.25);
    param.SetValue(value);
}

// The outcome shows up in two places, the returned bool and param itself, which is changed through
// the pointer. Check both, since a failed read can still change param by resetting it to its
// default.
bool ReadParam(const IReadDataStream& stream, const char* name, CCaptureParam& param)
{
    ModelValueDeSerializer<ICaptureParam> reader(&param);
    const CReadDataStreamAttribute holder(stream, name);
    return reader.DeSerialize(holder);
}

bool ReadText(const IReadDataStream& stream, const char* name, CCaptureString& text)
{
    ModelValueDeSerializer<ICaptureString> reader(&text);
    const CReadDataStreamAttribute holder(stream, name);
    return reader.DeSerialize(holder);
}

TEST(ModelValueSerializer, ParameterAndStringRoundTripThroughAMemoryObject)
{
    CCaptureParam gain;
    MakeGain(gain, -3.5);
    CCaptureString title("Lead \"synth\" <1>");

    CMemDataObject stream;
    {
        CWriteDataStreamAttribute gainHolder(stream, "gain");
        ASSERT_TRUE(ModelValueSerializer<IConstCaptureParam>(&gain).Serialize(gainHolder));
        CWriteDataStreamAttribute titleHolder(stream, "title");
        ASSERT_TRUE(ModelValueSerializer<IConstCaptureString>(&title).Serialize(titleHolder));
    }

    CCaptureParam gainCopy;
    // The copies start at 1.0 and "old", so -3.5 and the title can only have come from the stream.
    MakeGain(gainCopy, 1.0);
    CCaptureString titleCopy("old");
    EXPECT_TRUE(ReadParam(stream, "gain", gainCopy));
    EXPECT_TRUE(ReadText(stream, "title", titleCopy));
    EXPECT_DOUBLE_EQ(gainCopy.GetValue(), -3.5);
    EXPECT_STREQ(titleCopy.GetValue(), "Lead \"synth\" <1>");
}

TEST(ModelValueDeSerializer, WritesThroughItsOwnWriterSide)
{
    CCaptureParam gain;
    MakeGain(gain, 2.0);
    ModelValueDeSerializer<ICaptureParam> serializable(&gain);
    // Calling Serialize through the base reference shows that an object built for reading can also
    // be used where a two-way serializable is expected.
    Orvex::Serialization::IValueSerializable& both = serializable;

    CMemDataObject stream;
    CWriteDataStreamAttribute holder(stream, "gain");
    ASSERT_TRUE(both.Serialize(holder));
    double stored = 0.0;
    ASSERT_TRUE(stream.ReadDouble("gain", stored));
    EXPECT_DOUBLE_EQ(stored, 2.0);
}

// A missing value: a full stream resets to the info's default and fails, an
// incremental one keeps the value and succeeds.
struct MissingCase
{
    // Becomes the suffix of the generated test name, so it must be unique among the cases and use
    // only characters GoogleTest accepts in a name.
    const char* label;
    bool incremental;
    double expectedGain;
    const char* expectedText;
    bool expectedResult;
};

class ModelValueMissing : public ::testing::TestWithParam<MissingCase>
{
};

TEST_P(ModelValueMissing, FollowsTheStreamKind)
{
    const MissingCase& c = GetParam();
    CCaptureParam gain;
    MakeGain(gain, 7.0);
    CCaptureString text("kept");
    text.GetEditableInfo().SetDefault("fallback");

    CMemDataObject full;
    CIncrementalXml incremental;
    // The cast gives both branches of the conditional a common type, so that stream binds to one
    // of the two locals. Neither has been written to, which makes "gain" and "text" missing in
    // both cases.
    const IReadDataStream& stream = c.incremental ? static_cast<const IReadDataStream&>(incremental.stream) : full;

    EXPECT_EQ(ReadParam(stream, "gain", gain), c.expectedResult);
    EXPECT_EQ(ReadText(stream, "text", text), c.expectedResult);
    EXPECT_DOUBLE_EQ(gain.GetValue(), c.expectedGain);
    EXPECT_STREQ(text.GetValue(), c.expectedText);
}

INSTANTIATE_TEST_SUITE_P(Streams, ModelValueMissing,
                         ::testing::Values(MissingCase{"Full", false, 0.25, "fallback", false},
                                           MissingCase{"Incremental", true, 7.0, "kept", true}),
                         [](const ::testing::TestParamInfo<MissingCase>& info) { return info.param.label; });

TEST(ModelValueDeSerializer, ValueOfTheWrongKindCountsAsMissing)
{
    CMemDataObject stream;
    stream.WriteString("gain", "loud");
    CCaptureParam gain;
    MakeGain(gain, 4.0);
    EXPECT_FALSE(ReadParam(stream, "gain", gain));
    EXPECT_DOUBLE_EQ(gain.GetValue(), 0.25);

    CIncrementalXml incremental;
    incremental.document.WriteString("gain", "loud");
    // Sets the gain back to 4.0 after the failed read above left 0.25. The incremental read must
    // then leave 4.0 alone and still succeed.
    MakeGain(gain, 4.0);
    EXPECT_TRUE(ReadParam(incremental.stream, "gain", gain));
    EXPECT_DOUBLE_EQ(gain.GetValue(), 4.0);
}

TEST(ModelValueDeSerializer, IncrementalStreamStillAppliesAStoredValue)
{
    CIncrementalXml incremental;
    incremental.document.WriteDouble("gain", -9.0);
    incremental.document.WriteString("text", "new");
    CCaptureParam gain;
    MakeGain(gain, 1.0);
    CCaptureString text("old");
    EXPECT_TRUE(ReadParam(incremental.stream, "gain", gain));
    EXPECT_TRUE(ReadText(incremental.stream, "text", text));
    EXPECT_DOUBLE_EQ(gain.GetValue(), -9.0);
    EXPECT_STREQ(text.GetValue(), "new");
}

TEST(ModelValueSerializer, NullObjectFailsBothWays)
{
    CMemDataObject stream;
    CWriteDataStreamAttribute writeHolder(stream, "x");
    EXPECT_FALSE(ModelValueSerializer<IConstCaptureParam>(nullptr).Serialize(writeHolder));
    // With a number present in the slot, the failed read below can only be due to the null object,
    // not to a missing value.
    stream.WriteDouble("x", 1.0);
    ModelValueDeSerializer<ICaptureParam> reader(nullptr);
    EXPECT_FALSE(reader.DeSerialize(CReadDataStreamAttribute(stream, "x")));
}

} // namespace
