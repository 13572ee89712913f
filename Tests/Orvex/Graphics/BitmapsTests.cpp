/*
 * Checks bitmaps of several depths: their memory layout, the pixel accessors over them, and who
 * keeps a native handle alive. Pixels are written through an accessor or cairo and read back
 * through the accessor or the raw bytes, so each path is tested against another. The ownership
 * tests follow a reference count through clones, images, shares and resizes. The last test wraps
 * cairo image surfaces, which have no native handle.
 */
#include "Orvex/Graphics/CBitmapAdapter.h"
#include "Orvex/Graphics/CCairoBitmap.h"
#include "Orvex/Graphics/CDIBBitmap.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Orvex/Graphics/IRGBPixelAccess.h"
#include "Orvex/Graphics/ISharedImage.h"
#include "Orvex/Graphics/NativeGDIFunctions.h"

#include "Platform/Raster/Bitmaps.h"
#include "Platform/Raster/Objects.h"

#include "GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <memory>

namespace
{

using namespace Orvex::Graphics;
using Orvex::Core::C2DPoint;
using Orvex::Core::C2DSize;
using Orvex::Core::CRGBColor;

TEST(GraphicsBitmaps, EmptyDIBBitmapKeepsOnlyItsDepth)
{
    // The sizes have a zero side, a negative side, a very long side and a very large area. 20000
    // by 10 needs just 800,000 bytes at 4 a pixel, so its length is what rules it out, while 16384
    // by 16384 would need 1 GiB.
    for (const C2DSize& size : {C2DSize(0, 5), C2DSize(5, -1), C2DSize(20000, 10), C2DSize(16384, 16384)})
    {
        CDIBBitmap bitmap(size, 32);
        EXPECT_EQ(bitmap.GetNativeHandle(), nullptr);
        EXPECT_EQ(bitmap.GetSize(), C2DSize(0, 0));
        EXPECT_EQ(bitmap.GetBits(), nullptr);
        EXPECT_EQ(std::unique_ptr<IDrawSurface>(bitmap.CreateDrawSurface()), nullptr);
        EXPECT_EQ(std::unique_ptr<IRGBPixelAccess>(bitmap.CreatePixelAccess()), nullptr);
        EXPECT_EQ(bitmap.GetBitsPerPixel(), 32);
        // Clear has no bits to write here and must simply return.
        bitmap.Clear();
    }
}

TEST(GraphicsBitmaps, TwentyFourBitRowsAndPixels)
{
    CDIBBitmap bitmap(C2DSize(3, 2), 24);
    ASSERT_NE(bitmap.GetBits(), nullptr);
    // A row of three pixels takes 9 bytes and is padded to 12, so two rows take 24. The filler is
    // not zero, so the later check on Clear can tell cleared bytes from untouched ones.
    std::memset(bitmap.GetBits(), 0xAB, 2 * 12);
    std::unique_ptr<IRGBPixelAccess> access(bitmap.CreatePixelAccess());
    access->SetPixel(C2DPoint(2, 1), CRGBColor{10, 20, 30});
    // Pixel (2, 1) starts at 1 * 12 + 2 * 3 = 18, and its bytes are stored as blue, green, red.
    EXPECT_EQ(bitmap.GetBits()[18], 30);
    EXPECT_EQ(bitmap.GetBits()[19], 20);
    EXPECT_EQ(bitmap.GetBits()[20], 10);
    bitmap.Clear();
    // The loop covers the padding at the end of both rows as well as the pixels.
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(bitmap.GetBits()[i], 0) << i;
}

TEST(GraphicsBitmaps, PixelAccessorsWriteAndReadEachDepth)
{
    struct Case
    {
        int bits;
        // The colour passed to SetPixel. The next field is what GetPixel must return, which
        // differs where the depth cannot hold the colour: 8 bits keep one gray level, 20 for (10,
        // 20, 30), and 1 bit turns the dark gray (20, 20, 20) black.
        CRGBColor written;
        CRGBColor read;
    };
    const Case cases[] = {
        {32, {10, 20, 30}, {10, 20, 30}},
        {24, {10, 20, 30}, {10, 20, 30}},
        {16, {255, 255, 255}, {255, 255, 255}},
        {16, {8, 16, 24}, {8, 16, 24}},
        {8, {10, 20, 30}, {20, 20, 20}},
        {1, {255, 255, 255}, {255, 255, 255}},
        {1, {20, 20, 20}, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        CDIBBitmap bitmap(C2DSize(5, 4), c.bits);
        std::unique_ptr<IRGBPixelAccess> access(bitmap.CreatePixelAccess());
        ASSERT_NE(access, nullptr) << c.bits;
        access->SetPixel(C2DPoint(3, 2), c.written);
        CRGBColor read;
        EXPECT_EQ(access->GetPixel(read, C2DPoint(3, 2)), c.read) << c.bits;
        // GetPixel returns a reference to the very object passed in, not to a copy.
        EXPECT_EQ(&access->GetPixel(read, C2DPoint(3, 2)), &read);
    }

    CDIBBitmap b32(C2DSize(2, 1), 32);
    // With the bytes zeroed first, the 0xFF in the alpha byte must come from SetPixel.
    std::memset(b32.GetBits(), 0, 8);
    std::unique_ptr<IRGBPixelAccess>(b32.CreatePixelAccess())->SetPixel(C2DPoint(1, 0), CRGBColor{1, 2, 3});
    EXPECT_EQ(OrvexTest::BitmapPixel(b32, 1, 0), 0xFF010203u) << "opaque, whatever was there";

    CDIBBitmap b8(C2DSize(2, 1), 8);
    std::unique_ptr<IRGBPixelAccess>(b8.CreatePixelAccess())->SetPixel(C2DPoint(0, 0), CRGBColor{10, 20, 30});
    EXPECT_EQ(b8.GetBits()[0], 20);

    CDIBBitmap b16(C2DSize(1, 1), 16);
    std::unique_ptr<IRGBPixelAccess>(b16.CreatePixelAccess())->SetPixel(C2DPoint(0, 0), CRGBColor{255, 255, 255});
    // The low byte comes first. White fills 5 bits in each of three channels, which makes 15 set
    // bits, 0x7FFF, with the top bit clear.
    EXPECT_EQ(b16.GetBits()[0] | (b16.GetBits()[1] << 8), 0x7FFF);
}

TEST(GraphicsBitmaps, AccessorsAnswerBlackAndWriteNothingOutside)
{
    for (int bits : {1, 8, 16, 24, 32})
    {
        CDIBBitmap bitmap(C2DSize(3, 3), bits);
        std::unique_ptr<IRGBPixelAccess> access(bitmap.CreatePixelAccess());
        ASSERT_NE(access, nullptr);
        // The points lie just past the left, right and bottom edges and then far outside, where
        // multiplying y by the row size could overflow an int.
        for (const C2DPoint& outside : {C2DPoint(-1, 0), C2DPoint(3, 0), C2DPoint(0, 3), C2DPoint(0, -100000),
                                        C2DPoint(2147483647, 2147483647)})
        {
            access->SetPixel(outside, CRGBColor{255, 255, 255});
            // Starting from a colour that is not black shows that the accessor writes the answer
            // rather than leaving the argument alone.
            CRGBColor read{1, 1, 1};
            EXPECT_EQ(access->GetPixel(read, outside), (CRGBColor{0, 0, 0})) << bits;
        }
        // A white write that had landed inside would show up here. The scan also relies on a new
        // bitmap starting out black.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
            {
                CRGBColor read;
                EXPECT_EQ(access->GetPixel(read, C2DPoint(x, y)), (CRGBColor{0, 0, 0})) << bits;
            }
    }
}

// Cairo draws into 1-bit bitmaps in place; the pixel cairo set reads white
// and its neighbour black.
TEST(GraphicsBitmaps, OneBitBitmapReadsWhatCairoDrew)
{
    CDIBBitmap bitmap(C2DSize(16, 1), 1);
    std::unique_ptr<IDrawSurface> surface(bitmap.CreateDrawSurface());
    ASSERT_NE(surface, nullptr);
    auto* context = static_cast<cairo_t*>(surface->GetObject(kDrawSurfaceContextId));
    cairo_rectangle(context, 3, 0, 1, 1);
    cairo_fill(context);
    // Cairo may hold drawing back, so it is flushed before the bitmap's bits are read through the
    // accessor.
    surface->Flush();
    std::unique_ptr<IRGBPixelAccess> access(bitmap.CreatePixelAccess());
    CRGBColor read;
    EXPECT_EQ(access->GetPixel(read, C2DPoint(3, 0)), (CRGBColor{255, 255, 255}));
    EXPECT_EQ(access->GetPixel(read, C2DPoint(4, 0)), (CRGBColor{0, 0, 0}));
    // Testing the neighbours on both sides catches an offset of one pixel either way.
    EXPECT_EQ(access->GetPixel(read, C2DPoint(2, 0)), (CRGBColor{0, 0, 0}));
}

TEST(GraphicsBitmaps, SharedRecordsCountClonesAndImages)
{
    // Held by a raw pointer because the test deletes the original before its clones.
    auto* first = new CDIBBitmap(C2DSize(4, 4), 32);
    NativeBitmap handle = first->GetNativeHandle();
    std::unique_ptr<ISharedBitmap> second(first->Clone());
    std::unique_ptr<ISharedBitmap> third(first->Clone());
    // The original and two clones make 3. Deleting the original leaves 2, and the handle stays the
    // same.
    EXPECT_EQ(first->GetReferenceCount(), 3);
    delete first;
    EXPECT_EQ(second->GetReferenceCount(), 2);
    EXPECT_EQ(second->GetNativeHandle(), handle);

    std::unique_ptr<ISharedImage> image(second->CreateImage());
    EXPECT_EQ(image->GetNativeHandle(), handle);
    second.reset();
    third.reset();
    // The image keeps the handle alive.
    EXPECT_EQ(image->GetSize(), C2DSize(4, 4));
    EXPECT_EQ(image->GetBitsPerPixel(), 32);
    std::unique_ptr<ISharedImage> imageClone(image->Clone());
    // Both bitmaps are gone by now, so the count covers the image and its clone.
    EXPECT_EQ(imageClone->GetReferenceCount(), 2);
}

TEST(GraphicsBitmaps, AdapterDetachesAndReleasesOwnership)
{
    NativeBitmap handle = CreateNativeDIB(C2DSize(2, 2), 32);
    {
        CBitmapAdapter adapter(handle);
        // Detach returns the handle and empties the adapter, so its destructor has nothing to
        // delete. ReleaseOwnership below leads to the same survival without taking the handle
        // back.
        EXPECT_EQ(adapter.Detach(), handle);
        EXPECT_EQ(adapter.GetNativeHandle(), nullptr);
    }
    EXPECT_EQ(GetBitmapSize(handle), C2DSize(2, 2)) << "detached, not deleted";
    {
        CBitmapAdapter adapter(handle);
        adapter.ReleaseOwnership();
    }
    EXPECT_EQ(GetBitmapSize(handle), C2DSize(2, 2)) << "not owned, not deleted";
    // Neither adapter deleted the handle, so the test must do it.
    Platform::Raster::DeleteObject(handle);
}

TEST(GraphicsBitmaps, ResizeAndShare)
{
    CDIBBitmap bitmap(C2DSize(3, 3), 24);
    NativeBitmap original = bitmap.GetNativeHandle();
    std::unique_ptr<ISharedBitmap> shared(ShareBitmap(bitmap));
    EXPECT_EQ(shared->GetNativeHandle(), original);
    EXPECT_EQ(shared->GetReferenceCount(), 2);

    // Resizing to the present size keeps the handle, even while it is shared.
    ResizeDIBBitmap(bitmap, C2DSize(3, 3));
    EXPECT_EQ(bitmap.GetNativeHandle(), original);
    // A new size gives the bitmap a record of its own with the same depth. The old one passes to
    // the share alone, whose count drops from 2 to 1.
    ResizeDIBBitmap(bitmap, C2DSize(5, 2));
    EXPECT_EQ(bitmap.GetSize(), C2DSize(5, 2));
    EXPECT_EQ(bitmap.GetBitsPerPixel(), 24);
    EXPECT_EQ(shared->GetNativeHandle(), original) << "the share keeps the old record";
    EXPECT_EQ(shared->GetReferenceCount(), 1);
    ResizeDIBBitmap(bitmap, C2DSize(0, 5));
    EXPECT_EQ(bitmap.GetNativeHandle(), nullptr);
    EXPECT_EQ(bitmap.GetSize(), C2DSize(0, 0));
}

TEST(GraphicsBitmaps, CairoBitmapFollowsItsSurface)
{
    struct Case
    {
        cairo_format_t format;
        int bits;
        // Whether CreatePixelAccess must return an accessor for the format. Those with false must
        // yield null.
        bool pixelAccess;
    };
    // Cairo stores RGB24 in 32 bits a pixel, yet the bitmap is expected to report 24.
    const Case cases[] = {{CAIRO_FORMAT_ARGB32, 32, true}, {CAIRO_FORMAT_RGB24, 24, false},
                          {CAIRO_FORMAT_A8, 8, true},      {CAIRO_FORMAT_A1, 1, false},
                          {CAIRO_FORMAT_RGB16_565, 16, false}};
    for (const Case& c : cases)
    {
        cairo_surface_t* surface = cairo_image_surface_create(c.format, 6, 3);
        CCairoBitmap bitmap(surface);
        // The test gives up its reference at once, so the checks below work just if the bitmap
        // took one of its own.
        cairo_surface_destroy(surface);
        EXPECT_EQ(bitmap.GetNativeHandle(), nullptr);
        EXPECT_EQ(bitmap.GetSize(), C2DSize(6, 3));
        EXPECT_EQ(bitmap.GetBitsPerPixel(), c.bits);
        EXPECT_NE(bitmap.GetBits(), nullptr);
        EXPECT_EQ(std::unique_ptr<ISharedImage>(bitmap.CreateImage()), nullptr);
        EXPECT_EQ(std::unique_ptr<IRGBPixelAccess>(bitmap.CreatePixelAccess()) != nullptr, c.pixelAccess) << c.bits;
        bitmap.Clear();
        std::unique_ptr<IDrawSurface> draw(bitmap.CreateDrawSurface());
        EXPECT_NE(draw, nullptr);
    }
}

} // namespace
