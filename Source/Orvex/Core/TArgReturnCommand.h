#pragma once

#include "Orvex/Core/TIArgReturnCommand.h"

#include <utility>

namespace Orvex::Core
{

// Calls a member function taking A and returns its result (markup element
// handlers take the element's attributes and return bool). With a null target
// or member function, Execute returns a value-initialised R.
template <typename T, typename R, typename A>
class TArgReturnCommand : public virtual TIArgReturnCommand<R, A>
{
public:
    using Method = R (T::*)(A);

    TArgReturnCommand() = default;
    TArgReturnCommand(T* target, Method method) : m_target(target), m_method(method) {}

    void Set(T* target, Method method)
    {
        m_target = target;
        m_method = method;
    }

    T* GetTarget() const { return m_target; }

    R Execute(A argument) override
    {
        if (m_target != nullptr && m_method != nullptr)
            return (m_target->*m_method)(std::forward<A>(argument));
        return R();
    }

private:
    T* m_target = nullptr;
    Method m_method = nullptr;
};

} // namespace Orvex::Core
