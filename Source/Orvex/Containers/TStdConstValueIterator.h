#pragma once

#include "Orvex/Containers/IConstValueIterator.h"

namespace Orvex::Containers
{

// Yields TConverter()(element) for each element of a standard container (a
// hash map's names or values, a list's texts). The container is not owned.
template <typename T, typename TContainer, typename TConverter>
class TStdConstValueIterator : public IConstValueIterator<T>
{
public:
    explicit TStdConstValueIterator(const TContainer& container)
        : m_container(&container), m_current(container.begin())
    {
    }

    bool IsDone() const override { return m_current == m_container->end(); }
    void SetDone() override { m_current = m_container->end(); }
    void First() override { m_current = m_container->begin(); }
    void Next() override
    {
        if (m_current != m_container->end())
            ++m_current;
    }
    T GetValue() const override { return TConverter()(*m_current); }

private:
    const TContainer* m_container;
    typename TContainer::const_iterator m_current;
};

} // namespace Orvex::Containers
