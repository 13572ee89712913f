/*
 * Checks the slot that holds the surface being drawn on. Setting a surface hands back the previous
 * one and starts a numbered activation; handing that previous surface back ends the activation
 * again. All tests share the one slot, so each leaves it empty at its end, and the first test
 * relies on finding it null with activation 0.
 */
#include "Orvex/Graphics/CurrentDrawSurface.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using Orvex::Graphics::GetCurrentDrawSurface;
using Orvex::Graphics::GetCurrentDrawSurfaceActivation;
using Orvex::Graphics::IDrawSurface;
using Orvex::Graphics::IsDrawSurfaceActivationLive;
using Orvex::Graphics::SetCurrentDrawSurface;

// Stand-ins: the slot never touches what its pointers point at.
IDrawSurface* SlotTestSurface(int index)
{
    // Each index gives its own address in one static array, so two indexes never compare equal.
    // The highest index used is 69, inside the 80 bytes.
    static char storage[80];
    return reinterpret_cast<IDrawSurface*>(storage + index);
}

TEST(CurrentDrawSurface, NestedRendersRestoreTheOuterSurface)
{
    EXPECT_EQ(GetCurrentDrawSurface(), nullptr);
    EXPECT_EQ(GetCurrentDrawSurfaceActivation(), 0u);
    IDrawSurface* outer = SlotTestSurface(0);
    IDrawSurface* inner = SlotTestSurface(1);

    IDrawSurface* beforeOuter = SetCurrentDrawSurface(outer);
    EXPECT_EQ(beforeOuter, nullptr);
    const auto outerActivation = GetCurrentDrawSurfaceActivation();
    EXPECT_NE(outerActivation, 0u);

    IDrawSurface* beforeInner = SetCurrentDrawSurface(inner);
    EXPECT_EQ(beforeInner, outer);
    const auto innerActivation = GetCurrentDrawSurfaceActivation();
    EXPECT_NE(innerActivation, outerActivation);
    EXPECT_TRUE(IsDrawSurfaceActivationLive(outerActivation));
    EXPECT_TRUE(IsDrawSurfaceActivationLive(innerActivation));

    // Handing back what the inner call returned counts as a restore: the outer activation comes
    // back under its old number, not a new one.
    EXPECT_EQ(SetCurrentDrawSurface(beforeInner), inner);
    EXPECT_EQ(GetCurrentDrawSurface(), outer);
    EXPECT_EQ(GetCurrentDrawSurfaceActivation(), outerActivation);
    EXPECT_FALSE(IsDrawSurfaceActivationLive(innerActivation));
    EXPECT_TRUE(IsDrawSurfaceActivationLive(outerActivation));

    EXPECT_EQ(SetCurrentDrawSurface(beforeOuter), outer);
    EXPECT_EQ(GetCurrentDrawSurface(), nullptr);
    EXPECT_FALSE(IsDrawSurfaceActivationLive(outerActivation));
    EXPECT_FALSE(IsDrawSurfaceActivationLive(0));
}

TEST(CurrentDrawSurface, TheSameSurfaceNestedIsANewActivationAndNumbersAreNotReused)
{
    IDrawSurface* surface = SlotTestSurface(2);
    SetCurrentDrawSurface(surface);
    const auto first = GetCurrentDrawSurfaceActivation();
    // Both calls pass the same pointer, so only the activation number can tell the nested render
    // from the outer one.
    IDrawSurface* previous = SetCurrentDrawSurface(surface);
    const auto nested = GetCurrentDrawSurfaceActivation();
    EXPECT_NE(nested, first);
    SetCurrentDrawSurface(previous);
    EXPECT_FALSE(IsDrawSurfaceActivationLive(nested));
    EXPECT_TRUE(IsDrawSurfaceActivationLive(first));
    SetCurrentDrawSurface(nullptr);

    SetCurrentDrawSurface(surface);
    // Emptying the slot does not restart the numbering, so a number kept from an earlier render
    // cannot match a later one.
    EXPECT_GT(GetCurrentDrawSurfaceActivation(), nested);
    EXPECT_FALSE(IsDrawSurfaceActivationLive(first));
    SetCurrentDrawSurface(nullptr);
}

TEST(CurrentDrawSurface, NestingBeyondWhatItFollowsEndsEveryBorrowUntilTheSlotEmpties)
{
    std::vector<IDrawSurface*> restore;
    SetCurrentDrawSurface(SlotTestSurface(0));
    const auto outer = GetCurrentDrawSurfaceActivation();
    // Depths 1 to 69 on top of the first surface make 70 nested renders. That is more than the
    // slot follows, so the activation reads 0 and even the outermost one stops being live.
    for (int depth = 1; depth < 70; ++depth)
        restore.push_back(SetCurrentDrawSurface(SlotTestSurface(depth)));
    EXPECT_EQ(GetCurrentDrawSurfaceActivation(), 0u);
    EXPECT_FALSE(IsDrawSurfaceActivationLive(outer));
    while (!restore.empty())
    {
        SetCurrentDrawSurface(restore.back());
        restore.pop_back();
    }
    EXPECT_EQ(GetCurrentDrawSurface(), SlotTestSurface(0));
    // Unwinding to the first surface does not revive its activation. Only setting null, and then a
    // surface, gives a number other than 0 again.
    EXPECT_EQ(GetCurrentDrawSurfaceActivation(), 0u);
    SetCurrentDrawSurface(nullptr);
    SetCurrentDrawSurface(SlotTestSurface(3));
    EXPECT_NE(GetCurrentDrawSurfaceActivation(), 0u);
    SetCurrentDrawSurface(nullptr);
}

} // namespace
