#pragma once

#include "Orvex/Core/TIArgCommand.h"

#include <utility>

namespace Orvex::Core
{

// Calls a member function taking A on a target that it does not own. With a
// null target or member function, Execute does nothing.
template <typename T, typename A>
class TArgCommand : public virtual TIArgCommand<A>
{
public:
    using Method = void (T::*)(A);

    TArgCommand() = default;
    TArgCommand(T* target, Method method) : m_target(target), m_method(method) {}

    void Set(T* target, Method method)
    {
        m_target = target;
        m_method = method;
    }

    T* GetTarget() const { return m_target; }

    void Execute(A argument) override
    {
        if (m_target != nullptr && m_method != nullptr)
            (m_target->*m_method)(std::forward<A>(argument));
    }

private:
    T* m_target = nullptr;
    Method m_method = nullptr;
};

} // namespace Orvex::Core
