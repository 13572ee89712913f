#pragma once

#include <cstdint>

namespace Platform::OS
{

// The number of logical processors online in the system (at least 1).
std::int32_t GetProcessorCount();

} // namespace Platform::OS
