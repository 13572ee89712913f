#include "Platform/AngelScriptJIT/CByteCodeGenerator.h"

namespace Platform::AngelScriptJIT
{

using namespace AngelScript;

void CByteCodeGenerator::ClearCache()
{
    for (short& variable : m_cachedVariable)
        variable = kNoVariable;
}

int CByteCodeGenerator::CachedVariable(short variable) const
{
    for (int i = 0; i < kCacheRegisters; ++i)
        if (m_cachedVariable[i] == variable)
            return i;
    return -1;
}

// A register for a new value, other than `keep`.
int CByteCodeGenerator::TakeCacheRegister(int keep)
{
    m_nextCacheRegister = (m_nextCacheRegister + 1) % kCacheRegisters;
    if (m_nextCacheRegister == keep)
        m_nextCacheRegister = (m_nextCacheRegister + 1) % kCacheRegisters;
    return m_nextCacheRegister;
}

// A write of `size` bytes to `variable`: cached doubles it overlaps are
// gone (a double at v covers the slots of v and v - 1).
void CByteCodeGenerator::ForgetVariable(short variable, int size)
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

void CByteCodeGenerator::CacheVariable(short variable, int index)
{
    ForgetVariable(variable, 8);
    m_cachedVariable[index] = variable;
}

// After the instruction at `pos`: what of the cache still holds.
void CByteCodeGenerator::UpdateCacheAfter(asUINT pos)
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
    case asBC_LDG:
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
    case asBC_SetV8:
    // Translated only as the end of a held copy: a store to its variable.
    case asBC_FREE: ForgetVariable(W(pos, 0), 8); return;
    default: ClearCache(); return;
    }
}

} // namespace Platform::AngelScriptJIT
