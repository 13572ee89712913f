#pragma once

#include <cstdint>

namespace Orvex
{
namespace Core
{

// Capacity policy for text: grows by half again in multiples of 4 bytes, and
// only gives memory back when the request falls well below the capacity, so
// that repeated small edits do not reallocate.
class CExpGrowthStrategy
{
public:
    // Capacity to use for `request` elements given the current capacity. The
    // result is never below `request` when growing; negative inputs count as 0.
    // Computed in 64 bits and clamped, so huge requests cannot overflow.
    static std::int32_t ComputeCapacity(std::int32_t capacity, std::int32_t request)
    {
        const std::int64_t cap = capacity < 0 ? 0 : capacity;
        const std::int64_t req = request < 0 ? 0 : request;
        if (req > cap)
        {
            const std::int64_t grown = cap * 3 / 2;
            return RoundUp(req > grown ? req : grown);
        }
        if (req >= cap * 2 / 3)
            return static_cast<std::int32_t>(cap);
        return RoundUp(req);
    }

    std::int32_t GetCapacity(std::int32_t capacity, std::int32_t request) const
    {
        return ComputeCapacity(capacity, request);
    }

private:
    static std::int32_t RoundUp(std::int64_t n)
    {
        if (n <= 0)
            return 0;
        const std::int64_t rounded = (n - 1) / 4 * 4 + 4;
        return rounded > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(rounded);
    }
};

} // namespace Core
} // namespace Orvex
