#pragma once

#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Objects/CAction.h"

namespace Orvex::DataModel::Objects
{

// A plain action over a member of its target: Execute runs the member at once
// on the calling thread. With an enabled getter the target answers whether
// the action is enabled, each time it is asked.
template <class T>
class TActionWrapper : public CAction
{
public:
    using Method = void (T::*)();
    using EnabledGetter = bool (T::*)() const;

    TActionWrapper(T* target, Method member, EnabledGetter enabledGetter = nullptr)
        : m_member(target, member), m_target(target), m_enabledGetter(enabledGetter)
    {
        SetCommand(&m_member, false);
    }
    ~TActionWrapper() override { SetCommand(nullptr, false); }

    bool IsEnabled() const override
    {
        if (m_enabledGetter != nullptr && m_target != nullptr)
            return (m_target->*m_enabledGetter)();
        return CAction::IsEnabled();
    }

private:
    Core::TCommand<T> m_member;
    T* m_target;
    EnabledGetter m_enabledGetter;
};

} // namespace Orvex::DataModel::Objects
