#pragma once

// Internal to the windowing layer: the state behind one thread's queue. Every
// field is guarded by WindowSystem's mutex.

#include "Platform/Windowing/Message.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <vector>

namespace Platform::Windowing
{

struct ThreadQueue;

// A message sent from another thread, waiting for the owner to handle it.
// The sender keeps it alive on its stack and waits on its own queue's wake.
struct PendingSend
{
    Message message;
    std::shared_ptr<ThreadQueue> sender;
    LResult result = 0;
    bool delivered = false;
    bool finished = false;
};

struct QueueTimer
{
    WindowHandle window;
    WParam id = 0;
    std::chrono::steady_clock::duration period{};
    // The timer is pending once this time has passed.
    std::chrono::steady_clock::time_point due;
};

struct ThreadQueue
{
    // Only the owning thread waits on it, for posts, sends addressed to it
    // and the end of its own outgoing sends.
    std::condition_variable wake;
    std::deque<Message> posted;
    std::deque<std::shared_ptr<PendingSend>> sends;
    std::vector<QueueTimer> timers;
    bool open = true;
};

} // namespace Platform::Windowing
