#pragma once

#include <cstring>

namespace Orvex::Core
{

// Byte-wise equality of two texts, letter case included: the key comparison of
// every text-keyed hash map (with CCharHash). A null text equals the empty one.
struct CCharEquals
{
    bool operator()(const char* a, const char* b) const
    {
        return std::strcmp(a != nullptr ? a : "", b != nullptr ? b : "") == 0;
    }
};

} // namespace Orvex::Core
