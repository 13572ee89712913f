// libFuzzer entry comparing the formula lexer with the generated one it
// replaced: for every text, the same tokens, lexical errors and parser errors
// (Support/FormulaLexerReference.h says what is compared).
#include "Support/FormulaLexerReference.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The formula text ends at its first NUL, as it does for every caller.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string formula = text.c_str();
    const FormulaLexerReference::LexRecord handWritten = FormulaLexerReference::LexWithHandWritten(formula);
    const FormulaLexerReference::LexRecord generated = FormulaLexerReference::LexWithGenerated(formula);
    if (!(handWritten == generated))
    {
        std::fprintf(stderr, "hand-written:\n%s\ngenerated:\n%s\n", FormulaLexerReference::Describe(handWritten).c_str(),
                     FormulaLexerReference::Describe(generated).c_str());
        std::abort();
    }
    return 0;
}
