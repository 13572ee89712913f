#include "Platform/AngelScriptJIT/CByteCodeGenerator.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace Platform::AngelScriptJIT
{

using namespace AngelScript;

// The VM's three-way compare: -1, 0 or 1 in the value register's low
// dword; unordered floating-point operands compare as greater. The
// register is written whole, its high dword kept: a later 8-byte read of
// it (a loop's way in loads r15 from it) then takes the value straight
// from the store instead of stalling on a narrower one.
void CByteCodeGenerator::StoreCompareFromFlags(bool floating, bool isSigned)
{
    mov(rdx, qword[ValueRegister()]);
    if (floating)
    {
        Xbyak::Label greater, done;
        jp(greater);
        mov(eax, 0);
        je(done);
        mov(eax, -1);
        jb(done);
        L(greater);
        mov(eax, 1);
        L(done);
    }
    else
    {
        if (isSigned)
        {
            setg(al);
            setl(cl);
        }
        else
        {
            seta(al);
            setb(cl);
        }
        sub(al, cl);
        movsx(eax, al);
    }
    shr(rdx, 32);
    shl(rdx, 32);
    or_(rdx, rax);
    mov(qword[ValueRegister()], rdx);
}

void CByteCodeGenerator::TestValue(void (Xbyak::CodeGenerator::*set)(const Xbyak::Operand&))
{
    cmp(dword[ValueRegister()], 0);
    (this->*set)(al);
    movzx(eax, al);
    mov(qword[ValueRegister()], rax);
}

void CByteCodeGenerator::JumpIf(asUINT pos, void (Xbyak::CodeGenerator::*jump)(const Xbyak::Label&, LabelType),
                                bool lowByte)
{
    if (lowByte)
        cmp(byte[ValueRegister()], 0);
    else
        cmp(dword[ValueRegister()], 0);
    (this->*jump)(LabelFrom(pos, JumpTarget(pos)), T_NEAR);
}

// An integer compare that only falls into a conditional jump on its
// result: the jump takes the compare's flags. The value register still
// gets the three-way result, as the VM leaves it.
bool CByteCodeGenerator::IsFusedCompareJump(asUINT compare, asUINT jump) const
{
    switch (OpAt(m_bc + compare))
    {
    case asBC_CMPi:
    case asBC_CMPu:
    case asBC_CMPIi:
    case asBC_CMPIu: break;
    default: return false;
    }
    switch (OpAt(m_bc + jump))
    {
    case asBC_JZ:
    case asBC_JNZ:
    case asBC_JS:
    case asBC_JNS:
    case asBC_JP:
    case asBC_JNP: break;
    default: return false;
    }
    if (!Supported(compare) || !Supported(jump) || m_jumpedTo[jump] || LoopAround(compare) != LoopAround(jump))
        return false;
    for (asUINT target : m_entryTargets)
        if (target == jump)
            return false;
    return true;
}

void CByteCodeGenerator::EmitFusedCompareJump(asUINT compare, asUINT jump)
{
    const asEBCInstr op = OpAt(m_bc + compare);
    const bool isSigned = op == asBC_CMPi || op == asBC_CMPIi;
    const LoopCounter* loop = LoopEndingAt(jump);
    int takenResult = 0;
    const bool storedAtHead = loop != nullptr && HeadStoresCompare(*loop, takenResult);
    const bool pending = m_valuePending;
    if (storedAtHead)
    {
        // r15: the value register's high dword, which the compare keeps
        // (it writes the low dword only), for the head and the way out.
        if (!pending)
            mov(r15, qword[ValueRegister()]);
    }
    else
        WriteValueRegisterBack();
    // rsi: the value register's high dword, which the result keeps (a
    // loop's turns leave it in rdi, for the way out only).
    if (!storedAtHead)
    {
        mov(rsi, qword[ValueRegister()]);
        shr(rsi, 32);
        shl(rsi, 32);
    }
    Xbyak::Reg32 left;
    if (!IntRegister(compare, 0, left))
    {
        LoadInt(eax, compare, 0);
        left = eax;
    }
    if (op == asBC_CMPIi || op == asBC_CMPIu)
        cmp(left, static_cast<std::uint32_t>(DWAfterW(compare)));
    else
        CompareInt(left, compare, 1);
    if (!storedAtHead)
        StoreCompareKeepingFlags(isSigned);
    const Xbyak::Label& target = LabelFrom(jump, JumpTarget(jump));
    switch (OpAt(m_bc + jump))
    {
    case asBC_JZ: jz(target, T_NEAR); break;
    case asBC_JNZ: jnz(target, T_NEAR); break;
    case asBC_JS: isSigned ? jl(target, T_NEAR) : jb(target, T_NEAR); break;
    case asBC_JNS: isSigned ? jge(target, T_NEAR) : jae(target, T_NEAR); break;
    case asBC_JP: isSigned ? jg(target, T_NEAR) : ja(target, T_NEAR); break;
    default: isSigned ? jle(target, T_NEAR) : jbe(target, T_NEAR); break;
    }
    // The jump leaves the flags as they were: falling out of the loop,
    // the result is worked out from them.
    if (storedAtHead)
    {
        m_valuePending = false;
        CompareResultFromFlags(isSigned);
        mov(rsi, r15);
        shr(rsi, 32);
        shl(rsi, 32);
        or_(rsi, rax);
        mov(qword[ValueRegister()], rsi);
    }
}

// The three-way result of the integer compare just made into the value
// register, whole, over the high dword in rsi (see StoreCompareFromFlags);
// moves, conditional moves and lea leave the flags for the jump.
void CByteCodeGenerator::StoreCompareKeepingFlags(bool isSigned)
{
    CompareResultFromFlags(isSigned);
    lea(rsi, ptr[rsi + rax]);
    mov(qword[ValueRegister()], rsi);
}

// -1, 0 or 1 in rax from the flags of an integer compare, which stay.
void CByteCodeGenerator::CompareResultFromFlags(bool isSigned)
{
    mov(eax, 0);
    mov(ecx, 1);
    mov(edx, -1);
    if (isSigned)
    {
        cmovg(eax, ecx);
        cmovl(eax, edx);
    }
    else
    {
        cmova(eax, ecx);
        cmovb(eax, edx);
    }
}

// A loop closed by a fused compare and jump that is taken on one result
// only (JS on -1, JP on 1, JZ on 0), whose first instruction nothing
// but that jump reaches: no fall-through, no other jump, no entry from
// the VM. Its turns store the value register that jump leaves (worked
// out in rdi before the compare) at the loop's head instead of working
// the result out from the flags each time; falling out of the loop
// still does. The VM finds the same value register either way,
// wherever it takes over.
bool CByteCodeGenerator::HeadStoresCompare(const LoopCounter& loop, int& result) const
{
    switch (OpAt(m_bc + loop.last))
    {
    case asBC_JS: result = -1; break;
    case asBC_JP: result = 1; break;
    case asBC_JZ: result = 0; break;
    default: return false;
    }
    const auto last = std::lower_bound(m_starts.begin(), m_starts.end(), loop.last);
    const auto first = std::lower_bound(m_starts.begin(), m_starts.end(), loop.first);
    if (last == m_starts.begin() || first == m_starts.begin() || first == m_starts.end() ||
        JumpTarget(loop.last) != loop.first || !IsFusedCompareJump(*(last - 1), loop.last) ||
        OpAt(m_bc + *(first - 1)) != asBC_JMP || m_isEntryTarget[loop.first])
        return false;
    for (asUINT pos : m_starts)
        if (pos != loop.last && IsJump(OpAt(m_bc + pos)) && JumpTarget(pos) == loop.first)
            return false;
    return true;
}

// Whether the instruction at index i leaves a loop head's pending compare
// alone until it replaces the value register: a SUSPEND, an entry
// instruction, pushes and the pointer work on the stack touch neither
// it nor r15; an element's address or a member's replaces it whole,
// leaving the old one to their ways out.
bool CByteCodeGenerator::KeepsHeadCompare(std::size_t i) const
{
    const asUINT pos = m_starts[i];
    if (!Supported(pos))
        return false;
    switch (OpAt(m_bc + pos))
    {
    case asBC_SUSPEND:
    case asBC_JitEntry:
    case asBC_PshC4:
    case asBC_PshV4:
    case asBC_PshVPtr:
    case asBC_ADDSi:
    case asBC_RDSPtr:
    case asBC_RefCpyV:
    case asBC_LoadThisR: return true;
    case asBC_Thiscall1:
    {
        const NativeCall native = CallAt(pos);
        return native.kind == NativeCallKind::ArrayIndex && IsInlineArrayAccess(native);
    }
    default: return false;
    }
}

// The value register a loop's head stands for: r15's high dword over
// the compare's result. Uses rsi and rdx.
void CByteCodeGenerator::StoreHeadCompare(int result)
{
    mov(rsi, r15);
    if (result == -1)
    {
        mov(edx, 0xffffffffu);
        or_(rsi, rdx);
    }
    else
    {
        shr(rsi, 32);
        shl(rsi, 32);
        if (result != 0)
            or_(rsi, result);
    }
    mov(qword[ValueRegister()], rsi);
}

void CByteCodeGenerator::WriteHeadCompare()
{
    StoreHeadCompare(m_headCompare);
    m_headCompare = kNoHeadCompare;
}

// Entries, suspend polls, jumps and tests of the value register.
bool CByteCodeGenerator::EmitControl(asUINT pos)
{
    const asEBCInstr op = OpAt(m_bc + pos);
    switch (op)
    {
    case asBC_JitEntry: break;
    case asBC_SUSPEND:
        // Re-read every time: a line callback, Suspend or Abort from
        // another thread sets it while the code runs.
        cmp(byte[rbx + kDoProcessSuspend], 0);
        jne(ExitLabel(pos), T_NEAR);
        break;

    case asBC_JMP: jmp(LabelFrom(pos, JumpTarget(pos)), T_NEAR); break;
    case asBC_JZ: JumpIf(pos, &CByteCodeGenerator::jz, false); break;
    case asBC_JNZ: JumpIf(pos, &CByteCodeGenerator::jnz, false); break;
    case asBC_JS: JumpIf(pos, &CByteCodeGenerator::jl, false); break;
    case asBC_JNS: JumpIf(pos, &CByteCodeGenerator::jge, false); break;
    case asBC_JP: JumpIf(pos, &CByteCodeGenerator::jg, false); break;
    case asBC_JNP: JumpIf(pos, &CByteCodeGenerator::jle, false); break;
    case asBC_JLowZ: JumpIf(pos, &CByteCodeGenerator::jz, true); break;
    case asBC_JLowNZ: JumpIf(pos, &CByteCodeGenerator::jnz, true); break;
    case asBC_TZ: TestValue(&CByteCodeGenerator::setz); break;
    case asBC_TNZ: TestValue(&CByteCodeGenerator::setnz); break;
    case asBC_TS: TestValue(&CByteCodeGenerator::setl); break;
    case asBC_TNS: TestValue(&CByteCodeGenerator::setge); break;
    case asBC_TP: TestValue(&CByteCodeGenerator::setg); break;
    case asBC_TNP: TestValue(&CByteCodeGenerator::setle); break;
    default: return false;
    }
    return true;
}

// Three-way compares into the value register.
bool CByteCodeGenerator::EmitCompare(asUINT pos)
{
    const asEBCInstr op = OpAt(m_bc + pos);
    switch (op)
    {
    case asBC_CMPi:
    case asBC_CMPu:
        LoadInt(eax, pos, 0);
        CompareInt(eax, pos, 1);
        StoreCompareFromFlags(false, op == asBC_CMPi);
        break;
    case asBC_CMPi64:
    case asBC_CMPu64:
        mov(rax, qword[Var(pos, 0)]);
        cmp(rax, qword[Var(pos, 1)]);
        StoreCompareFromFlags(false, op == asBC_CMPi64);
        break;
    case asBC_CMPIi:
    case asBC_CMPIu:
        LoadInt(eax, pos, 0);
        cmp(eax, static_cast<std::uint32_t>(DWAfterW(pos)));
        StoreCompareFromFlags(false, op == asBC_CMPIi);
        break;
    case asBC_CMPd:
        movsd(xmm0, qword[Var(pos, 0)]);
        ucomisd(xmm0, qword[Var(pos, 1)]);
        StoreCompareFromFlags(true, true);
        break;
    case asBC_CMPf:
        movss(xmm0, dword[Var(pos, 0)]);
        ucomiss(xmm0, dword[Var(pos, 1)]);
        StoreCompareFromFlags(true, true);
        break;
    case asBC_CMPIf:
        mov(eax, DWAfterW(pos));
        movd(xmm1, eax);
        movss(xmm0, dword[Var(pos, 0)]);
        ucomiss(xmm0, xmm1);
        StoreCompareFromFlags(true, true);
        break;
    default: return false;
    }
    return true;
}

} // namespace Platform::AngelScriptJIT
