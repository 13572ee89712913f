#pragma once

#include <cstdint>

namespace Orvex
{
namespace Core
{

// An integer extent in pixels. Plain copyable value; nothing forbids negative
// members (see C2DRectangle::Normalize).
class C2DSize
{
public:
    C2DSize() = default;
    C2DSize(std::int32_t widthValue, std::int32_t heightValue) : width(widthValue), height(heightValue) {}

    std::int32_t width = 0;
    std::int32_t height = 0;
};

inline bool operator==(const C2DSize& a, const C2DSize& b)
{
    return a.width == b.width && a.height == b.height;
}

inline bool operator!=(const C2DSize& a, const C2DSize& b)
{
    return !(a == b);
}

} // namespace Core
} // namespace Orvex
