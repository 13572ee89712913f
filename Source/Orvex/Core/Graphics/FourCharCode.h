#pragma once

#include <cstdint>

namespace Orvex::Graphics
{

// The last four characters of n's decimal text (all of them when shorter),
// left-padded with '0' to four and packed with the first character in the most
// significant byte: 21 gives '0021', 12345 gives '2345', -7 gives '00-7'.
std::uint32_t NumberToFourCharCode(std::int64_t n);

} // namespace Orvex::Graphics
