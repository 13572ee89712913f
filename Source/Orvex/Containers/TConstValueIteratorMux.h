/*
 * Chains two iterators into one walk by forwarding each call to whichever one m_current points at.
 * The move from the first to the second happens eagerly, in the constructor, First or Next, so
 * IsDone and GetValue need no look-ahead. GetValue forwards unchecked, so IsDone must be false
 * before it is called.
 */
#pragma once

#include "Orvex/Containers/IConstValueIterator.h"

namespace Orvex::Containers
{

// Runs through a first iterator, then a second; owns both (either may be
// null, which counts as empty).
template <typename T>
class TConstValueIteratorMux : public IConstValueIterator<T>
{
public:
    TConstValueIteratorMux(IConstValueIterator<T>* first, IConstValueIterator<T>* second)
        : m_first(first), m_second(second), m_current(first)
    {
        if (m_first == nullptr || m_first->IsDone())
            SwitchToSecond();
    }

    ~TConstValueIteratorMux() override
    {
        delete m_first;
        delete m_second;
    }

    TConstValueIteratorMux(const TConstValueIteratorMux&) = delete;
    TConstValueIteratorMux& operator=(const TConstValueIteratorMux&) = delete;

    bool IsDone() const override { return m_current == nullptr || m_current->IsDone(); }

    void SetDone() override
    {
        if (m_first != nullptr)
            m_first->SetDone();
        if (m_second != nullptr)
            m_second->SetDone();
        // Leaving m_current on the finished first iterator would let a later Next switch over and
        // restart the second, undoing the end state.
        m_current = m_second != nullptr ? m_second : m_first;
    }

    void First() override
    {
        m_current = m_first;
        if (m_first != nullptr)
            m_first->First();
        if (m_first == nullptr || m_first->IsDone())
            SwitchToSecond();
    }

    void Next() override
    {
        if (m_current == nullptr)
            return;
        m_current->Next();
        // Switches in the same call that exhausts the first iterator, so no false end shows
        // between the two.
        if (m_current == m_first && m_first->IsDone())
            SwitchToSecond();
    }

    T GetValue() const override { return m_current->GetValue(); }

private:
    void SwitchToSecond()
    {
        // Without a second iterator m_current stays on the exhausted or null first one, which
        // IsDone reports as the end.
        if (m_second == nullptr)
            return;
        m_second->First();
        m_current = m_second;
    }

    IConstValueIterator<T>* m_first;
    IConstValueIterator<T>* m_second;
    IConstValueIterator<T>* m_current;
};

} // namespace Orvex::Containers
