/*
 * Loads Images.xml through the bindings fixture and checks the image catalog its handler fills:
 * the result of each load, the image each slot ends up with, and the references left on it
 * afterwards.
 */
#include "SkinBindingsTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using namespace SkinBindingsTest;

TEST(ImageSlots, TheLoadedImageFillsItsSlotAsTheLoaderSays)
{
    CBindingsFixture fixture;
    ASSERT_TRUE(fixture.handler.Load("Images.xml"));
    const CTestElementsHandler& handler = fixture.handler;
    // Per element: slot 0, slot 1 ("_disabled"), slot 7 (beyond the catalog).
    const std::vector<bool> results = {true, true, true, true, false, true};
    EXPECT_EQ(handler.imageResults, results);
    EXPECT_EQ(handler.firstSlotAlpha, (std::vector<bool>{false, true}))
        << "plain without its own alpha, then an alpha image";
    ASSERT_EQ(handler.secondSlotImages.size(), 2u);
    // Without this check the comparison of the two entries below would also pass if both were
    // null.
    ASSERT_NE(handler.secondSlotImages[0], nullptr);
    EXPECT_TRUE(handler.catalog.HasAlpha(1));
    EXPECT_EQ(handler.secondSlotImages[1], handler.secondSlotImages[0]) << "no image keeps the slot";
    EXPECT_EQ(handler.catalog.GetCount(), 3) << "a slot beyond the catalog adds none";
    for (int slot : {0, 1})
        EXPECT_EQ(handler.catalog.GetImage(slot)->GetReferenceCount(), 1)
            << "the loader's references are released, the catalog keeps its own";
}

} // namespace
