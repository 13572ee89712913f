#pragma once

#include "Orvex/Core/ICommand.h"

#include <type_traits>
#include <utility>

namespace Orvex::Core
{

// Binds an argument to an argument command so it can be queued as a plain
// ICommand (invokers, timers). C is a TArgCommand or any TIArgCommand; the
// argument is stored by value. With owned set, the wrapper deletes the wrapped
// command when it is destroyed.
template <typename C>
class TArgCommandWrapper : public virtual ICommand
{
public:
    using ArgumentType = typename C::ArgumentType;
    using StoredArgument = std::decay_t<ArgumentType>;

    TArgCommandWrapper(C* command, StoredArgument argument, bool owned)
        : m_command(command), m_argument(std::move(argument)), m_owned(owned)
    {
    }

    ~TArgCommandWrapper() override
    {
        if (m_owned)
            delete m_command;
    }

    TArgCommandWrapper(const TArgCommandWrapper&) = delete;
    TArgCommandWrapper& operator=(const TArgCommandWrapper&) = delete;

    void Execute() override
    {
        if (m_command != nullptr)
            m_command->Execute(m_argument);
    }

    C* GetCommand() const { return m_command; }
    const StoredArgument& GetArgument() const { return m_argument; }

private:
    C* m_command;
    StoredArgument m_argument;
    bool m_owned;
};

} // namespace Orvex::Core
