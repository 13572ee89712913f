/*
 * Copies small serializable objects to a clipboard and checks the format names and bytes that
 * result, then what a query, a creation or a paste makes of them. An object's values go through
 * SerializeTo into an XML document, which is stored under a name joined from a context and a type;
 * Paste finds such a name and hands the data to DeSerializeFrom. The document can also record a
 * class GUID, from which CreateObject builds an empty object for the caller to paste into. The
 * fixture gives each test its own headless store, while the last test works on the process-wide
 * clipboard and clears it before and after.
 */
#include "Orvex/Serialization/CObjectClipboard.h"

#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/IConstBuffer.h"
#include "Orvex/Runtime/TStaticFactory.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/ITypeSerializable.h"
#include "Orvex/Serialization/IWriteDataStream.h"
#include "Orvex/System/CClipboard.h"
#include "Platform/Windowing/HeadlessClipboardStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace OrvexClipboardTests
{

using Orvex::Serialization::IReadDataStream;
using Orvex::Serialization::ITypeSerializable;
using Orvex::Serialization::IWriteDataStream;

// Takes over a new[] string handed out by ReadString: the text is copied first and the array freed
// after, so the caller must not use the pointer again. A null pointer gives an empty string, and
// delete[] accepts it.
std::string TakeString(char* text)
{
    const std::string copy = text != nullptr ? text : "";
    delete[] text;
    return copy;
}

// The virtual destructor matters because the tests delete created objects through this interface.
// It doesn't derive from ITypeSerializable, so an object held as ITestPreset must be cast to its
// class before it can be pasted into.
class ITestPreset
{
public:
    virtual ~ITestPreset() = default;
    static const char* GetStaticTypeName() { return "ITestPreset"; }
    static const char* GetStaticTypeGUID() { return "{3E1A7C52-90B4-4d2e-A6F1-5B8C0D7E2F93}"; }
};

// A second interface unrelated to ITestPreset, which lets the tests ask for a type that the stored
// object does not have.
class ITestCurve
{
public:
    virtual ~ITestCurve() = default;
    static const char* GetStaticTypeName() { return "ITestCurve"; }
    static const char* GetStaticTypeGUID() { return "{C4D9E0F1-2A3B-4c5d-9E6F-7A8B9C0D1E2F}"; }
};

// A preset: a name and a gain, both required when read.
class CTestPreset : public ITestPreset, public virtual ITypeSerializable
{
public:
    CTestPreset() = default;
    CTestPreset(const char* name, std::int32_t gain) : m_name(name), m_gain(gain) {}

    // Hides the interface's function of the same name: CTestPreset::GetStaticTypeGUID() names the
    // class, ITestPreset::GetStaticTypeGUID() the interface. The tests depend on the two being
    // different.
    static const char* GetStaticTypeGUID() { return "{9A8B7C6D-5E4F-4a3b-8C2D-1E0F9A8B7C6D}"; }
    const char* GetClassGUID() const override { return GetStaticTypeGUID(); }

    bool SerializeTo(IWriteDataStream& stream) const override
    {
        // Name goes before Gain, and CopyStoresTheDocumentWithItsNul looks for the attributes in
        // exactly this order. A failed first write skips the second.
        return stream.WriteString("Name", m_name.c_str()) && stream.WriteInt("Gain", m_gain);
    }

    bool DeSerializeFrom(const IReadDataStream& stream) override
    {
        char* name = nullptr;
        std::int32_t gain = 0;
        // Gain is read first because it allocates nothing: if it is missing, ReadString is not
        // called and there is no text to free.
        if (!stream.ReadInt("Gain", gain) || !stream.ReadString("Name", name))
        {
            return false;
        }
        // The members change only after both reads have succeeded, so data with a name but no gain
        // leaves the object as it was. The malformed content test checks this.
        m_name = TakeString(name);
        m_gain = gain;
        return true;
    }

    std::string m_name;
    std::int32_t m_gain = 0;
};

// Registered for ITestCurve only.
class CTestCurve : public ITestCurve, public virtual ITypeSerializable
{
public:
    static const char* GetStaticTypeGUID() { return "{0B1C2D3E-4F5A-4b6c-8D7E-9F0A1B2C3D4E}"; }
    const char* GetClassGUID() const override { return GetStaticTypeGUID(); }
    bool SerializeTo(IWriteDataStream& stream) const override { return stream.WriteDouble("Tension", m_tension); }
    bool DeSerializeFrom(const IReadDataStream& stream) override { return stream.ReadDouble("Tension", m_tension); }

    // Copied at this default by the tests, so a paste is expected to bring back 0.5.
    double m_tension = 0.5;
};

} // namespace OrvexClipboardTests

// An explicit instantiation defines all members of the template, static data included, even if no
// code names them. It has to stand in a namespace that encloses the template's own, which is why
// the test namespace is closed before these two lines and reopened after them.
template struct Orvex::Runtime::TStaticFactory<OrvexClipboardTests::CTestPreset, OrvexClipboardTests::ITestPreset>;
template struct Orvex::Runtime::TStaticFactory<OrvexClipboardTests::CTestCurve, OrvexClipboardTests::ITestCurve>;

namespace OrvexClipboardTests
{
namespace
{

using Orvex::Core::CCharString;
using Orvex::Core::IConstBuffer;
using Orvex::Serialization::CObjectClipboard;
using Orvex::Serialization::IDeSerialize;
using Orvex::Serialization::ISerializable;
using Orvex::Serialization::MakeFormatName;
using Orvex::System::CClipboard;

// Callers ask with an interface GUID, while the document's DataType attribute holds a class GUID.
// Most tests below turn on which of the two appears in the format name and which in the document.
const char* const kPresetInterface = ITestPreset::GetStaticTypeGUID();
const char* const kCurveInterface = ITestCurve::GetStaticTypeGUID();
const char* const kPresetClass = CTestPreset::GetStaticTypeGUID();
const char* const kCurveClass = CTestCurve::GetStaticTypeGUID();

// The parameter map of a hosted plug-in: copied without class or type.
class CTestParamsMap : public virtual ISerializable
{
public:
    // Writes one numbered entry for each value and the total last: {7, -2, 40} becomes P0=7,
    // P1=-2, P2=40, Count=3. Reading starts with Count, which works because values are fetched by
    // name.
    bool SerializeTo(IWriteDataStream& stream) const override
    {
        for (std::size_t index = 0; index < m_values.size(); ++index)
        {
            // The temporary string lives until the whole call has ended, so its c_str() stays
            // valid while WriteInt runs.
            if (!stream.WriteInt(("P" + std::to_string(index)).c_str(), m_values[index]))
            {
                return false;
            }
        }
        return stream.WriteInt("Count", static_cast<std::int32_t>(m_values.size()));
    }

    bool DeSerializeFrom(const IReadDataStream& stream) override
    {
        std::int32_t count = 0;
        // A negative count must be refused before the cast below, where -1 would turn into the
        // largest std::size_t.
        if (!stream.ReadInt("Count", count) || count < 0)
        {
            return false;
        }
        // The values are gathered in a local vector, so a missing entry halfway leaves m_values
        // unchanged.
        std::vector<std::int32_t> values(static_cast<std::size_t>(count));
        for (std::size_t index = 0; index < values.size(); ++index)
        {
            if (!stream.ReadInt(("P" + std::to_string(index)).c_str(), values[index]))
            {
                return false;
            }
        }
        m_values = values;
        return true;
    }

    std::vector<std::int32_t> m_values;
};

// Notes the "ApplicativeContext" attribute its streams carry.
class CContextProbe : public virtual ISerializable
{
public:
    bool SerializeTo(IWriteDataStream& stream) const override
    {
        m_seenWriting = Attribute(stream.GetAttributes());
        return stream.WriteBool("Probe", true);
    }

    bool DeSerializeFrom(const IReadDataStream& stream) override
    {
        m_seenReading = Attribute(stream.GetAttributes());
        // Succeeds without reading the "Probe" value, as only the stream's attributes matter here.
        return true;
    }

    mutable std::string m_seenWriting;
    std::string m_seenReading;

private:
    static std::string Attribute(const Orvex::Containers::IConstNamedAttributes* attributes)
    {
        const char* value = attributes != nullptr ? attributes->GetAttribute("ApplicativeContext") : nullptr;
        return value != nullptr ? value : "<none>";
    }
};

// Refuses in both directions, to show that a failed SerializeTo makes the copy fail and stores
// nothing.
class CFailingObject : public virtual ISerializable
{
public:
    bool SerializeTo(IWriteDataStream&) const override { return false; }
    bool DeSerializeFrom(const IReadDataStream&) override { return false; }
};

// Turns the output parameter of MakeFormatName into a returned std::string, which outlives the
// local CCharString and compares by content.
std::string FormatName(const char* type, const char* context)
{
    CCharString name;
    MakeFormatName(type, context, name);
    return name.GetString();
}

class ObjectClipboard : public ::testing::Test
{
protected:
    // Lists the stored names in the iterator's order, which the tests compare with the order of
    // copying. The iterator belongs to the caller, hence the unique_ptr, and each name is copied
    // before moving on.
    std::vector<std::string> Formats()
    {
        std::vector<std::string> names;
        std::unique_ptr<Orvex::Containers::IConstValueIterator<const char*>> formats(m_clipboard.GetFormats());
        for (formats->First(); !formats->IsDone(); formats->Next())
        {
            names.emplace_back(formats->GetValue());
        }
        return names;
    }

    std::string Content(const std::string& formatName)
    {
        const std::unique_ptr<IConstBuffer> buffer(m_clipboard.GetData(formatName.c_str()));
        return buffer != nullptr ? std::string(static_cast<const char*>(buffer->GetData()), buffer->GetSize())
                                 : "<none>";
    }

    // Stores raw bytes under a name, as another program could.
    void Put(const std::string& formatName, const std::string& bytes)
    {
        // The explicit length lets the bytes contain NULs. ASSERT_TRUE returns only from Put, so a
        // failure here is recorded but does not stop the calling test.
        ASSERT_TRUE(m_clipboard.SetData(bytes.data(), static_cast<std::int32_t>(bytes.size()), formatName.c_str()));
    }

    // The order of these members is needed: the clipboard works on the store and the object
    // clipboard on the clipboard, so each is built after the one it uses and destroyed before it.
    Platform::Windowing::HeadlessClipboardStore m_store;
    CClipboard m_clipboard{m_store};
    CObjectClipboard m_objects{&m_clipboard};
};

// Fixes the layout: the prefix, the context in brackets, a dash, then the type. A null context or
// type becomes an empty part, and a context that itself contains "]-" goes in unescaped.
TEST(MakeFormatName, JoinsPrefixContextAndType)
{
    struct Case
    {
        const char* type;
        const char* context;
        const char* expected;
    };
    const Case cases[] = {
        {"{GUID}", "Presets", "_TollanAudio_-[Presets]-{GUID}"},
        {nullptr, "PluginParamsMap", "_TollanAudio_-[PluginParamsMap]-"},
        {"T", nullptr, "_TollanAudio_-[]-T"},
        {nullptr, nullptr, "_TollanAudio_-[]-"},
        {"T", "A]-B", "_TollanAudio_-[A]-B]-T"},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.expected);
        EXPECT_EQ(FormatName(testCase.type, testCase.context), testCase.expected);
    }
    // Starts from a string with text in it to show that the result replaces the old content and is
    // not appended.
    CCharString reused("old text");
    MakeFormatName("T", "C", reused);
    EXPECT_STREQ(reused.GetString(), "_TollanAudio_-[C]-T");
}

// The copy is made under the interface GUID, yet DataType must hold the class GUID, so the name
// and the document carry different identifiers.
TEST_F(ObjectClipboard, CopyStoresTheDocumentWithItsNul)
{
    const CTestPreset preset("Warm", 3);
    ASSERT_TRUE(m_objects.Copy(&preset, kPresetInterface, "Presets"));
    const std::string name = FormatName(kPresetInterface, "Presets");
    EXPECT_EQ(Formats(), std::vector<std::string>{name});

    const std::string content = Content(name);
    // Has to stop the test on empty content, since back() on an empty string is undefined.
    ASSERT_FALSE(content.empty());
    EXPECT_EQ(content.back(), '\0');
    EXPECT_EQ(content.find('\0'), content.size() - 1) << "one NUL, at the end";
    const std::string expected = std::string("<ClipboardData DataType=\"") + kPresetClass +
                                 "\"><Data Name=\"Warm\" Gain=\"3\"/></ClipboardData>";
    // Searched for as a part of the content, so anything that precedes the root element does not
    // matter.
    EXPECT_NE(content.find(expected), std::string::npos) << content;

    CTestPreset pasted;
    ASSERT_TRUE(m_objects.Paste(&pasted, kPresetInterface, "Presets"));
    EXPECT_EQ(pasted.m_name, "Warm");
    EXPECT_EQ(pasted.m_gain, 3);
}

// CopyAs accepts an object that has no class GUID. With a null type, the type part of the name
// stays empty and the document has no DataType, so the context is all there is to find it by.
TEST_F(ObjectClipboard, CopyAsWithoutTypeIsFoundByContext)
{
    CTestParamsMap map;
    map.m_values = {7, -2, 40};
    ASSERT_TRUE(m_objects.CopyAs(&map, nullptr, "PluginParamsMap"));
    EXPECT_EQ(Formats(), std::vector<std::string>{"_TollanAudio_-[PluginParamsMap]-"});
    EXPECT_EQ(Content("_TollanAudio_-[PluginParamsMap]-").find("DataType"), std::string::npos);

    EXPECT_TRUE(m_objects.HasData(nullptr, "PluginParamsMap"));
    // Null for type or context means that this part is not compared; with both null, one object
    // format of whatever kind is enough.
    EXPECT_TRUE(m_objects.HasData(nullptr, nullptr));
    EXPECT_FALSE(m_objects.HasData(nullptr, "pluginparamsmap")) << "contexts compare case-sensitively";
    EXPECT_FALSE(m_objects.HasData(kPresetInterface, "PluginParamsMap"));

    CTestParamsMap pasted;
    ASSERT_TRUE(m_objects.Paste(&pasted, nullptr, "PluginParamsMap"));
    EXPECT_EQ(pasted.m_values, map.m_values);

    // Without a recorded class nothing can be created or judged pasteable.
    EXPECT_FALSE(m_objects.CanPaste(kPresetInterface, "PluginParamsMap"));
    EXPECT_EQ(m_objects.CreateObject(kPresetInterface, "PluginParamsMap"), nullptr);
}

// The name is taken apart at the first "]-". "[A]-B]-T" therefore reads as context "A" and type
// "B]-T", and the pair it was stored with, "A]-B" and "T", no longer finds it.
TEST_F(ObjectClipboard, ContextHoldingTheSeparatorSplitsAtItsFirstOccurrence)
{
    const CTestPreset preset("Edge", 1);
    ASSERT_TRUE(m_objects.CopyAs(&preset, "T", "A]-B"));
    EXPECT_EQ(Formats(), std::vector<std::string>{"_TollanAudio_-[A]-B]-T"});
    EXPECT_FALSE(m_objects.HasData(nullptr, "A]-B"));
    EXPECT_TRUE(m_objects.HasData(nullptr, "A")) << "context part \"A\", type part \"B]-T\"";
    EXPECT_TRUE(m_objects.HasData("B]-T", "A"));
    EXPECT_FALSE(m_objects.HasData("T", nullptr));
    CTestPreset pasted;
    EXPECT_FALSE(m_objects.Paste(&pasted, nullptr, "A]-B"));
}

// With a null type, Copy takes the object's own class GUID for the format name. Asking for the
// interface still succeeds, because the class named there is registered for it.
TEST_F(ObjectClipboard, CopyWithoutTypeUsesTheClassGUID)
{
    const CTestPreset preset("Bright", 9);
    ASSERT_TRUE(m_objects.Copy(&preset, nullptr, "Presets"));
    const std::string name = FormatName(kPresetClass, "Presets");
    EXPECT_EQ(Formats(), std::vector<std::string>{name});
    EXPECT_NE(Content(name).find(std::string("DataType=\"") + kPresetClass + "\""), std::string::npos);

    EXPECT_TRUE(m_objects.CanPaste(kPresetInterface, "Presets"));
    EXPECT_TRUE(m_objects.CanPaste(kPresetInterface, nullptr));
    EXPECT_FALSE(m_objects.CanPaste(kCurveInterface, "Presets"));
    EXPECT_FALSE(m_objects.CanPaste(kPresetInterface, "Curves"));
    EXPECT_TRUE(m_objects.HasData(kPresetInterface, "Presets")) << "the type part is a class of the interface";
    EXPECT_TRUE(m_objects.HasData(kPresetClass, "Presets"));
    EXPECT_FALSE(m_objects.HasData(kCurveInterface, "Presets"));
}

// The format name gives only the interface, which cannot be created, so the class to build must
// come from the document's DataType.
TEST_F(ObjectClipboard, CreateObjectMakesTheRecordedClassEvenUnderAnInterfaceName)
{
    const CTestPreset preset("Dark", -4);
    ASSERT_TRUE(m_objects.Copy(&preset, kPresetInterface, "Presets"));
    EXPECT_TRUE(m_objects.CanPaste(kPresetInterface, "Presets"));

    // The result is cast to the interface that was asked for and owned by the unique_ptr. The
    // dynamic_cast below then proves the concrete class and gives Paste a serializable object.
    std::unique_ptr<ITestPreset> created(
        static_cast<ITestPreset*>(m_objects.CreateObject(kPresetInterface, "Presets")));
    ASSERT_NE(created, nullptr);
    auto* object = dynamic_cast<CTestPreset*>(created.get());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->m_name, "") << "created empty";
    ASSERT_TRUE(m_objects.Paste(object, kPresetInterface, "Presets"));
    EXPECT_EQ(object->m_name, "Dark");
    EXPECT_EQ(object->m_gain, -4);

    // Three separate refusals: an interface the recorded class is not registered for, a context
    // that was not stored, and no type at all.
    EXPECT_EQ(m_objects.CreateObject(kCurveInterface, "Presets"), nullptr);
    EXPECT_EQ(m_objects.CreateObject(kPresetInterface, "Curves"), nullptr);
    EXPECT_EQ(m_objects.CreateObject(nullptr, "Presets"), nullptr);
}

TEST_F(ObjectClipboard, CanPasteTakesTheFirstAcceptableFormat)
{
    const CTestPreset preset("First", 1);
    const CTestCurve curve;
    // Stored first, so every search below has to get past a name that is not in the object
    // clipboard's layout.
    Put("Halvane unrelated format", "not an object");
    ASSERT_TRUE(m_objects.Copy(&preset, nullptr, "Mixed"));
    ASSERT_TRUE(m_objects.Copy(&curve, nullptr, "Mixed"));
    EXPECT_TRUE(m_objects.CanPaste(kPresetInterface, "Mixed"));
    EXPECT_TRUE(m_objects.CanPaste(kCurveInterface, "Mixed")) << "unacceptable formats are passed over";

    CTestCurve pasted;
    // The copied curve holds the default 0.5. Without this reset, a paste that did nothing would
    // pass the check below.
    pasted.m_tension = 0;
    EXPECT_TRUE(m_objects.Paste(&pasted, kCurveInterface, "Mixed"));
    EXPECT_EQ(pasted.m_tension, 0.5);
}

TEST_F(ObjectClipboard, CanPasteEndsAtAFormatNamedAfterTheInterface)
{
    // Stored under the preset interface's name, but recording a curve: its
    // recorded class decides, and the search stops there.
    const CTestCurve curve;
    const CTestPreset preset("Later", 2);
    ASSERT_TRUE(m_objects.Copy(&curve, kPresetInterface, "Mixed"));
    // This preset alone would be acceptable, but it comes after the format named exactly after the
    // interface, and the search has already ended there with the curve's class.
    ASSERT_TRUE(m_objects.Copy(&preset, nullptr, "Mixed"));
    EXPECT_FALSE(m_objects.CanPaste(kPresetInterface, "Mixed"));

    // Copies add to what is stored, so the clipboard must be emptied before the same two objects
    // go in the other way round. Now the acceptable preset is met first and the answer is true.
    ASSERT_TRUE(m_objects.Clear());
    EXPECT_TRUE(Formats().empty());
    ASSERT_TRUE(m_objects.Copy(&preset, nullptr, "Mixed"));
    ASSERT_TRUE(m_objects.Copy(&curve, kPresetInterface, "Mixed"));
    EXPECT_TRUE(m_objects.CanPaste(kPresetInterface, "Mixed"));
}

// The types "A" and "B" are plain text and not GUIDs, since Paste only compares them. A null type
// takes the first format of the context, here "Warm", while naming "B" reaches the second.
TEST_F(ObjectClipboard, CopiesAddToTheClipboard)
{
    const CTestPreset warm("Warm", 1);
    const CTestPreset cold("Cold", 2);
    ASSERT_TRUE(m_objects.Copy(&warm, "A", "Presets"));
    ASSERT_TRUE(m_objects.Copy(&cold, "B", "Presets"));
    EXPECT_EQ(Formats(), (std::vector<std::string>{FormatName("A", "Presets"), FormatName("B", "Presets")}));
    CTestPreset pasted;
    ASSERT_TRUE(m_objects.Paste(&pasted, nullptr, "Presets"));
    EXPECT_EQ(pasted.m_name, "Warm") << "the first format wins";
    ASSERT_TRUE(m_objects.Paste(&pasted, "B", "Presets"));
    EXPECT_EQ(pasted.m_name, "Cold");
}

TEST_F(ObjectClipboard, MalformedContentGivesFalseAndChangesNothing)
{
    const std::string name = FormatName(kPresetInterface, "Presets");
    const std::string data = "<Data Name=\"Soft\" Gain=\"5\"/>";
    const std::string dataType = std::string("DataType=\"") + kPresetClass + "\"";
    // The two outcomes are independent. Pasting needs a readable Data element but no DataType;
    // creating needs a known class in DataType but does not look at Data. Both need a document
    // that parses.
    struct Case
    {
        const char* label;
        std::string bytes;
        bool pastes;
        bool creates;
    };
    // Only the text before the first NUL counts. Garbage after a complete document is therefore
    // harmless, while a NUL inside the opening tag leaves an unclosed element. The binary case
    // passes its length of 5, because the literal contains a NUL that would otherwise end it
    // early.
    const std::vector<Case> cases = {
        {"complete", "<ClipboardData " + dataType + ">" + data + "</ClipboardData>" + std::string(1, '\0'), true, true},
        {"no final NUL", "<ClipboardData " + dataType + ">" + data + "</ClipboardData>", true, true},
        {"any root name", "<Other " + dataType + ">" + data + "</Other>", true, true},
        {"text after the NUL ignored", "<R " + dataType + ">" + data + "</R>" + std::string(1, '\0') + "<<garbage",
         true, true},
        {"without DataType", "<ClipboardData>" + data + "</ClipboardData>", true, false},
        {"without Data", "<ClipboardData " + dataType + "/>", false, true},
        {"Data unreadable", "<ClipboardData " + dataType + "><Data Name=\"x\"/></ClipboardData>", false, true},
        {"DataType of an unknown class", "<R DataType=\"{unknown}\">" + data + "</R>", true, false},
        {"not XML", "just some text", false, false},
        {"unclosed element", "<ClipboardData " + dataType + ">" + data, false, false},
        {"truncated at a NUL", "<ClipboardData " + dataType + std::string(1, '\0') + ">" + data + "</ClipboardData>",
         false, false},
        {"only a NUL", std::string(1, '\0'), false, false},
        {"binary", std::string("\xFF\xFE\x00\x01<", 5), false, false},
        {"unterminated attribute", "<ClipboardData DataType=\"", false, false},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.label);
        // Each case must see its own bytes only, so the previous content is removed first.
        ASSERT_TRUE(m_objects.Clear());
        Put(name, testCase.bytes);

        // Starting values that differ from the stored "Soft" and 5, so both a missing paste and a
        // partial one would show.
        CTestPreset pasted("Unchanged", 77);
        EXPECT_EQ(m_objects.Paste(&pasted, kPresetInterface, "Presets"), testCase.pastes);
        if (testCase.pastes)
        {
            EXPECT_EQ(pasted.m_name, "Soft");
            EXPECT_EQ(pasted.m_gain, 5);
        }
        else
        {
            EXPECT_EQ(pasted.m_name, "Unchanged");
            EXPECT_EQ(pasted.m_gain, 77);
        }
        std::unique_ptr<ITestPreset> created(
            static_cast<ITestPreset*>(m_objects.CreateObject(kPresetInterface, "Presets")));
        EXPECT_EQ(created != nullptr, testCase.creates);
        // CanPaste has the same expected result as CreateObject in all cases, also where Paste
        // itself succeeds without a known class.
        EXPECT_EQ(m_objects.CanPaste(kPresetInterface, "Presets"), testCase.creates);
        EXPECT_TRUE(m_objects.HasData(kPresetInterface, "Presets")) << "the name alone matches";
    }
}

// The attributes are set on the object clipboard and must show up on the stream given to
// SerializeTo as well as on the one given to DeSerializeFrom.
TEST_F(ObjectClipboard, AttributesReachTheObjectBothWays)
{
    Orvex::Containers::CNamedAttributes attributes;
    attributes.SetAttribute("ApplicativeContext", "Editor");
    m_objects.SetAttributes(&attributes);
    CContextProbe copied;
    ASSERT_TRUE(m_objects.CopyAs(&copied, "Probe", "Ctx"));
    EXPECT_EQ(copied.m_seenWriting, "Editor");
    CContextProbe pasted;
    ASSERT_TRUE(m_objects.Paste(&pasted, "Probe", "Ctx"));
    EXPECT_EQ(pasted.m_seenReading, "Editor");

    m_objects.SetAttributes(nullptr);
    ASSERT_TRUE(m_objects.Paste(&pasted, "Probe", "Ctx"));
    EXPECT_EQ(pasted.m_seenReading, "<none>");
}

TEST_F(ObjectClipboard, RefusesMissingArgumentsAndFailedWrites)
{
    const CTestPreset preset("P", 1);
    CFailingObject failing;
    EXPECT_FALSE(m_objects.Copy(nullptr, "T", "C"));
    EXPECT_FALSE(m_objects.CopyAs(nullptr, "T", "C"));
    EXPECT_FALSE(m_objects.CopyAs(&failing, "T", "C"));
    EXPECT_TRUE(Formats().empty()) << "nothing stored by a failed copy";

    // Something valid is stored first, so the refusals that follow come from the null arguments
    // and not from an empty clipboard.
    ASSERT_TRUE(m_objects.Copy(&preset, nullptr, "C"));
    EXPECT_FALSE(m_objects.Paste(nullptr, nullptr, "C"));
    EXPECT_FALSE(m_objects.CanPaste(nullptr, "C"));
    EXPECT_EQ(m_objects.CreateObject(nullptr, "C"), nullptr);

    // Without a clipboard behind it, every operation reports failure through its return value.
    CObjectClipboard detached(nullptr);
    CTestPreset pasted;
    EXPECT_FALSE(detached.Clear());
    EXPECT_FALSE(detached.Copy(&preset, nullptr, "C"));
    EXPECT_FALSE(detached.HasData(nullptr, nullptr));
    EXPECT_FALSE(detached.CanPaste(kPresetInterface, nullptr));
    EXPECT_FALSE(detached.Paste(&pasted, nullptr, nullptr));
    EXPECT_EQ(detached.CreateObject(kPresetInterface, nullptr), nullptr);
}

TEST_F(ObjectClipboard, EveryOperationFailsWhileTheClipboardIsHeldElsewhere)
{
    const CTestPreset preset("Held", 1);
    ASSERT_TRUE(m_objects.Copy(&preset, nullptr, "C"));
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    // The store is opened on a second thread, so the fixture's calls meet a clipboard held by
    // somebody else. The holder keeps it until release is set and closes it on the same thread.
    std::thread holder([&] {
        m_store.Open();
        held = true;
        while (!release)
        {
            std::this_thread::yield();
        }
        m_store.Close();
    });
    // Waits until the store is really open; otherwise the calls below could run before the holder
    // and succeed.
    while (!held)
    {
        std::this_thread::yield();
    }
    CTestPreset pasted;
    // From here to the join only EXPECT is used. An ASSERT would leave the test early and destroy
    // a thread that is still joinable, which ends the program.
    EXPECT_FALSE(m_objects.Copy(&preset, "Other", "C"));
    EXPECT_FALSE(m_objects.HasData(nullptr, nullptr));
    EXPECT_FALSE(m_objects.CanPaste(kPresetInterface, nullptr));
    EXPECT_FALSE(m_objects.Paste(&pasted, nullptr, nullptr));
    EXPECT_EQ(m_objects.CreateObject(kPresetInterface, nullptr), nullptr);
    EXPECT_FALSE(m_objects.Clear());
    release = true;
    // After the join the store has been closed, so the last check can open it again.
    holder.join();
    EXPECT_TRUE(m_objects.CanPaste(kPresetInterface, nullptr)) << "the content survived";
}

// Goes through the shared instance, whose content other code can also change, so the test starts
// from a cleared clipboard and removes its own data at the end.
TEST(ObjectClipboardOverSystemClipboard, RoundTrips)
{
    CObjectClipboard objects(&CClipboard::GetInstance());
    ASSERT_TRUE(objects.Clear());
    const CTestPreset preset("System", 12);
    ASSERT_TRUE(objects.Copy(&preset, nullptr, "SystemTest"));
    EXPECT_TRUE(objects.CanPaste(kPresetInterface, "SystemTest"));
    CTestPreset pasted;
    ASSERT_TRUE(objects.Paste(&pasted, kPresetInterface, "SystemTest"));
    EXPECT_EQ(pasted.m_name, "System");
    EXPECT_EQ(pasted.m_gain, 12);
    ASSERT_TRUE(objects.Clear());
    EXPECT_FALSE(objects.HasData(nullptr, "SystemTest"));
}

} // namespace
} // namespace OrvexClipboardTests
