/*
 * Tests how picture files are loaded, scaled, masked, cached and drawn. A manager subclass counts
 * the loads, so a cache hit shows as a count that does not move, and equal native handles show
 * that two results share one bitmap. What the manager returns belongs to the caller, who deletes
 * it while the cache keeps its own reference. The later tests put per-skin proxies and drawable
 * graphics on top of the same manager.
 */
#include "Orvex/Graphics/CGraphicResourcesManager.h"

#include "GraphicsTestSupport.h"
#include "Orvex/Graphics/CDIBBitmap.h"
#include "Orvex/Graphics/CGraphicResourcesManagerProxy.h"
#include "Orvex/Graphics/CSharedResourceGraphics.h"
#include "Orvex/Graphics/DrawingFunctions.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Orvex/Graphics/IDrawTransform.h"
#include "Orvex/Graphics/ISharedBitmap.h"
#include "PngFixtures.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace
{

using Halvane::Testing::ScopedTempFolder;
using Orvex::Core::C2DPoint;
using Orvex::Core::C2DSize;
using Orvex::Graphics::CGraphicResourcesManager;
using Orvex::Graphics::CGraphicResourcesManagerProxy;
using Orvex::Graphics::ISharedBitmap;
using Bitmap = std::unique_ptr<ISharedBitmap>;

// Counts the loads of the process-wide manager: a load at scale 1 of a
// bitmap file is a decode of the file.
class CCountingResourcesManager : public CGraphicResourcesManager
{
public:
    // Empties the cache while the counters and overrides of this class still exist.
    ~CCountingResourcesManager() override { ClearCache(true); }

    std::map<std::string, int> imageLoads;
    int alphaMaskLoads = 0;

protected:
    std::pair<ISharedBitmap*, bool> LoadImage(const CacheKey& key) override
    {
        // Counted before the load runs, so failed loads count too. For a name without a slash,
        // npos + 1 wraps to 0 and the whole name is used.
        ++imageLoads[key.name.substr(key.name.rfind('/') + 1) + "@" + std::to_string(key.scale)];
        return CGraphicResourcesManager::LoadImage(key);
    }
    ISharedBitmap* LoadAlphaMaskBitmap(const CacheKey& key) override
    {
        // Counts attempts, including those that give null.
        ++alphaMaskLoads;
        return CGraphicResourcesManager::LoadAlphaMaskBitmap(key);
    }
};

// Pictures of the resource tests, written with libpng and as SVG text.
class ResourcesFolder
{
public:
    ResourcesFolder()
    {
        std::vector<std::uint8_t> opaque;
        // 16 pixels of four bytes make the 4 x 4 picture; the colour 200, 100, 0 is C8, 64, 00 in
        // the pixel checks.
        for (int i = 0; i < 16; ++i)
            opaque.insert(opaque.end(), {200, 100, 0, 255});
        m_opaque = OrvexTest::WriteBytes(m_folder / "opaque.png", OrvexTest::EncodePng(OrvexTest::RgbaPng(4, 4, opaque)));
        // Left half transparent, right half opaque white.
        std::vector<std::uint8_t> half;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                half.insert(half.end(), {255, 255, 255, static_cast<std::uint8_t>(x < 2 ? 0 : 255)});
        m_half = OrvexTest::WriteBytes(m_folder / "half.png", OrvexTest::EncodePng(OrvexTest::RgbaPng(4, 4, half)));
        const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='5' height='3'>"
                                "<rect width='5' height='3' fill='#0000ff'/></svg>";
        m_svg = m_folder.WriteFile("vector.svg", svg);
        // The same drawing as vector.svg, so the case of the extension is what sets the two apart.
        m_svgUpper = m_folder.WriteFile("upper.SVG", svg);
    }

    // Builds a path without creating a file, which the tests use for pictures that are missing or
    // appear later.
    std::string Path(const char* name) const { return m_folder / name; }
    const std::string& Opaque() const { return m_opaque; }
    const std::string& Half() const { return m_half; }
    const std::string& Svg() const { return m_svg; }
    const std::string& SvgUpper() const { return m_svgUpper; }

private:
    // Declared first, so the folder exists before the constructor writes into it.
    ScopedTempFolder m_folder;
    std::string m_opaque;
    std::string m_half;
    std::string m_svg;
    std::string m_svgUpper;
};

TEST(GraphicResources, BitmapFileIsDecodedOncePerProcessAcrossScales)
{
    ResourcesFolder files;
    CCountingResourcesManager manager;
    // Starts as true, so the false expected below must have been written by the call.
    bool hasAlpha = true;
    // Asking for scale 2 first makes the manager load scale 1 on the way, since the file itself
    // has 4 x 4 pixels. The request for scale 1 that follows is then a hit.
    Bitmap doubled(manager.GetImage(files.Opaque().c_str(), 2.0, &hasAlpha));
    ASSERT_NE(nullptr, doubled);
    EXPECT_EQ(C2DSize(8, 8), doubled->GetSize());
    EXPECT_FALSE(hasAlpha);
    Bitmap unscaled(manager.GetImage(files.Opaque().c_str(), 1.0, nullptr));
    ASSERT_NE(nullptr, unscaled);
    Bitmap again(manager.GetImage(files.Opaque().c_str(), 2.0, nullptr));
    // Two separate objects, each owned by its caller, share one native bitmap.
    EXPECT_EQ(doubled->GetNativeHandle(), again->GetNativeHandle());
    EXPECT_EQ(1, manager.imageLoads["opaque.png@1.000000"]);
    EXPECT_EQ(1, manager.imageLoads["opaque.png@2.000000"]);
    // (4 x 4 + 8 x 8) pixels of 4 bytes.
    EXPECT_EQ(320u, manager.GetImageBytes());
}

TEST(GraphicResources, SvgIsRasterisedAtEachScaleOnlyWithItsExactExtension)
{
    ResourcesFolder files;
    CCountingResourcesManager manager;
    bool hasAlpha = false;
    Bitmap sharp(manager.GetImage(files.Svg().c_str(), 2.0, &hasAlpha));
    ASSERT_NE(nullptr, sharp);
    EXPECT_EQ(C2DSize(10, 6), sharp->GetSize());
    EXPECT_TRUE(hasAlpha);
    // The 5 x 3 drawing became 10 x 6 with no load at scale 1, so it was rasterised at the final
    // size rather than enlarged. Reading an absent key gives 0.
    EXPECT_EQ(0, manager.imageLoads["vector.svg@1.000000"]);

    Bitmap scaled(manager.GetImage(files.SvgUpper().c_str(), 2.0, nullptr));
    ASSERT_NE(nullptr, scaled);
    EXPECT_EQ(C2DSize(10, 6), scaled->GetSize());
    // With the upper-case extension the picture goes through scale 1 and is enlarged from there,
    // like a bitmap file.
    EXPECT_EQ(1, manager.imageLoads["upper.SVG@1.000000"]);
}

TEST(GraphicResources, FailuresAreCachedUntilEverythingIsCleared)
{
    ResourcesFolder files;
    CCountingResourcesManager manager;
    // The opaque picture yields no alpha mask. The null is remembered, so the second request does
    // not load again.
    EXPECT_EQ(nullptr, manager.GetAlphaMaskBitmap(files.Opaque().c_str(), 1.0));
    EXPECT_EQ(nullptr, manager.GetAlphaMaskBitmap(files.Opaque().c_str(), 1.0));
    EXPECT_EQ(1, manager.alphaMaskLoads);

    const std::string late = files.Path("late.png");
    EXPECT_EQ(nullptr, manager.GetImage(late.c_str(), 1.0, nullptr));
    // The file exists from here on, but the failure remembered for its path still answers the next
    // request.
    OrvexTest::WriteBytes(late, OrvexTest::EncodePng(OrvexTest::RgbaPng(1, 1, {1, 2, 3, 255})));
    EXPECT_EQ(nullptr, manager.GetImage(late.c_str(), 1.0, nullptr));
    // With false the remembered failures stay; the call with true below forgets them, and the
    // picture is found.
    manager.ClearCache(false);
    EXPECT_EQ(nullptr, manager.GetImage(late.c_str(), 1.0, nullptr));
    manager.ClearCache(true);
    Bitmap found(manager.GetImage(late.c_str(), 1.0, nullptr));
    EXPECT_NE(nullptr, found);
    EXPECT_EQ(nullptr, manager.GetImage("", 1.0, nullptr));
    EXPECT_EQ(nullptr, manager.GetImage(nullptr, 1.0, nullptr));
}

TEST(GraphicResources, EmptyMaskNameIsThePlainPicture)
{
    ResourcesFolder files;
    CCountingResourcesManager manager;
    bool hasAlpha = false;
    Bitmap withMask(manager.GetImageWithMask(files.Half().c_str(), "", 1.0, &hasAlpha));
    ASSERT_NE(nullptr, withMask);
    EXPECT_TRUE(hasAlpha);
    Bitmap plain(manager.GetImage(files.Half().c_str(), 1.0, nullptr));
    // An equal handle and a single load show that both requests end at one cache entry.
    EXPECT_EQ(withMask->GetNativeHandle(), plain->GetNativeHandle());
    EXPECT_EQ(1, manager.imageLoads["half.png@1.000000"]);
}

TEST(GraphicResources, MasksComeFromCoverageAlphaAndMaskPictures)
{
    ResourcesFolder files;
    CGraphicResourcesManager manager;
    Bitmap mask(manager.GetMaskBitmap(files.Half().c_str(), 1.0));
    ASSERT_NE(nullptr, mask);
    // The mask has one bit per pixel, so it reads as either 0 or 255: column 0 is transparent in
    // the picture, column 3 opaque.
    EXPECT_EQ(1, mask->GetBitsPerPixel());
    EXPECT_EQ(0, Orvex::Graphics::GetPixelColor(*mask, C2DPoint(0, 0)).red);
    EXPECT_EQ(255, Orvex::Graphics::GetPixelColor(*mask, C2DPoint(3, 0)).red);

    Bitmap alpha(manager.GetAlphaMaskBitmap(files.Half().c_str(), 1.0));
    ASSERT_NE(nullptr, alpha);
    EXPECT_EQ(8, alpha->GetBitsPerPixel());
    // Columns 1 and 2 lie on either side of the edge between the transparent and the opaque half.
    EXPECT_EQ(0, Orvex::Graphics::GetPixelColor(*alpha, C2DPoint(1, 1)).green);
    EXPECT_EQ(255, Orvex::Graphics::GetPixelColor(*alpha, C2DPoint(2, 1)).green);

    // The mask picture's luminance becomes the alpha of the opaque picture.
    bool hasAlpha = false;
    Bitmap combined(manager.GetImageWithMask(files.Opaque().c_str(), files.Half().c_str(), 1.0, &hasAlpha));
    ASSERT_NE(nullptr, combined);
    EXPECT_TRUE(hasAlpha);
    // The mask picture's left half is white with alpha 0 and still clears the result, so its alpha
    // counts along with its colour. The cleared pixel is zero in its colour bytes as well.
    EXPECT_EQ(0u, OrvexTest::BitmapPixel(*combined, 0, 0));
    EXPECT_EQ(0xFFC86400u, OrvexTest::BitmapPixel(*combined, 3, 0));
}

TEST(GraphicResources, MaskSmallerThanThePictureIsSafe)
{
    ScopedTempFolder folder;
    // 8 x 8 pixels of four bytes are 256 values of 255, an opaque white picture; the mask's 4 x 4
    // need 64.
    const std::string picture = OrvexTest::WriteBytes(
        folder / "big.png", OrvexTest::EncodePng(OrvexTest::RgbaPng(8, 8, std::vector<std::uint8_t>(256, 255))));
    const std::string mask = OrvexTest::WriteBytes(
        folder / "small.png", OrvexTest::EncodePng(OrvexTest::RgbaPng(4, 4, std::vector<std::uint8_t>(64, 255))));
    CGraphicResourcesManager manager;
    Bitmap combined(manager.GetImageWithMask(picture.c_str(), mask.c_str(), 1.0, nullptr));
    ASSERT_NE(nullptr, combined);
    EXPECT_EQ(C2DSize(8, 8), combined->GetSize());
    // (3, 3) is the last pixel the mask covers and keeps its colour. (7, 7) lies beyond it and
    // comes out fully transparent.
    EXPECT_EQ(0xFFFFFFFFu, OrvexTest::BitmapPixel(*combined, 3, 3));
    EXPECT_EQ(0u, OrvexTest::BitmapPixel(*combined, 7, 7));
}

TEST(GraphicResources, MissingMaskGivesThePictureAndCachesNoCombination)
{
    ResourcesFolder files;
    CGraphicResourcesManager manager;
    const std::string mask = files.Path("mask.png");
    bool hasAlpha = true;
    Bitmap first(manager.GetImageWithMask(files.Opaque().c_str(), mask.c_str(), 1.0, &hasAlpha));
    ASSERT_NE(nullptr, first);
    EXPECT_FALSE(hasAlpha);
    Bitmap plain(manager.GetImage(files.Opaque().c_str(), 1.0, nullptr));
    EXPECT_EQ(plain->GetNativeHandle(), first->GetNativeHandle());
    // 4 x 4 pixels of four bytes: just the plain picture is counted, with no second entry for the
    // combination.
    EXPECT_EQ(64u, manager.GetImageBytes());
    OrvexTest::WriteBytes(mask, OrvexTest::EncodePng(OrvexTest::RgbaPng(1, 1, {0, 0, 0, 255})));
    // Without this the failure remembered for the mask would hide the file just written.
    manager.ClearCache(true);
    Bitmap withMask(manager.GetImageWithMask(files.Opaque().c_str(), mask.c_str(), 1.0, &hasAlpha));
    ASSERT_NE(nullptr, withMask);
    EXPECT_TRUE(hasAlpha);
    // The first picture is still held through plain, so its handle cannot have been reused and the
    // difference proves a new bitmap.
    EXPECT_NE(plain->GetNativeHandle(), withMask->GetNativeHandle());
}

TEST(GraphicResources, PurgeDropsWhatNobodyHoldsAndKeepsNullEntriesUntilClearAll)
{
    ResourcesFolder files;
    CCountingResourcesManager manager;
    Bitmap held(manager.GetImage(files.Opaque().c_str(), 1.0, nullptr));
    // Deleting the result gives up the caller's reference while the cache keeps the bitmap. That
    // makes this picture the one a purge may drop.
    delete manager.GetImage(files.Half().c_str(), 1.0, nullptr);
    EXPECT_EQ(nullptr, manager.GetImage(files.Path("missing.png").c_str(), 1.0, nullptr));
    // Two pictures of 64 bytes; the failed entry adds nothing.
    EXPECT_EQ(128u, manager.GetImageBytes());
    manager.SetCacheLimit(1000);
    // 128 bytes are within the limit of 1000, so nothing is dropped.
    manager.PurgeCache();
    EXPECT_EQ(128u, manager.GetImageBytes());
    manager.SetCacheLimit(0);
    // At limit 0 the picture that nobody holds goes. The held one stays, although its 64 bytes
    // exceed the limit.
    manager.PurgeCache();
    EXPECT_EQ(64u, manager.GetImageBytes());
    // The held picture is still a hit; the dropped one is decoded again; the
    // failed one still fails without a load.
    delete manager.GetImage(files.Opaque().c_str(), 1.0, nullptr);
    delete manager.GetImage(files.Half().c_str(), 1.0, nullptr);
    // The result is null here, and deleting null does nothing.
    delete manager.GetImage(files.Path("missing.png").c_str(), 1.0, nullptr);
    EXPECT_EQ(1, manager.imageLoads["opaque.png@1.000000"]);
    EXPECT_EQ(2, manager.imageLoads["half.png@1.000000"]);
    EXPECT_EQ(1, manager.imageLoads["missing.png@1.000000"]);
    manager.ClearCache(true);
    EXPECT_EQ(0u, manager.GetImageBytes());
    delete manager.GetImage(files.Path("missing.png").c_str(), 1.0, nullptr);
    EXPECT_EQ(2, manager.imageLoads["missing.png@1.000000"]);
    // Clearing took away the cache's reference even to the held picture. The caller's is the last
    // one, and the bitmap lives on through it.
    EXPECT_EQ(1, held->GetReferenceCount());
}

TEST(GraphicResources, PurgingOneSkinKeepsWhatAnotherSkinHolds)
{
    ResourcesFolder files;
    CCountingResourcesManager process;
    {
        // Both proxies draw on the manager outside this block, so they are destroyed before it.
        CGraphicResourcesManagerProxy first(process);
        CGraphicResourcesManagerProxy second(process);
        // The first skin caches both pictures and the second just the half transparent one, which
        // makes that the picture they share.
        delete first.GetImage(files.Opaque().c_str(), 1.0, nullptr);
        delete first.GetImage(files.Half().c_str(), 1.0, nullptr);
        Bitmap shared(second.GetImage(files.Half().c_str(), 1.0, nullptr));
        ASSERT_NE(nullptr, shared);
        // One process-wide decode for both skins.
        EXPECT_EQ(1, process.imageLoads["half.png@1.000000"]);
        EXPECT_EQ(128u, process.GetImageBytes());
        first.SetCacheLimit(0);
        first.PurgeCache();
        EXPECT_EQ(0u, first.GetImageBytes());
        // Purging the first skin also released the opaque picture in the process-wide cache. The
        // shared one stays because the second skin still holds it.
        EXPECT_EQ(64u, process.GetImageBytes());

        // An alpha mask shares the process-wide count: only clearing the
        // whole skin cache drops it.
        delete first.GetAlphaMaskBitmap(files.Half().c_str(), 1.0);
        // 4 x 4 pixels at 8 bits each.
        EXPECT_EQ(16u, process.GetMaskBytes());
        first.PurgeCache();
        EXPECT_EQ(16u, process.GetMaskBytes());
        first.ClearCache(true);
        EXPECT_EQ(0u, process.GetMaskBytes());
    }
    // With both skins gone, the process-wide cache has let go of the last picture too.
    EXPECT_EQ(0u, process.GetImageBytes());
}

// Draws through a surface whose transformation scales by `deviceScale`.
std::unique_ptr<Orvex::Graphics::CDIBBitmap> DrawResource(Orvex::Graphics::I2DGraphics& graphics, double deviceScale)
{
    auto target = std::make_unique<Orvex::Graphics::CDIBBitmap>(C2DSize(16, 16), 32);
    // Pixels that are not drawn must read as 0, so the bitmap is cleared first.
    target->Clear();
    std::unique_ptr<Orvex::Graphics::IDrawSurface> surface(target->CreateDrawSurface());
    surface->GetTransform().Scale(deviceScale, deviceScale);
    graphics.Draw(*surface);
    // Finishes pending drawing before the caller reads pixels from the bitmap.
    surface->Flush();
    return target;
}

TEST(ResourceImageGraphics, FetchesAgainOnlyWhenTheDeviceScaleChanges)
{
    ResourcesFolder files;
    CCountingResourcesManager manager;
    std::unique_ptr<Orvex::Graphics::I2DGraphics> graphics(
        manager.CreateImageWithMaskGraphics(files.Opaque().c_str(), files.Half().c_str(), 1.0, 1.0));
    ASSERT_NE(nullptr, graphics);
    graphics->SetSize(C2DSize(4, 4));
    EXPECT_TRUE(graphics->IsTransparent());
    DrawResource(*graphics, 1.0);
    DrawResource(*graphics, 1.0);
    // Two draws at device scale 1 asked for nothing at scale 2.
    EXPECT_EQ(0, manager.imageLoads["opaque.png@2.000000"]);
    auto drawn = DrawResource(*graphics, 2.0);
    EXPECT_EQ(1, manager.imageLoads["opaque.png@2.000000"]);
    // The mask is fetched again together with the picture, so both have the same resolution.
    EXPECT_EQ(1, manager.imageLoads["half.png@2.000000"]);
    DrawResource(*graphics, 2.0);
    EXPECT_EQ(1, manager.imageLoads["opaque.png@2.000000"]);
    // Still masked after the new fetch: left half clear, right half opaque.
    EXPECT_EQ(0u, OrvexTest::BitmapPixel(*drawn, 1, 4));
    EXPECT_EQ(0xFFC86400u, OrvexTest::BitmapPixel(*drawn, 7, 4));
    // The graphics has kept the bitmap from the new fetch, which is why the repeated draw caused
    // no further load.
    EXPECT_EQ(C2DSize(8, 8), dynamic_cast<Orvex::Graphics::CSharedResourceGraphics&>(*graphics).GetBitmap()->GetSize());
}

TEST(ResourceImageGraphics, HitTestReadsLuminanceInsideTheBitmapOnly)
{
    ScopedTempFolder folder;
    // Luminance 50, 51 and 255 in the first row; (R + 2G + B) / 4.
    const std::string path = OrvexTest::WriteBytes(
        folder / "levels.png",
        OrvexTest::EncodePng(OrvexTest::RgbaPng(3, 2, {50, 50, 50, 255, 51, 51, 51, 255, 255, 255, 255, 255,
                                                       255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255})));
    CGraphicResourcesManager manager;
    std::unique_ptr<Orvex::Graphics::I2DGraphics> graphics(manager.CreateImageGraphics(path.c_str(), 1.0, 1.0));
    ASSERT_NE(nullptr, graphics);
    EXPECT_FALSE(graphics->IsTransparent());
    struct Case
    {
        C2DPoint point;
        bool hit;
    };
    // The threshold lies between the first two pixels: (50 + 2 x 50 + 50) / 4 = 50 misses, 51
    // hits. (2, 1) is the last pixel of the 3 x 2 picture; (3, 0) and (0, 2) are one step outside,
    // and negative coordinates miss as well.
    for (const Case& c : {Case{{0, 0}, false}, Case{{1, 0}, true}, Case{{2, 1}, true}, Case{{3, 0}, false},
                          Case{{0, 2}, false}, Case{{-1, 0}, false}, Case{{0, -1}, false}})
    {
        SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y));
        EXPECT_EQ(c.hit, graphics->HitTest(c.point));
    }
}

TEST(ResourceImageGraphics, OpacityHalvesTheAlphaAndIsAlwaysHonoured)
{
    ResourcesFolder files;
    CGraphicResourcesManager manager;
    std::unique_ptr<Orvex::Graphics::I2DGraphics> graphics(manager.CreateImageGraphics(files.Opaque().c_str(), 1.0, 1.0));
    ASSERT_NE(nullptr, graphics);
    graphics->SetSize(C2DSize(4, 4));
    EXPECT_TRUE(graphics->SetOpacity(0.5));
    auto drawn = DrawResource(*graphics, 1.0);
    // Half of 255 is 127.5, so either rounding is accepted.
    EXPECT_NEAR(128, OrvexTest::Alpha(OrvexTest::BitmapPixel(*drawn, 1, 1)), 1);
    // A picture that cannot be loaded gives no graphics at all, so callers have to check for null.
    // The same holds for an alpha mask of a picture without alpha, whereas the plain mask of that
    // picture does exist.
    EXPECT_EQ(nullptr, manager.CreateImageGraphics(files.Path("none.png").c_str(), 1.0, 1.0));
    EXPECT_EQ(nullptr, manager.CreateAlphaMaskGraphics(files.Opaque().c_str(), 1.0, 1.0));
    std::unique_ptr<Orvex::Graphics::I2DGraphics> mask(manager.CreateMaskGraphics(files.Opaque().c_str(), 1.0, 1.0));
    EXPECT_NE(nullptr, mask);
}

} // namespace
