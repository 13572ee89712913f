#include "Platform/AngelScriptJIT/CDirectCall.h"

#include "Platform/AngelScriptJIT/asCJITCompiler.h"

#include <malloc.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Platform::AngelScriptJIT
{

using namespace AngelScript;

namespace
{

asEBCInstr DirectCallOpAt(const asDWORD* bc)
{
    return static_cast<asEBCInstr>(*reinterpret_cast<const asBYTE*>(bc));
}

// 0 for an unknown instruction.
int DirectCallSizeAt(const asDWORD* bc)
{
    const asEBCInstr op = DirectCallOpAt(bc);
    return static_cast<int>(op) < asBC_MAXBYTECODE ? asBCTypeSize[asBCInfo[op].type] : 0;
}

// The stack room of the arguments when every one is a reference (a pointer
// each), else -1: a handle or a value argument is the callee's to change or
// release, so a copy kept from one run would not stand for the next.
int ReferenceArgumentDwords(const asIScriptFunction* function)
{
    int dwords = 0;
    for (asUINT i = 0; i < function->GetParamCount(); ++i)
    {
        int typeId = 0;
        asDWORD flags = 0;
        if (function->GetParam(i, &typeId, &flags) < 0 || (flags & asTM_INOUTREF) == 0)
            return -1;
        dwords += static_cast<int>(sizeof(void*) / sizeof(asDWORD));
    }
    return dwords;
}

constexpr std::uintptr_t kLineBytes = 64;

// The lines from `start` up to `end`, into every level of cache (code
// too: an instruction fetch then finds it in the second level at least).
[[gnu::hot, gnu::always_inline]] inline void PrefetchLines(const void* start, const void* end)
{
    const auto last = reinterpret_cast<std::uintptr_t>(end);
    for (auto line = reinterpret_cast<std::uintptr_t>(start) & ~(kLineBytes - 1); line < last; line += kLineBytes)
        __builtin_prefetch(reinterpret_cast<const void*>(line), 0, 3);
}

// How many lines of the compiled code at `code` lie in its mapping, at most
// `limit`.
asUINT CodeLines(const asCJITCompiler& compiler, asJITFunction code, asUINT limit)
{
    const auto at = reinterpret_cast<std::uintptr_t>(code);
    for (const auto& [start, length] : compiler.GetCodeRegions())
    {
        const auto begin = reinterpret_cast<std::uintptr_t>(start);
        if (at >= begin && at < begin + length)
            return static_cast<asUINT>(std::min<std::uintptr_t>(limit, (begin + length - at) / kLineBytes));
    }
    return 0;
}

} // namespace

bool CDirectCall::Set(asIScriptContext* context, asIScriptFunction* function, const asCJITCompiler& compiler)
{
    *this = CDirectCall();
    if (context == nullptr || function == nullptr || context->GetState() != asEXECUTION_PREPARED ||
        function->GetFuncType() != asFUNC_SCRIPT || function->GetObjectType() != nullptr ||
        function->GetReturnTypeId() != asTYPEID_VOID || function->GetParamCount() == 0)
        return false;
    const int argumentDwords = ReferenceArgumentDwords(function);
    if (argumentDwords < 0 || argumentDwords > static_cast<int>(kMaxArgumentDwords))
        return false;
    asUINT length = 0;
    asDWORD* bc = function->GetByteCode(&length);
    const asJITFunction code = compiler.GetCompiledFunction(function);
    // The VM enters compiled code at an entry instruction whose argument the
    // compiler set; the function's first one is where a call starts.
    if (bc == nullptr || code == nullptr || length < 3 || DirectCallOpAt(bc) != asBC_JitEntry)
        return false;
    asPWORD entry = 0;
    std::memcpy(&entry, bc + 1, sizeof(entry));
    if (entry == 0)
        return false;
    asDWORD* onlyReturn = nullptr;
    int returns = 0;
    for (asUINT pos = 0; pos < length;)
    {
        const int size = DirectCallSizeAt(bc + pos);
        if (size == 0 || pos + static_cast<asUINT>(size) > length)
            return false;
        if (DirectCallOpAt(bc + pos) == asBC_RET && ++returns == 1)
            onlyReturn = bc + pos;
        pos += static_cast<asUINT>(size);
    }
    if (returns != 1)
        return false;

    // The first argument lies at the frame pointer: a global function has
    // no object pointer, and a void one no return address before it.
    auto* frame = static_cast<asDWORD*>(context->GetAddressOfArg(0));
    if (frame == nullptr)
        return false;
    asDWORD arguments[kMaxArgumentDwords] = {};
    std::memcpy(arguments, frame, static_cast<std::size_t>(argumentDwords) * sizeof(asDWORD));

    // Suspended before its first instruction, the context has set up the
    // frame as every run starts it: its registers hold the first
    // instruction, the frame and the stack pointer below the variables, and
    // the context itself, which no other pointer-aligned run of the
    // context's memory holds together.
    if (context->Suspend() < 0 || context->Execute() != asEXECUTION_SUSPENDED)
    {
        context->Abort();
        return false;
    }
    const std::size_t size = malloc_usable_size(context);
    asSVMRegisters* found = nullptr;
    int matches = 0;
    for (std::size_t offset = 0; offset + sizeof(asSVMRegisters) <= size; offset += alignof(asSVMRegisters))
    {
        asSVMRegisters candidate;
        std::memcpy(&candidate, reinterpret_cast<const char*>(context) + offset, sizeof(candidate));
        if (candidate.programPointer == bc && candidate.stackFramePointer == frame && candidate.ctx == context &&
            candidate.stackPointer <= frame && frame - candidate.stackPointer <= kMaxVariableDwords)
        {
            found = reinterpret_cast<asSVMRegisters*>(reinterpret_cast<char*>(context) + offset);
            ++matches;
        }
    }
    const auto variableDwords = found != nullptr ? static_cast<asUINT>(frame - found->stackPointer) : 0;
    context->Abort();
    if (matches != 1)
        return false;

    m_registers = found;
    m_code = code;
    m_entry = entry;
    m_byteCode = bc;
    m_return = onlyReturn;
    m_frame = frame;
    m_variableDwords = variableDwords;
    m_argumentDwords = static_cast<asUINT>(argumentDwords);
    m_codeLines = CodeLines(compiler, code, kMaxWarmCodeLines);
    std::memcpy(m_arguments, arguments, sizeof(m_arguments));
    return true;
}

[[gnu::hot]] void CDirectCall::Warm() const
{
    if (m_registers == nullptr)
        return;
    PrefetchLines(m_registers, m_registers + 1);
    PrefetchLines(m_frame - m_variableDwords, m_frame + m_argumentDwords);
    const auto code = reinterpret_cast<std::uintptr_t>(m_code);
    PrefetchLines(reinterpret_cast<const void*>(code), reinterpret_cast<const void*>(code + m_codeLines * kLineBytes));
}

[[gnu::hot]] bool CDirectCall::Run()
{
    asSVMRegisters* const registers = m_registers;
    // Prepared, with nothing pending (a suspend or abort request, a line
    // callback) that the VM would act on before the first instruction.
    if (registers == nullptr || registers->programPointer != nullptr || registers->stackFramePointer != m_frame ||
        registers->stackPointer != m_frame || registers->doProcessSuspend)
        return false;
    asDWORD* const variables = m_frame - m_variableDwords;
    // A few dwords each, copied here rather than by the library's memcpy and
    // memset, whose code and tables a block after a pause finds cold (the
    // barrier keeps the compiler from calling them anyway).
    for (asUINT i = 0; i < m_argumentDwords; ++i)
    {
        m_frame[i] = m_arguments[i];
        __asm__ __volatile__("" ::: "memory");
    }
    // The VM clears the object variables; clearing them all is the same to
    // code that writes every other variable before reading it.
    for (asUINT i = 0; i < m_variableDwords; ++i)
    {
        variables[i] = 0;
        __asm__ __volatile__("" ::: "memory");
    }
    registers->programPointer = m_byteCode;
    registers->stackPointer = variables;
    m_code(registers, m_entry);
    // At the RET of the outermost call the VM would only mark the run
    // finished. Anything else, the VM carries on.
    if (__builtin_expect(registers->programPointer != m_return || registers->stackPointer != variables ||
                             registers->objectRegister != nullptr,
                         0))
        return false;
    registers->programPointer = nullptr;
    registers->stackPointer = m_frame;
    return true;
}

} // namespace Platform::AngelScriptJIT
