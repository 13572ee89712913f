#pragma once

#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/TOwnership.h"
#include "Orvex/System/CThread.h"

namespace Orvex::System
{

// A thread whose body is one command, executed once per Start; the thread
// ends with exit code 0. The owner stops the command (a flag, an event) and
// waits for the thread before destroying this object, since the running body
// uses the command.
class CCommandThread : public CThread
{
public:
    // With owned set, the command is deleted with this object. A null command
    // gives a thread that ends at once.
    CCommandThread(Core::ICommand* command, bool owned, bool startNow);
    ~CCommandThread() override;

private:
    static bool Execute(void* self);

    Core::TOwnership<Core::ICommand> m_command;
};

} // namespace Orvex::System
