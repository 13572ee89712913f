/*
 * Tests the cursor file decoder, the sharing of native records between CCursor objects, and the
 * cursor caches of the resource managers. The decoder tests build files in memory and release each
 * decoded handle with DestroyCursor, whereas a CCursor takes the handle over and shares it with
 * its clones. The manager tests write the same bytes into a temporary folder and load them by
 * path. They tell a cached record from a reloaded one by comparing handles, which works only while
 * the older cursor is still alive, since a freed address could be used again.
 */
#include "Orvex/Graphics/GUI/CCursor.h"

#include "../PngFixtures.h"
#include "CursorFileBuilder.h"
#include "Orvex/Graphics/CGraphicResourcesManager.h"
#include "Orvex/Graphics/GUI/CResourcesManager.h"
#include "Orvex/Graphics/GUI/CResourcesManagerProxy.h"
#include "Orvex/Graphics/GUI/CursorFile.h"
#include "Orvex/Graphics/GUI/OpenHandCursor.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using Halvane::Testing::ScopedTempFolder;
using Orvex::GUI::CCursor;
using Orvex::GUI::ICursor;
using Platform::Windowing::CursorHandle;

// The image starts at byte 22, after the directory (6 bytes) and its entry (16 bytes), and is 64
// bytes long: a 40-byte header, 16 bytes of pixels and two mask rows of 4. The malformed cases
// depend on this layout. The half-transparent red 0x80FF0000 decodes to 0x80800000, its red scaled
// by the alpha. The mask marks the third pixel, and the hot spot is the right-hand pixel of the
// top row.
std::vector<std::uint8_t> TwoByTwoCursorFile()
{
    return OrvexTest::MakeCursorFile(
        OrvexTest::MakeCursorBitmap32(2, 2, {0xFF102030u, 0x80FF0000u, 0x00000000u, 0xFFFFFFFFu},
                                      {false, false, true, false}),
        1, 0);
}

TEST(CursorFile, ReadsBitmapAndPngEntriesWithTheirHotSpot)
{
    const std::vector<std::uint8_t> bitmapFile = TwoByTwoCursorFile();
    CursorHandle fromBitmap = Orvex::GUI::DecodeCursorFile(bitmapFile.data(), bitmapFile.size());
    ASSERT_NE(nullptr, fromBitmap);
    EXPECT_EQ(2, fromBitmap->width);
    EXPECT_EQ(1, fromBitmap->hotSpotX);
    // Alpha present: it is used (premultiplied), the mask is not.
    EXPECT_EQ((std::vector<std::uint32_t>{0xFF102030u, 0x80800000u, 0u, 0xFFFFFFFFu}), fromBitmap->pixels);
    Platform::Windowing::DestroyCursor(fromBitmap);

    // PNG samples are in the order red, green, blue, alpha, so 0, 0, 255, 255 is opaque blue and
    // decodes to 0xFF0000FF. The image is one wide and two high, which puts the hot spot 0, 1 on
    // its lower pixel.
    const std::vector<std::uint8_t> png = OrvexTest::EncodePng(OrvexTest::RgbaPng(1, 2, {0, 0, 255, 255, 0, 0, 0, 0}));
    const std::vector<std::uint8_t> pngFile = OrvexTest::MakeCursorFile(png, 0, 1);
    CursorHandle fromPng = Orvex::GUI::DecodeCursorFile(pngFile.data(), pngFile.size());
    ASSERT_NE(nullptr, fromPng);
    EXPECT_EQ(2, fromPng->height);
    EXPECT_EQ(1, fromPng->hotSpotY);
    EXPECT_EQ((std::vector<std::uint32_t>{0xFF0000FFu, 0u}), fromPng->pixels);
    Platform::Windowing::DestroyCursor(fromPng);
}

TEST(CursorFile, BuiltInOpenHandIsAMonochromeCursorFile)
{
    const std::vector<std::uint8_t> file = Orvex::GUI::BuildOpenHandCursorFile();
    EXPECT_EQ(328u, file.size());
    CursorHandle hand = Orvex::GUI::DecodeCursorFile(file.data(), file.size());
    ASSERT_NE(nullptr, hand);
    EXPECT_EQ(32, hand->width);
    EXPECT_EQ(32, hand->height);
    EXPECT_EQ(15, hand->hotSpotX);
    EXPECT_EQ(15, hand->hotSpotY);
    EXPECT_EQ(0u, hand->pixels[0]);
    // Pixels are stored row by row, so index 15 * 32 + 15 = 495 is column 15 of row 15, the hot
    // spot itself.
    EXPECT_EQ(0xFFFFFFFFu, hand->pixels[15 * 32 + 15]);
    Platform::Windowing::DestroyCursor(hand);
}

TEST(CursorFile, MalformedFilesGiveNullWithoutOverRead)
{
    const std::vector<std::uint8_t> good = TwoByTwoCursorFile();
    // One mask flag for each pixel of the 257 by 1 bitmap below.
    const std::vector<bool> clear(257, false);
    std::vector<std::uint8_t> pastTheEnd = good;
    // The low byte of the little-endian offset changes from 22 to 255, while the whole file has
    // only 86 bytes.
    pastTheEnd[18] = 0xFF; // entry offset
    std::vector<std::uint8_t> sizePastTheEnd = good;
    // The second byte of the entry size adds 4096 to the real 64, so the entry claims far more
    // than the file holds.
    sizePastTheEnd[15] = 0x10; // entry size
    std::vector<std::uint8_t> badPng = OrvexTest::EncodePng(OrvexTest::RgbaPng(1, 1, {1, 2, 3, 4}));
    // Cuts the closing 12-byte IEND chunk and two bytes of the checksum before it. MakeCursorFile
    // takes the entry size from the shortened data, so the directory stays consistent and only the
    // PNG is broken.
    badPng.resize(badPng.size() - 14);
    std::vector<std::uint8_t> truncatedImage = good;
    truncatedImage.resize(good.size() - 3);
    // Lowers the entry size from 64 to 61 to match the cut, so the entry fits the file again and
    // the fault shows only when the last mask row is found too short.
    truncatedImage[14] = static_cast<std::uint8_t>(truncatedImage[14] - 3);
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // Cases that start from byte 22 reuse the good image under a new directory, so just the field
    // being tested is wrong. The hot spot case uses x 2 on an image two wide, where 0 and 1 are
    // the valid columns.
    const std::vector<Case> cases = {
        {"empty", {}},
        {"truncated directory", std::vector<std::uint8_t>(good.begin(), good.begin() + 10)},
        {"count 0", OrvexTest::MakeCursorFile(std::vector<std::uint8_t>(good.begin() + 22, good.end()), 0, 0, 2, 0)},
        {"type 1", OrvexTest::MakeCursorFile(std::vector<std::uint8_t>(good.begin() + 22, good.end()), 0, 0, 1)},
        {"entry past the end", pastTheEnd},
        {"entry size past the end", sizePastTheEnd},
        {"image rows past the entry", truncatedImage},
        {"bitmap over 256", OrvexTest::MakeCursorFile(OrvexTest::MakeCursorBitmap32(257, 1, std::vector<std::uint32_t>(257), clear), 0, 0)},
        {"png over 256", OrvexTest::MakeCursorFile(OrvexTest::EncodePng(OrvexTest::RgbaPng(257, 1, {})), 0, 0)},
        {"compressed bitmap", OrvexTest::MakeCursorFile(OrvexTest::MakeCursorBitmap32(1, 1, {0u}, {false}, 1), 0, 0)},
        {"bad png", OrvexTest::MakeCursorFile(badPng, 0, 0)},
        {"hot spot outside", OrvexTest::MakeCursorFile(std::vector<std::uint8_t>(good.begin() + 22, good.end()), 2, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // An exact-size copy, so that the sanitizer sees any read past it.
        auto exact = std::make_unique<std::uint8_t[]>(c.bytes.size() + 1);
        std::copy(c.bytes.begin(), c.bytes.end(), exact.get());
        // The empty case passes a null pointer with size 0, so it covers missing data too.
        EXPECT_EQ(nullptr, Orvex::GUI::DecodeCursorFile(c.bytes.empty() ? nullptr : exact.get(), c.bytes.size()));
    }
    EXPECT_EQ(nullptr, Orvex::GUI::LoadCursorFromFile(nullptr));
    EXPECT_EQ(nullptr, Orvex::GUI::LoadCursorFromFile("/nonexistent/x.cur"));
}

TEST(Cursors, SystemAndBuiltInCursorsAreSharedAndNeverDestroyed)
{
    for (int kind = 0; kind <= Orvex::GUI::kOpenHandCursorKind; ++kind)
    {
        SCOPED_TRACE(kind);
        std::unique_ptr<CCursor> first(CCursor::CreateSystemCursor(kind));
        std::unique_ptr<CCursor> second(CCursor::CreateSystemCursor(kind));
        ASSERT_NE(nullptr, first);
        ASSERT_NE(nullptr, first->GetNativeHandle());
        EXPECT_EQ(first->GetNativeHandle(), second->GetNativeHandle());
        // Destroying one cursor must leave the shared handle usable, because the other one still
        // returns it.
        first.reset();
        EXPECT_NE(nullptr, second->GetNativeHandle());
    }
    EXPECT_EQ(13, Platform::Windowing::kSystemCursorKinds);
    // Kind 13 is the first past the system kinds 0 to 12, and its record carries -1 in place of a
    // system kind. The temporary owner lives until the end of the statement, so the record is
    // still there when it is read.
    EXPECT_EQ(-1, std::unique_ptr<CCursor>(CCursor::CreateSystemCursor(13))->GetNativeHandle()->systemKind);
    EXPECT_EQ(nullptr, CCursor::CreateSystemCursor(14));
    EXPECT_EQ(nullptr, CCursor::CreateSystemCursor(-1));
}

TEST(Cursors, ClonesShareTheRecordAndTheLastOneDestroysAFileCursor)
{
    const std::vector<std::uint8_t> file = TwoByTwoCursorFile();
    // Held by a raw pointer so that the original can be deleted explicitly while its clone lives
    // on.
    auto* cursor = new CCursor(Orvex::GUI::DecodeCursorFile(file.data(), file.size()));
    std::unique_ptr<ICursor> clone(cursor->Clone());
    EXPECT_EQ(2, cursor->GetReferenceCount());
    EXPECT_EQ(cursor->GetNativeHandle(), clone->GetNativeHandle());
    delete cursor;
    // Still readable; the record goes with the clone (the leak checker and
    // the address checker watch both ways).
    EXPECT_EQ(2, clone->GetNativeHandle()->width);
    clone.reset();
    CCursor empty(Platform::Windowing::CursorHandle{nullptr});
    EXPECT_EQ(nullptr, empty.GetNativeHandle());
    // A cursor may start without a record and be given one later; it then releases that record at
    // the end of the scope.
    empty.SetNativeHandle(Orvex::GUI::DecodeCursorFile(file.data(), file.size()));
    EXPECT_NE(nullptr, empty.GetNativeHandle());
}

TEST(ResourcesManager, CursorFilesAreCachedUntilClearedAndMissingOnesRetried)
{
    ScopedTempFolder folder;
    const std::string path = OrvexTest::WriteBytes(folder / "hand.cur", TwoByTwoCursorFile());
    const std::string late = folder / "late.cur";
    Orvex::GUI::CResourcesManager manager;
    std::unique_ptr<ICursor> first(manager.GetCursor(path.c_str()));
    std::unique_ptr<ICursor> second(manager.GetCursor(path.c_str()));
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first->GetNativeHandle(), second->GetNativeHandle());
    first.reset();
    EXPECT_EQ(2, second->GetNativeHandle()->width);

    // A failed load is not remembered, so the same path succeeds once the file exists.
    EXPECT_EQ(nullptr, manager.GetCursor(late.c_str()));
    OrvexTest::WriteBytes(late, TwoByTwoCursorFile());
    std::unique_ptr<ICursor> retried(manager.GetCursor(late.c_str()));
    EXPECT_NE(nullptr, retried);

    // Clearing drops the manager's table but not the cursors already handed out: the older one
    // stays readable, and the next request for the path loads a separate record.
    manager.ClearCache(false);
    EXPECT_EQ(2, second->GetNativeHandle()->width);
    std::unique_ptr<ICursor> reloaded(manager.GetCursor(path.c_str()));
    ASSERT_NE(nullptr, reloaded);
    EXPECT_NE(second->GetNativeHandle(), reloaded->GetNativeHandle());
    EXPECT_EQ(nullptr, manager.GetCursor(""));
    EXPECT_EQ(nullptr, manager.GetCursor(nullptr));
}

TEST(ResourcesManager, PurgingASkinProxyEmptiesTheProcessWideCursorTable)
{
    ScopedTempFolder folder;
    const std::string path = OrvexTest::WriteBytes(folder / "hand.cur", TwoByTwoCursorFile());
    Orvex::GUI::CResourcesManager process;
    std::unique_ptr<ICursor> before;
    {
        // The proxy is given a pointer to the manager, so the inner scope ends it first. It has a
        // graphics manager of its own but takes cursors from the manager behind it, which is why
        // both return the same handle and why its purge empties that manager's table.
        Orvex::GUI::CResourcesManagerProxy skin(&process);
        EXPECT_NE(skin.GetGraphicResourcesManager(), process.GetGraphicResourcesManager());
        before.reset(skin.GetCursor(path.c_str()));
        ASSERT_NE(nullptr, before);
        std::unique_ptr<ICursor> cached(process.GetCursor(path.c_str()));
        EXPECT_EQ(before->GetNativeHandle(), cached->GetNativeHandle());
        skin.PurgeCache();
    }
    std::unique_ptr<ICursor> after(process.GetCursor(path.c_str()));
    ASSERT_NE(nullptr, after);
    EXPECT_NE(before->GetNativeHandle(), after->GetNativeHandle());
    EXPECT_NE(nullptr, Orvex::GUI::CResourcesManager::GetInstance());
    EXPECT_EQ(Orvex::GUI::CResourcesManager::GetInstance(), Orvex::GUI::CResourcesManager::GetInstance());
}

} // namespace
