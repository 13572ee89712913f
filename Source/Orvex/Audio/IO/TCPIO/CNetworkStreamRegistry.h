#pragma once

#include "Orvex/System/CCriticalSection.h"

#include <cstdint>
#include <map>

namespace Orvex::Audio::IO::TCPIO
{

class CNetworkStreamBuffer;

// The process-wide map from port to the stream buffer of the in-process
// scope. One sender holds a port's buffer at a time. Its lock is taken before
// a buffer's names lock, never the other way round.
class CNetworkStreamRegistry
{
public:
    CNetworkStreamRegistry() = default;
    ~CNetworkStreamRegistry();
    CNetworkStreamRegistry(const CNetworkStreamRegistry&) = delete;
    CNetworkStreamRegistry& operator=(const CNetworkStreamRegistry&) = delete;

    // The port's buffer, created on first use and marked in use; null while
    // another sender holds it. Any thread.
    CNetworkStreamBuffer* Acquire(std::int32_t port);
    // Gives the buffer back: it is destroyed and its entry erased, unless it
    // is kept on release (its client name then reads "[NOT CONNECTED]").
    // Null does nothing. Any thread.
    void Release(CNetworkStreamBuffer* buffer);

private:
    System::CCriticalSection m_lock;
    std::map<std::int32_t, CNetworkStreamBuffer*> m_buffers;
};

// The registry of the process, created on first use and destroyed at exit.
CNetworkStreamRegistry& GetNetworkStreamRegistry();

} // namespace Orvex::Audio::IO::TCPIO
