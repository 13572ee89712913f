/*
 * Writes the machine code of the arithmetic, bitwise and shift instructions. EmitArithmetic takes
 * the instruction at a position, picks the helper for its operand width and operation, and answers
 * false for an opcode of another family. Most helpers read operands from the frame into scratch
 * registers, compute there and write the result back; the double operations and variable
 * increments can also work in registers held by a loop or the cache. Divisions and remainders test
 * their operands first and leave for the VM before any write, so the VM meets the instruction with
 * its variables unchanged.
 */
#include "Platform/AngelScriptJIT/CByteCodeGenerator.h"

#include <climits>
#include <cmath>
#include <cstdint>

namespace Platform::AngelScriptJIT
{

using namespace AngelScript;

// Word argument 0 is the result, 1 the left operand and 2 the right, so a subtraction gives 1
// minus 2. Both operands are read before the result is written, so a = b - a works although the
// result shares a slot with an operand. The frame is addressed directly, so the current values
// must be there and not only in a loop's register.
void CByteCodeGenerator::ThreeOperand32(asUINT pos, void (Xbyak::CodeGenerator::*operation)(const Xbyak::Operand&,
                                                                                            const Xbyak::Operand&))
{
    mov(eax, dword[Var(pos, 1)]);
    (this->*operation)(eax, dword[Var(pos, 2)]);
    mov(dword[Var(pos, 0)], eax);
}

// A 64-bit variable covers two dword slots and is addressed by its lowest byte: variable 4 is the
// 8 bytes from r12 - 16.
void CByteCodeGenerator::ThreeOperand64(asUINT pos, void (Xbyak::CodeGenerator::*operation)(const Xbyak::Operand&,
                                                                                            const Xbyak::Operand&))
{
    mov(rax, qword[Var(pos, 1)]);
    (this->*operation)(rax, qword[Var(pos, 2)]);
    mov(qword[Var(pos, 0)], rax);
}

// The processor takes a variable shift count only in cl, hence the load through ecx. It uses the
// low 5 bits of the count, so a shift by 33 shifts by 1.
void CByteCodeGenerator::Shift32(asUINT pos,
                                 void (Xbyak::CodeGenerator::*shift)(const Xbyak::Operand&, const Xbyak::Reg8&))
{
    mov(eax, dword[Var(pos, 1)]);
    mov(ecx, dword[Var(pos, 2)]);
    (this->*shift)(eax, cl);
    mov(dword[Var(pos, 0)], eax);
}

void CByteCodeGenerator::Shift64(asUINT pos,
                                 void (Xbyak::CodeGenerator::*shift)(const Xbyak::Operand&, const Xbyak::Reg8&))
{
    mov(rax, qword[Var(pos, 1)]);
    // The count is a 32-bit variable even when the shifted value has 64 bits; reading a qword
    // would take in the neighbouring slot. Here the processor uses the low 6 bits.
    mov(ecx, dword[Var(pos, 2)]);
    (this->*shift)(rax, cl);
    mov(qword[Var(pos, 0)], rax);
}

void CByteCodeGenerator::Float3(asUINT pos, SseOperation operation)
{
    movss(xmm0, dword[Var(pos, 1)]);
    (this->*operation)(xmm0, dword[Var(pos, 2)]);
    movss(dword[Var(pos, 0)], xmm0);
}

// Computes in a cache register, so that the next instruction of a straight run can use the result
// without loading it. With left in xmm10, right in xmm13 and xmm11 taken for the result, it copies
// xmm10 to xmm11 and applies xmm13 to that.
void CByteCodeGenerator::Double3(asUINT pos, SseOperation operation)
{
    // Such a loop may hold its own values in xmm8 to xmm15, which the cache would overwrite.
    if (InRegisterLoop(pos))
    {
        Double3InLoop(pos, operation);
        return;
    }
    const int left = CachedVariable(W(pos, 1));
    const int right = CachedVariable(W(pos, 2));
    // The right operand's register is passed as the one to keep: the left operand is moved into
    // the result register first and would destroy it. Reusing the left operand's register does no
    // harm, as its value is wanted there anyway.
    const int result = TakeCacheRegister(right);
    if (left < 0)
        movsd(CacheXmm(result), qword[Var(pos, 1)]);
    else if (left != result)
        movapd(CacheXmm(result), CacheXmm(left));
    if (right < 0)
        (this->*operation)(CacheXmm(result), qword[Var(pos, 2)]);
    else
        (this->*operation)(CacheXmm(result), CacheXmm(right));
    movsd(qword[Var(pos, 0)], CacheXmm(result));
    // Recorded only after both lookups, since in d = d * e the operands must still be found under
    // the old contents.
    CacheVariable(W(pos, 0), result);
}

void CByteCodeGenerator::FloatImmediate(asUINT pos, SseOperation operation)
{
    // SSE arithmetic has no immediate operands, so the constant's raw bits travel through eax:
    // 1.5f arrives as 0x3fc00000.
    mov(eax, DWAfterTwoW(pos));
    movd(xmm1, eax);
    movss(xmm0, dword[Var(pos, 1)]);
    (this->*operation)(xmm0, xmm1);
    movss(dword[Var(pos, 0)], xmm0);
}

// Division by zero (and the float remainder by zero) is the VM's to
// raise: return there before anything is written.
void CByteCodeGenerator::ExitIfFloatDivisorZero(asUINT pos, bool isDouble)
{
    // Expects the divisor in xmm1 and leaves it there for the caller; xmm2 is overwritten.
    // Negative zero compares equal to zero, so it leaves for the VM too.
    Xbyak::Label nonZero;
    xorps(xmm2, xmm2);
    if (isDouble)
        ucomisd(xmm1, xmm2);
    else
        ucomiss(xmm1, xmm2);
    // An unordered compare sets the zero flag as well as the parity flag, so without this jump a
    // NaN divisor would be taken for zero.
    jp(nonZero);
    je(ExitLabel(pos), T_NEAR);
    L(nonZero);
}

// The divisor is loaded first because ExitIfFloatDivisorZero tests xmm1. The dividend is only
// needed once the division is certain to happen here.
void CByteCodeGenerator::FloatDivide(asUINT pos, bool isDouble)
{
    if (isDouble)
    {
        movsd(xmm1, qword[Var(pos, 2)]);
        ExitIfFloatDivisorZero(pos, true);
        movsd(xmm0, qword[Var(pos, 1)]);
        divsd(xmm0, xmm1);
        movsd(qword[Var(pos, 0)], xmm0);
    }
    else
    {
        movss(xmm1, dword[Var(pos, 2)]);
        ExitIfFloatDivisorZero(pos, false);
        movss(xmm0, dword[Var(pos, 1)]);
        divss(xmm0, xmm1);
        movss(dword[Var(pos, 0)], xmm0);
    }
}

// Calls std::fmod, whose arguments belong in xmm0 and xmm1 and whose result returns in xmm0, so
// these registers are not a free choice. The result takes the dividend's sign: -7.5 by 2 gives
// -1.5.
void CByteCodeGenerator::FloatRemainder(asUINT pos, bool isDouble)
{
    if (isDouble)
    {
        movsd(xmm1, qword[Var(pos, 2)]);
        ExitIfFloatDivisorZero(pos, true);
        movsd(xmm0, qword[Var(pos, 1)]);
        // The cast selects the overload for this width. The address goes through rax because a
        // direct call reaches only 2 GB either way.
        mov(rax, reinterpret_cast<std::uint64_t>(static_cast<double (*)(double, double)>(std::fmod)));
        // The call may destroy the volatile registers in which a loop keeps values, so it stands
        // between this pair. Whatever BeforeNativeCall emits has to preserve rax, xmm0 and xmm1,
        // and AfterNativeCall has to preserve xmm0, which is stored only afterwards.
        BeforeNativeCall(pos);
        call(rax);
        AfterNativeCall(pos);
        movsd(qword[Var(pos, 0)], xmm0);
    }
    else
    {
        movss(xmm1, dword[Var(pos, 2)]);
        ExitIfFloatDivisorZero(pos, false);
        movss(xmm0, dword[Var(pos, 1)]);
        mov(rax, reinterpret_cast<std::uint64_t>(static_cast<float (*)(float, float)>(std::fmod)));
        BeforeNativeCall(pos);
        call(rax);
        AfterNativeCall(pos);
        movss(dword[Var(pos, 0)], xmm0);
    }
}

// Integer division: zero divisors and the one overflowing quotient
// (MIN / -1, which would trap) go back to the VM.
void CByteCodeGenerator::IntegerDivide(asUINT pos, bool wide, bool isSigned, bool remainder)
{
    // The divisor sits in rcx because the division instructions claim rax and rdx for the dividend
    // and the results.
    const Xbyak::Reg64 divisor64 = rcx;
    if (wide)
        mov(rcx, qword[Var(pos, 2)]);
    else
        mov(ecx, dword[Var(pos, 2)]);
    if (wide)
        test(rcx, rcx);
    else
        test(ecx, ecx);
    jz(ExitLabel(pos), T_NEAR);
    // Only signed division can overflow. The remainder needs the test too, since idiv computes
    // both results at once and traps on MIN % -1 as well.
    if (isSigned)
    {
        Xbyak::Label safe;
        if (wide)
        {
            cmp(rcx, -1);
            jne(safe);
            // A compare cannot take a 64-bit immediate, so the minimum goes through rdx, which is
            // free until the dividend is extended below.
            mov(rdx, static_cast<std::uint64_t>(INT64_MIN));
            cmp(qword[Var(pos, 1)], rdx);
        }
        else
        {
            cmp(ecx, -1);
            jne(safe);
            cmp(dword[Var(pos, 1)], INT_MIN);
        }
        je(ExitLabel(pos), T_NEAR);
        L(safe);
    }
    // The dividend is rdx:rax (edx:eax), so the upper half must be filled first: with the sign for
    // idiv, with zero for div. The quotient ends in rax and the remainder in rdx: -7 by 2 leaves
    // -3 and -1.
    if (wide)
    {
        mov(rax, qword[Var(pos, 1)]);
        if (isSigned)
        {
            cqo();
            idiv(divisor64);
        }
        else
        {
            xor_(edx, edx);
            div(divisor64);
        }
        mov(qword[Var(pos, 0)], remainder ? rdx : rax);
    }
    else
    {
        mov(eax, dword[Var(pos, 1)]);
        if (isSigned)
        {
            cdq();
            idiv(ecx);
        }
        else
        {
            xor_(edx, edx);
            div(ecx);
        }
        mov(dword[Var(pos, 0)], remainder ? edx : eax);
    }
}

// An opcode added here also needs a case in IncrementThroughValueRegister, whose default branch
// treats what it does not name as a double.
bool CByteCodeGenerator::IncrementsThroughValueRegister(asEBCInstr op)
{
    switch (op)
    {
    case asBC_INCi8:
    case asBC_DECi8:
    case asBC_INCi16:
    case asBC_DECi16:
    case asBC_INCi:
    case asBC_DECi:
    case asBC_INCi64:
    case asBC_DECi64:
    case asBC_INCf:
    case asBC_DECf:
    case asBC_INCd:
    case asBC_DECd: return true;
    default: return false;
    }
}

void CByteCodeGenerator::IncrementThroughValueRegister(asEBCInstr op)
{
    // Must come first: it makes m_valueBase the register holding the address. That register cannot
    // be rax, which the floating-point cases overwrite with their constant before using the
    // address.
    LoadValuePointer();
    switch (op)
    {
    case asBC_INCi8: inc(byte[m_valueBase]); break;
    case asBC_DECi8: dec(byte[m_valueBase]); break;
    case asBC_INCi16: inc(word[m_valueBase]); break;
    case asBC_DECi16: dec(word[m_valueBase]); break;
    case asBC_INCi: inc(dword[m_valueBase]); break;
    case asBC_DECi: dec(dword[m_valueBase]); break;
    case asBC_INCi64: inc(qword[m_valueBase]); break;
    case asBC_DECi64: dec(qword[m_valueBase]); break;
    case asBC_INCf:
    case asBC_DECf:
        mov(eax, 0x3f800000); // 1.0f
        movd(xmm1, eax);
        movss(xmm0, dword[m_valueBase]);
        if (op == asBC_INCf)
            addss(xmm0, xmm1);
        else
            subss(xmm0, xmm1);
        movss(dword[m_valueBase], xmm0);
        break;
    default:                             // INCd, DECd
        mov(rax, 0x3ff0000000000000ull); // 1.0
        movq(xmm1, rax);
        movsd(xmm0, qword[m_valueBase]);
        if (op == asBC_INCd)
            addsd(xmm0, xmm1);
        else
            subsd(xmm0, xmm1);
        movsd(qword[m_valueBase], xmm0);
        break;
    }
}

// Double arithmetic inside a loop that keeps registers: operands from
// their registers or the frame, never from the cache (its registers
// may hold the loop's values).
void CByteCodeGenerator::Double3InLoop(asUINT pos, SseOperation operation)
{
    Xbyak::Xmm result, right;
    const bool resultKept = DoubleRegister(pos, 0, result);
    const bool rightKept = DoubleRegister(pos, 2, right);
    // Works directly in the result's register unless the right operand lives there too. For a = b
    // - a with a in xmm5, loading b into xmm5 would lose a, so the work is done in xmm0 and stored
    // afterwards.
    const Xbyak::Xmm work = resultKept && !(rightKept && right.getIdx() == result.getIdx()) ? result : xmm0;
    LoadDouble(work, pos, 1);
    if (rightKept)
        (this->*operation)(work, right);
    else
        (this->*operation)(work, qword[Var(pos, 2)]);
    StoreDouble(pos, 0, work);
}

// Integer, bitwise and floating-point arithmetic on variables.
bool CByteCodeGenerator::EmitArithmetic(asUINT pos)
{
    const asEBCInstr op = OpAt(m_bc + pos);
    if (IncrementsThroughValueRegister(op))
    {
        IncrementThroughValueRegister(op);
        return true;
    }
    switch (op)
    {
    case asBC_NEGi: neg(dword[Var(pos, 0)]); break;
    case asBC_NEGi64: neg(qword[Var(pos, 0)]); break;
    // Flipping the sign bit in place negates zeros and NaNs too, with no load into an SSE
    // register.
    case asBC_NEGf: xor_(dword[Var(pos, 0)], 0x80000000); break;
    // An immediate for a 64-bit xor is a sign-extended 32-bit value and cannot name bit 63 alone,
    // so the bit is complemented by its number.
    case asBC_NEGd: btc(qword[Var(pos, 0)], 63); break;
    case asBC_IncVi:
        // While a loop holds the variable in a register, the frame's copy may be out of date, so
        // the increment has to go to the register.
        if (Xbyak::Reg32 kept; IntRegister(pos, 0, kept))
            inc(kept);
        else
            inc(dword[Var(pos, 0)]);
        break;
    case asBC_DecVi:
        if (Xbyak::Reg32 kept; IntRegister(pos, 0, kept))
            dec(kept);
        else
            dec(dword[Var(pos, 0)]);
        break;
    case asBC_BNOT: not_(dword[Var(pos, 0)]); break;
    case asBC_BNOT64: not_(qword[Var(pos, 0)]); break;
    case asBC_BAND: ThreeOperand32(pos, &CByteCodeGenerator::and_); break;
    case asBC_BOR: ThreeOperand32(pos, &CByteCodeGenerator::or_); break;
    case asBC_BXOR: ThreeOperand32(pos, &CByteCodeGenerator::xor_); break;
    case asBC_BAND64: ThreeOperand64(pos, &CByteCodeGenerator::and_); break;
    case asBC_BOR64: ThreeOperand64(pos, &CByteCodeGenerator::or_); break;
    case asBC_BXOR64: ThreeOperand64(pos, &CByteCodeGenerator::xor_); break;
    case asBC_BSLL: Shift32(pos, &CByteCodeGenerator::shl); break;
    // shr fills with zeros and sar with the sign: -8 shifted right by 1 gives 0x7ffffffc here and
    // -4 for asBC_BSRA.
    case asBC_BSRL: Shift32(pos, &CByteCodeGenerator::shr); break;
    case asBC_BSRA: Shift32(pos, &CByteCodeGenerator::sar); break;
    case asBC_BSLL64: Shift64(pos, &CByteCodeGenerator::shl); break;
    case asBC_BSRL64: Shift64(pos, &CByteCodeGenerator::shr); break;
    case asBC_BSRA64: Shift64(pos, &CByteCodeGenerator::sar); break;

    case asBC_ADDi: ThreeOperand32(pos, &CByteCodeGenerator::add); break;
    case asBC_SUBi: ThreeOperand32(pos, &CByteCodeGenerator::sub); break;
    // imul requires a register as its first operand, so it does not fit the signature
    // ThreeOperand32 takes. The low 32 bits are the same for signed and unsigned factors.
    case asBC_MULi:
        mov(eax, dword[Var(pos, 1)]);
        imul(eax, dword[Var(pos, 2)]);
        mov(dword[Var(pos, 0)], eax);
        break;
    case asBC_ADDi64: ThreeOperand64(pos, &CByteCodeGenerator::add); break;
    case asBC_SUBi64: ThreeOperand64(pos, &CByteCodeGenerator::sub); break;
    case asBC_MULi64:
        mov(rax, qword[Var(pos, 1)]);
        imul(rax, qword[Var(pos, 2)]);
        mov(qword[Var(pos, 0)], rax);
        break;
    // The flags are wide, isSigned and remainder, in that order.
    case asBC_DIVi: IntegerDivide(pos, false, true, false); break;
    case asBC_MODi: IntegerDivide(pos, false, true, true); break;
    case asBC_DIVu: IntegerDivide(pos, false, false, false); break;
    case asBC_MODu: IntegerDivide(pos, false, false, true); break;
    case asBC_DIVi64: IntegerDivide(pos, true, true, false); break;
    case asBC_MODi64: IntegerDivide(pos, true, true, true); break;
    case asBC_DIVu64: IntegerDivide(pos, true, false, false); break;
    case asBC_MODu64: IntegerDivide(pos, true, false, true); break;
    case asBC_ADDIi:
        mov(eax, dword[Var(pos, 1)]);
        // The sum wraps at 32 bits, so an immediate of 0xffffffff acts as -1: 5 becomes 4.
        add(eax, static_cast<std::uint32_t>(DWAfterTwoW(pos)));
        mov(dword[Var(pos, 0)], eax);
        break;
    case asBC_SUBIi:
        mov(eax, dword[Var(pos, 1)]);
        sub(eax, static_cast<std::uint32_t>(DWAfterTwoW(pos)));
        mov(dword[Var(pos, 0)], eax);
        break;
    case asBC_MULIi:
        mov(ecx, DWAfterTwoW(pos));
        mov(eax, dword[Var(pos, 1)]);
        imul(eax, ecx);
        mov(dword[Var(pos, 0)], eax);
        break;

    case asBC_ADDf: Float3(pos, &CByteCodeGenerator::addss); break;
    case asBC_SUBf: Float3(pos, &CByteCodeGenerator::subss); break;
    case asBC_MULf: Float3(pos, &CByteCodeGenerator::mulss); break;
    case asBC_DIVf: FloatDivide(pos, false); break;
    case asBC_MODf: FloatRemainder(pos, false); break;
    case asBC_ADDd: Double3(pos, &CByteCodeGenerator::addsd); break;
    case asBC_SUBd: Double3(pos, &CByteCodeGenerator::subsd); break;
    case asBC_MULd: Double3(pos, &CByteCodeGenerator::mulsd); break;
    case asBC_DIVd: FloatDivide(pos, true); break;
    case asBC_MODd: FloatRemainder(pos, true); break;
    case asBC_ADDIf: FloatImmediate(pos, &CByteCodeGenerator::addss); break;
    case asBC_SUBIf: FloatImmediate(pos, &CByteCodeGenerator::subss); break;
    case asBC_MULIf: FloatImmediate(pos, &CByteCodeGenerator::mulss); break;
    // Nothing has been emitted at this point, so the caller can still offer the instruction to
    // another family.
    default: return false;
    }
    return true;
}

} // namespace Platform::AngelScriptJIT
