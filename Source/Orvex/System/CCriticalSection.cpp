/*
 * Forwards each call to one recursive mutex, which tracks the owner and the depth.
 */
#include "Orvex/System/CCriticalSection.h"

namespace Orvex::System
{

[[gnu::hot]] bool CCriticalSection::TryLock()
{
    return m_mutex.try_lock();
}

void CCriticalSection::Lock()
{
    m_mutex.lock();
}

[[gnu::hot]] void CCriticalSection::Unlock()
{
    m_mutex.unlock();
}

} // namespace Orvex::System
