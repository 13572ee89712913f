#pragma once

#include "Platform/Raster/RasterHandles.h"

#include <cstddef>
#include <cstdint>

// The BMP file reader, in place of the platform's image loading. Reads
// uncompressed files (core, info and version 4 and 5 headers) of 1, 4, 8,
// 16, 24 and 32 bits per pixel, bottom-up or top-down, with colour tables
// and bit-field masks; refuses compressed (RLE) files. Every read stays
// inside the input and sizes are checked against the bitmap bounds before
// anything is allocated. Safe from any thread.
namespace Platform::Raster
{

// The largest file LoadBitmapFile reads: the largest allowed picture at 32
// bits per pixel, headers and colour table.
constexpr std::size_t kMaxBitmapFileSize = (std::size_t{1} << 28) + 4096;

// A 32-bit bitmap (colour and alpha bytes as stored, not premultiplied) for
// 32-bit files; a 24-bit bitmap for every other depth (colour tables and
// 16-bit fields expanded). Null for anything malformed or unsupported.
BitmapHandle DecodeBitmapFile(const std::uint8_t* data, std::size_t size);

// Reads the file at a UTF-8 path and decodes it; null when it cannot be read.
BitmapHandle LoadBitmapFile(const char* path);

} // namespace Platform::Raster
