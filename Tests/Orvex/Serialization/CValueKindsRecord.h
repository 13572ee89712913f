/*
 * Provides a record with hard-to-store values and the means to compare it after a round trip. A
 * test takes Sample(), writes it with SerializeTo, reads it into a fresh record with
 * DeSerializeFrom and gives both to ExpectSameRecord. Writing and reading use the same value
 * names, and the nested records and lists go through WriteObject and ReadObject. The free
 * functions copy the arrays a stream hands out and release them, and a small attribute table
 * stands beside the records for tests that need a context.
 */
#pragma once

#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/ISerializable.h"
#include "Orvex/Serialization/IWriteDataStream.h"
#include "Orvex/Serialization/TStdContainerDeSerializer.h"
#include "Orvex/Serialization/TStdContainerSerializer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <list>
#include <memory>
#include <string>
#include <vector>

// Test records shared by the data object tests: one value of every kind, with
// the texts and numbers that text stores tend to lose.
namespace OrvexTest
{

using Orvex::Serialization::IReadDataStream;
using Orvex::Serialization::ISerializable;
using Orvex::Serialization::IWriteDataStream;

// The stream allocates the text with new[] and it is freed here once copied. A successful read
// that yields a null pointer gives "<null>", which keeps it apart from an empty text; a failed
// read leaves the value untouched.
inline bool ReadText(const IReadDataStream& stream, const char* name, std::string& value)
{
    char* text = nullptr;
    if (!stream.ReadString(name, text))
        return false;
    value.assign(text != nullptr ? text : "<null>");
    delete[] text;
    return true;
}

// The text read, "<failed>" when the read fails.
inline std::string ReadString(const IReadDataStream& stream, const char* name)
{
    std::string value = "<untouched>";
    if (!ReadText(stream, name, value))
        return "<failed>";
    return value;
}

inline bool ReadBlock(const IReadDataStream& stream, const char* name, std::vector<unsigned char>& value)
{
    unsigned char* data = nullptr;
    std::size_t size = 0;
    if (!stream.ReadBytes(name, data, size))
        return false;
    // Ownership is taken before the copy, so the array is freed even if assign throws. With a size
    // of 0 the range is empty and the vector is cleared, also when the pointer is null.
    std::unique_ptr<unsigned char[]> owned(data);
    value.assign(data, data + size);
    return true;
}

// The innermost level of nesting.
class CLeafRecord : public ISerializable
{
public:
    std::int32_t id = 0;
    std::string label;

    bool SerializeTo(IWriteDataStream& stream) const override
    {
        return stream.WriteInt("id", id) && stream.WriteString("label", label.c_str());
    }
    bool DeSerializeFrom(const IReadDataStream& stream) override
    {
        return stream.ReadInt("id", id) && ReadText(stream, "label", label);
    }
};

// The middle level: a value beside a further object, so a full record nests three deep and a store
// must find its way back out of each level.
class CBranchRecord : public ISerializable
{
public:
    double weight = 0.0;
    CLeafRecord leaf;

    bool SerializeTo(IWriteDataStream& stream) const override
    {
        return stream.WriteDouble("weight", weight) && stream.WriteObject("leaf", leaf);
    }
    bool DeSerializeFrom(const IReadDataStream& stream) override
    {
        return stream.ReadDouble("weight", weight) && stream.ReadObject("leaf", leaf);
    }
};

class CValueKindsRecord : public ISerializable
{
public:
    std::string text;
    std::string emptyText;
    std::string paddedText;
    std::string blankText;
    std::string unicodeText;
    std::string markupText;
    std::string controlText;
    std::string referenceText;
    double tenth = 0.0;
    double huge = 0.0;
    double denormal = 0.0;
    // Like "no" and emptyBlock below, this starts at a value other than the sample's, so a read
    // that reports success without storing anything is caught by the comparison.
    double negativeZero = 1.0;
    double notANumber = 0.0;
    double infinity = 0.0;
    double negativeInfinity = 0.0;
    float floatTenth = 0.0F;
    float floatNotANumber = 0.0F;
    float floatInfinity = 0.0F;
    std::int64_t int64Min = 0;
    std::int64_t int64Max = 0;
    std::int32_t intMin = 0;
    std::int32_t intMax = 0;
    bool yes = false;
    bool no = true;
    std::vector<unsigned char> block;
    // Filled at first because the sample's block is empty: reading it must remove these three
    // bytes.
    std::vector<unsigned char> emptyBlock{1, 2, 3};
    CBranchRecord branch;
    std::list<std::string> tags;
    std::list<double> gains;

    static CValueKindsRecord Sample()
    {
        CValueKindsRecord record;
        record.text = "Init";
        record.emptyText = "";
        // The outer and the doubled spaces are lost by a store that trims or condenses white
        // space.
        record.paddedText = "  two spaces either side  ";
        // Text of nothing but spaces, which an XML parser may drop entirely or return as empty.
        record.blankText = "   ";
        // UTF-8 characters of two, three and four bytes. The literal is split before the "e"
        // because that letter is a hex digit and would be taken into the escape \x9F.
        record.unicodeText = "Gr\xC3\xBC\xC3\x9F"
                             "e \xE2\x80\x93 \xE9\x9F\xB3 \xF0\x9F\x8E\xB5";
        // Contains all five characters that XML gives a special meaning, and also "]]>", which
        // would end a CDATA section early.
        record.markupText = "<a href=\"x\">Tom & 'Jerry'</a> ]]>";
        // A tab and all three kinds of line end. XML parsers turn a raw \r\n or \r into \n, and
        // white space in attributes into spaces, unless the characters are escaped.
        record.controlText = "tab\there\nline two\r\nline three\rend";
        // Looks like character references but is plain text: it must come back as written and not
        // as "A & <".
        record.referenceText = "&#x41; &amp; &lt;";
        // Has no exact binary form, so a text store needs up to 17 significant digits to get the
        // same bits back.
        record.tenth = 0.1;
        // The largest finite double. Rounded upwards in text, it would read back as infinity.
        record.huge = 1.7976931348623157e308;
        // The smallest positive double, which becomes 0 in a store that does not handle denormals.
        record.denormal = 4.9406564584124654e-324;
        record.negativeZero = -0.0;
        record.notANumber = std::numeric_limits<double>::quiet_NaN();
        record.infinity = std::numeric_limits<double>::infinity();
        record.negativeInfinity = -std::numeric_limits<double>::infinity();
        record.floatTenth = 0.1F;
        record.floatNotANumber = std::numeric_limits<float>::quiet_NaN();
        // The float field takes the negative infinity, so the sign has to survive here too.
        record.floatInfinity = -std::numeric_limits<float>::infinity();
        record.int64Min = std::numeric_limits<std::int64_t>::min();
        // Going through a double would round this to 2^63, one more than the type can hold.
        record.int64Max = std::numeric_limits<std::int64_t>::max();
        record.intMin = std::numeric_limits<std::int32_t>::min();
        record.intMax = std::numeric_limits<std::int32_t>::max();
        record.yes = true;
        record.no = false;
        // Each byte value once, from 255 down to 0. The block therefore ends in a zero byte, which
        // is lost if it is handled as text.
        for (int i = 0; i < 256; ++i)
            record.block.push_back(static_cast<unsigned char>(255 - i));
        record.emptyBlock.clear();
        record.branch.weight = -2.5;
        record.branch.leaf.id = 42;
        record.branch.leaf.label = "  leaf label ";
        // The empty entry in the middle must keep its place, so that three tags come back and not
        // two.
        record.tags = {"first", "", "  third  "};
        record.gains = {0.1, -1e-7, 3.0};
        return record;
    }

    // Each write stands to the left of "&& ok", so it runs even after an earlier one has failed.
    // With the operands swapped, the first failure would skip all later values.
    bool SerializeTo(IWriteDataStream& stream) const override
    {
        bool ok = true;
        ok = stream.WriteString("text", text.c_str()) && ok;
        ok = stream.WriteString("emptyText", emptyText.c_str()) && ok;
        ok = stream.WriteString("paddedText", paddedText.c_str()) && ok;
        ok = stream.WriteString("blankText", blankText.c_str()) && ok;
        ok = stream.WriteString("unicodeText", unicodeText.c_str()) && ok;
        ok = stream.WriteString("markupText", markupText.c_str()) && ok;
        ok = stream.WriteString("controlText", controlText.c_str()) && ok;
        ok = stream.WriteString("referenceText", referenceText.c_str()) && ok;
        ok = stream.WriteDouble("tenth", tenth) && ok;
        ok = stream.WriteDouble("huge", huge) && ok;
        ok = stream.WriteDouble("denormal", denormal) && ok;
        ok = stream.WriteDouble("negativeZero", negativeZero) && ok;
        ok = stream.WriteDouble("notANumber", notANumber) && ok;
        ok = stream.WriteDouble("infinity", infinity) && ok;
        ok = stream.WriteDouble("negativeInfinity", negativeInfinity) && ok;
        ok = stream.WriteFloat("floatTenth", floatTenth) && ok;
        ok = stream.WriteFloat("floatNotANumber", floatNotANumber) && ok;
        ok = stream.WriteFloat("floatInfinity", floatInfinity) && ok;
        ok = stream.WriteInt64("int64Min", int64Min) && ok;
        ok = stream.WriteInt64("int64Max", int64Max) && ok;
        ok = stream.WriteInt("intMin", intMin) && ok;
        ok = stream.WriteInt("intMax", intMax) && ok;
        ok = stream.WriteBool("yes", yes) && ok;
        ok = stream.WriteBool("no", no) && ok;
        ok = stream.WriteBytes("block", block.data(), block.size()) && ok;
        // An empty vector may return a null data pointer, so the stream has to go by the size of
        // 0.
        ok = stream.WriteBytes("emptyBlock", emptyBlock.data(), emptyBlock.size()) && ok;
        ok = stream.WriteObject("branch", branch) && ok;
        // The temporary adapter lives until the call ends. Its entry name "tag" must be the same
        // one that the reader uses.
        ok = stream.WriteObject("tags", Orvex::Serialization::TStdContainerSerializer<std::string>(tags, "tag")) && ok;
        ok = stream.WriteObject("gains", Orvex::Serialization::TStdContainerSerializer<double>(gains, "gain")) && ok;
        return ok;
    }

    // Tries all reads even after a failure, in the same way as SerializeTo, so a failing store
    // still fills in the values it can deliver.
    bool DeSerializeFrom(const IReadDataStream& stream) override
    {
        bool ok = true;
        ok = ReadText(stream, "text", text) && ok;
        ok = ReadText(stream, "emptyText", emptyText) && ok;
        ok = ReadText(stream, "paddedText", paddedText) && ok;
        ok = ReadText(stream, "blankText", blankText) && ok;
        ok = ReadText(stream, "unicodeText", unicodeText) && ok;
        ok = ReadText(stream, "markupText", markupText) && ok;
        ok = ReadText(stream, "controlText", controlText) && ok;
        ok = ReadText(stream, "referenceText", referenceText) && ok;
        ok = stream.ReadDouble("tenth", tenth) && ok;
        ok = stream.ReadDouble("huge", huge) && ok;
        ok = stream.ReadDouble("denormal", denormal) && ok;
        ok = stream.ReadDouble("negativeZero", negativeZero) && ok;
        ok = stream.ReadDouble("notANumber", notANumber) && ok;
        ok = stream.ReadDouble("infinity", infinity) && ok;
        ok = stream.ReadDouble("negativeInfinity", negativeInfinity) && ok;
        ok = stream.ReadFloat("floatTenth", floatTenth) && ok;
        ok = stream.ReadFloat("floatNotANumber", floatNotANumber) && ok;
        ok = stream.ReadFloat("floatInfinity", floatInfinity) && ok;
        ok = stream.ReadInt64("int64Min", int64Min) && ok;
        ok = stream.ReadInt64("int64Max", int64Max) && ok;
        ok = stream.ReadInt("intMin", intMin) && ok;
        ok = stream.ReadInt("intMax", intMax) && ok;
        ok = stream.ReadBool("yes", yes) && ok;
        ok = stream.ReadBool("no", no) && ok;
        ok = ReadBlock(stream, "block", block) && ok;
        ok = ReadBlock(stream, "emptyBlock", emptyBlock) && ok;
        ok = stream.ReadObject("branch", branch) && ok;
        // Reading fills the list through the adapter, so ReadObject gets a named object it can
        // change and not a temporary as on the writing side.
        Orvex::Serialization::TStdContainerDeSerializer<std::string> tagReader(tags, "tag");
        ok = stream.ReadObject("tags", tagReader) && ok;
        Orvex::Serialization::TStdContainerDeSerializer<double> gainReader(gains, "gain");
        ok = stream.ReadObject("gains", gainReader) && ok;
        return ok;
    }
};

// Bit-exact for numbers, so that -0.0 and the NaNs count too.
template <typename T>
bool SameBits(T a, T b)
{
    // With ==, -0.0 would equal 0.0 and a NaN would differ from itself. Comparing bytes suits
    // types without padding, such as float and double.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Uses EXPECT for nearly all fields, so one run reports each difference, with the text in "where"
// telling which round trip it belongs to.
inline void ExpectSameRecord(const CValueKindsRecord& expected, const CValueKindsRecord& actual,
                             const std::string& where)
{
    EXPECT_EQ(actual.text, expected.text) << where;
    EXPECT_EQ(actual.emptyText, expected.emptyText) << where;
    EXPECT_EQ(actual.paddedText, expected.paddedText) << where;
    EXPECT_EQ(actual.blankText, expected.blankText) << where;
    EXPECT_EQ(actual.unicodeText, expected.unicodeText) << where;
    EXPECT_EQ(actual.markupText, expected.markupText) << where;
    EXPECT_EQ(actual.controlText, expected.controlText) << where;
    EXPECT_EQ(actual.referenceText, expected.referenceText) << where;
    EXPECT_TRUE(SameBits(actual.tenth, expected.tenth)) << where << ": " << actual.tenth;
    EXPECT_TRUE(SameBits(actual.huge, expected.huge)) << where << ": " << actual.huge;
    EXPECT_TRUE(SameBits(actual.denormal, expected.denormal)) << where << ": " << actual.denormal;
    EXPECT_TRUE(SameBits(actual.negativeZero, expected.negativeZero)) << where << ": " << actual.negativeZero;
    // Only being a NaN is required, since its sign and payload bits have no form in ordinary
    // number text.
    EXPECT_TRUE(std::isnan(actual.notANumber)) << where << ": " << actual.notANumber;
    EXPECT_TRUE(SameBits(actual.infinity, expected.infinity)) << where << ": " << actual.infinity;
    EXPECT_TRUE(SameBits(actual.negativeInfinity, expected.negativeInfinity))
        << where << ": " << actual.negativeInfinity;
    EXPECT_TRUE(SameBits(actual.floatTenth, expected.floatTenth)) << where << ": " << actual.floatTenth;
    EXPECT_TRUE(std::isnan(actual.floatNotANumber)) << where << ": " << actual.floatNotANumber;
    EXPECT_TRUE(SameBits(actual.floatInfinity, expected.floatInfinity)) << where << ": " << actual.floatInfinity;
    EXPECT_EQ(actual.int64Min, expected.int64Min) << where;
    EXPECT_EQ(actual.int64Max, expected.int64Max) << where;
    EXPECT_EQ(actual.intMin, expected.intMin) << where;
    EXPECT_EQ(actual.intMax, expected.intMax) << where;
    EXPECT_EQ(actual.yes, expected.yes) << where;
    EXPECT_EQ(actual.no, expected.no) << where;
    EXPECT_EQ(actual.block, expected.block) << where;
    EXPECT_EQ(actual.emptyBlock, expected.emptyBlock) << where;
    EXPECT_TRUE(SameBits(actual.branch.weight, expected.branch.weight)) << where;
    EXPECT_EQ(actual.branch.leaf.id, expected.branch.leaf.id) << where;
    EXPECT_EQ(actual.branch.leaf.label, expected.branch.leaf.label) << where;
    EXPECT_EQ(actual.tags, expected.tags) << where;
    // Must stop here when the sizes differ: the loop below advances through the actual list by the
    // length of the expected one and would run past its end. It returns from this function only,
    // not from the calling test.
    ASSERT_EQ(actual.gains.size(), expected.gains.size()) << where;
    auto gain = actual.gains.begin();
    for (double expectedGain : expected.gains)
        EXPECT_TRUE(SameBits(*gain++, expectedGain)) << where;
}

// A context attributes table with fixed contents.
class CFixedAttributes : public Orvex::Containers::IConstNamedAttributes
{
public:
    // Keeps the pointer and makes no copy, so the text must outlive this object.
    explicit CFixedAttributes(const char* context) : m_context(context) {}

    const char* GetAttribute(const char* name) const override
    {
        // The name is compared case-sensitively. Other names and a null name give null, and so
        // does the right name if the table was built with a null context.
        return name != nullptr && std::strcmp(name, "ApplicativeContext") == 0 ? m_context : nullptr;
    }
    // Hands out a new iterator that the caller has to delete. Names and values have one entry
    // each, so walking the two side by side keeps them matched.
    Orvex::Containers::IConstValueIterator<const char*>* GetNamesIterator() const override
    {
        return new CSingleValue("ApplicativeContext");
    }
    Orvex::Containers::IConstValueIterator<const char*>* GetValuesIterator() const override
    {
        return new CSingleValue(m_context);
    }

private:
    // An iterator over exactly one value: it starts on that value, Next ends it and First brings
    // it back.
    class CSingleValue : public Orvex::Containers::IConstValueIterator<const char*>
    {
    public:
        explicit CSingleValue(const char* value) : m_value(value) {}
        bool IsDone() const override { return m_done; }
        void SetDone() override { m_done = true; }
        void First() override { m_done = false; }
        void Next() override { m_done = true; }
        // Does not look at m_done, so the value is returned even after the end; callers have to
        // ask IsDone first.
        const char* GetValue() const override { return m_value; }

    private:
        const char* m_value;
        bool m_done = false;
    };

    const char* m_context;
};

} // namespace OrvexTest
