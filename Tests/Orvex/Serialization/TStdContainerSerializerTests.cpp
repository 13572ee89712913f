/*
 * Writes lists as a count plus one entry per index under a shared prefix, such as "idCount", "id0"
 * and "id1", and reads them back into lists that may already hold elements. On a full stream the
 * count and its elements must be present, while an incremental stream may leave them out and keep
 * what the list has. Counts that the stored elements do not support are refused before the list
 * changes. An optional initialiser runs on each appended element before that element is read.
 */
#include "Orvex/Serialization/TStdContainerDeSerializer.h"
#include "Orvex/Serialization/TStdContainerSerializer.h"

#include "Orvex/Core/CCharString.h"
#include "Orvex/Serialization/ISerializable.h"
#include "Orvex/Serialization/TextStreamDouble.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Orvex::Core::CCharString;
using Orvex::Serialization::IReadDataStream;
using Orvex::Serialization::IWriteDataStream;
using Orvex::Serialization::TStdContainerDeSerializer;
using Orvex::Serialization::TStdContainerSerializer;
using OrvexTest::CTextStreamDouble;

// Copies the list into a vector of std::string, so that comparisons go by content and a failed
// check prints readable texts.
std::vector<std::string> Texts(const std::list<CCharString>& list)
{
    std::vector<std::string> texts;
    for (const CCharString& text : list)
        texts.emplace_back(text.GetString());
    return texts;
}

// Builds the list in the order given, which becomes the index order when it is saved.
std::list<CCharString> List(std::initializer_list<const char*> texts)
{
    std::list<CCharString> list;
    for (const char* text : texts)
        list.emplace_back(text);
    return list;
}

TEST(TStdContainerSerializerTest, WritesTheCountAndOneValuePerIndexUnderThePrefix)
{
    CTextStreamDouble stream;
    const std::list<CCharString> list = List({"first", "second"});
    ASSERT_TRUE(TStdContainerSerializer<CCharString>(list, "id").SerializeTo(stream));

    // The whole map is compared, so an extra entry would fail the test as surely as a missing one.
    const std::map<std::string, std::string> expected = {{"idCount", "2"}, {"id0", "first"}, {"id1", "second"}};
    EXPECT_EQ(stream.Node().values, expected);
}

// Twelve elements reach two-digit indexes: element 9 holds 90 under "v9" and element 11 holds 110
// under "v11".
TEST(TStdContainerSerializerTest, IndexesPastNineAreWrittenWithoutPadding)
{
    CTextStreamDouble stream;
    std::list<std::int32_t> list;
    for (std::int32_t i = 0; i < 12; ++i)
        list.push_back(i * 10);
    ASSERT_TRUE(TStdContainerSerializer<std::int32_t>(list, "v").SerializeTo(stream));
    EXPECT_EQ(stream.Node().values.at("vCount"), "12");
    EXPECT_EQ(stream.Node().values.at("v9"), "90");
    EXPECT_EQ(stream.Node().values.at("v11"), "110");
    EXPECT_EQ(stream.Node().values.count("v011"), 0u);
}

// Reading a saved three-element list back into lists of several sizes.
struct ResizeCase
{
    // Shown on a failed check to tell which starting list was in use.
    const char* name;
    std::list<CCharString> before;
};

TEST(TStdContainerDeSerializerTest, ReadsBackIntoListsOfAnySize)
{
    CTextStreamDouble stream;
    const std::list<CCharString> saved = List({"a", "b", "c"});
    ASSERT_TRUE(TStdContainerSerializer<CCharString>(saved, "id").SerializeTo(stream));

    const ResizeCase cases[] = {
        {"empty list", {}},
        {"longer list is trimmed", List({"1", "2", "3", "4", "5"})},
        {"shorter list is read in place and extended", List({"x"})},
    };
    for (const ResizeCase& c : cases)
    {
        std::list<CCharString> list = c.before;
        // A std::list node keeps its address for as long as it lives, so an unchanged address of
        // the first element proves that the reader assigned to it and did not rebuild the list.
        const CCharString* firstBefore = list.empty() ? nullptr : &list.front();
        TStdContainerDeSerializer<CCharString> reader(list, "id");
        // The flag is false until DeSerializeFrom has been called on this reader.
        EXPECT_FALSE(reader.WasRead());
        EXPECT_TRUE(reader.DeSerializeFrom(stream)) << c.name;
        EXPECT_TRUE(reader.WasRead());
        EXPECT_EQ(Texts(list), (std::vector<std::string>{"a", "b", "c"})) << c.name;
        if (firstBefore != nullptr)
        {
            EXPECT_EQ(&list.front(), firstBefore) << c.name << ": existing elements are read in place";
        }
    }
}

// Without "idCount" a full stream is refused even though "id0" is there, and that element must not
// reach the list.
TEST(TStdContainerDeSerializerTest, AFullStreamWithoutTheCountFailsAndLeavesTheListAlone)
{
    CTextStreamDouble stream;
    stream.WriteString("id0", "new");
    std::list<CCharString> list = List({"old0", "old1"});
    TStdContainerDeSerializer<CCharString> reader(list, "id");
    EXPECT_FALSE(reader.DeSerializeFrom(stream));
    // WasRead is true even after a failed read, so it tells that a read took place, not that it
    // succeeded. The return value carries the success.
    EXPECT_TRUE(reader.WasRead());
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"old0", "old1"}));
}

// With no count the list keeps its length of three; only index 1 has an entry, so elements 0 and 2
// stay.
TEST(TStdContainerDeSerializerTest, AnIncrementalStreamReadsWhatIsThereAndKeepsTheRest)
{
    CTextStreamDouble stream(true);
    stream.WriteString("id1", "changed");
    std::list<CCharString> list = List({"old0", "old1", "old2"});
    EXPECT_TRUE(TStdContainerDeSerializer<CCharString>(list, "id").DeSerializeFrom(stream));
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"old0", "changed", "old2"}));
}

// The count of three is backed by two elements only, with a gap at index 1.
TEST(TStdContainerDeSerializerTest, AFullStreamWithAMissingElementFails)
{
    CTextStreamDouble stream;
    stream.WriteInt("idCount", 3);
    stream.WriteString("id0", "a");
    stream.WriteString("id2", "c");
    std::list<CCharString> list;
    EXPECT_FALSE(TStdContainerDeSerializer<CCharString>(list, "id").DeSerializeFrom(stream));
    // Only the upper bound is fixed: the list must not reach the announced size, but how many
    // elements it holds after the failure is left open.
    EXPECT_TRUE(list.size() < 3u);
}

// A counting initialiser: shows whether any element was created.
struct CCountingInitializer : Orvex::Core::TIArgCommand<CCharString&>
{
    void Execute(CCharString& element) override
    {
        // A new element that gets no entry from the stream keeps this text, which makes it visible
        // in the resulting list.
        ++calls;
        element = "initialised";
    }
    int calls = 0;
};

// Each row announces a count over the same two stored elements. A full stream refuses even 4, and
// an incremental one, though it may leave elements out, still refuses 65538 and the largest 32-bit
// value. Negative counts fail in both modes.
TEST(TStdContainerDeSerializerTest, RefusesNegativeAndUnbackedCountsBeforeCreatingElements)
{
    const struct
    {
        const char* count;
        bool incremental;
    } cases[] = {{"-1", false},        {"-2147483648", true}, {"2147483647", false},
                 {"2147483647", true}, {"4", false},          {"65538", true}};
    for (const auto& c : cases)
    {
        CTextStreamDouble stream(c.incremental);
        // The count goes in as raw text, so the reader has to parse it as it would from a file.
        stream.PutText("idCount", c.count);
        stream.WriteString("id0", "a");
        stream.WriteString("id1", "b");
        std::list<CCharString> list = List({"kept"});
        CCountingInitializer initializer;
        EXPECT_FALSE(TStdContainerDeSerializer<CCharString>(list, "id", &initializer).DeSerializeFrom(stream))
            << c.count << (c.incremental ? " incremental" : "");
        // Zero calls show that the refusal comes before the first append; the list check alone
        // would miss elements that were created and then removed.
        EXPECT_EQ(initializer.calls, 0) << c.count;
        EXPECT_EQ(Texts(list), (std::vector<std::string>{"kept"})) << c.count;
    }
}

// An incremental stream may leave elements out: those of the existing list
// stay as they are, the new ones are appended as initialised.
TEST(TStdContainerDeSerializerTest, AnIncrementalStreamAppendsTheElementsItLeavesOut)
{
    CTextStreamDouble stream(true);
    stream.WriteInt("idCount", 5);
    stream.WriteString("id1", "b");
    stream.WriteString("id2", "c");
    std::list<CCharString> list = List({"old0", "old1"});
    CCountingInitializer initializer;
    EXPECT_TRUE(TStdContainerDeSerializer<CCharString>(list, "id", &initializer).DeSerializeFrom(stream));
    // Index 0 has no entry and keeps "old0", index 1 is overwritten in place with "b", index 2 is
    // appended and then read as "c", and indexes 3 and 4 are appended with no entry to read.
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"old0", "b", "c", "initialised", "initialised"}));
    // Five announced minus two existing gives three new elements; the one later read as "c" was
    // initialised as well.
    EXPECT_EQ(initializer.calls, 3);
}

TEST(TStdContainerDeSerializerTest, AnUnreadableCountFailsOnAFullStream)
{
    CTextStreamDouble stream;
    // The entry exists but holds no number, which must fail just as a missing count does.
    stream.PutText("idCount", "many");
    stream.WriteString("id0", "a");
    std::list<CCharString> list = List({"kept"});
    EXPECT_FALSE(TStdContainerDeSerializer<CCharString>(list, "id").DeSerializeFrom(stream));
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"kept"}));
}

TEST(TStdContainerDeSerializerTest, TheInitialiserPreparesEachNewElementBeforeItIsRead)
{
    // Object elements show the order: the initialiser's mark must be seen by
    // the element's own read.
    struct CElement : Orvex::Serialization::ISerializable
    {
        std::string mark;
        std::string seenAtRead;
        std::int32_t value = 0;
        bool SerializeTo(IWriteDataStream& stream) const override { return stream.WriteInt("v", value); }
        bool DeSerializeFrom(const IReadDataStream& stream) override
        {
            // Keeps the mark as it was on entry to the read; checking mark afterwards could not
            // tell whether it was set before or after.
            seenAtRead = mark;
            return stream.ReadInt("v", value);
        }
    };
    struct CMarker : Orvex::Core::TIArgCommand<CElement&>
    {
        void Execute(CElement& element) override { element.mark = "prepared"; }
    } marker;

    std::list<CElement> saved(2);
    saved.front().value = 5;
    saved.back().value = 6;
    CTextStreamDouble stream;
    ASSERT_TRUE(TStdContainerSerializer<CElement>(saved, "e").SerializeTo(stream));
    // Object elements are saved as child nodes, named by prefix and index like plain ones.
    ASSERT_EQ(stream.Node().children.count("e1"), 1u);

    std::list<CElement> list;
    ASSERT_TRUE(TStdContainerDeSerializer<CElement>(list, "e", &marker).DeSerializeFrom(stream));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.front().value, 5);
    EXPECT_EQ(list.back().value, 6);
    EXPECT_EQ(list.back().seenAtRead, "prepared");
}

TEST(TStdContainerDeSerializerTest, PlainKindsRoundTrip)
{
    // Four lists share one node; their different prefixes keep the counts and indexes apart.
    CTextStreamDouble stream;
    const std::list<double> doubles = {0.1, -2.5, 1e300};
    const std::list<bool> bools = {true, false, true};
    // Both ends of the 64-bit range would be lost if the values passed through a double or a
    // 32-bit integer.
    const std::list<std::int64_t> longs = {INT64_MIN, 0, INT64_MAX};
    const std::list<std::string> strings = {"", "with space", "ünïcode"};
    ASSERT_TRUE(TStdContainerSerializer<double>(doubles, "d").SerializeTo(stream));
    ASSERT_TRUE(TStdContainerSerializer<bool>(bools, "b").SerializeTo(stream));
    ASSERT_TRUE(TStdContainerSerializer<std::int64_t>(longs, "l").SerializeTo(stream));
    ASSERT_TRUE(TStdContainerSerializer<std::string>(strings, "s").SerializeTo(stream));

    std::list<double> doublesRead;
    std::list<bool> boolsRead;
    std::list<std::int64_t> longsRead;
    std::list<std::string> stringsRead;
    EXPECT_TRUE(TStdContainerDeSerializer<double>(doublesRead, "d").DeSerializeFrom(stream));
    EXPECT_TRUE(TStdContainerDeSerializer<bool>(boolsRead, "b").DeSerializeFrom(stream));
    EXPECT_TRUE(TStdContainerDeSerializer<std::int64_t>(longsRead, "l").DeSerializeFrom(stream));
    EXPECT_TRUE(TStdContainerDeSerializer<std::string>(stringsRead, "s").DeSerializeFrom(stream));
    EXPECT_EQ(doublesRead, doubles);
    EXPECT_EQ(boolsRead, bools);
    EXPECT_EQ(longsRead, longs);
    EXPECT_EQ(stringsRead, strings);
}

// A stream whose every write fails after a number of successes.
class CFailingWriter : public CTextStreamDouble
{
public:
    explicit CFailingWriter(int successes) : m_left(successes) {}
    bool WriteString(const char* name, const char* text) override
    {
        ++attempts;
        // The counter is tested before it drops: with one success allowed, the first call sees 1
        // and writes, the second sees 0 and the third sees -1, so both fail without storing
        // anything.
        return m_left-- > 0 && CTextStreamDouble::WriteString(name, text);
    }
    int attempts = 0;

private:
    int m_left;
};

TEST(TStdContainerSerializerTest, ReportsAnyFailedWriteButAttemptsEveryElement)
{
    CFailingWriter stream(1);
    const std::list<CCharString> list = List({"a", "b", "c"});
    EXPECT_FALSE(TStdContainerSerializer<CCharString>(list, "id").SerializeTo(stream));
    // One write passes and two fail, yet all three elements are tried. The count does not add to
    // attempts, because only WriteString is counted.
    EXPECT_EQ(stream.attempts, 3);
}

} // namespace
