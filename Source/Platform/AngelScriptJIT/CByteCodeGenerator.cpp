#include "Platform/AngelScriptJIT/CByteCodeGenerator.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Platform::AngelScriptJIT
{

using namespace AngelScript;

namespace
{

constexpr int kShortestRunWorthEntering = 3;

} // namespace

CByteCodeGenerator::CByteCodeGenerator(asIScriptFunction* function, asDWORD* bc, asUINT length, void* buffer,
                                       std::size_t size)
    : Xbyak::CodeGenerator(size, buffer), m_engine(function->GetEngine()), m_bc(bc), m_length(length),
      m_labels(length + 1), m_isStart(length, false), m_supported(length, false)
{
}

// Finds the instructions, what can be translated and where the VM may
// enter; false when the byte code is malformed or no entry is worth it.
bool CByteCodeGenerator::Plan(std::vector<CByteCodeTranslator::EntryArgument>& entries)
{
    std::vector<asUINT>& starts = m_starts;
    std::vector<asUINT>& entryTargets = m_entryTargets;
    if (!Analyse())
        return false;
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

// The instructions, what can be translated, and the analyses over them;
// false when the byte code is malformed.
bool CByteCodeGenerator::Analyse()
{
    for (asUINT pos = 0; pos < m_length;)
    {
        const int size = InstructionSize(OpAt(m_bc + pos));
        if (size == 0 || pos + size > m_length)
            return false;
        m_starts.push_back(pos);
        m_isStart[pos] = true;
        pos += size;
    }
    // Once per instruction: recognising a call looks up its declaration.
    for (asUINT pos : m_starts)
        m_supported[pos] = Translatable(pos);
    FindArrayLayout();
    FindHeldReferences();
    m_takesVariableAddresses = TakesVariableAddresses();
    FindLoopCounters();
    return true;
}

// Writes the code of a planned function.
void CByteCodeGenerator::Generate()
{
    Prologue();
    EmitInstructions(m_starts.size());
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
        const LoopCounter& loop = *LoopAround(target);
        L(*label);
        LoadLoopRegisters(loop);
        Xbyak::Label& vm = m_outOfLineLabels.emplace_back();
        CheckLoopEntry(loop, target, vm);
        mov(r15, qword[ValueRegister()]);
        jmp(m_labels[target], T_NEAR);
        // The frame is as the VM left it or the code wrote it.
        L(vm);
        TakeHeldReferences(target);
        ExitAt(target);
    }
}

// The code of the first `count` instructions, in order.
void CByteCodeGenerator::EmitInstructions(std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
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
        {
            LoadLoopRegisters(*loop);
            CheckLoopEntry(*loop, pos, ExitLabel(pos));
        }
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
        else if (const std::size_t count = FusedMemberOrGlobalArrayRead(i); count != 0)
        {
            m_deferValueStore = InRegisterLoop(pos);
            EmitFusedMemberOrGlobalArrayRead(i, count);
            m_deferValueStore = false;
            m_headCompare = kNoHeadCompare;
            m_valueInR15 = true;
            // It writes the held copy's variable alone, if any.
            for (std::size_t k = 1; k < count; ++k)
                L(m_labels[m_starts[i + k]]);
            i += count - 1;
        }
        else if (const std::size_t count = FusedMemberOrGlobalArrayLength(i); count != 0)
        {
            EmitFusedMemberOrGlobalArrayLength(i);
            m_headCompare = kNoHeadCompare;
            // It writes nothing to the frame.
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
            if (OpAt(m_bc + pos) != asBC_CALL || !EmitInlinedCall(pos))
                ExitAt(pos);
            m_valueInR15 = false;
            m_headCompare = kNoHeadCompare;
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
}

void CByteCodeGenerator::Prologue()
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

void CByteCodeGenerator::ExitAt(asUINT pos)
{
    mov(rax, reinterpret_cast<std::uint64_t>(m_bc + pos));
    jmp(m_exit, T_NEAR);
}

// A label that returns to the VM at `pos`, placed after the code.
const Xbyak::Label& CByteCodeGenerator::ExitLabel(asUINT pos)
{
    if (m_inlineAbort != nullptr)
    {
        m_inlineExits.push_back(pos);
        return *m_inlineAbort;
    }
    m_outOfLineLabels.emplace_back();
    m_outOfLineExits.emplace_back(&m_outOfLineLabels.back(), pos, m_valuePending, m_headCompare);
    return m_outOfLineLabels.back();
}

bool CByteCodeGenerator::JumpTargetsValid(asUINT pos) const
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

// Entering and leaving the code costs about as much as the VM spends
// on a few instructions, so a run that returns to the VM almost at once
// stays on the VM.
bool CByteCodeGenerator::WorthEntering(asUINT pos) const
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

// Whether the instruction at `pos` is one the code carries out itself.
bool CByteCodeGenerator::Translatable(asUINT pos) const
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

// Whether the instruction reads or writes the variable at `variable`
// through its word arguments (conservatively: any word argument that
// names it).
bool CByteCodeGenerator::UsesVariable(asUINT pos, short variable) const
{
    std::vector<short> words;
    WordArguments(pos, words);
    for (short word : words)
        if (word == variable)
            return true;
    return false;
}

// The word arguments that may name variables (conservatively: every
// word argument of the instruction).
void CByteCodeGenerator::WordArguments(asUINT pos, std::vector<short>& words) const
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

// Where code at `from` goes to reach `target`: into a counted loop from
// outside it, through a stub that loads the counter.
const Xbyak::Label& CByteCodeGenerator::LabelFrom(asUINT from, asUINT target)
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

void CByteCodeGenerator::Emit(asUINT pos)
{
    // Each family writes the instructions it knows and leaves the others.
    for (bool (CByteCodeGenerator::*family)(asUINT) :
         {&CByteCodeGenerator::EmitControl, &CByteCodeGenerator::EmitCompare, &CByteCodeGenerator::EmitStack,
          &CByteCodeGenerator::EmitArithmetic, &CByteCodeGenerator::EmitConversion, &CByteCodeGenerator::EmitMove,
          &CByteCodeGenerator::EmitCall, &CByteCodeGenerator::EmitHeldReference})
        if ((this->*family)(pos))
            return;
}

} // namespace Platform::AngelScriptJIT
