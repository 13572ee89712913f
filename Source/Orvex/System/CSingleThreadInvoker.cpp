#include "Orvex/System/CSingleThreadInvoker.h"

namespace Orvex::System
{

CSingleThreadInvoker::CSingleThreadInvoker(float priority)
    : m_body(this, &CSingleThreadInvoker::ThreadBody), m_thread(&m_body, false, false)
{
    // Started only once every member exists: the body uses them at once.
    m_started = m_thread.Start(-1.0f);
    if (m_started)
        CThread::SetPriority(m_thread.GetThreadId(), priority);
}

CSingleThreadInvoker::~CSingleThreadInvoker()
{
    if (m_started)
    {
        m_running.store(false);
        m_wake.Set();
        m_exited.Wait(-1);
        // The body has set `exited`; joining now lets the thread go cleanly.
        m_thread.Wait(-1);
    }
    m_mailbox.Release();
}

bool CSingleThreadInvoker::IsCurrentThread()
{
    return m_thread.IsCurrentThread();
}

bool CSingleThreadInvoker::RunNow(Core::ICommand* command, bool deleteAfter)
{
    Core::TOwnership<Core::ICommand> holder(command, deleteAfter ? 1 : 0);
    if (command != nullptr)
        command->Execute();
    return true;
}

void CSingleThreadInvoker::Post(Core::ICommand* command, bool deleteAfter)
{
    // The first wait also consumes the thread's first `done`, which says that
    // the thread is up and waiting for work.
    if (m_asyncPending)
    {
        m_done.Wait(-1);
        m_asyncPending = false;
    }
    m_mailbox.Set(command, deleteAfter ? 1 : 0);
    m_wake.Set();
}

bool CSingleThreadInvoker::Invoke(Core::ICommand* command, bool deleteAfter)
{
    return Dispatch(command, deleteAfter, true);
}

bool CSingleThreadInvoker::InvokeAsync(Core::ICommand* command, bool deleteAfter)
{
    return Dispatch(command, deleteAfter, false);
}

bool CSingleThreadInvoker::Dispatch(Core::ICommand* command, bool deleteAfter, bool waitUntilRun)
{
    if (IsCurrentThread())
        return RunNow(command, deleteAfter);
    if (!m_started)
    {
        Core::TOwnership<Core::ICommand> dropped(command, deleteAfter ? 1 : 0);
        return false;
    }
    Post(command, deleteAfter);
    if (waitUntilRun)
        m_done.Wait(-1);
    else
        m_asyncPending = true;
    return true;
}

void CSingleThreadInvoker::ThreadBody()
{
    do
    {
        m_done.Set();
        m_wake.Wait(-1);
        if (m_mailbox.Get() != nullptr)
        {
            try
            {
                m_mailbox.Get()->Execute();
            }
            catch (...)
            {
                // Ending the thread here would leave the client waiting for
                // `done` forever.
            }
            m_mailbox.Release();
        }
    } while (m_running.load());
    m_exited.Set();
}

} // namespace Orvex::System
