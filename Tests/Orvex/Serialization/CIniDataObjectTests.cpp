/*
 * Tests a data object stored as INI text in a SimpleIni document. Plain values become keys of the
 * object's section, and nested objects become further sections named by path, such as
 * "Config/audio". A root with an empty name uses the nameless section instead. The tests write or
 * load through the object and then check either the raw text in the document or the values read
 * back. They also fix which operations reach into deeper sections, and which failures leave the
 * caller's variables alone.
 */
#include "Orvex/Serialization/CIniDataObject.h"

#include "CValueKindsRecord.h"
#include "FunctionSerializers.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace
{

using Orvex::Serialization::CIniBaseDataObject;
using Orvex::Serialization::CIniDataObject;
using Orvex::Serialization::CIniDocument;
using Orvex::Serialization::IReadDataStream;
using Orvex::Serialization::IWriteDataStream;
using OrvexTest::CFunctionDeSerializer;
using OrvexTest::CFunctionSerializer;
using OrvexTest::CValueKindsRecord;
using OrvexTest::ReadString;

// The two parts join as adjacent string literals, so HALVANE_TEST_DATA_DIR must be defined as a
// quoted literal.
const std::string kConfigFixture = HALVANE_TEST_DATA_DIR "/Serialization/config.ini";

// The raw text SimpleIni holds for a key, or "<none>".
std::string Stored(const CIniDataObject& object, const char* section, const char* key)
{
    // The null default tells a missing key apart from a key whose text is empty.
    const char* value = object.GetHeld().GetValue(section, key, nullptr);
    return value != nullptr ? value : "<none>";
}

bool SectionExists(const CIniDataObject& object, const char* section)
{
    // SimpleIni has no nesting: the slash is just part of a section's name. "Config/audio/midi"
    // can therefore exist without "Config/audio".
    return object.GetHeld().GetSection(section) != nullptr;
}

class IniDataObjectFileTest : public ::testing::Test
{
protected:
    // Returns a string by value, so a c_str() taken from the result is valid only within the
    // calling expression.
    std::string PathOf(const char* name) const { return m_folder / name; }
    void WriteFile(const char* name, const std::string& contents) const { m_folder.WriteFile(name, contents); }

    Halvane::Testing::ScopedTempFolder m_folder;
};

TEST(IniDataObjectTest, ReadsTheConfigFixture)
{
    CIniDataObject config("");
    ASSERT_TRUE(config.LoadFile(kConfigFixture.c_str()));

    std::int32_t count = 0;
    EXPECT_TRUE(config.ReadInt("maxInputParamsCount", count));
    EXPECT_EQ(count, 32);

    double gain = 0.0;
    std::string device;
    std::int32_t channel = 0;
    // Starts as true so that the final check passes only if the callback ran and the read of that
    // line failed.
    bool skippedLineIsAKey = true;
    CFunctionDeSerializer readMidi([&](const IReadDataStream& midi) { return midi.ReadInt("CHANNEL", channel); });
    // The callbacks run while ReadObject is active and fill the locals by reference. The chain of
    // && stops at the first failure, so one false result covers gain, device and the nested
    // channel.
    CFunctionDeSerializer readAudio([&](const IReadDataStream& audio) {
        skippedLineIsAKey = ReadString(audio, "this line has no equals sign") != "<failed>";
        return audio.ReadDouble("gain", gain) && OrvexTest::ReadText(audio, "Device", device) &&
               audio.ReadObject("midi", readMidi);
    });
    EXPECT_TRUE(config.ReadObject("audio", readAudio)) << "section names match without regard to case";
    EXPECT_EQ(gain, 0.5);
    EXPECT_EQ(device, "ALSA & JACK");
    EXPECT_EQ(channel, 3);
    EXPECT_FALSE(skippedLineIsAKey);
}

TEST(IniDataObjectTest, SubObjectsAreSectionsBelowTheParentSection)
{
    const auto writeX = CFunctionSerializer([](IWriteDataStream& audio) { return audio.WriteInt("x", 1); });

    CIniDataObject named("Config");
    ASSERT_TRUE(named.WriteObject("audio", writeX));
    ASSERT_TRUE(named.WriteInt("top", 2));
    EXPECT_EQ(Stored(named, "Config/audio", "x"), "1");
    EXPECT_EQ(Stored(named, "Config", "top"), "2");

    CIniDataObject unnamed("");
    // Without a root name the nested section is "audio" and not "/audio"; no separator is put
    // before the first part.
    ASSERT_TRUE(unnamed.WriteObject("audio", writeX));
    ASSERT_TRUE(unnamed.WriteInt("top", 2));
    EXPECT_EQ(Stored(unnamed, "audio", "x"), "1");
    EXPECT_EQ(Stored(unnamed, "", "top"), "2");
    // HasValue answers for sections as well as keys, and "TOP" finds the key written as "top".
    EXPECT_TRUE(unnamed.HasValue("audio"));
    EXPECT_TRUE(unnamed.HasValue("TOP"));
}

TEST(IniDataObjectTest, StoresStringsEscapedAndReadsThemBack)
{
    struct Case
    {
        const char* text;
        const char* stored;
    };
    // Line breaks, tabs and quotes become character references, because a raw line break would end
    // the value. SimpleIni trims blanks around values, so only spaces at the ends are escaped; the
    // one inside "edge spaces" stays. The ampersand is escaped too, so the literal text "&#x41;"
    // does not come back as "A". UTF-8 bytes pass through unchanged.
    const Case cases[] = {
        {"say \"hi\" & <go>", "say &quot;hi&quot; &amp; &lt;go&gt;"},
        {"it's", "it&apos;s"},
        {"a\tb\nc\r", "a&#x09;b&#x0A;c&#x0D;"},
        {"&#x41;", "&amp;#x41;"},
        {"  edge spaces  ", "&#x20;&#x20;edge spaces&#x20;&#x20;"},
        {" ", "&#x20;"},
        {"", ""},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
    };
    for (const Case& c : cases)
    {
        CIniDataObject object("Config");
        ASSERT_TRUE(object.WriteString("text", c.text)) << c.text;
        EXPECT_EQ(Stored(object, "Config", "text"), c.stored) << c.text;
        EXPECT_EQ(ReadString(object, "text"), c.text);
    }
}

TEST(IniDataObjectTest, ClearRemovesTheSectionAndEverySectionBelowIt)
{
    CIniDataObject object("");
    CIniDocument& document = object.GetHeld();
    // The names probe how sections are matched: "config/AUDIO/midi" lies below "Config/audio" in
    // another case, "Config/audio2" shares only the leading letters, and "Configx/audio" has
    // another parent. Only the first is removed along with "Config/audio" itself.
    for (const char* section : {"Config", "Config/audio", "config/AUDIO/midi", "Config/audio2", "Configx/audio"})
        document.SetValue(section, "k", "v");

    // This object works on the document owned by the root, so its Clear shows up in the checks
    // made through the root.
    CIniBaseDataObject audio("Config", "audio", &document);
    audio.Clear();
    EXPECT_FALSE(SectionExists(object, "Config/audio"));
    EXPECT_FALSE(SectionExists(object, "Config/audio/midi"));
    EXPECT_TRUE(SectionExists(object, "Config/audio2"));
    EXPECT_TRUE(SectionExists(object, "Config"));
    EXPECT_TRUE(SectionExists(object, "Configx/audio"));

    // An object whose name is a key of its parent's section stands for that
    // key: Clear removes the key only.
    document.SetValue("Config", "audio2", "plain");
    CIniBaseDataObject audio2("Config", "audio2", &document);
    audio2.Clear();
    EXPECT_EQ(Stored(object, "Config", "audio2"), "<none>");
    EXPECT_TRUE(SectionExists(object, "Config/audio2"));

    // The nameless root clears the whole document.
    object.Clear();
    CIniDocument::TNamesDepend sections;
    document.GetAllSections(sections);
    EXPECT_TRUE(sections.empty());
}

TEST(IniDataObjectTest, RemoveValueDeletesAKeyOrOneSection)
{
    CIniDataObject object("Config");
    CIniDocument& document = object.GetHeld();
    document.SetValue("Config", "gain", "1");
    document.SetValue("Config/audio", "k", "v");
    document.SetValue("Config/audio/midi", "k", "v");

    EXPECT_TRUE(object.RemoveValue("GAIN"));
    EXPECT_FALSE(object.HasValue("gain"));

    // RemoveValue takes out just the named section, whereas Clear also removes the sections below
    // it.
    EXPECT_TRUE(object.RemoveValue("audio"));
    EXPECT_FALSE(SectionExists(object, "Config/audio"));
    EXPECT_TRUE(SectionExists(object, "Config/audio/midi")) << "sections below are left in place";

    // Removing a name that is not there succeeds, since the result is the same. Only an empty or
    // null name is refused.
    EXPECT_TRUE(object.RemoveValue("absent"));
    EXPECT_FALSE(object.RemoveValue(""));
    EXPECT_FALSE(object.RemoveValue(nullptr));
}

TEST(IniDataObjectTest, WritingAPlainValueOverAnObjectReplacesIt)
{
    CIniDataObject object("Config");
    object.WriteObject("audio", CFunctionSerializer([](IWriteDataStream& audio) { return audio.WriteInt("x", 1); }));
    ASSERT_TRUE(SectionExists(object, "Config/audio"));
    // The plain value removes the section of the same name, so "audio" does not end up as both a
    // key and an object.
    object.WriteInt("audio", 5);
    EXPECT_FALSE(SectionExists(object, "Config/audio"));
    std::int32_t value = 0;
    EXPECT_TRUE(object.ReadInt("audio", value));
    EXPECT_EQ(value, 5);

    // Reading a plain value as an object reaches the object but finds nothing
    // inside it.
    std::int32_t inner = 9;
    CFunctionDeSerializer readInner([&](const IReadDataStream& audio) { return audio.ReadInt("x", inner); });
    EXPECT_FALSE(object.ReadObject("audio", readInner));
    EXPECT_EQ(inner, 9);
}

TEST(IniDataObjectTest, NamesMatchWithoutRegardToCase)
{
    CIniDataObject object("Config");
    object.WriteDouble("Gain", 0.25);
    double gain = 0.0;
    EXPECT_TRUE(object.ReadDouble("gain", gain));
    EXPECT_EQ(gain, 0.25);
    object.WriteDouble("GAIN", 0.5);
    EXPECT_TRUE(object.ReadDouble("Gain", gain));
    EXPECT_EQ(gain, 0.5);

    CIniDocument::TNamesDepend keys;
    // Asks with "config" for the section written as "Config"; both spellings of the key must have
    // landed in one entry.
    object.GetHeld().GetAllKeys("config", keys);
    EXPECT_EQ(keys.size(), 1U) << "one key, whatever the case it was written in";
}

TEST(IniDataObjectTest, WritesNumbersInTheirTextForm)
{
    CIniDataObject object("");
    object.WriteDouble("d", 0.1);
    object.WriteDouble("one", 1.0);
    object.WriteFloat("f", 0.1F);
    object.WriteBool("t", true);
    object.WriteBool("n", false);
    object.WriteInt64("big", -9000000000LL);
    // The double is written with 20 significant digits and the float with 11, more than the 17 and
    // 9 that an exact round trip needs. Trailing zeros are dropped, so 1.0 is stored as "1" and
    // can also be read as an integer.
    EXPECT_EQ(Stored(object, "", "d"), "0.10000000000000000555");
    EXPECT_EQ(Stored(object, "", "one"), "1");
    EXPECT_EQ(Stored(object, "", "f"), "0.10000000149");
    EXPECT_EQ(Stored(object, "", "t"), "1");
    EXPECT_EQ(Stored(object, "", "n"), "0");
    EXPECT_EQ(Stored(object, "", "big"), "-9000000000");
    std::int32_t asInt = 0;
    EXPECT_TRUE(object.ReadInt("one", asInt));
    EXPECT_EQ(asInt, 1);
}

// The file fixture already derives from testing::Test, so the parameter comes from
// WithParamInterface. TestWithParam would bring in testing::Test a second time.
class IniDataObjectRoundTripTest : public IniDataObjectFileTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(IniDataObjectRoundTripTest, EveryValueKindComesBackUnchanged)
{
    const CValueKindsRecord original = CValueKindsRecord::Sample();
    CIniDataObject written(GetParam());
    ASSERT_TRUE(original.SerializeTo(written));

    CValueKindsRecord inMemory;
    // Reading straight from memory first separates a fault in the text form of a value from one in
    // saving or loading the file.
    EXPECT_TRUE(inMemory.DeSerializeFrom(written));
    OrvexTest::ExpectSameRecord(original, inMemory, "in memory");

    // Through a file: SimpleIni writes the document, LoadFile reads it back.
    ASSERT_EQ(written.GetHeld().SaveFile(PathOf("config.ini").c_str()), SI_OK);
    // The reader needs the writer's root name, because that name is the section in which the
    // values are stored.
    CIniDataObject read(GetParam());
    ASSERT_TRUE(read.LoadFile(PathOf("config.ini").c_str()));
    CValueKindsRecord fromFile;
    EXPECT_TRUE(fromFile.DeSerializeFrom(read));
    OrvexTest::ExpectSameRecord(original, fromFile, "through a file");
}

// No name generator is given, so GoogleTest numbers the tests. That allows an empty root name and
// one with a space and a hyphen.
INSTANTIATE_TEST_SUITE_P(RootNames, IniDataObjectRoundTripTest, ::testing::Values("", "Config", "Plug-in settings"));

// A failed load still drops what was loaded before. Callers who want to keep the old settings have
// to load into a second object.
TEST_F(IniDataObjectFileTest, MissingFileLoadsAsFalseWithNoValues)
{
    CIniDataObject config("");
    ASSERT_TRUE(config.LoadFile(kConfigFixture.c_str()));
    ASSERT_TRUE(config.HasValue("maxInputParamsCount"));

    EXPECT_FALSE(config.LoadFile(PathOf("missing.ini").c_str()));
    EXPECT_FALSE(config.HasValue("maxInputParamsCount"));
    EXPECT_FALSE(config.HasValue("audio"));
    std::int32_t count = 7;
    EXPECT_FALSE(config.ReadInt("maxInputParamsCount", count));
    EXPECT_EQ(count, 7);

    EXPECT_FALSE(config.LoadFile(m_folder.Text().c_str())) << "a folder is no file";
    EXPECT_FALSE(config.LoadFile(nullptr));
}

TEST_F(IniDataObjectFileTest, OddFilesLoadWithoutHarm)
{
    struct Case
    {
        const char* label;
        std::string contents;
        const char* key;
        const char* expected;
    };
    // Loading counts as a success for odd content; what changes is which keys are found. The byte
    // order mark is a separate literal because a hex escape has no fixed length and would take in
    // the "a" after it. Contents with a NUL give their length, 8 or 9, since a plain literal would
    // be cut at the NUL. For a duplicate key the later value wins.
    const Case cases[] = {
        {"empty", "", "a", nullptr},
        {"byte order mark",
         "\xEF\xBB\xBF"
         "a=1\n",
         "a", "1"},
        {"CR LF lines", "a=1\r\nb=2\r\n", "b", "2"},
        {"no final line break", "a=1", "a", "1"},
        {"unterminated section", "[Config\na=1\n", "a", nullptr},
        {"NUL byte", std::string("a=1\0b=2\n", 8), "a", "1"},
        {"binary", std::string("\x01\xFF[\x00=\n]=\x80", 9), "a", nullptr},
        {"duplicate key", "a=1\na=2\n", "a", "2"},
        {"only comments", ";a=1\n#b=2\n", "a", nullptr},
    };
    for (const Case& c : cases)
    {
        WriteFile("odd.ini", c.contents);
        // A new object for each case keeps keys from an earlier file out of the result.
        CIniDataObject object("");
        EXPECT_TRUE(object.LoadFile(PathOf("odd.ini").c_str())) << c.label;
        const std::string value = ReadString(object, c.key);
        EXPECT_EQ(value, c.expected != nullptr ? c.expected : "<failed>") << c.label;
    }
}

TEST(IniDataObjectTest, FailedReadsLeaveTheVariableUntouched)
{
    CIniDataObject object("Config");
    object.WriteString("word", "abc");
    object.WriteString("blank", "");
    // 1e999 is beyond the range of a double, whose largest value is about 1.8e308, and must fail
    // instead of turning into infinity.
    object.WriteString("huge", "1e999");
    object.WriteString("tooBigForInt", "99999999999");
    // Base64 text comes in groups of four characters, so three are not a whole group. The next
    // value has four, but "!" is not in the alphabet.
    object.WriteString("notBase64", "abc");
    object.WriteString("badCharacter", "ab!=");

    for (const char* name : {"word", "blank", "huge", "missing", "", static_cast<const char*>(nullptr)})
    {
        double d = 4.0;
        float f = 4.0F;
        EXPECT_FALSE(object.ReadDouble(name, d)) << (name != nullptr ? name : "<null>");
        EXPECT_FALSE(object.ReadFloat(name, f)) << (name != nullptr ? name : "<null>");
        EXPECT_EQ(d, 4.0);
        EXPECT_EQ(f, 4.0F);
    }
    std::int32_t i = 4;
    EXPECT_FALSE(object.ReadInt("tooBigForInt", i));
    EXPECT_FALSE(object.ReadInt("word", i));
    EXPECT_EQ(i, 4);
    std::int64_t i64 = 4;
    // 99999999999 is above the Int32 limit of 2147483647 but fits in 64 bits, so the same text
    // fails one read and passes the other.
    EXPECT_TRUE(object.ReadInt64("tooBigForInt", i64));
    EXPECT_EQ(i64, 99999999999LL);
    bool b = true;
    EXPECT_FALSE(object.ReadBool("word", b));
    EXPECT_TRUE(b);

    for (const char* name : {"notBase64", "badCharacter", "missing"})
    {
        unsigned char sentinel = 0;
        unsigned char* data = &sentinel;
        std::size_t size = 5;
        int intSize = 5;
        EXPECT_FALSE(object.ReadBytes(name, data, size)) << name;
        EXPECT_FALSE(object.ReadBytes(name, data, intSize)) << name;
        EXPECT_FALSE(object.ReadBytes(name, static_cast<void*>(nullptr), size)) << name;
        EXPECT_EQ(data, &sentinel);
        EXPECT_EQ(size, 5U);
        EXPECT_EQ(intSize, 5);
    }

    // ReadString alone clears its out pointer before it fails.
    char sentinelText = 'x';
    char* text = &sentinelText;
    EXPECT_FALSE(object.ReadString("missing", text));
    EXPECT_EQ(text, nullptr);
}

TEST(IniDataObjectTest, RefusesNullAndEmptyNames)
{
    CIniDataObject object("Config");
    const unsigned char byte = 1;
    const auto writeNothing = CFunctionSerializer([](IWriteDataStream&) { return true; });
    // Null and empty names are refused alike, for nested objects as well as plain values.
    for (const char* name : {static_cast<const char*>(nullptr), ""})
    {
        EXPECT_FALSE(object.WriteString(name, "x"));
        EXPECT_FALSE(object.WriteInt(name, 1));
        EXPECT_FALSE(object.WriteInt64(name, 1));
        EXPECT_FALSE(object.WriteDouble(name, 1.0));
        EXPECT_FALSE(object.WriteFloat(name, 1.0F));
        EXPECT_FALSE(object.WriteBool(name, true));
        EXPECT_FALSE(object.WriteBytes(name, &byte, 1));
        EXPECT_FALSE(object.WriteObject(name, writeNothing));
        EXPECT_FALSE(object.HasValue(name));
    }
    EXPECT_FALSE(object.WriteBytes("data", nullptr, 1)) << "null bytes with a size";
    EXPECT_TRUE(object.WriteString("text", nullptr)) << "a null text is the empty text";
    EXPECT_EQ(ReadString(object, "text"), "");
    CIniDocument::TNamesDepend sections;
    object.GetHeld().GetAllSections(sections);
    // Only "Config" exists, created by the one accepted write, so the refused WriteObject calls
    // left no stray section behind.
    EXPECT_EQ(sections.size(), 1U);
}

TEST(IniDataObjectTest, NeverIncrementalAndWithoutContext)
{
    CIniDataObject object("Config");
    EXPECT_FALSE(object.IsIncremental());
    // The casts ask through the reading and the writing interface in turn, and both must report
    // null attributes.
    EXPECT_EQ(static_cast<const IReadDataStream&>(object).GetAttributes(), nullptr);
    EXPECT_EQ(static_cast<const IWriteDataStream&>(object).GetAttributes(), nullptr);
}

} // namespace
