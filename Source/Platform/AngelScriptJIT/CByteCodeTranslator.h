#pragma once

#include <angelscript.h>

#include <cstddef>
#include <utility>
#include <vector>

namespace Platform::AngelScriptJIT
{

// Translates one script function's byte code into x86-64 code in a
// caller-given read-write buffer. The code is entered as an asJITFunction
// with the argument of a `JitEntry` instruction and works on the virtual
// machine's frame, stack and registers.
class CByteCodeTranslator
{
public:
    // The argument to write into a `JitEntry` instruction: its dword
    // position in the byte code and the entry index (0: stay on the VM).
    using EntryArgument = std::pair<AngelScript::asUINT, AngelScript::asPWORD>;

    // Upper bound of the code for a function of `length` byte code dwords;
    // 0 when the function is too large to translate.
    static std::size_t CodeSizeFor(AngelScript::asUINT length);

    // Whether Translate would write code: the byte code is well formed and
    // the VM has a place worth entering it. Maps nothing.
    static bool IsWorthTranslating(AngelScript::asIScriptFunction* function);

    // True with the entry arguments when code was written into the buffer;
    // false when the function has nothing worth translating, its byte code
    // is malformed, or the code does not fit. Writes nothing into the
    // function's byte code.
    static bool Translate(AngelScript::asIScriptFunction* function, void* buffer, std::size_t size,
                          std::vector<EntryArgument>& entries);
};

} // namespace Platform::AngelScriptJIT
