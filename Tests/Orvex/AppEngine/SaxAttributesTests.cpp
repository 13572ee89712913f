// The element texts that the parser hands to its handlers, read in place from
// a buffer reused from element to element.
#include "Orvex/AppEngine/CSaxAttributes.h"
#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/Core/TIArgReturnCommand.h"
#include "Orvex/CoreUtilities/CMemMessageLog.h"
#include "Support/ScopedAllocationCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Orvex::AppEngine::CSaxAttributes;
using Orvex::Containers::IConstNamedAttributes;
using Orvex::Containers::IConstValueIterator;

// An attribute list as the reader would hand it over: qualified names and
// values, nothing else asked for.
using Pairs = std::vector<std::pair<std::u16string, std::u16string>>;

class CFakeAttributes : public xercesc::Attributes
{
public:
    explicit CFakeAttributes(Pairs pairs) : m_pairs(std::move(pairs))
    {
    }

    XMLSize_t getLength() const override { return m_pairs.size(); }
    const XMLCh* getQName(const XMLSize_t index) const override { return m_pairs[index].first.c_str(); }
    const XMLCh* getValue(const XMLSize_t index) const override { return m_pairs[index].second.c_str(); }
    const XMLCh* getURI(const XMLSize_t) const override { return u""; }
    const XMLCh* getLocalName(const XMLSize_t index) const override { return getQName(index); }
    const XMLCh* getType(const XMLSize_t) const override { return u"CDATA"; }
    bool getIndex(const XMLCh* const, const XMLCh* const, XMLSize_t&) const override { return false; }
    int getIndex(const XMLCh* const, const XMLCh* const) const override { return -1; }
    bool getIndex(const XMLCh* const, XMLSize_t&) const override { return false; }
    int getIndex(const XMLCh* const) const override { return -1; }
    const XMLCh* getType(const XMLCh* const, const XMLCh* const) const override { return nullptr; }
    const XMLCh* getType(const XMLCh* const) const override { return nullptr; }
    const XMLCh* getValue(const XMLCh* const, const XMLCh* const) const override { return nullptr; }
    const XMLCh* getValue(const XMLCh* const) const override { return nullptr; }

private:
    Pairs m_pairs;
};

std::vector<std::string> Walk(const IConstNamedAttributes& attributes)
{
    std::vector<std::string> pairs;
    const std::unique_ptr<IConstValueIterator<const char*>> names(attributes.GetNamesIterator());
    const std::unique_ptr<IConstValueIterator<const char*>> values(attributes.GetValuesIterator());
    for (names->First(), values->First(); !names->IsDone() && !values->IsDone(); names->Next(), values->Next())
        pairs.push_back(std::string(names->GetValue()) + "=" + values->GetValue());
    return pairs;
}

std::string Repeated(const std::string& text, int count)
{
    std::string repeated;
    for (int i = 0; i < count; ++i)
        repeated += text;
    return repeated;
}

TEST(SaxAttributes, ConvertsEveryTextToUTF8)
{
    struct Case
    {
        std::u16string value;
        std::string expected;
    };
    const Case cases[] = {
        {u"", ""},
        {u"plain", "plain"},
        {u"caf\u00e9", "caf\xc3\xa9"},
        {u"\u20ac 5", "\xe2\x82\xac 5"},
        {u"clef \U0001D11E", "clef \xf0\x9d\x84\x9e"},
        // Unpaired surrogates, alone or at either end, become U+FFFD.
        {std::u16string(1, char16_t(0xD834)) + u"x", "\xef\xbf\xbdx"},
        {u"x" + std::u16string(1, char16_t(0xDD1E)), "x\xef\xbf\xbd"},
        {std::u16string(1, char16_t(0xD834)), "\xef\xbf\xbd"},
        // Longer than the first buffer, with sequences of every length
        // across the places where it grows.
        {std::u16string(300, u'\u00e9') + u"\u20ac\U0001D11E" + std::u16string(700, u'x'),
         Repeated("\xc3\xa9", 300) + "\xe2\x82\xac\xf0\x9d\x84\x9e" + std::string(700, 'x')},
    };
    for (const Case& test : cases)
    {
        CSaxAttributes element;
        element.Fill(u"ELEMENT", CFakeAttributes({{u"value", test.value}, {u"\u00e9t\u00e9", u"summer"}}));
        EXPECT_STREQ(element.GetElementName(), "ELEMENT");
        EXPECT_STREQ(element.GetAttribute("value"), test.expected.c_str());
        EXPECT_STREQ(element.GetAttribute("\xc3\xa9t\xc3\xa9"), "summer");
    }
}

TEST(SaxAttributes, FindsNamesOfEveryLength)
{
    CSaxAttributes element;
    element.Fill(u"E", CFakeAttributes({{u"ab", u"1"}, {u"a", u"2"}, {u"abc", u"3"}, {u"", u"nameless"},
                                        {u"b", u"4"}, {u"a", u"5"}}));
    EXPECT_STREQ(element.GetAttribute("ab"), "1");
    EXPECT_STREQ(element.GetAttribute("abc"), "3");
    // Of two of a name the later one, as a table filled in order holds.
    EXPECT_STREQ(element.GetAttribute("a"), "5");
    EXPECT_STREQ(element.GetAttribute("b"), "4");
    EXPECT_EQ(element.GetAttribute("abcd"), nullptr);
    EXPECT_EQ(element.GetAttribute("c"), nullptr);
    EXPECT_EQ(element.GetAttribute(""), nullptr);
    EXPECT_EQ(element.GetAttribute(nullptr), nullptr);
    EXPECT_EQ(Walk(element).size(), 4U);
    EXPECT_TRUE(element.HasValueWith('5'));
    EXPECT_FALSE(element.HasValueWith('$'));
}

// Whether a value holds the variable mark is noted while filling, for each
// element afresh; an element viewed from elsewhere is looked at.
TEST(SaxAttributes, TellsWhetherAValueHoldsTheMark)
{
    CSaxAttributes element;
    element.Fill(u"E", CFakeAttributes({{u"a", u"x"}, {u"b", u"$v$"}}));
    EXPECT_TRUE(element.HasValueWith('$'));
    element.Fill(u"E", CFakeAttributes(Pairs{{u"a", u"x"}}));
    EXPECT_FALSE(element.HasValueWith('$'));
    element.FillName(u"E");
    EXPECT_FALSE(element.HasValueWith('$'));

    CSaxAttributes source;
    source.Fill(u"E", CFakeAttributes(Pairs{{u"a", u"1$"}}));
    element.View(source.GetElementName(), source.GetTextSize(), source.GetEntries(), source.GetEntryCount());
    EXPECT_TRUE(element.HasValueWith('$'));
    EXPECT_STREQ(element.GetAttribute("a"), "1$");
    source.Fill(u"E", CFakeAttributes(Pairs{{u"a", u"1"}}));
    element.View(source.GetElementName(), source.GetTextSize(), source.GetEntries(), source.GetEntryCount());
    EXPECT_FALSE(element.HasValueWith('$'));
}

// Walks go in the order of a new table filled in document order, whatever
// the elements before held (a large one grows a table's buckets).
TEST(SaxAttributes, WalksInTheOrderOfANewTable)
{
    std::vector<std::pair<std::u16string, std::u16string>> many;
    for (int i = 0; i < 40; ++i)
    {
        const std::string name = "name" + std::to_string(i);
        many.emplace_back(std::u16string(name.begin(), name.end()), u"v");
    }
    std::vector<std::pair<std::u16string, std::u16string>> few = {
        {u"to", u"b"}, {u"from", u"a"}, {u"id", u"link"}, {u"formula", u"x*2"}};

    CSaxAttributes element;
    for (const auto* pairs : {&many, &few, &many})
    {
        element.Fill(u"E", CFakeAttributes(*pairs));
        Orvex::Containers::CNamedAttributes table;
        for (const auto& [name, value] : *pairs)
            table.SetAttribute(std::string(name.begin(), name.end()).c_str(),
                               std::string(value.begin(), value.end()).c_str());
        EXPECT_EQ(Walk(element), Walk(table));
        // A second walk of the same element sees the same table.
        EXPECT_EQ(Walk(element), Walk(table));
    }
}

class CNothing : public Orvex::Core::TIArgReturnCommand<bool, const IConstNamedAttributes&>
{
public:
    bool Execute(const IConstNamedAttributes& attributes) override
    {
        seen += attributes.GetAttribute("id") != nullptr ? 1 : 0;
        return true;
    }
    int seen = 0;
};

std::string ModelText(int params)
{
    std::string text = "<MODEL>";
    for (int i = 0; i < params; ++i)
        text += "<PARAM id='p" + std::to_string(i) + "' min='0' max='1' default='0.5' name='caf\xc3\xa9'/>";
    return text + "</MODEL>";
}

// Past the first elements, an element costs the parser no allocation of its
// own: a document ten times longer allocates no more than a few times more
// (the reader's own buffers).
TEST(SaxAttributes, LongerDocumentsAllocateNoMorePerElement)
{
    if (!OrvexTest::AllocationCountingAvailable())
        GTEST_SKIP() << "allocations cannot be counted in this build";
    Orvex::CoreUtilities::CMemMessageLog log;
    Orvex::AppEngine::CSkinParser parser(&log);
    auto* nothing = new CNothing;
    parser.SetStartElementCommand("PARAM", nothing);
    parser.SetStartElementCommand("MODEL", new CNothing);
    const std::string shortText = ModelText(50);
    const std::string longText = ModelText(500);
    ASSERT_TRUE(parser.ParseString(shortText.c_str()));

    OrvexTest::CScopedAllocationCounter shortCount;
    ASSERT_TRUE(parser.ParseString(shortText.c_str()));
    shortCount.Stop();
    OrvexTest::CScopedAllocationCounter longCount;
    ASSERT_TRUE(parser.ParseString(longText.c_str()));
    longCount.Stop();
    EXPECT_EQ(nothing->seen, 50 + 50 + 500);
    EXPECT_LT(longCount.Count() - shortCount.Count(), 450 / 10)
        << "short: " << shortCount.Count() << ", long: " << longCount.Count();
}

} // namespace
