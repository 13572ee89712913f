#pragma once

#include "Platform/Windowing/Cursors.h"

#include <cstddef>
#include <cstdint>

// The cursor file reader (".cur": a directory of type 2 whose first entry is
// a BMP image with its AND mask, or a PNG image, and the entry's hot spot).
// Every read stays inside the input; images larger than 256 pixels a side,
// an empty directory, another type, an entry past the end, a malformed
// image or a hot spot outside it give null. Cursors made here are the
// caller's (Platform::Windowing::DestroyCursor). Safe from any thread.
namespace Orvex::GUI
{

constexpr int kMaxCursorSide = 256;
// The largest cursor file read: a 256 x 256 image at 32 bits with its mask
// and headers, with room to spare.
constexpr std::size_t kMaxCursorFileSize = std::size_t{1} << 20;

Platform::Windowing::CursorHandle DecodeCursorFile(const std::uint8_t* data, std::size_t size);
// Null for a null path or a file that cannot be read.
Platform::Windowing::CursorHandle LoadCursorFromFile(const char* path);

} // namespace Orvex::GUI
