/*
 * Exercises the memory data object through its named reads and writes and through the three ways
 * its contents travel: copying, the binary form and the serialisable form. Lambdas wrapped as
 * serializers and deserializers fill and inspect nested objects while WriteObject or ReadObject
 * runs, and Describe turns whole objects into text for comparison. SerializeTo produces an "ids"
 * node with the sorted names and a "data" node with one typed entry for each of them.
 * DeSerializeFrom goes the other way: the names in "ids" decide what the target holds, and "data"
 * supplies the values.
 */
#include "Orvex/Serialization/CMemDataObject.h"

#include "Orvex/Serialization/CDataBuffer.h"
#include "Orvex/Serialization/CReadDataStreamAttribute.h"
#include "Orvex/Serialization/CWriteDataStreamAttribute.h"
#include "Orvex/Serialization/CXmlDataObject.h"
#include "Orvex/Serialization/MemDataTestSupport.h"
#include "Orvex/Serialization/TStdContainerDeSerializer.h"
#include "Orvex/Serialization/TStdContainerSerializer.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

namespace
{

using namespace OrvexTests::MemData;
using Orvex::Serialization::CReadDataStreamAttribute;
using Orvex::Serialization::CWriteDataStreamAttribute;
using Orvex::Serialization::CXmlDataObject;
using Orvex::Serialization::TStdContainerDeSerializer;
using Orvex::Serialization::TStdContainerSerializer;

// Runs every value case along four routes: read back directly, through the binary form, through
// the serialisable form and through a copy. A new case in AllValueCases is covered by all of them
// without changes here.
class CMemDataObjectValueTest : public testing::TestWithParam<SValueCase>
{
};

TEST_P(CMemDataObjectValueTest, NamedValueReadsBack)
{
    CMemDataObject object;
    // The attribute binds a stream to one name, so the same case can write its value at the top
    // level or inside a nested object without knowing where it is.
    CWriteDataStreamAttribute writer(object, "value");
    ASSERT_TRUE(GetParam().write(writer));
    GetParam().expect(CReadDataStreamAttribute(object, "value"));
}

TEST_P(CMemDataObjectValueTest, BinaryFormRoundTripsBesideANestedObject)
{
    CMemDataObject object;
    CWriteDataStreamAttribute top(object, "value");
    ASSERT_TRUE(GetParam().write(top));
    const CFunctionSerializer nested([&](IWriteDataStream& s) {
        CWriteDataStreamAttribute inner(s, "inner");
        // A second value beside the inner one checks that reading an entry ends exactly where the
        // next begins. A wrong length would make the other value unreadable.
        return GetParam().write(inner) && s.WriteInt("after", 1);
    });
    ASSERT_TRUE(object.WriteObject("nested", nested));

    const Bytes form = ToBinary(object);
    const auto input = ExactCopy(form);
    CMemDataObject copy;
    std::size_t size = form.size();
    ASSERT_TRUE(copy.ReadBinary(input.get(), size));
    EXPECT_EQ(size, form.size());

    GetParam().expect(CReadDataStreamAttribute(copy, "value"));
    CFunctionDeSerializer nestedReader([&](const IReadDataStream& s) {
        GetParam().expect(CReadDataStreamAttribute(s, "inner"));
        std::int32_t after = 0;
        EXPECT_TRUE(s.ReadInt("after", after));
        EXPECT_EQ(after, 1);
        return true;
    });
    EXPECT_TRUE(copy.ReadObject("nested", nestedReader));
    EXPECT_EQ(Describe(copy), Describe(object));
}

// The extra "other" entry makes the list of names longer than one, and "stale" in the target shows
// that DeSerializeFrom drops names the source does not list.
TEST_P(CMemDataObjectValueTest, SerializableFormRoundTripsThroughAnotherDataObject)
{
    CMemDataObject object;
    CWriteDataStreamAttribute writer(object, "value");
    ASSERT_TRUE(GetParam().write(writer));
    object.WriteInt("other", 3);

    CMemDataObject container;
    ASSERT_TRUE(object.SerializeTo(container));
    CMemDataObject copy;
    copy.WriteString("stale", "dropped by the read");
    ASSERT_TRUE(copy.DeSerializeFrom(container));
    GetParam().expect(CReadDataStreamAttribute(copy, "value"));
    EXPECT_EQ(Describe(copy), Describe(object));
}

TEST_P(CMemDataObjectValueTest, CopyHoldsTheSameValue)
{
    CMemDataObject object;
    CWriteDataStreamAttribute writer(object, "value");
    ASSERT_TRUE(GetParam().write(writer));
    const CMemDataObject copy(object);
    GetParam().expect(CReadDataStreamAttribute(copy, "value"));
}

INSTANTIATE_TEST_SUITE_P(AllKinds, CMemDataObjectValueTest, testing::ValuesIn(AllValueCases()), CaseName);

// No conversion takes place between kinds, not even from Int32 to the wider Int64. A failed read
// leaves the caller's variable as it was, so the -1 values set beforehand are still there.
TEST(CMemDataObject, KindsMustMatchExactly)
{
    CMemDataObject object;
    ASSERT_TRUE(object.WriteInt("x", 42));
    double d = -1.0;
    std::int64_t wide = -1;
    EXPECT_FALSE(object.ReadDouble("x", d));
    EXPECT_FALSE(object.ReadInt64("x", wide));
    EXPECT_EQ(d, -1.0);
    EXPECT_EQ(wide, -1);
    std::int32_t value = 0;
    EXPECT_TRUE(object.ReadInt("x", value));
    EXPECT_EQ(value, 42);
    EXPECT_FALSE(object.ReadInt("missing", value));
}

// The kind may change along with the value. The size of 12 + 2 + 9 + 4 = 27 bytes is that of a
// single Int32 entry, so nothing of the earlier text remains.
TEST(CMemDataObject, WritingANameAgainReplacesTheOldValue)
{
    CMemDataObject object;
    object.WriteString("x", "first");
    object.WriteInt("x", 2);
    char* text = nullptr;
    EXPECT_FALSE(object.ReadString("x", text));
    std::int32_t value = 0;
    EXPECT_TRUE(object.ReadInt("x", value));
    EXPECT_EQ(value, 2);
    EXPECT_EQ(object.GetBinarySize(), 12u + 2 + 9 + 4);
}

TEST(CMemDataObject, NullOrEmptyNamesAreRefused)
{
    CMemDataObject object;
    const unsigned char byte = 1;
    CFunctionSerializer nothing([](IWriteDataStream&) { return true; });
    // The cast gives both list elements the type const char*; a bare nullptr has a type of its own
    // and the list type could not be deduced.
    for (const char* name : {static_cast<const char*>(nullptr), ""})
    {
        EXPECT_FALSE(object.WriteInt(name, 1));
        EXPECT_FALSE(object.WriteInt64(name, 1));
        EXPECT_FALSE(object.WriteBool(name, true));
        EXPECT_FALSE(object.WriteFloat(name, 1.0f));
        EXPECT_FALSE(object.WriteDouble(name, 1.0));
        EXPECT_FALSE(object.WriteString(name, "a"));
        EXPECT_FALSE(object.WriteBytes(name, &byte, 1));
        EXPECT_FALSE(object.WriteObject(name, nothing));
        EXPECT_FALSE(object.HasValue(name));
        std::int32_t value = 0;
        EXPECT_FALSE(object.ReadInt(name, value));
    }
    // The size is that of the header alone, so none of the refused writes left an entry behind.
    EXPECT_EQ(object.GetBinarySize(), 12u);
}

TEST(CMemDataObject, FailedWriteKeepsTheOldValue)
{
    CMemDataObject object;
    object.WriteInt("x", 5);
    // A null pointer with a length of 3 has no bytes to copy and is refused. The existing entry
    // must not be removed before the new value is known to be good, or "x" would be lost here.
    EXPECT_FALSE(object.WriteBytes("x", nullptr, 3));
    std::int32_t value = 0;
    EXPECT_TRUE(object.ReadInt("x", value));
    EXPECT_EQ(value, 5);
}

TEST(CMemDataObject, NullTextIsStoredWithoutData)
{
    CMemDataObject object;
    ASSERT_TRUE(object.WriteString("t", nullptr));
    char sentinel = 'x';
    // Pointing at a sentinel separates two outcomes: a successful read that sets the pointer to
    // null, and a read that leaves it alone. Starting from null would hide the difference.
    char* text = &sentinel;
    ASSERT_TRUE(object.ReadString("t", text));
    EXPECT_EQ(text, nullptr);

    // Its binary payload is empty, not the one NUL of an empty text.
    std::vector<unsigned char> form(object.GetBinarySize());
    // That is 12 + 2 + 9 = 23 bytes; an empty text would take 24 because of its NUL.
    EXPECT_EQ(form.size(), CMemDataObject::kHeaderSize + 2 + 9);
    std::size_t size = form.size();
    ASSERT_TRUE(object.WriteBinary(form.data(), size));
    CMemDataObject restored;
    ASSERT_TRUE(restored.ReadBinary(form.data(), size));
    char* restoredText = &sentinel;
    ASSERT_TRUE(restored.ReadString("t", restoredText));
    EXPECT_EQ(restoredText, nullptr);

    // A copy has nothing to write for it, so it never turns it into "".
    const CMemDataObject copy(object);
    char* copied = nullptr;
    EXPECT_FALSE(copy.ReadString("t", copied));
    EXPECT_EQ(copied, nullptr);
}

// There is no rollback when a serializer returns false: the result is passed on, but the nested
// object stays with whatever was written before the failure. A caller that doesn't want a partial
// object has to remove it.
TEST(CMemDataObject, WriteObjectReportsTheSerializersResultAndStoresTheObject)
{
    CMemDataObject object;
    const CFunctionSerializer failing([](IWriteDataStream& s) {
        s.WriteInt("written", 1);
        return false;
    });
    EXPECT_FALSE(object.WriteObject("n", failing));
    std::int32_t written = 0;
    CFunctionDeSerializer reader([&](const IReadDataStream& s) { return s.ReadInt("written", written); });
    EXPECT_TRUE(object.ReadObject("n", reader));
    EXPECT_EQ(written, 1);
}

// Writing an object under a name already in use does not merge the two: "a" from the first write
// is gone after the second.
TEST(CMemDataObject, WriteObjectStartsFromAFreshNestedObject)
{
    CMemDataObject object;
    object.WriteObject("n", CFunctionSerializer([](IWriteDataStream& s) { return s.WriteInt("a", 1); }));
    object.WriteObject("n", CFunctionSerializer([](IWriteDataStream& s) { return s.WriteInt("b", 2); }));
    // Starts as true so that the final check can pass only if the reader really ran and found no
    // "a".
    bool hadA = true;
    CFunctionDeSerializer reader([&](const IReadDataStream& s) {
        std::int32_t v = 0;
        hadA = s.ReadInt("a", v);
        return s.ReadInt("b", v);
    });
    EXPECT_TRUE(object.ReadObject("n", reader));
    EXPECT_FALSE(hadA);
}

// ReadObject reports failure without calling the deserializer, both for a value of another kind
// and for a missing name. A deserializer can therefore count on having a nested object to read.
TEST(CMemDataObject, ReadObjectOfAPlainValueFails)
{
    CMemDataObject object;
    object.WriteInt("x", 1);
    bool called = false;
    CFunctionDeSerializer reader([&](const IReadDataStream&) { return called = true; });
    EXPECT_FALSE(object.ReadObject("x", reader));
    EXPECT_FALSE(object.ReadObject("missing", reader));
    EXPECT_FALSE(called);
}

TEST(CMemDataObject, HasRemoveAndClear)
{
    CMemDataObject object;
    object.WriteInt("a", 1);
    object.WriteInt("b", 2);
    EXPECT_TRUE(object.HasValue("a"));
    EXPECT_TRUE(object.RemoveValue("a"));
    EXPECT_FALSE(object.HasValue("a"));
    // Removing a name that is no longer there also returns true, so the result does not tell
    // whether anything was removed.
    EXPECT_TRUE(object.RemoveValue("a"));
    EXPECT_TRUE(object.HasValue("b"));
    object.Clear();
    EXPECT_FALSE(object.HasValue("b"));
    EXPECT_EQ(object.GetBinarySize(), 12u);
}

// The attribute table is passed down by address, not copied: the pointer seen in each nested
// stream is the one given to the constructor. The table is declared before the objects here and so
// outlives them.
TEST(CMemDataObject, NestedStreamsCarryTheContextAttributes)
{
    const CContextAttributes context;
    CMemDataObject object(&context);
    EXPECT_EQ(object.GetAttributes(), &context);
    const Orvex::Containers::IConstNamedAttributes* seen = nullptr;
    const CFunctionSerializer empty([](IWriteDataStream&) { return true; });
    const CFunctionSerializer nested([&](IWriteDataStream& s) {
        seen = s.GetAttributes();
        // A second level checks that the nested object hands the table on to its own children,
        // which the read at the end looks at.
        return s.WriteObject("deeper", empty);
    });
    object.WriteObject("n", nested);
    EXPECT_EQ(seen, &context);

    // Objects read from the binary form take the reader's table too.
    const Bytes form = ToBinary(object);
    CMemDataObject copy(&context);
    std::size_t size = form.size();
    ASSERT_TRUE(copy.ReadBinary(form.data(), size));
    const Orvex::Containers::IConstNamedAttributes* deeper = nullptr;
    CFunctionDeSerializer inner([&](const IReadDataStream& d) {
        deeper = d.GetAttributes();
        return true;
    });
    CFunctionDeSerializer reader([&](const IReadDataStream& s) { return s.ReadObject("deeper", inner); });
    EXPECT_TRUE(copy.ReadObject("n", reader));
    EXPECT_EQ(deeper, &context);
}

// The copy is described before the source changes, and the two changes touch both a nested object
// and a plain value. If the copy shared either with the source, its description would differ
// afterwards.
TEST(CMemDataObject, CopyIsDeepAndIndependent)
{
    CMemDataObject object;
    object.WriteInt("top", 1);
    const CFunctionSerializer deeper([](IWriteDataStream& d) { return d.WriteInt64("v", 9); });
    const CFunctionSerializer nested(
        [&](IWriteDataStream& s) { return s.WriteString("inner", "x") && s.WriteObject("deeper", deeper); });
    object.WriteObject("n", nested);
    CMemDataObject copy(object);
    EXPECT_EQ(Describe(copy), Describe(object));

    const std::string before = Describe(copy);
    object.WriteObject("n", CFunctionSerializer([](IWriteDataStream& s) { return s.WriteInt("changed", 1); }));
    object.RemoveValue("top");
    EXPECT_EQ(Describe(copy), before);
}

// A copy can hold fewer names than its source. The two entries with a length of 0 are present
// after the read, as HasValue shows, but they are left out of the copy, so comparing entry counts
// is no test for a faithful copy.
TEST(CMemDataObject, CopyLeavesOutValuesWithNothingToWrite)
{
    CMemDataObject object;
    object.WriteInt("kept", 1);
    // None and a text without data only arrive through the binary form.
    Bytes form = FormHeader(3);
    AppendEntry(form, "kept", CDataBuffer::eInt32, {1, 0, 0, 0});
    AppendEntry(form, "none", CDataBuffer::eNone, {});
    AppendEntry(form, "nulltext", CDataBuffer::eString, {});
    std::size_t size = form.size();
    ASSERT_TRUE(object.ReadBinary(form.data(), size));
    ASSERT_TRUE(object.HasValue("none"));
    ASSERT_TRUE(object.HasValue("nulltext"));

    const CMemDataObject copy(object);
    EXPECT_TRUE(copy.HasValue("kept"));
    EXPECT_FALSE(copy.HasValue("none"));
    EXPECT_FALSE(copy.HasValue("nulltext"));
}

// Reads the names listed under "ids" of a serialised object, in order.
std::vector<std::string> IdsOf(const CMemDataObject& container)
{
    std::list<std::string> ids;
    TStdContainerDeSerializer<std::string> reader(ids, "id");
    // EXPECT is used because this function returns a value; the ASSERT macros return without one
    // and would not compile here. After a failed read the list is returned as it stands.
    EXPECT_TRUE(container.ReadObject("ids", reader));
    return {ids.begin(), ids.end()};
}

// The order is by byte value: "B" is 0x42, "a" is 0x61, "b" is 0x62 and "~" is 0x7E, with "a"
// before "a1" as its prefix. The accented name starts with 0xC3, which as a signed char would be
// negative and sort first, so the comparison must be unsigned.
TEST(CMemDataObject, SerializedIdsAreSortedByUnsignedBytes)
{
    CMemDataObject object;
    for (const char* name : {"b", "a", "B", "\xC3\xA9t\xC3\xA9", "a1", "~"})
        object.WriteInt(name, 1);
    CMemDataObject container;
    ASSERT_TRUE(object.SerializeTo(container));
    EXPECT_EQ(IdsOf(container), (std::vector<std::string>{"B", "a", "a1", "b", "~", "\xC3\xA9t\xC3\xA9"}));

    std::int32_t count = 0;
    // The list node stores its length under "idCount", next to the elements themselves.
    CFunctionDeSerializer countReader([&](const IReadDataStream& s) { return s.ReadInt("idCount", count); });
    EXPECT_TRUE(container.ReadObject("ids", countReader));
    EXPECT_EQ(count, 6);

    // Each value is a sub-node of "data" named after it, with "type" and "value".
    char* type = nullptr;
    CFunctionDeSerializer dataReader([&](const IReadDataStream& data) {
        CFunctionDeSerializer entry([&](const IReadDataStream& e) { return e.ReadString("type", type); });
        return data.ReadObject("a1", entry);
    });
    ASSERT_TRUE(container.ReadObject("data", dataReader));
    EXPECT_STREQ(type, "Int32");
    // ReadString returns a newly allocated array that belongs to the caller and must be released
    // with delete[].
    delete[] type;
}

TEST(CMemDataObject, DeSerializeFromKeepsOnlyTheListedValues)
{
    CMemDataObject source;
    source.WriteInt("a", 10);
    CMemDataObject container;
    ASSERT_TRUE(source.SerializeTo(container));

    CMemDataObject target;
    target.WriteInt("a", 1);
    target.WriteInt("gone", 2);
    ASSERT_TRUE(target.DeSerializeFrom(container));
    EXPECT_FALSE(target.HasValue("gone"));
    std::int32_t a = 0;
    EXPECT_TRUE(target.ReadInt("a", a));
    EXPECT_EQ(a, 10);
}

// The old contents are already gone when the failure is reported, so the target ends as an empty
// object of 12 bytes. A caller that wants to keep its values on failure has to read into another
// object first.
TEST(CMemDataObject, DeSerializeFromANodeWithoutIdsFailsAndEmptiesTheObject)
{
    CMemDataObject node;
    node.WriteInt("unrelated", 1);
    CMemDataObject target;
    target.WriteInt("a", 1);
    target.WriteInt("b", 2);
    EXPECT_FALSE(target.DeSerializeFrom(node));
    EXPECT_EQ(target.GetBinarySize(), 12u);
}

TEST(CMemDataObject, DeSerializeFromStoresANewValueEvenWhenItsReadFails)
{
    // "ids" lists a name whose data entry is missing: the name is kept with an
    // empty value, and the read still reports the ids' result.
    CMemDataObject container;
    std::list<std::string> ids{"present", "absent"};
    // The "ids" and "data" nodes are built by hand because SerializeTo would write both from the
    // same values and could not make them disagree.
    container.WriteObject("ids", TStdContainerSerializer<std::string>(ids, "id"));
    const CFunctionSerializer present4(
        [](IWriteDataStream& e) { return e.WriteString("type", "Int32") && e.WriteInt("value", 4); });
    const CFunctionSerializer data([&](IWriteDataStream& d) { return d.WriteObject("present", present4); });
    container.WriteObject("data", data);
    CMemDataObject target;
    // The result covers only the list of names, so true does not mean that each value was found.
    // The missing entry doesn't stop the others either: "present" is read as usual.
    EXPECT_TRUE(target.DeSerializeFrom(container));
    EXPECT_TRUE(target.HasValue("absent"));
    std::int32_t present = 0;
    EXPECT_TRUE(target.ReadInt("present", present));
    EXPECT_EQ(present, 4);
}

TEST(CMemDataObject, IncrementalDeSerializeTakesLeftOutIdsFromTheCurrentNames)
{
    // The snapshot lists two values but leaves id0 out as unchanged.
    CMemDataObject container;
    // The count says two, but only id1 is written. Position 0 has to be filled from the target,
    // which works only if both sides number their names in the same sorted order.
    const CFunctionSerializer ids(
        [](IWriteDataStream& s) { return s.WriteInt("idCount", 2) && s.WriteString("id1", "z"); });
    const CFunctionSerializer a5(
        [](IWriteDataStream& e) { return e.WriteString("type", "Int32") && e.WriteInt("value", 5); });
    const CFunctionSerializer zed(
        [](IWriteDataStream& e) { return e.WriteString("type", "String") && e.WriteString("value", "zed"); });
    const CFunctionSerializer data(
        [&](IWriteDataStream& d) { return d.WriteObject("a", a5) && d.WriteObject("z", zed); });
    container.WriteObject("ids", ids);
    container.WriteObject("data", data);

    CMemDataObject target;
    // The names are written in the order q, a, so that taking position 0 by order of insertion
    // would give q and fail the test.
    target.WriteInt("q", 1);
    target.WriteInt("a", 0);
    // The view makes a missing id mean unchanged. The target starts from its own list, a and q;
    // id0 is absent and stays a, and id1 replaces q with z. The list becomes a and z, which adds
    // one name and drops another.
    CIncrementalView incremental(container);
    EXPECT_TRUE(target.DeSerializeFrom(incremental));

    // Current names sorted are a, q: id0 becomes a; q is not listed.
    std::int32_t a = 0;
    EXPECT_TRUE(target.ReadInt("a", a));
    EXPECT_EQ(a, 5);
    EXPECT_FALSE(target.HasValue("q"));
    char* z = nullptr;
    ASSERT_TRUE(target.ReadString("z", z));
    EXPECT_STREQ(z, "zed");
    delete[] z;
}

TEST(CMemDataObject, SerializableFormRoundTripsThroughAnXmlDocument)
{
    CMemDataObject object;
    object.WriteDouble("gain", 0.25);
    object.WriteInt("count", -3);
    object.WriteInt64("time", 1234567890123ll);
    object.WriteBool("on", true);
    object.WriteFloat("ratio", 0.5f);
    // The literal is split because a hex escape takes in every hex digit that follows, and the
    // next letter is an "e". The characters "<&>" have a meaning in XML and must come back
    // unchanged.
    object.WriteString("label", "Gr\xC3\xBC\xC3\x9F"
                                "e <&>");
    const unsigned char bytes[] = {0, 1, 2, 250};
    object.WriteBytes("blob", bytes, sizeof(bytes));
    const CFunctionSerializer deeper([](IWriteDataStream& d) { return d.WriteInt("v", 1); });
    const CFunctionSerializer nested(
        [&](IWriteDataStream& s) { return s.WriteString("inner", "x") && s.WriteObject("deeper", deeper); });
    object.WriteObject("nested", nested);

    CXmlDataObject document("state", 0);
    ASSERT_TRUE(object.SerializeTo(document));
    char* text = nullptr;
    ASSERT_TRUE(document.ToText(text));
    // The text is copied so that the array from ToText can be released at once. It serves only the
    // two checks on how the type and value are written; the copy below reads from the document
    // object itself.
    const std::string xml(text);
    delete[] text;
    EXPECT_NE(xml.find("type=\"Float64\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("value=\"0.25\""), std::string::npos) << xml;

    CMemDataObject copy;
    ASSERT_TRUE(copy.DeSerializeFrom(document));
    EXPECT_EQ(Describe(copy), Describe(object));
}

// An XML node holds values as text, so the kind named in "type" decides how "value" is parsed:
// with Float64, "1e3" becomes 1000.0. The memory object differs, as reading a stored text there as
// a double fails.
TEST(CMemDataObject, ValueReadFromAnXmlNodeTakesTheTextOfItsKind)
{
    CXmlDataObject node("value", 0);
    node.WriteString("type", "Float64");
    node.WriteString("value", "1e3");
    CDataBuffer buffer;
    ASSERT_TRUE(buffer.DeSerializeFrom(node));
    EXPECT_TRUE(buffer.IsEqual(1000.0));
}

TEST(CMemDataObject, ListsRoundTripThroughTheBinaryForm)
{
    // The empty text in the middle must keep its place as an element of its own and not end the
    // list or be skipped.
    const std::list<std::string> names{"alpha", "", "\xE2\x82\xAC"};
    const std::list<double> gains{0.0, -3.5, 1e300};
    CMemDataObject object;
    ASSERT_TRUE(object.WriteObject("names", TStdContainerSerializer<std::string>(names, "n")));
    ASSERT_TRUE(object.WriteObject("gains", TStdContainerSerializer<double>(gains, "g")));

    const Bytes form = ToBinary(object);
    CMemDataObject copy;
    std::size_t size = form.size();
    ASSERT_TRUE(copy.ReadBinary(ExactCopy(form).get(), size));

    std::list<std::string> namesBack;
    // The list starts with an element so that the comparison fails if the deserializer appends to
    // it instead of replacing its contents.
    std::list<double> gainsBack{7.0};
    TStdContainerDeSerializer<std::string> namesReader(namesBack, "n");
    TStdContainerDeSerializer<double> gainsReader(gainsBack, "g");
    ASSERT_TRUE(copy.ReadObject("names", namesReader));
    ASSERT_TRUE(copy.ReadObject("gains", gainsReader));
    EXPECT_EQ(namesBack, names);
    EXPECT_EQ(gainsBack, gains);
}

} // namespace
