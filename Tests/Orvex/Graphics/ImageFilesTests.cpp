/*
 * Checks the image readers by encoding small PNG and BMP files on the fly, some then damaged or
 * patched, and decoding them from memory or through a temporary file. Decoded pictures are
 * compared as premultiplied ARGB words together with the reader's alpha flag; refused ones must
 * give null. Alpha flags start out true, so a false afterwards was written by the reader. A
 * decoded native bitmap is either wrapped in a shared bitmap or deleted by the test.
 */
#include "Orvex/Graphics/ImageFiles.h"

#include "GraphicsTestSupport.h"
#include "Orvex/Graphics/CSharedBitmap.h"
#include "Orvex/Graphics/NativeGDIFunctions.h"
#include "PngFixtures.h"
#include "Support/BitmapFileBuilder.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Halvane::Testing::ScopedTempFolder;
using Orvex::Graphics::CSharedBitmap;
using OrvexTest::PngFixture;

// Lists the process's own descriptors through the Linux proc file system. The listing holds a
// descriptor of its own while it runs; every reading includes it, so it cancels out when two
// counts are compared.
std::size_t OpenDescriptorCount()
{
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    {
        (void)entry;
        ++count;
    }
    return count;
}

// The CRC of a PNG chunk (type and data), for patched headers.
std::uint32_t PngChunkCrc(const std::uint8_t* data, std::size_t length)
{
    // The PNG checksum starts from all ones and is inverted at the end, so leading zero bytes
    // still affect the result.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < length; ++i)
    {
        crc ^= data[i];
        // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the
        // polynomial is applied only when the bit shifted out is 1.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

// Overwrites four bytes in place, highest first, as PNG stores its numbers; the vector must
// already reach at + 4. For example 16385 becomes 00 00 40 01.
void PutBigEndian32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// A valid PNG whose header claims another width (its CRC recomputed).
std::vector<std::uint8_t> PngWithWidth(std::uint32_t width)
{
    std::vector<std::uint8_t> bytes = OrvexTest::EncodePng(OrvexTest::RgbaPng(1, 1, {1, 2, 3, 255}));
    // Signature (8), IHDR length (4), "IHDR" (4), width at 16.
    PutBigEndian32(bytes, 16, width);
    // The checksum covers the chunk type and its 13 data bytes, 12 to 28, and is stored right
    // behind them at 29. It has to follow the width change; with the old checksum the file could
    // be refused for that and not for its width.
    PutBigEndian32(bytes, 29, PngChunkCrc(bytes.data() + 12, 17));
    return bytes;
}

struct LoadedPicture
{
    std::unique_ptr<CSharedBitmap> bitmap;
    bool hasAlpha = true;
};

// A failed decode leaves the bitmap null, so callers assert on it before they read pixels. The
// flag is passed on as the decoder left it.
LoadedPicture DecodeFixture(const PngFixture& fixture)
{
    const std::vector<std::uint8_t> bytes = OrvexTest::EncodePng(fixture);
    LoadedPicture loaded;
    Orvex::Graphics::NativeBitmap native = Orvex::Graphics::DecodePNGData(bytes.data(), bytes.size(), &loaded.hasAlpha);
    if (native != nullptr)
        loaded.bitmap = std::make_unique<CSharedBitmap>(native);
    return loaded;
}

TEST(ImageFiles, ChoosesTheReaderByTheLastComponentsExtension)
{
    ScopedTempFolder folder;
    // A folder with a picture's extension, for the case where the file inside it has none: only
    // the last component may count.
    std::filesystem::create_directory(folder.Path() / "d.png");
    const std::vector<std::uint8_t> png = OrvexTest::EncodePng(OrvexTest::RgbaPng(2, 1, {9, 9, 9, 255, 9, 9, 9, 255}));
    OrvexTest::BitmapFileLayout layout;
    // The BMP is 3 pixels wide and the PNG 2, so the width of the result tells which file was
    // read.
    layout.width = 3;
    const std::vector<std::uint8_t> bmp = OrvexTest::MakeBitmapFile(layout);
    struct Case
    {
        const char* name;
        bool asPng;
    };
    // The extension is matched without regard to case, and a name with none goes to the BMP
    // reader.
    for (const Case& c : {Case{"x.PNG", true}, Case{"noextension", false}, Case{"x.bmp", false},
                          Case{"d.png/x", false}})
    {
        SCOPED_TRACE(c.name);
        // The reader that fits reads the file; the other refuses it.
        for (bool writePng : {true, false})
        {
            OrvexTest::WriteBytes(folder / c.name, writePng ? png : bmp);
            bool hasAlpha = true;
            Orvex::Graphics::NativeBitmap native = Orvex::Graphics::LoadImageFile((folder / c.name).c_str(), &hasAlpha);
            // Success is expected only when content and name agree: a PNG stored as x.bmp gives
            // null, as does a BMP stored as x.PNG.
            EXPECT_EQ(writePng == c.asPng, native != nullptr);
            if (native != nullptr)
            {
                EXPECT_EQ(writePng ? 2 : 3, Orvex::Graphics::GetBitmapSize(native).width);
                EXPECT_EQ(32, Orvex::Graphics::GetBitmapBitsPerPixel(native));
                EXPECT_FALSE(hasAlpha);
                // Nothing wraps this handle, so the test has to release it itself.
                Orvex::Graphics::DeleteNativeObject(native);
            }
        }
    }
    EXPECT_EQ(nullptr, Orvex::Graphics::LoadImageFile(nullptr, nullptr));
    EXPECT_EQ(nullptr, Orvex::Graphics::LoadImageFile("", nullptr));
}

TEST(ImageFiles, TransparencyChunkGivesAlphaOnlyWhereItsColourOccurs)
{
    for (bool colourPresent : {false, true})
    {
        PngFixture fixture;
        fixture.width = 2;
        fixture.pixels = {10, 20, 30, 40, 50, 60};
        fixture.hasTransparentColor = true;
        // The second pixel is (40, 50, 60). A red of 40 matches it and makes it transparent, which
        // also zeroes its colour; with 41 the colour occurs nowhere, so both pixels stay opaque
        // and the flag is false although the file has the chunk.
        fixture.transparentColor.red = colourPresent ? 40 : 41;
        fixture.transparentColor.green = 50;
        fixture.transparentColor.blue = 60;
        LoadedPicture loaded = DecodeFixture(fixture);
        ASSERT_NE(nullptr, loaded.bitmap);
        EXPECT_EQ(colourPresent, loaded.hasAlpha);
        EXPECT_EQ(0xFF0A141Eu, OrvexTest::BitmapPixel(*loaded.bitmap, 0, 0));
        EXPECT_EQ(colourPresent ? 0u : 0xFF28323Cu, OrvexTest::BitmapPixel(*loaded.bitmap, 1, 0));
    }
    PngFixture plain;
    plain.pixels = {1, 2, 3};
    LoadedPicture loaded = DecodeFixture(plain);
    ASSERT_NE(nullptr, loaded.bitmap);
    EXPECT_FALSE(loaded.hasAlpha);
}

TEST(ImageFiles, GreyAndSixteenBitAndInterlacedComeOutAsEightBitARGB)
{
    PngFixture grey;
    grey.width = 2;
    grey.colorType = PNG_COLOR_TYPE_GRAY;
    grey.bitDepth = 4;
    // One byte holds two 4-bit pixels, 3 and 15. Scaled to 8 bits by 17 they become 51, 0x33, and
    // 255.
    grey.pixels = {0x3F};
    LoadedPicture greyPicture = DecodeFixture(grey);
    ASSERT_NE(nullptr, greyPicture.bitmap);
    EXPECT_FALSE(greyPicture.hasAlpha);
    EXPECT_EQ(0xFF333333u, OrvexTest::BitmapPixel(*greyPicture.bitmap, 0, 0));
    EXPECT_EQ(0xFFFFFFFFu, OrvexTest::BitmapPixel(*greyPicture.bitmap, 1, 0));

    PngFixture deep;
    deep.bitDepth = 16;
    // Three 16-bit samples, high byte first: 0x1234, 0x8000 and 0xFFFF come out as 0x12, 0x80 and
    // 0xFF.
    deep.pixels = {0x12, 0x34, 0x80, 0x00, 0xFF, 0xFF};
    LoadedPicture deepPicture = DecodeFixture(deep);
    ASSERT_NE(nullptr, deepPicture.bitmap);
    EXPECT_EQ(0xFF1280FFu, OrvexTest::BitmapPixel(*deepPicture.bitmap, 0, 0));

    // Seven passes' worth of pixels: every one lands where the plain file has it.
    PngFixture pattern = OrvexTest::RgbaPng(9, 9, {});
    // Red alone numbers the 81 pixels, so a misplaced one cannot match, and 3 x 80 = 240 still
    // fits a byte. Opaque alpha keeps premultiplying from changing the values. Interlacing works
    // in blocks of 8 x 8, so a side of 9 also covers incomplete blocks.
    for (std::uint32_t i = 0; i < 81; ++i)
        pattern.pixels.insert(pattern.pixels.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(3 * i),
                                                     static_cast<std::uint8_t>(255 - i), 255});
    LoadedPicture plain = DecodeFixture(pattern);
    pattern.interlaced = true;
    LoadedPicture interlaced = DecodeFixture(pattern);
    ASSERT_NE(nullptr, plain.bitmap);
    ASSERT_NE(nullptr, interlaced.bitmap);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            ASSERT_EQ(OrvexTest::BitmapPixel(*plain.bitmap, x, y), OrvexTest::BitmapPixel(*interlaced.bitmap, x, y));
}

TEST(ImageFiles, PixelsArePremultipliedRoundingToNearest)
{
    struct Case
    {
        std::vector<std::uint8_t> rgba;
        std::uint32_t expected;
        bool hasAlpha;
    };
    // A channel becomes value x alpha / 255: with alpha 51, a fifth, (100, 150, 200) turns into
    // 20, 30, 40, or 14 1E 28. Alpha 0 wipes the colour out, and only the fully opaque pixel
    // reports no alpha.
    for (const Case& c : {Case{{255, 0, 0, 128}, 0x80800000u, true}, Case{{200, 100, 50, 0}, 0u, true},
                          Case{{255, 255, 255, 255}, 0xFFFFFFFFu, false}, Case{{100, 150, 200, 51}, 0x33141E28u, true}})
    {
        LoadedPicture loaded = DecodeFixture(OrvexTest::RgbaPng(1, 1, c.rgba));
        ASSERT_NE(nullptr, loaded.bitmap);
        EXPECT_EQ(c.expected, OrvexTest::BitmapPixel(*loaded.bitmap, 0, 0));
        EXPECT_EQ(c.hasAlpha, loaded.hasAlpha);
    }
}

TEST(ImageFiles, MalformedFilesGiveNullAndLeaveNoDescriptorOpen)
{
    ScopedTempFolder folder;
    const std::vector<std::uint8_t> good = OrvexTest::EncodePng(OrvexTest::RgbaPng(4, 4, std::vector<std::uint8_t>(64, 7)));
    std::vector<std::uint8_t> badSignature = good;
    badSignature[1] = 'Q';
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // The cuts fall at different stages: after the 8 signature bytes, at byte 20 right behind the
    // header's width, and 20 bytes before the end, which is more than the 12-byte closing chunk.
    // The patched widths carry a correct checksum.
    const std::vector<Case> cases = {
        {"empty", {}},
        {"signature only", std::vector<std::uint8_t>(good.begin(), good.begin() + 8)},
        {"truncated header", std::vector<std::uint8_t>(good.begin(), good.begin() + 20)},
        {"truncated data", std::vector<std::uint8_t>(good.begin(), good.end() - 20)},
        {"bad signature", badSignature},
        {"width 0", PngWithWidth(0)},
        {"width 100000", PngWithWidth(100000)},
        {"width beyond the bitmap bound", PngWithWidth(16385)},
    };
    // Taken before any bad file is opened, so a reader that returns early without closing its file
    // raises the second count.
    const std::size_t descriptors = OpenDescriptorCount();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = OrvexTest::WriteBytes(folder / "case.png", c.bytes);
        bool hasAlpha = true;
        EXPECT_EQ(nullptr, Orvex::Graphics::LoadImageFile(path.c_str(), &hasAlpha));
        // A refused file must also reset the flag, so a caller who looks only at that does not
        // take it for a picture with alpha.
        EXPECT_FALSE(hasAlpha);
        // The same bytes without a file, and with no flag requested: the null pointer has to be
        // accepted on the failure paths too.
        EXPECT_EQ(nullptr, Orvex::Graphics::DecodePNGData(c.bytes.data(), c.bytes.size(), nullptr));
    }
    EXPECT_EQ(nullptr, Orvex::Graphics::LoadPNGFile((folder / "missing.png").c_str(), nullptr));
    EXPECT_EQ(descriptors, OpenDescriptorCount());
}

} // namespace
