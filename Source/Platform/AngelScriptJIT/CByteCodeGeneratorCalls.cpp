/*
 * Turns calls of application functions into direct native calls. Arguments are read from the stack
 * at r13 into registers, the result goes to the value register, and only then are the arguments
 * popped. A loop's kept values are stored before the call and reloaded after it. EmitCall returns
 * false, with nothing emitted, for other instructions.
 */
#include "Platform/AngelScriptJIT/CByteCodeGenerator.h"

#include <cstdint>

namespace Platform::AngelScriptJIT
{

using namespace AngelScript;

void CByteCodeGenerator::EmitNativeCall(asUINT pos)
{
    const NativeCall native = CallAt(pos);
    // An access emitted inline returns before the clear below, so what is known of arrays outlives
    // it.
    if (IsInlineArrayAccess(native))
    {
        EmitInlineArrayAccess(pos, native);
        return;
    }
    switch (native.kind)
    {
    case NativeCallKind::UnaryDouble: movsd(xmm0, qword[r13]); break;
    case NativeCallKind::UnaryFloat: movss(xmm0, dword[r13]); break;
    case NativeCallKind::BinaryDouble:
        movsd(xmm0, qword[r13]);
        movsd(xmm1, qword[r13 + 8]);
        break;
    case NativeCallKind::BinaryFloat:
        movss(xmm0, dword[r13]);
        movss(xmm1, dword[r13 + 4]);
        break;
    case NativeCallKind::ArrayIndex:
        mov(rdi, qword[r13]);
        mov(esi, dword[r13 + 8]);
        break;
    case NativeCallKind::ArrayLength: mov(rdi, qword[r13]); break;
    case NativeCallKind::None: break;
    }
    // What a called function's code knows of arrays holds up to a call.
    m_knownArrayAccesses.clear();
    mov(rax, reinterpret_cast<std::uint64_t>(native.address));
    // This only stores to the frame, so rax and the argument registers loaded above survive it.
    BeforeNativeCall(pos);
    call(rax);
    // Before any exit: the exits write the loop's registers back.
    AfterNativeCall(pos);
    switch (native.kind)
    {
    case NativeCallKind::UnaryDouble:
    case NativeCallKind::BinaryDouble:
        movsd(qword[ValueRegister()], xmm0);
        add(r13, native.kind == NativeCallKind::UnaryDouble ? 8 : 16);
        break;
    case NativeCallKind::UnaryFloat:
    case NativeCallKind::BinaryFloat:
        movss(dword[ValueRegister()], xmm0);
        add(r13, native.kind == NativeCallKind::UnaryFloat ? 4 : 8);
        break;
    case NativeCallKind::ArrayIndex:
        // On null the exit is taken before r13 moves, so the array pointer and index (8 + 4 bytes)
        // are still there.
        test(rax, rax);
        jz(ExitLabel(pos), T_NEAR);
        mov(qword[ValueRegister()], rax);
        add(r13, 12);
        break;
    case NativeCallKind::ArrayLength:
        // The sign is tested on all 64 bits, before the length is cut to 32.
        test(rax, rax);
        js(ExitLabel(pos), T_NEAR);
        mov(dword[ValueRegister()], eax);
        add(r13, 8);
        break;
    case NativeCallKind::None: break;
    }
}

// Calls of application functions the code makes itself.
bool CByteCodeGenerator::EmitCall(asUINT pos)
{
    const asEBCInstr op = OpAt(m_bc + pos);
    switch (op)
    {
    case asBC_CALLSYS:
    case asBC_Thiscall1: EmitNativeCall(pos); break;
    default: return false;
    }
    return true;
}

} // namespace Platform::AngelScriptJIT
