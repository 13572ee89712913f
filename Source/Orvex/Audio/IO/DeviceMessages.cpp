/*
 * Collects driver messages in a fixed ring shared by the whole process and later hands them to a
 * log. ALSA's errors are formatted on the stack and stored like any other message. Storing only
 * tries the ring's lock, while draining waits for it and empties the ring in one go.
 */
#include "Orvex/Audio/IO/DeviceMessages.h"

#include "Orvex/Core/IMessageLog.h"

// ALSA's error header leans on <cstdarg> without including it.
#include <cstdarg>

#include <alsa/error.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace Orvex::Audio::IO
{

namespace
{

struct SDeviceMessages
{
    std::mutex lock;
    std::array<std::array<char, kDeviceMessageLength>, kKeptDeviceMessages> texts{};
    std::size_t first = 0;
    std::size_t count = 0;
    std::size_t overwritten = 0;
    // Atomic because it is raised by threads that failed to get the lock; the other counters
    // change only under it.
    std::atomic<std::size_t> lost{0};
};

SDeviceMessages& Messages()
{
    static SDeviceMessages messages;
    return messages;
}

// ALSA's own format: the place in its sources, then the message.
void AlsaErrorHandler(const char* file, int line, const char* function, int error, const char* format, ...)
{
    char text[kDeviceMessageLength];
    int used = std::snprintf(text, sizeof text, "ALSA lib %s:%d:(%s) ", file != nullptr ? file : "?", line,
                             function != nullptr ? function : "?");
    if (used < 0)
        used = 0;
    // The snprintf result is the full length wanted, not what fitted. A prefix of 300 bytes in the
    // 256-byte buffer gives 300, and writing at that offset would run past the end.
    if (static_cast<std::size_t>(used) < sizeof text && format != nullptr)
    {
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(text + used, sizeof text - static_cast<std::size_t>(used), format, arguments);
        va_end(arguments);
    }
    if (error != 0)
    {
        const std::size_t length = std::strlen(text);
        std::snprintf(text + length, sizeof text - length, ": %s", snd_strerror(error));
    }
    KeepDeviceMessage(text);
}

} // namespace

void KeepDeviceMessage(const char* text)
{
    SDeviceMessages& messages = Messages();
    // Another thread storing or draining is enough to make this fail; the message is then only
    // counted.
    std::unique_lock<std::mutex> guard(messages.lock, std::try_to_lock);
    if (!guard.owns_lock())
    {
        messages.lost.fetch_add(1);
        return;
    }
    // Worked out before first moves. In a full ring with first at 5, (5 + 128) % 128 is 5, the
    // oldest message's slot, and first then becomes 6.
    std::size_t slot = (messages.first + messages.count) % kKeptDeviceMessages;
    if (messages.count == kKeptDeviceMessages)
    {
        // The oldest goes.
        messages.first = (messages.first + 1) % kKeptDeviceMessages;
        ++messages.overwritten;
    }
    else
    {
        ++messages.count;
    }
    std::snprintf(messages.texts[slot].data(), kDeviceMessageLength, "%s", text != nullptr ? text : "");
}

std::size_t DrainDeviceMessages(Core::IMessageLog& log)
{
    SDeviceMessages& messages = Messages();
    std::array<std::array<char, kDeviceMessageLength>, kKeptDeviceMessages> texts;
    std::size_t count = 0;
    std::size_t lost = 0;
    {
        // The lock covers only the copy and the reset. Logging comes after it is released, so a
        // slow log does not cause new messages to be dropped.
        const std::lock_guard<std::mutex> guard(messages.lock);
        for (std::size_t k = 0; k < messages.count; ++k)
            texts[k] = messages.texts[(messages.first + k) % kKeptDeviceMessages];
        count = messages.count;
        // The exchange reads and resets in one step, so a loss counted at the same moment falls
        // into this total or the next.
        lost = messages.overwritten + messages.lost.exchange(0);
        messages.first = 0;
        messages.count = 0;
        messages.overwritten = 0;
    }
    if (lost > 0)
    {
        char text[96];
        std::snprintf(text, sizeof text, "%zu earlier messages of the audio drivers were lost", lost);
        log.LogMessage(Core::IMessageLog::kWarning, text, 0);
    }
    for (std::size_t k = 0; k < count; ++k)
        log.LogMessage(Core::IMessageLog::kWarning, texts[k].data(), 0);
    return count;
}

void RouteAlsaMessagesToDeviceLog()
{
    static const bool routed = [] {
        snd_lib_error_set_handler(&AlsaErrorHandler);
        return true;
    }();
    (void)routed;
}

} // namespace Orvex::Audio::IO
