/*
 * Emits the conversions between primitive types, each through eax, rax or xmm0. Variable 0
 * receives the result; the source is variable 1, or variable 0 itself when the conversion is done
 * in place. Operands are read and written in the frame, not through LoadInt or StoreDouble, so a
 * variable converted here must not be living in a loop register. Other instructions return false
 * with nothing emitted.
 */
#include "Platform/AngelScriptJIT/CByteCodeGenerator.h"

namespace Platform::AngelScriptJIT
{

using namespace AngelScript;

// Conversions between the primitive types, in place or between variables.
bool CByteCodeGenerator::EmitConversion(asUINT pos)
{
    const asEBCInstr op = OpAt(m_bc + pos);
    switch (op)
    {
    case asBC_iTOf:
        cvtsi2ss(xmm0, dword[Var(pos, 0)]);
        movss(dword[Var(pos, 0)], xmm0);
        break;
    case asBC_uTOf:
        mov(eax, dword[Var(pos, 0)]);
        // The load of eax cleared the upper half of rax, so the signed 64-bit conversion sees
        // 0xFFFFFFFF as 4294967295, not -1.
        cvtsi2ss(xmm0, rax);
        movss(dword[Var(pos, 0)], xmm0);
        break;
    case asBC_fTOi:
        // Truncates toward zero, so -2.7 gives -2; NaN or a value out of range gives 0x80000000.
        cvttss2si(eax, dword[Var(pos, 0)]);
        mov(dword[Var(pos, 0)], eax);
        break;
    case asBC_sbTOi:
    case asBC_ubTOi:
        // The byte 0xFF becomes -1 when signed and 255 when unsigned; all 32 bits of the variable
        // are then written.
        if (op == asBC_sbTOi)
            movsx(eax, byte[Var(pos, 0)]);
        else
            movzx(eax, byte[Var(pos, 0)]);
        mov(dword[Var(pos, 0)], eax);
        break;
    case asBC_swTOi:
    case asBC_uwTOi:
        if (op == asBC_swTOi)
            movsx(eax, word[Var(pos, 0)]);
        else
            movzx(eax, word[Var(pos, 0)]);
        mov(dword[Var(pos, 0)], eax);
        break;
    case asBC_dTOi:
        cvttsd2si(eax, qword[Var(pos, 1)]);
        mov(dword[Var(pos, 0)], eax);
        break;
    case asBC_dTOf:
        cvtsd2ss(xmm0, qword[Var(pos, 1)]);
        movss(dword[Var(pos, 0)], xmm0);
        break;
    case asBC_iTOd:
        cvtsi2sd(xmm0, dword[Var(pos, 1)]);
        movsd(qword[Var(pos, 0)], xmm0);
        break;
    case asBC_uTOd:
        mov(eax, dword[Var(pos, 1)]);
        cvtsi2sd(xmm0, rax);
        movsd(qword[Var(pos, 0)], xmm0);
        break;
    case asBC_fTOd:
        cvtss2sd(xmm0, dword[Var(pos, 1)]);
        movsd(qword[Var(pos, 0)], xmm0);
        break;
    case asBC_i64TOi:
        // Keeps the low 32 bits: 0x100000005 becomes 5.
        mov(eax, dword[Var(pos, 1)]);
        mov(dword[Var(pos, 0)], eax);
        break;
    case asBC_uTOi64:
        mov(eax, dword[Var(pos, 1)]);
        // The upper half of rax is already zero from the 32-bit load; the signed case below needs
        // movsxd instead.
        mov(qword[Var(pos, 0)], rax);
        break;
    case asBC_iTOi64:
        movsxd(rax, dword[Var(pos, 1)]);
        mov(qword[Var(pos, 0)], rax);
        break;
    case asBC_fTOi64:
        cvttss2si(rax, dword[Var(pos, 1)]);
        mov(qword[Var(pos, 0)], rax);
        break;
    case asBC_dTOi64:
        // Both types take 8 bytes, so this one works in place.
        cvttsd2si(rax, qword[Var(pos, 0)]);
        mov(qword[Var(pos, 0)], rax);
        break;
    case asBC_i64TOf:
        // From a register: the memory form would convert only 32 bits.
        mov(rax, qword[Var(pos, 1)]);
        cvtsi2ss(xmm0, rax);
        movss(dword[Var(pos, 0)], xmm0);
        break;
    case asBC_i64TOd:
        mov(rax, qword[Var(pos, 0)]);
        cvtsi2sd(xmm0, rax);
        movsd(qword[Var(pos, 0)], xmm0);
        break;
    default: return false;
    }
    return true;
}

} // namespace Platform::AngelScriptJIT
