#include "Platform/AngelScriptJIT/CByteCodeTranslator.h"

#include "Platform/AngelScriptJIT/CByteCodeGenerator.h"

#include <cstddef>
#include <new>
#include <vector>

namespace Platform::AngelScriptJIT
{

using namespace AngelScript;

namespace
{

// Functions longer than this stay on the virtual machine.
constexpr asUINT kMaxByteCodeLength = 1u << 16;
// Generous room per byte code dword: the longest translation (a 64-bit
// division with its checks) stays well below it.
constexpr std::size_t kCodeBytesPerDword = 64;
constexpr std::size_t kFixedCodeBytes = 512;

} // namespace

std::size_t CByteCodeTranslator::CodeSizeFor(asUINT length)
{
    if (length == 0 || length > kMaxByteCodeLength)
        return 0;
    return kFixedCodeBytes + kCodeBytesPerDword * length;
}

bool CByteCodeTranslator::IsWorthTranslating(asIScriptFunction* function)
{
    asUINT length = 0;
    asDWORD* bc = function != nullptr ? function->GetByteCode(&length) : nullptr;
    if (bc == nullptr || CodeSizeFor(length) == 0)
        return false;
    try
    {
        // Planning writes no code: a buffer of one byte does.
        unsigned char none = 0;
        CByteCodeGenerator generator(function, bc, length, &none, sizeof none);
        std::vector<EntryArgument> entries;
        return generator.Plan(entries);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

bool CByteCodeTranslator::Translate(asIScriptFunction* function, void* buffer, std::size_t size,
                                    std::vector<EntryArgument>& entries)
{
    entries.clear();
    if (function == nullptr || buffer == nullptr)
        return false;
    asUINT length = 0;
    asDWORD* bc = function->GetByteCode(&length);
    if (bc == nullptr || CodeSizeFor(length) == 0 || size < CodeSizeFor(length))
        return false;
    try
    {
        CByteCodeGenerator generator(function, bc, length, buffer, size);
        if (!generator.Plan(entries))
            return false;
        generator.Generate();
        generator.ready(Xbyak::CodeArray::PROTECT_RW);
        return true;
    }
    catch (const Xbyak::Error&)
    {
        entries.clear();
        return false;
    }
    catch (const std::bad_alloc&)
    {
        entries.clear();
        return false;
    }
}

} // namespace Platform::AngelScriptJIT
