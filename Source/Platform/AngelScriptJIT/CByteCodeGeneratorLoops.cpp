#include "Platform/AngelScriptJIT/CByteCodeGenerator.h"

#include <cstddef>
#include <map>
#include <utility>
#include <vector>

namespace Platform::AngelScriptJIT
{

using namespace AngelScript;

// The innermost loops (a backward jump and the code up to it, all of
// which the code runs itself, with no jump out) keep the variable they
// step by IncVi in r14d while they run, when every other use of it is
// a read the code can take from the register: the counter's store and
// reload on each turn are the loop's longest chain otherwise. The
// variable in the frame is brought up to date wherever the loop is
// left, to the VM or past its end, and read again wherever it is
// entered, by a jump, an entry from the VM or falling in.
void CByteCodeGenerator::FindLoopCounters()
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
        LoopCounter loop;
        loop.first = first->first;
        loop.last = back;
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
bool CByteCodeGenerator::TakesVariableAddresses() const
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

// The operands of the instruction at `pos` that its code takes from a
// register when the loop keeps them there; false for instructions that
// only work on the frame.
bool CByteCodeGenerator::RegisterOperands(asUINT pos, std::vector<RegisterOperand>& operands) const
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
void CByteCodeGenerator::FindLoopRegisters(std::size_t firstIndex, std::size_t lastIndex, LoopCounter& loop) const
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
        FindInRangeReads(firstIndex, lastIndex, loop);
    }
}

// A loop that ends `LoadThisR; RDR4 v; CMPu counter, v; JS` over the bound
// it holds, steps its counter once, and jumps nowhere else, starts a turn
// only with the counter below the bound: the element reads at the counter
// before the step are in range wherever the bound is no more than the
// array's length. Neither can change while the loop runs (nothing in it
// resizes an array or writes the member), so every way into the loop
// checks that once, with the counter below the bound when the way in lies
// before a read, and leaves the loop to the VM when it fails (see
// CheckLoopEntry): the VM then raises the exception at the read that
// fails, as it would have.
void CByteCodeGenerator::FindInRangeReads(std::size_t firstIndex, std::size_t lastIndex, LoopCounter& loop) const
{
    if (loop.arrays.empty() || lastIndex < firstIndex + 4)
        return;
    const asUINT read = m_starts[lastIndex - 2];
    const asUINT compare = m_starts[lastIndex - 1];
    if (m_starts[lastIndex - 3] != loop.boundLoad || OpAt(m_bc + read) != asBC_RDR4 ||
        OpAt(m_bc + compare) != asBC_CMPu || OpAt(m_bc + loop.last) != asBC_JS || W(compare, 0) != loop.variable ||
        W(compare, 1) != W(read, 0) || m_jumpedTo[read] || m_jumpedTo[compare] || m_jumpedTo[loop.last])
        return;
    const auto held = [&loop](short variable) {
        for (const HeldArray& array : loop.arrays)
            if (array.variable == variable)
                return true;
        return false;
    };
    std::vector<asUINT> reads;
    int steps = 0;
    for (std::size_t i = firstIndex; i < lastIndex; ++i)
    {
        const asUINT at = m_starts[i];
        const asEBCInstr op = OpAt(m_bc + at);
        if (IsJump(op))
            return;
        if (op == asBC_IncVi && W(at, 0) == loop.variable)
            ++steps;
        else if (steps == 0 && op == asBC_PshV4 && W(at, 0) == loop.variable && i + 2 < lastIndex &&
                 held(W(m_starts[i + 1], 0)) && IsFusedArrayRead(at, m_starts[i + 1], m_starts[i + 2]))
            reads.push_back(at);
    }
    if (steps == 1)
        loop.inRangeReads = reads;
}

// Whether the loop reads one member of the object in variable 0
// (LoadThisR falling into RDR4) that nothing in it can change: it makes
// no call but element reads, assigns no handle, writes variable 0 in no
// way, and writes memory only through an element's address, into the
// array's own buffer, never an object's member storage. Anything else a
// turn does stays in the frame or on the stack.
bool CByteCodeGenerator::ReadsMemberBoundOnce(std::size_t firstIndex, std::size_t lastIndex, asUINT& load) const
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
            if (-4 * static_cast<int>(word) < static_cast<int>(sizeof(void*)) && -4 * static_cast<int>(word) + 8 > 0)
                return false;
    }
    return loads == 1;
}

bool CByteCodeGenerator::IsLoopWithCounter(std::size_t firstIndex, std::size_t lastIndex, LoopCounter& loop) const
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
bool CByteCodeGenerator::ReadsCounterFromRegister(asUINT pos, short variable) const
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

const CByteCodeGenerator::LoopCounter* CByteCodeGenerator::LoopAround(asUINT pos) const
{
    for (const LoopCounter& loop : m_loops)
        if (loop.first <= pos && pos <= loop.last)
            return &loop;
    return nullptr;
}

const CByteCodeGenerator::LoopCounter* CByteCodeGenerator::LoopStartingAt(asUINT pos) const
{
    const LoopCounter* loop = LoopAround(pos);
    return loop != nullptr && loop->first == pos ? loop : nullptr;
}

const CByteCodeGenerator::LoopCounter* CByteCodeGenerator::LoopEndingAt(asUINT pos) const
{
    const LoopCounter* loop = LoopAround(pos);
    return loop != nullptr && loop->last == pos ? loop : nullptr;
}

} // namespace Platform::AngelScriptJIT
