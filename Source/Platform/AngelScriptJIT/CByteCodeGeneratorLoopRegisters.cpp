#include "Platform/AngelScriptJIT/CByteCodeGenerator.h"

#include <cstdint>

namespace Platform::AngelScriptJIT
{

using namespace AngelScript;

alignas(16) const unsigned char kNoArrayBuffer[64] = {};

// The register a loop keeps the bound read at `pos` in, if it does.
bool CByteCodeGenerator::BoundRegister(asUINT pos, Xbyak::Reg32& reg) const
{
    const LoopCounter* loop = LoopAround(pos);
    if (loop == nullptr || loop->boundReg < 0 ||
        pos != loop->boundLoad + static_cast<asUINT>(InstructionSize(asBC_LoadThisR)))
        return false;
    reg = LoopGpr32(loop->boundReg);
    return true;
}

// Every way into a loop: the counter, the values and the array buffers
// from the frame. Uses rdi and rsi, nothing else.
void CByteCodeGenerator::LoadLoopRegisters(const LoopCounter& loop)
{
    mov(r14d, dword[Var(loop.variable)]);
    LoadLoopValues(loop);
}

void CByteCodeGenerator::LoadLoopValues(const LoopCounter& loop)
{
    for (const LoopValue& value : loop.values)
    {
        if (value.size == 4)
            mov(LoopGpr32(value.reg), dword[Var(value.variable)]);
        else
            movsd(LoopXmm(value.reg), qword[Var(value.variable)]);
    }
    for (const HeldArray& array : loop.arrays)
    {
        Xbyak::Label done;
        const Xbyak::Reg64 held = LoopGpr64(array.reg);
        mov(held, reinterpret_cast<std::uint64_t>(kNoArrayBuffer));
        mov(rdi, qword[Var(array.variable)]);
        test(rdi, rdi);
        jz(done);
        mov(rsi, qword[rdi + m_arrayLayout.bufferOffset]);
        test(rsi, rsi);
        cmovnz(held, rsi);
        L(done);
    }
    if (loop.objectReg >= 0)
    {
        // A null object leaves the bound unread: the turn's own check
        // leaves to the VM before it would be used.
        Xbyak::Label done;
        const Xbyak::Reg64 object = LoopGpr64(loop.objectReg);
        mov(object, qword[r12]);
        test(object, object);
        jz(done);
        mov(LoopGpr32(loop.boundReg), dword[object + static_cast<int>(W(loop.boundLoad, 0))]);
        L(done);
    }
}

// After the registers are loaded at a way into the loop at `pos`: what
// the loop's code takes for granted without a check on every turn, the
// held object (see LoadThisR) and the in-range reads (see
// FindInRangeReads). When it does not hold, the code goes to `vm`, which
// leaves to the VM at `pos` with the frame as loaded. Uses the flags
// alone.
void CByteCodeGenerator::CheckLoopEntry(const LoopCounter& loop, asUINT pos, const Xbyak::Label& vm)
{
    if (loop.objectReg < 0)
        return;
    const Xbyak::Reg64 object = LoopGpr64(loop.objectReg);
    test(object, object);
    jz(vm, T_NEAR);
    if (loop.inRangeReads.empty())
        return;
    const Xbyak::Reg32 bound = LoopGpr32(loop.boundReg);
    if (pos <= loop.inRangeReads.back())
    {
        cmp(r14d, bound);
        jae(vm, T_NEAR);
    }
    for (const HeldArray& array : loop.arrays)
    {
        bool read = false;
        for (asUINT index : loop.inRangeReads)
            read = read || W(index + static_cast<asUINT>(InstructionSize(asBC_PshV4)), 0) == array.variable;
        if (!read)
            continue;
        cmp(bound, dword[LoopGpr64(array.reg) + m_arrayLayout.lengthOffset]);
        ja(vm, T_NEAR);
    }
}

bool CByteCodeGenerator::InRangeRead(asUINT pos) const
{
    const LoopCounter* loop = LoopAround(pos);
    if (loop == nullptr)
        return false;
    for (asUINT read : loop->inRangeReads)
        if (read == pos)
            return true;
    return false;
}

// Every way out of a loop: what it changed, back to the frame.
void CByteCodeGenerator::StoreLoopRegisters(const LoopCounter& loop)
{
    mov(dword[Var(loop.variable)], r14d);
    StoreLoopValues(loop);
}

void CByteCodeGenerator::StoreLoopValues(const LoopCounter& loop)
{
    for (const LoopValue& value : loop.values)
    {
        if (!value.written)
            continue;
        if (value.size == 4)
            mov(dword[Var(value.variable)], LoopGpr32(value.reg));
        else
            movsd(qword[Var(value.variable)], LoopXmm(value.reg));
    }
}

// Native calls may change every register but the callee-saved ones.
void CByteCodeGenerator::BeforeNativeCall(asUINT pos)
{
    if (const LoopCounter* loop = LoopAround(pos))
        StoreLoopValues(*loop);
}

void CByteCodeGenerator::AfterNativeCall(asUINT pos)
{
    if (const LoopCounter* loop = LoopAround(pos))
        LoadLoopValues(*loop);
}

bool CByteCodeGenerator::InRegisterLoop(asUINT pos) const
{
    const LoopCounter* loop = LoopAround(pos);
    return loop != nullptr && loop->HasRegisters();
}

const CByteCodeGenerator::LoopValue* CByteCodeGenerator::LoopValueOf(asUINT pos, int index, int size) const
{
    const LoopCounter* loop = LoopAround(pos);
    if (loop == nullptr)
        return nullptr;
    for (const LoopValue& value : loop->values)
        if (value.variable == W(pos, index) && value.size == size)
            return &value;
    return nullptr;
}

// The register a 32-bit operand lives in inside its loop: the counter's
// or a kept value's.
bool CByteCodeGenerator::IntRegister(asUINT pos, int index, Xbyak::Reg32& reg) const
{
    if (InCounter(pos, index))
    {
        reg = r14d;
        return true;
    }
    if (const LoopValue* value = LoopValueOf(pos, index, 4))
    {
        reg = LoopGpr32(value->reg);
        return true;
    }
    return false;
}

bool CByteCodeGenerator::DoubleRegister(asUINT pos, int index, Xbyak::Xmm& reg) const
{
    if (const LoopValue* value = LoopValueOf(pos, index, 8))
    {
        reg = LoopXmm(value->reg);
        return true;
    }
    return false;
}

bool CByteCodeGenerator::HeldArrayRegister(asUINT pos, Xbyak::Reg64& reg) const
{
    const LoopCounter* loop = LoopAround(pos);
    if (loop == nullptr)
        return false;
    for (const HeldArray& array : loop->arrays)
        if (array.variable == W(pos, 0))
        {
            reg = LoopGpr64(array.reg);
            return true;
        }
    return false;
}

void CByteCodeGenerator::LoadInt(const Xbyak::Reg32& to, asUINT pos, int index)
{
    Xbyak::Reg32 reg;
    if (!IntRegister(pos, index, reg))
        mov(to, dword[Var(pos, index)]);
    else if (reg.getIdx() != to.getIdx())
        mov(to, reg);
}

void CByteCodeGenerator::StoreInt(asUINT pos, int index, const Xbyak::Reg32& from)
{
    Xbyak::Reg32 reg;
    if (!IntRegister(pos, index, reg))
        mov(dword[Var(pos, index)], from);
    else if (reg.getIdx() != from.getIdx())
        mov(reg, from);
}

void CByteCodeGenerator::CompareInt(const Xbyak::Reg32& left, asUINT pos, int index)
{
    Xbyak::Reg32 reg;
    if (IntRegister(pos, index, reg))
        cmp(left, reg);
    else
        cmp(left, dword[Var(pos, index)]);
}

void CByteCodeGenerator::LoadDouble(const Xbyak::Xmm& to, asUINT pos, int index)
{
    Xbyak::Xmm reg;
    if (!DoubleRegister(pos, index, reg))
        movsd(to, qword[Var(pos, index)]);
    else if (reg.getIdx() != to.getIdx())
        movapd(to, reg);
}

void CByteCodeGenerator::StoreDouble(asUINT pos, int index, const Xbyak::Xmm& from)
{
    Xbyak::Xmm reg;
    if (!DoubleRegister(pos, index, reg))
        movsd(qword[Var(pos, index)], from);
    else if (reg.getIdx() != from.getIdx())
        movapd(reg, from);
}

// The 32-bit operand of variable `index` of the instruction at `pos`:
// the register for a counter in its loop.
bool CByteCodeGenerator::InCounter(asUINT pos, int index) const
{
    const LoopCounter* loop = LoopAround(pos);
    return loop != nullptr && W(pos, index) == loop->variable;
}

} // namespace Platform::AngelScriptJIT
