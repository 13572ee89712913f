#pragma once

#include "Orvex/Containers/IConstValueIterator.h"

#include <cstddef>
#include <vector>

namespace Orvex::Containers
{

// Runs through a list of iterators in order, passing over missing (null) and
// empty ones; owns them. Appending moves the position to the end, so callers
// call First before reading.
template <typename T>
class TConstValueIteratorStdMux : public IConstValueIterator<T>
{
public:
    TConstValueIteratorStdMux() = default;
    ~TConstValueIteratorStdMux() override
    {
        for (IConstValueIterator<T>* iterator : m_iterators)
            delete iterator;
    }

    TConstValueIteratorStdMux(const TConstValueIteratorStdMux&) = delete;
    TConstValueIteratorStdMux& operator=(const TConstValueIteratorStdMux&) = delete;

    // Takes the iterator over (null is kept as an empty entry).
    void Append(IConstValueIterator<T>* iterator)
    {
        m_iterators.push_back(iterator);
        m_position = m_iterators.size();
    }

    bool IsDone() const override
    {
        return m_position >= m_iterators.size() || m_iterators[m_position] == nullptr ||
               m_iterators[m_position]->IsDone();
    }

    void SetDone() override
    {
        for (IConstValueIterator<T>* iterator : m_iterators)
        {
            if (iterator != nullptr)
                iterator->SetDone();
        }
        m_position = m_iterators.size();
    }

    void First() override
    {
        m_position = 0;
        SkipExhausted(true);
    }

    void Next() override
    {
        if (IsDone())
            return;
        m_iterators[m_position]->Next();
        SkipExhausted(false);
    }

    T GetValue() const override { return m_iterators[m_position]->GetValue(); }

private:
    // Moves on from the current entry while it has nothing to give,
    // restarting each entry it arrives at (the current one too when
    // restartCurrent is set).
    void SkipExhausted(bool restartCurrent)
    {
        bool restart = restartCurrent;
        while (m_position < m_iterators.size())
        {
            IConstValueIterator<T>* iterator = m_iterators[m_position];
            if (iterator != nullptr)
            {
                if (restart)
                    iterator->First();
                if (!iterator->IsDone())
                    return;
            }
            ++m_position;
            restart = true;
        }
    }

    std::vector<IConstValueIterator<T>*> m_iterators;
    std::size_t m_position = 0;
};

} // namespace Orvex::Containers
