/*
 * Checks a table of named texts and the two classes that write it to a stream and read it back.
 * Whole tables are compared through Pairs, which turns the name and value iterators into a
 * std::map, so the table's own order plays no part. Saved output is examined in the nodes of a
 * text stream double, which fixes the layout: a "namedValues" node with an "itemCount" and
 * children "item0", "item1" and so on. The reading tests alter or hand-build such nodes to show
 * that a full stream replaces the table, while an incremental one changes only what it carries.
 */
#include "Orvex/Containers/CNamedAttributes.h"

#include "Orvex/Containers/CNamedAttributesDeSerializer.h"
#include "Orvex/Containers/CNamedAttributesSerializer.h"
#include "Orvex/Serialization/TextStreamDouble.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Orvex::Containers::CNamedAttributes;
using Orvex::Containers::CNamedAttributesDeSerializer;
using Orvex::Containers::CNamedAttributesSerializer;
using Orvex::Containers::IConstNamedAttributes;
using Orvex::Containers::IConstValueIterator;
using OrvexTest::CTextNode;
using OrvexTest::CTextStreamDouble;

// The table's pairs, read through its two iterators together ("<null>" for a
// null value).
std::map<std::string, std::string> Pairs(const IConstNamedAttributes& table)
{
    std::map<std::string, std::string> pairs;
    std::unique_ptr<IConstValueIterator<const char*>> names(table.GetNamesIterator());
    std::unique_ptr<IConstValueIterator<const char*>> values(table.GetValuesIterator());
    // The names iterator decides when to stop, and the values iterator is checked at each step and
    // once more after the loop, so a length mismatch in either direction is reported. Equal names
    // would merge into one map entry, which is why the tests check GetCount separately.
    for (names->First(), values->First(); !names->IsDone(); names->Next(), values->Next())
    {
        EXPECT_FALSE(values->IsDone()) << "both iterators have the same length";
        const char* value = values->GetValue();
        pairs[names->GetValue()] = value != nullptr ? value : "<null>";
    }
    EXPECT_TRUE(values->IsDone());
    return pairs;
}

TEST(CNamedAttributesTest, SetGetRemoveAndClear)
{
    CNamedAttributes table;
    table.SetAttribute("a", "1");
    table.SetAttribute("a", "2");
    table.SetAttribute("B", "3");
    table.SetAttribute("nothing", nullptr);
    // A null name stores nothing, so five calls leave three entries: "a" (set twice), "B" and
    // "nothing".
    table.SetAttribute(nullptr, "ignored");

    EXPECT_EQ(table.GetCount(), 3);
    EXPECT_STREQ(table.GetAttribute("a"), "2");
    EXPECT_EQ(table.GetAttribute("b"), nullptr) << "names are case-sensitive";
    // A stored null reads the same as an absent name here; only the count and the iterators reveal
    // that the entry exists.
    EXPECT_EQ(table.GetAttribute("nothing"), nullptr);
    EXPECT_EQ(table.GetAttribute(nullptr), nullptr);
    EXPECT_EQ(Pairs(table), (std::map<std::string, std::string>{{"a", "2"}, {"B", "3"}, {"nothing", "<null>"}}));

    // Removing an absent or null name changes nothing, so these three calls lower the count by
    // just one, from 3 to 2.
    table.RemoveAttribute("absent");
    table.RemoveAttribute(nullptr);
    table.RemoveAttribute("a");
    EXPECT_EQ(table.GetCount(), 2);
    EXPECT_EQ(table.GetAttribute("a"), nullptr);

    table.Clear();
    EXPECT_EQ(table.GetCount(), 0);
    std::unique_ptr<IConstValueIterator<const char*>> names(table.GetNamesIterator());
    EXPECT_TRUE(names->IsDone());
}

TEST(CNamedAttributesTest, TakesItsOwnCopiesOfNamesAndValues)
{
    CNamedAttributes table;
    std::string name = "key";
    std::string value = "value";
    table.SetAttribute(name.c_str(), value.c_str());
    // Changing the buffers in place would show up in the table if it had kept the callers'
    // pointers.
    name[0] = 'X';
    value[0] = 'X';
    EXPECT_STREQ(table.GetAttribute("key"), "value");

    // Setting an attribute to its own stored text must not read freed memory.
    table.SetAttribute("key", table.GetAttribute("key"));
    EXPECT_STREQ(table.GetAttribute("key"), "value");
}

TEST(CNamedAttributesTest, CopiesAreIndependentAndSelfAssignmentKeepsTheTable)
{
    CNamedAttributes source;
    source.SetAttribute("x", "1");
    source.SetAttribute("y", "2");
    source.SetAttribute("z", nullptr);

    CNamedAttributes copy(source);
    EXPECT_EQ(Pairs(copy), Pairs(source));
    // A reference of the interface type cannot bind to the class's own copy constructor, so this
    // copy is built from what IConstNamedAttributes offers.
    const IConstNamedAttributes& asInterface = source;
    CNamedAttributes fromInterface(asInterface);
    EXPECT_EQ(Pairs(fromInterface), Pairs(source));

    copy.Clear();
    EXPECT_EQ(source.GetCount(), 3);

    CNamedAttributes assigned;
    // This entry has to disappear, which shows that assignment replaces the content and does not
    // merge into it.
    assigned.SetAttribute("old", "gone");
    assigned = asInterface;
    EXPECT_EQ(Pairs(assigned), Pairs(source));

    // Both assignments below have the same object on each side. Clearing the target before reading
    // the source would leave a count of 0 where 3 is expected.
    CNamedAttributes& alias = source;
    source = alias;
    source = static_cast<const IConstNamedAttributes&>(alias);
    EXPECT_EQ(source.GetCount(), 3);
    EXPECT_STREQ(source.GetAttribute("y"), "2");
}

// The saved items, in index order, as (name, value).
std::vector<std::pair<std::string, std::string>> SavedItems(const CTextNode& root)
{
    std::vector<std::pair<std::string, std::string>> items;
    // The list is read by the indexed child names and not by walking the children, so the result
    // shows which index each pair was saved under. Items numbered at or above itemCount would go
    // unnoticed.
    const CTextNode& list = *root.children.at("namedValues");
    const int count = std::stoi(list.values.at("itemCount"));
    for (int i = 0; i < count; ++i)
    {
        const CTextNode& item = *list.children.at("item" + std::to_string(i));
        items.emplace_back(item.values.at("name"), item.values.at("value"));
    }
    return items;
}

TEST(CNamedAttributesSerializerTest, WritesTheItemsSortedByNameWithNullValuesAsEmptyTexts)
{
    CNamedAttributes table;
    table.SetAttribute("b", "2");
    table.SetAttribute("a", "1");
    // The first byte is 0xC3, which is 195 when unsigned and so sorts after "b" (98). Compared as
    // a signed char it would be -61 and come before "Z" (90), so the expected order pins an
    // unsigned byte comparison.
    table.SetAttribute("\xc3\xa9t\xc3\xa9", "high bytes sort last");
    table.SetAttribute("Z", nullptr);

    CTextStreamDouble stream;
    ASSERT_TRUE(CNamedAttributesSerializer(table).SerializeTo(stream));
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Z", ""}, {"a", "1"}, {"b", "2"}, {"\xc3\xa9t\xc3\xa9", "high bytes sort last"}};
    EXPECT_EQ(SavedItems(stream.Node()), expected);
}

TEST(CNamedAttributesDeSerializerTest, RoundTripReplacesTheTable)
{
    CNamedAttributes source;
    source.SetAttribute("x", "1");
    // A null is saved as an empty text, so it comes back as "" and the difference between the two
    // is lost in the round trip.
    source.SetAttribute("y", nullptr);
    CTextStreamDouble stream;
    ASSERT_TRUE(CNamedAttributesSerializer(source).SerializeTo(stream));

    CNamedAttributes target;
    target.SetAttribute("stale", "gone");
    ASSERT_TRUE(CNamedAttributesDeSerializer(target).DeSerializeFrom(stream));
    EXPECT_EQ(Pairs(target), (std::map<std::string, std::string>{{"x", "1"}, {"y", ""}}));
}

TEST(CNamedAttributesDeSerializerTest, AFullStreamWithoutTheListEmptiesTheTableAndFails)
{
    CTextStreamDouble stream;
    // The stream has content of its own, so the failure comes from the absent list and not from an
    // empty stream.
    stream.WriteString("unrelated", "1");
    CNamedAttributes target;
    target.SetAttribute("a", "1");
    EXPECT_FALSE(CNamedAttributesDeSerializer(target).DeSerializeFrom(stream));
    EXPECT_EQ(target.GetCount(), 0);
}

TEST(CNamedAttributesDeSerializerTest, AFullStreamWithAnItemLackingItsValueFails)
{
    CNamedAttributes source;
    source.SetAttribute("a", "1");
    CTextStreamDouble stream;
    ASSERT_TRUE(CNamedAttributesSerializer(source).SerializeTo(stream));
    // Only the value goes; the item's name and the itemCount of 1 stay, so the missing value alone
    // causes the failure. The target must then end up empty, without its former entry or a
    // half-read one.
    stream.Node().children.at("namedValues")->children.at("item0")->values.erase("value");

    CNamedAttributes target;
    target.SetAttribute("kept?", "no");
    EXPECT_FALSE(CNamedAttributesDeSerializer(target).DeSerializeFrom(stream));
    EXPECT_EQ(target.GetCount(), 0);
}

TEST(CNamedAttributesDeSerializerTest, AnIncrementalStreamOverwritesTheSortedPairsByIndex)
{
    // Insertion order is b, a, c but sorted order is a, b, c. Index 1 therefore means "b" only if
    // the reader sorts first; by insertion order it would change "a".
    CNamedAttributes target;
    target.SetAttribute("b", "2");
    target.SetAttribute("a", "1");
    target.SetAttribute("c", "3");

    // Item 1 (the pair "b" once sorted) changed its value; nothing else saved.
    CTextStreamDouble stream(true);
    // The nodes are built by hand because an incremental stream may leave out what did not change:
    // there is no itemCount, no item0 or item2, and no name in item1.
    CTextNode& list = *(stream.Node().children["namedValues"] = std::make_unique<CTextNode>());
    CTextNode& item = *(list.children["item1"] = std::make_unique<CTextNode>());
    item.values["value"] = "changed";

    EXPECT_TRUE(CNamedAttributesDeSerializer(target).DeSerializeFrom(stream));
    EXPECT_EQ(Pairs(target), (std::map<std::string, std::string>{{"a", "1"}, {"b", "changed"}, {"c", "3"}}));

    // Without any list the incremental read keeps the table.
    CTextStreamDouble empty(true);
    // A missing list counts as "no change" here and succeeds, whereas in a full stream it empties
    // the table and fails.
    EXPECT_TRUE(CNamedAttributesDeSerializer(target).DeSerializeFrom(empty));
    EXPECT_EQ(target.GetCount(), 3);
}

} // namespace
