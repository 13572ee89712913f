#include "Platform/AngelScriptJIT/CByteCodeGenerator.h"

namespace Platform::AngelScriptJIT
{

using namespace AngelScript;

// The value register's pointer in m_valueBase: r15 where a straight run
// has just put it there (the value register is written as well, for the
// VM), else rcx loaded from the value register.
void CByteCodeGenerator::LoadValuePointer()
{
    if (m_valueInR15)
        m_valueBase = r15;
    else
    {
        mov(rcx, qword[ValueRegister()]);
        m_valueBase = rcx;
    }
}

// The value register's new pointer, in r15 as well. Inside a loop that
// keeps registers it goes to r15 alone: it is written back before
// anything that reads the value register from memory, before every
// label, jump and native call, and on every way to the VM, so the VM
// never sees the difference; a loop's turn then stores no pointer.
void CByteCodeGenerator::SetValuePointer(const Xbyak::Reg64& value)
{
    if (m_deferValueStore)
        m_valuePending = true;
    else
    {
        mov(qword[ValueRegister()], value);
        m_valuePending = false;
    }
    if (value.getIdx() != r15.getIdx())
        mov(r15, value);
    m_wroteR15 = true;
}

// A label inside a loop that keeps registers, not the loop's head,
// which only jumps from outside the loop reach: those go through the
// loop's entry stubs, which load r15 from the value register as the
// VM's ways in do, so r15 holds it on every way in.
bool CByteCodeGenerator::ReachedWithValueInR15(asUINT pos) const
{
    const LoopCounter* loop = LoopAround(pos);
    if (loop == nullptr || loop->first == pos || !loop->HasRegisters())
        return false;
    for (asUINT from : m_starts)
        if (IsJump(OpAt(m_bc + from)) && JumpTarget(from) == pos && LoopAround(from) == loop)
            return false;
    return true;
}

void CByteCodeGenerator::WriteValueRegisterBack()
{
    if (!m_valuePending)
        return;
    mov(qword[ValueRegister()], r15);
    m_valuePending = false;
}

// Instructions whose code neither reads the value register from memory
// nor writes it, jumps, calls or leaves without the exit writing it back
// (see ExitLabel): a pointer waiting in r15 stays there across them.
bool CByteCodeGenerator::KeepsValueRegisterPending(asEBCInstr op)
{
    switch (op)
    {
    case asBC_JitEntry:
    case asBC_SUSPEND:
    case asBC_PshC4:
    case asBC_PshC8:
    case asBC_PshV4:
    case asBC_PshV8:
    case asBC_PshVPtr:
    case asBC_PopPtr:
    case asBC_IncVi:
    case asBC_DecVi:
    case asBC_SetV4:
    case asBC_SetV8:
    case asBC_CpyVtoV4:
    case asBC_CpyVtoV8:
    case asBC_RDR1:
    case asBC_RDR2:
    case asBC_RDR4:
    case asBC_RDR8:
    case asBC_WRTV1:
    case asBC_WRTV2:
    case asBC_WRTV4:
    case asBC_WRTV8:
    case asBC_ADDd:
    case asBC_SUBd:
    case asBC_MULd:
    case asBC_LoadThisR:
    // Translated only as the end of a held copy: a store to its variable.
    case asBC_FREE: return true;
    default: return false;
    }
}

// Instructions whose code writes neither the value register nor r15.
bool CByteCodeGenerator::KeepsValueRegister(asEBCInstr op)
{
    switch (op)
    {
    case asBC_JitEntry:
    case asBC_SUSPEND:
    case asBC_PshC4:
    case asBC_PshC8:
    case asBC_PshV4:
    case asBC_PshV8:
    case asBC_PshVPtr:
    case asBC_PSF:
    case asBC_PopPtr:
    case asBC_IncVi:
    case asBC_DecVi:
    case asBC_SetV1:
    case asBC_SetV2:
    case asBC_SetV4:
    case asBC_SetV8:
    case asBC_CpyVtoV4:
    case asBC_CpyVtoV8:
    case asBC_RDR1:
    case asBC_RDR2:
    case asBC_RDR4:
    case asBC_RDR8:
    case asBC_WRTV1:
    case asBC_WRTV2:
    case asBC_WRTV4:
    case asBC_WRTV8:
    case asBC_ADDi:
    case asBC_SUBi:
    case asBC_MULi:
    case asBC_ADDIi:
    case asBC_SUBIi:
    case asBC_MULIi:
    case asBC_ADDf:
    case asBC_SUBf:
    case asBC_MULf:
    case asBC_ADDIf:
    case asBC_SUBIf:
    case asBC_MULIf:
    case asBC_ADDd:
    case asBC_SUBd:
    case asBC_MULd:
    case asBC_NEGi:
    case asBC_NEGf:
    case asBC_NEGd:
    case asBC_iTOf:
    case asBC_fTOi:
    case asBC_iTOd:
    case asBC_dTOi:
    case asBC_fTOd:
    case asBC_dTOf:
    case asBC_FREE: return true;
    default: return false;
    }
}

} // namespace Platform::AngelScriptJIT
