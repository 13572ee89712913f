#include "Orvex/System/CCommandThread.h"

namespace Orvex::System
{

// The base is built without starting: a thread started before this object is
// complete could run the body before the command is stored.
CCommandThread::CCommandThread(Core::ICommand* command, bool owned, bool startNow)
    : CThread(&CCommandThread::Execute, this, false), m_command(command, owned ? 1 : 0)
{
    if (startNow)
        Start(-1.0f);
}

CCommandThread::~CCommandThread()
{
    m_command.Release();
}

bool CCommandThread::Execute(void* self)
{
    Core::ICommand* command = static_cast<CCommandThread*>(self)->m_command.Get();
    if (command != nullptr)
        command->Execute();
    return false;
}

} // namespace Orvex::System
