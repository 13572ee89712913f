/*
 * Checks cursor handles of both origins: the system kinds, which are the same handle on each
 * request and outlive DestroyCursor, and image cursors, which carry their own pixels and hot spot
 * and come back null when size, pixel count or hot spot disagree.
 */
#include "Platform/Windowing/Cursors.h"

#include <gtest/gtest.h>

namespace Platform::Windowing
{
namespace
{

TEST(Cursors, SystemKindsAreFixedRecordsThatDestroyLeavesAlone)
{
    for (int kind = 0; kind < kSystemCursorKinds; ++kind)
    {
        CursorHandle cursor = GetSystemCursor(kind);
        ASSERT_NE(nullptr, cursor);
        EXPECT_EQ(kind, cursor->systemKind);
        EXPECT_EQ(cursor, GetSystemCursor(kind));
        DestroyCursor(cursor);
        EXPECT_EQ(kind, GetSystemCursor(kind)->systemKind);
    }
    EXPECT_EQ(nullptr, GetSystemCursor(-1));
    EXPECT_EQ(nullptr, GetSystemCursor(kSystemCursorKinds));
}

TEST(Cursors, ImageCursorKeepsItsPixelsAndHotSpot)
{
    CursorHandle cursor = CreateImageCursor(2, 1, 1, 0, {0xFF000000u, 0x80800000u});
    ASSERT_NE(nullptr, cursor);
    EXPECT_EQ(-1, cursor->systemKind);
    EXPECT_EQ(1, cursor->hotSpotX);
    EXPECT_EQ(0x80800000u, cursor->pixels[1]);
    DestroyCursor(cursor);
    DestroyCursor(nullptr);
}

TEST(Cursors, ImageCursorRejectsInconsistentRecords)
{
    EXPECT_EQ(nullptr, CreateImageCursor(0, 1, 0, 0, {}));
    EXPECT_EQ(nullptr, CreateImageCursor(2, 2, 0, 0, {1u, 2u, 3u}));
    // The hot spot has to lie inside the image: with a width of 2 the columns are 0 and 1, so x =
    // 2 is refused.
    EXPECT_EQ(nullptr, CreateImageCursor(2, 2, 2, 0, {1u, 2u, 3u, 4u}));
    EXPECT_EQ(nullptr, CreateImageCursor(2, 2, 0, -1, {1u, 2u, 3u, 4u}));
}

} // namespace
} // namespace Platform::Windowing
