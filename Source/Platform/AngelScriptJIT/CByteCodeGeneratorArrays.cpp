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

// `PshV4 index; PshVPtr object; ADDSi member; RDSPtr; [RefCpyV held;]
// Thiscall1 opIndex` or `PshV4 index; PshGPtr global; CHKREF; [RefCpyV
// held;] Thiscall1 opIndex` that only fall into each other: an element of
// an array held by a member of an object (`data.samples[channel]`) or by a
// global (`state[c]`), read without the pushes. The number of
// instructions, or 0.
std::size_t CByteCodeGenerator::FusedMemberOrGlobalArrayRead(std::size_t i) const
{
    static const asEBCInstr kMember[] = {asBC_PshV4, asBC_PshVPtr, asBC_ADDSi, asBC_RDSPtr};
    static const asEBCInstr kGlobal[] = {asBC_PshV4, asBC_PshGPtr, asBC_CHKREF};
    const auto leads = [this, i](const asEBCInstr* ops, std::size_t lead) {
        if (i + lead >= m_starts.size())
            return false;
        for (std::size_t k = 0; k < lead; ++k)
            if (OpAt(m_bc + m_starts[i + k]) != ops[k])
                return false;
        return true;
    };
    std::size_t count = leads(kMember, std::size(kMember))   ? std::size(kMember)
                        : leads(kGlobal, std::size(kGlobal)) ? std::size(kGlobal)
                                                             : 0;
    if (count == 0)
        return 0;
    if (OpAt(m_bc + m_starts[i + count]) == asBC_RefCpyV)
        ++count;
    if (i + count >= m_starts.size() || OpAt(m_bc + m_starts[i + count]) != asBC_Thiscall1)
        return 0;
    ++count;
    const LoopCounter* loop = LoopAround(m_starts[i]);
    for (std::size_t k = 0; k < count; ++k)
    {
        const asUINT at = m_starts[i + k];
        if (!Supported(at) || LoopAround(at) != loop || (k > 0 && (m_jumpedTo[at] || m_isEntryTarget[at])))
            return 0;
    }
    const NativeCall native = CallAt(m_starts[i + count - 1]);
    return native.kind == NativeCallKind::ArrayIndex && IsInlineArrayAccess(native) ? count : 0;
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
    if (global)
        mov(rax, QW(source));
    else
    {
        mov(rax, qword[Var(source, 0)]);
        test(rax, rax);
        jz(exit, T_NEAR);
        if (const int offset = W(m_starts[i + 2], 0); offset != 0)
        {
            add(rax, offset);
            jz(exit, T_NEAR);
        }
    }
    mov(rdi, qword[rax]);
    test(rdi, rdi);
    jz(exit, T_NEAR);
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
    const LoopCounter* loop = LoopAround(m_starts[i]);
    for (std::size_t k = 0; k < count; ++k)
    {
        const asUINT at = m_starts[i + k];
        if (!Supported(at) || LoopAround(at) != loop || (k > 0 && (m_jumpedTo[at] || m_isEntryTarget[at])))
            return 0;
    }
    const NativeCall native = CallAt(m_starts[i + count - 1]);
    return native.kind == NativeCallKind::ArrayIndex && IsInlineArrayAccess(native) ? count : 0;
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
