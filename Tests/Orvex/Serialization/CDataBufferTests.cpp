/*
 * Tests a holder that keeps one value at a time along with a kind code from 0 to 8. The value can
 * be read back by a typed call, stored in a data object as a "type" and "value" pair, or packed
 * into bytes. The byte form starts with the kind code; a plain value adds an eight-byte length,
 * low byte first, and its payload, while a nested object follows its code directly. Several tests
 * put an old value in the holder first, because failures differ in whether they keep that value or
 * leave the holder at eNone.
 */
#include "Orvex/Serialization/CDataBuffer.h"

#include "Orvex/Runtime/CObjectsFactory.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/CReadDataStreamAttribute.h"
#include "Orvex/Serialization/MemDataTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace
{

using namespace OrvexTests::MemData;
using Orvex::Serialization::CReadDataStreamAttribute;

// A case supplies three things: a function that writes one value, the type code expected
// afterwards, and a check of what reads back. The same check serves the original holder, a copy
// and a named value in a stream, so the routes cannot drift apart unnoticed.
class CDataBufferValueTest : public testing::TestWithParam<SValueCase>
{
};

TEST_P(CDataBufferValueTest, HolderWriteReadsBackWithItsKind)
{
    CDataBuffer buffer;
    ASSERT_TRUE(GetParam().write(buffer));
    EXPECT_EQ(buffer.GetType(), GetParam().type);
    GetParam().expect(buffer);
}

TEST_P(CDataBufferValueTest, BinaryFormRoundTrips)
{
    CDataBuffer buffer;
    ASSERT_TRUE(GetParam().write(buffer));
    const Bytes form = ToBinary(buffer);
    // Nine is one byte of kind code plus eight bytes of length, so a four-byte Int32 takes 13
    // bytes.
    EXPECT_EQ(form.size(), 9 + buffer.GetLength());
    EXPECT_EQ(form[0], GetParam().type);

    const auto input = ExactCopy(form);
    CDataBuffer copy;
    // The size goes in as the number of bytes available and comes back as the number consumed.
    std::size_t size = form.size();
    ASSERT_TRUE(copy.ReadBinary(input.get(), size));
    EXPECT_EQ(size, form.size());
    EXPECT_EQ(copy.GetType(), GetParam().type);
    GetParam().expect(copy);
}

TEST_P(CDataBufferValueTest, SerializableFormRoundTripsThroughAnotherDataObject)
{
    CDataBuffer buffer;
    ASSERT_TRUE(GetParam().write(buffer));
    CMemDataObject node;
    ASSERT_TRUE(buffer.SerializeTo(node));

    CDataBuffer copy;
    // The copy starts with a value of its own, so the checks below show that reading replaces both
    // the old value and its kind.
    ASSERT_TRUE(copy.WriteString("to be replaced"));
    ASSERT_TRUE(copy.DeSerializeFrom(node));
    EXPECT_EQ(copy.GetType(), GetParam().type);
    GetParam().expect(copy);
}

TEST_P(CDataBufferValueTest, WriteToStoresTheValueUnderItsName)
{
    CDataBuffer buffer;
    ASSERT_TRUE(GetParam().write(buffer));
    CMemDataObject node;
    // Unlike SerializeTo, the caller picks the name here, and the value can be read directly under
    // it.
    ASSERT_TRUE(buffer.WriteTo(node, "v"));
    GetParam().expect(CReadDataStreamAttribute(node, "v"));
}

// CaseName supplies the suffix of each test's name. GoogleTest needs these suffixes to be unique
// and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(AllKinds, CDataBufferValueTest, testing::ValuesIn(AllValueCases()), CaseName);

TEST(CDataBuffer, ReadsAreStrictAboutTheKind)
{
    CDataBuffer buffer;
    ASSERT_TRUE(buffer.WriteInt(5));
    std::int32_t i = 0;
    // The starting values differ from 5 and from zero, so a failed read that converted the stored
    // integer or cleared its target would show in the comparisons below.
    std::int64_t wide = 77;
    double d = 1.5;
    float f = 2.5f;
    bool b = true;
    char* text = nullptr;
    unsigned char* bytes = nullptr;
    std::size_t size = 3;
    EXPECT_TRUE(buffer.ReadInt(i));
    EXPECT_EQ(i, 5);
    EXPECT_FALSE(buffer.ReadInt64(wide));
    EXPECT_FALSE(buffer.ReadDouble(d));
    EXPECT_FALSE(buffer.ReadFloat(f));
    EXPECT_FALSE(buffer.ReadBool(b));
    EXPECT_FALSE(buffer.ReadString(text));
    EXPECT_FALSE(buffer.ReadBytes(bytes, size));
    // The void* overload fills a caller's buffer. For a byte value a null pointer asks for the
    // length, but the holder has an Int32, so the call fails and size stays 3.
    EXPECT_FALSE(buffer.ReadBytes(static_cast<void*>(nullptr), size));
    // Failed reads leave the caller's variables alone.
    EXPECT_EQ(wide, 77);
    EXPECT_EQ(d, 1.5);
    EXPECT_EQ(f, 2.5f);
    EXPECT_TRUE(b);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(bytes, nullptr);
    EXPECT_EQ(size, 3u);
}

// The length counts the terminating NUL: "abc" gives 3 + 1 = 4. That is what separates an empty
// text, which still holds its NUL, from a null text of length 0.
TEST(CDataBuffer, StringKeepsItsNulInTheLength)
{
    CDataBuffer buffer;
    ASSERT_TRUE(buffer.WriteString("abc"));
    EXPECT_EQ(buffer.GetType(), CDataBuffer::eString);
    EXPECT_EQ(buffer.GetLength(), 4u);

    // A text without data reads as null.
    ASSERT_TRUE(buffer.WriteString(nullptr));
    EXPECT_EQ(buffer.GetLength(), 0u);
    EXPECT_TRUE(buffer.IsEqual(static_cast<const char*>(nullptr)));
    char sentinel = 'x';
    // Starting from a non-null pointer proves that the successful read itself stored the null.
    char* text = &sentinel;
    ASSERT_TRUE(buffer.ReadString(text));
    EXPECT_EQ(text, nullptr);
}

TEST(CDataBuffer, EmptyByteValueReadsAsNull)
{
    CDataBuffer buffer;
    ASSERT_TRUE(buffer.WriteBytes(nullptr, 0));
    unsigned char sentinel = 0;
    unsigned char* data = &sentinel;
    std::size_t size = 9;
    ASSERT_TRUE(buffer.ReadBytes(data, size));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);

    // The overload with an int size must give the same null pointer and zero size as the one with
    // std::size_t.
    unsigned char* narrow = &sentinel;
    int narrowSize = 9;
    ASSERT_TRUE(buffer.ReadBytes(narrow, narrowSize));
    EXPECT_EQ(narrow, nullptr);
    EXPECT_EQ(narrowSize, 0);
}

TEST(CDataBuffer, WriteBytesRefusesNullDataWithASize)
{
    CDataBuffer buffer;
    ASSERT_TRUE(buffer.WriteInt(3));
    // The arguments are refused before the old value is dropped, so the integer 3 is still
    // readable. Null with size 0 is a different case: it is a valid empty byte value and does
    // replace the integer.
    EXPECT_FALSE(buffer.WriteBytes(nullptr, 4));
    std::int32_t value = 0;
    EXPECT_TRUE(buffer.ReadInt(value));
    EXPECT_EQ(value, 3);

    EXPECT_TRUE(buffer.WriteBytes(nullptr, 0));
    EXPECT_EQ(buffer.GetType(), CDataBuffer::eBytes);
    EXPECT_EQ(buffer.GetLength(), 0u);
}

TEST(CDataBuffer, WriteBytesFromItsOwnPayloadKeepsTheBytes)
{
    CDataBuffer buffer;
    const unsigned char original[] = {1, 2, 3, 4};
    ASSERT_TRUE(buffer.WriteBytes(original, sizeof(original)));
    unsigned char* copy = nullptr;
    std::size_t size = 0;
    // This overload hands out an array that the caller releases with delete[]. Writing it back
    // whole and then with size 2 leaves just {1, 2}, since a write replaces the length along with
    // the bytes.
    ASSERT_TRUE(buffer.ReadBytes(copy, size));
    ASSERT_TRUE(buffer.WriteBytes(copy, size));
    ASSERT_TRUE(buffer.WriteBytes(copy, 2));
    delete[] copy;
    EXPECT_TRUE(buffer.IsEqual(original, 2));
}

TEST(CDataBuffer, CallerBufferReadFollowsTheTwoCallRule)
{
    CDataBuffer buffer;
    const unsigned char data[] = {9, 8, 7, 6, 5};
    ASSERT_TRUE(buffer.WriteBytes(data, sizeof(data)));

    std::size_t size = 0;
    // First call of the pair: a null buffer succeeds and reports the length needed.
    EXPECT_TRUE(buffer.ReadBytes(static_cast<void*>(nullptr), size));
    EXPECT_EQ(size, 5u);

    unsigned char small[4] = {};
    size = sizeof(small);
    // A buffer of 4 is too small for 5 bytes. The call fails but still reports 5, so the caller
    // can allocate and try again.
    EXPECT_FALSE(buffer.ReadBytes(static_cast<void*>(small), size));
    EXPECT_EQ(size, 5u);

    unsigned char large[8] = {};
    size = sizeof(large);
    // With 8 bytes of room the read succeeds, and size drops from the capacity to the 5 bytes
    // copied.
    EXPECT_TRUE(buffer.ReadBytes(static_cast<void*>(large), size));
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(std::memcmp(large, data, 5), 0);

    ASSERT_TRUE(buffer.WriteBytes(nullptr, 0));
    size = 99;
    // An empty value is a success even with a real buffer; size must fall from 99 to 0 so that the
    // caller does not use stale bytes.
    EXPECT_TRUE(buffer.ReadBytes(static_cast<void*>(large), size));
    EXPECT_EQ(size, 0u);
}

// The kind counts as part of the value. 0.5 is exact in both float and double, and 7 fits both
// integer widths, so those mismatches can come only from the kind.
TEST(CDataBuffer, IsEqualComparesKindAndValue)
{
    CDataBuffer f64;
    f64.WriteDouble(0.5);
    CDataBuffer f32;
    f32.WriteFloat(0.5f);
    CDataBuffer nan;
    nan.WriteDouble(std::nan(""));
    CDataBuffer i32;
    i32.WriteInt(7);
    CDataBuffer i64;
    i64.WriteInt64(7);
    CDataBuffer flag;
    flag.WriteBool(true);
    CDataBuffer text;
    text.WriteString("abc");
    CDataBuffer emptyText;
    emptyText.WriteString("");
    CDataBuffer bytes;
    const unsigned char data[] = {1, 2, 3};
    bytes.WriteBytes(data, 3);
    CDataBuffer noBytes;
    noBytes.WriteBytes(nullptr, 0);

    EXPECT_TRUE(f64.IsEqual(0.5));
    EXPECT_FALSE(f64.IsEqual(0.5f));
    EXPECT_TRUE(f32.IsEqual(0.5f));
    EXPECT_FALSE(f32.IsEqual(0.5));
    // A stored NaN matches NaN here, although a plain == between two NaNs is false.
    EXPECT_TRUE(nan.IsEqual(std::nan("")));
    EXPECT_FALSE(nan.IsEqual(0.0));
    EXPECT_FALSE(f64.IsEqual(std::nan("")));
    EXPECT_TRUE(i32.IsEqual(std::int32_t{7}));
    EXPECT_FALSE(i32.IsEqual(std::int64_t{7}));
    EXPECT_TRUE(i64.IsEqual(std::int64_t{7}));
    EXPECT_FALSE(i64.IsEqual(std::int32_t{7}));
    EXPECT_TRUE(flag.IsEqual(true));
    EXPECT_FALSE(flag.IsEqual(false));
    EXPECT_TRUE(text.IsEqual("abc"));
    EXPECT_FALSE(text.IsEqual("abcd"));
    EXPECT_FALSE(text.IsEqual("ab"));
    EXPECT_FALSE(text.IsEqual(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(emptyText.IsEqual(""));
    // An empty text holds one NUL and a null text holds nothing, so the two must not compare
    // equal.
    EXPECT_FALSE(emptyText.IsEqual(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(bytes.IsEqual(data, 3));
    EXPECT_FALSE(bytes.IsEqual(data, 2));
    // Null data with a nonzero size has no bytes to compare, so the answer is false even though
    // the length matches.
    EXPECT_FALSE(bytes.IsEqual(nullptr, 3));
    EXPECT_TRUE(noBytes.IsEqual(nullptr, 0));
    EXPECT_FALSE(noBytes.IsEqual(data, 3));
    EXPECT_FALSE(text.IsEqual(data, 3));
}

// The second WriteObject adds to the nested object instead of starting a new one, so "a" from the
// first call is still there beside "b". A caller that needs a clean object cannot rely on
// WriteObject to clear it.
TEST(CDataBuffer, WriteObjectKeepsTheNestedObjectItAlreadyHolds)
{
    CDataBuffer buffer;
    const CFunctionSerializer writeA([](IWriteDataStream& s) { return s.WriteInt("a", 1); });
    const CFunctionSerializer writeB([](IWriteDataStream& s) { return s.WriteInt("b", 2); });
    ASSERT_TRUE(buffer.WriteObject(writeA));
    ASSERT_TRUE(buffer.WriteObject(writeB));
    EXPECT_EQ(buffer.GetType(), CDataBuffer::eObject);

    std::int32_t a = 0;
    std::int32_t b = 0;
    CFunctionDeSerializer reader([&](const IReadDataStream& s) { return s.ReadInt("a", a) && s.ReadInt("b", b); });
    ASSERT_TRUE(buffer.ReadObject(reader));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
}

// Once the serializer runs, the integer 4 is already gone. Its false result is passed on, but what
// it wrote before failing stays readable, so a failed WriteObject is not rolled back.
TEST(CDataBuffer, WriteObjectReportsTheSerializersFailureButKeepsTheObject)
{
    CDataBuffer buffer;
    buffer.WriteInt(4);
    const CFunctionSerializer failing([](IWriteDataStream& s) {
        s.WriteInt("partial", 1);
        return false;
    });
    EXPECT_FALSE(buffer.WriteObject(failing));
    EXPECT_EQ(buffer.GetType(), CDataBuffer::eObject);
    std::int32_t partial = 0;
    CFunctionDeSerializer reader([&](const IReadDataStream& s) { return s.ReadInt("partial", partial); });
    EXPECT_TRUE(buffer.ReadObject(reader));
    EXPECT_EQ(partial, 1);
}

TEST(CDataBuffer, NestedObjectCarriesTheBuffersAttributes)
{
    const CContextAttributes context;
    // Holding the address as a pointer to the interface lets the comparisons below use one pointer
    // type. The context is declared before the buffer and therefore outlives it.
    const Orvex::Containers::IConstNamedAttributes* attributes = &context;
    CDataBuffer buffer(0, attributes);
    const Orvex::Containers::IConstNamedAttributes* seen = nullptr;
    const CFunctionSerializer noting([&](IWriteDataStream& s) {
        seen = s.GetAttributes();
        return true;
    });
    ASSERT_TRUE(buffer.WriteObject(noting));
    EXPECT_EQ(seen, attributes);
    EXPECT_EQ(buffer.GetAttributes(), attributes);
}

// A holder without a value has no "value" entry to write. Reading the form back is still a
// success, and it clears the integer that the copy held.
TEST(CDataBuffer, NoneSerializesOnlyItsTypeAndReadsBackEmpty)
{
    CDataBuffer none;
    CMemDataObject node;
    ASSERT_TRUE(none.SerializeTo(node));
    EXPECT_TRUE(node.HasValue("type"));
    EXPECT_FALSE(node.HasValue("value"));
    char* type = nullptr;
    ASSERT_TRUE(node.ReadString("type", type));
    EXPECT_STREQ(type, "None");
    delete[] type;

    CDataBuffer copy;
    copy.WriteInt(8);
    EXPECT_TRUE(copy.DeSerializeFrom(node));
    EXPECT_EQ(copy.GetType(), CDataBuffer::eNone);
}

TEST(CDataBuffer, TypeNamesAreTheNineKinds)
{
    // The position in this array is the kind code, the same number that opens the byte form: 2 for
    // Bool, 6 for String. A new kind needs an entry here, or the loop would read past the end of
    // the array.
    const char* const expected[] = {"None",    "Object", "Bool",  "Int32", "Float32",
                                    "Float64", "String", "Bytes", "Int64"};
    for (std::int32_t code = 0; code < CDataBuffer::kTypeCount; ++code)
        EXPECT_STREQ(CDataBuffer::GetTypeName(code), expected[code]);
    // Codes just outside 0 to 8 give null, so a caller has to test the name before using it.
    EXPECT_EQ(CDataBuffer::GetTypeName(9), nullptr);
    EXPECT_EQ(CDataBuffer::GetTypeName(-1), nullptr);
}

// The type name is settled before the old value is touched. An unknown name, or no name in a
// stream that is not incremental, therefore fails with the integer 6 intact.
TEST(CDataBuffer, DeSerializeFromAnUnknownTypeFailsAndKeepsTheValue)
{
    CMemDataObject node;
    node.WriteString("type", "Float128");
    node.WriteDouble("value", 1.0);
    CDataBuffer buffer;
    buffer.WriteInt(6);
    EXPECT_FALSE(buffer.DeSerializeFrom(node));
    EXPECT_TRUE(buffer.IsEqual(std::int32_t{6}));

    CMemDataObject noType;
    EXPECT_FALSE(buffer.DeSerializeFrom(noType));
    EXPECT_TRUE(buffer.IsEqual(std::int32_t{6}));
}

// Here the type name is known, so the old value has already been given up when reading "value"
// fails. The holder ends at eNone and does not go back to 2.0.
TEST(CDataBuffer, DeSerializeFromAValueOfTheWrongKindEmptiesTheValue)
{
    CMemDataObject node;
    node.WriteString("type", "Float64");
    node.WriteInt("value", 3); // the memory object does not convert kinds
    CDataBuffer buffer;
    buffer.WriteDouble(2.0);
    EXPECT_FALSE(buffer.DeSerializeFrom(node));
    EXPECT_EQ(buffer.GetType(), CDataBuffer::eNone);
}

// In an incremental stream a missing entry means no change. With "Int32" named and no value given,
// a holder of 11 keeps it and reports success; a holder of text has no Int32 to keep, so it fails
// and ends empty.
TEST(CDataBuffer, IncrementalStreamWithoutValueKeepsAValueOfTheNamedKind)
{
    CMemDataObject node;
    node.WriteString("type", "Int32");
    CIncrementalView incremental(node);

    CDataBuffer sameKind;
    sameKind.WriteInt(11);
    EXPECT_TRUE(sameKind.DeSerializeFrom(incremental));
    EXPECT_TRUE(sameKind.IsEqual(std::int32_t{11}));

    CDataBuffer otherKind;
    otherKind.WriteString("old");
    EXPECT_FALSE(otherKind.DeSerializeFrom(incremental));
    EXPECT_EQ(otherKind.GetType(), CDataBuffer::eNone);

    // Without "type" an incremental read uses the current kind.
    CMemDataObject valueOnly;
    valueOnly.WriteInt("value", 12);
    CIncrementalView incrementalValue(valueOnly);
    // The holder is still an Int32 from the first step, which tells the read how to interpret the
    // bare value 12.
    EXPECT_TRUE(sameKind.DeSerializeFrom(incrementalValue));
    EXPECT_TRUE(sameKind.IsEqual(std::int32_t{12}));
}

TEST(CDataBuffer, ObjectValueRoundTripsThroughTheSerializableForm)
{
    CDataBuffer buffer;
    buffer.WriteObject(CFunctionSerializer(
        [](IWriteDataStream& s) { return s.WriteString("name", "inner") && s.WriteDouble("gain", -6.0); }));
    CMemDataObject node;
    ASSERT_TRUE(buffer.SerializeTo(node));

    CDataBuffer copy;
    ASSERT_TRUE(copy.DeSerializeFrom(node));
    ASSERT_EQ(copy.GetType(), CDataBuffer::eObject);
    char* name = nullptr;
    double gain = 0.0;
    // ReadString allocates the text it returns, which is why name is released with delete[] at the
    // end. The gain of -6.0 is exact in binary, so comparing with plain equality is enough.
    CFunctionDeSerializer reader(
        [&](const IReadDataStream& s) { return s.ReadString("name", name) && s.ReadDouble("gain", gain); });
    ASSERT_TRUE(copy.ReadObject(reader));
    EXPECT_STREQ(name, "inner");
    EXPECT_EQ(gain, -6.0);
    delete[] name;
}

TEST(CDataBuffer, BoolTrueHasTheTenByteBinaryForm)
{
    CDataBuffer buffer;
    buffer.WriteBool(true);
    // Byte by byte: code 2, then the length 1 in eight bytes with the low byte first, then the
    // payload 1. That makes 1 + 8 + 1 = 10.
    EXPECT_EQ(ToBinary(buffer), (Bytes{0x02, 1, 0, 0, 0, 0, 0, 0, 0, 0x01}));
}

TEST(CDataBuffer, BinaryFormOfAnObjectIsTheCodeAndTheNestedForm)
{
    CDataBuffer buffer;
    buffer.WriteObject(CFunctionSerializer([](IWriteDataStream&) { return true; }));
    // An empty nested object takes 12 bytes, four letters and eight zeros, so the total is 1 + 12
    // = 13. No separate length stands between the code and the nested form.
    EXPECT_EQ(buffer.GetBinarySize(), 13u);
    EXPECT_EQ(ToBinary(buffer), (Bytes{0x01, 'O', 'v', 'M', 'm', 0, 0, 0, 0, 0, 0, 0, 0}));
}

// Tries each capacity from 0 to 14 against the 15 bytes needed: nine of header, five letters and
// the NUL. A short capacity fails and sets size to 0, so nothing counts as written.
TEST(CDataBuffer, WriteBinaryFailsWhenTheCapacityIsShort)
{
    CDataBuffer buffer;
    buffer.WriteString("hello");
    const std::size_t needed = buffer.GetBinarySize();
    ASSERT_EQ(needed, 15u);
    Bytes out(needed);
    for (std::size_t capacity = 0; capacity < needed; ++capacity)
    {
        std::size_t size = capacity;
        EXPECT_FALSE(buffer.WriteBinary(out.data(), size)) << capacity;
        EXPECT_EQ(size, 0u);
    }
    std::size_t size = needed;
    EXPECT_TRUE(buffer.WriteBinary(out.data(), size));
    EXPECT_EQ(size, needed);
    size = needed;
    // Null is not a size query here, unlike in ReadBytes; GetBinarySize answers that question.
    EXPECT_FALSE(buffer.WriteBinary(nullptr, size));
}

struct SMalformedValue
{
    // Used as the test's name suffix, so it must be unique and made of letters and digits.
    const char* label;
    Bytes input;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// SMalformedValue. Failures then print the label rather than a dump of the struct.
void PrintTo(const SMalformedValue& row, std::ostream* os)
{
    *os << row.label;
}

// Builds the byte form of a plain value. The length is written as given and not checked against
// the payload, which lets the table below state false lengths.
Bytes ValueForm(unsigned char type, std::uint64_t length, const Bytes& payload)
{
    Bytes out{type};
    AppendUInt64(out, length);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

class CDataBufferMalformedTest : public testing::TestWithParam<SMalformedValue>
{
};

// Unlike the refused WriteBytes call, a failed ReadBinary does not keep the old value: the integer
// 1 is lost, and a size of 0 says that nothing was consumed.
TEST_P(CDataBufferMalformedTest, ReadBinaryFailsLeavingNone)
{
    const Bytes& form = GetParam().input;
    const auto input = ExactCopy(form);
    CDataBuffer buffer;
    buffer.WriteInt(1);
    std::size_t size = form.size();
    EXPECT_FALSE(buffer.ReadBinary(form.empty() ? nullptr : input.get(), size));
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(buffer.GetType(), CDataBuffer::eNone);
}

// The rows cover unknown codes, headers cut short, lengths past the input and payloads of the
// wrong size for their kind. Even None needs its eight length bytes, so a lone 0x00 fails.
// HugeLength guards the bounds check against wrapping: with a 64-bit size, 9 plus the largest
// length comes to 8, which would seem to fit the 13 bytes given. A text with a payload must end in
// NUL, so "hi" in two bytes is refused.
INSTANTIATE_TEST_SUITE_P(
    Table, CDataBufferMalformedTest,
    testing::Values(SMalformedValue{"NoBytes", {}}, SMalformedValue{"TypeCode9", ValueForm(9, 0, {})},
                    SMalformedValue{"TypeCode255", ValueForm(255, 0, {})}, SMalformedValue{"LoneBytesCode", {0x07}},
                    SMalformedValue{"LoneNoneCode", {0x00}}, SMalformedValue{"LoneObjectCode", {0x01}},
                    SMalformedValue{"ObjectWithBadMagic", {0x01, 'O', 'v', 'M', 'x', 0, 0, 0, 0, 0, 0, 0, 0}},
                    SMalformedValue{"LengthCutShort", {0x03, 4, 0, 0}},
                    SMalformedValue{"LengthPastTheEnd", ValueForm(7, 100, Bytes(20, 0xAB))},
                    SMalformedValue{"HugeLength", ValueForm(7, ~std::uint64_t{0}, Bytes(4, 0))},
                    SMalformedValue{"Int32OfThreeBytes", ValueForm(3, 3, {1, 2, 3})},
                    SMalformedValue{"Float64OfFourBytes", ValueForm(5, 4, {1, 2, 3, 4})},
                    SMalformedValue{"BoolOfTwoBytes", ValueForm(2, 2, {1, 1})},
                    SMalformedValue{"NoneWithAPayload", ValueForm(0, 1, {0})},
                    SMalformedValue{"TextWithoutItsNul", ValueForm(6, 2, {'h', 'i'})}),
    [](const testing::TestParamInfo<SMalformedValue>& info) { return std::string(info.param.label); });

// The form is 9 + 4 = 13 bytes and the input has 14. The trailing 0xEE stays unread, so a caller
// can go on from the returned size to whatever follows.
TEST(CDataBuffer, ReadBinaryConsumesOnlyItsOwnForm)
{
    Bytes form = ValueForm(3, 4, {7, 0, 0, 0});
    form.push_back(0xEE);
    const auto input = ExactCopy(form);
    CDataBuffer buffer;
    std::size_t size = form.size();
    ASSERT_TRUE(buffer.ReadBinary(input.get(), size));
    EXPECT_EQ(size, 13u);
    EXPECT_TRUE(buffer.IsEqual(std::int32_t{7}));
}

TEST(CDataBuffer, TextWithoutDataReadsFromAZeroLength)
{
    const Bytes form = ValueForm(6, 0, {});
    CDataBuffer buffer;
    std::size_t size = form.size();
    // The temporary copy lives until the full expression with the call ends, so the pointer is
    // valid while ReadBinary runs. The checks after it use only the holder.
    ASSERT_TRUE(buffer.ReadBinary(ExactCopy(form).get(), size));
    EXPECT_EQ(buffer.GetType(), CDataBuffer::eString);
    EXPECT_TRUE(buffer.IsEqual(static_cast<const char*>(nullptr)));
}

TEST(CDataBuffer, IsRegisteredWithTheObjectFactoryAsItself)
{
    const char* guid = Orvex::Runtime::GUIDs::Class::CDataBuffer;
    EXPECT_STREQ(guid, "{E39EF26D-BED5-40a7-8E3F-F563B4FC5CCE}");
    ASSERT_TRUE(Orvex::Runtime::IsClassRegistered(guid, guid));
    // The same GUID is passed for both arguments and the result is cast to the concrete class. The
    // unique_ptr takes ownership and deletes the object when the test ends.
    std::unique_ptr<CDataBuffer> created(static_cast<CDataBuffer*>(Orvex::Runtime::CreateObject(guid, guid)));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetType(), CDataBuffer::eNone);
    EXPECT_EQ(created->GetAttributes(), nullptr);
    EXPECT_STREQ(created->GetClassGUID(), guid);
    EXPECT_FALSE(created->IsIncremental());
}

} // namespace
