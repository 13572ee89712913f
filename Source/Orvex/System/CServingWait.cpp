/*
 * Links each thread's serving scopes into a stack, and lets a waiting thread alternate between
 * draining its incoming calls and short waits on the event.
 */
#include "Orvex/System/CServingWait.h"

#include "Orvex/System/CEvent.h"

#include <atomic>

namespace Orvex::System
{

namespace
{

thread_local CServingWait::CScope* t_server = nullptr;

std::atomic<CServingWait::ServeFunction> g_fallbackServer{nullptr};

} // namespace

CServingWait::CScope::CScope(ServeFunction serve, void* context) : m_serve(serve), m_context(context), m_outer(t_server)
{
    t_server = this;
}

CServingWait::CScope::~CScope()
{
    // Scopes must end in reverse order on their own thread, or t_server would point at a destroyed
    // one.
    t_server = m_outer;
}

void CServingWait::SetFallbackServer(ServeFunction serve)
{
    g_fallbackServer.store(serve);
}

bool CServingWait::ServeCurrentThread()
{
    ServeFunction serve = g_fallbackServer.load();
    // Stays null for the fallback, which gets no context.
    void* context = nullptr;
    if (const CScope* server = t_server)
    {
        serve = server->m_serve;
        context = server->m_context;
    }
    if (serve == nullptr)
        return false;
    bool ranAny = false;
    while (serve(context))
        ranAny = true;
    return ranAny;
}

void CServingWait::Wait(CEvent& event)
{
    if (t_server == nullptr && g_fallbackServer.load() == nullptr)
    {
        event.Wait(-1);
        return;
    }
    while (!event.Wait(0))
    {
        ServeCurrentThread();
        // A call arriving just after the drain is served once this 1 ms wait times out.
        if (event.Wait(kServePollMs))
            return;
    }
}

} // namespace Orvex::System
