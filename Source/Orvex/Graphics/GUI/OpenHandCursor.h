#pragma once

#include <cstdint>
#include <vector>

namespace Orvex::GUI
{

// The program's built-in open-hand cursor as a cursor file image: one
// monochrome 32 x 32 picture with its mask, hot spot (15, 15), 328 bytes
// (the file padded to a 4-byte boundary).
std::vector<std::uint8_t> BuildOpenHandCursorFile();

} // namespace Orvex::GUI
