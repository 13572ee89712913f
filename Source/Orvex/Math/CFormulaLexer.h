#pragma once

#include <antlr3.h>

#include <cstdint>
#include <vector>

// The formula language's lexer, hand-written for the rules of Formula.g and
// handed to the generated parser as an ANTLR3 token source. The generated
// lexer made a token pool of about 270 KB for every text; this one takes its
// tokens from a pool sized by the text, kept across Reset calls, and gives
// the same tokens: types, texts (start and stop addresses into the input
// stream's data, as the 8-bit stream counts them), lines, positions and
// channels, and the same recovery from a lexical error (the characters the
// failed token took are dropped, or one character when it took none).
//
// Used on one thread. The tokens live until the next Reset or destruction.
class CFormulaLexer
{
public:
    CFormulaLexer();
    CFormulaLexer(const CFormulaLexer&) = delete;
    CFormulaLexer& operator=(const CFormulaLexer&) = delete;

    // Starts over on the input's text (an 8-bit string stream, which must
    // outlive the tokens). Allocates only when the text is longer than any
    // read since construction.
    void Reset(pANTLR3_INPUT_STREAM input);

    // The source for antlr3CommonTokenStreamSourceNew; valid as long as this
    // object.
    pANTLR3_TOKEN_SOURCE GetTokenSource() { return &m_source; }

    // The lexical errors met since Reset (each dropped some text).
    std::uint32_t GetErrorCount() const { return m_errorCount; }

private:
    static pANTLR3_COMMON_TOKEN NextToken(pANTLR3_TOKEN_SOURCE source);
    pANTLR3_COMMON_TOKEN Next();
    // Reads one token from m_next: its type, or 0 on a lexical error.
    ANTLR3_UINT32 Scan();
    ANTLR3_UINT32 ScanString();
    ANTLR3_UINT32 ScanEscape();
    ANTLR3_UINT32 ScanNumber();
    ANTLR3_UINT32 ScanWord();
    // The character at m_next, or a value outside every byte at the end.
    int Peek() const { return m_next < m_end ? *m_next : -1; }
    void Consume();
    // Consumes the character of a one-character token.
    ANTLR3_UINT32 Take(ANTLR3_UINT32 type);
    // Consumes the character when it is c.
    bool Accept(int c);

    ANTLR3_TOKEN_SOURCE m_source{};
    // What every token starts from: the token interface and input stream.
    ANTLR3_COMMON_TOKEN m_prototype{};
    // Reserved to the text's length: every token takes a character at
    // least, so the pool never moves while the token stream points into it.
    std::vector<ANTLR3_COMMON_TOKEN> m_tokens;
    const std::uint8_t* m_begin = nullptr;
    const std::uint8_t* m_end = nullptr;
    const std::uint8_t* m_next = nullptr;
    const std::uint8_t* m_lineStart = nullptr;
    ANTLR3_UINT32 m_line = 0;
    ANTLR3_INT32 m_position = 0;
    std::uint32_t m_errorCount = 0;
};
