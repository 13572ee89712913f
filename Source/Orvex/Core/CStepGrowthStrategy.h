#pragma once

#include <cstdint>

namespace Orvex
{
namespace Core
{

// Capacity policy for object vectors: grows by at least `step` elements and
// shrinks to the exact request once it falls more than `step` below the
// capacity. With the default step of 1 a vector grows one element at a time.
class CStepGrowthStrategy
{
public:
    CStepGrowthStrategy() = default;
    explicit CStepGrowthStrategy(std::int32_t step) { SetStep(step); }

    std::int32_t GetStep() const { return m_step; }
    // A negative step would make the vector shrink while growing; it counts as 0.
    void SetStep(std::int32_t step) { m_step = step < 0 ? 0 : step; }

    // Computed in 64 bits and clamped, so huge requests cannot overflow.
    std::int32_t GetCapacity(std::int32_t capacity, std::int32_t request) const
    {
        const std::int64_t cap = capacity < 0 ? 0 : capacity;
        const std::int64_t req = request < 0 ? 0 : request;
        if (req > cap)
        {
            const std::int64_t stepped = cap + m_step;
            const std::int64_t target = req > stepped ? req : stepped;
            return target > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(target);
        }
        if (req < cap - m_step)
            return static_cast<std::int32_t>(req);
        return static_cast<std::int32_t>(cap);
    }

private:
    std::int32_t m_step = 1;
};

} // namespace Core
} // namespace Orvex
