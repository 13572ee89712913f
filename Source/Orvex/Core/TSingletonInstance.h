#pragma once

#include "Orvex/Core/TScopedLock.h"

#include <atomic>
#include <cstdint>

namespace Orvex::Core
{

// A member of an owner object through which all objects of the owner class
// share one T, created by the first Get and deleted by the last release. The
// shared record (pointer, user count, lock) is a function-local static per
// instantiation, so owners made and destroyed on different threads share the
// instance safely. TLock needs Lock() and Unlock() (CCriticalSection).
template <typename T, typename TOwner, typename TLock>
class TSingletonInstance
{
public:
    TSingletonInstance() = default;
    virtual ~TSingletonInstance() { Release(); }

    TSingletonInstance(const TSingletonInstance&) = delete;
    TSingletonInstance& operator=(const TSingletonInstance&) = delete;

    // Acquires the shared instance on first use and returns it. Thread-safe,
    // also for one owner called from several threads (it counts as one user);
    // may block on the shared lock while another owner creates or deletes it.
    T* Get()
    {
        if (T* instance = m_instance.load(std::memory_order_acquire))
            return instance;
        SharedRecord& record = GetSharedRecord();
        TScopedLock<TLock> guard(record.lock);
        // Another thread of this owner may have acquired it meanwhile.
        if (T* instance = m_instance.load(std::memory_order_relaxed))
            return instance;
        if (record.users++ == 0)
            record.instance = Create();
        m_instance.store(record.instance, std::memory_order_release);
        return record.instance;
    }

    // Gives up this owner's use; the last user deletes the shared instance.
    // Not while another thread of this owner still uses the instance.
    void Release()
    {
        if (m_instance.load() == nullptr)
            return;
        SharedRecord& record = GetSharedRecord();
        TScopedLock<TLock> guard(record.lock);
        if (m_instance.exchange(nullptr) == nullptr)
            return;
        if (--record.users == 0)
        {
            delete record.instance;
            record.instance = nullptr;
        }
    }

    bool IsAcquired() const { return m_instance.load() != nullptr; }

    // Number of owners that currently hold the shared instance.
    static std::int32_t GetUserCount()
    {
        SharedRecord& record = GetSharedRecord();
        TScopedLock<TLock> guard(record.lock);
        return record.users;
    }

protected:
    // Builds the shared instance; called under the shared lock by the first
    // user. Must not call Get or Release of the same instantiation.
    virtual T* Create() { return new T(); }

private:
    struct SharedRecord
    {
        T* instance = nullptr;
        std::int32_t users = 0;
        TLock lock;
    };

    static SharedRecord& GetSharedRecord()
    {
        static SharedRecord record;
        return record;
    }

    std::atomic<T*> m_instance{nullptr};
};

} // namespace Orvex::Core
