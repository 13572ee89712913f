#pragma once

#include "Orvex/Core/TScopedLock.h"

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

    // Acquires the shared instance on first use and returns it. Thread-safe;
    // may block on the shared lock while another owner creates or deletes it.
    T* Get()
    {
        if (m_instance != nullptr)
            return m_instance;
        SharedRecord& record = GetSharedRecord();
        TScopedLock<TLock> guard(record.lock);
        if (record.users++ == 0)
            record.instance = Create();
        m_instance = record.instance;
        return m_instance;
    }

    // Gives up this owner's use; the last user deletes the shared instance.
    void Release()
    {
        if (m_instance == nullptr)
            return;
        SharedRecord& record = GetSharedRecord();
        {
            TScopedLock<TLock> guard(record.lock);
            if (--record.users == 0)
            {
                delete record.instance;
                record.instance = nullptr;
            }
        }
        m_instance = nullptr;
    }

    bool IsAcquired() const { return m_instance != nullptr; }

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

    T* m_instance = nullptr;
};

} // namespace Orvex::Core
