#include "Orvex/System/CServingWait.h"

#include "Orvex/System/CEvent.h"

namespace Orvex::System
{

namespace
{

thread_local CServingWait::CScope* t_server = nullptr;

} // namespace

CServingWait::CScope::CScope(ServeFunction serve, void* context) : m_serve(serve), m_context(context), m_outer(t_server)
{
    t_server = this;
}

CServingWait::CScope::~CScope()
{
    t_server = m_outer;
}

bool CServingWait::ServeCurrentThread()
{
    const CScope* server = t_server;
    if (server == nullptr || server->m_serve == nullptr)
        return false;
    bool ranAny = false;
    while (server->m_serve(server->m_context))
        ranAny = true;
    return ranAny;
}

void CServingWait::Wait(CEvent& event)
{
    if (t_server == nullptr)
    {
        event.Wait(-1);
        return;
    }
    while (!event.Wait(0))
    {
        ServeCurrentThread();
        if (event.Wait(kServePollMs))
            return;
    }
}

} // namespace Orvex::System
