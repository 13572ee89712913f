#pragma once

#include "Orvex/Core/TIReturnCommand.h"

namespace Orvex::Core
{

// Calls a member function without arguments and returns its result. With a
// null target or member function, Execute returns a value-initialised R.
template <typename T, typename R>
class TReturnCommand : public virtual TIReturnCommand<R>
{
public:
    using Method = R (T::*)();

    TReturnCommand() = default;
    TReturnCommand(T* target, Method method) : m_target(target), m_method(method) {}

    void Set(T* target, Method method)
    {
        m_target = target;
        m_method = method;
    }

    T* GetTarget() const { return m_target; }

    R Execute() override
    {
        if (m_target != nullptr && m_method != nullptr)
            return (m_target->*m_method)();
        return R();
    }

private:
    T* m_target = nullptr;
    Method m_method = nullptr;
};

} // namespace Orvex::Core
