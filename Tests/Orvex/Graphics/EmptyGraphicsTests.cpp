/*
 * Checks which points C2DEmptyGraphics hits, that it draws nothing, and which events it raises.
 * The hit cases are a table with a new object for each row, while the size cases run on one
 * object, so each step starts from the size the step before left. The listeners are locals
 * declared after the graphics and so destroyed before it, which is why each test disconnects them
 * by address at its end.
 */
#include "Orvex/Graphics/C2DEmptyGraphics.h"

#include "GraphicsTestSupport.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/Graphics/CairoDrawSurface.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using Orvex::Core::C2DPoint;
using Orvex::Core::C2DSize;
using Orvex::Graphics::C2DEmptyGraphics;

TEST(EmptyGraphics, HitOnlyInsideItsSizeAndOnlyWhenHitTestable)
{
    struct SCase
    {
        C2DSize size;
        bool hitTestable;
        C2DPoint point;
        bool hit;
    };
    // The right and bottom edges lie outside: with a size of 100 by 20, x 99 hits and x 100
    // misses, y 19 hits and y 20 misses. A size of 0 by 0 has no inside, so even its origin
    // misses.
    const SCase cases[] = {
        {{100, 20}, true, {0, 0}, true},     {{100, 20}, true, {99, 19}, true}, {{100, 20}, true, {100, 0}, false},
        {{100, 20}, true, {-1, 5}, false},   {{100, 20}, true, {5, 20}, false}, {{100, 20}, false, {0, 0}, false},
        {{100, 20}, false, {50, 10}, false}, {{0, 0}, true, {0, 0}, false},
    };
    for (const SCase& entry : cases)
    {
        C2DEmptyGraphics graphics(true, entry.hitTestable);
        graphics.SetSize(entry.size);
        EXPECT_EQ(graphics.HitTest(entry.point), entry.hit)
            << entry.size.width << "x" << entry.size.height << " at " << entry.point.x << "," << entry.point.y
            << (entry.hitTestable ? "" : " not hit-testable");
    }
}

TEST(EmptyGraphics, DrawsNothingAndNeverAsksForARedraw)
{
    C2DEmptyGraphics graphics(false, true);
    EXPECT_FALSE(graphics.IsTransparent());
    EXPECT_TRUE(C2DEmptyGraphics().IsTransparent());
    EXPECT_TRUE(graphics.SetOpacity(0.5)) << "nothing to fade, so the opacity counts as applied";

    int redraws = 0;
    struct CCount : Orvex::Core::TIArgCommand<const Orvex::Core::C2DRectangle&>
    {
        explicit CCount(int& target) : count(target) {}
        void Execute(const Orvex::Core::C2DRectangle&) override { ++count; }
        int& count;
    } counter(redraws);
    // Connected before SetSize, so that a redraw asked for by the size change would be counted as
    // well as one asked for by Draw.
    graphics.GetRedrawEvent().Connect(counter);
    graphics.SetSize(C2DSize(8, 8));

    // Cairo clears a new image surface to zero, so a pixel that is no longer 0 afterwards must
    // have been drawn.
    OrvexTest::Surface image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8));
    std::unique_ptr<Orvex::Graphics::IDrawSurface> surface(Orvex::Graphics::CreateCairoDrawSurface(image.get()));
    graphics.Draw(*surface);
    surface.reset();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(OrvexTest::SurfacePixel(image.get(), x, y), 0u) << x << "," << y;
    EXPECT_EQ(redraws, 0);
    graphics.GetRedrawEvent().DisconnectAll(&counter);
}

// Negative extents are stored as 0; the request, not the clamped size, is
// compared with the stored one, so a repeated negative request notifies
// again while a request equal to the stored size does not.
TEST(EmptyGraphics, SetSizeClampsAndComparesTheRequestWithTheStoredSize)
{
    struct SStep
    {
        C2DSize request;
        C2DSize stored;
        int notifications; // so far
    };
    // Each count is a running total, so the rows depend on their order. The second row asks for -5
    // again while 0 is stored, which differs, and the total goes from 1 to 2; the third asks for
    // the stored 0 by 10 and stays at 2.
    const SStep steps[] = {
        {{-5, 10}, {0, 10}, 1}, {{-5, 10}, {0, 10}, 2}, {{0, 10}, {0, 10}, 2},
        {{3, -1}, {3, 0}, 3},   {{3, 0}, {3, 0}, 3},    {{7, 8}, {7, 8}, 4},
    };
    C2DEmptyGraphics graphics;
    struct CCount : Orvex::Core::ICommand
    {
        void Execute() override { ++count; }
        int count = 0;
    } changes;
    graphics.GetSizeChangedEvent().Connect(changes);
    for (const SStep& step : steps)
    {
        graphics.SetSize(step.request);
        EXPECT_EQ(graphics.GetSize(), step.stored) << step.request.width << "x" << step.request.height;
        EXPECT_EQ(changes.count, step.notifications) << step.request.width << "x" << step.request.height;
    }
    graphics.GetSizeChangedEvent().DisconnectAll(&changes);
}

} // namespace
