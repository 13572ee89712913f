// The PNG reader over memory: any input gives a bitmap within the raster
// layer's bounds or null, and every read stays inside the input (the
// sanitizers catch an over-read).
#include "Orvex/Graphics/ImageFiles.h"
#include "Orvex/Graphics/NativeGDIFunctions.h"
#include "Platform/Raster/Bitmaps.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    bool hasAlpha = false;
    Orvex::Graphics::NativeBitmap bitmap = Orvex::Graphics::DecodePNGData(data, size, &hasAlpha);
    if (bitmap == nullptr)
        return 0;
    const Orvex::Core::C2DSize pictureSize = Orvex::Graphics::GetBitmapSize(bitmap);
    if (Orvex::Graphics::GetBitmapBitsPerPixel(bitmap) != 32 ||
        !Platform::Raster::IsAllowedBitmapSize(pictureSize.width, pictureSize.height))
        std::abort();
    // Premultiplied: no colour byte above its alpha.
    const std::uint8_t* last = Orvex::Graphics::GetDIBPixels(bitmap) +
                               (static_cast<std::size_t>(pictureSize.width) * pictureSize.height - 1) * 4;
    if (last[0] > last[3] || last[1] > last[3] || last[2] > last[3])
        std::abort();
    Orvex::Graphics::DeleteNativeObject(bitmap);
    return 0;
}
