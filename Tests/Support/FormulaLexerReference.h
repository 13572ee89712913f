#pragma once

// The generated formula lexer as the reference for CFormulaLexer. Each reads
// a text into a common token stream; the record holds every token as the
// parser sees it (type, channel, index, text span, line, position), the
// lexical errors, and the generated parser's errors over the tokens with
// what each error report is made of. Two records compare equal when the
// parser can tell the lexers apart by nothing. Links
// orvex_math_generated_lexer.
#include "Orvex/Math/CFormulaLexer.h"
#include "Orvex/Math/CFormulaParse.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

// The generated headers define the token types as macros, so they come last.
#include "FormulaLexer.h"
#include "FormulaParser.h"

namespace FormulaLexerReference
{

struct TokenRecord
{
    ANTLR3_UINT32 type = 0;
    ANTLR3_UINT32 channel = 0;
    ANTLR3_MARKER index = 0;
    // Offsets into the text; the runtime keeps addresses.
    long start = 0;
    long stop = 0;
    long lineStart = 0;
    ANTLR3_UINT32 line = 0;
    ANTLR3_INT32 position = 0;
    ANTLR3_UINT32 textState = 0;

    bool operator==(const TokenRecord& other) const
    {
        return type == other.type && channel == other.channel && index == other.index && start == other.start &&
               stop == other.stop && lineStart == other.lineStart && line == other.line &&
               position == other.position && textState == other.textState;
    }
};

struct LexRecord
{
    std::vector<TokenRecord> tokens;
    TokenRecord eof;
    std::uint32_t lexerErrors = 0;
    bool parsed = false;
    std::uint32_t parserErrors = 0;
    std::vector<std::string> parserReports;

    bool operator==(const LexRecord& other) const
    {
        return tokens == other.tokens && eof == other.eof && lexerErrors == other.lexerErrors &&
               parsed == other.parsed && parserErrors == other.parserErrors && parserReports == other.parserReports;
    }
};

inline TokenRecord Record(pANTLR3_COMMON_TOKEN token, const std::string& text)
{
    const auto base = reinterpret_cast<ANTLR3_MARKER>(text.data());
    const auto at = [base](ANTLR3_MARKER address) { return static_cast<long>(address - base); };
    TokenRecord record;
    record.type = token->type;
    record.channel = token->channel;
    record.index = token->index;
    record.start = at(token->start);
    record.stop = at(token->stop);
    record.lineStart = token->lineStart != nullptr ? at(reinterpret_cast<ANTLR3_MARKER>(token->lineStart)) : -1;
    record.line = token->line;
    record.position = token->charPosition;
    record.textState = token->textState;
    return record;
}

// What the runtime's error report of the parser is made of, in place of the
// report itself (it goes to stderr).
inline void RecordReport(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_UINT8*)
{
    auto* reports = static_cast<std::vector<std::string>*>(recognizer->state->userp);
    const pANTLR3_EXCEPTION ex = recognizer->state->exception;
    if (reports == nullptr || ex == nullptr)
        return;
    std::ostringstream report;
    report << "type " << ex->type << " index " << ex->index << " line " << ex->line << " position "
           << ex->charPositionInLine << " expecting " << ex->expecting;
    if (ex->message != nullptr)
        report << " message '" << static_cast<const char*>(ex->message) << "'";
    if (ex->token != nullptr)
    {
        auto* token = static_cast<pANTLR3_COMMON_TOKEN>(ex->token);
        report << " token " << token->type << " at " << token->index;
    }
    reports->push_back(report.str());
}

// The generated lexer as the product had it: a lexical error drops only what
// the failed rule took, or one character when it took none.
inline void RecoverFromLexicalError(pANTLR3_LEXER lexer)
{
    pANTLR3_INT_STREAM stream = lexer->input->istream;
    if (stream->index(stream) == lexer->rec->state->tokenStartCharIndex)
        stream->consume(stream);
}

inline void IgnoreReport(pANTLR3_BASE_RECOGNIZER, pANTLR3_UINT8*) {}

// Fills the record from the token stream, then parses it unless its
// parentheses nest deeper than CFormulaParse lets through.
inline void ReadTokens(pANTLR3_COMMON_TOKEN_STREAM tokens, const std::string& text, LexRecord& record)
{
    pANTLR3_VECTOR all = tokens->getTokens(tokens);
    std::uint32_t depth = 0;
    std::uint32_t deepest = 0;
    for (ANTLR3_UINT32 i = 0; all != nullptr && i < all->size(all); ++i)
    {
        auto* token = static_cast<pANTLR3_COMMON_TOKEN>(all->get(all, i));
        record.tokens.push_back(Record(token, text));
        if (token->channel != ANTLR3_TOKEN_DEFAULT_CHANNEL)
            continue;
        if (token->type == T__31 && ++depth > deepest)
            deepest = depth;
        else if (token->type == T__32 && depth > 0)
            --depth;
    }
    pANTLR3_COMMON_TOKEN eof = tokens->tstream->tokenSource->nextToken(tokens->tstream->tokenSource);
    record.eof = Record(eof, text);
    if (deepest > CFormulaParse::kMaxNesting)
        return;
    // The nodes are not built: the parse goes the same way without them.
    pFormulaParser parser = FormulaParserNew(tokens);
    if (parser == nullptr)
        return;
    parser->pParser->rec->displayRecognitionError = &RecordReport;
    parser->pParser->rec->state->userp = &record.parserReports;
    parser->formula(parser);
    record.parsed = true;
    record.parserErrors = parser->pParser->rec->state->errorCount;
    parser->free(parser);
}

inline pANTLR3_INPUT_STREAM NewInput(const std::string& text)
{
    auto* bytes = reinterpret_cast<pANTLR3_UINT8>(const_cast<char*>(text.data()));
    return antlr3StringStreamNew(bytes, ANTLR3_ENC_8BIT, static_cast<ANTLR3_UINT32>(text.size()), bytes);
}

// The text must outlive nothing: everything is freed before the return.
inline LexRecord LexWithGenerated(const std::string& text)
{
    LexRecord record;
    pANTLR3_INPUT_STREAM input = NewInput(text);
    pFormulaLexer lexer = FormulaLexerNew(input);
    lexer->pLexer->rec->displayRecognitionError = &IgnoreReport;
    lexer->pLexer->recover = &RecoverFromLexicalError;
    pANTLR3_COMMON_TOKEN_STREAM tokens = antlr3CommonTokenStreamSourceNew(ANTLR3_SIZE_HINT, TOKENSOURCE(lexer));
    // The stream is filled at the first look.
    tokens->getTokens(tokens);
    record.lexerErrors = lexer->pLexer->rec->state->errorCount;
    ReadTokens(tokens, text, record);
    tokens->free(tokens);
    lexer->free(lexer);
    input->close(input);
    return record;
}

inline LexRecord LexWithHandWritten(const std::string& text)
{
    LexRecord record;
    pANTLR3_INPUT_STREAM input = NewInput(text);
    CFormulaLexer lexer;
    lexer.Reset(input);
    pANTLR3_COMMON_TOKEN_STREAM tokens = antlr3CommonTokenStreamSourceNew(ANTLR3_SIZE_HINT, lexer.GetTokenSource());
    tokens->getTokens(tokens);
    record.lexerErrors = lexer.GetErrorCount();
    ReadTokens(tokens, text, record);
    tokens->free(tokens);
    input->close(input);
    return record;
}

inline std::string Describe(const TokenRecord& token)
{
    std::ostringstream text;
    text << "{type " << token.type << " channel " << token.channel << " index " << token.index << " span "
         << token.start << ".." << token.stop << " line " << token.line << ":" << token.position << " line start "
         << token.lineStart << " text state " << token.textState << "}";
    return text.str();
}

inline std::string Describe(const LexRecord& record)
{
    std::ostringstream text;
    for (const TokenRecord& token : record.tokens)
        text << Describe(token) << "\n";
    text << "eof " << Describe(record.eof) << "\nlexer errors " << record.lexerErrors << ", parsed "
         << record.parsed << ", parser errors " << record.parserErrors << "\n";
    for (const std::string& report : record.parserReports)
        text << "  " << report << "\n";
    return text.str();
}

} // namespace FormulaLexerReference
