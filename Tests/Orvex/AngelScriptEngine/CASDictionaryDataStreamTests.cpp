/*
 * Checks how typed values pass between C++ and a script dictionary through a write stream and a
 * read stream, and how the read stream treats entries that were set on the dictionary directly.
 * The fixture holds one engine and one dictionary, and each stream is a thin view made on demand
 * over that same dictionary, so a value written through one stream is seen at once by the next.
 * Nested objects go through two small adapters that turn lambdas into serialisers. The dictionary
 * belongs to the engine's type system and has to be released before the engine is reset.
 */
#include "Orvex/AngelScriptEngine/CASDictionaryReadDataStream.h"
#include "Orvex/AngelScriptEngine/CASDictionaryWriteDataStream.h"

#include "Orvex/AngelScriptEngine/AngelScriptAddOns.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Serialization/IDeSerialize.h"
#include "Orvex/Serialization/ISerialize.h"
#include "ScriptEngineFixture.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

namespace
{

using AngelScript::CScriptDictionary;
using Orvex::AngelScriptEngine::CASDictionaryReadDataStream;
using Orvex::AngelScriptEngine::CASDictionaryWriteDataStream;
using Orvex::Serialization::IReadDataStream;
using Orvex::Serialization::IWriteDataStream;

// Serialisers made of a lambda, for nested objects.
struct LambdaSerializer : Orvex::Serialization::ISerialize
{
    explicit LambdaSerializer(std::function<bool(IWriteDataStream&)> write) : m_write(std::move(write)) {}
    // The lambda's result is handed on unchanged, so a lambda that returns false stands for an
    // object that fails to serialise.
    bool SerializeTo(IWriteDataStream& stream) const override { return m_write(stream); }
    std::function<bool(IWriteDataStream&)> m_write;
};

struct LambdaDeSerializer : Orvex::Serialization::IDeSerialize
{
    explicit LambdaDeSerializer(std::function<bool(const IReadDataStream&)> read) : m_read(std::move(read)) {}
    bool DeSerializeFrom(const IReadDataStream& stream) override { return m_read(stream); }
    std::function<bool(const IReadDataStream&)> m_read;
};

// The streams need no script running: a dictionary made on an engine will do.
class CASDictionaryDataStreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_engine.Init(nullptr));
        // Create returns the dictionary with one reference, which the fixture holds until
        // TearDown.
        m_dictionary = CScriptDictionary::Create(m_engine.GetScriptEngine());
    }

    void TearDown() override
    {
        // The dictionary goes first: it releases its values through the engine, which Reset takes
        // down.
        m_dictionary->Release();
        m_engine.Reset();
    }

    // The text is a by-value parameter because Set takes the address of the value. The string type
    // id tells the dictionary what that address points to, and it stores a copy of its own.
    void SetText(const char* name, std::string text) { m_dictionary->Set(name, &text, m_engine.GetStringTypeId()); }

    CASDictionaryReadDataStream Reader()
    {
        return CASDictionaryReadDataStream(m_engine.GetScriptEngine(), *m_dictionary);
    }
    CASDictionaryWriteDataStream Writer()
    {
        return CASDictionaryWriteDataStream(m_engine.GetScriptEngine(), *m_dictionary);
    }

    Orvex::AngelScriptEngine::CASEngine m_engine;
    CScriptDictionary* m_dictionary = nullptr;
};

TEST_F(CASDictionaryDataStreamTest, ValuesRoundTrip)
{
    CASDictionaryWriteDataStream writer = Writer();
    // Values that a detour through float or a short decimal text would spoil: 0.1 has no exact
    // binary form, -1e300 is beyond float's range and 5e-324 is the smallest positive double.
    const double values[] = {0.1, -1e300, 5e-324, std::numeric_limits<double>::infinity()};
    for (double value : values)
    {
        // The same name is written on every pass, so a later write must replace the entry and its
        // value.
        ASSERT_TRUE(writer.WriteDouble("d", value));
        double read = 0;
        ASSERT_TRUE(Reader().ReadDouble("d", read));
        EXPECT_EQ(read, value);
    }
    float narrowed = 0;
    // A double entry may be read as a float: 0.1 is rounded to the nearest float, which is exactly
    // 0.1f.
    ASSERT_TRUE(writer.WriteDouble("d", 0.1));
    EXPECT_TRUE(Reader().ReadFloat("d", narrowed));
    EXPECT_EQ(narrowed, 0.1f);

    ASSERT_TRUE(writer.WriteInt64("i64", std::numeric_limits<std::int64_t>::min()));
    ASSERT_TRUE(writer.WriteInt("i", -7));
    ASSERT_TRUE(writer.WriteFloat("f", 2.5f));
    ASSERT_TRUE(writer.WriteBool("b", true));
    ASSERT_TRUE(writer.WriteString("s", "text"));
    // A null text is accepted and later reads back as an empty one, so the two cannot be told
    // apart after a round trip.
    ASSERT_TRUE(writer.WriteString("null", nullptr));
    // The leading zero would end a C string, and 250 and 255 lie above the range of plain ASCII.
    const unsigned char bytes[] = {0, 1, 2, 250, 255};
    ASSERT_TRUE(writer.WriteBytes("bytes", bytes, sizeof(bytes)));
    // A null pointer is accepted only together with size 0; with size 3 the write is refused. An
    // empty or null name is refused as well.
    ASSERT_TRUE(writer.WriteBytes("none", nullptr, 0));
    EXPECT_FALSE(writer.WriteBytes("bad", nullptr, 3));
    EXPECT_FALSE(writer.WriteInt("", 1));
    EXPECT_FALSE(writer.WriteInt(nullptr, 1));

    const CASDictionaryReadDataStream reader = Reader();
    std::int64_t i64 = 0;
    std::int32_t i = 0;
    float f = 0;
    bool b = false;
    EXPECT_TRUE(reader.ReadInt64("i64", i64));
    EXPECT_EQ(i64, std::numeric_limits<std::int64_t>::min());
    EXPECT_TRUE(reader.ReadInt("i", i));
    EXPECT_EQ(i, -7);
    EXPECT_TRUE(reader.ReadFloat("f", f));
    EXPECT_EQ(f, 2.5f);
    EXPECT_TRUE(reader.ReadBool("b", b));
    EXPECT_TRUE(b);
    char* text = nullptr;
    // ReadString allocates the text with new[] and the caller frees it, which is why each read
    // here is paired with a delete[].
    ASSERT_TRUE(reader.ReadString("s", text));
    EXPECT_STREQ(text, "text");
    delete[] text;
    ASSERT_TRUE(reader.ReadString("null", text));
    EXPECT_STREQ(text, "");
    delete[] text;
    unsigned char* data = nullptr;
    std::size_t size = 0;
    ASSERT_TRUE(reader.ReadBytes("bytes", data, size));
    ASSERT_EQ(size, sizeof(bytes));
    EXPECT_EQ(std::memcmp(data, bytes, size), 0);
    delete[] data;
    // The size may also be taken as an int. Starting from -1 shows that the read really stored the
    // 0.
    int intSize = -1;
    ASSERT_TRUE(reader.ReadBytes("none", data, intSize));
    EXPECT_EQ(intSize, 0);
    delete[] data;
    EXPECT_FALSE(reader.IsIncremental());
}

TEST_F(CASDictionaryDataStreamTest, NumbersAreParsedFromTextEntries)
{
    SetText("42", "42");
    SetText("4x2", "4x2");
    SetText("x42", "x42");
    SetText("big", "9999999999");
    const CASDictionaryReadDataStream reader = Reader();
    struct Case
    {
        const char* name;
        bool readsInt;
        std::int32_t intValue;
        bool readsDouble;
        double doubleValue;
    };
    // Parsing takes the leading number and ignores the rest, so "4x2" gives 4, while "x42" has no
    // leading number and fails. 9999999999 is above the int32 maximum of 2147483647, so only the
    // wider reads accept it. The -1 in failing rows is the starting value below, left untouched.
    const Case cases[] = {
        {"42", true, 42, true, 42.0},           {"4x2", true, 4, true, 4.0},         {"x42", false, -1, false, -1.0},
        {"big", false, -1, true, 9999999999.0}, {"missing", false, -1, false, -1.0},
    };
    for (const Case& c : cases)
    {
        std::int32_t intValue = -1;
        double doubleValue = -1;
        std::int64_t int64Value = -1;
        float floatValue = -1;
        EXPECT_EQ(reader.ReadInt(c.name, intValue), c.readsInt) << c.name;
        EXPECT_EQ(intValue, c.intValue) << c.name;
        EXPECT_EQ(reader.ReadDouble(c.name, doubleValue), c.readsDouble) << c.name;
        EXPECT_EQ(doubleValue, c.doubleValue) << c.name;
        EXPECT_EQ(reader.ReadInt64(c.name, int64Value), c.readsDouble) << c.name;
        EXPECT_EQ(reader.ReadFloat(c.name, floatValue), c.readsDouble) << c.name;
    }
    std::int32_t kept = 5;
    // An integer entry this time, not text. 2 to the power 40 has only zeros in its low 32 bits,
    // so a plain cast would give 0; the read has to fail and keep the 5 instead.
    m_dictionary->Set("huge", static_cast<AngelScript::asINT64>(1) << 40);
    EXPECT_FALSE(reader.ReadInt("huge", kept));
    EXPECT_EQ(kept, 5);
}

TEST_F(CASDictionaryDataStreamTest, BoolsFollowTheDictionarysConversions)
{
    // Unlike the number reads, ReadBool does not parse text: the text "0" reads as true, whereas
    // the integer 0 reads as false.
    SetText("text", "0");
    m_dictionary->Set("zero", static_cast<AngelScript::asINT64>(0));
    const CASDictionaryReadDataStream reader = Reader();
    bool value = false;
    EXPECT_TRUE(reader.ReadBool("text", value));
    EXPECT_TRUE(value);
    EXPECT_TRUE(reader.ReadBool("zero", value));
    EXPECT_FALSE(value);
    // Set to true first, so that a missing entry which wrote false would be noticed.
    value = true;
    EXPECT_FALSE(reader.ReadBool("missing", value));
    EXPECT_TRUE(value);
}

TEST_F(CASDictionaryDataStreamTest, BytesIntoACallerBuffer)
{
    // Four characters hold three bytes, the last of them 3. The second entry lacks the last
    // character and so cannot be decoded.
    SetText("three", "AQID");
    SetText("broken", "AQI");
    const CASDictionaryReadDataStream reader = Reader();
    std::size_t size = 0;
    // With a null buffer the call only asks for the size and succeeds.
    EXPECT_TRUE(reader.ReadBytes("three", static_cast<void*>(nullptr), size));
    EXPECT_EQ(size, 3u);
    unsigned char buffer[3] = {};
    // A buffer of 2 is too small for 3 bytes: the call fails, but size then tells how much is
    // needed, so the caller can try again.
    size = 2;
    EXPECT_FALSE(reader.ReadBytes("three", buffer, size));
    EXPECT_EQ(size, 3u);
    size = sizeof(buffer);
    EXPECT_TRUE(reader.ReadBytes("three", buffer, size));
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(buffer[2], 3);
    // For text that cannot be decoded there is no size to report, so the 7 stays. The allocating
    // form below likewise leaves the pointer null, with nothing to free.
    size = 7;
    EXPECT_FALSE(reader.ReadBytes("broken", buffer, size));
    EXPECT_EQ(size, 7u);
    unsigned char* data = nullptr;
    EXPECT_FALSE(reader.ReadBytes("broken", data, size));
    EXPECT_EQ(data, nullptr);
}

TEST_F(CASDictionaryDataStreamTest, ObjectsNestAndAFailedObjectLeavesNoEntry)
{
    CASDictionaryWriteDataStream writer = Writer();
    const LambdaSerializer inner([](IWriteDataStream& stream) { return stream.WriteInt("x", 3); });
    const LambdaSerializer outer([&](IWriteDataStream& stream) { return stream.WriteObject("inner", inner); });
    EXPECT_TRUE(writer.WriteObject("outer", outer));
    // The serialiser writes one value before it fails. That partial object must not stay behind,
    // so the outer dictionary gets no entry at all.
    EXPECT_FALSE(writer.WriteObject("refused", LambdaSerializer([](IWriteDataStream& stream) {
                                        stream.WriteInt("y", 1);
                                        return false;
                                    })));
    EXPECT_FALSE(m_dictionary->Exists("refused"));

    int x = 0;
    LambdaDeSerializer readInner([&](const IReadDataStream& stream) { return stream.ReadInt("x", x); });
    LambdaDeSerializer readOuter([&](const IReadDataStream& stream) { return stream.ReadObject("inner", readInner); });
    EXPECT_TRUE(Reader().ReadObject("outer", readOuter));
    EXPECT_EQ(x, 3);
    EXPECT_FALSE(Reader().ReadObject("missing", readOuter));
    SetText("text", "not a dictionary");
    EXPECT_FALSE(Reader().ReadObject("text", readOuter));
}

TEST_F(CASDictionaryDataStreamTest, MetadataComesFromTheOutermostDictionary)
{
    // Made before the metadata exists and used again after it was added: GetAttributes has to look
    // at the dictionary when it is called, not when the stream is made.
    CASDictionaryReadDataStream early = Reader();
    EXPECT_EQ(early.GetAttributes(), nullptr);

    CScriptDictionary* metadata = CScriptDictionary::Create(m_engine.GetScriptEngine());
    std::string context = "Preset";
    metadata->Set("ApplicativeContext", &context, m_engine.GetStringTypeId());
    metadata->Set("number", static_cast<AngelScript::asINT64>(3));
    // For a handle type Set expects the address of the handle, and it takes a reference of its
    // own. The Release that follows therefore leaves the dictionary as the only owner.
    m_dictionary->Set("[@METADATA]", &metadata, m_engine.GetScriptEngine()->GetTypeIdByDecl("dictionary@"));
    metadata->Release();
    const Orvex::Containers::IConstNamedAttributes* attributes = early.GetAttributes();
    ASSERT_NE(attributes, nullptr);
    EXPECT_STREQ(attributes->GetAttribute("ApplicativeContext"), "Preset");
    // Only text entries serve as attributes; the integer 3 is reported as absent.
    EXPECT_EQ(attributes->GetAttribute("number"), nullptr);

    CASDictionaryWriteDataStream writer = Writer();
    // A nested write stream reports no attributes, although the outermost dictionary has metadata
    // by now.
    const LambdaSerializer inner([](IWriteDataStream& stream) {
        EXPECT_EQ(stream.GetAttributes(), nullptr);
        return true;
    });
    ASSERT_TRUE(writer.WriteObject("child", inner));
    const LambdaSerializer deeper([&](IWriteDataStream& stream) { return stream.WriteObject("child", inner); });
    ASSERT_TRUE(writer.WriteObject("parent", deeper));

    // Compared only after ReadObject has returned, so the text must not belong to a nested stream.
    const char* seenContext = nullptr;
    LambdaDeSerializer readChild([&](const IReadDataStream& stream) {
        seenContext =
            stream.GetAttributes() != nullptr ? stream.GetAttributes()->GetAttribute("ApplicativeContext") : nullptr;
        return true;
    });
    // The child lies two levels down and neither nested dictionary has metadata, so "Preset" can
    // only have been passed on from the outermost one.
    LambdaDeSerializer readParent([&](const IReadDataStream& stream) { return stream.ReadObject("child", readChild); });
    ASSERT_TRUE(early.ReadObject("parent", readParent));
    EXPECT_STREQ(seenContext, "Preset");
}

} // namespace
