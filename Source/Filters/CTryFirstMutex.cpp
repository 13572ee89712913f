#include "Filters/CTryFirstMutex.h"

#include <chrono>
#include <thread>

namespace PluginsFilters
{

void CTryFirstMutex::lock()
{
    m_waiters.lock();
    // Whoever holds the flag now only tried for it, and keeps it for a
    // block, a pass or a query: a few yields first, then short sleeps.
    for (int attempt = 0; !try_lock(); ++attempt)
    {
        if (attempt < 64)
            std::this_thread::yield();
        else
            std::this_thread::sleep_for(std::chrono::microseconds(attempt < 1024 ? 20 : 200));
    }
    m_ownerWaited = true;
}

} // namespace PluginsFilters
