#pragma once

namespace Orvex::Core
{

// Holds a lock for the lifetime of a scope, so an early return or an exception
// thrown by a callee cannot leave it taken. TLock needs Lock() and Unlock().
template <typename TLock>
class TScopedLock
{
public:
    explicit TScopedLock(TLock& lock) : m_lock(lock) { m_lock.Lock(); }
    ~TScopedLock() { m_lock.Unlock(); }

    TScopedLock(const TScopedLock&) = delete;
    TScopedLock& operator=(const TScopedLock&) = delete;

private:
    TLock& m_lock;
};

} // namespace Orvex::Core
