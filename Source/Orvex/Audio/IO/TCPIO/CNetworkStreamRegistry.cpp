/*
 * Hands out one stream buffer per port to one holder at a time, using an in-use flag that is read
 * and written under the registry's lock. Each successful Acquire is to be paired with a Release,
 * or the port stays taken.
 */
#include "Orvex/Audio/IO/TCPIO/CNetworkStreamRegistry.h"

#include "Orvex/Audio/IO/TCPIO/CNetworkStreamBuffer.h"
#include "Orvex/Core/TScopedLock.h"

namespace Orvex::Audio::IO::TCPIO
{

namespace
{
using RegistryGuard = Core::TScopedLock<System::CCriticalSection>;
}

CNetworkStreamRegistry::~CNetworkStreamRegistry()
{
    for (auto& entry : m_buffers)
        delete entry.second;
}

CNetworkStreamBuffer* CNetworkStreamRegistry::Acquire(std::int32_t port)
{
    const RegistryGuard guard(m_lock);
    auto found = m_buffers.find(port);
    if (found == m_buffers.end())
        found = m_buffers.emplace(port, new CNetworkStreamBuffer(port)).first;
    CNetworkStreamBuffer* buffer = found->second;
    // A buffer kept on release is found here again, with its earlier rings and settings.
    if (buffer->m_inUse)
        return nullptr;
    buffer->m_inUse = true;
    return buffer;
}

void CNetworkStreamRegistry::Release(CNetworkStreamBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    const RegistryGuard guard(m_lock);
    const auto found = m_buffers.find(buffer->GetPort());
    // Ignores a buffer that is not the one listed for its port.
    if (found == m_buffers.end() || found->second != buffer)
        return;
    buffer->m_inUse = false;
    if (buffer->m_keepOnRelease)
    {
        buffer->SetClientName(CNetworkStreamBuffer::kNotConnected);
        return;
    }
    // Erased and deleted under the same lock, so Acquire cannot find a dying buffer.
    m_buffers.erase(found);
    delete buffer;
}

CNetworkStreamRegistry& GetNetworkStreamRegistry()
{
    static CNetworkStreamRegistry registry;
    return registry;
}

} // namespace Orvex::Audio::IO::TCPIO
