#include "Orvex/System/CWakeRelay.h"

#include "Orvex/Core/TCommand.h"
#include "Platform/OS/Futex.h"

#include <algorithm>

namespace Orvex::System
{

namespace OS = Platform::OS;

CWakeRelay::CWakeRelay() : m_thread(new Core::TCommand<CWakeRelay>(this, &CWakeRelay::Body), true, false)
{
    m_clients.reserve(64);
    // Started once every member exists: the body uses them at once.
    m_thread.Start(-1.0f);
}

CWakeRelay::~CWakeRelay()
{
    m_running.store(false);
    m_word.fetch_add(1);
    OS::FutexWakeOne(m_word);
    m_thread.Wait(-1);
}

void CWakeRelay::Register(CClient& client)
{
    {
        const std::lock_guard<std::mutex> guard(m_clientsMutex);
        m_clients.push_back(&client);
    }
    if (client.m_wakeRequested.load())
    {
        m_word.fetch_add(1);
        OS::FutexWakeOne(m_word);
    }
}

void CWakeRelay::Unregister(CClient& client)
{
    const std::lock_guard<std::mutex> guard(m_clientsMutex);
    m_clients.erase(std::remove(m_clients.begin(), m_clients.end(), &client), m_clients.end());
}

void CWakeRelay::Ring(CClient& client)
{
    // The flag first: the relay reads it after it sees the counter move.
    client.m_wakeRequested.store(true);
    m_word.fetch_add(1);
    OS::FutexWakeOne(m_word);
}

void CWakeRelay::Body()
{
    while (m_running.load())
    {
        // Read before the scan: a ring during the scan moves the counter, and
        // the wait below returns at once.
        const std::uint32_t seen = m_word.load();
        {
            const std::lock_guard<std::mutex> guard(m_clientsMutex);
            for (CClient* client : m_clients)
            {
                if (client->m_wakeRequested.exchange(false))
                {
                    client->OnWake();
                    m_wakes.fetch_add(1);
                }
            }
        }
        if (m_running.load())
            OS::FutexWait(m_word, seen);
    }
}

} // namespace Orvex::System
