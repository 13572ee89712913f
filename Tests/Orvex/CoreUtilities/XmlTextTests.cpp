#include "Orvex/CoreUtilities/XmlText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

namespace
{

using Orvex::CoreUtilities::DecodeCharacterEntities;
using Orvex::CoreUtilities::XmlEscape;

// Runs the function on an exactly sized heap copy of the text, so that the
// address sanitizer catches any read past its terminator.
std::string Apply(char* (*function)(const char*), const std::string& input)
{
    std::unique_ptr<char[]> text(new char[input.size() + 1]);
    std::memcpy(text.get(), input.c_str(), input.size() + 1);
    std::unique_ptr<char[]> result(function(text.get()));
    return result != nullptr ? std::string(result.get()) : std::string("<null>");
}

// True when the text holds "&#x", one or more hexadecimal digits and ';'.
bool HoldsHexReference(const std::string& text)
{
    for (std::size_t at = text.find("&#x"); at != std::string::npos; at = text.find("&#x", at + 1))
    {
        const std::size_t end = text.find_first_not_of("0123456789abcdefABCDEF", at + 3);
        if (end != std::string::npos && end > at + 3 && text[end] == ';')
            return true;
    }
    return false;
}

struct TextCase
{
    std::string input;
    std::string expected;
};

TEST(XmlEscapeTest, EscapesMarkupAndControlCharacters)
{
    const TextCase cases[] = {
        {"plain text", "plain text"},
        {"a\tb", "a&#x09;b"},
        {"\x01\x1F\n\r", "&#x01;&#x1F;&#x0A;&#x0D;"},
        {"<a b=\"c\" d='e'>", "&lt;a b=&quot;c&quot; d=&apos;e&apos;&gt;"},
        {"fish & chips", "fish &amp; chips"},
        {"&amp;", "&amp;amp;"},
        {"&lt;", "&amp;lt;"},
        {"caf\xC3\xA9 \x7F\x80\xFF", "caf\xC3\xA9 \x7F\x80\xFF"},
        // A well-formed hexadecimal reference passes unchanged.
        {"&#x41;", "&#x41;"},
        {"x&#xe9;&#x1F600;y", "x&#xe9;&#x1F600;y"},
        // Anything else that starts like one has its ampersand escaped.
        {"&#x41", "&amp;#x41"},
        {"&#x;", "&amp;#x;"},
        {"&#x4G;", "&amp;#x4G;"},
        {"&#x", "&amp;#x"},
        {"&#", "&amp;#"},
        {"&#X41;", "&amp;#X41;"},
        {"&#65;", "&amp;#65;"},
        {"&#x41 <b>", "&amp;#x41 &lt;b&gt;"},
        {"&", "&amp;"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(Apply(XmlEscape, c.input), c.expected) << "\"" << c.input << "\"";
}

TEST(XmlEscapeTest, NullOrEmptyGivesNull)
{
    EXPECT_EQ(XmlEscape(nullptr), nullptr);
    EXPECT_EQ(XmlEscape(""), nullptr);
}

TEST(DecodeCharacterEntitiesTest, DecodesNamedAndNumericReferences)
{
    const TextCase cases[] = {
        {"&lt;b&gt;", "<b>"},   {"&amp;&lt;&gt;&quot;&apos;", "&<>\"'"},
        {"&#65;", "A"},         {"&#x41;", "A"},
        {"&#x4a;&#x4A;", "JJ"}, {"&#x09;", "\t"},
        {"&#321;", "A"},                              // modulo 256
        {"&#x141;", "A"},       {"&amp;lt;", "&lt;"}, // one pass only
        {"&#xe9;", "\xE9"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(Apply(DecodeCharacterEntities, c.input), c.expected) << "\"" << c.input << "\"";
    // Far beyond any integer type: 10^23 - 1 modulo 256 is 255.
    EXPECT_EQ(Apply(DecodeCharacterEntities, "&#99999999999999999999999;"), "\xFF");
}

TEST(DecodeCharacterEntitiesTest, KeepsWhatIsNotAReferenceAndGoesOn)
{
    const TextCase cases[] = {
        {"&nbsp;x", "&nbsp;x"},
        {"a & b", "a & b"},
        {"&", "&"},
        {"&#", "&#"},
        {"&#;after", "&#;after"},
        {"&#x;after&lt;", "&#x;after<"},
        {"&#65 then &lt;", "&#65 then <"},
        {"&#6a;&gt;", "&#6a;>"},
        {"a&#xZZ;b&#66;", "a&#xZZ;bB"},
        {"&#X41;", "&#X41;"},
        {"&#x41", "&#x41"},
        {"&am", "&am"},
        {"&amp", "&amp"},
        // A reference to the byte 0 would end the text early: it stays as it is.
        {"a&#0;b", "a&#0;b"},
        {"a&#x100;b", "a&#x100;b"},
        {"&&lt;", "&<"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(Apply(DecodeCharacterEntities, c.input), c.expected) << "\"" << c.input << "\"";
    EXPECT_EQ(DecodeCharacterEntities(nullptr), nullptr);
    EXPECT_EQ(DecodeCharacterEntities(""), nullptr);
}

TEST(XmlTextTest, DecodingUndoesEscaping)
{
    // Random texts over the characters that matter; the only texts that do not
    // come back are those holding a well-formed "&#x..;", which escaping keeps
    // as a reference on purpose.
    const char alphabet[] = "&#x;aF0<>\"'\t\x01\x80\xC3\xA9 ";
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> pick(0, sizeof(alphabet) - 2);
    std::uniform_int_distribution<int> length(1, 12);
    int checked = 0;
    for (int i = 0; i < 5000; ++i)
    {
        std::string text;
        for (int n = length(random); n > 0; --n)
            text += alphabet[pick(random)];
        if (HoldsHexReference(text))
            continue;
        const std::string escaped = Apply(XmlEscape, text);
        ASSERT_EQ(escaped.find_first_of("<>\"'\t\x01"), std::string::npos) << text;
        ASSERT_EQ(Apply(DecodeCharacterEntities, escaped), text) << "escaped as " << escaped;
        ++checked;
    }
    EXPECT_GT(checked, 1000);
}

} // namespace
