#pragma once

#include "Orvex/Core/ICommand.h"
#include "Orvex/System/IThreadInvoker.h"

#include <utility>

namespace Orvex::DataModel
{

// Runs body on the invoker's thread through a command handed over to the
// invoker (delete-after set), waiting for it. True only when the body ran:
// an invoker that lost its thread or window drops the command unrun, and the
// caller then knows that nothing was connected, copied or written.
template <typename TBody>
bool RunOnTargetThread(System::IThreadInvoker& invoker, TBody&& body)
{
    class CBodyCommand : public Core::ICommand
    {
    public:
        CBodyCommand(TBody& run, bool& ran) : m_run(run), m_ran(ran) {}
        void Execute() override
        {
            m_run();
            m_ran = true;
        }

    private:
        TBody& m_run;
        bool& m_ran;
    };

    bool ran = false;
    invoker.Invoke(new CBodyCommand(body, ran), true);
    return ran;
}

} // namespace Orvex::DataModel
