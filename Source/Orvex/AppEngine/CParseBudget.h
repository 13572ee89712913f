#pragma once

#include <cstdint>

namespace Orvex::AppEngine
{

// What one top-level parse may still spend: work units (element starts,
// REPEAT iterations, reads) and bytes of expanded text. Once either runs out
// the budget stays exhausted until Reset.
//
// The parse installs its budget for its thread (CScope), so that expansions
// made deep inside template replays are charged to it without every layer
// passing it along. Belongs to one thread.
class CParseBudget
{
public:
    CParseBudget();

    void Reset();
    // False (and exhausted from then on) when the units pass the limit.
    bool SpendWork(std::int64_t units);
    bool SpendText(std::int64_t bytes);
    bool IsExhausted() const { return m_exhausted; }

    // The budget installed on this thread, or null outside a parse.
    static CParseBudget* GetCurrent();

    // Installs a budget for the calling thread and puts the previous one back.
    class CScope
    {
    public:
        explicit CScope(CParseBudget& budget);
        ~CScope();
        CScope(const CScope&) = delete;
        CScope& operator=(const CScope&) = delete;

    private:
        CParseBudget* m_previous;
    };

private:
    std::int64_t m_work;
    std::int64_t m_text;
    bool m_exhausted;
};

} // namespace Orvex::AppEngine
