/*
 * Gives countable containers one common way to report their size.
 */
#pragma once

#include <cstdint>

namespace Orvex::Containers
{

class IConstCount
{
public:
    virtual std::int32_t GetCount() const = 0;
    virtual ~IConstCount() = default;
};

} // namespace Orvex::Containers
