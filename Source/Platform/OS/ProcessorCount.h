#pragma once

#include <cstdint>

namespace Halvane {
namespace Platform {
namespace OS {

// The number of logical processors online in the system (at least 1).
std::int32_t GetProcessorCount();

} // namespace OS
} // namespace Platform
} // namespace Halvane
