/*
 * Checks the numbers and names of the grammar's token types and the grammar file name that the
 * generated recognizers report. The first test walks a table in which a row's position is its
 * expected token number. The second builds the ANTLR chain of input stream, lexer, token stream
 * and parser by hand, each made from the one before, and releases it in reverse order.
 */
#include "Orvex/Math/CFormulaParse.h"

#include <gtest/gtest.h>

#include <string>

// The generated header defines the token types as macros, so it comes last.
#include "FormulaLexer.h"
#include "FormulaParser.h"

namespace
{

struct TokenType
{
    int type;
    const char* name;
};

// The token types are a fixed vocabulary: the tree walkers and anything that
// inspects a tree rely on these numbers.
TEST(FormulaTokenTypesTest, GeneratedTypesAndNamesMatchTheVocabulary)
{
    // Rows must stay in numeric order, because the loop below takes the index as the expected
    // type. The first four rows are spelled as numbers, the rest through the generated macros.
    const TokenType vocabulary[] = {
        {0, "<invalid>"},
        {1, "<EOR>"},
        {2, "<DOWN>"},
        {3, "<UP>"},
        {PARAM, "PARAM"},
        {NEGATE, "NEGATE"},
        {STRING, "STRING"},
        {OR, "OR"},
        {AND, "AND"},
        {EQUALS, "EQUALS"},
        {NOTEQUALS, "NOTEQUALS"},
        {LTH, "LTH"},
        {LTEQ, "LTEQ"},
        {GT, "GT"},
        {GTEQ, "GTEQ"},
        {PLUS, "PLUS"},
        {MINUS, "MINUS"},
        {MULT, "MULT"},
        {DIV, "DIV"},
        {MOD, "MOD"},
        {POW, "POW"},
        {NOT, "NOT"},
        {INTEGER, "INTEGER"},
        {FLOAT, "FLOAT"},
        {DATETIME, "DATETIME"},
        {BOOLEAN, "BOOLEAN"},
        {IDENT, "IDENT"},
        {EscapeSequence, "EscapeSequence"},
        {UnicodeEscape, "UnicodeEscape"},
        {HexDigit, "HexDigit"},
        {WS, "WS"},
        {T__31, "'('"},
        {T__32, "')'"},
        {T__33, "','"},
    };
    const CFormulaParse parse("1");
    for (int expected = 0; expected < static_cast<int>(std::size(vocabulary)); ++expected)
    {
        const TokenType& token = vocabulary[expected];
        EXPECT_EQ(token.type, expected) << token.name;
        const char* name = parse.GetTokenName(expected);
        ASSERT_NE(name, nullptr) << expected;
        EXPECT_STREQ(name, token.name) << expected;
    }
    // The table fills 0 to 33, so 34 is the first number past its end; it and the negative number
    // must both give null.
    EXPECT_EQ(parse.GetTokenName(34), nullptr);
    EXPECT_EQ(parse.GetTokenName(-1), nullptr);
    EXPECT_EQ(EOF, -1);
}

TEST(FormulaTokenTypesTest, RecognizersNameTheirGrammarFile)
{
    static char text[] = "1";
    auto* bytes = reinterpret_cast<pANTLR3_UINT8>(text);
    // The length of 1 leaves out the terminating null, and the same buffer also serves as the
    // stream's name.
    pANTLR3_INPUT_STREAM input = antlr3StringStreamNew(bytes, ANTLR3_ENC_8BIT, 1, bytes);
    ASSERT_NE(input, nullptr);
    pFormulaLexer lexer = FormulaLexerNew(input);
    ASSERT_NE(lexer, nullptr);
    pANTLR3_COMMON_TOKEN_STREAM tokens = antlr3CommonTokenStreamSourceNew(ANTLR3_SIZE_HINT, TOKENSOURCE(lexer));
    ASSERT_NE(tokens, nullptr);
    pFormulaParser parser = FormulaParserNew(tokens);
    ASSERT_NE(parser, nullptr);
    EXPECT_STREQ(lexer->getGrammarFileName(), "Formula.g");
    EXPECT_STREQ(parser->getGrammarFileName(), "Formula.g");
    // Each object refers to the one created before it, so the parser goes first and the input
    // stream last.
    parser->free(parser);
    tokens->free(tokens);
    lexer->free(lexer);
    input->close(input);
}

} // namespace
