/*
 * Turns one move instruction into x86-64 code, choosing at translation time where each operand
 * lives. A variable that a loop keeps in a register is used there, because its frame slot is stale
 * while the loop runs; other variables use the frame, and outside such loops doubles are cached in
 * xmm registers as well. Accesses through the value register mostly get their pointer from
 * LoadValuePointer first. A false result means the opcode has no case here and nothing was
 * emitted.
 */
#include "Platform/AngelScriptJIT/CByteCodeGenerator.h"

#include <cstdint>

namespace Platform::AngelScriptJIT
{

using namespace AngelScript;

// Constants, copies between variables, globals and the value register, and reads and writes through it.
bool CByteCodeGenerator::EmitMove(asUINT pos)
{
    const asEBCInstr op = OpAt(m_bc + pos);
    switch (op)
    {
    // These write one or two bytes and leave the rest of the dword alone. RegisterOperands does
    // not list them, so a loop using one pins the variable to the frame and this store cannot miss
    // a held register.
    case asBC_SetV1: mov(byte[Var(pos, 0)], static_cast<std::uint8_t>(DWAfterW(pos))); break;
    case asBC_SetV2: mov(word[Var(pos, 0)], static_cast<std::uint16_t>(DWAfterW(pos))); break;
    case asBC_SetV4:
        if (Xbyak::Reg32 kept; IntRegister(pos, 0, kept))
            mov(kept, DWAfterW(pos));
        else
            mov(dword[Var(pos, 0)], DWAfterW(pos));
        break;
    case asBC_SetV8:
        // x86-64 cannot store a full 64-bit immediate to memory, so the constant goes through rax.
        mov(rax, QW(pos));
        if (Xbyak::Xmm kept; DoubleRegister(pos, 0, kept))
            movq(kept, rax);
        else
            mov(qword[Var(pos, 0)], rax);
        break;
    case asBC_SetG4:
        mov(rcx, QW(pos));
        // The global's 64-bit address fills the two dwords after the opcode, which puts the value
        // at dword 3.
        mov(dword[rcx], m_bc[pos + 3]);
        break;
    case asBC_CpyVtoV4:
        if (Xbyak::Reg32 kept; IntRegister(pos, 0, kept))
            LoadInt(kept, pos, 1);
        else if (IntRegister(pos, 1, kept))
            mov(dword[Var(pos, 0)], kept);
        else
        {
            mov(eax, dword[Var(pos, 1)]);
            mov(dword[Var(pos, 0)], eax);
        }
        break;
    case asBC_CpyVtoV8:
    {
        if (InRegisterLoop(pos))
        {
            Xbyak::Xmm kept;
            if (DoubleRegister(pos, 0, kept))
                LoadDouble(kept, pos, 1);
            else
            {
                LoadDouble(xmm0, pos, 1);
                movsd(qword[Var(pos, 0)], xmm0);
            }
            break;
        }
        // The source is looked up before a register is taken for the copy, and its index is passed
        // along because the movapd still has to read it.
        const int source = CachedVariable(W(pos, 1));
        const int copy = TakeCacheRegister(source);
        if (source < 0)
            movsd(CacheXmm(copy), qword[Var(pos, 1)]);
        else
            movapd(CacheXmm(copy), CacheXmm(source));
        // The frame gets the value at once, so the cached copy is never newer than memory.
        movsd(qword[Var(pos, 0)], CacheXmm(copy));
        CacheVariable(W(pos, 0), copy);
        break;
    }
    case asBC_CpyVtoR4:
        LoadInt(eax, pos, 0);
        mov(dword[ValueRegister()], eax);
        break;
    case asBC_CpyVtoR8:
        mov(rax, qword[Var(pos, 0)]);
        mov(qword[ValueRegister()], rax);
        break;
    case asBC_CpyVtoG4:
        mov(eax, dword[Var(pos, 0)]);
        mov(rcx, QW(pos));
        mov(dword[rcx], eax);
        break;
    case asBC_CpyRtoV4:
        mov(eax, dword[ValueRegister()]);
        StoreInt(pos, 0, eax);
        break;
    case asBC_CpyRtoV8:
        mov(rax, qword[ValueRegister()]);
        mov(qword[Var(pos, 0)], rax);
        break;
    case asBC_CpyGtoV4:
        mov(rcx, QW(pos));
        mov(eax, dword[rcx]);
        mov(dword[Var(pos, 0)], eax);
        break;
    case asBC_WRTV1:
    case asBC_WRTV2:
    case asBC_WRTV4:
    case asBC_WRTV8:
        // The pointer may end up in rcx, so the value to write travels through rax or an xmm
        // register, never rcx.
        LoadValuePointer();
        if (op == asBC_WRTV1)
        {
            mov(al, byte[Var(pos, 0)]);
            mov(byte[m_valueBase], al);
        }
        else if (op == asBC_WRTV2)
        {
            mov(ax, word[Var(pos, 0)]);
            mov(word[m_valueBase], ax);
        }
        else if (op == asBC_WRTV4)
        {
            LoadInt(eax, pos, 0);
            mov(dword[m_valueBase], eax);
        }
        else if (Xbyak::Xmm kept; DoubleRegister(pos, 0, kept))
            movsd(qword[m_valueBase], kept);
        else if (InRegisterLoop(pos))
        {
            // The loop does not hold this variable, so its frame slot is current. The cache is
            // consulted only outside register loops.
            mov(rax, qword[Var(pos, 0)]);
            mov(qword[m_valueBase], rax);
        }
        else if (const int cached = CachedVariable(W(pos, 0)); cached >= 0)
            movsd(qword[m_valueBase], CacheXmm(cached));
        else
        {
            mov(rax, qword[Var(pos, 0)]);
            mov(qword[m_valueBase], rax);
        }
        break;
    case asBC_RDR1:
    case asBC_RDR2:
    case asBC_RDR4:
        // When a register already holds the loop's bound, the read needs neither the pointer nor
        // memory.
        if (Xbyak::Reg32 bound; op == asBC_RDR4 && BoundRegister(pos, bound))
        {
            StoreInt(pos, 0, bound);
            break;
        }
        LoadValuePointer();
        if (Xbyak::Reg32 kept; op == asBC_RDR4 && IntRegister(pos, 0, kept))
        {
            mov(kept, dword[m_valueBase]);
            break;
        }
        // The narrow reads clear the upper bits because a whole dword is stored: a byte of 0xFF
        // gives 255, not -1.
        if (op == asBC_RDR1)
            movzx(eax, byte[m_valueBase]);
        else if (op == asBC_RDR2)
            movzx(eax, word[m_valueBase]);
        else
            mov(eax, dword[m_valueBase]);
        if (op == asBC_RDR4)
            StoreInt(pos, 0, eax);
        else
            mov(dword[Var(pos, 0)], eax);
        break;
    case asBC_RDR8:
    {
        LoadValuePointer();
        if (InRegisterLoop(pos))
        {
            Xbyak::Xmm kept;
            // xmm0 is the scratch register for a variable the loop does not hold; index 0 then
            // tells that the frame still needs the value.
            if (!DoubleRegister(pos, 0, kept))
                kept = xmm0;
            movsd(kept, qword[m_valueBase]);
            if (kept.getIdx() == 0)
                movsd(qword[Var(pos, 0)], kept);
            break;
        }
        const int read = TakeCacheRegister(-1);
        movsd(CacheXmm(read), qword[m_valueBase]);
        movsd(qword[Var(pos, 0)], CacheXmm(read));
        CacheVariable(W(pos, 0), read);
        break;
    }
    case asBC_LDG:
        // In r15 as well: a read through it follows.
        mov(r15, QW(pos));
        SetValuePointer(r15);
        break;
    case asBC_LDV:
        lea(rax, ptr[Var(pos, 0)]);
        mov(qword[ValueRegister()], rax);
        break;
    case asBC_LdGRdR4:
        // The address is stored low dword first: 0x1000 followed by 0x1 gives 0x100001000.
        mov(rcx, static_cast<std::uint64_t>(m_bc[pos + 1]) | (static_cast<std::uint64_t>(m_bc[pos + 2]) << 32));
        mov(qword[ValueRegister()], rcx);
        mov(eax, dword[rcx]);
        mov(dword[Var(pos, 0)], eax);
        break;
    default: return false;
    }
    return true;
}

} // namespace Platform::AngelScriptJIT
