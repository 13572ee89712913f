/*
 * Emits the code that works on the VM's stack, whose top r13 points to and which grows downwards.
 * Values pass through rax on their way to the push helpers unless a loop already holds them in a
 * register. Where a null pointer is possible, the check jumps to the exit for the instruction
 * before the stack or value register changes, so the VM finds the state it needs to run that
 * instruction itself.
 */
#include "Platform/AngelScriptJIT/CByteCodeGenerator.h"

namespace Platform::AngelScriptJIT
{

using namespace AngelScript;

void CByteCodeGenerator::PushDword(const Xbyak::Reg32& value)
{
    // With r13 at 0x1000, the dword lands at 0xFFC.
    sub(r13, 4);
    mov(dword[r13], value);
}

void CByteCodeGenerator::PushQword(const Xbyak::Reg64& value)
{
    sub(r13, 8);
    mov(qword[r13], value);
}

// Pushes, pops and the pointer work on the stack.
bool CByteCodeGenerator::EmitStack(asUINT pos)
{
    const asEBCInstr op = OpAt(m_bc + pos);
    switch (op)
    {
    case asBC_PopPtr: add(r13, 8); break;
    case asBC_PshC4:
        mov(eax, DW(pos));
        PushDword(eax);
        break;
    case asBC_PshV4:
        if (Xbyak::Reg32 kept; IntRegister(pos, 0, kept))
            PushDword(kept);
        else
        {
            mov(eax, dword[Var(pos, 0)]);
            PushDword(eax);
        }
        break;
    case asBC_PshC8:
        mov(rax, QW(pos));
        PushQword(rax);
        break;
    case asBC_PshV8:
    case asBC_PshVPtr:
        // The frame is right even for an array variable whose buffer a loop holds, since the loop
        // never writes that variable.
        mov(rax, qword[Var(pos, 0)]);
        PushQword(rax);
        break;
    case asBC_PSF:
        lea(rax, ptr[Var(pos, 0)]);
        PushQword(rax);
        break;
    case asBC_PshNull:
        // Writing eax also clears the upper half of rax.
        xor_(eax, eax);
        PushQword(rax);
        break;
    case asBC_PshG4:
        mov(rcx, QW(pos));
        mov(eax, dword[rcx]);
        PushDword(eax);
        break;
    case asBC_PshGPtr:
        mov(rcx, QW(pos));
        mov(rax, qword[rcx]);
        PushQword(rax);
        break;
    case asBC_PGA:
        mov(rax, QW(pos));
        PushQword(rax);
        break;
    case asBC_PshRPtr:
        // This reads the value register from memory, so a pointer waiting in r15 must be written
        // back first; KeepsValueRegisterPending leaves this opcode out.
        mov(rax, qword[ValueRegister()]);
        PushQword(rax);
        break;
    case asBC_PopRPtr:
        mov(rax, qword[r13]);
        mov(qword[ValueRegister()], rax);
        add(r13, 8);
        break;

    // Pointer reads and offsets; a null pointer is the VM's to report.
    case asBC_CHKREF:
        cmp(qword[r13], 0);
        je(ExitLabel(pos), T_NEAR);
        break;
    case asBC_RDSPtr:
        mov(rax, qword[r13]);
        test(rax, rax);
        jz(ExitLabel(pos), T_NEAR);
        mov(rax, qword[rax]);
        mov(qword[r13], rax);
        break;
    case asBC_ADDSi:
        mov(rax, qword[r13]);
        // The test precedes the addition, as null plus an offset would no longer look null.
        test(rax, rax);
        jz(ExitLabel(pos), T_NEAR);
        add(rax, static_cast<int>(W(pos, 0)));
        mov(qword[r13], rax);
        break;
    case asBC_LoadThisR:
    {
        const LoopCounter* loop = LoopAround(pos);
        const bool held = loop != nullptr && loop->objectReg >= 0 && loop->boundLoad == pos;
        const Xbyak::Reg64 object = held ? LoopGpr64(loop->objectReg) : rax;
        // The object a loop holds is not null: its ways in check it.
        if (!held)
        {
            mov(rax, qword[r12]);
            test(object, object);
            jz(ExitLabel(pos), T_NEAR);
        }
        // Only the address is formed: an object at 0x2000 with offset 24 gives 0x2018. The read
        // comes with a later instruction.
        lea(r15, ptr[object + static_cast<int>(W(pos, 0))]);
        SetValuePointer(r15);
        break;
    }
    default: return false;
    }
    return true;
}

} // namespace Platform::AngelScriptJIT
