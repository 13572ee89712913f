#pragma once

#include <cstdint>

// Where something sits inside a larger slot, per axis.
namespace Orvex::Core::Align
{

enum EHAlign : std::int32_t
{
    kHAlignLeft = 0,
    kHAlignCenter = 1,
    kHAlignRight = 2,
};

enum EVAlign : std::int32_t
{
    kVAlignTop = 0,
    kVAlignCenter = 1,
    kVAlignBottom = 2,
};

} // namespace Orvex::Core::Align
