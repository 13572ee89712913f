#pragma once

#include "Orvex/Containers/IIterator.h"

namespace Orvex::Containers
{

// Yields the object TConverter()(element) points to, for each element of a
// standard container, as a T*. The container is not owned; its elements are
// not changed, only the objects they point to may be.
template <typename T, typename TContainer, typename TConverter>
class TStdIterator : public IIterator<T>
{
public:
    explicit TStdIterator(const TContainer& container) : m_container(&container), m_current(container.begin()) {}

    bool IsDone() const override { return m_current == m_container->end(); }
    void SetDone() override { m_current = m_container->end(); }
    void First() override { m_current = m_container->begin(); }
    void Next() override
    {
        if (m_current != m_container->end())
            ++m_current;
    }
    T* GetValue() const override { return TConverter()(*m_current); }

private:
    const TContainer* m_container;
    typename TContainer::const_iterator m_current;
};

} // namespace Orvex::Containers
