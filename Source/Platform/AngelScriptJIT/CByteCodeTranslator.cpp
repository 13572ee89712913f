#include "Platform/AngelScriptJIT/CByteCodeTranslator.h"

#include "Platform/AngelScriptJIT/JITNativeCalls.h"

#include <xbyak/xbyak.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <list>
#include <map>
#include <tuple>
#include <new>

namespace Platform::AngelScriptJIT
{

using namespace AngelScript;

namespace
{

// Functions longer than this stay on the virtual machine.
constexpr asUINT kMaxByteCodeLength = 1u << 16;
// Generous room per byte code dword: the longest translation (a 64-bit
// division with its checks) stays well below it.
constexpr std::size_t kCodeBytesPerDword = 64;
constexpr std::size_t kFixedCodeBytes = 512;
constexpr int kShortestRunWorthEntering = 3;
// How far a handle copy may be from the FREE that ends it for the pair to be
// left out.
constexpr int kMaxHeldReferenceInstructions = 64;

constexpr int kFramePointer = offsetof(asSVMRegisters, stackFramePointer);
constexpr int kStackPointer = offsetof(asSVMRegisters, stackPointer);
constexpr int kProgramPointer = offsetof(asSVMRegisters, programPointer);
constexpr int kValueRegister = offsetof(asSVMRegisters, valueRegister);
constexpr int kDoProcessSuspend = offsetof(asSVMRegisters, doProcessSuspend);

asEBCInstr OpAt(const asDWORD* bc)
{
    return static_cast<asEBCInstr>(*reinterpret_cast<const asBYTE*>(bc));
}

int InstructionSize(asEBCInstr op)
{
    if (static_cast<int>(op) >= asBC_MAXBYTECODE)
        return 0;
    return asBCTypeSize[asBCInfo[op].type];
}

// Stands in for the buffer of a null array, or of one without a buffer, in a
// loop that holds an array's buffer in a register: its element count is 0,
// so every index is out of range and the VM raises the exception.
alignas(16) const unsigned char kNoArrayBuffer[64] = {};

// Registers while the code runs: rbx the VM's registers, r12 the frame
// pointer, r13 the stack pointer, r14d the counter of the loop running (see
// FindLoopCounters), r15 a copy of the pointer in the value register within
// a straight run that set it (see LoadValuePointer). All are callee-saved,
// so native calls keep them. Inside a loop, r8 to r11 and xmm3 to xmm15
// may hold the loop's variables and array buffers (see FindLoopRegisters).
class CGenerator : public Xbyak::CodeGenerator
{
    // A variable of a loop held in a register while the loop runs: 4 bytes
    // in one of r8d to r11d, or 8 in one of xmm3 to xmm15.
    struct LoopValue
    {
        short variable;
        int size;
        int reg;
        bool written;
    };
    // An array variable the loop only reads: its buffer (or kNoArrayBuffer)
    // in one of r8 to r11.
    struct HeldArray
    {
        short variable;
        int reg;
    };
    // An innermost loop, first to last instruction (the backward jump),
    // whose counter lives in r14d while it runs, with the other values it
    // keeps in registers.
    struct LoopCounter
    {
        asUINT first;
        asUINT last;
        short variable;
        std::vector<LoopValue> values;
        std::vector<HeldArray> arrays;
        // A bound the loop reads from a member of the object in variable 0
        // (LoadThisR at boundLoad, then RDR4) that nothing in the loop can
        // write: the object's pointer and the member's value are read once
        // per way in, into two of r8 to r11 (-1: read on every turn).
        asUINT boundLoad = 0;
        int objectReg = -1;
        int boundReg = -1;

        bool HasRegisters() const { return !values.empty() || !arrays.empty(); }
    };
    static constexpr int kLoopGprs = 4;
    static constexpr int kNoHeadCompare = 2;
    static constexpr int kLoopXmms = 13;

public:
    CGenerator(asIScriptFunction* function, asDWORD* bc, asUINT length, void* buffer, std::size_t size)
        : Xbyak::CodeGenerator(size, buffer), m_engine(function->GetEngine()), m_bc(bc), m_length(length),
          m_labels(length + 1), m_isStart(length, false), m_supported(length, false)
    {
    }

    // Finds the instructions, what can be translated and where the VM may
    // enter; false when the byte code is malformed or no entry is worth it.
    bool Plan(std::vector<CByteCodeTranslator::EntryArgument>& entries)
    {
        std::vector<asUINT>& starts = m_starts;
        std::vector<asUINT>& entryTargets = m_entryTargets;
        for (asUINT pos = 0; pos < m_length;)
        {
            const int size = InstructionSize(OpAt(m_bc + pos));
            if (size == 0 || pos + size > m_length)
                return false;
            starts.push_back(pos);
            m_isStart[pos] = true;
            pos += size;
        }
        // Once per instruction: recognising a call looks up its declaration.
        for (asUINT pos : starts)
            m_supported[pos] = Translatable(pos);
        FindArrayLayout();
        FindHeldReferences();
        m_takesVariableAddresses = TakesVariableAddresses();
        FindLoopCounters();
        for (asUINT pos : starts)
        {
            if (OpAt(m_bc + pos) != asBC_JitEntry)
                continue;
            const asUINT next = pos + 3;
            const bool translated = next < m_length && WorthEntering(next) && !HoldsReference(pos);
            entries.emplace_back(pos, translated ? entryTargets.size() + 1 : 0);
            if (translated)
                entryTargets.push_back(next);
        }
        if (entryTargets.empty())
            return false;
        m_isEntryTarget.assign(m_length + 1, false);
        for (asUINT target : entryTargets)
            m_isEntryTarget[target] = true;
        ClearCache();
        for (asUINT pos : starts)
            if (Supported(pos) && !JumpTargetsValid(pos))
                return false;
        return true;
    }

    // Writes the code of a planned function.
    void Generate()
    {
        Prologue();
        for (std::size_t i = 0; i < m_starts.size(); ++i)
        {
            const asUINT pos = m_starts[i];
            // The compare a loop's turn left is written before anything that
            // could see it, unless the instruction replaces it first. A way
            // in from the VM may stay: the VM reaches it from the loop's head
            // alone, through instructions that leave the value register as
            // the compare left it, and the way in loads r15 from it.
            if (m_headCompare != kNoHeadCompare &&
                (m_jumpedTo[pos] || LoopStartingAt(pos) != nullptr || !KeepsHeadCompare(i)))
                WriteHeadCompare();
            // Whatever else reaches a label finds the value register written,
            // unless every other way in loads r15 from it.
            const bool keepsPending = m_valuePending && ReachedWithValueInR15(pos);
            if ((m_jumpedTo[pos] || m_isEntryTarget[pos] || LoopStartingAt(pos) != nullptr) && !keepsPending)
                WriteValueRegisterBack();
            // Falling into a loop whose counter lives in a register.
            if (const LoopCounter* loop = LoopStartingAt(pos))
                LoadLoopRegisters(*loop);
            L(m_labels[pos]);
            if (const LoopCounter* loop = LoopStartingAt(pos))
                if (int result = 0; HeadStoresCompare(*loop, result))
                    m_headCompare = result;
            // Code that jumps here knows nothing of r15 or the cache; the
            // VM's ways in load r15.
            if (m_jumpedTo[pos] && !keepsPending)
                m_valueInR15 = false;
            if (m_jumpedTo[pos] || m_isEntryTarget[pos])
                ClearCache();
            const bool valueKnown = m_valueInR15;
            m_valueInR15 = false;
            if (const std::size_t count = FusedHeldElementRead(i); count != 0)
            {
                m_deferValueStore = InRegisterLoop(pos);
                EmitFusedHeldElementRead(i, count, valueKnown || m_valuePending);
                m_deferValueStore = false;
                m_headCompare = kNoHeadCompare;
                m_valueInR15 = true;
                for (std::size_t k = 1; k < count; ++k)
                    L(m_labels[m_starts[i + k]]);
                i += count - 1;
            }
            else if (const std::size_t count = FusedMemberArrayRead(i); count != 0)
            {
                m_deferValueStore = InRegisterLoop(pos);
                EmitFusedMemberArrayRead(i, count);
                m_deferValueStore = false;
                m_headCompare = kNoHeadCompare;
                m_valueInR15 = true;
                // It writes the held copy's variable alone, if any.
                for (std::size_t k = 1; k < count; ++k)
                    L(m_labels[m_starts[i + k]]);
                i += count - 1;
            }
            else if (i + 2 < m_starts.size() && IsFusedArrayRead(pos, m_starts[i + 1], m_starts[i + 2]))
            {
                m_deferValueStore = InRegisterLoop(pos);
                EmitFusedArrayRead(pos, m_starts[i + 1], m_starts[i + 2]);
                m_deferValueStore = false;
                m_headCompare = kNoHeadCompare;
                m_valueInR15 = true;
                // It writes nothing to the frame.
                L(m_labels[m_starts[i + 1]]);
                L(m_labels[m_starts[i + 2]]);
                i += 2;
            }
            else if (i + 1 < m_starts.size() && IsFusedCompareJump(pos, m_starts[i + 1]))
            {
                // Nothing jumps to the jump: its label only has to exist.
                L(m_labels[m_starts[i + 1]]);
                EmitFusedCompareJump(pos, m_starts[i + 1]);
                ++i;
                // The compare writes nothing to the frame; past the jump the
                // run goes on.
            }
            else if (Supported(pos))
            {
                if (!KeepsValueRegisterPending(OpAt(m_bc + pos)))
                    WriteValueRegisterBack();
                m_valueInR15 = valueKnown;
                m_wroteR15 = false;
                m_deferValueStore = OpAt(m_bc + pos) == asBC_LoadThisR && InRegisterLoop(pos);
                Emit(pos);
                m_deferValueStore = false;
                if (OpAt(m_bc + pos) == asBC_LoadThisR || OpAt(m_bc + pos) == asBC_Thiscall1)
                    m_headCompare = kNoHeadCompare;
                m_valueInR15 = KeepsValueRegister(OpAt(m_bc + pos)) ? valueKnown : m_wroteR15;
                UpdateCacheAfter(pos);
            }
            else
            {
                WriteValueRegisterBack();
                ExitAt(pos);
                ClearCache();
            }
            // Falling out of it.
            if (const LoopCounter* loop = LoopEndingAt(m_starts[i]))
            {
                StoreLoopRegisters(*loop);
                ForgetVariable(loop->variable, 4);
                // The loop's own code kept no doubles in the cache registers.
                if (loop->HasRegisters())
                    ClearCache();
            }
        }
        WriteValueRegisterBack();
        L(m_labels[m_length]);
        ExitAt(m_length);
        for (const auto& [label, pos, writeBack, headCompare] : m_outOfLineExits)
        {
            L(*label);
            if (writeBack)
                mov(qword[ValueRegister()], r15);
            if (headCompare != kNoHeadCompare)
                StoreHeadCompare(headCompare);
            if (const LoopCounter* loop = LoopAround(pos))
                StoreLoopRegisters(*loop);
            TakeHeldReferences(pos);
            ExitAt(pos);
        }
        L(m_exit);
        mov(ptr[rbx + kProgramPointer], rax);
        mov(ptr[rbx + kStackPointer], r13);
        pop(r15);
        pop(r14);
        pop(r13);
        pop(r12);
        pop(rbx);
        ret();

        align(8);
        L(m_table);
        putL(m_labels[m_length]);
        std::vector<Xbyak::Label> entryStubs(m_entryTargets.size());
        for (const Xbyak::Label& stub : entryStubs)
            putL(stub);

        // Ways in from the VM: r15 takes the value register the VM left.
        for (std::size_t i = 0; i < m_entryTargets.size(); ++i)
        {
            L(entryStubs[i]);
            mov(r15, qword[ValueRegister()]);
            jmp(LabelFrom(m_length, m_entryTargets[i]), T_NEAR);
        }

        // Ways into a loop from outside it: the counter is loaded first.
        for (const auto& [target, label] : m_loopEntries)
        {
            L(*label);
            LoadLoopRegisters(*LoopAround(target));
            mov(r15, qword[ValueRegister()]);
            jmp(m_labels[target], T_NEAR);
        }
    }

private:
    void Prologue()
    {
        push(rbx);
        push(r12);
        push(r13);
        push(r14);
        // Five pushes and the return address leave rsp 16-byte aligned, as
        // the calls the code makes need it.
        push(r15);
        mov(rbx, rdi);
        mov(r12, ptr[rbx + kFramePointer]);
        mov(r13, ptr[rbx + kStackPointer]);
        lea(rax, ptr[rip + m_table]);
        jmp(ptr[rax + rsi * 8]);
    }

    void ExitAt(asUINT pos)
    {
        mov(rax, reinterpret_cast<std::uint64_t>(m_bc + pos));
        jmp(m_exit, T_NEAR);
    }

    // A label that returns to the VM at `pos`, placed after the code.
    const Xbyak::Label& ExitLabel(asUINT pos)
    {
        m_outOfLineLabels.emplace_back();
        m_outOfLineExits.emplace_back(&m_outOfLineLabels.back(), pos, m_valuePending, m_headCompare);
        return m_outOfLineLabels.back();
    }

    short W(asUINT pos, int index) const { return reinterpret_cast<const short*>(m_bc + pos)[1 + index]; }
    asDWORD DW(asUINT pos) const { return m_bc[pos + 1]; }
    asQWORD QW(asUINT pos) const
    {
        asQWORD value;
        std::memcpy(&value, m_bc + pos + 1, sizeof value);
        return value;
    }
    // The dword argument after a word argument (rW_DW, wW_DW, wW_rW_DW).
    asDWORD DWAfterW(asUINT pos) const { return m_bc[pos + 1]; }
    asDWORD DWAfterTwoW(asUINT pos) const { return m_bc[pos + 2]; }
    Xbyak::RegExp Var(asUINT pos, int index) const { return Var(W(pos, index)); }
    Xbyak::RegExp Var(short variable) const { return r12 - 4 * static_cast<int>(variable); }
    Xbyak::RegExp ValueRegister() const { return rbx + kValueRegister; }

    asUINT JumpTarget(asUINT pos) const
    {
        return static_cast<asUINT>(static_cast<long long>(pos) + 2 + static_cast<int>(DW(pos)));
    }

    bool JumpTargetsValid(asUINT pos) const
    {
        switch (OpAt(m_bc + pos))
        {
        case asBC_JMP:
        case asBC_JZ:
        case asBC_JNZ:
        case asBC_JS:
        case asBC_JNS:
        case asBC_JP:
        case asBC_JNP:
        case asBC_JLowZ:
        case asBC_JLowNZ:
        {
            const long long target = static_cast<long long>(pos) + 2 + static_cast<int>(DW(pos));
            if (target < 0 || target > static_cast<long long>(m_length))
                return false;
            // Only to the start of an instruction.
            return target == m_length || m_isStart[static_cast<std::size_t>(target)];
        }
        default: return true;
        }
    }

    NativeCall CallAt(asUINT pos) const { return FindNativeCall(m_engine->GetFunctionById(static_cast<int>(DW(pos)))); }

    // Entering and leaving the code costs about as much as the VM spends
    // on a few instructions, so a run that returns to the VM almost at once
    // stays on the VM.
    bool WorthEntering(asUINT pos) const
    {
        int translated = 0;
        for (asUINT at = pos; at < m_length && Supported(at); at += InstructionSize(OpAt(m_bc + at)))
        {
            const asEBCInstr op = OpAt(m_bc + at);
            if (op == asBC_JitEntry)
                continue;
            if (++translated >= kShortestRunWorthEntering)
                return true;
            // A jump or a SUSPEND may well lead on into more code.
            if (op == asBC_SUSPEND || (op >= asBC_JMP && op <= asBC_JNP) || op == asBC_JLowZ || op == asBC_JLowNZ)
                return true;
        }
        return false;
    }

    bool Supported(asUINT pos) const { return m_supported[pos]; }

    // Whether the instruction at `pos` is one the code carries out itself.
    bool Translatable(asUINT pos) const
    {
        const asEBCInstr op = OpAt(m_bc + pos);
        switch (op)
        {
        case asBC_PopPtr:
        case asBC_PshGPtr:
        case asBC_PshC4:
        case asBC_PshV4:
        case asBC_PSF:
        case asBC_PshG4:
        case asBC_JMP:
        case asBC_JZ:
        case asBC_JNZ:
        case asBC_JS:
        case asBC_JNS:
        case asBC_JP:
        case asBC_JNP:
        case asBC_JLowZ:
        case asBC_JLowNZ:
        case asBC_TZ:
        case asBC_TNZ:
        case asBC_TS:
        case asBC_TNS:
        case asBC_TP:
        case asBC_TNP:
        case asBC_NEGi:
        case asBC_NEGf:
        case asBC_NEGd:
        case asBC_NEGi64:
        case asBC_INCi16:
        case asBC_INCi8:
        case asBC_DECi16:
        case asBC_DECi8:
        case asBC_INCi:
        case asBC_DECi:
        case asBC_INCi64:
        case asBC_DECi64:
        case asBC_INCf:
        case asBC_DECf:
        case asBC_INCd:
        case asBC_DECd:
        case asBC_IncVi:
        case asBC_DecVi:
        case asBC_BNOT:
        case asBC_BNOT64:
        case asBC_BAND:
        case asBC_BOR:
        case asBC_BXOR:
        case asBC_BSLL:
        case asBC_BSRL:
        case asBC_BSRA:
        case asBC_BAND64:
        case asBC_BOR64:
        case asBC_BXOR64:
        case asBC_BSLL64:
        case asBC_BSRL64:
        case asBC_BSRA64:
        case asBC_PshC8:
        case asBC_PshVPtr:
        case asBC_PshV8:
        case asBC_PshNull:
        case asBC_CMPd:
        case asBC_CMPf:
        case asBC_CMPi:
        case asBC_CMPu:
        case asBC_CMPi64:
        case asBC_CMPu64:
        case asBC_CMPIi:
        case asBC_CMPIu:
        case asBC_CMPIf:
        case asBC_SUSPEND:
        case asBC_SetV1:
        case asBC_SetV2:
        case asBC_SetV4:
        case asBC_SetV8:
        case asBC_SetG4:
        case asBC_CpyVtoV4:
        case asBC_CpyVtoV8:
        case asBC_CpyVtoR4:
        case asBC_CpyVtoR8:
        case asBC_CpyVtoG4:
        case asBC_CpyRtoV4:
        case asBC_CpyRtoV8:
        case asBC_CpyGtoV4:
        case asBC_WRTV1:
        case asBC_WRTV2:
        case asBC_WRTV4:
        case asBC_WRTV8:
        case asBC_RDR1:
        case asBC_RDR2:
        case asBC_RDR4:
        case asBC_RDR8:
        case asBC_LDG:
        case asBC_LDV:
        case asBC_LdGRdR4:
        case asBC_PGA:
        case asBC_iTOf:
        case asBC_fTOi:
        case asBC_uTOf:
        case asBC_sbTOi:
        case asBC_swTOi:
        case asBC_ubTOi:
        case asBC_uwTOi:
        case asBC_dTOi:
        case asBC_dTOf:
        case asBC_iTOd:
        case asBC_uTOd:
        case asBC_fTOd:
        case asBC_i64TOi:
        case asBC_uTOi64:
        case asBC_iTOi64:
        case asBC_fTOi64:
        case asBC_dTOi64:
        case asBC_i64TOf:
        case asBC_i64TOd:
        case asBC_ADDi:
        case asBC_SUBi:
        case asBC_MULi:
        case asBC_DIVi:
        case asBC_MODi:
        case asBC_DIVu:
        case asBC_MODu:
        case asBC_ADDi64:
        case asBC_SUBi64:
        case asBC_MULi64:
        case asBC_DIVi64:
        case asBC_MODi64:
        case asBC_DIVu64:
        case asBC_MODu64:
        case asBC_ADDf:
        case asBC_SUBf:
        case asBC_MULf:
        case asBC_DIVf:
        case asBC_MODf:
        case asBC_ADDd:
        case asBC_SUBd:
        case asBC_MULd:
        case asBC_DIVd:
        case asBC_MODd:
        case asBC_ADDIi:
        case asBC_SUBIi:
        case asBC_MULIi:
        case asBC_ADDIf:
        case asBC_SUBIf:
        case asBC_MULIf:
        case asBC_JitEntry:
        case asBC_PshRPtr:
        case asBC_PopRPtr:
        case asBC_CHKREF:
        case asBC_RDSPtr:
        case asBC_ADDSi:
        case asBC_LoadThisR: return true;
        case asBC_CALLSYS:
        {
            const NativeCallKind kind = CallAt(pos).kind;
            return kind != NativeCallKind::None && kind != NativeCallKind::ArrayIndex;
        }
        case asBC_Thiscall1: return CallAt(pos).kind == NativeCallKind::ArrayIndex;
        default: return false;
        }
    }

    void PushDword(const Xbyak::Reg32& value)
    {
        sub(r13, 4);
        mov(dword[r13], value);
    }
    void PushQword(const Xbyak::Reg64& value)
    {
        sub(r13, 8);
        mov(qword[r13], value);
    }

    // The VM's three-way compare: -1, 0 or 1 in the value register's low
    // dword; unordered floating-point operands compare as greater. The
    // register is written whole, its high dword kept: a later 8-byte read of
    // it (a loop's way in loads r15 from it) then takes the value straight
    // from the store instead of stalling on a narrower one.
    void StoreCompareFromFlags(bool floating, bool isSigned)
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

    void TestValue(void (Xbyak::CodeGenerator::*set)(const Xbyak::Operand&))
    {
        cmp(dword[ValueRegister()], 0);
        (this->*set)(al);
        movzx(eax, al);
        mov(qword[ValueRegister()], rax);
    }

    void JumpIf(asUINT pos, void (Xbyak::CodeGenerator::*jump)(const Xbyak::Label&, LabelType), bool lowByte)
    {
        if (lowByte)
            cmp(byte[ValueRegister()], 0);
        else
            cmp(dword[ValueRegister()], 0);
        (this->*jump)(LabelFrom(pos, JumpTarget(pos)), T_NEAR);
    }

    void ThreeOperand32(asUINT pos,
                        void (Xbyak::CodeGenerator::*operation)(const Xbyak::Operand&, const Xbyak::Operand&))
    {
        mov(eax, dword[Var(pos, 1)]);
        (this->*operation)(eax, dword[Var(pos, 2)]);
        mov(dword[Var(pos, 0)], eax);
    }
    void ThreeOperand64(asUINT pos,
                        void (Xbyak::CodeGenerator::*operation)(const Xbyak::Operand&, const Xbyak::Operand&))
    {
        mov(rax, qword[Var(pos, 1)]);
        (this->*operation)(rax, qword[Var(pos, 2)]);
        mov(qword[Var(pos, 0)], rax);
    }
    void Shift32(asUINT pos, void (Xbyak::CodeGenerator::*shift)(const Xbyak::Operand&, const Xbyak::Reg8&))
    {
        mov(eax, dword[Var(pos, 1)]);
        mov(ecx, dword[Var(pos, 2)]);
        (this->*shift)(eax, cl);
        mov(dword[Var(pos, 0)], eax);
    }
    void Shift64(asUINT pos, void (Xbyak::CodeGenerator::*shift)(const Xbyak::Operand&, const Xbyak::Reg8&))
    {
        mov(rax, qword[Var(pos, 1)]);
        mov(ecx, dword[Var(pos, 2)]);
        (this->*shift)(rax, cl);
        mov(qword[Var(pos, 0)], rax);
    }

    using SseOperation = void (Xbyak::CodeGenerator::*)(const Xbyak::Xmm&, const Xbyak::Operand&);
    void Float3(asUINT pos, SseOperation operation)
    {
        movss(xmm0, dword[Var(pos, 1)]);
        (this->*operation)(xmm0, dword[Var(pos, 2)]);
        movss(dword[Var(pos, 0)], xmm0);
    }
    void Double3(asUINT pos, SseOperation operation)
    {
        if (InRegisterLoop(pos))
        {
            Double3InLoop(pos, operation);
            return;
        }
        const int left = CachedVariable(W(pos, 1));
        const int right = CachedVariable(W(pos, 2));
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
        CacheVariable(W(pos, 0), result);
    }

    // Doubles a straight run has just written to the frame stay in xmm8 to
    // xmm15 as well, so the next instructions of the run read them from
    // there. Every write still goes to the frame: the cache only saves
    // loads, and is emptied wherever code may jump or enter, after every
    // instruction that might write the frame behind its back, and wherever
    // it does not know what an instruction does.
    static constexpr int kCacheRegisters = 8;
    static constexpr short kNoVariable = SHRT_MIN;

    static Xbyak::Xmm CacheXmm(int index) { return Xbyak::Xmm(8 + index); }

    void ClearCache()
    {
        for (short& variable : m_cachedVariable)
            variable = kNoVariable;
    }

    int CachedVariable(short variable) const
    {
        for (int i = 0; i < kCacheRegisters; ++i)
            if (m_cachedVariable[i] == variable)
                return i;
        return -1;
    }

    // A register for a new value, other than `keep`.
    int TakeCacheRegister(int keep)
    {
        m_nextCacheRegister = (m_nextCacheRegister + 1) % kCacheRegisters;
        if (m_nextCacheRegister == keep)
            m_nextCacheRegister = (m_nextCacheRegister + 1) % kCacheRegisters;
        return m_nextCacheRegister;
    }

    // A write of `size` bytes to `variable`: cached doubles it overlaps are
    // gone (a double at v covers the slots of v and v - 1).
    void ForgetVariable(short variable, int size)
    {
        const int start = -4 * static_cast<int>(variable);
        for (short& cached : m_cachedVariable)
        {
            if (cached == kNoVariable)
                continue;
            const int cachedStart = -4 * static_cast<int>(cached);
            if (cachedStart < start + size && start < cachedStart + 8)
                cached = kNoVariable;
        }
    }

    void CacheVariable(short variable, int index)
    {
        ForgetVariable(variable, 8);
        m_cachedVariable[index] = variable;
    }

    // After the instruction at `pos`: what of the cache still holds.
    void UpdateCacheAfter(asUINT pos)
    {
        switch (OpAt(m_bc + pos))
        {
        // Nothing written to the frame, no cache register touched.
        case asBC_JitEntry:
        case asBC_SUSPEND:
        case asBC_PshC4:
        case asBC_PshC8:
        case asBC_PshV4:
        case asBC_PshV8:
        case asBC_PshVPtr:
        case asBC_PSF:
        case asBC_PopPtr:
        case asBC_LoadThisR:
        case asBC_CMPi:
        case asBC_CMPu:
        case asBC_CMPIi:
        case asBC_CMPIu:
        case asBC_CMPd:
        case asBC_CMPf:
        // Kept up to date by the instruction itself.
        case asBC_ADDd:
        case asBC_SUBd:
        case asBC_MULd:
        case asBC_RDR8:
        case asBC_CpyVtoV8: return;
        // One variable written.
        case asBC_IncVi:
        case asBC_DecVi:
        case asBC_SetV4:
        case asBC_CpyVtoV4:
        case asBC_RDR4:
        case asBC_ADDi:
        case asBC_SUBi:
        case asBC_MULi:
        case asBC_ADDIi:
        case asBC_SUBIi:
        case asBC_MULIi:
        case asBC_ADDf:
        case asBC_SUBf:
        case asBC_MULf: ForgetVariable(W(pos, 0), 4); return;
        case asBC_SetV8: ForgetVariable(W(pos, 0), 8); return;
        default: ClearCache(); return;
        }
    }

    void FloatImmediate(asUINT pos, SseOperation operation)
    {
        mov(eax, DWAfterTwoW(pos));
        movd(xmm1, eax);
        movss(xmm0, dword[Var(pos, 1)]);
        (this->*operation)(xmm0, xmm1);
        movss(dword[Var(pos, 0)], xmm0);
    }

    // Division by zero (and the float remainder by zero) is the VM's to
    // raise: return there before anything is written.
    void ExitIfFloatDivisorZero(asUINT pos, bool isDouble)
    {
        Xbyak::Label nonZero;
        xorps(xmm2, xmm2);
        if (isDouble)
            ucomisd(xmm1, xmm2);
        else
            ucomiss(xmm1, xmm2);
        jp(nonZero);
        je(ExitLabel(pos), T_NEAR);
        L(nonZero);
    }

    void FloatDivide(asUINT pos, bool isDouble)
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

    void FloatRemainder(asUINT pos, bool isDouble)
    {
        if (isDouble)
        {
            movsd(xmm1, qword[Var(pos, 2)]);
            ExitIfFloatDivisorZero(pos, true);
            movsd(xmm0, qword[Var(pos, 1)]);
            mov(rax, reinterpret_cast<std::uint64_t>(static_cast<double (*)(double, double)>(std::fmod)));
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
    void IntegerDivide(asUINT pos, bool wide, bool isSigned, bool remainder)
    {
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
        if (isSigned)
        {
            Xbyak::Label safe;
            if (wide)
            {
                cmp(rcx, -1);
                jne(safe);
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

    void IncrementThroughValueRegister(asEBCInstr op)
    {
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

    // The default array's layout, once one of the function's array calls
    // names an array type it can be read from.
    void FindArrayLayout()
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

    static bool IsJump(asEBCInstr op)
    {
        return (op >= asBC_JMP && op <= asBC_JNP) || op == asBC_JLowZ || op == asBC_JLowNZ;
    }

    // A handle copied into a variable (RefCpyV) and freed again (FREE)
    // within a run of code that the code runs itself holds an object that
    // something else holds for the whole run (a global, a variable or the
    // stack), since nothing in that run can let go of it: the reference the
    // pair takes and drops is left out. The run may hold loops: its jumps
    // stay inside it and nothing outside jumps into it, so it is only ever
    // entered at the copy and left at the FREE or to the VM. The variable
    // is only pushed in between (read, as an array's handle); wherever the
    // run returns to the VM, the reference is taken first, so the VM finds
    // what it would have made itself, and the VM does not enter the code
    // inside the run (Plan leaves those entries at 0), where the code would
    // free without a release.
    void FindHeldReferences()
    {
        std::vector<bool>& entered = m_jumpedTo;
        entered.assign(m_length + 1, false);
        for (asUINT pos : m_starts)
        {
            const asEBCInstr op = OpAt(m_bc + pos);
            if (IsJump(op))
            {
                const long long target = static_cast<long long>(pos) + 2 + static_cast<int>(DW(pos));
                if (target >= 0 && target <= static_cast<long long>(m_length))
                    entered[static_cast<std::size_t>(target)] = true;
            }
        }
        // Candidates: each copy with the FREE of its variable further down.
        std::map<asUINT, std::size_t> indexOf;
        for (std::size_t i = 0; i < m_starts.size(); ++i)
            indexOf.emplace(m_starts[i], i);
        for (std::size_t i = 0; i < m_starts.size(); ++i)
        {
            const asUINT pos = m_starts[i];
            if (OpAt(m_bc + pos) != asBC_RefCpyV)
                continue;
            const short variable = W(pos, 0);
            for (std::size_t j = i + 1; j < m_starts.size() && j <= i + kMaxHeldReferenceInstructions; ++j)
            {
                const asUINT at = m_starts[j];
                const asEBCInstr op = OpAt(m_bc + at);
                if (op == asBC_RET)
                    break;
                if (op == asBC_FREE && W(at, 0) == variable && QW(at) == QW(pos))
                {
                    if (IsClosedRun(pos, at))
                        m_heldReferences.push_back({pos, at, variable, QW(pos)});
                    break;
                }
                if (UsesVariable(at, variable) && op != asBC_PshVPtr)
                    break;
            }
        }
        // Every instruction between must run here, other pairs included:
        // drop pairs until that holds for all that are left.
        for (const HeldReference& held : m_heldReferences)
            m_supported[held.copy] = m_supported[held.free] = true;
        for (bool changed = true; changed;)
        {
            changed = false;
            for (auto it = m_heldReferences.begin(); it != m_heldReferences.end();)
            {
                bool runs = true;
                for (std::size_t j = indexOf[it->copy] + 1; runs && m_starts[j] != it->free; ++j)
                    runs = Supported(m_starts[j]);
                if (runs)
                {
                    ++it;
                    continue;
                }
                m_supported[it->copy] = m_supported[it->free] = false;
                it = m_heldReferences.erase(it);
                changed = true;
            }
        }
    }

    // Whether the code after `copy` up to `free` is only entered at its
    // start: no jump leaves it or lands in it from outside.
    bool IsClosedRun(asUINT copy, asUINT free) const
    {
        for (asUINT pos : m_starts)
        {
            if (!IsJump(OpAt(m_bc + pos)))
                continue;
            const long long target = static_cast<long long>(pos) + 2 + static_cast<int>(DW(pos));
            const bool from = copy < pos && pos < free;
            const bool into = target > copy && target <= free;
            if (from != into)
                return false;
        }
        return true;
    }

    // Whether the instruction reads or writes the variable at `variable`
    // through its word arguments (conservatively: any word argument that
    // names it).
    bool UsesVariable(asUINT pos, short variable) const
    {
        std::vector<short> words;
        WordArguments(pos, words);
        for (short word : words)
            if (word == variable)
                return true;
        return false;
    }

    // The innermost loops (a backward jump and the code up to it, all of
    // which the code runs itself, with no jump out) keep the variable they
    // step by IncVi in r14d while they run, when every other use of it is
    // a read the code can take from the register: the counter's store and
    // reload on each turn are the loop's longest chain otherwise. The
    // variable in the frame is brought up to date wherever the loop is
    // left, to the VM or past its end, and read again wherever it is
    // entered, by a jump, an entry from the VM or falling in.
    void FindLoopCounters()
    {
        std::map<asUINT, std::size_t> indexOf;
        for (std::size_t i = 0; i < m_starts.size(); ++i)
            indexOf.emplace(m_starts[i], i);
        for (std::size_t j = 0; j < m_starts.size(); ++j)
        {
            const asUINT back = m_starts[j];
            if (!IsJump(OpAt(m_bc + back)) || !Supported(back) || JumpTarget(back) > back)
                continue;
            const auto first = indexOf.find(JumpTarget(back));
            if (first == indexOf.end())
                continue;
            LoopCounter loop{first->first, back, 0, {}, {}};
            if (IsLoopWithCounter(first->second, j, loop) && (m_loops.empty() || m_loops.back().last < loop.first))
            {
                FindLoopRegisters(first->second, j, loop);
                m_loops.push_back(loop);
            }
        }
    }

    // Whether any instruction puts the address of one of the function's
    // own variables on the stack, in the value register or in a variable.
    // Without one, no pointer the code reads or writes through can reach
    // the frame, so a loop may keep variables in registers.
    bool TakesVariableAddresses() const
    {
        for (asUINT pos : m_starts)
        {
            switch (OpAt(m_bc + pos))
            {
            case asBC_PSF:
            case asBC_LDV:
            case asBC_VAR:
            case asBC_GETREF:
            case asBC_LoadVObjR: return true;
            default: break;
            }
        }
        return false;
    }

    // A variable operand of an instruction whose code can take it from a
    // loop's register: the word argument, its size and whether it is written.
    struct RegisterOperand
    {
        int index;
        int size;
        bool written;
    };

    // The operands of the instruction at `pos` that its code takes from a
    // register when the loop keeps them there; false for instructions that
    // only work on the frame.
    bool RegisterOperands(asUINT pos, std::vector<RegisterOperand>& operands) const
    {
        operands.clear();
        switch (OpAt(m_bc + pos))
        {
        case asBC_PshV4:
        case asBC_WRTV4:
        case asBC_CpyVtoR4:
        case asBC_CMPIi:
        case asBC_CMPIu: operands = {{0, 4, false}}; return true;
        case asBC_RDR4:
        case asBC_SetV4:
        case asBC_CpyRtoV4: operands = {{0, 4, true}}; return true;
        case asBC_IncVi:
        case asBC_DecVi: operands = {{0, 4, true}}; return true;
        case asBC_CpyVtoV4: operands = {{0, 4, true}, {1, 4, false}}; return true;
        case asBC_CMPi:
        case asBC_CMPu: operands = {{0, 4, false}, {1, 4, false}}; return true;
        case asBC_RDR8:
        case asBC_SetV8: operands = {{0, 8, true}}; return true;
        case asBC_WRTV8: operands = {{0, 8, false}}; return true;
        case asBC_CpyVtoV8: operands = {{0, 8, true}, {1, 8, false}}; return true;
        case asBC_ADDd:
        case asBC_SUBd:
        case asBC_MULd: operands = {{0, 8, true}, {1, 8, false}, {2, 8, false}}; return true;
        default: return false;
        }
    }

    // The word arguments that may name variables (conservatively: every
    // word argument of the instruction).
    void WordArguments(asUINT pos, std::vector<short>& words) const
    {
        words.clear();
        switch (asBCInfo[OpAt(m_bc + pos)].type)
        {
        case asBCTYPE_wW_rW_rW_ARG: words = {W(pos, 0), W(pos, 1), W(pos, 2)}; return;
        case asBCTYPE_wW_rW_ARG:
        case asBCTYPE_wW_rW_DW_ARG:
        case asBCTYPE_rW_rW_ARG:
        case asBCTYPE_wW_W_ARG:
        case asBCTYPE_rW_W_DW_ARG: words = {W(pos, 0), W(pos, 1)}; return;
        case asBCTYPE_W_ARG:
        case asBCTYPE_wW_ARG:
        case asBCTYPE_rW_ARG:
        case asBCTYPE_rW_DW_ARG:
        case asBCTYPE_wW_QW_ARG:
        case asBCTYPE_wW_DW_ARG:
        case asBCTYPE_rW_QW_ARG:
        case asBCTYPE_W_DW_ARG:
        case asBCTYPE_rW_DW_DW_ARG: words = {W(pos, 0)}; return;
        default: return;
        }
    }

    // Beside its counter, a loop keeps in registers the variables whose
    // every use in it is an operand the code can take from a register, of
    // one size, overlapping no other variable the loop uses, and holds the
    // buffer of each array variable it only pushes (nothing in the loop can
    // resize an array: the calls it makes itself are math and element
    // reads). The frame holds stale values while the loop runs: the
    // registers are written back wherever the loop is left (past its end,
    // or to the VM, SUSPEND polls included) and around native calls, and
    // loaded wherever it is entered, so the VM finds the frame as it would
    // have made it.
    void FindLoopRegisters(std::size_t firstIndex, std::size_t lastIndex, LoopCounter& loop) const
    {
        if (m_takesVariableAddresses)
            return;
        struct Use
        {
            short variable;
            int size;
            bool written;
            bool array;
            bool pinned;
        };
        std::vector<Use> uses;
        // Bytes of the frame the loop touches in ways a register cannot
        // stand in for, as [start, end) offsets from the frame pointer.
        std::vector<std::pair<int, int>> pinned;
        const auto range = [](short variable, int size) {
            const int start = -4 * static_cast<int>(variable);
            return std::make_pair(start, start + size);
        };
        const auto note = [&uses](short variable, int size, bool written, bool array) {
            for (Use& use : uses)
            {
                if (use.variable != variable)
                    continue;
                if (use.size != size || use.array != array)
                    use.pinned = true;
                use.written = use.written || written;
                return;
            }
            uses.push_back({variable, size, written, array, false});
        };
        std::vector<RegisterOperand> operands;
        std::vector<short> words;
        for (std::size_t i = firstIndex; i <= lastIndex; ++i)
        {
            const asUINT at = m_starts[i];
            if (RegisterOperands(at, operands))
            {
                for (const RegisterOperand& operand : operands)
                    if (W(at, operand.index) != loop.variable)
                        note(W(at, operand.index), operand.size, operand.written, false);
                continue;
            }
            if (OpAt(m_bc + at) == asBC_PshVPtr && W(at, 0) != loop.variable)
            {
                note(W(at, 0), 8, false, true);
                continue;
            }
            // Their word is an offset; LoadThisR reads variable 0.
            if (OpAt(m_bc + at) == asBC_ADDSi)
                continue;
            if (OpAt(m_bc + at) == asBC_LoadThisR)
            {
                pinned.push_back(range(0, 8));
                continue;
            }
            WordArguments(at, words);
            for (short word : words)
                pinned.push_back(range(word, 8));
        }
        pinned.push_back(range(loop.variable, 4));
        const auto overlaps = [](std::pair<int, int> a, std::pair<int, int> b) {
            return a.first < b.second && b.first < a.second;
        };
        int gprs = 0;
        int xmms = 0;
        for (const Use& use : uses)
        {
            bool free = !use.pinned && !(use.array && use.written);
            for (std::size_t k = 0; free && k < pinned.size(); ++k)
                free = !overlaps(range(use.variable, use.size), pinned[k]);
            for (std::size_t k = 0; free && k < uses.size(); ++k)
                free = uses[k].variable == use.variable ||
                       !overlaps(range(use.variable, use.size), range(uses[k].variable, uses[k].size));
            if (!free)
                continue;
            if (use.array)
            {
                if (m_arrayLayout.valid && gprs < kLoopGprs &&
                    m_arrayLayout.lengthOffset + 4 <= static_cast<int>(sizeof kNoArrayBuffer))
                    loop.arrays.push_back({use.variable, gprs++});
            }
            else if (use.size == 4 && gprs < kLoopGprs)
                loop.values.push_back({use.variable, 4, gprs++, use.written});
            else if (use.size == 8 && xmms < kLoopXmms)
                loop.values.push_back({use.variable, 8, xmms++, use.written});
        }
        if (loop.HasRegisters() && gprs + 2 <= kLoopGprs && ReadsMemberBoundOnce(firstIndex, lastIndex, loop.boundLoad))
        {
            loop.objectReg = gprs++;
            loop.boundReg = gprs++;
        }
    }

    // Whether the loop reads one member of the object in variable 0
    // (LoadThisR falling into RDR4) that nothing in it can change: it makes
    // no call but element reads, assigns no handle, writes variable 0 in no
    // way, and writes memory only through an element's address, into the
    // array's own buffer, never an object's member storage. Anything else a
    // turn does stays in the frame or on the stack.
    bool ReadsMemberBoundOnce(std::size_t firstIndex, std::size_t lastIndex, asUINT& load) const
    {
        int loads = 0;
        // The value register holds the address of the element just read.
        bool element = false;
        std::vector<short> words;
        for (std::size_t i = firstIndex; i <= lastIndex; ++i)
        {
            const asUINT at = m_starts[i];
            const asEBCInstr op = OpAt(m_bc + at);
            if (m_jumpedTo[at])
                element = false;
            switch (op)
            {
            case asBC_LoadThisR:
                if (i == lastIndex || OpAt(m_bc + m_starts[i + 1]) != asBC_RDR4 || m_jumpedTo[m_starts[i + 1]])
                    return false;
                load = at;
                ++loads;
                element = false;
                continue;
            case asBC_Thiscall1:
                // Translated only as an element read (see Translatable).
                element = true;
                continue;
            case asBC_WRTV1:
            case asBC_WRTV2:
            case asBC_WRTV4:
            case asBC_WRTV8:
                if (!element)
                    return false;
                break;
            case asBC_SUSPEND:
            case asBC_JitEntry:
            case asBC_PshC4:
            case asBC_PshV4:
            case asBC_PshVPtr:
            case asBC_PshRPtr:
            case asBC_PopPtr:
            case asBC_ADDSi:
            case asBC_RDSPtr:
            case asBC_RDR1:
            case asBC_RDR2:
            case asBC_RDR4:
            case asBC_RDR8:
            case asBC_IncVi:
            case asBC_DecVi:
            case asBC_SetV4:
            case asBC_SetV8:
            case asBC_CpyVtoV4:
            case asBC_CpyVtoV8:
            case asBC_ADDi:
            case asBC_SUBi:
            case asBC_MULi:
            case asBC_ADDd:
            case asBC_SUBd:
            case asBC_MULd:
            case asBC_DIVd:
            case asBC_CMPi:
            case asBC_CMPu:
            case asBC_CMPIi:
            case asBC_CMPIu:
            case asBC_CMPd:
            case asBC_JMP:
            case asBC_JZ:
            case asBC_JNZ:
            case asBC_JS:
            case asBC_JNS:
            case asBC_JP:
            case asBC_JNP: break;
            default: return false;
            }
            if (!KeepsValueRegister(op))
                element = false;
            // Their word is an offset.
            if (op == asBC_ADDSi)
                continue;
            WordArguments(at, words);
            for (short word : words)
                if (-4 * static_cast<int>(word) < static_cast<int>(sizeof(void*)) &&
                    -4 * static_cast<int>(word) + 8 > 0)
                    return false;
        }
        return loads == 1;
    }

    // The register a loop keeps the bound read at `pos` in, if it does.
    bool BoundRegister(asUINT pos, Xbyak::Reg32& reg) const
    {
        const LoopCounter* loop = LoopAround(pos);
        if (loop == nullptr || loop->boundReg < 0 ||
            pos != loop->boundLoad + static_cast<asUINT>(InstructionSize(asBC_LoadThisR)))
            return false;
        reg = LoopGpr32(loop->boundReg);
        return true;
    }

    static Xbyak::Reg32 LoopGpr32(int index) { return Xbyak::Reg32(8 + index); }
    static Xbyak::Reg64 LoopGpr64(int index) { return Xbyak::Reg64(8 + index); }
    static Xbyak::Xmm LoopXmm(int index) { return Xbyak::Xmm(3 + index); }

    // Every way into a loop: the counter, the values and the array buffers
    // from the frame. Uses rdi and rsi, nothing else.
    void LoadLoopRegisters(const LoopCounter& loop)
    {
        mov(r14d, dword[Var(loop.variable)]);
        LoadLoopValues(loop);
    }

    void LoadLoopValues(const LoopCounter& loop)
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

    // Every way out of a loop: what it changed, back to the frame.
    void StoreLoopRegisters(const LoopCounter& loop)
    {
        mov(dword[Var(loop.variable)], r14d);
        StoreLoopValues(loop);
    }

    void StoreLoopValues(const LoopCounter& loop)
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
    void BeforeNativeCall(asUINT pos)
    {
        if (const LoopCounter* loop = LoopAround(pos))
            StoreLoopValues(*loop);
    }
    void AfterNativeCall(asUINT pos)
    {
        if (const LoopCounter* loop = LoopAround(pos))
            LoadLoopValues(*loop);
    }

    bool InRegisterLoop(asUINT pos) const
    {
        const LoopCounter* loop = LoopAround(pos);
        return loop != nullptr && loop->HasRegisters();
    }

    const LoopValue* LoopValueOf(asUINT pos, int index, int size) const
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
    bool IntRegister(asUINT pos, int index, Xbyak::Reg32& reg) const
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

    bool DoubleRegister(asUINT pos, int index, Xbyak::Xmm& reg) const
    {
        if (const LoopValue* value = LoopValueOf(pos, index, 8))
        {
            reg = LoopXmm(value->reg);
            return true;
        }
        return false;
    }

    bool HeldArrayRegister(asUINT pos, Xbyak::Reg64& reg) const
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

    void LoadInt(const Xbyak::Reg32& to, asUINT pos, int index)
    {
        Xbyak::Reg32 reg;
        if (!IntRegister(pos, index, reg))
            mov(to, dword[Var(pos, index)]);
        else if (reg.getIdx() != to.getIdx())
            mov(to, reg);
    }
    void StoreInt(asUINT pos, int index, const Xbyak::Reg32& from)
    {
        Xbyak::Reg32 reg;
        if (!IntRegister(pos, index, reg))
            mov(dword[Var(pos, index)], from);
        else if (reg.getIdx() != from.getIdx())
            mov(reg, from);
    }
    void CompareInt(const Xbyak::Reg32& left, asUINT pos, int index)
    {
        Xbyak::Reg32 reg;
        if (IntRegister(pos, index, reg))
            cmp(left, reg);
        else
            cmp(left, dword[Var(pos, index)]);
    }
    void LoadDouble(const Xbyak::Xmm& to, asUINT pos, int index)
    {
        Xbyak::Xmm reg;
        if (!DoubleRegister(pos, index, reg))
            movsd(to, qword[Var(pos, index)]);
        else if (reg.getIdx() != to.getIdx())
            movapd(to, reg);
    }
    void StoreDouble(asUINT pos, int index, const Xbyak::Xmm& from)
    {
        Xbyak::Xmm reg;
        if (!DoubleRegister(pos, index, reg))
            movsd(qword[Var(pos, index)], from);
        else if (reg.getIdx() != from.getIdx())
            movapd(reg, from);
    }

    // Double arithmetic inside a loop that keeps registers: operands from
    // their registers or the frame, never from the cache (its registers
    // may hold the loop's values).
    void Double3InLoop(asUINT pos, SseOperation operation)
    {
        Xbyak::Xmm result, right;
        const bool resultKept = DoubleRegister(pos, 0, result);
        const bool rightKept = DoubleRegister(pos, 2, right);
        const Xbyak::Xmm work = resultKept && !(rightKept && right.getIdx() == result.getIdx()) ? result : xmm0;
        LoadDouble(work, pos, 1);
        if (rightKept)
            (this->*operation)(work, right);
        else
            (this->*operation)(work, qword[Var(pos, 2)]);
        StoreDouble(pos, 0, work);
    }

    bool IsLoopWithCounter(std::size_t firstIndex, std::size_t lastIndex, LoopCounter& loop) const
    {
        bool found = false;
        for (std::size_t i = firstIndex; i <= lastIndex; ++i)
        {
            const asUINT at = m_starts[i];
            const asEBCInstr op = OpAt(m_bc + at);
            if (!Supported(at))
                return false;
            if (IsJump(op) && at != loop.last)
            {
                const asUINT target = JumpTarget(at);
                // Forward only, and inside.
                if (target <= at || target > loop.last)
                    return false;
            }
            if (op == asBC_IncVi && !found)
            {
                loop.variable = W(at, 0);
                found = true;
            }
        }
        if (!found)
            return false;
        for (std::size_t i = firstIndex; i <= lastIndex; ++i)
            if (UsesVariable(m_starts[i], loop.variable) && !ReadsCounterFromRegister(m_starts[i], loop.variable))
                return false;
        return true;
    }

    // The uses of a counter that the code takes from r14d.
    bool ReadsCounterFromRegister(asUINT pos, short variable) const
    {
        switch (OpAt(m_bc + pos))
        {
        case asBC_IncVi:
        case asBC_PshV4:
        case asBC_CMPIi:
        case asBC_CMPIu: return true;
        case asBC_CMPi:
        case asBC_CMPu: return true;
        case asBC_CpyVtoV4: return W(pos, 0) != variable;
        default: return false;
        }
    }

    const LoopCounter* LoopAround(asUINT pos) const
    {
        for (const LoopCounter& loop : m_loops)
            if (loop.first <= pos && pos <= loop.last)
                return &loop;
        return nullptr;
    }
    const LoopCounter* LoopStartingAt(asUINT pos) const
    {
        const LoopCounter* loop = LoopAround(pos);
        return loop != nullptr && loop->first == pos ? loop : nullptr;
    }
    const LoopCounter* LoopEndingAt(asUINT pos) const
    {
        const LoopCounter* loop = LoopAround(pos);
        return loop != nullptr && loop->last == pos ? loop : nullptr;
    }

    // Where code at `from` goes to reach `target`: into a counted loop from
    // outside it, through a stub that loads the counter.
    const Xbyak::Label& LabelFrom(asUINT from, asUINT target)
    {
        const LoopCounter* loop = LoopAround(target);
        if (loop == nullptr || LoopAround(from) == loop)
            return m_labels[target];
        auto found = m_loopEntries.find(target);
        if (found == m_loopEntries.end())
        {
            m_loopEntryLabels.emplace_back();
            found = m_loopEntries.emplace(target, &m_loopEntryLabels.back()).first;
        }
        return *found->second;
    }

    // The 32-bit operand of variable `index` of the instruction at `pos`:
    // the register for a counter in its loop.
    bool InCounter(asUINT pos, int index) const
    {
        const LoopCounter* loop = LoopAround(pos);
        return loop != nullptr && W(pos, index) == loop->variable;
    }

    bool HoldsReference(asUINT pos) const
    {
        for (const HeldReference& held : m_heldReferences)
            if (held.copy < pos && pos <= held.free)
                return true;
        return false;
    }

    // Before returning to the VM at `pos`: the references left out for the
    // held objects at that point.
    void TakeHeldReferences(asUINT pos)
    {
        for (const HeldReference& held : m_heldReferences)
        {
            if (!(held.copy < pos && pos <= held.free))
                continue;
            mov(rdi, reinterpret_cast<std::uint64_t>(m_engine));
            mov(rsi, qword[r12 - 4 * static_cast<int>(held.variable)]);
            mov(rdx, held.type);
            mov(rax, reinterpret_cast<std::uint64_t>(&AddRefHeldObject));
            call(rax);
        }
    }

    // The array's buffer, its element count checked against the index,
    // straight from the array: nothing to keep in step with the VM, so it
    // holds across returns to the VM and calls that resize the array. A
    // null array or buffer, or an index past the end, returns to the VM
    // at the call, which raises the exception.
    void EmitInlineArrayAccess(asUINT pos, const NativeCall& native)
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
    bool IsFusedArrayRead(asUINT index, asUINT array, asUINT call) const
    {
        if (OpAt(m_bc + index) != asBC_PshV4 || OpAt(m_bc + array) != asBC_PshVPtr ||
            OpAt(m_bc + call) != asBC_Thiscall1 || !Supported(index) || !Supported(array) || !Supported(call) ||
            m_jumpedTo[array] || m_jumpedTo[call] || LoopAround(array) != LoopAround(index) ||
            LoopAround(call) != LoopAround(index))
            return false;
        for (asUINT target : m_entryTargets)
            if (target == array || target == call)
                return false;
        const NativeCall native = CallAt(call);
        return native.kind == NativeCallKind::ArrayIndex && IsInlineArrayAccess(native);
    }

    // As EmitInlineArrayAccess, reading the index and the array from their
    // variables; anything the VM must see returns to it before the pushes.
    void EmitFusedArrayRead(asUINT index, asUINT array, asUINT call)
    {
        const NativeCall native = CallAt(call);
        const Xbyak::Label& exit = ExitLabel(index);
        if (Xbyak::Reg64 held; HeldArrayRegister(array, held))
        {
            // The buffer held for the loop; a null array's has no elements.
            // An index kept in a register is used from there: every write
            // to it is 32-bit, so its upper half is zero.
            Xbyak::Reg32 index32;
            if (!IntRegister(index, 0, index32))
            {
                LoadInt(esi, index, 0);
                index32 = esi;
            }
            cmp(index32, dword[held + m_arrayLayout.lengthOffset]);
            jae(exit, T_NEAR);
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
    // Thiscall1 opIndex` that only fall into each other: an element of an
    // array held by a member of an object (`data.samples[channel]`), read
    // without the pushes. The number of instructions, or 0.
    std::size_t FusedMemberArrayRead(std::size_t i) const
    {
        const asEBCInstr ops[] = {asBC_PshV4, asBC_PshVPtr, asBC_ADDSi, asBC_RDSPtr};
        constexpr std::size_t kLead = sizeof(ops) / sizeof(ops[0]);
        if (i + kLead >= m_starts.size())
            return 0;
        for (std::size_t k = 0; k < kLead; ++k)
            if (OpAt(m_bc + m_starts[i + k]) != ops[k])
                return 0;
        std::size_t count = kLead;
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
    void EmitFusedMemberArrayRead(std::size_t i, std::size_t count)
    {
        const asUINT index = m_starts[i];
        const asUINT object = m_starts[i + 1];
        const asUINT member = m_starts[i + 2];
        const asUINT call = m_starts[i + count - 1];
        const bool holds = count == 6;
        const NativeCall native = CallAt(call);
        const Xbyak::Label& exit = ExitLabel(index);
        mov(rax, qword[Var(object, 0)]);
        test(rax, rax);
        jz(exit, T_NEAR);
        if (const int offset = W(member, 0); offset != 0)
        {
            add(rax, offset);
            jz(exit, T_NEAR);
        }
        mov(rdi, qword[rax]);
        test(rdi, rdi);
        jz(exit, T_NEAR);
        if (holds)
        {
            cmp(qword[Var(m_starts[i + 4], 0)], 0);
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
            const short held = W(m_starts[i + 4], 0);
            mov(qword[Var(held)], rdi);
            ForgetVariable(held, 8);
        }
        SetValuePointer(r15);
    }

    // `PshRPtr; [RDSPtr;] RefCpyV held; Thiscall1 opIndex` that only fall
    // into each other, the index pushed before: an element of the array the
    // value register points to (or to a handle of, with RDSPtr), held for
    // the run (`samples[channel][i]`), read without the push. The number of
    // instructions, or 0.
    std::size_t FusedHeldElementRead(std::size_t i) const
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

    // As EmitFusedMemberArrayRead, the array from r15 when it holds the
    // value register (`inR15`), the index popped from the stack.
    void EmitFusedHeldElementRead(std::size_t i, std::size_t count, bool inR15)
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
        cmp(qword[Var(held)], 0);
        jne(exit, T_NEAR);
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
        add(r13, 4);
        SetValuePointer(r15);
    }

    // An integer compare that only falls into a conditional jump on its
    // result: the jump takes the compare's flags. The value register still
    // gets the three-way result, as the VM leaves it.
    bool IsFusedCompareJump(asUINT compare, asUINT jump) const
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

    void EmitFusedCompareJump(asUINT compare, asUINT jump)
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
    void StoreCompareKeepingFlags(bool isSigned)
    {
        CompareResultFromFlags(isSigned);
        lea(rsi, ptr[rsi + rax]);
        mov(qword[ValueRegister()], rsi);
    }

    // -1, 0 or 1 in rax from the flags of an integer compare, which stay.
    void CompareResultFromFlags(bool isSigned)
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
    bool HeadStoresCompare(const LoopCounter& loop, int& result) const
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
    bool KeepsHeadCompare(std::size_t i) const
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
    void StoreHeadCompare(int result)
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

    void WriteHeadCompare()
    {
        StoreHeadCompare(m_headCompare);
        m_headCompare = kNoHeadCompare;
    }

    // The value register's pointer in m_valueBase: r15 where a straight run
    // has just put it there (the value register is written as well, for the
    // VM), else rcx loaded from the value register.
    void LoadValuePointer()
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
    void SetValuePointer(const Xbyak::Reg64& value)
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
    bool ReachedWithValueInR15(asUINT pos) const
    {
        const LoopCounter* loop = LoopAround(pos);
        if (loop == nullptr || loop->first == pos || !loop->HasRegisters())
            return false;
        for (asUINT from : m_starts)
            if (IsJump(OpAt(m_bc + from)) && JumpTarget(from) == pos && LoopAround(from) == loop)
                return false;
        return true;
    }

    void WriteValueRegisterBack()
    {
        if (!m_valuePending)
            return;
        mov(qword[ValueRegister()], r15);
        m_valuePending = false;
    }

    // Instructions whose code neither reads the value register from memory
    // nor writes it, jumps, calls or leaves without the exit writing it back
    // (see ExitLabel): a pointer waiting in r15 stays there across them.
    static bool KeepsValueRegisterPending(asEBCInstr op)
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
    static bool KeepsValueRegister(asEBCInstr op)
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

    bool IsInlineArrayAccess(const NativeCall& native) const
    {
        if (!m_arrayLayout.valid)
            return false;
        return native.kind == NativeCallKind::ArrayLength ||
               (native.kind == NativeCallKind::ArrayIndex && native.elementSize != 0);
    }

    void EmitNativeCall(asUINT pos)
    {
        const NativeCall native = CallAt(pos);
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
        mov(rax, reinterpret_cast<std::uint64_t>(native.address));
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
            test(rax, rax);
            jz(ExitLabel(pos), T_NEAR);
            mov(qword[ValueRegister()], rax);
            add(r13, 12);
            break;
        case NativeCallKind::ArrayLength:
            test(rax, rax);
            js(ExitLabel(pos), T_NEAR);
            mov(dword[ValueRegister()], eax);
            add(r13, 8);
            break;
        case NativeCallKind::None: break;
        }
    }

    void Emit(asUINT pos)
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
            mov(rax, qword[Var(pos, 0)]);
            PushQword(rax);
            break;
        case asBC_PSF:
            lea(rax, ptr[Var(pos, 0)]);
            PushQword(rax);
            break;
        case asBC_PshNull:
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
            if (!held)
                mov(rax, qword[r12]);
            test(object, object);
            jz(ExitLabel(pos), T_NEAR);
            lea(r15, ptr[object + static_cast<int>(W(pos, 0))]);
            SetValuePointer(r15);
            break;
        }

        case asBC_JMP: jmp(LabelFrom(pos, JumpTarget(pos)), T_NEAR); break;
        case asBC_JZ: JumpIf(pos, &CGenerator::jz, false); break;
        case asBC_JNZ: JumpIf(pos, &CGenerator::jnz, false); break;
        case asBC_JS: JumpIf(pos, &CGenerator::jl, false); break;
        case asBC_JNS: JumpIf(pos, &CGenerator::jge, false); break;
        case asBC_JP: JumpIf(pos, &CGenerator::jg, false); break;
        case asBC_JNP: JumpIf(pos, &CGenerator::jle, false); break;
        case asBC_JLowZ: JumpIf(pos, &CGenerator::jz, true); break;
        case asBC_JLowNZ: JumpIf(pos, &CGenerator::jnz, true); break;
        case asBC_TZ: TestValue(&CGenerator::setz); break;
        case asBC_TNZ: TestValue(&CGenerator::setnz); break;
        case asBC_TS: TestValue(&CGenerator::setl); break;
        case asBC_TNS: TestValue(&CGenerator::setge); break;
        case asBC_TP: TestValue(&CGenerator::setg); break;
        case asBC_TNP: TestValue(&CGenerator::setle); break;

        case asBC_NEGi: neg(dword[Var(pos, 0)]); break;
        case asBC_NEGi64: neg(qword[Var(pos, 0)]); break;
        case asBC_NEGf: xor_(dword[Var(pos, 0)], 0x80000000); break;
        case asBC_NEGd: btc(qword[Var(pos, 0)], 63); break;
        case asBC_IncVi:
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
        case asBC_DECd: IncrementThroughValueRegister(op); break;
        case asBC_BNOT: not_(dword[Var(pos, 0)]); break;
        case asBC_BNOT64: not_(qword[Var(pos, 0)]); break;
        case asBC_BAND: ThreeOperand32(pos, &CGenerator::and_); break;
        case asBC_BOR: ThreeOperand32(pos, &CGenerator::or_); break;
        case asBC_BXOR: ThreeOperand32(pos, &CGenerator::xor_); break;
        case asBC_BAND64: ThreeOperand64(pos, &CGenerator::and_); break;
        case asBC_BOR64: ThreeOperand64(pos, &CGenerator::or_); break;
        case asBC_BXOR64: ThreeOperand64(pos, &CGenerator::xor_); break;
        case asBC_BSLL: Shift32(pos, &CGenerator::shl); break;
        case asBC_BSRL: Shift32(pos, &CGenerator::shr); break;
        case asBC_BSRA: Shift32(pos, &CGenerator::sar); break;
        case asBC_BSLL64: Shift64(pos, &CGenerator::shl); break;
        case asBC_BSRL64: Shift64(pos, &CGenerator::shr); break;
        case asBC_BSRA64: Shift64(pos, &CGenerator::sar); break;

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

        case asBC_SetV1: mov(byte[Var(pos, 0)], static_cast<std::uint8_t>(DWAfterW(pos))); break;
        case asBC_SetV2: mov(word[Var(pos, 0)], static_cast<std::uint16_t>(DWAfterW(pos))); break;
        case asBC_SetV4:
            if (Xbyak::Reg32 kept; IntRegister(pos, 0, kept))
                mov(kept, DWAfterW(pos));
            else
                mov(dword[Var(pos, 0)], DWAfterW(pos));
            break;
        case asBC_SetV8:
            mov(rax, QW(pos));
            if (Xbyak::Xmm kept; DoubleRegister(pos, 0, kept))
                movq(kept, rax);
            else
                mov(qword[Var(pos, 0)], rax);
            break;
        case asBC_SetG4:
            mov(rcx, QW(pos));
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
            const int source = CachedVariable(W(pos, 1));
            const int copy = TakeCacheRegister(source);
            if (source < 0)
                movsd(CacheXmm(copy), qword[Var(pos, 1)]);
            else
                movapd(CacheXmm(copy), CacheXmm(source));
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
            mov(rax, QW(pos));
            mov(qword[ValueRegister()], rax);
            break;
        case asBC_LDV:
            lea(rax, ptr[Var(pos, 0)]);
            mov(qword[ValueRegister()], rax);
            break;
        case asBC_LdGRdR4:
            mov(rcx, static_cast<std::uint64_t>(m_bc[pos + 1]) | (static_cast<std::uint64_t>(m_bc[pos + 2]) << 32));
            mov(qword[ValueRegister()], rcx);
            mov(eax, dword[rcx]);
            mov(dword[Var(pos, 0)], eax);
            break;

        case asBC_iTOf:
            cvtsi2ss(xmm0, dword[Var(pos, 0)]);
            movss(dword[Var(pos, 0)], xmm0);
            break;
        case asBC_uTOf:
            mov(eax, dword[Var(pos, 0)]);
            cvtsi2ss(xmm0, rax);
            movss(dword[Var(pos, 0)], xmm0);
            break;
        case asBC_fTOi:
            cvttss2si(eax, dword[Var(pos, 0)]);
            mov(dword[Var(pos, 0)], eax);
            break;
        case asBC_sbTOi:
        case asBC_ubTOi:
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
            mov(eax, dword[Var(pos, 1)]);
            mov(dword[Var(pos, 0)], eax);
            break;
        case asBC_uTOi64:
            mov(eax, dword[Var(pos, 1)]);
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

        case asBC_ADDi: ThreeOperand32(pos, &CGenerator::add); break;
        case asBC_SUBi: ThreeOperand32(pos, &CGenerator::sub); break;
        case asBC_MULi:
            mov(eax, dword[Var(pos, 1)]);
            imul(eax, dword[Var(pos, 2)]);
            mov(dword[Var(pos, 0)], eax);
            break;
        case asBC_ADDi64: ThreeOperand64(pos, &CGenerator::add); break;
        case asBC_SUBi64: ThreeOperand64(pos, &CGenerator::sub); break;
        case asBC_MULi64:
            mov(rax, qword[Var(pos, 1)]);
            imul(rax, qword[Var(pos, 2)]);
            mov(qword[Var(pos, 0)], rax);
            break;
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

        case asBC_ADDf: Float3(pos, &CGenerator::addss); break;
        case asBC_SUBf: Float3(pos, &CGenerator::subss); break;
        case asBC_MULf: Float3(pos, &CGenerator::mulss); break;
        case asBC_DIVf: FloatDivide(pos, false); break;
        case asBC_MODf: FloatRemainder(pos, false); break;
        case asBC_ADDd: Double3(pos, &CGenerator::addsd); break;
        case asBC_SUBd: Double3(pos, &CGenerator::subsd); break;
        case asBC_MULd: Double3(pos, &CGenerator::mulsd); break;
        case asBC_DIVd: FloatDivide(pos, true); break;
        case asBC_MODd: FloatRemainder(pos, true); break;
        case asBC_ADDIf: FloatImmediate(pos, &CGenerator::addss); break;
        case asBC_SUBIf: FloatImmediate(pos, &CGenerator::subss); break;
        case asBC_MULIf: FloatImmediate(pos, &CGenerator::mulss); break;

        case asBC_CALLSYS:
        case asBC_Thiscall1: EmitNativeCall(pos); break;
        // Only the pairs FindHeldReferences kept are translated. A variable
        // that still holds an object is the VM's to release.
        case asBC_RefCpyV:
            cmp(qword[Var(pos, 0)], 0);
            jne(ExitLabel(pos), T_NEAR);
            mov(rax, qword[r13]);
            mov(qword[Var(pos, 0)], rax);
            break;
        case asBC_FREE: mov(qword[Var(pos, 0)], 0); break;
        default: break;
        }
    }

    asIScriptEngine* m_engine;
    asDWORD* m_bc;
    asUINT m_length;
    std::vector<Xbyak::Label> m_labels;
    std::vector<bool> m_isStart;
    std::vector<bool> m_supported;
    std::vector<asUINT> m_starts;
    std::vector<asUINT> m_entryTargets;
    ArrayLayout m_arrayLayout;
    // A handle copy and its FREE whose reference is left out.
    struct HeldReference
    {
        asUINT copy;
        asUINT free;
        short variable;
        asQWORD type;
    };
    std::vector<HeldReference> m_heldReferences;
    std::vector<LoopCounter> m_loops;
    bool m_takesVariableAddresses = false;
    // Where a jump lands.
    std::vector<bool> m_jumpedTo;
    // While the code is generated: whether r15 holds the value register's
    // 64 bits at this point of a straight run, and whether the instruction
    // being emitted has just put them there.
    bool m_valueInR15 = false;
    Xbyak::Reg64 m_valueBase = Xbyak::util::rcx;
    bool m_wroteR15 = false;
    // Inside loops that keep registers: whether the pointer an element read
    // or LoadThisR sets goes to r15 only (see SetValuePointer), and whether
    // the value register now waits for r15 to be written back.
    bool m_deferValueStore = false;
    bool m_valuePending = false;
    // At the head of a loop whose turns leave one compare result (see
    // HeadStoresCompare), until an instruction replaces it: the value
    // register the VM would hold is r15's high dword over that result,
    // written only by the ways out and before anything else.
    int m_headCompare = kNoHeadCompare;
    std::vector<bool> m_isEntryTarget;
    // The variable each of xmm8 to xmm15 holds (see Double3).
    short m_cachedVariable[kCacheRegisters] = {};
    int m_nextCacheRegister = 0;
    std::list<Xbyak::Label> m_loopEntryLabels;
    std::map<asUINT, Xbyak::Label*> m_loopEntries;
    std::list<Xbyak::Label> m_outOfLineLabels;
    // Each exit's label, where the VM takes over, whether the value
    // register is to be written from r15 first, and the compare result it
    // is to be written with (see m_headCompare).
    std::vector<std::tuple<Xbyak::Label*, asUINT, bool, int>> m_outOfLineExits;
    Xbyak::Label m_exit;
    Xbyak::Label m_table;
};

} // namespace

std::size_t CByteCodeTranslator::CodeSizeFor(asUINT length)
{
    if (length == 0 || length > kMaxByteCodeLength)
        return 0;
    return kFixedCodeBytes + kCodeBytesPerDword * length;
}

bool CByteCodeTranslator::IsWorthTranslating(asIScriptFunction* function)
{
    asUINT length = 0;
    asDWORD* bc = function != nullptr ? function->GetByteCode(&length) : nullptr;
    if (bc == nullptr || CodeSizeFor(length) == 0)
        return false;
    try
    {
        // Planning writes no code: a buffer of one byte does.
        unsigned char none = 0;
        CGenerator generator(function, bc, length, &none, sizeof none);
        std::vector<EntryArgument> entries;
        return generator.Plan(entries);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

bool CByteCodeTranslator::Translate(asIScriptFunction* function, void* buffer, std::size_t size,
                                    std::vector<EntryArgument>& entries)
{
    entries.clear();
    if (function == nullptr || buffer == nullptr)
        return false;
    asUINT length = 0;
    asDWORD* bc = function->GetByteCode(&length);
    if (bc == nullptr || CodeSizeFor(length) == 0 || size < CodeSizeFor(length))
        return false;
    try
    {
        CGenerator generator(function, bc, length, buffer, size);
        if (!generator.Plan(entries))
            return false;
        generator.Generate();
        generator.ready(Xbyak::CodeArray::PROTECT_RW);
        return true;
    }
    catch (const Xbyak::Error&)
    {
        entries.clear();
        return false;
    }
    catch (const std::bad_alloc&)
    {
        entries.clear();
        return false;
    }
}

} // namespace Platform::AngelScriptJIT
