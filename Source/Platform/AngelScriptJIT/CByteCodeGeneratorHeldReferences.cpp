#include "Platform/AngelScriptJIT/CByteCodeGenerator.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace Platform::AngelScriptJIT
{

using namespace AngelScript;

namespace
{

// How far a handle copy may be from the FREE that ends it for the pair to be
// left out.
constexpr int kMaxHeldReferenceInstructions = 64;

} // namespace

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
void CByteCodeGenerator::FindHeldReferences()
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
bool CByteCodeGenerator::IsClosedRun(asUINT copy, asUINT free) const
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

bool CByteCodeGenerator::HoldsReference(asUINT pos) const
{
    for (const HeldReference& held : m_heldReferences)
        if (held.copy < pos && pos <= held.free)
            return true;
    return false;
}

// Before returning to the VM at `pos`: the references left out for the
// held objects at that point.
void CByteCodeGenerator::TakeHeldReferences(asUINT pos)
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

// The handle copy and FREE of a held reference.
bool CByteCodeGenerator::EmitHeldReference(asUINT pos)
{
    const asEBCInstr op = OpAt(m_bc + pos);
    switch (op)
    {
    // Only the pairs FindHeldReferences kept are translated. A variable
    // that still holds an object is the VM's to release.
    case asBC_RefCpyV:
        if (!KnownNullHeld(W(pos, 0)))
        {
            cmp(qword[Var(pos, 0)], 0);
            jne(ExitLabel(pos), T_NEAR);
        }
        mov(rax, qword[r13]);
        mov(qword[Var(pos, 0)], rax);
        SetHeldNull(W(pos, 0), false);
        break;
    case asBC_FREE:
        mov(qword[Var(pos, 0)], 0);
        SetHeldNull(W(pos, 0), true);
        break;
    default: return false;
    }
    return true;
}

} // namespace Platform::AngelScriptJIT
