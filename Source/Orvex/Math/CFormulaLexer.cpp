#include "Orvex/Math/CFormulaLexer.h"

#include <algorithm>
#include <cstddef>

// The generated parser's header gives the token types as macros, so it comes
// last.
#include "FormulaParser.h"

namespace
{

bool IsDigit(int c)
{
    return c >= '0' && c <= '9';
}

bool IsHexDigit(int c)
{
    return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool StartsWord(int c)
{
    return c == '$' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// '.', '[' and ']' only inside a name: "dsp.gain", "bands[1]".
bool ContinuesWord(int c)
{
    return StartsWord(c) || IsDigit(c) || c == '.' || c == '[' || c == ']';
}

// A string's plain characters: every byte from the space on but the quote
// and the backslash.
bool IsStringCharacter(int c)
{
    return c >= ' ' && c <= 0xFF && c != '\'' && c != '\\';
}

// Vertical tab is not white space in the grammar.
bool IsSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// The keywords are words of their own: "order" and "true1" are names.
ANTLR3_UINT32 WordType(const std::uint8_t* word, std::size_t length)
{
    const auto is = [&](const char* keyword, std::size_t keywordLength) {
        if (length != keywordLength)
            return false;
        for (std::size_t i = 0; i < length; ++i)
        {
            if (word[i] != static_cast<std::uint8_t>(keyword[i]))
                return false;
        }
        return true;
    };
    if (is("or", 2))
        return OR;
    if (is("and", 3))
        return AND;
    if (is("not", 3))
        return NOT;
    if (is("true", 4) || is("false", 5))
        return BOOLEAN;
    return IDENT;
}

} // namespace

CFormulaLexer::CFormulaLexer()
{
    antlr3SetTokenAPI(&m_prototype);
    m_prototype.factoryMade = ANTLR3_TRUE;
    m_prototype.textState = ANTLR3_TEXT_NONE;

    m_source.nextToken = &CFormulaLexer::NextToken;
    m_source.super = this;
    // Marked as factory made, so that the runtime never frees them.
    antlr3SetTokenAPI(&m_source.eofToken);
    m_source.eofToken.type = ANTLR3_TOKEN_EOF;
    m_source.eofToken.factoryMade = ANTLR3_TRUE;
    m_source.eofToken.textState = ANTLR3_TEXT_NONE;
    antlr3SetTokenAPI(&m_source.skipToken);
    m_source.skipToken.type = ANTLR3_TOKEN_INVALID;
    m_source.skipToken.factoryMade = ANTLR3_TRUE;
}

void CFormulaLexer::Reset(pANTLR3_INPUT_STREAM input)
{
    m_begin = static_cast<const std::uint8_t*>(input->data);
    m_end = m_begin + input->sizeBuf;
    m_next = m_begin;
    // Lines and positions go on from the stream's own count, which a new or
    // reused stream starts at position -1 of line 1.
    m_lineStart = static_cast<const std::uint8_t*>(input->currentLine);
    m_line = input->line;
    m_position = input->charPositionInLine;
    m_errorCount = 0;

    // A token's text is read from its input stream, and the parser's error
    // recovery makes up its tokens over the input of the token beside them.
    m_prototype.input = input;
    m_prototype.strFactory = input->strFactory;
    m_source.strFactory = input->strFactory;
    m_source.fileName = input->fileName;
    m_source.eofToken.strFactory = input->strFactory;

    // Grown by doubling, so that the texts of a read, longer one after the
    // other, cost few allocations.
    m_tokens.clear();
    if (m_tokens.capacity() < input->sizeBuf)
        m_tokens.reserve(std::max<std::size_t>(input->sizeBuf, m_tokens.capacity() * 2));
}

pANTLR3_COMMON_TOKEN CFormulaLexer::NextToken(pANTLR3_TOKEN_SOURCE source)
{
    return static_cast<CFormulaLexer*>(source->super)->Next();
}

pANTLR3_COMMON_TOKEN CFormulaLexer::Next()
{
    for (;;)
    {
        if (m_next == m_end)
        {
            pANTLR3_COMMON_TOKEN eof = &m_source.eofToken;
            eof->start = reinterpret_cast<ANTLR3_MARKER>(m_next);
            eof->stop = reinterpret_cast<ANTLR3_MARKER>(m_next);
            eof->line = m_line;
            return eof;
        }
        const std::uint8_t* const start = m_next;
        const ANTLR3_UINT32 line = m_line;
        const ANTLR3_INT32 position = m_position;
        const ANTLR3_UINT32 type = Scan();
        if (type == 0)
        {
            // The failed token's characters are dropped; a character that
            // starts no token is dropped alone, so lexing moves on.
            ++m_errorCount;
            if (m_next == start)
                Consume();
            continue;
        }
        ANTLR3_COMMON_TOKEN& token = m_tokens.emplace_back(m_prototype);
        token.type = type;
        token.channel = type == WS ? HIDDEN : ANTLR3_TOKEN_DEFAULT_CHANNEL;
        token.start = reinterpret_cast<ANTLR3_MARKER>(start);
        token.stop = reinterpret_cast<ANTLR3_MARKER>(m_next) - 1;
        token.line = line;
        token.charPosition = position;
        // The line being read when the token ends, as the runtime gives it.
        token.lineStart = const_cast<std::uint8_t*>(m_lineStart);
        return &token;
    }
}

ANTLR3_UINT32 CFormulaLexer::Scan()
{
    const int c = Peek();
    if (StartsWord(c))
        return ScanWord();
    if (IsDigit(c) || c == '.')
        return ScanNumber();
    if (c == '\'')
        return ScanString();
    if (IsSpace(c))
        return Take(WS);
    switch (c)
    {
    case '(':
        return Take(T__31);
    case ')':
        return Take(T__32);
    case ',':
        return Take(T__33);
    case '+':
        return Take(PLUS);
    case '-':
        return Take(MINUS);
    case '*':
        return Take(MULT);
    case '/':
        return Take(DIV);
    case '%':
        return Take(MOD);
    case '^':
        return Take(POW);
    case '|':
        Consume();
        return Accept('|') ? OR : 0;
    case '&':
        Consume();
        return Accept('&') ? AND : 0;
    case '=':
        Consume();
        Accept('=');
        return EQUALS;
    case '!':
        Consume();
        return Accept('=') ? NOTEQUALS : NOT;
    case '<':
        Consume();
        if (Accept('>'))
            return NOTEQUALS;
        return Accept('=') ? LTEQ : LTH;
    case '>':
        Consume();
        return Accept('=') ? GTEQ : GT;
    case '#':
        // Anything up to the next '#', which must come.
        Consume();
        while (m_next < m_end && *m_next != '#')
            Consume();
        return Accept('#') ? DATETIME : 0;
    default:
        // Nothing starts with it.
        return 0;
    }
}

ANTLR3_UINT32 CFormulaLexer::ScanString()
{
    Consume();
    for (;;)
    {
        const int c = Peek();
        if (c == '\\')
        {
            if (ScanEscape() == 0)
                return 0;
        }
        else if (IsStringCharacter(c))
        {
            Consume();
        }
        else
        {
            break;
        }
    }
    // A control character or the end of the text before the closing quote
    // fails the string with what it took.
    return Accept('\'') ? STRING : 0;
}

ANTLR3_UINT32 CFormulaLexer::ScanEscape()
{
    Consume();
    const int c = Peek();
    if (c == 'n' || c == 'r' || c == 't' || c == '\'' || c == '\\')
    {
        Consume();
        return STRING;
    }
    if (!Accept('u'))
        return 0;
    for (int i = 0; i < 4; ++i)
    {
        if (!IsHexDigit(Peek()))
            return 0;
        Consume();
    }
    return STRING;
}

// Digits alone are an integer; digits (or none) and a point make a float
// only with a digit after the point, else the token fails with what it took
// ("1." and "." are errors).
ANTLR3_UINT32 CFormulaLexer::ScanNumber()
{
    while (IsDigit(Peek()))
        Consume();
    if (!Accept('.'))
        return INTEGER;
    if (!IsDigit(Peek()))
        return 0;
    while (IsDigit(Peek()))
        Consume();
    return FLOAT;
}

ANTLR3_UINT32 CFormulaLexer::ScanWord()
{
    const std::uint8_t* const start = m_next;
    while (ContinuesWord(Peek()))
        Consume();
    return WordType(start, static_cast<std::size_t>(m_next - start));
}

void CFormulaLexer::Consume()
{
    if (m_next >= m_end)
        return;
    ++m_position;
    if (*m_next == '\n')
    {
        ++m_line;
        m_position = 0;
        m_lineStart = m_next + 1;
    }
    ++m_next;
}

ANTLR3_UINT32 CFormulaLexer::Take(ANTLR3_UINT32 type)
{
    Consume();
    return type;
}

bool CFormulaLexer::Accept(int c)
{
    if (Peek() != c)
        return false;
    Consume();
    return true;
}
