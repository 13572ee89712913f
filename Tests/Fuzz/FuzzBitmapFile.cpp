// The BMP reader's memory entry: any input gives a bitmap or null, and every
// read stays inside the input (the sanitizers catch an over-read).
#include "Platform/Raster/BitmapFile.h"
#include "Platform/Raster/Bitmaps.h"
#include "Platform/Raster/Objects.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Platform::Raster::BitmapHandle bitmap = Platform::Raster::DecodeBitmapFile(data, size);
    if (bitmap == nullptr)
        return 0;
    Platform::Raster::BitmapInfo info;
    if (!Platform::Raster::GetBitmapInfo(bitmap, info) || info.bits == nullptr ||
        (info.bitsPerPixel != 24 && info.bitsPerPixel != 32) ||
        !Platform::Raster::IsAllowedBitmapSize(info.width, info.height))
        std::abort();
    // Touch the last pixel: the bitmap is as large as it says.
    Platform::Raster::ReadBitmapPixel(bitmap, info.width - 1, info.height - 1);
    Platform::Raster::DeleteObject(bitmap);
    return 0;
}
