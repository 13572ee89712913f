/*
 * Google Test suite for an object that keeps named values in an XML document. The tests write
 * values, sub-objects and bytes through the stream interface, then compare the printed text or
 * read the values back. Three storage modes decide whether a value becomes an attribute, a child
 * element, or an element named by its kind, and many tests repeat the same steps in each mode.
 * Round trips go through text, a file in a temporary folder, or a copy. The remaining tests cover
 * bad names, malformed documents, failed reads and failed loads, checking that caller variables
 * keep their values and that a later good load makes the object usable again.
 */
#include "Orvex/Serialization/CXmlDataObject.h"

#include "CValueKindsRecord.h"
#include "FunctionSerializers.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <memory>
#include <string>

namespace
{

using Halvane::Testing::ReadWholeFile;
using Orvex::Serialization::CXmlBaseDataObject;
using Orvex::Serialization::CXmlDataObject;
using Orvex::Serialization::IReadDataStream;
using Orvex::Serialization::IWriteDataStream;
using OrvexTest::CFixedAttributes;
using OrvexTest::CFunctionDeSerializer;
using OrvexTest::CFunctionSerializer;
using OrvexTest::CValueKindsRecord;
using OrvexTest::ReadString;

// No line break at the end: ToText puts the root element straight after the declaration, while
// SaveFile puts a newline between them, so the file tests add that newline themselves.
const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// Takes ownership of the new[] array that the member ToText hands out, so callers can compare
// plain strings. A null result becomes "<null>", which makes the comparison fail with a readable
// message, whereas building a std::string from null would be undefined.
std::string ToText(const CXmlDataObject& object)
{
    char* text = nullptr;
    // EXPECT, because the ASSERT macros return without a value and so compile only in functions
    // that return void.
    EXPECT_TRUE(object.ToText(text));
    std::unique_ptr<char[]> owned(text);
    return text != nullptr ? std::string(text) : std::string("<null>");
}

// A private folder under the temporary folder, removed after each test.
class XmlDataObjectFileTest : public ::testing::Test
{
protected:
    // Returns a string by value, so a c_str() taken from it lasts only to the end of the full
    // expression. The tests therefore call PathOf inside the argument list and don't store the
    // pointer.
    std::string PathOf(const char* name) const { return m_folder / name; }

    Halvane::Testing::ScopedTempFolder m_folder;
};

TEST(XmlDataObjectTest, PresetKeepsAttributesInWriteOrder)
{
    CXmlDataObject preset("Preset", CXmlBaseDataObject::kAttributeMode);
    ASSERT_TRUE(preset.WriteInt("version", 4));
    ASSERT_TRUE(preset.WriteString("progName", "Init"));
    EXPECT_EQ(ToText(preset), std::string(kDeclaration) + "<Preset version=\"4\" progName=\"Init\"/>");

    // Writing a name again leaves one attribute, now the last.
    ASSERT_TRUE(preset.WriteInt("version", 5));
    EXPECT_EQ(ToText(preset), std::string(kDeclaration) + "<Preset progName=\"Init\" version=\"5\"/>");
}

// SaveFile output has a newline after the declaration, four spaces of indent per level and a final
// newline. ToText adds no white space at all. An object without values prints as a self-closing
// root in both forms.
TEST_F(XmlDataObjectFileTest, SaveFileIndentsWhileToTextIsCompact)
{
    CXmlDataObject empty("Preset", CXmlBaseDataObject::kAttributeMode);
    EXPECT_EQ(ToText(empty), std::string(kDeclaration) + "<Preset/>");
    ASSERT_TRUE(empty.SaveFile(PathOf("empty.xml").c_str()));
    EXPECT_EQ(ReadWholeFile(PathOf("empty.xml")), std::string(kDeclaration) + "\n<Preset/>\n");

    CXmlDataObject nested("Preset", CXmlBaseDataObject::kAttributeMode);
    nested.WriteInt("version", 4);
    // The callback receives a stream for the new child element, so "gain" lands on <skin> and not
    // on <Preset>.
    nested.WriteObject("skin",
                       CFunctionSerializer([](IWriteDataStream& stream) { return stream.WriteDouble("gain", 0.5); }));
    EXPECT_EQ(ToText(nested), std::string(kDeclaration) + "<Preset version=\"4\"><skin gain=\"0.5\"/></Preset>");
    ASSERT_TRUE(nested.SaveFile(PathOf("nested.xml").c_str()));
    EXPECT_EQ(ReadWholeFile(PathOf("nested.xml")),
              std::string(kDeclaration) + "\n<Preset version=\"4\">\n    <skin gain=\"0.5\"/>\n</Preset>\n");
}

// Writes the same five values in the three modes and compares the whole text, so a change to
// element names, attribute order or value formatting shows up here. A sub-object is a child
// element even in attribute mode, and its own values follow the mode of its parent: size is an
// attribute of <skin> in the first case and an element inside it in the other two.
TEST(XmlDataObjectTest, ModesShapeValuesAsDocumented)
{
    struct Case
    {
        std::int32_t mode;
        const char* expected;
    };
    const Case cases[] = {
        {CXmlBaseDataObject::kAttributeMode,
         "<Root gain=\"0.5\" name=\"a b\" data=\"AQI=\" on=\"1\"><skin size=\"3\"/></Root>"},
        {CXmlBaseDataObject::kElementMode,
         "<Root><gain>0.5</gain><name>a b</name><data>AQI=</data><on>1</on><skin><size>3</size></skin></Root>"},
        {CXmlBaseDataObject::kTypedElementMode,
         "<Root><DOUBLE name=\"gain\">0.5</DOUBLE><STRING name=\"name\">a b</STRING><DATA name=\"data\">AQI=</DATA>"
         "<BOOL name=\"on\">1</BOOL><OBJECT name=\"skin\"><INTEGER name=\"size\">3</INTEGER></OBJECT></Root>"},
    };
    // Bytes are stored as Base64. The 16 bits 00000001 00000010 split into 000000, 010000 and 0010
    // padded to 001000, which are the digits A, Q and I; one "=" fills the group of four, giving
    // "AQI=".
    const unsigned char bytes[] = {1, 2};
    for (const Case& c : cases)
    {
        CXmlDataObject object("Root", c.mode);
        EXPECT_TRUE(object.WriteDouble("gain", 0.5));
        EXPECT_TRUE(object.WriteString("name", "a b"));
        EXPECT_TRUE(object.WriteBytes("data", bytes, sizeof(bytes)));
        EXPECT_TRUE(object.WriteBool("on", true));
        EXPECT_TRUE(object.WriteObject(
            "skin", CFunctionSerializer([](IWriteDataStream& stream) { return stream.WriteInt("size", 3); })));
        EXPECT_EQ(ToText(object), std::string(kDeclaration) + c.expected) << "mode " << c.mode;
    }
}

TEST(XmlDataObjectTest, FormatsNumbersAsGeneralNotationInTheClassicLocale)
{
    struct Case
    {
        const char* label;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        // They ignore the write result; a failed write would show as a wrong text in the
        // ReadString comparison below.
        void (*write)(CXmlDataObject&);
        const char* expected;
    };
    const Case cases[] = {
        {"double 0.1", [](CXmlDataObject& o) { o.WriteDouble("v", 0.1); }, "0.10000000000000000555"},
        {"double 0.5", [](CXmlDataObject& o) { o.WriteDouble("v", 0.5); }, "0.5"},
        {"double 1.0", [](CXmlDataObject& o) { o.WriteDouble("v", 1.0); }, "1"},
        {"double 1e21", [](CXmlDataObject& o) { o.WriteDouble("v", 1e21); }, "1e+21"},
        {"double -2.5e-7", [](CXmlDataObject& o) { o.WriteDouble("v", -2.5e-7); }, "-2.4999999999999998869e-07"},
        {"double NaN", [](CXmlDataObject& o) { o.WriteDouble("v", std::numeric_limits<double>::quiet_NaN()); }, "nan"},
        {"double inf", [](CXmlDataObject& o) { o.WriteDouble("v", std::numeric_limits<double>::infinity()); }, "inf"},
        {"double -inf", [](CXmlDataObject& o) { o.WriteDouble("v", -std::numeric_limits<double>::infinity()); },
         "-inf"},
        {"float 0.1", [](CXmlDataObject& o) { o.WriteFloat("v", 0.1F); }, "0.10000000149"},
        {"float 3", [](CXmlDataObject& o) { o.WriteFloat("v", 3.0F); }, "3"},
        {"int -5", [](CXmlDataObject& o) { o.WriteInt("v", -5); }, "-5"},
        {"int64 min", [](CXmlDataObject& o) { o.WriteInt64("v", std::numeric_limits<std::int64_t>::min()); },
         "-9223372036854775808"},
        {"bool true", [](CXmlDataObject& o) { o.WriteBool("v", true); }, "1"},
        {"bool false", [](CXmlDataObject& o) { o.WriteBool("v", false); }, "0"},
    };
    for (const Case& c : cases)
    {
        CXmlDataObject object("Root", CXmlBaseDataObject::kAttributeMode);
        c.write(object);
        EXPECT_EQ(ReadString(object, "v"), c.expected) << c.label;
    }
}

// Some hosts run with a decimal-comma locale; saved numbers must not change.
class XmlDataObjectDecimalCommaTest : public ::testing::Test
{
protected:
    // Switches the whole process to a locale whose decimal separator is a comma, or skips the test
    // if none can be set.
    void SetUp() override
    {
        // Passing null only queries the current locale. The name is copied into a string because
        // later setlocale calls may overwrite the storage it points to.
        m_saved = std::setlocale(LC_ALL, nullptr);
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8"})
        {
            // Accepting the name is not enough: the separator is checked too, so the test runs
            // only where a locale-dependent conversion would really produce or expect a comma.
            if (std::setlocale(LC_ALL, name) != nullptr && std::localeconv()->decimal_point[0] == ',')
                return;
        }
        // A name in the loop may have been accepted without giving a comma, so the saved locale is
        // put back before skipping.
        std::setlocale(LC_ALL, m_saved.c_str());
        GTEST_SKIP() << "no decimal-comma locale is installed (de_DE.UTF-8 is the one looked for first)";
    }
    // The locale is process-wide, so leaving it changed would affect the tests that run
    // afterwards. Google Test calls TearDown even when SetUp skipped the test; restoring a second
    // time does no harm.
    void TearDown() override { std::setlocale(LC_ALL, m_saved.c_str()); }

    std::string m_saved;
};

// A conversion that followed the locale would write 0.5 as "0,5", and would read "1.75" only up to
// the point, giving 1. Both directions must ignore the locale.
TEST_F(XmlDataObjectDecimalCommaTest, WritesAndReadsWithADecimalPoint)
{
    CXmlDataObject object("Root", CXmlBaseDataObject::kAttributeMode);
    object.WriteDouble("gain", 0.5);
    object.WriteFloat("pan", -0.25F);
    EXPECT_EQ(ToText(object), std::string(kDeclaration) + "<Root gain=\"0.5\" pan=\"-0.25\"/>");

    CXmlDataObject parsed("Root", CXmlBaseDataObject::kAttributeMode);
    // The size argument converted from -1 is the largest std::size_t and means that the text runs
    // up to its terminating NUL, which a string literal has.
    ASSERT_TRUE(parsed.Parse("<Root gain=\"1.75\"/>", static_cast<std::size_t>(-1)));
    double gain = 0.0;
    ASSERT_TRUE(parsed.ReadDouble("gain", gain));
    EXPECT_EQ(gain, 1.75);
}

// The route by which the written object reaches the one that is read in the round-trip test.
enum class Transport
{
    Text,
    File,
    Copy,
};

// Takes the temporary folder from the file fixture and adds only the parameter interface.
// TestWithParam would bring in ::testing::Test a second time, making the base class ambiguous.
class XmlDataObjectRoundTripTest : public XmlDataObjectFileTest,
                                   public ::testing::WithParamInterface<std::tuple<std::int32_t, Transport>>
{
};

// Writes a sample record, moves it by the chosen transport, and reads it into a fresh record. The
// record comparison finds values that changed; the text comparison at the end also finds changes
// the record can't see, such as order or extra elements.
TEST_P(XmlDataObjectRoundTripTest, EveryValueKindComesBackUnchanged)
{
    const std::int32_t mode = std::get<0>(GetParam());
    const Transport transport = std::get<1>(GetParam());
    const CValueKindsRecord original = CValueKindsRecord::Sample();

    CXmlDataObject written("Preset", mode);
    ASSERT_TRUE(original.SerializeTo(written));

    std::unique_ptr<CXmlDataObject> read;
    switch (transport)
    {
    case Transport::Text:
    {
        // The receiving object starts with another root name on purpose. Parsing replaces the
        // whole document, root included, so the final text must show <Preset>; a leftover <Other>
        // would fail the comparison.
        read = std::make_unique<CXmlDataObject>("Other", mode);
        const std::string text = ToText(written);
        ASSERT_TRUE(read->Parse(text.c_str(), text.size()));
        break;
    }
    case Transport::File:
        ASSERT_TRUE(written.SaveFile(PathOf("preset.xml").c_str()));
        read = std::make_unique<CXmlDataObject>("Other", mode);
        ASSERT_TRUE(read->LoadFile(PathOf("preset.xml").c_str()));
        break;
    case Transport::Copy: read = std::make_unique<CXmlDataObject>(written); break;
    }

    CValueKindsRecord restored;
    EXPECT_TRUE(restored.DeSerializeFrom(*read));
    OrvexTest::ExpectSameRecord(original, restored, "mode " + std::to_string(mode));
    // Nothing was lost or added on the way: printing again gives the same text.
    EXPECT_EQ(ToText(*read), ToText(written));
}

// Three modes times three transports give nine runs. A value added to Transport needs an entry
// here and a case in the switch, or else the pointer to the read object stays null.
INSTANTIATE_TEST_SUITE_P(AllModes, XmlDataObjectRoundTripTest,
                         ::testing::Combine(::testing::Values(CXmlBaseDataObject::kAttributeMode,
                                                              CXmlBaseDataObject::kElementMode,
                                                              CXmlBaseDataObject::kTypedElementMode),
                                            ::testing::Values(Transport::Text, Transport::File, Transport::Copy)));

// A text made only of tabs and spaces is what a parser most readily drops or
// normalises; it comes back as written in every mode and every transport.
TEST_F(XmlDataObjectFileTest, BlankTextOfTabsAndSpacesRoundTrips)
{
    // Tabs at both ends and a space between them, so trimming, collapsing runs of white space and
    // turning tabs into spaces would all be visible.
    const char* const blank = "\t \t";
    for (const std::int32_t mode :
         {CXmlBaseDataObject::kAttributeMode, CXmlBaseDataObject::kElementMode, CXmlBaseDataObject::kTypedElementMode})
    {
        SCOPED_TRACE("mode " + std::to_string(mode));
        CXmlDataObject written("Root", mode);
        ASSERT_TRUE(written.WriteString("v", blank));

        CXmlDataObject parsed("Root", mode);
        // The compact text and the indented file are tested separately, because indentation adds
        // white space of its own that must not mix with the value.
        const std::string text = ToText(written);
        ASSERT_TRUE(parsed.Parse(text.c_str(), text.size()));
        EXPECT_EQ(ReadString(parsed, "v"), blank);

        ASSERT_TRUE(written.SaveFile(PathOf("blank.xml").c_str()));
        CXmlDataObject loaded("Root", mode);
        ASSERT_TRUE(loaded.LoadFile(PathOf("blank.xml").c_str()));
        EXPECT_EQ(ReadString(loaded, "v"), blank);

        EXPECT_EQ(ReadString(CXmlDataObject(written), "v"), blank);
    }
}

// The attribute table is held by address and not cloned: the copy returns the same pointer as the
// one set on the original. The table must therefore outlive both objects, which holds here because
// it is declared first and so destroyed last.
TEST(XmlDataObjectTest, CopyKeepsTheRootNameModeAndContext)
{
    const CFixedAttributes context("Preset");
    CXmlDataObject original("Preset", CXmlBaseDataObject::kTypedElementMode);
    original.SetAttributes(&context);
    original.WriteInt("version", 4);

    const CXmlDataObject copy(original);
    EXPECT_EQ(ToText(copy), ToText(original));
    EXPECT_EQ(copy.GetMode(), CXmlBaseDataObject::kTypedElementMode);
    EXPECT_EQ(copy.GetAttributes(), &context);
    std::int32_t version = 0;
    EXPECT_TRUE(copy.ReadInt("version", version));
    EXPECT_EQ(version, 4);
}

// Checks that settings of the outer stream reach streams two levels down, first while writing and
// then while reading. The callbacks copy what they see into local variables, because the inner
// streams are only handed to them for the duration of the call.
TEST(XmlDataObjectTest, SubObjectsCarryModeContextAndIncrementalFlag)
{
    const CFixedAttributes context("Undo");
    CXmlDataObject object("Root", CXmlBaseDataObject::kElementMode);
    object.SetAttributes(&context);

    // Stays null if the inner callback doesn't run or sees no table, so the ASSERT_NE below
    // catches both before the string comparison.
    const char* seenContext = nullptr;
    const bool written = object.WriteObject(
        "outer", CFunctionSerializer([&](IWriteDataStream& outer) {
            return outer.WriteObject("inner", CFunctionSerializer([&](IWriteDataStream& inner) {
                                         seenContext = inner.GetAttributes() != nullptr
                                                           ? inner.GetAttributes()->GetAttribute("ApplicativeContext")
                                                           : nullptr;
                                         return inner.WriteInt("x", 7);
                                     }));
        }));
    ASSERT_TRUE(written);
    ASSERT_NE(seenContext, nullptr);
    EXPECT_STREQ(seenContext, "Undo");
    EXPECT_EQ(ToText(object), std::string(kDeclaration) + "<Root><outer><inner><x>7</x></inner></outer></Root>");

    // Reading: a sub-object sees the same table and the incremental flag of a
    // stream over the same element that is incremental.
    CXmlBaseDataObject incremental(object.GetDocument().RootElement(), CXmlBaseDataObject::kElementMode, &context,
                                   true);
    std::int32_t x = 0;
    bool innerIncremental = false;
    const Orvex::Containers::IConstNamedAttributes* innerAttributes = nullptr;
    CFunctionDeSerializer readInner([&](const IReadDataStream& inner) {
        innerIncremental = inner.IsIncremental();
        innerAttributes = inner.GetAttributes();
        return inner.ReadInt("x", x);
    });
    // The outer reader calls the inner one on its own stream, so the path is Root, outer, inner,
    // and x ends as 7 only if both steps find their element.
    CFunctionDeSerializer readOuter([&](const IReadDataStream& outer) { return outer.ReadObject("inner", readInner); });
    EXPECT_TRUE(incremental.ReadObject("outer", readOuter));
    EXPECT_EQ(x, 7);
    EXPECT_TRUE(innerIncremental);
    EXPECT_EQ(innerAttributes, &context);
}

// In attribute mode a plain value is an attribute and an object is a child element, so XML itself
// would allow both under one name. The tests below require that a name has a single holder at any
// time.
TEST(XmlDataObjectTest, AttributeModeSeparatesPlainValuesFromObjects)
{
    CXmlDataObject object("Root", CXmlBaseDataObject::kAttributeMode);
    const auto writeChild = CFunctionSerializer([](IWriteDataStream& stream) { return stream.WriteInt("x", 1); });

    // An object replaces a plain value of its name, and the other way round.
    object.WriteInt("skin", 3);
    object.WriteObject("skin", writeChild);
    EXPECT_EQ(ToText(object), std::string(kDeclaration) + "<Root><skin x=\"1\"/></Root>");
    object.WriteString("skin", "plain");
    EXPECT_EQ(ToText(object), std::string(kDeclaration) + "<Root skin=\"plain\"/>");

    // A name held only by a child element reads as an empty text, not a number.
    object.WriteObject("child", writeChild);
    EXPECT_TRUE(object.HasValue("child"));
    EXPECT_EQ(ReadString(object, "child"), "");
    // 99 can't come from the document, so finding it afterwards shows that the failed read didn't
    // store anything.
    std::int32_t number = 99;
    EXPECT_FALSE(object.ReadInt("child", number));
    EXPECT_EQ(number, 99);

    // Read as bytes it has no text: null from the new-array forms, the
    // caller's size untouched by the buffer form.
    unsigned char sentinel = 0;
    // Starts at a non-null address, so the null seen afterwards must have been stored by the call.
    // The address is compared and not freed.
    unsigned char* data = &sentinel;
    std::size_t size = 9;
    EXPECT_TRUE(object.ReadBytes("child", data, size));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0U);
    unsigned char* narrow = &sentinel;
    int narrowSize = 9;
    EXPECT_TRUE(object.ReadBytes("child", narrow, narrowSize));
    EXPECT_EQ(narrow, nullptr);
    EXPECT_EQ(narrowSize, 0);
    unsigned char buffer[4] = {};
    std::size_t bufferSize = 3;
    EXPECT_TRUE(object.ReadBytes("child", static_cast<void*>(buffer), bufferSize));
    EXPECT_EQ(bufferSize, 3U);
    bufferSize = 3;
    EXPECT_TRUE(object.ReadBytes("child", static_cast<void*>(nullptr), bufferSize));
    EXPECT_EQ(bufferSize, 3U);
}

// In this mode the name attribute identifies a value and the element name gives its kind. Reads
// look only at the name: the <DOUBLE> written for 3.0 holds the text "3", which reads as the
// integer 3.
TEST(XmlDataObjectTest, TypedElementModeReadsByNameWhateverTheKind)
{
    CXmlDataObject object("Root", CXmlBaseDataObject::kTypedElementMode);
    object.WriteDouble("gain", 3.0);
    std::int32_t asInt = 0;
    EXPECT_TRUE(object.ReadInt("gain", asInt));
    EXPECT_EQ(asInt, 3);

    // Another element kind under the same name replaces the first.
    object.WriteString("gain", "12abc");
    EXPECT_EQ(ToText(object), std::string(kDeclaration) + "<Root><STRING name=\"gain\">12abc</STRING></Root>");
    // An integer read takes the leading digits of the text, so "12abc" gives 12.
    EXPECT_TRUE(object.ReadInt("gain", asInt));
    EXPECT_EQ(asInt, 12);
}

// HasValue looks at direct values only and doesn't search sub-objects. RemoveValue reports success
// for a name already gone, so callers can remove without checking first. Clear empties the root
// but keeps it, and the object stays writable.
TEST(XmlDataObjectTest, RemoveValueAndClear)
{
    for (std::int32_t mode : {0, 1, 2})
    {
        CXmlDataObject object("Root", mode);
        object.WriteInt("a", 1);
        object.WriteString("b", "x");
        object.WriteObject("c", CFunctionSerializer([](IWriteDataStream& stream) { return stream.WriteInt("d", 2); }));
        EXPECT_TRUE(object.HasValue("a")) << mode;
        EXPECT_TRUE(object.HasValue("c")) << mode;
        EXPECT_FALSE(object.HasValue("d")) << "values of a sub-object are not the object's, mode " << mode;

        EXPECT_TRUE(object.RemoveValue("a")) << mode;
        EXPECT_TRUE(object.RemoveValue("a")) << "removing a missing value is no failure, mode " << mode;
        EXPECT_FALSE(object.HasValue("a")) << mode;
        EXPECT_TRUE(object.HasValue("b")) << mode;

        object.Clear();
        EXPECT_FALSE(object.HasValue("b")) << mode;
        EXPECT_FALSE(object.HasValue("c")) << mode;
        EXPECT_EQ(ToText(object), std::string(kDeclaration) + "<Root/>") << mode;
        EXPECT_TRUE(object.WriteInt("a", 3)) << "the root survives Clear, mode " << mode;
    }
}

// Covers texts that are no number, are out of range, or carry a numeric prefix. "99999999999" is
// above the 32-bit maximum of 2147483647, so it fails as an integer but reads as a double. "1e999"
// is the reverse: the integer read stops at the "e" and gets 1, while the value overflows a
// double.
TEST(XmlDataObjectTest, FailedNumericReadsLeaveTheVariableUntouched)
{
    struct Case
    {
        const char* text;
        bool intRead;
        bool doubleRead;
        // -1: an integer other than 0 and 1, which this test leaves to the
        // text form's rule.
        int boolRead;
    };
    // In the last column 1 means that the bool read must succeed and 0 that it must fail. Only
    // success is compared, not the value: "0" and "1.5" both carry 1 there.
    const Case cases[] = {
        {"abc", false, false, 0},
        {"", false, false, 0},
        {"   ", false, false, 0},
        {"-", false, false, 0},
        {"99999999999", false, true, -1},
        {"1e999", true, false, 1},
        {"  12abc", true, true, -1},
        {"1.5", true, true, 1},
        {"0", true, true, 1},
    };
    for (std::int32_t mode : {0, 1, 2})
    {
        for (const Case& c : cases)
        {
            CXmlDataObject object("Root", mode);
            ASSERT_TRUE(object.WriteString("v", c.text));
            // The start values differ from any number in the table, so an unwanted store during a
            // failed read is noticed. The bool starts as true because a failed read that stored a
            // default would most likely leave false.
            std::int32_t i = -7;
            double d = -7.0;
            bool b = true;
            float f = -7.0F;
            EXPECT_EQ(object.ReadInt("v", i), c.intRead) << '"' << c.text << "\" mode " << mode;
            EXPECT_EQ(object.ReadDouble("v", d), c.doubleRead) << '"' << c.text << "\" mode " << mode;
            // Floats share the double column, since the texts in the table that fit a double also
            // fit a float.
            EXPECT_EQ(object.ReadFloat("v", f), c.doubleRead) << '"' << c.text << "\" mode " << mode;
            const bool boolRead = object.ReadBool("v", b);
            if (c.boolRead >= 0)
            {
                EXPECT_EQ(boolRead, c.boolRead == 1) << '"' << c.text << "\" mode " << mode;
            }
            if (!c.intRead)
            {
                EXPECT_EQ(i, -7) << '"' << c.text << '"';
            }
            if (!c.doubleRead)
            {
                EXPECT_EQ(d, -7.0) << '"' << c.text << '"';
                EXPECT_EQ(f, -7.0F) << '"' << c.text << '"';
            }
            if (c.boolRead == 0)
            {
                EXPECT_TRUE(b) << '"' << c.text << '"';
            }
        }
    }
}

// Leading spaces are skipped and reading stops at the first character that can't continue the
// number: " 12abc" gives 12 and "-3e2x" gives -300. An integer read of "1.9" stops at the point
// and gives 1, so it cuts and doesn't round. The words for infinity and not-a-number are accepted
// as doubles, matching what the writer prints.
TEST(XmlDataObjectTest, ParsesTheLongestNumericPrefix)
{
    CXmlDataObject object("Root", CXmlBaseDataObject::kAttributeMode);
    ASSERT_TRUE(object.Parse("<Root a=\" 12abc\" b=\"1.9\" c=\"0\" d=\"1\" e=\"-3e2x\" f=\"-inf\" g=\"nan\"/>",
                             static_cast<std::size_t>(-1)));
    std::int32_t a = 0;
    std::int32_t b = 0;
    // The two bools start opposite to the values expected, so both reads must really store
    // something.
    bool c = true;
    bool d = false;
    double e = 0.0;
    double f = 0.0;
    double g = 0.0;
    EXPECT_TRUE(object.ReadInt("a", a));
    EXPECT_TRUE(object.ReadInt("b", b));
    EXPECT_TRUE(object.ReadBool("c", c));
    EXPECT_TRUE(object.ReadBool("d", d));
    EXPECT_TRUE(object.ReadDouble("e", e));
    EXPECT_TRUE(object.ReadDouble("f", f));
    EXPECT_TRUE(object.ReadDouble("g", g));
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, 1);
    EXPECT_FALSE(c);
    EXPECT_TRUE(d);
    EXPECT_EQ(e, -300.0);
    EXPECT_TRUE(std::isinf(f) && f < 0.0);
    EXPECT_TRUE(std::isnan(g));
}

// Bytes can be read as a new array with an int size, as a new array with a std::size_t size, or
// into a buffer of the caller. The sample includes 0x00 and values above 0x7F, which would be lost
// or changed if the data were treated as text.
TEST(XmlDataObjectTest, BytesReadByEveryForm)
{
    const unsigned char bytes[] = {0x00, 0xFF, 0x10, 0x80, 0x7F};
    for (std::int32_t mode : {0, 1, 2})
    {
        CXmlDataObject object("Root", mode);
        ASSERT_TRUE(object.WriteBytes("data", bytes, sizeof(bytes)));
        ASSERT_TRUE(object.WriteBytes("none", nullptr, 0));

        unsigned char* data = nullptr;
        int intSize = -1;
        ASSERT_TRUE(object.ReadBytes("data", data, intSize));
        // The array forms pass ownership of a new[] array to the caller; the unique_ptr frees it
        // even if the assertion below leaves the test early.
        std::unique_ptr<unsigned char[]> owned(data);
        ASSERT_EQ(intSize, 5);
        EXPECT_EQ(std::memcmp(data, bytes, sizeof(bytes)), 0);

        std::size_t size = 0;
        // A null buffer asks for the length: the call succeeds and sets size to 5, so a caller can
        // allocate first and read second.
        EXPECT_TRUE(object.ReadBytes("data", static_cast<void*>(nullptr), size)) << mode;
        EXPECT_EQ(size, 5U);
        unsigned char buffer[8] = {};
        // On input, size is the capacity of the buffer. With 4 for 5 bytes the read fails but
        // still stores the 5 that are needed; with 8 it succeeds and size shrinks to the 5 bytes
        // written.
        size = 4;
        EXPECT_FALSE(object.ReadBytes("data", static_cast<void*>(buffer), size)) << "one byte too small, mode " << mode;
        EXPECT_EQ(size, 5U);
        size = sizeof(buffer);
        EXPECT_TRUE(object.ReadBytes("data", static_cast<void*>(buffer), size)) << mode;
        EXPECT_EQ(size, 5U);
        EXPECT_EQ(std::memcmp(buffer, bytes, sizeof(bytes)), 0);

        // Zero bytes are a stored value and not a missing one, so the read succeeds with size 0.
        // The test leaves open whether the pointer is null; the unique_ptr accepts either.
        unsigned char* empty = nullptr;
        std::size_t emptySize = 9;
        ASSERT_TRUE(object.ReadBytes("none", empty, emptySize)) << mode;
        std::unique_ptr<unsigned char[]> ownedEmpty(empty);
        EXPECT_EQ(emptySize, 0U);
    }
}

// The texts break different Base64 rules: three digits don't fill a group of four, "!" is no
// digit, "a===" holds 6 bits and so less than one byte, and the last two have padding or a space
// in the middle. Here size must stay 77, unlike the read into a buffer that is too small, which
// reports the length needed.
TEST(XmlDataObjectTest, InvalidBase64FailsEveryByteRead)
{
    for (const char* text : {"abc", "ab!=", "a===", "QUJD=QUJD", "QU JD"})
    {
        CXmlDataObject object("Root", CXmlBaseDataObject::kAttributeMode);
        ASSERT_TRUE(object.WriteString("data", text));
        unsigned char sentinel = 0;
        unsigned char* data = &sentinel;
        std::size_t size = 77;
        int intSize = 77;
        EXPECT_FALSE(object.ReadBytes("data", data, size)) << text;
        EXPECT_FALSE(object.ReadBytes("data", data, intSize)) << text;
        EXPECT_EQ(data, &sentinel) << text;
        EXPECT_EQ(size, 77U) << text;
        EXPECT_EQ(intSize, 77) << text;
        unsigned char buffer[16];
        EXPECT_FALSE(object.ReadBytes("data", static_cast<void*>(buffer), size)) << text;
        // Asking only for the length must fail too, so a caller doesn't get a size for data that
        // can't be decoded.
        EXPECT_FALSE(object.ReadBytes("data", static_cast<void*>(nullptr), size)) << text;
        EXPECT_EQ(size, 77U) << text;
    }
}

// In modes 0 and 1 a name must be a valid XML name: it can't start with a digit or hyphen or
// contain spaces, quotes or angle brackets, though digits, points and hyphens may follow the first
// character, as in "x1.y-z". Mode 2 stores the name as an attribute value, where such characters
// can be escaped, so it refuses only null and empty names.
TEST(XmlDataObjectTest, RefusesNamesTheDocumentCouldNotReadBack)
{
    const unsigned char byte = 1;
    const auto writeNothing = CFunctionSerializer([](IWriteDataStream&) { return true; });
    struct Case
    {
        const char* name;
        // Expected result in modes 0 and 1, as the selection by mode == 2 below shows.
        bool elementModes;
        bool typedMode;
    };
    const Case cases[] = {
        {nullptr, false, false}, {"", false, false},
        {"0", false, true},      {"a b", false, true},
        {"a\"b", false, true},   {"<x>", false, true},
        {"-a", false, true},     {"x1.y-z", true, true},
        {"_id", true, true},     {"\xC3\xA9t\xC3\xA9", true, true},
    };
    for (const Case& c : cases)
    {
        const std::string label = c.name != nullptr ? c.name : "<null>";
        for (std::int32_t mode : {0, 1, 2})
        {
            const bool expected = mode == 2 ? c.typedMode : c.elementModes;
            CXmlDataObject object("Root", mode);
            EXPECT_EQ(object.WriteString(c.name, "x"), expected) << label << " mode " << mode;
            EXPECT_EQ(object.WriteInt(c.name, 1), expected) << label << " mode " << mode;
            EXPECT_EQ(object.WriteDouble(c.name, 1.0), expected) << label << " mode " << mode;
            EXPECT_EQ(object.WriteBool(c.name, true), expected) << label << " mode " << mode;
            EXPECT_EQ(object.WriteBytes(c.name, &byte, 1), expected) << label << " mode " << mode;
            EXPECT_EQ(object.WriteObject(c.name, writeNothing), expected) << label << " mode " << mode;
            if (!expected)
            {
                // A refused write must leave no trace, not even an empty element, so after six
                // refusals the root is still bare.
                EXPECT_EQ(ToText(object), std::string(kDeclaration) + "<Root/>") << label << " mode " << mode;
                continue;
            }
            // What was written loads again.
            CXmlDataObject parsed("Other", mode);
            const std::string text = ToText(object);
            ASSERT_TRUE(parsed.Parse(text.c_str(), text.size())) << text;
            EXPECT_TRUE(parsed.HasValue(c.name)) << label << " mode " << mode;
        }
    }

    CXmlDataObject object("Root", CXmlBaseDataObject::kAttributeMode);
    // Null data is accepted only with size 0, as in the byte test above. With size 3 the write
    // fails and creates no entry.
    EXPECT_FALSE(object.WriteBytes("data", nullptr, 3)) << "null bytes with a size";
    EXPECT_FALSE(object.HasValue("data"));
    EXPECT_TRUE(object.WriteString("text", nullptr)) << "a null text is the empty text";
    EXPECT_EQ(ReadString(object, "text"), "");
}

// Null, empty and unknown names behave alike: the reads return false, HasValue is false, and the
// output variables keep their start values.
TEST(XmlDataObjectTest, MissingNamesReadAsFailureAndLeaveVariablesUntouched)
{
    for (std::int32_t mode : {0, 1, 2})
    {
        CXmlDataObject object("Root", mode);
        object.WriteInt("present", 1);
        // The cast gives the three entries one type; a bare nullptr beside string literals would
        // stop the compiler from deducing the list type.
        for (const char* name : {static_cast<const char*>(nullptr), "", "absent"})
        {
            std::int32_t i = 5;
            std::int64_t i64 = 5;
            double d = 5.0;
            float f = 5.0F;
            bool b = true;
            // Any recognisable non-null address will do. It is only compared afterwards, not read
            // through or freed.
            char* text = reinterpret_cast<char*>(&i);
            unsigned char* data = nullptr;
            std::size_t size = 5;
            EXPECT_FALSE(object.ReadInt(name, i));
            EXPECT_FALSE(object.ReadInt64(name, i64));
            EXPECT_FALSE(object.ReadDouble(name, d));
            EXPECT_FALSE(object.ReadFloat(name, f));
            EXPECT_FALSE(object.ReadBool(name, b));
            EXPECT_FALSE(object.ReadString(name, text));
            EXPECT_FALSE(object.ReadBytes(name, data, size));
            EXPECT_FALSE(object.ReadBytes(name, static_cast<void*>(nullptr), size));
            EXPECT_FALSE(object.HasValue(name));
            // The callback itself returns true, so the false expected from ReadObject must come
            // from the missing name.
            CFunctionDeSerializer reader([](const IReadDataStream&) { return true; });
            EXPECT_FALSE(object.ReadObject(name, reader));
            EXPECT_EQ(i, 5);
            EXPECT_EQ(i64, 5);
            EXPECT_EQ(d, 5.0);
            EXPECT_EQ(f, 5.0F);
            EXPECT_TRUE(b);
            EXPECT_EQ(text, reinterpret_cast<char*>(&i));
            EXPECT_EQ(data, nullptr);
            EXPECT_EQ(size, 5U);
        }
    }
}

// Every entry must fail cleanly: false, then an object without element that
// fails every read and write until a load succeeds.
TEST(XmlDataObjectTest, MalformedTextFailsToParse)
{
    // A thousand nested opening tags, to check that extreme depth ends in an ordinary failure.
    std::string deep;
    for (int i = 0; i < 1000; ++i)
        deep += "<a>";
    // The length is passed because the constructor would otherwise stop at the NUL. The 21
    // characters are 13 for the root element, 1 for the NUL and 7 for <more/>.
    const std::string embeddedNul("<Root a=\"1\"/>\0<more/>", 21);
    struct Case
    {
        const char* label;
        std::string text;
    };
    const Case cases[] = {
        {"empty", ""},
        {"white space", "  \n "},
        {"declaration only", "<?xml version=\"1.0\"?>"},
        {"text only", "hello"},
        {"unclosed", "<Root>"},
        {"truncated tag", "<Root a=\"1\""},
        {"mismatched", "<Root></Other>"},
        {"duplicate attribute", "<Root a=\"1\" a=\"2\"/>"},
        {"unquoted attribute", "<Root a=1/>"},
        {"two roots", "<Root/><Root/>x"},
        {"bad name", "<0Root/>"},
        {"unterminated comment", "<Root><!-- x</Root>"},
        {"unterminated CDATA", "<Root><![CDATA[x</Root>"},
        {"nested too deep", deep},
        {"cut after NUL", std::string("<Root>\0</Root>", 14)},
    };
    for (const Case& c : cases)
    {
        // A new object starts with a usable root, so the failures below show that the failed parse
        // took that root away and left no half-read document behind.
        CXmlDataObject object("Root", CXmlBaseDataObject::kAttributeMode);
        EXPECT_FALSE(object.Parse(c.text.data(), c.text.size())) << c.label;
        std::int32_t value = 3;
        EXPECT_FALSE(object.ReadInt("a", value)) << c.label;
        EXPECT_EQ(value, 3) << c.label;
        EXPECT_FALSE(object.WriteInt("a", 1)) << c.label;
        EXPECT_FALSE(object.HasValue("a")) << c.label;
        EXPECT_FALSE(object.RemoveValue("a")) << c.label;
        // Clear, ToText and copying must also work without an element. ToText still reports
        // success and hands over an array that the caller has to delete.
        object.Clear();
        char* text = nullptr;
        EXPECT_TRUE(object.ToText(text)) << c.label;
        delete[] text;
        const CXmlDataObject copy(object);
        EXPECT_FALSE(copy.HasValue("a")) << c.label;

        // One good parse brings the object back completely: value goes from the untouched 3 to 8.
        ASSERT_TRUE(object.Parse("<Root a=\"8\"/>", static_cast<std::size_t>(-1))) << c.label;
        EXPECT_TRUE(object.ReadInt("a", value)) << c.label;
        EXPECT_EQ(value, 8) << c.label;
    }

    CXmlDataObject object("Root", CXmlBaseDataObject::kAttributeMode);
    EXPECT_FALSE(object.Parse(nullptr, 0));
    // The length 13 ends right after the root element, so the NUL and <more/> behind it are not
    // looked at.
    EXPECT_TRUE(object.Parse(embeddedNul.data(), 13)) << "the length given ends the text";
}

// Modes run from 0 to 2, so 3 and -1 are refused. The root name is an element name in each mode,
// which is why "a b" fails here in mode 2 although a value may carry that name there. The
// constructor can't return a failure, so it shows in the first read or write.
TEST(XmlDataObjectTest, UnknownModeOrRootNameGivesAnObjectWithoutElement)
{
    struct Case
    {
        const char* root;
        std::int32_t mode;
    };
    const Case cases[] = {{"Root", 3}, {"Root", -1}, {"1st", 0}, {nullptr, 0}, {"", 1}, {"a b", 2}};
    for (const auto& [root, mode] : cases)
    {
        CXmlDataObject object(root, mode);
        EXPECT_FALSE(object.WriteInt("a", 1));
        std::int32_t value = 0;
        EXPECT_FALSE(object.ReadInt("a", value));
    }
}

TEST(XmlDataObjectTest, ExternalEntitiesAreNeverResolved)
{
    // tinyxml2 knows no entity declarations: a reference to an external
    // entity stays literal text (or the document fails), and nothing outside
    // the text is read.
    const char* documents[] = {
        ("<?xml version=\"1.0\"?><!DOCTYPE Root [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
         "<Root a=\"&x;\">&x;</Root>"),
        "<?xml version=\"1.0\"?><!DOCTYPE Root SYSTEM \"http://127.0.0.1:1/evil.dtd\"><Root a=\"&x;\"/>",
        "<Root a=\"&#xD800;&unknown;&amp;\"/>",
    };
    for (const char* document : documents)
    {
        CXmlDataObject object("Root", CXmlBaseDataObject::kAttributeMode);
        // Rejecting such a document is as acceptable as keeping the reference literal, so only
        // documents that parse are examined further.
        if (!object.Parse(document, static_cast<std::size_t>(-1)))
            continue;
        const std::string value = ReadString(object, "a");
        // "root:" is how a line of the file named in the first document typically begins; finding
        // it would mean the file's content had been pulled in. The "&" must still be present
        // because unknown references are kept as text.
        EXPECT_EQ(value.find("root:"), std::string::npos) << document;
        EXPECT_NE(value.find('&'), std::string::npos) << "the reference stays literal: " << value;
    }
}

// A failed load is not a no-op: the value written before it is gone, and the object refuses reads
// and writes until a load succeeds. Callers that want to keep the old data must load into a second
// object.
TEST_F(XmlDataObjectFileTest, LoadFileFailsCleanlyAndRecovers)
{
    CXmlDataObject object("Root", CXmlBaseDataObject::kAttributeMode);
    object.WriteInt("a", 1);
    EXPECT_FALSE(object.LoadFile(PathOf("missing.xml").c_str()));
    std::int32_t value = 0;
    EXPECT_FALSE(object.ReadInt("a", value)) << "the failed load dropped the document";
    EXPECT_FALSE(object.WriteInt("a", 2));

    EXPECT_FALSE(object.LoadFile(m_folder.Text().c_str())) << "a folder is no document";
    EXPECT_FALSE(object.LoadFile(nullptr));
    {
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before LoadFile opens it. The root element is left unclosed to make parsing
        // fail.
        std::ofstream(PathOf("broken.xml")) << "<Root a=\"1\">";
    }
    EXPECT_FALSE(object.LoadFile(PathOf("broken.xml").c_str()));

    {
        // The loader has to step over the declaration and a comment to find the root. The root is
        // called Preset while the object was created as Root; the name in the file is accepted.
        std::ofstream(PathOf("good.xml")) << "<?xml version=\"1.0\"?>\n<!-- saved -->\n<Preset a=\"5\"/>\n";
    }
    ASSERT_TRUE(object.LoadFile(PathOf("good.xml").c_str()));
    EXPECT_TRUE(object.ReadInt("a", value));
    EXPECT_EQ(value, 5);
}

// SaveFile doesn't create missing parent folders, and a path that names a folder or is null also
// returns false.
TEST_F(XmlDataObjectFileTest, SaveFileFailsForAnUnwritablePath)
{
    CXmlDataObject object("Root", CXmlBaseDataObject::kAttributeMode);
    EXPECT_FALSE(object.SaveFile(PathOf("no/such/folder/x.xml").c_str()));
    EXPECT_FALSE(object.SaveFile(m_folder.Text().c_str()));
    EXPECT_FALSE(object.SaveFile(nullptr));
}

// Reads a document kept on disk, so reader and writer can't drift together unnoticed as they could
// in a round trip. The path macro must expand to a string literal, since it is joined to the next
// literal at compile time.
TEST(XmlDataObjectTest, LoadsTheSavedPresetFixture)
{
    CXmlDataObject preset("Root", CXmlBaseDataObject::kAttributeMode);
    ASSERT_TRUE(preset.LoadFile(HALVANE_TEST_DATA_DIR "/Serialization/preset.xml"));
    std::int32_t version = 0;
    EXPECT_TRUE(preset.ReadInt("version", version));
    EXPECT_EQ(version, 4);
    // Escaped characters come back decoded, and characters outside ASCII come back as their UTF-8
    // bytes. The next check shows that spaces at both ends of an attribute are kept.
    EXPECT_EQ(ReadString(preset, "progName"), "Init & \"Friends\" \xE2\x80\x94 caf\xC3\xA9");
    EXPECT_EQ(ReadString(preset, "padded"), "  spaced  ");
    double gain = 0.0;
    bool found = false;
    // The callback stores the value in the captured local, since the skin stream is available only
    // inside the call.
    CFunctionDeSerializer readSkin([&](const IReadDataStream& skin) { return skin.ReadDouble("gain", gain); });
    found = preset.ReadObject("skin", readSkin);
    EXPECT_TRUE(found);
    // Exact equality is intended: the text in the file must convert to the same double as the
    // literal 0.1.
    EXPECT_EQ(gain, 0.1);
    unsigned char* data = nullptr;
    std::size_t size = 0;
    ASSERT_TRUE(preset.ReadBytes("state", data, size));
    std::unique_ptr<unsigned char[]> owned(data);
    // The size is given explicitly because the array holds raw bytes and isn't relied on to end
    // with a NUL.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), "Halvane");
}

} // namespace
