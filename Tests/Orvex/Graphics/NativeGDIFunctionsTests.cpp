/*
 * Tests the helper functions for native fonts, bitmaps, bitmap files and device contexts. Most
 * tests make an object with a helper and then read it through the raster layer or its raw pixels,
 * so a helper is not just checked against itself. Font settings are also read back into a
 * description to show which values survive the round trip. The bitmap file tests build files in
 * memory, write them to a temporary folder and load them from there. Objects are released by hand
 * at the end of a test.
 */
#include "Orvex/Graphics/CFontDescription.h"
#include "Orvex/Graphics/NativeGDIFunctions.h"

#include "Platform/Raster/Bitmaps.h"
#include "Platform/Raster/DeviceContexts.h"
#include "Platform/Raster/Fonts.h"
#include "Platform/Raster/Objects.h"
#include "Platform/Raster/Regions.h"

#include "Support/BitmapFileBuilder.h"
#include "Support/ScopedTempFolder.h"

#include "GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace
{

using namespace Orvex::Graphics;
namespace Raster = Platform::Raster;
using Orvex::Core::C2DPoint;
using Orvex::Core::C2DSize;

// Reads the record the raster layer holds for the font, which shows the native values without
// going through DescribeNativeFont.
Raster::LogFont LogFontOf(NativeFont font)
{
    Raster::LogFont description;
    Raster::GetFontLogFont(font, description);
    return description;
}

TEST(NativeFonts, HeightFollowsTheSizeMode)
{
    CFontDescription description;
    description.SetFace("DejaVu Sans");
    struct Case
    {
        int size;
        int mode;
        int height;
    };
    // The sign carries the mode: size 12 in mode 1 is stored as -12 and in mode 0 as 12. Reading
    // back must split it into a positive size and the mode again.
    for (const Case& c : {Case{12, 1, -12}, Case{12, 0, 12}})
    {
        description.SetSize(c.size, c.mode);
        NativeFont font = CreateNativeFont(description);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(LogFontOf(font).height, c.height);
        CFontDescription back;
        DescribeNativeFont(font, back);
        EXPECT_EQ(back.GetSize(), c.size);
        EXPECT_EQ(back.GetSizeMode(), c.mode);
        EXPECT_STREQ(back.GetFace(), "DejaVu Sans");
        DeleteNativeObject(font);
    }
}

TEST(NativeFonts, QualityMapsBothWays)
{
    struct Case
    {
        int quality;
        int native;
        int readBack;
    };
    // Qualities 1, 2 and 3 have native values of their own and survive the round trip. The unknown
    // quality 7 falls to native 0 and reads back as 0, so that direction loses it.
    const Case cases[] = {{1, 4, 1}, {2, 5, 2}, {3, 3, 3}, {7, 0, 0}, {0, 0, 0}};
    for (const Case& c : cases)
    {
        CFontDescription description;
        description.SetQuality(c.quality);
        NativeFont font = CreateNativeFont(description);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(LogFontOf(font).quality, c.native) << c.quality;
        CFontDescription back;
        DescribeNativeFont(font, back);
        EXPECT_EQ(back.GetQuality(), c.readBack) << c.quality;
        DeleteNativeObject(font);
    }
}

TEST(NativeFonts, FaceIsCutWithinThirtyOneBytesAtAWholeCharacter)
{
    CFontDescription description;
    // The last character takes two bytes, which makes 32 in all. A plain cut at 31 would keep half
    // of it, so the whole character has to go and 30 bytes remain.
    const std::string face = std::string(30, 'x') + "\xC3\xA9";
    description.SetFace(face.c_str());
    NativeFont font = CreateNativeFont(description);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(std::string(LogFontOf(font).faceName), std::string(30, 'x'));
    DeleteNativeObject(font);
}

TEST(NativeFonts, CharacterHeightOfCellAndCharacterHeights)
{
    CFontDescription description;
    description.SetFace("DejaVu Sans");
    description.SetSize(20, 1);
    NativeFont characterHeight = CreateNativeFont(description);
    description.SetSize(20, 0);
    NativeFont cellHeight = CreateNativeFont(description);
    // DejaVu Sans: 20 x 2048 / (1901 + 483) = 17.18.
    EXPECT_DOUBLE_EQ(GetCharacterHeight(characterHeight, nullptr), 20.0);
    // The cell height of 20 includes ascent and descent, so the character height is smaller, and
    // 17.18 comes back rounded to 17.
    EXPECT_DOUBLE_EQ(GetCharacterHeight(cellHeight, nullptr), 17.0);
    EXPECT_DOUBLE_EQ(GetCharacterHeight(nullptr, nullptr), 0.0);
    DeleteNativeObject(characterHeight);
    DeleteNativeObject(cellHeight);
}

TEST(NativeBitmaps, DIBsHaveTheirPalettesAndBounds)
{
    NativeBitmap grey = CreateNativeDIB(C2DSize(2, 2), 8);
    Raster::BitmapInfo info;
    ASSERT_TRUE(Raster::GetBitmapInfo(grey, info));
    // The 8-bit palette is a grey ramp in which entry 200 holds 200, or 0xC8, in all three
    // channels. In the 1-bit palette entry 1 is white.
    EXPECT_EQ(info.paletteCount, 256u);
    std::uint32_t entry = 0;
    Raster::GetBitmapPaletteEntry(grey, 200, entry);
    EXPECT_EQ(entry, 0xC8C8C8u);
    NativeBitmap mono = CreateNativeDIB(C2DSize(2, 2), 1);
    Raster::GetBitmapPaletteEntry(mono, 1, entry);
    EXPECT_EQ(entry, 0xFFFFFFu);
    // A zero width and a width of 20000 are both refused with null, so callers must check the
    // result.
    EXPECT_EQ(CreateNativeDIB(C2DSize(0, 10), 32), nullptr);
    EXPECT_EQ(CreateNativeDIB(C2DSize(20000, 10), 32), nullptr);
    EXPECT_EQ(GetBitmapBitsPerPixel(nullptr), 0);
    EXPECT_EQ(GetBitmapSize(nullptr), C2DSize(0, 0));
    DeleteNativeObject(grey);
    DeleteNativeObject(mono);
}

TEST(NativeBitmaps, ConvertsOnlyTwentyFourBits)
{
    NativeBitmap rgb = CreateNativeDIB(C2DSize(2, 1), 24);
    Raster::WriteBitmapPixel(rgb, 1, 0, Raster::MakeColorRef(10, 20, 30));
    NativeBitmap converted = ConvertTo32Bits(rgb);
    ASSERT_NE(converted, rgb);
    EXPECT_EQ(GetBitmapBitsPerPixel(converted), 32);
    std::uint32_t word = 0;
    // Four bytes on is the second pixel. Its colour (10, 20, 30) becomes 0x0A, 0x14, 0x1E, and the
    // conversion fills in an alpha of 0xFF.
    std::memcpy(&word, GetDIBPixels(converted) + 4, 4);
    EXPECT_EQ(word, 0xFF0A141Eu);
    NativeBitmap eight = CreateNativeDIB(C2DSize(2, 1), 8);
    // Other depths come back as the same handle, so it is deleted once below.
    EXPECT_EQ(ConvertTo32Bits(eight), eight);
    DeleteNativeObject(converted);
    DeleteNativeObject(eight);
}

// Gives each test its own temporary folder and a way to turn bytes into a file that can be loaded
// by path.
class BitmapFiles : public ::testing::Test
{
protected:
    std::string Write(const std::vector<std::uint8_t>& bytes)
    {
        // The counter rises before use, so several files in one test get different names:
        // file1.bmp, file2.bmp and so on.
        const std::string path = (folder.Path() / ("file" + std::to_string(++count) + ".bmp")).string();
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // disk before the path is returned and loaded.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    Halvane::Testing::ScopedTempFolder folder;
    int count = 0;
};

TEST_F(BitmapFiles, ThirtyTwoBitFilesArePremultipliedWithAlpha)
{
    for (bool topDown : {false, true})
    {
        OrvexTest::BitmapFileLayout layout{2, 2, 32, topDown, 0, 40, {}, {}};
        std::vector<std::uint8_t> file = OrvexTest::MakeBitmapFile(layout);
        const std::size_t at = OrvexTest::BitmapFilePixelAt(file, layout, 1, 0);
        // The file stores blue, green, red, alpha, not premultiplied. Loading scales by 128 / 255:
        // 200 becomes 100, 100 becomes 50 and 50 becomes 25.
        file[at] = 50;
        file[at + 1] = 100;
        file[at + 2] = 200;
        file[at + 3] = 128;
        bool hasAlpha = false;
        NativeBitmap bitmap = LoadBitmapFile(Write(file).c_str(), &hasAlpha);
        ASSERT_NE(bitmap, nullptr);
        EXPECT_TRUE(hasAlpha);
        // The offset is the same for both row orders, because the loaded pixels start with the top
        // row however the file was stored.
        const std::uint8_t* p = GetDIBPixels(bitmap) + 4;
        EXPECT_EQ(p[2], 100);
        EXPECT_EQ(p[1], 50);
        EXPECT_EQ(p[0], 25);
        EXPECT_EQ(p[3], 128);
        DeleteNativeObject(bitmap);
    }
}

TEST_F(BitmapFiles, OtherDepthsComeOutOpaqueThirtyTwoBits)
{
    // The palette files hold two colours, index 0 black and index 1 (10, 20, 30), so that they can
    // expect the same result as the 24-bit files.
    const OrvexTest::BitmapFileLayout layouts[] = {
        {2, 2, 24, false, 0, 40, {}, {}},
        {2, 2, 24, true, 0, 40, {}, {}},
        {2, 2, 16, false, 0, 40, {}, {}},
        {2, 2, 8, false, 0, 40, {0, 0x0A141E}, {}},
        {2, 2, 4, true, 0, 40, {0, 0x0A141E}, {}},
        {2, 2, 1, false, 0, 40, {0, 0x0A141E}, {}},
    };
    for (const OrvexTest::BitmapFileLayout& layout : layouts)
    {
        std::vector<std::uint8_t> file = OrvexTest::MakeBitmapFile(layout);
        // Pixel (0, 0), at the top, set to colour (10, 20, 30) or index 1.
        const std::size_t row = OrvexTest::BitmapFilePixelOffset(file) +
                                (layout.topDown ? 0 : OrvexTest::BitmapFileRowBytes(layout));
        if (layout.bitsPerPixel == 24)
        {
            file[row] = 30;
            file[row + 1] = 20;
            file[row + 2] = 10;
        }
        else if (layout.bitsPerPixel == 16)
        {
            // Five bits per channel with the values 1, 2 and 3. Widened to eight bits they become
            // 8, 16 and 24, hence the separate expectation 0xFF081018 below.
            OrvexTest::PutU16(file, row, (1u << 10) | (2u << 5) | 3u);
        }
        else
        {
            // The leftmost pixel sits in the highest bits of the byte, so index 1 is 0x10 with
            // four bits per pixel and 0x80 with one.
            file[row] = layout.bitsPerPixel == 8 ? 1 : (layout.bitsPerPixel == 4 ? 0x10 : 0x80);
        }
        bool hasAlpha = true;
        NativeBitmap bitmap = LoadBitmapFile(Write(file).c_str(), &hasAlpha);
        ASSERT_NE(bitmap, nullptr) << layout.bitsPerPixel;
        EXPECT_FALSE(hasAlpha);
        EXPECT_EQ(GetBitmapBitsPerPixel(bitmap), 32);
        std::uint32_t first = 0;
        std::uint32_t last = 0;
        std::memcpy(&first, GetDIBPixels(bitmap), 4);
        // Byte 12 is the pixel at (1, 1), since a row takes 8 bytes. It was left alone and must be
        // opaque black, which would fail if the rows came out upside down.
        std::memcpy(&last, GetDIBPixels(bitmap) + 12, 4);
        const std::uint32_t expected = layout.bitsPerPixel == 16 ? 0xFF081018u : 0xFF0A141Eu;
        EXPECT_EQ(first, expected) << layout.bitsPerPixel << (layout.topDown ? " top-down" : " bottom-up");
        EXPECT_EQ(last, 0xFF000000u) << layout.bitsPerPixel;
        DeleteNativeObject(bitmap);
    }
}

TEST_F(BitmapFiles, MissingOrBrokenFilesGiveNull)
{
    // Starts as true so that the check shows a failed load resetting the flag. The calls below
    // also show that the pointer may be null.
    bool hasAlpha = true;
    EXPECT_EQ(LoadBitmapFile(nullptr, &hasAlpha), nullptr);
    EXPECT_FALSE(hasAlpha);
    EXPECT_EQ(LoadBitmapFile("", nullptr), nullptr);
    EXPECT_EQ(LoadBitmapFile((folder.Path() / "missing.bmp").c_str(), nullptr), nullptr);
    std::vector<std::uint8_t> file = OrvexTest::MakeBitmapFile(OrvexTest::BitmapFileLayout{});
    // The file header alone takes 14 bytes, so the cut falls inside the information header that
    // follows it.
    file.resize(20);
    hasAlpha = true;
    EXPECT_EQ(LoadBitmapFile(Write(file).c_str(), &hasAlpha), nullptr);
    EXPECT_FALSE(hasAlpha);
}

TEST(NativeDCs, HelpersWrapTheDeviceContext)
{
    NativeDC dc = Raster::CreateCompatibleDC(nullptr);
    NativeBitmap target = CreateNativeDIB(C2DSize(4, 4), 32);
    NativeBitmap source = CreateNativeDIB(C2DSize(2, 2), 24);
    Raster::WriteBitmapPixel(source, 1, 1, Raster::MakeColorRef(1, 2, 3));
    Raster::SelectObject(dc, target);
    EXPECT_EQ(GetSelectedBitmap(dc), target);

    const int saved = SaveNativeDC(dc);
    EXPECT_EQ(saved, 1);
    OffsetViewportOrigin(dc, 1, 1);
    EXPECT_EQ(GetViewportOrigin(dc), C2DPoint(1, 1));
    // The rectangle is relative to the moved origin and covers device pixels 1 and 2 in each
    // direction. Taken as device coordinates it would cut off the pixel (2, 2) checked below.
    IntersectClipRect(dc, Orvex::Core::C2DRectangle(0, 0, 2, 2));
    // Source pixel (1, 1) lands on target (2, 2), because the viewport origin adds one in both
    // directions.
    BlitBitmap(dc, source, C2DPoint(0, 0), C2DPoint(0, 0), C2DSize(2, 2));
    EXPECT_EQ(Raster::ReadBitmapPixel(target, 2, 2), Raster::MakeColorRef(1, 2, 3));
    RestoreNativeDC(dc);
    EXPECT_EQ(GetViewportOrigin(dc), C2DPoint(0, 0));

    NativeDC screen = Raster::GetScreenDC();
    // The screen has no bitmap selected, and the helper answers null for it.
    EXPECT_EQ(GetSelectedBitmap(screen), nullptr);
    ReleaseNativeDC(screen);
    ReleaseNativeDC(nullptr);

    // Four rows high but from x 5 to 5, so it has no width and counts as empty.
    NativeRegion empty = Raster::CreateRectRegion(5, 5, 5, 9);
    EXPECT_TRUE(IsRegionEmpty(empty));
    EXPECT_TRUE(IsRegionEmpty(nullptr));
    NativeRegion full = Raster::CreateRectRegion(0, 0, 1, 1);
    EXPECT_FALSE(IsRegionEmpty(full));
    DeleteNativeObject(empty);
    DeleteNativeObject(full);
    DeleteNativeObject(source);
    // The target is still selected into the context, so the context is deleted before the bitmap.
    Raster::DeleteObject(dc);
    DeleteNativeObject(target);
}

} // namespace
