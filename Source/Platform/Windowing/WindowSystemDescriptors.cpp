#include "Platform/Windowing/ThreadQueue.h"
#include "Platform/Windowing/WindowRecord.h"
#include "Platform/Windowing/WindowSystem.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace Platform::Windowing
{

namespace
{

// Without a wake-up descriptor a notice of the queue cannot end the poll:
// the wait is cut into slices this long instead.
constexpr int kDescriptorPollSliceMs = 20;

int DescriptorPollTimeoutMs(const std::chrono::steady_clock::time_point* until)
{
    if (until == nullptr)
    {
        return -1;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*until - std::chrono::steady_clock::now());
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, 24 * 3600 * 1000));
}

} // namespace

bool WindowSystem::WatchDescriptor(WindowHandle window, int descriptor, MessageId id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const WindowRecord* record = FindOwnLocked(window);
    if (record == nullptr || record->destroying || descriptor < 0)
    {
        return false;
    }
    auto& watches = record->queue->watches;
    const auto existing = std::find_if(watches.begin(), watches.end(), [&](const QueueDescriptorWatch& watch) {
        return watch.window == window && watch.descriptor == descriptor;
    });
    if (existing != watches.end())
    {
        existing->id = id;
    }
    else
    {
        watches.push_back(QueueDescriptorWatch{window, descriptor, id, false});
    }
    return true;
}

bool WindowSystem::UnwatchDescriptor(WindowHandle window, int descriptor)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const WindowRecord* record = FindOwnLocked(window);
    if (record == nullptr)
    {
        return false;
    }
    auto& watches = record->queue->watches;
    const auto existing = std::find_if(watches.begin(), watches.end(), [&](const QueueDescriptorWatch& watch) {
        return watch.window == window && watch.descriptor == descriptor;
    });
    if (existing == watches.end())
    {
        return false;
    }
    watches.erase(existing);
    return true;
}

bool WindowSystem::PollDescriptorsLocked(Lock& lock, const QueuePtr& queue,
                                         const std::chrono::steady_clock::time_point* until, bool wait)
{
    std::vector<pollfd> polled;
    for (const QueueDescriptorWatch& watch : queue->watches)
    {
        if (!watch.ready)
        {
            polled.push_back(pollfd{watch.descriptor, POLLIN, 0});
        }
    }
    if (polled.empty())
    {
        return false;
    }
    int timeoutMs = 0;
    std::size_t wakeIndex = polled.size();
    if (wait)
    {
        if (queue->wakeDescriptor < 0)
        {
            queue->wakeDescriptor = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        }
        timeoutMs = DescriptorPollTimeoutMs(until);
        if (queue->wakeDescriptor >= 0)
        {
            polled.push_back(pollfd{queue->wakeDescriptor, POLLIN, 0});
        }
        else if (timeoutMs < 0 || timeoutMs > kDescriptorPollSliceMs)
        {
            timeoutMs = kDescriptorPollSliceMs;
        }
        // A post or send after this point writes the wake-up descriptor.
        lock.unlock();
    }
    const int answer = ::poll(polled.data(), polled.size(), timeoutMs);
    if (wait)
    {
        lock.lock();
    }
    if (answer <= 0)
    {
        // Timed out or interrupted: the caller looks at its queue again.
        return true;
    }
    if (wakeIndex < polled.size() && (polled[wakeIndex].revents & POLLIN) != 0)
    {
        queue->ClearWakeDescriptor();
    }
    // The watches may have changed while the lock was released: match by
    // descriptor.
    auto& watches = queue->watches;
    for (std::size_t i = 0; i < wakeIndex; ++i)
    {
        const short events = polled[i].revents;
        const int descriptor = polled[i].fd;
        if ((events & POLLNVAL) != 0)
        {
            // Closed while watched: it can never become readable again.
            watches.erase(std::remove_if(watches.begin(), watches.end(),
                                         [descriptor](const QueueDescriptorWatch& watch) {
                                             return watch.descriptor == descriptor;
                                         }),
                          watches.end());
            continue;
        }
        if ((events & (POLLIN | POLLHUP | POLLERR)) == 0)
        {
            continue;
        }
        for (QueueDescriptorWatch& watch : watches)
        {
            if (watch.descriptor == descriptor)
            {
                watch.ready = true;
            }
        }
    }
    return true;
}

bool WindowSystem::TakeDescriptorLocked(ThreadQueue& queue, Message& message, PeekMode mode)
{
    for (QueueDescriptorWatch& watch : queue.watches)
    {
        if (watch.ready)
        {
            message = Message{watch.window, watch.id, static_cast<WParam>(watch.descriptor), 0};
            if (mode == PeekMode::Remove)
            {
                watch.ready = false;
            }
            return true;
        }
    }
    return false;
}

} // namespace Platform::Windowing
