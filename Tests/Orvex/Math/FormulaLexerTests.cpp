#include "Orvex/Math/CFormulaLexer.h"

#include "Support/FormulaLexerReference.h"
#include "Support/ScopedAllocationCounter.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>

namespace FormulaLexerTestsFile
{

using FormulaLexerReference::LexRecord;
using FormulaLexerReference::LexWithGenerated;
using FormulaLexerReference::LexWithHandWritten;

// The parser's tokens as NAME"text", hidden ones left out.
std::string Tokens(const LexRecord& record, const std::string& text)
{
    static const CFormulaParse names("1");
    std::string result;
    for (const FormulaLexerReference::TokenRecord& token : record.tokens)
    {
        if (token.channel != ANTLR3_TOKEN_DEFAULT_CHANNEL)
            continue;
        if (!result.empty())
            result += ' ';
        const char* name = names.GetTokenName(static_cast<int>(token.type));
        result += name != nullptr ? name : "?";
        result += '"' + text.substr(static_cast<std::size_t>(token.start), static_cast<std::size_t>(token.stop - token.start + 1)) + '"';
    }
    return result;
}

struct LexCase
{
    const char* text;
    const char* tokens;
    std::uint32_t errors;
};

// Where the grammar's rules meet: keywords against names, numbers against
// the point, strings and dates left open, and characters nothing starts
// with. Each case reads the same through the generated lexer.
const LexCase kEdgeCases[] = {
    // Keywords are words of their own; a longer word is a name.
    {"andy", "IDENT\"andy\"", 0},
    {"and y", "AND\"and\" IDENT\"y\"", 0},
    {"an", "IDENT\"an\"", 0},
    {"notx", "IDENT\"notx\"", 0},
    {"not(x)", "NOT\"not\" '('\"(\" IDENT\"x\" ')'\")\"", 0},
    {"order", "IDENT\"order\"", 0},
    {"or", "OR\"or\"", 0},
    {"o", "IDENT\"o\"", 0},
    {"or.x", "IDENT\"or.x\"", 0},
    {"and[1]", "IDENT\"and[1]\"", 0},
    {"true", "BOOLEAN\"true\"", 0},
    {"true1", "IDENT\"true1\"", 0},
    {"tru", "IDENT\"tru\"", 0},
    {"false", "BOOLEAN\"false\"", 0},
    {"falsey", "IDENT\"falsey\"", 0},
    {"True OR x", "IDENT\"True\" IDENT\"OR\" IDENT\"x\"", 0},
    // Names take points and brackets after their first character.
    {"dsp.gain.value", "IDENT\"dsp.gain.value\"", 0},
    {"bands[1].q", "IDENT\"bands[1].q\"", 0},
    {"$a$_9", "IDENT\"$a$_9\"", 0},
    {"[a]", "IDENT\"a]\"", 1},
    // Numbers: a point needs a digit after it.
    {".5", "FLOAT\".5\"", 0},
    {"1.25", "FLOAT\"1.25\"", 0},
    {"007", "INTEGER\"007\"", 0},
    {"1.", "", 1},
    {".", "", 1},
    {"1.x", "IDENT\"x\"", 1},
    {"1..5", "FLOAT\".5\"", 1},
    {"1.2.3", "FLOAT\"1.2\" FLOAT\".3\"", 0},
    {"1e5", "INTEGER\"1\" IDENT\"e5\"", 0},
    {"x.5", "IDENT\"x.5\"", 0},
    // Operators, longest first; a lone '|' or '&' is an error that takes it.
    {"a<>b", "IDENT\"a\" NOTEQUALS\"<>\" IDENT\"b\"", 0},
    {"a<=b<b", "IDENT\"a\" LTEQ\"<=\" IDENT\"b\" LTH\"<\" IDENT\"b\"", 0},
    {"a>=b>b", "IDENT\"a\" GTEQ\">=\" IDENT\"b\" GT\">\" IDENT\"b\"", 0},
    {"a==b=c", "IDENT\"a\" EQUALS\"==\" IDENT\"b\" EQUALS\"=\" IDENT\"c\"", 0},
    {"!a!=b", "NOT\"!\" IDENT\"a\" NOTEQUALS\"!=\" IDENT\"b\"", 0},
    {"a||b&&c", "IDENT\"a\" OR\"||\" IDENT\"b\" AND\"&&\" IDENT\"c\"", 0},
    {"1 & 0", "INTEGER\"1\" INTEGER\"0\"", 1},
    {"a|b", "IDENT\"a\" IDENT\"b\"", 1},
    {"a&", "IDENT\"a\"", 1},
    {"+-*/%^,", "PLUS\"+\" MINUS\"-\" MULT\"*\" DIV\"/\" MOD\"%\" POW\"^\" ','\",\"", 0},
    // Strings: escapes, bytes beyond ASCII, and what ends one badly.
    {"'it\\'s'", "STRING\"'it\\'s'\"", 0},
    {"'\\n\\r\\t\\\\'", "STRING\"'\\n\\r\\t\\\\'\"", 0},
    {"'\\u00e9\\uABCD'", "STRING\"'\\u00e9\\uABCD'\"", 0},
    {"'caf\xC3\xA9'", "STRING\"'caf\xC3\xA9'\"", 0},
    {"'#(\"'", "STRING\"'#(\"'\"", 0},
    {"''", "STRING\"''\"", 0},
    {"'open", "", 1},
    {"'a\tb'", "IDENT\"b\"", 2},
    {"'\\x'", "IDENT\"x\"", 2},
    {"'\\u00g'", "IDENT\"g\"", 2},
    {"'\\", "", 1},
    // Dates take anything up to the next '#'.
    {"#2020-01-01#", "DATETIME\"#2020-01-01#\"", 0},
    {"##", "DATETIME\"##\"", 0},
    {"#a\nb'c#", "DATETIME\"#a\nb'c#\"", 0},
    {"#open", "", 1},
    // Characters nothing starts with are dropped one by one.
    {"x ;", "IDENT\"x\"", 1},
    {"@~\"?", "", 4},
    {"\xC3\xA9", "", 2},
    {"a\vb", "IDENT\"a\" IDENT\"b\"", 1},
    {"a\x01" "b\x7F", "IDENT\"a\" IDENT\"b\"", 2},
    {"", "", 0},
    {" \t\r\n\f", "", 0},
};

class FormulaLexerEdgeCaseTest : public ::testing::TestWithParam<LexCase>
{
};

TEST_P(FormulaLexerEdgeCaseTest, ReadsTheTokensAndErrorsOfTheGeneratedLexer)
{
    const LexCase& c = GetParam();
    const std::string text = c.text;
    const LexRecord handWritten = LexWithHandWritten(text);
    EXPECT_EQ(Tokens(handWritten, text), c.tokens) << text;
    EXPECT_EQ(handWritten.lexerErrors, c.errors) << text;
    const LexRecord generated = LexWithGenerated(text);
    EXPECT_TRUE(handWritten == generated) << text << "\nhand-written:\n"
                                          << FormulaLexerReference::Describe(handWritten) << "generated:\n"
                                          << FormulaLexerReference::Describe(generated);
}

INSTANTIATE_TEST_SUITE_P(GrammarEdges, FormulaLexerEdgeCaseTest, ::testing::ValuesIn(kEdgeCases));

// Lines count from 1; positions count from 0 after a line break, but the
// runtime's 8-bit stream starts its first line at -1, and the tokens keep its
// count. A token's line is where it starts.
TEST(FormulaLexerTest, TokensCarryTheirLineAndPosition)
{
    const std::string text = "a +\n  'x'\n\t#d\n#+b";
    const LexRecord record = LexWithHandWritten(text);
    struct Place
    {
        long start;
        ANTLR3_UINT32 line;
        ANTLR3_INT32 position;
    };
    const Place expected[] = {{0, 1, -1}, {2, 1, 1}, {6, 2, 2}, {11, 3, 1}, {15, 4, 1}, {16, 4, 2}};
    std::size_t next = 0;
    for (const FormulaLexerReference::TokenRecord& token : record.tokens)
    {
        if (token.channel != ANTLR3_TOKEN_DEFAULT_CHANNEL)
            continue;
        ASSERT_LT(next, std::size(expected));
        EXPECT_EQ(token.start, expected[next].start);
        EXPECT_EQ(token.line, expected[next].line) << token.start;
        EXPECT_EQ(token.position, expected[next].position) << token.start;
        ++next;
    }
    EXPECT_EQ(next, std::size(expected));
    EXPECT_EQ(record.eof.line, 4u);
    const LexRecord generated = LexWithGenerated(text);
    EXPECT_TRUE(record == generated) << "hand-written:\n"
                                     << FormulaLexerReference::Describe(record) << "generated:\n"
                                     << FormulaLexerReference::Describe(generated);
}

// The lexer takes its first line and position from the stream, so a stream
// reused for the next text (as a parse in a reuse scope does) must start
// where a new one does.
TEST(FormulaLexerTest, AReusedStreamStartsWhereANewOneDoes)
{
    std::string first = "x\ny z";
    std::string second = "a + b";
    pANTLR3_INPUT_STREAM reused = FormulaLexerReference::NewInput(first);
    pANTLR3_INPUT_STREAM fresh = FormulaLexerReference::NewInput(second);
    ASSERT_NE(reused, nullptr);
    ASSERT_NE(fresh, nullptr);
    for (std::size_t i = 0; i < first.size(); ++i)
        reused->istream->consume(reused->istream);
    ASSERT_EQ(reused->line, 2u);
    auto* bytes = reinterpret_cast<pANTLR3_UINT8>(second.data());
    reused->reuse(reused, bytes, static_cast<ANTLR3_UINT32>(second.size()), bytes);
    EXPECT_EQ(reused->line, fresh->line);
    EXPECT_EQ(reused->charPositionInLine, fresh->charPositionInLine);
    EXPECT_EQ(reused->currentLine, reused->data);
    EXPECT_EQ(fresh->currentLine, fresh->data);
    reused->close(reused);
    fresh->close(fresh);
}

// Texts made of the grammar's pieces, where the rules meet most often: the
// two lexers give the same record for every one. (The fuzz target
// FuzzFormulaLexer goes on from here.)
TEST(FormulaLexerTest, MatchesTheGeneratedLexerOnMixedPieces)
{
    const char* const pieces[] = {
        "or", "and", "not", "true", "false", "o", "an", "n", "tr", "fals", "x", "_", "$", "[", "]", ".", "0", "12",
        "'", "\\", "u", "0A", "#", "|", "&", "=", "!", "<", ">", "+", "-", "*", "/", "%", "^", "(", ")", ",", " ",
        "\t", "\n", "\r", "\f", "\v", "@", ";", "\"", "\xC3\xA9", "\x01", "\x7F", "\xFF", "e", "r", "t",
    };
    std::mt19937 random(93);
    std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> count(1, 12);
    for (int i = 0; i < 4000; ++i)
    {
        std::string text;
        for (int n = count(random); n > 0; --n)
            text += pieces[piece(random)];
        const LexRecord handWritten = LexWithHandWritten(text);
        const LexRecord generated = LexWithGenerated(text);
        ASSERT_TRUE(handWritten == generated) << "text \"" << text << "\"\nhand-written:\n"
                                              << FormulaLexerReference::Describe(handWritten) << "generated:\n"
                                              << FormulaLexerReference::Describe(generated);
    }
}

// The token pool is kept across texts: once it has held a text, a shorter
// one is read without touching the heap.
TEST(FormulaLexerTest, ReusesItsTokenPoolForShorterTexts)
{
    if (!OrvexTest::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting needs a sanitizer build";
    std::string longer = "max(a.b, 1.5) + 'x' * #d# or not c";
    std::string shorter = "f(x) <= 2";
    pANTLR3_INPUT_STREAM first = FormulaLexerReference::NewInput(longer);
    pANTLR3_INPUT_STREAM second = FormulaLexerReference::NewInput(shorter);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    CFormulaLexer lexer;
    lexer.Reset(first);
    pANTLR3_TOKEN_SOURCE source = lexer.GetTokenSource();
    while (source->nextToken(source)->type != ANTLR3_TOKEN_EOF)
    {
    }

    int tokens = 0;
    {
        OrvexTest::CScopedAllocationCounter allocations;
        lexer.Reset(second);
        while (source->nextToken(source)->type != ANTLR3_TOKEN_EOF)
            ++tokens;
        allocations.Stop();
        EXPECT_EQ(allocations.Count(), 0);
    }
    EXPECT_EQ(tokens, 8);
    first->close(first);
    second->close(second);
}

} // namespace FormulaLexerTestsFile
