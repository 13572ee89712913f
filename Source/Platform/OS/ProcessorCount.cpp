/*
 * Asks sysconf for the processors online and clamps the answer to 1..INT32_MAX; a failed query
 * (-1) becomes 1.
 */
#include "Platform/OS/ProcessorCount.h"

#include <climits>
#include <unistd.h>

namespace Platform::OS
{

std::int32_t GetProcessorCount()
{
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    if (count < 1)
        return 1;
    return count > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(count);
}

} // namespace Platform::OS
