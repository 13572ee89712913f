/*
 * Keeps two running totals that share one exhausted flag, so passing either limit makes both spend
 * calls fail until Reset.
 */
#include "Orvex/AppEngine/CParseBudget.h"

#include "Orvex/AppEngine/SkinParserLimits.h"

namespace Orvex::AppEngine
{

namespace
{

thread_local CParseBudget* t_current = nullptr;

} // namespace

CParseBudget::CParseBudget() : m_work(0), m_text(0), m_exhausted(false) {}

void CParseBudget::Reset()
{
    m_work = 0;
    m_text = 0;
    m_exhausted = false;
}

bool CParseBudget::SpendWork(std::int64_t units)
{
    // The units are added before the test: a total equal to the limit still passes, one more does
    // not.
    m_work += units;
    if (m_work > SkinParserLimits::kMaxWorkUnits)
        m_exhausted = true;
    return !m_exhausted;
}

bool CParseBudget::SpendText(std::int64_t bytes)
{
    m_text += bytes;
    if (m_text > SkinParserLimits::kMaxExpandedBytes)
        m_exhausted = true;
    return !m_exhausted;
}

CParseBudget* CParseBudget::GetCurrent()
{
    return t_current;
}

// Scopes may nest but must end in reverse order, since each restores the pointer it found. The
// budget must outlive its scope.
CParseBudget::CScope::CScope(CParseBudget& budget) : m_previous(t_current)
{
    t_current = &budget;
}

CParseBudget::CScope::~CScope()
{
    t_current = m_previous;
}

} // namespace Orvex::AppEngine
