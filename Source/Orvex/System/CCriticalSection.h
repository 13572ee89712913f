#pragma once

#include "Orvex/Core/ILock.h"

#include <mutex>

namespace Orvex::System
{

// A re-entrant lock: the owning thread may lock it again and must unlock it as
// often. Any thread may call TryLock, which never waits. Unlock from a thread
// that does not hold the lock is a programming error.
class CCriticalSection : public virtual Orvex::Core::ILock
{
public:
    CCriticalSection() = default;
    ~CCriticalSection() override = default;

    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    // True when the lock was taken (or taken again by its owner) without
    // waiting.
    virtual bool TryLock();
    void Lock() override;
    void Unlock() override;

private:
    std::recursive_mutex m_mutex;
};

} // namespace Orvex::System
