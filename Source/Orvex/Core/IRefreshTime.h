#pragma once

#include <cstdint>

namespace Orvex::Core
{

// The refresh period of a polling or batching object, in milliseconds.
class IRefreshTime
{
public:
    virtual void SetRefreshTime(std::int32_t milliseconds) = 0;
    virtual std::int32_t GetRefreshTime() = 0;
    virtual ~IRefreshTime() = default;
};

} // namespace Orvex::Core
