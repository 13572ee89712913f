/*
 * Decodes bitmap files built in memory and checks the pixels that come out, then checks that
 * damaged or unsupported files give a null handle. MakeBitmapFile turns a layout into file bytes,
 * a test patches pixels or header fields in them, and Decoded holds the resulting handle until the
 * end of its scope. The last test covers loading by path.
 */
#include "Platform/Raster/BitmapFile.h"
#include "Platform/Raster/Bitmaps.h"
#include "Platform/Raster/Objects.h"

#include "Support/BitmapFileBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace Platform::Raster;
using OrvexTest::BitmapFileLayout;
using OrvexTest::MakeBitmapFile;

// Owns the decoded handle. Copying is disabled because two copies would delete the same bitmap
// twice.
struct Decoded
{
    explicit Decoded(const std::vector<std::uint8_t>& file) : bitmap(DecodeBitmapFile(file.data(), file.size())) {}
    // Also runs with a null handle, since refused files pass through this type too.
    ~Decoded() { DeleteObject(bitmap); }
    Decoded(const Decoded&) = delete;
    Decoded& operator=(const Decoded&) = delete;

    BitmapHandle bitmap;
};

TEST(RasterBitmapFile, ReadsEveryDepthIntoTwentyFourOrThirtyTwoBits)
{
    // A 3 x 2 picture whose pixel (2, 0) (top row) is coloured.
    struct Case
    {
        const char* name;
        BitmapFileLayout layout;
        // In file order, which is blue, green, red: {30, 20, 10} is the colour (10, 20, 30).
        // Sixteen-bit values have the low byte first, so {0x00, 0xF8} is 0xF800, the full red
        // mask.
        std::vector<std::uint8_t> pixelBytes; // at (2, 0) for depths >= 8
        ColorRef expected;
        std::int32_t depth;
    };
    // The values are width, height, bits per pixel, top-down flag, compression, header size,
    // colour table and channel masks.
    BitmapFileLayout s1{3, 2, 1, false, 0, 40, {0x000000, 0xFFFFFF}, {}};
    BitmapFileLayout s4{3, 2, 4, false, 0, 40, {0x000000, 0x102030}, {}};
    BitmapFileLayout s8{3, 2, 8, true, 0, 40, {0x000000, 0x102030}, {}};
    BitmapFileLayout s16{3, 2, 16, false, 0, 40, {}, {}};
    BitmapFileLayout s16m{3, 2, 16, false, 3, 40, {}, {0xF800, 0x07E0, 0x001F}};
    BitmapFileLayout s24{3, 2, 24, false, 0, 40, {}, {}};
    BitmapFileLayout s24core{3, 2, 24, false, 0, 12, {}, {}};
    BitmapFileLayout s32{3, 2, 32, true, 0, 40, {}, {}};
    const Case cases[] = {
        {"8-bit top-down", s8, {1}, MakeColorRef(0x10, 0x20, 0x30), 24},
        {"16-bit 5-5-5", s16, {0xFF, 0x7F}, MakeColorRef(255, 255, 255), 24},
        {"16-bit 5-6-5 masks", s16m, {0x00, 0xF8}, MakeColorRef(255, 0, 0), 24},
        {"24-bit", s24, {30, 20, 10}, MakeColorRef(10, 20, 30), 24},
        {"24-bit core header", s24core, {30, 20, 10}, MakeColorRef(10, 20, 30), 24},
        {"32-bit", s32, {50, 100, 200, 128}, MakeColorRef(200, 100, 50), 32},
    };
    for (const Case& c : cases)
    {
        std::vector<std::uint8_t> file = MakeBitmapFile(c.layout);
        // The helper accounts for the layout's row order, so the same patch serves top-down and
        // bottom-up files.
        const std::size_t at = OrvexTest::BitmapFilePixelAt(file, c.layout, 2, 0);
        for (std::size_t i = 0; i < c.pixelBytes.size(); ++i)
            file[at + i] = c.pixelBytes[i];
        Decoded decoded(file);
        ASSERT_NE(decoded.bitmap, nullptr) << c.name;
        BitmapInfo info;
        GetBitmapInfo(decoded.bitmap, info);
        EXPECT_EQ(info.bitsPerPixel, c.depth) << c.name;
        EXPECT_EQ(ReadBitmapPixel(decoded.bitmap, 2, 0), c.expected) << c.name;
        // The pixel below must stay black; with the rows flipped, the colour would turn up here.
        EXPECT_EQ(ReadBitmapPixel(decoded.bitmap, 2, 1), MakeColorRef(0, 0, 0)) << c.name;
        if (c.depth == 32)
        {
            // Byte 11 is the fourth byte of pixel 2 in the first stored row: the alpha value of
            // 128 is kept and the top row comes first in memory.
            EXPECT_EQ(info.bits[4 * 2 + 3], 128) << c.name;
        }
    }

    // Indexed rows below 8 bits: the file's first pixel is the top bit.
    std::vector<std::uint8_t> one = MakeBitmapFile(s1);
    // Three 1-bit pixels take one byte, padded to a row of 4, so offset 4 starts the second row.
    // 0x20 is binary 00100000, which sets the third pixel, x = 2.
    one[OrvexTest::BitmapFilePixelOffset(one) + 4] = 0x20; // bottom-up: file row 1 is the top row
    Decoded decodedOne(one);
    ASSERT_NE(decodedOne.bitmap, nullptr);
    EXPECT_EQ(ReadBitmapPixel(decodedOne.bitmap, 2, 0), MakeColorRef(255, 255, 255));
    EXPECT_EQ(ReadBitmapPixel(decodedOne.bitmap, 1, 0), MakeColorRef(0, 0, 0));

    std::vector<std::uint8_t> four = MakeBitmapFile(s4);
    // Two pixels share a byte, so x = 2 is the high half of the row's second byte, and 0x10
    // selects colour 1.
    four[OrvexTest::BitmapFilePixelOffset(four) + 4 + 1] = 0x10;
    Decoded decodedFour(four);
    ASSERT_NE(decodedFour.bitmap, nullptr);
    EXPECT_EQ(ReadBitmapPixel(decodedFour.bitmap, 2, 0), MakeColorRef(0x10, 0x20, 0x30));
}

TEST(RasterBitmapFile, RefusesMalformedFiles)
{
    const BitmapFileLayout plain{4, 3, 24, false, 0, 40, {}, {}};
    const std::vector<std::uint8_t> good = MakeBitmapFile(plain);
    // The unmodified file has to decode, or the refusals below would prove nothing about the
    // changes made to it.
    ASSERT_NE(Decoded(good).bitmap, nullptr);

    struct Case
    {
        std::string name;
        std::vector<std::uint8_t> file;
    };
    std::vector<Case> cases;
    // Cut inside each header field and inside the pixels.
    for (std::size_t length : {0u, 1u, 2u, 6u, 10u, 13u, 14u, 17u, 20u, 25u, 27u, 29u, 33u, 40u, 53u, 54u, 60u})
        cases.push_back({"cut at " + std::to_string(length), std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(length))});
    // The complete file has 90 bytes: 14 and 40 of headers, then three rows of 12. The cuts at 54
    // and 60 fall at the start of the pixels and inside them, and this one loses just the last
    // byte.
    cases.push_back({"short data", std::vector<std::uint8_t>(good.begin(), good.end() - 1)});

    // Builds a file from the layout, lets the callback patch it and adds it to the cases.
    auto with = [&](const std::string& name, BitmapFileLayout layout, auto&& change) {
        std::vector<std::uint8_t> file = MakeBitmapFile(layout);
        change(file);
        cases.push_back({name, file});
    };
    auto none = [](std::vector<std::uint8_t>&) {};
    with("bad magic", plain, [](std::vector<std::uint8_t>& f) { f[0] = 'X'; });
    with("width 0", BitmapFileLayout{0, 3, 24, false, 0, 40, {}, {}}, none);
    with("height 0", BitmapFileLayout{4, 0, 24, false, 0, 40, {}, {}}, none);
    with("width over the bound", plain, [](std::vector<std::uint8_t>& f) { OrvexTest::PutU32(f, 18, 16385); });
    // 16384 x 16384 is 268435456 pixels, so limiting each side alone would not be enough.
    with("too many pixels", plain, [](std::vector<std::uint8_t>& f) {
        OrvexTest::PutU32(f, 18, 16384);
        OrvexTest::PutU32(f, 22, 16384);
    });
    with("negative width", plain, [](std::vector<std::uint8_t>& f) { OrvexTest::PutU32(f, 18, 0xFFFFFFFCu); });
    // A negative height means top-down rows, so a decoder has to negate it, and -2147483648 has no
    // positive counterpart in 32 bits.
    with("most negative height", plain, [](std::vector<std::uint8_t>& f) { OrvexTest::PutU32(f, 22, 0x80000000u); });
    with("bit count 0", plain, [](std::vector<std::uint8_t>& f) { OrvexTest::PutU16(f, 28, 0); });
    with("bit count 2", plain, [](std::vector<std::uint8_t>& f) { OrvexTest::PutU16(f, 28, 2); });
    with("bit count 64", plain, [](std::vector<std::uint8_t>& f) { OrvexTest::PutU16(f, 28, 64); });
    with("two planes", plain, [](std::vector<std::uint8_t>& f) { OrvexTest::PutU16(f, 26, 2); });
    // The colour tables here are full, 256 and 16 entries, so the compression is the only reason
    // to refuse these two.
    with("RLE8", BitmapFileLayout{4, 3, 8, false, 1, 40, std::vector<std::uint32_t>(256, 0), {}}, none);
    with("RLE4", BitmapFileLayout{4, 3, 4, false, 2, 40, std::vector<std::uint32_t>(16, 0), {}}, none);
    with("bit fields on 24 bits", BitmapFileLayout{4, 3, 24, false, 3, 40, {}, {1, 2, 4}}, none);
    with("unknown header size", plain, [](std::vector<std::uint8_t>& f) { OrvexTest::PutU32(f, 14, 41); });
    with("pixel offset past the end", plain, [](std::vector<std::uint8_t>& f) {
        OrvexTest::PutU32(f, 10, static_cast<std::uint32_t>(f.size() + 100));
    });
    // In 32-bit arithmetic, 0xFFFFFFF0 plus the 36 pixel bytes wraps round to 20, which would look
    // like a position inside the file.
    with("pixel offset near 4 GB", plain, [](std::vector<std::uint8_t>& f) { OrvexTest::PutU32(f, 10, 0xFFFFFFF0u); });
    // The header claims 200 colours, or 800 bytes of table, which is far more than a file for a 4
    // x 3 picture holds.
    with("colour table past the end", BitmapFileLayout{4, 3, 8, false, 0, 40, {}, {}}, [](std::vector<std::uint8_t>& f) {
        OrvexTest::PutU32(f, 46, 200);
    });

    for (const Case& c : cases)
        EXPECT_EQ(Decoded(c.file).bitmap, nullptr) << c.name;
    // A null pointer has to be refused even when the size claims there are bytes to read.
    EXPECT_EQ(DecodeBitmapFile(nullptr, 10), nullptr);
}

TEST(RasterBitmapFile, LoadsFromAPathAndFailsWithoutOne)
{
    EXPECT_EQ(LoadBitmapFile(nullptr), nullptr);
    EXPECT_EQ(LoadBitmapFile(""), nullptr);
    EXPECT_EQ(LoadBitmapFile("/nonexistent/picture.bmp"), nullptr);
    // A directory exists and on Linux may even open for reading, so the failure can come as late
    // as the read.
    EXPECT_EQ(LoadBitmapFile("/"), nullptr);
}

} // namespace
