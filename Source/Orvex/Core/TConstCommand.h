#pragma once

#include "Orvex/Core/ICommand.h"

namespace Orvex::Core
{

// Calls a const member function without arguments on a target that it does not
// own. With a null target or member function, Execute does nothing.
template <typename T>
class TConstCommand : public virtual ICommand
{
public:
    using Method = void (T::*)() const;

    TConstCommand() = default;
    TConstCommand(const T* target, Method method) : m_target(target), m_method(method) {}

    void Set(const T* target, Method method)
    {
        m_target = target;
        m_method = method;
    }

    const T* GetTarget() const { return m_target; }

    void Execute() override
    {
        if (m_target != nullptr && m_method != nullptr)
            (m_target->*m_method)();
    }

private:
    const T* m_target = nullptr;
    Method m_method = nullptr;
};

} // namespace Orvex::Core
