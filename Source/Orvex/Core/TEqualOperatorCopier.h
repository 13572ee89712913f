#pragma once

#include <cstdint>

namespace Orvex
{
namespace Core
{

// Copies kept elements one by one with their assignment operator (integers,
// pointers and class elements such as CCharString).
template <typename T>
struct TEqualOperatorCopier
{
    static void Copy(T* destination, const T* source, std::int32_t count)
    {
        if (destination == source)
            return;
        for (std::int32_t i = 0; i < count; ++i)
            destination[i] = source[i];
    }
};

} // namespace Core
} // namespace Orvex
