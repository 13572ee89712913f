// The seeds of the picture fuzz targets are the tests' own fixtures: written
// here when the fixtures are regenerated (HALVANE_REGENERATE_FIXTURES=1), and
// checked to still read otherwise.
#include "GUI/CursorFileBuilder.h"
#include "GraphicsTestSupport.h"
#include "Orvex/Graphics/GUI/CursorFile.h"
#include "Orvex/Graphics/GUI/OpenHandCursor.h"
#include "Orvex/Graphics/IConstSVGImage.h"
#include "Orvex/Graphics/ImageFiles.h"
#include "Orvex/Graphics/NativeGDIFunctions.h"
#include "Orvex/Graphics/SVGImage.h"
#include "PngFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

using SeedSet = std::map<std::string, std::vector<std::uint8_t>>;

// The name must match the one passed to SeedsOnDisk, since it is used as the folder under the test
// data.
std::string SeedFolder(const char* target)
{
    return std::string(HALVANE_TEST_DATA_DIR) + "/fuzz/" + target;
}

// Copies the characters without a terminating zero, so the seed file holds just the text.
std::vector<std::uint8_t> SeedBytes(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

SeedSet PngSeeds()
{
    OrvexTest::PngFixture grey;
    grey.width = 3;
    grey.colorType = PNG_COLOR_TYPE_GRAY;
    grey.bitDepth = 4;
    // Three 4-bit samples fill one and a half bytes: 3, 15 and 10. The last half byte is padding.
    grey.pixels = {0x3F, 0xA0};
    OrvexTest::PngFixture deep;
    deep.bitDepth = 16;
    // PNG stores 16-bit samples high byte first, so these are 0x1234, 0x8000 and 0xFFFF, one RGB
    // pixel.
    deep.pixels = {0x12, 0x34, 0x80, 0x00, 0xFF, 0xFF};
    OrvexTest::PngFixture keyed;
    keyed.width = 2;
    keyed.pixels = {10, 20, 30, 40, 50, 60};
    // The key colour equals the second pixel, so one pixel is transparent and the other is not.
    keyed.hasTransparentColor = true;
    keyed.transparentColor.red = 40;
    keyed.transparentColor.green = 50;
    keyed.transparentColor.blue = 60;
    // Nine pixels a side go just beyond one 8 x 8 block of the PNG interlace pattern, so the
    // passes have to handle a partial second block.
    OrvexTest::PngFixture interlaced = OrvexTest::RgbaPng(9, 9, std::vector<std::uint8_t>(9 * 9 * 4, 0x80));
    interlaced.interlaced = true;
    return {{"rgba.png", OrvexTest::EncodePng(OrvexTest::RgbaPng(2, 1, {255, 0, 0, 128, 0, 0, 0, 0}))},
            {"grey4.png", OrvexTest::EncodePng(grey)},
            {"rgb16.png", OrvexTest::EncodePng(deep)},
            {"trns.png", OrvexTest::EncodePng(keyed)},
            {"interlaced.png", OrvexTest::EncodePng(interlaced)}};
}

SeedSet SvgSeeds()
{
    // The seeds cover different parser paths: an inherited colour next to a keyword in other
    // letter case, a size given by viewBox alone, and a gradient with an off-centre focus and a
    // half transparent stop.
    return {{"current-color.svg",
             SeedBytes("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><g color='#0000ff'>"
                       "<rect width='10' height='5' fill='currentColor'/></g>"
                       "<circle cx='5' cy='7' r='2' fill='currentcolor'/></svg>")},
            {"viewbox.svg", SeedBytes("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 20 10'>"
                                      "<path d='M1 1 L19 9 Z' stroke='red' stroke-width='2'/></svg>")},
            {"gradient.svg",
             SeedBytes("<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'><defs>"
                       "<radialGradient id='g' fx='0.9' fy='0.1'><stop offset='0' stop-color='#fff'/>"
                       "<stop offset='1' stop-color='#000' stop-opacity='0.5'/></radialGradient></defs>"
                       "<rect width='16' height='16' fill='url(#g)'/></svg>")}};
}

SeedSet CursorSeeds()
{
    // The first file comes from the library's own builder. The other two come from the test
    // builder and hold a 32-bit bitmap with a mask and an embedded PNG.
    return {{"open-hand.cur", Orvex::GUI::BuildOpenHandCursorFile()},
            {"argb32.cur", OrvexTest::MakeCursorFile(OrvexTest::MakeCursorBitmap32(
                                                         2, 2, {0xFF102030u, 0x80FF0000u, 0u, 0xFFFFFFFFu},
                                                         {false, false, true, false}),
                                                     1, 0)},
            {"png.cur", OrvexTest::MakeCursorFile(
                            OrvexTest::EncodePng(OrvexTest::RgbaPng(1, 2, {0, 0, 255, 255, 0, 0, 0, 0})), 0, 1)}};
}

std::vector<std::uint8_t> ReadSeed(const std::string& path)
{
    // A file that cannot be opened gives an empty vector and no error here. The test that decodes
    // the seed is what then fails.
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes the seeds when regenerating; answers the seeds on disk.
SeedSet SeedsOnDisk(const char* target, const SeedSet& seeds)
{
    const std::string folder = SeedFolder(target);
    if (OrvexTest::RegeneratingFixtures())
    {
        // Does nothing if the folder is already there, so regenerating again just overwrites the
        // seeds.
        std::filesystem::create_directories(folder);
        for (const auto& [name, bytes] : seeds)
            OrvexTest::WriteBytes(folder + "/" + name, bytes);
    }
    SeedSet onDisk;
    // Looks up the names of the built seeds, so other files in the folder are ignored. The bytes
    // come from disk even right after writing, and they are not compared with the built ones: the
    // tests ask only that they can be read.
    for (const auto& [name, bytes] : seeds)
        onDisk[name] = ReadSeed(folder + "/" + name);
    return onDisk;
}

TEST(PictureFuzzSeeds, PngSeedsRead)
{
    for (const auto& [name, bytes] : SeedsOnDisk("FuzzPngFile", PngSeeds()))
    {
        SCOPED_TRACE(name);
        Orvex::Graphics::NativeBitmap bitmap = Orvex::Graphics::DecodePNGData(bytes.data(), bytes.size(), nullptr);
        // An expectation that does not stop the test, so the remaining seeds are still tried after
        // one fails.
        EXPECT_NE(nullptr, bitmap);
        Orvex::Graphics::DeleteNativeObject(bitmap);
    }
}

TEST(PictureFuzzSeeds, SvgSeedsParse)
{
    for (const auto& [name, bytes] : SeedsOnDisk("FuzzSvgImage", SvgSeeds()))
    {
        SCOPED_TRACE(name);
        // The parser takes a C string, and the seed bytes have no terminator. The copy into a
        // string supplies it.
        const std::string text(bytes.begin(), bytes.end());
        std::unique_ptr<Orvex::Graphics::IConstSVGImage> image(Orvex::Graphics::ParseSVGText(text.c_str(), {}));
        EXPECT_NE(nullptr, image);
    }
}

TEST(PictureFuzzSeeds, CursorSeedsRead)
{
    for (const auto& [name, bytes] : SeedsOnDisk("FuzzCursorFile", CursorSeeds()))
    {
        SCOPED_TRACE(name);
        Platform::Windowing::CursorHandle cursor = Orvex::GUI::DecodeCursorFile(bytes.data(), bytes.size());
        EXPECT_NE(nullptr, cursor);
        // The decoded cursor is a bare handle, so each round of the loop releases its own.
        Platform::Windowing::DestroyCursor(cursor);
    }
}

} // namespace
