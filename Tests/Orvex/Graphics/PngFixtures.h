// Writes PNG fixtures with libpng's writer for the picture tests and the fuzz
// seeds: any colour type and depth, interlaced or not, with a transparency
// chunk when asked.
#pragma once

#include <png.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace OrvexTest
{

struct PngFixture
{
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false;
    // Packed rows as libpng takes them (16-bit samples big-endian).
    std::vector<std::uint8_t> pixels;
    // tRNS: the transparent colour (RGB: red, green, blue at the file's depth).
    bool hasTransparentColor = false;
    png_color_16 transparentColor{};
};

inline std::size_t PngFixtureRowBytes(const PngFixture& fixture)
{
    int channels = 1;
    if (fixture.colorType == PNG_COLOR_TYPE_RGB)
        channels = 3;
    else if (fixture.colorType == PNG_COLOR_TYPE_RGB_ALPHA)
        channels = 4;
    else if (fixture.colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        channels = 2;
    return (static_cast<std::size_t>(fixture.width) * channels * fixture.bitDepth + 7) / 8;
}

inline void PngFixtureAppend(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

inline void PngFixtureFlush(png_structp) {}

inline std::vector<std::uint8_t> EncodePng(const PngFixture& fixture)
{
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, PngFixtureAppend, PngFixtureFlush);
    png_set_IHDR(png, info, fixture.width, fixture.height, fixture.bitDepth, fixture.colorType,
                 fixture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (fixture.hasTransparentColor)
    {
        png_color_16 color = fixture.transparentColor;
        png_set_tRNS(png, info, nullptr, 0, &color);
    }
    const std::size_t rowBytes = PngFixtureRowBytes(fixture);
    std::vector<png_bytep> rows(fixture.height);
    std::vector<std::uint8_t> pixels = fixture.pixels;
    pixels.resize(rowBytes * fixture.height, 0);
    for (std::uint32_t y = 0; y < fixture.height; ++y)
        rows[y] = pixels.data() + y * rowBytes;
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// An 8-bit RGBA picture from R, G, B, A bytes.
inline PngFixture RgbaPng(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> rgba)
{
    PngFixture fixture;
    fixture.width = width;
    fixture.height = height;
    fixture.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    fixture.pixels = std::move(rgba);
    return fixture;
}

inline std::string WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

} // namespace OrvexTest
