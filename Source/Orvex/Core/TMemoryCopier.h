#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Orvex
{
namespace Core
{

// Moves kept elements as raw memory; only for trivially copyable elements
// (char, float, double).
template <typename T>
struct TMemoryCopier
{
    static_assert(std::is_trivially_copyable<T>::value, "TMemoryCopier needs a trivially copyable element type");

    static void Copy(T* destination, const T* source, std::int32_t count)
    {
        if (count > 0 && destination != source)
            std::memmove(destination, source, static_cast<std::size_t>(count) * sizeof(T));
    }
};

} // namespace Core
} // namespace Orvex
