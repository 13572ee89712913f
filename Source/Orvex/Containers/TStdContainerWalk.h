#pragma once

namespace Orvex::Containers
{

// The walk the standard-container iterators share: a const_iterator over a
// container that is not owned, behind one of the iterator interfaces
// (TInterface). The derived iterator only says what an element yields.
template <typename TInterface, typename TContainer>
class TStdContainerWalk : public TInterface
{
public:
    explicit TStdContainerWalk(const TContainer& container) : m_container(&container), m_current(container.begin()) {}

    bool IsDone() const override { return m_current == m_container->end(); }
    void SetDone() override { m_current = m_container->end(); }
    void First() override { m_current = m_container->begin(); }
    void Next() override
    {
        if (m_current != m_container->end())
            ++m_current;
    }

protected:
    // Valid only while IsDone is false.
    decltype(auto) Current() const { return *m_current; }

private:
    const TContainer* m_container;
    typename TContainer::const_iterator m_current;
};

} // namespace Orvex::Containers
