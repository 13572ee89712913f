#pragma once

#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/System/IThreadInvoker.h"

namespace Orvex::System
{

// Defers a member function of T to a later turn of an invoker's thread:
// Execute posts the inner command to the invoker and returns at once. The
// inner command is posted by reference, so this object must outlive the
// posted run. Neither the target nor the invoker is owned.
template <typename T>
class TAsyncCommand : public virtual Core::ICommand
{
public:
    using Method = typename Core::TCommand<T>::Method;

    TAsyncCommand() = default;
    TAsyncCommand(T* target, Method method, IThreadInvoker* invoker) : m_command(target, method), m_invoker(invoker) {}

    void Set(T* target, Method method) { m_command.Set(target, method); }
    void SetInvoker(IThreadInvoker* invoker) { m_invoker = invoker; }
    IThreadInvoker* GetInvoker() const { return m_invoker; }

    // With no invoker nothing is posted.
    void Execute() override
    {
        if (m_invoker != nullptr)
            m_invoker->InvokeAsync(&m_command, false);
    }

private:
    Core::TCommand<T> m_command;
    IThreadInvoker* m_invoker = nullptr;
};

} // namespace Orvex::System
