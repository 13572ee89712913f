#include "Platform/AngelScriptJIT/CByteCodeGenerator.h"

#include <cstddef>
#include <iterator>

namespace Platform::AngelScriptJIT
{

using namespace AngelScript;

// The default array's layout, once one of the function's array calls
// names an array type it can be read from.
void CByteCodeGenerator::FindArrayLayout()
{
    for (asUINT pos : m_starts)
    {
        const asEBCInstr op = OpAt(m_bc + pos);
        if ((op != asBC_Thiscall1 && op != asBC_CALLSYS) || !Supported(pos))
            continue;
        asIScriptFunction* function = m_engine->GetFunctionById(static_cast<int>(DW(pos)));
        const NativeCallKind kind = CallAt(pos).kind;
        if (kind != NativeCallKind::ArrayIndex && kind != NativeCallKind::ArrayLength)
            continue;
        m_arrayLayout = Platform::AngelScriptJIT::FindArrayLayout(function->GetObjectType());
        if (m_arrayLayout.valid)
            return;
    }
}

// The array's buffer, its element count checked against the index,
// straight from the array: nothing to keep in step with the VM, so it
// holds across returns to the VM and calls that resize the array. A
// null array or buffer, or an index past the end, returns to the VM
// at the call, which raises the exception.
void CByteCodeGenerator::EmitInlineArrayAccess(asUINT pos, const NativeCall& native)
{
    const Xbyak::Label& exit = ExitLabel(pos);
    mov(rdi, qword[r13]);
    test(rdi, rdi);
    jz(exit, T_NEAR);
    mov(rcx, qword[rdi + m_arrayLayout.bufferOffset]);
    test(rcx, rcx);
    jz(exit, T_NEAR);
    if (native.kind == NativeCallKind::ArrayLength)
    {
        mov(eax, dword[rcx + m_arrayLayout.lengthOffset]);
        mov(dword[ValueRegister()], eax);
        add(r13, 8);
        return;
    }
    mov(esi, dword[r13 + 8]);
    cmp(esi, dword[rcx + m_arrayLayout.lengthOffset]);
    jae(exit, T_NEAR);
    lea(rax, ptr[rcx + rsi * native.elementSize + m_arrayLayout.dataOffset]);
    if (native.elementIsPointer)
        mov(rax, qword[rax]);
    SetValuePointer(rax);
    add(r13, 12);
}

// `PshV4 index; PshVPtr array; Thiscall1 opIndex` that only fall into
// each other: the element's address without the two pushes.
bool CByteCodeGenerator::IsFusedArrayRead(asUINT index, asUINT array, asUINT call) const
{
    if (OpAt(m_bc + index) != asBC_PshV4 || OpAt(m_bc + array) != asBC_PshVPtr || OpAt(m_bc + call) != asBC_Thiscall1 ||
        !Supported(index) || !Supported(array) || !Supported(call) || m_jumpedTo[array] || m_jumpedTo[call] ||
        LoopAround(array) != LoopAround(index) || LoopAround(call) != LoopAround(index))
        return false;
    for (asUINT target : m_entryTargets)
        if (target == array || target == call)
            return false;
    const NativeCall native = CallAt(call);
    return native.kind == NativeCallKind::ArrayIndex && IsInlineArrayAccess(native);
}

// As EmitInlineArrayAccess, reading the index and the array from their
// variables; anything the VM must see returns to it before the pushes.
void CByteCodeGenerator::EmitFusedArrayRead(asUINT index, asUINT array, asUINT call)
{
    const NativeCall native = CallAt(call);
    const Xbyak::Label& exit = ExitLabel(index);
    if (Xbyak::Reg64 held; HeldArrayRegister(array, held))
    {
        // The buffer held for the loop; a null array's has no elements.
        // An index the loop's ways in proved in range is not checked.
        // An index kept in a register is used from there: every write
        // to it is 32-bit, so its upper half is zero.
        Xbyak::Reg32 index32;
        if (!IntRegister(index, 0, index32))
        {
            LoadInt(esi, index, 0);
            index32 = esi;
        }
        if (!InRangeRead(index))
        {
            cmp(index32, dword[held + m_arrayLayout.lengthOffset]);
            jae(exit, T_NEAR);
        }
        lea(r15, ptr[held + index32.cvt64() * native.elementSize + m_arrayLayout.dataOffset]);
        if (native.elementIsPointer)
            mov(r15, qword[r15]);
        SetValuePointer(r15);
        return;
    }
    mov(rdi, qword[Var(array, 0)]);
    test(rdi, rdi);
    jz(exit, T_NEAR);
    mov(rcx, qword[rdi + m_arrayLayout.bufferOffset]);
    test(rcx, rcx);
    jz(exit, T_NEAR);
    LoadInt(esi, index, 0);
    cmp(esi, dword[rcx + m_arrayLayout.lengthOffset]);
    jae(exit, T_NEAR);
    lea(rax, ptr[rcx + rsi * native.elementSize + m_arrayLayout.dataOffset]);
    if (native.elementIsPointer)
        mov(rax, qword[rax]);
    SetValuePointer(rax);
}

// `PshVPtr object; ADDSi member; RDSPtr` or `PshGPtr global; CHKREF` from
// instruction `i` on: the array a member of an object holds
// (`data.samples`) or a global handle does (`state`). The number of
// instructions, or 0.
std::size_t CByteCodeGenerator::MemberOrGlobalArrayLead(std::size_t i) const
{
    static const asEBCInstr kMember[] = {asBC_PshVPtr, asBC_ADDSi, asBC_RDSPtr};
    static const asEBCInstr kGlobal[] = {asBC_PshGPtr, asBC_CHKREF};
    const auto leads = [this, i](const asEBCInstr* ops, std::size_t lead) {
        if (i + lead >= m_starts.size())
            return false;
        for (std::size_t k = 0; k < lead; ++k)
            if (OpAt(m_bc + m_starts[i + k]) != ops[k])
                return false;
        return true;
    };
    return leads(kMember, std::size(kMember))   ? std::size(kMember)
           : leads(kGlobal, std::size(kGlobal)) ? std::size(kGlobal)
                                                : 0;
}

// Whether the `count` instructions from `i` on, the last a call of `kind`,
// fall only into each other, inside one loop or none, and the code makes
// the call itself.
bool CByteCodeGenerator::IsFusedArrayCall(std::size_t i, std::size_t count, NativeCallKind kind) const
{
    const LoopCounter* loop = LoopAround(m_starts[i]);
    for (std::size_t k = 0; k < count; ++k)
    {
        const asUINT at = m_starts[i + k];
        if (!Supported(at) || LoopAround(at) != loop || (k > 0 && (m_jumpedTo[at] || m_isEntryTarget[at])))
            return false;
    }
    const NativeCall native = CallAt(m_starts[i + count - 1]);
    return native.kind == kind && IsInlineArrayAccess(native);
}

// The array of the lead at `i` (see MemberOrGlobalArrayLead) in rdi, not
// null; a null object or handle goes to `exit`. Uses rax.
void CByteCodeGenerator::EmitMemberOrGlobalArray(std::size_t i, const Xbyak::Label& exit)
{
    const asUINT source = m_starts[i];
    if (OpAt(m_bc + source) == asBC_PshGPtr)
        mov(rax, QW(source));
    else
    {
        mov(rax, qword[Var(source, 0)]);
        test(rax, rax);
        jz(exit, T_NEAR);
        if (const int offset = W(m_starts[i + 1], 0); offset != 0)
        {
            add(rax, offset);
            jz(exit, T_NEAR);
        }
    }
    mov(rdi, qword[rax]);
    test(rdi, rdi);
    jz(exit, T_NEAR);
}

// `PshV4 index;` and a member's or a global's array (see
// MemberOrGlobalArrayLead), then `[RefCpyV held;] Thiscall1 opIndex`, that
// only fall into each other: an element of that array (`data.samples[channel]`,
// `state[c]`), read without the pushes. The number of instructions, or 0.
std::size_t CByteCodeGenerator::FusedMemberOrGlobalArrayRead(std::size_t i) const
{
    if (OpAt(m_bc + m_starts[i]) != asBC_PshV4)
        return 0;
    std::size_t count = MemberOrGlobalArrayLead(i + 1);
    if (count == 0)
        return 0;
    ++count;
    if (OpAt(m_bc + m_starts[i + count]) == asBC_RefCpyV)
        ++count;
    if (i + count >= m_starts.size() || OpAt(m_bc + m_starts[i + count]) != asBC_Thiscall1)
        return 0;
    ++count;
    return IsFusedArrayCall(i, count, NativeCallKind::ArrayIndex) ? count : 0;
}

// Every check first, returning to the VM before the pushes when one
// fails (it then raises the exception at the instruction that fails);
// then the held copy and the element's address.
void CByteCodeGenerator::EmitFusedMemberOrGlobalArrayRead(std::size_t i, std::size_t count)
{
    const asUINT index = m_starts[i];
    const asUINT source = m_starts[i + 1];
    const asUINT call = m_starts[i + count - 1];
    const asUINT copy = m_starts[i + count - 2];
    const bool holds = OpAt(m_bc + copy) == asBC_RefCpyV;
    const NativeCall native = CallAt(call);
    const bool global = OpAt(m_bc + source) == asBC_PshGPtr;
    if (global && KnownArrayAccess(QW(source), W(index, 0), native.elementSize))
    {
        // Checked before in the straight run of a called function's code.
        mov(rax, QW(source));
        mov(rdi, qword[rax]);
        mov(rcx, qword[rdi + m_arrayLayout.bufferOffset]);
        LoadInt(esi, index, 0);
        lea(r15, ptr[rcx + rsi * native.elementSize + m_arrayLayout.dataOffset]);
        if (native.elementIsPointer)
            mov(r15, qword[r15]);
        if (holds)
        {
            const short held = W(copy, 0);
            if (!KnownNullHeld(held))
            {
                cmp(qword[Var(held)], 0);
                jne(ExitLabel(index), T_NEAR);
            }
            mov(qword[Var(held)], rdi);
            ForgetVariable(held, 8);
            SetHeldNull(held, false);
        }
        SetValuePointer(r15);
        return;
    }
    const Xbyak::Label& exit = ExitLabel(index);
    EmitMemberOrGlobalArray(i + 1, exit);
    if (holds && !KnownNullHeld(W(copy, 0)))
    {
        cmp(qword[Var(copy, 0)], 0);
        jne(exit, T_NEAR);
    }
    mov(rcx, qword[rdi + m_arrayLayout.bufferOffset]);
    test(rcx, rcx);
    jz(exit, T_NEAR);
    Xbyak::Reg32 index32;
    if (!IntRegister(index, 0, index32))
    {
        LoadInt(esi, index, 0);
        index32 = esi;
    }
    cmp(index32, dword[rcx + m_arrayLayout.lengthOffset]);
    jae(exit, T_NEAR);
    lea(r15, ptr[rcx + index32.cvt64() * native.elementSize + m_arrayLayout.dataOffset]);
    if (native.elementIsPointer)
        mov(r15, qword[r15]);
    if (holds)
    {
        const short held = W(copy, 0);
        mov(qword[Var(held)], rdi);
        ForgetVariable(held, 8);
        SetHeldNull(held, false);
    }
    SetValuePointer(r15);
}

// A member's or a global's array (see MemberOrGlobalArrayLead; `PshGPtr`
// alone as well), then `CALLSYS length`, that only fall into each other (`data.samples.length()`
// in a loop's condition): the length without the push. The number of
// instructions, or 0.
std::size_t CByteCodeGenerator::FusedMemberOrGlobalArrayLength(std::size_t i) const
{
    std::size_t count = MemberOrGlobalArrayLead(i);
    // A method called on a global handle may come without the CHKREF: the
    // call checks the object.
    if (count == 0 && OpAt(m_bc + m_starts[i]) == asBC_PshGPtr)
        count = 1;
    if (count == 0 || i + count >= m_starts.size() || OpAt(m_bc + m_starts[i + count]) != asBC_CALLSYS)
        return 0;
    ++count;
    return IsFusedArrayCall(i, count, NativeCallKind::ArrayLength) ? count : 0;
}

// As the call (see EmitInlineArrayAccess), a failed check returning to the
// VM before the push. The call writes the value register's low dword, over
// what the register held: anything waiting for it is written first.
void CByteCodeGenerator::EmitFusedMemberOrGlobalArrayLength(std::size_t i)
{
    WriteValueRegisterBack();
    if (m_headCompare != kNoHeadCompare)
        WriteHeadCompare();
    const Xbyak::Label& exit = ExitLabel(m_starts[i]);
    EmitMemberOrGlobalArray(i, exit);
    mov(rcx, qword[rdi + m_arrayLayout.bufferOffset]);
    test(rcx, rcx);
    jz(exit, T_NEAR);
    mov(eax, dword[rcx + m_arrayLayout.lengthOffset]);
    mov(dword[ValueRegister()], eax);
}

// `PshRPtr; [RDSPtr;] RefCpyV held; Thiscall1 opIndex` that only fall
// into each other, the index pushed before: an element of the array the
// value register points to (or to a handle of, with RDSPtr), held for
// the run (`samples[channel][i]`), read without the push. The number of
// instructions, or 0.
std::size_t CByteCodeGenerator::FusedHeldElementRead(std::size_t i) const
{
    if (i + 2 >= m_starts.size() || OpAt(m_bc + m_starts[i]) != asBC_PshRPtr)
        return 0;
    const std::size_t count = OpAt(m_bc + m_starts[i + 1]) == asBC_RDSPtr ? 4 : 3;
    if (i + count > m_starts.size() || OpAt(m_bc + m_starts[i + count - 2]) != asBC_RefCpyV ||
        OpAt(m_bc + m_starts[i + count - 1]) != asBC_Thiscall1)
        return 0;
    return IsFusedArrayCall(i, count, NativeCallKind::ArrayIndex) ? count : 0;
}

// As EmitFusedMemberOrGlobalArrayRead, the array from r15 when it holds the
// value register (`inR15`), the index popped from the stack.
void CByteCodeGenerator::EmitFusedHeldElementRead(std::size_t i, std::size_t count, bool inR15)
{
    const asUINT push = m_starts[i];
    const short held = W(m_starts[i + count - 2], 0);
    const NativeCall native = CallAt(m_starts[i + count - 1]);
    const Xbyak::Label& exit = ExitLabel(push);
    if (inR15)
        mov(rdi, r15);
    else
        mov(rdi, qword[ValueRegister()]);
    if (count == 4)
    {
        // The handle's address first, then the handle.
        test(rdi, rdi);
        jz(exit, T_NEAR);
        mov(rdi, qword[rdi]);
    }
    test(rdi, rdi);
    jz(exit, T_NEAR);
    if (!KnownNullHeld(held))
    {
        cmp(qword[Var(held)], 0);
        jne(exit, T_NEAR);
    }
    mov(rcx, qword[rdi + m_arrayLayout.bufferOffset]);
    test(rcx, rcx);
    jz(exit, T_NEAR);
    mov(esi, dword[r13]);
    cmp(esi, dword[rcx + m_arrayLayout.lengthOffset]);
    jae(exit, T_NEAR);
    lea(r15, ptr[rcx + rsi * native.elementSize + m_arrayLayout.dataOffset]);
    if (native.elementIsPointer)
        mov(r15, qword[r15]);
    mov(qword[Var(held)], rdi);
    ForgetVariable(held, 8);
    SetHeldNull(held, false);
    add(r13, 4);
    SetValuePointer(r15);
}

bool CByteCodeGenerator::IsInlineArrayAccess(const NativeCall& native) const
{
    if (!m_arrayLayout.valid)
        return false;
    return native.kind == NativeCallKind::ArrayLength ||
           (native.kind == NativeCallKind::ArrayIndex && native.elementSize != 0);
}

} // namespace Platform::AngelScriptJIT
