#pragma once

#include "Orvex/Core/ICommand.h"

namespace Orvex::Core
{

// Calls a member function without arguments on a target that it does not own.
// With a null target or member function, Execute does nothing.
template <typename T>
class TCommand : public virtual ICommand
{
public:
    using Method = void (T::*)();

    TCommand() = default;
    TCommand(T* target, Method method) : m_target(target), m_method(method) {}

    void Set(T* target, Method method)
    {
        m_target = target;
        m_method = method;
    }

    T* GetTarget() const { return m_target; }

    void Execute() override
    {
        if (m_target != nullptr && m_method != nullptr)
            (m_target->*m_method)();
    }

private:
    T* m_target = nullptr;
    Method m_method = nullptr;
};

} // namespace Orvex::Core
