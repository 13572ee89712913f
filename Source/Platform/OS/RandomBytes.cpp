/*
 * Fills a buffer by calling getrandom until the count of bytes delivered reaches the requested
 * size.
 */
#include "Platform/OS/RandomBytes.h"

#include <cerrno>
#include <cstdint>

#include <sys/random.h>

namespace Halvane
{
namespace Platform
{
namespace OS
{

bool GetRandomBytes(void* buffer, std::size_t size)
{
    // A null buffer is accepted just for size 0, where there is nothing to fill; with a size it
    // fails here.
    if (buffer == nullptr)
        return size == 0;
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < size)
    {
        const ssize_t got = ::getrandom(bytes + done, size - done, 0);
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace OS
} // namespace Platform
} // namespace Halvane
