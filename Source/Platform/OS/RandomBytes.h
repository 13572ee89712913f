#pragma once

#include <cstddef>

namespace Halvane
{
namespace Platform
{
namespace OS
{

// Fills the buffer with bytes from the kernel's random source (getrandom(2),
// retried after interruptions and short reads). False, with the buffer's
// content unspecified, when the source cannot deliver them all. Blocks only
// until the kernel's pool is first initialised after boot. Any thread.
bool GetRandomBytes(void* buffer, std::size_t size);

} // namespace OS
} // namespace Platform
} // namespace Halvane
