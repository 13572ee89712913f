#include "Orvex/Graphics/ImageFiles.h"

#include "Orvex/Graphics/NativeGDIFunctions.h"
#include "Orvex/Graphics/SVGImage.h"
#include "Platform/Raster/Bitmaps.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace Orvex::Graphics
{

namespace
{

struct PngMemorySource
{
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position;
};

void PngReadFromMemory(png_structp png, png_bytep out, png_size_t count)
{
    auto* source = static_cast<PngMemorySource*>(png_get_io_ptr(png));
    if (count > source->size - source->position)
        png_error(png, "read past the end");
    std::memcpy(out, source->data + source->position, count);
    source->position += count;
}

// Errors end at the reader's return point; neither errors nor warnings write
// anything: callers decide what to report.
[[noreturn]] void PngSilentError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void PngSilentWarning(png_structp, png_const_charp) {}

// What the guarded part hands back: the bitmap as soon as it is made (so
// that it is deleted after an error jump) and whether the read completed.
struct PngReadResult
{
    NativeBitmap bitmap = nullptr;
    bool hasAlpha = false;
    bool complete = false;
    // One pointer per row straight into the bitmap: no intermediate copy.
    std::vector<png_bytep> rows;
};

// Sets up the transformations so that every pixel reads as R, G, B, A bytes.
void PngConfigureTransforms(png_structp png, png_infop info)
{
    const png_byte colorType = png_get_color_type(png, info);
    const png_byte bitDepth = png_get_bit_depth(png, info);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS) != 0)
        png_set_tRNS_to_alpha(png);
    if (bitDepth == 16)
        png_set_strip_16(png);
    if (bitDepth < 8)
        png_set_packing(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE)
        png_set_interlace_handling(png);
    png_read_update_info(png, info);
}

// R, G, B, A bytes to premultiplied words (bytes B, G, R, A in memory).
bool PremultiplyRows(std::uint8_t* bits, std::size_t stride, png_uint_32 width, png_uint_32 height)
{
    bool hasAlpha = false;
    for (png_uint_32 y = 0; y < height; ++y)
    {
        std::uint8_t* pixel = bits + y * stride;
        for (png_uint_32 x = 0; x < width; ++x, pixel += 4)
        {
            const unsigned r = pixel[0], g = pixel[1], b = pixel[2], a = pixel[3];
            hasAlpha = hasAlpha || a < 255;
            pixel[0] = static_cast<std::uint8_t>((b * a + 127) / 255);
            pixel[1] = static_cast<std::uint8_t>((g * a + 127) / 255);
            pixel[2] = static_cast<std::uint8_t>((r * a + 127) / 255);
            pixel[3] = static_cast<std::uint8_t>(a);
        }
    }
    return hasAlpha;
}

// The part that libpng may leave by its error jump: no object with a
// destructor lives in this frame, and what must survive the jump lives in
// `result`.
void PngReadGuarded(png_structp png, png_infop info, PngReadResult* result)
{
    if (setjmp(png_jmpbuf(png)) != 0)
        return;
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (!Platform::Raster::IsAllowedBitmapSize(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)))
        return;
    PngConfigureTransforms(png, info);
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4)
        return;
    result->bitmap =
        CreateNativeDIB(Orvex::Core::C2DSize(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)), 32);
    Platform::Raster::BitmapInfo bitmapInfo;
    if (result->bitmap == nullptr || !Platform::Raster::GetBitmapInfo(result->bitmap, bitmapInfo) ||
        bitmapInfo.bits == nullptr)
        return;
    result->rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        result->rows[y] = bitmapInfo.bits + y * bitmapInfo.stride;
    png_read_image(png, result->rows.data());
    png_read_end(png, nullptr);
    result->hasAlpha = PremultiplyRows(bitmapInfo.bits, bitmapInfo.stride, width, height);
    result->complete = true;
}

void PngDestroyAfterError(PngReadResult& result)
{
    if (!result.complete && result.bitmap != nullptr)
    {
        DeleteNativeObject(result.bitmap);
        result.bitmap = nullptr;
    }
}

// Reads through `attach` (which sets the input on the new structures).
template <typename Attach>
NativeBitmap PngReadWith(Attach attach, bool* hasAlpha)
{
    if (hasAlpha != nullptr)
        *hasAlpha = false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngSilentError, PngSilentWarning);
    if (png == nullptr)
        return nullptr;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return nullptr;
    }
    // The header is refused before anything is allocated for a picture
    // larger than the raster layer's bitmaps.
    png_set_user_limits(png, static_cast<png_uint_32>(Platform::Raster::kMaxBitmapSide),
                        static_cast<png_uint_32>(Platform::Raster::kMaxBitmapSide));
    attach(png);
    PngReadResult result;
    PngReadGuarded(png, info, &result);
    png_destroy_read_struct(&png, &info, nullptr);
    PngDestroyAfterError(result);
    if (result.bitmap != nullptr && hasAlpha != nullptr)
        *hasAlpha = result.hasAlpha;
    return result.bitmap;
}

std::string LowerCaseExtension(const char* path)
{
    const char* lastSlash = std::strrchr(path, '/');
    const char* name = lastSlash != nullptr ? lastSlash + 1 : path;
    const char* dot = std::strrchr(name, '.');
    std::string extension = dot != nullptr ? dot : "";
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return extension;
}

} // namespace

NativeBitmap DecodePNGData(const std::uint8_t* data, std::size_t size, bool* hasAlpha)
{
    PngMemorySource source{data, data != nullptr ? size : 0, 0};
    return PngReadWith([&source](png_structp png) { png_set_read_fn(png, &source, PngReadFromMemory); }, hasAlpha);
}

NativeBitmap LoadPNGFile(const char* path, bool* hasAlpha)
{
    if (hasAlpha != nullptr)
        *hasAlpha = false;
    if (path == nullptr || *path == '\0')
        return nullptr;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return nullptr;
    NativeBitmap bitmap = PngReadWith([file](png_structp png) { png_init_io(png, file); }, hasAlpha);
    std::fclose(file);
    return bitmap;
}

NativeBitmap LoadImageFile(const char* path, bool* hasAlpha)
{
    if (hasAlpha != nullptr)
        *hasAlpha = false;
    if (path == nullptr || *path == '\0')
        return nullptr;
    const std::string extension = LowerCaseExtension(path);
    if (extension == ".png")
        return LoadPNGFile(path, hasAlpha);
    if (extension == ".svg")
        return LoadSVGFileAsBitmap(path, 1.0, hasAlpha);
    return LoadBitmapFile(path, hasAlpha);
}

} // namespace Orvex::Graphics
