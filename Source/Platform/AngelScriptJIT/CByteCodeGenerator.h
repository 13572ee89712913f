#pragma once

#include "Platform/AngelScriptJIT/CByteCodeTranslator.h"
#include "Platform/AngelScriptJIT/JITNativeCalls.h"

#include <angelscript.h>
#include <xbyak/xbyak.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <list>
#include <map>
#include <tuple>
#include <vector>

namespace Platform::AngelScriptJIT
{

inline AngelScript::asEBCInstr OpAt(const AngelScript::asDWORD* bc)
{
    return static_cast<AngelScript::asEBCInstr>(*reinterpret_cast<const AngelScript::asBYTE*>(bc));
}

// The size in dwords of an instruction with its arguments; 0 for an unknown one.
inline int InstructionSize(AngelScript::asEBCInstr op)
{
    if (static_cast<int>(op) >= AngelScript::asBC_MAXBYTECODE)
        return 0;
    return AngelScript::asBCTypeSize[AngelScript::asBCInfo[op].type];
}

// Stands in for the buffer of a null array, or of one without a buffer, in a
// loop that holds an array's buffer in a register: its element count is 0,
// so every index is out of range and the VM raises the exception.
extern const unsigned char kNoArrayBuffer[64];

// Writes the code of one script function (see CByteCodeTranslator).
//
// Registers while the code runs: rbx the VM's registers, r12 the frame
// pointer, r13 the stack pointer, r14d the counter of the loop running (see
// FindLoopCounters), r15 a copy of the pointer in the value register within
// a straight run that set it (see LoadValuePointer). All are callee-saved,
// so native calls keep them. Inside a loop, r8 to r11 and xmm3 to xmm15
// may hold the loop's variables and array buffers (see FindLoopRegisters).
//
// The members are spread over files of one concern each, named in the
// groups below (CByteCodeGenerator<Concern>.cpp).
class CByteCodeGenerator : public Xbyak::CodeGenerator
{
public:
    CByteCodeGenerator(AngelScript::asIScriptFunction* function, AngelScript::asDWORD* bc, AngelScript::asUINT length,
                       void* buffer, std::size_t size);
    // Finds the instructions, what can be translated and where the VM may
    // enter; false when the byte code is malformed or no entry is worth it.
    bool Plan(std::vector<CByteCodeTranslator::EntryArgument>& entries);
    // Writes the code of a planned function.
    void Generate();
    // Plans the function for its code to stand in for a call of it inside
    // another function's code (see EmitInlinedCall); false when it cannot.
    bool PlanInline();
    // Writes that code: the function runs in a frame of its own on the
    // processor's stack, with r13 the caller's stack pointer at the call on
    // the way in. On the way out eax is 0 when the call was made, the
    // arguments popped and the value register set, and 1 when the VM is to
    // make the call instead. False when the code could return to the VM
    // after a write the VM would see (nothing of the code may then be used).
    bool GenerateInline();

private:
    using asBYTE = AngelScript::asBYTE;
    using asDWORD = AngelScript::asDWORD;
    using asQWORD = AngelScript::asQWORD;
    using asUINT = AngelScript::asUINT;
    using asEBCInstr = AngelScript::asEBCInstr;
    using asIScriptEngine = AngelScript::asIScriptEngine;

    static constexpr int kFramePointer = offsetof(AngelScript::asSVMRegisters, stackFramePointer);
    static constexpr int kStackPointer = offsetof(AngelScript::asSVMRegisters, stackPointer);
    static constexpr int kProgramPointer = offsetof(AngelScript::asSVMRegisters, programPointer);
    static constexpr int kValueRegister = offsetof(AngelScript::asSVMRegisters, valueRegister);
    static constexpr int kDoProcessSuspend = offsetof(AngelScript::asSVMRegisters, doProcessSuspend);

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
        asUINT first = 0;
        asUINT last = 0;
        short variable = 0;
        std::vector<LoopValue> values;
        std::vector<HeldArray> arrays;
        // A bound the loop reads from a member of the object in variable 0
        // (LoadThisR at boundLoad, then RDR4) that nothing in the loop can
        // write: the object's pointer and the member's value are read once
        // per way in, into two of r8 to r11 (-1: read on every turn).
        asUINT boundLoad = 0;
        int objectReg = -1;
        int boundReg = -1;
        // The element reads of held arrays at the counter (their PshV4)
        // whose index every way into the loop proves in range, so that
        // they leave out the check (see FindInRangeReads).
        std::vector<asUINT> inRangeReads;

        bool HasRegisters() const { return !values.empty() || !arrays.empty(); }
    };
    static constexpr int kLoopGprs = 4;
    static constexpr int kNoHeadCompare = 2;
    static constexpr int kLoopXmms = 13;
    // A variable operand of an instruction whose code can take it from a
    // loop's register: the word argument, its size and whether it is written.
    struct RegisterOperand
    {
        int index;
        int size;
        bool written;
    };
    // A handle copy and its FREE whose reference is left out.
    struct HeldReference
    {
        asUINT copy;
        asUINT free;
        short variable;
        asQWORD type;
    };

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
    bool Supported(asUINT pos) const { return m_supported[pos]; }
    NativeCall CallAt(asUINT pos) const { return FindNativeCall(m_engine->GetFunctionById(static_cast<int>(DW(pos)))); }
    using SseOperation = void (Xbyak::CodeGenerator::*)(const Xbyak::Xmm&, const Xbyak::Operand&);
    // Doubles a straight run has just written to the frame stay in xmm8 to
    // xmm15 as well, so the next instructions of the run read them from
    // there. Every write still goes to the frame: the cache only saves
    // loads, and is emptied wherever code may jump or enter, after every
    // instruction that might write the frame behind its back, and wherever
    // it does not know what an instruction does.
    static constexpr int kCacheRegisters = 8;
    static constexpr short kNoVariable = SHRT_MIN;
    static Xbyak::Xmm CacheXmm(int index) { return Xbyak::Xmm(8 + index); }
    static bool IsJump(asEBCInstr op)
    {
        return (op >= AngelScript::asBC_JMP && op <= AngelScript::asBC_JNP) || op == AngelScript::asBC_JLowZ ||
               op == AngelScript::asBC_JLowNZ;
    }
    static Xbyak::Reg32 LoopGpr32(int index) { return Xbyak::Reg32(8 + index); }
    static Xbyak::Reg64 LoopGpr64(int index) { return Xbyak::Reg64(8 + index); }
    static Xbyak::Xmm LoopXmm(int index) { return Xbyak::Xmm(3 + index); }

    // CByteCodeGenerator.cpp: planning, the walk over the instructions and
    // the dispatch of each instruction to its family.
    bool Analyse();
    void Prologue();
    void ExitAt(asUINT pos);
    const Xbyak::Label& ExitLabel(asUINT pos);
    bool JumpTargetsValid(asUINT pos) const;
    bool WorthEntering(asUINT pos) const;
    bool Translatable(asUINT pos) const;
    bool UsesVariable(asUINT pos, short variable) const;
    void WordArguments(asUINT pos, std::vector<short>& words) const;
    const Xbyak::Label& LabelFrom(asUINT from, asUINT target);
    void EmitInstructions(std::size_t count);
    void Emit(asUINT pos);

    // ...Loops.cpp: finding the innermost loops, their counters and the
    // values they keep in registers.
    void FindLoopCounters();
    bool TakesVariableAddresses() const;
    bool RegisterOperands(asUINT pos, std::vector<RegisterOperand>& operands) const;
    void FindLoopRegisters(std::size_t firstIndex, std::size_t lastIndex, LoopCounter& loop) const;
    bool ReadsMemberBoundOnce(std::size_t firstIndex, std::size_t lastIndex, asUINT& load) const;
    void FindInRangeReads(std::size_t firstIndex, std::size_t lastIndex, LoopCounter& loop) const;
    bool IsLoopWithCounter(std::size_t firstIndex, std::size_t lastIndex, LoopCounter& loop) const;
    bool ReadsCounterFromRegister(asUINT pos, short variable) const;
    const LoopCounter* LoopAround(asUINT pos) const;
    const LoopCounter* LoopStartingAt(asUINT pos) const;
    const LoopCounter* LoopEndingAt(asUINT pos) const;

    // ...HeldReferences.cpp: handle copies whose reference is left out.
    void FindHeldReferences();
    bool IsClosedRun(asUINT copy, asUINT free) const;
    bool HoldsReference(asUINT pos) const;
    void TakeHeldReferences(asUINT pos);
    bool EmitHeldReference(asUINT pos);

    // ...Arrays.cpp: the default array's layout and element reads without
    // a call.
    void FindArrayLayout();
    void EmitInlineArrayAccess(asUINT pos, const NativeCall& native);
    bool IsFusedArrayRead(asUINT index, asUINT array, asUINT call) const;
    void EmitFusedArrayRead(asUINT index, asUINT array, asUINT call);
    std::size_t MemberOrGlobalArrayLead(std::size_t i) const;
    bool IsFusedArrayCall(std::size_t i, std::size_t count, NativeCallKind kind) const;
    void EmitMemberOrGlobalArray(std::size_t i, const Xbyak::Label& exit);
    std::size_t FusedMemberOrGlobalArrayRead(std::size_t i) const;
    void EmitFusedMemberOrGlobalArrayRead(std::size_t i, std::size_t count);
    std::size_t FusedMemberOrGlobalArrayLength(std::size_t i) const;
    void EmitFusedMemberOrGlobalArrayLength(std::size_t i);
    std::size_t FusedHeldElementRead(std::size_t i) const;
    void EmitFusedHeldElementRead(std::size_t i, std::size_t count, bool inR15);
    bool IsInlineArrayAccess(const NativeCall& native) const;

    // ...LoopRegisters.cpp: where a loop's variables live while it runs,
    // loading and storing them.
    bool BoundRegister(asUINT pos, Xbyak::Reg32& reg) const;
    void LoadLoopRegisters(const LoopCounter& loop);
    void LoadLoopValues(const LoopCounter& loop);
    void CheckLoopEntry(const LoopCounter& loop, asUINT pos, const Xbyak::Label& vm);
    bool InRangeRead(asUINT pos) const;
    void StoreLoopRegisters(const LoopCounter& loop);
    void StoreLoopValues(const LoopCounter& loop);
    void BeforeNativeCall(asUINT pos);
    void AfterNativeCall(asUINT pos);
    bool InRegisterLoop(asUINT pos) const;
    const LoopValue* LoopValueOf(asUINT pos, int index, int size) const;
    bool IntRegister(asUINT pos, int index, Xbyak::Reg32& reg) const;
    bool DoubleRegister(asUINT pos, int index, Xbyak::Xmm& reg) const;
    bool HeldArrayRegister(asUINT pos, Xbyak::Reg64& reg) const;
    void LoadInt(const Xbyak::Reg32& to, asUINT pos, int index);
    void StoreInt(asUINT pos, int index, const Xbyak::Reg32& from);
    void CompareInt(const Xbyak::Reg32& left, asUINT pos, int index);
    void LoadDouble(const Xbyak::Xmm& to, asUINT pos, int index);
    void StoreDouble(asUINT pos, int index, const Xbyak::Xmm& from);
    bool InCounter(asUINT pos, int index) const;

    // ...Cache.cpp: the doubles a straight run keeps in xmm8 to xmm15.
    void ClearCache();
    int CachedVariable(short variable) const;
    int TakeCacheRegister(int keep);
    void ForgetVariable(short variable, int size);
    void CacheVariable(short variable, int index);
    void UpdateCacheAfter(asUINT pos);

    // ...ValueRegister.cpp: the value register's pointer kept in r15.
    void LoadValuePointer();
    void SetValuePointer(const Xbyak::Reg64& value);
    bool ReachedWithValueInR15(asUINT pos) const;
    void WriteValueRegisterBack();
    static bool KeepsValueRegisterPending(asEBCInstr op);
    static bool KeepsValueRegister(asEBCInstr op);

    // ...Branches.cpp: compares, tests and jumps.
    void StoreCompareFromFlags(bool floating, bool isSigned);
    void TestValue(void (Xbyak::CodeGenerator::*set)(const Xbyak::Operand&));
    void JumpIf(asUINT pos, void (Xbyak::CodeGenerator::*jump)(const Xbyak::Label&, LabelType), bool lowByte);
    bool IsFusedCompareJump(asUINT compare, asUINT jump) const;
    void EmitFusedCompareJump(asUINT compare, asUINT jump);
    void StoreCompareKeepingFlags(bool isSigned);
    void CompareResultFromFlags(bool isSigned);
    bool HeadStoresCompare(const LoopCounter& loop, int& result) const;
    bool KeepsHeadCompare(std::size_t i) const;
    void StoreHeadCompare(int result);
    void WriteHeadCompare();
    bool EmitControl(asUINT pos);
    bool EmitCompare(asUINT pos);

    // ...Stack.cpp: pushes, pops and pointers on the stack.
    void PushDword(const Xbyak::Reg32& value);
    void PushQword(const Xbyak::Reg64& value);
    bool EmitStack(asUINT pos);

    // ...Arithmetic.cpp: integer, bitwise and floating-point arithmetic.
    void ThreeOperand32(asUINT pos,
                        void (Xbyak::CodeGenerator::*operation)(const Xbyak::Operand&, const Xbyak::Operand&));
    void ThreeOperand64(asUINT pos,
                        void (Xbyak::CodeGenerator::*operation)(const Xbyak::Operand&, const Xbyak::Operand&));
    void Shift32(asUINT pos, void (Xbyak::CodeGenerator::*shift)(const Xbyak::Operand&, const Xbyak::Reg8&));
    void Shift64(asUINT pos, void (Xbyak::CodeGenerator::*shift)(const Xbyak::Operand&, const Xbyak::Reg8&));
    void Float3(asUINT pos, SseOperation operation);
    void Double3(asUINT pos, SseOperation operation);
    void FloatImmediate(asUINT pos, SseOperation operation);
    void ExitIfFloatDivisorZero(asUINT pos, bool isDouble);
    void FloatDivide(asUINT pos, bool isDouble);
    void FloatRemainder(asUINT pos, bool isDouble);
    void IntegerDivide(asUINT pos, bool wide, bool isSigned, bool remainder);
    static bool IncrementsThroughValueRegister(asEBCInstr op);
    void IncrementThroughValueRegister(asEBCInstr op);
    void Double3InLoop(asUINT pos, SseOperation operation);
    bool EmitArithmetic(asUINT pos);

    // ...Conversions.cpp: conversions between primitive types.
    bool EmitConversion(asUINT pos);

    // ...Moves.cpp: moves between variables, globals and the value register.
    bool EmitMove(asUINT pos);

    // ...Calls.cpp: calls of application functions.
    void EmitNativeCall(asUINT pos);
    bool EmitCall(asUINT pos);

    // ...Inlining.cpp: calls of small script functions whose code stands
    // in for the call, and what that code knows without checking.
    bool EmitInlinedCall(asUINT pos);
    static bool WritesOutsideFrame(asEBCInstr op);
    bool KnownArrayAccess(asQWORD global, short index, int elementSize);
    bool KnownNullHeld(short variable) const;
    void SetHeldNull(short variable, bool null);

    asIScriptEngine* m_engine;
    asDWORD* m_bc;
    asUINT m_length;
    std::vector<Xbyak::Label> m_labels;
    std::vector<bool> m_isStart;
    std::vector<bool> m_supported;
    std::vector<asUINT> m_starts;
    std::vector<asUINT> m_entryTargets;
    ArrayLayout m_arrayLayout;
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
    // While the code of a called function is written for its caller (see
    // GenerateInline): where every return to the VM goes instead, the
    // positions of those returns, the first instruction that writes what
    // the VM would see, the frame's layout on the processor's stack, the
    // held variables known to be null and the global arrays whose element
    // at an index variable is known to exist.
    Xbyak::Label* m_inlineAbort = nullptr;
    std::vector<asUINT> m_inlineExits;
    asUINT m_firstOutsideWrite = 0;
    int m_inlineArgumentBytes = 0;
    int m_inlineLocalBytes = 0;
    int m_inlinePushBytes = 0;
    std::vector<short> m_knownNullHeld;
    std::vector<std::tuple<asQWORD, short, int>> m_knownArrayAccesses;
};

} // namespace Platform::AngelScriptJIT
