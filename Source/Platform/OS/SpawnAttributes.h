#pragma once

#include <signal.h>
#include <spawn.h>

namespace Platform::OS
{

// Spawn attributes under which a child starts with default signal handling
// and nothing blocked, whatever the calling thread has set up for itself.
class SpawnAttributes
{
public:
    SpawnAttributes()
    {
        m_valid = ::posix_spawnattr_init(&m_attributes) == 0;
        if (!m_valid)
            return;
        sigset_t all;
        sigset_t none;
        sigfillset(&all);
        sigemptyset(&none);
        ::posix_spawnattr_setsigdefault(&m_attributes, &all);
        ::posix_spawnattr_setsigmask(&m_attributes, &none);
        ::posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    }
    ~SpawnAttributes()
    {
        if (m_valid)
            ::posix_spawnattr_destroy(&m_attributes);
    }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;

    const posix_spawnattr_t* Get() const { return m_valid ? &m_attributes : nullptr; }

private:
    posix_spawnattr_t m_attributes;
    bool m_valid = false;
};

} // namespace Platform::OS
