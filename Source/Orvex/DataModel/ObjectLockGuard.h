#pragma once

#include "Orvex/Core/ILock.h"

namespace Orvex::DataModel
{

// Holds an optional object lock (null: nothing to hold) for a scope.
class ObjectLockGuard
{
public:
    explicit ObjectLockGuard(Core::ILock* lock) : m_lock(lock)
    {
        if (m_lock != nullptr)
            m_lock->Lock();
    }
    ~ObjectLockGuard()
    {
        if (m_lock != nullptr)
            m_lock->Unlock();
    }
    ObjectLockGuard(const ObjectLockGuard&) = delete;
    ObjectLockGuard& operator=(const ObjectLockGuard&) = delete;

private:
    Core::ILock* m_lock;
};

} // namespace Orvex::DataModel
