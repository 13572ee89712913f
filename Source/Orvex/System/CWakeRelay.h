#pragma once

#include "Orvex/System/CCommandThread.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Orvex::System
{

// Turns a wake request made on a thread that must not lock, allocate or post
// (the audio thread) into a call on a thread of its own, where the client
// may do all three, typically to post work to its consumer's thread.
//
// Ring is a flag store, a counter increment and a futex wake: no lock, no
// allocation, and it never blocks. Owner classes share one relay through
// TSingletonInstance; the thread runs from construction to destruction and
// sleeps without a timeout while nothing rings.
class CWakeRelay
{
public:
    // A client of the relay: what it is woken with, and its request flag.
    class CClient
    {
    public:
        CClient() = default;
        CClient(const CClient&) = delete;
        CClient& operator=(const CClient&) = delete;

        // On the relay's thread, once per ring (rings before the call count
        // as one). It may lock, allocate and post; it must not register or
        // unregister a client of this relay.
        virtual void OnWake() = 0;

    protected:
        ~CClient() = default;

    private:
        friend class CWakeRelay;
        std::atomic<bool> m_wakeRequested{false};
    };

    CWakeRelay();
    // Ends the thread; every client must have unregistered.
    ~CWakeRelay();

    CWakeRelay(const CWakeRelay&) = delete;
    CWakeRelay& operator=(const CWakeRelay&) = delete;

    // Any thread but the relay's. A client rung before it registers is woken
    // once registered.
    void Register(CClient& client);
    // Any thread but the relay's; waits for a wake of the client in progress,
    // so no call reaches the client after it returns.
    void Unregister(CClient& client);

    // Any thread, the audio thread included: asks for one OnWake of the
    // client. Needs no registration to be safe; an unregistered client is
    // simply not called.
    void Ring(CClient& client);

    // The wakes delivered so far, for tests.
    std::uint64_t GetWakeCount() const { return m_wakes.load(); }

private:
    void Body();

    std::atomic<std::uint32_t> m_word{0};
    std::atomic<bool> m_running{true};
    std::atomic<std::uint64_t> m_wakes{0};
    // Guards the clients and is held while they are woken.
    std::mutex m_clientsMutex;
    std::vector<CClient*> m_clients;
    CCommandThread m_thread;
};

} // namespace Orvex::System
