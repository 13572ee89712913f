/*
 * Checks a graphics wrapper that passes size, hit tests, drawing and events between its users and
 * a replaceable inner graphics, and a mouse target that turns clicks into commands and lets moves
 * through to the next target. Small doubles count or record what reaches them, and the tests
 * compare those records. The inner graphics are stack objects declared after the wrapper and so
 * die before it, which is why the tests that set one take it out again at the end.
 */
#include "Orvex/AppEngine/SkinHost/CSkinWidgetMouseTarget.h"
#include "Orvex/AppEngine/SkinHost/GraphicsWrapper.h"

#include "SkinHostTestSupport.h"

#include "Orvex/Core/C2DPoint.h"
#include "Orvex/GUI/CMouseTarget.h"
#include "Orvex/GUI/CWin32NativeEvent.h"
#include "Orvex/GUI/IMouseEvent.h"
#include "Orvex/GUI/Keys.h"
#include "Orvex/Graphics/C2DGraphicsBase.h"
#include "Orvex/Graphics/CairoDrawSurface.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <vector>

namespace SkinHostTest
{
namespace
{

using Orvex::AppEngine::CSkinWidgetMouseTarget;
using Orvex::AppEngine::GraphicsWrapper;
using Orvex::Core::C2DPoint;
using Orvex::Core::C2DRectangle;
using Orvex::Core::C2DSize;

// Counts what is drawn and answers hits inside its size.
class CCountingGraphics final : public Orvex::Graphics::C2DGraphicsBase
{
public:
    void Draw(Orvex::Graphics::IDrawSurface&) override { ++draws; }
    // The right and bottom edges are outside: at size 10 by 5 the point (9, 4) hits and (10, 4)
    // does not.
    bool HitTest(const C2DPoint& point) override
    {
        return point.x >= 0 && point.y >= 0 && point.x < GetSize().width && point.y < GetSize().height;
    }
    bool IsTransparent() override { return false; }
    int draws = 0;
};

struct CRedrawRecorder : Orvex::Core::TIArgCommand<const C2DRectangle&>
{
    void Execute(const C2DRectangle& rectangle) override { rectangles.push_back(rectangle); }
    std::vector<C2DRectangle> rectangles;
};

// A small cairo surface to hand on.
struct CSurface
{
    // The members below are initialised before this body runs. The creator's references are then
    // dropped, so the context lives as long as surface holds it, and the context holds the image.
    // The raw pointers are not for use after this.
    CSurface()
    {
        cairo_destroy(context);
        cairo_surface_destroy(image);
    }
    ~CSurface() = default;
    // The declaration order matters: context is made from image, and surface from context.
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    cairo_t* context = cairo_create(image);
    Orvex::Graphics::CairoDrawSurface surface{context};
};

TEST(SkinGraphicsWrapper, WithoutInnerGraphicsIsEmpty)
{
    GraphicsWrapper wrapper;
    EXPECT_EQ(wrapper.GetSize(), C2DSize(0, 0));
    // With nothing inside there is no place to keep a size, so the call is lost and the size stays
    // 0 by 0.
    wrapper.SetSize(C2DSize(20, 20));
    EXPECT_EQ(wrapper.GetSize(), C2DSize(0, 0));
    EXPECT_FALSE(wrapper.HitTest(C2DPoint(0, 0)));
    EXPECT_TRUE(wrapper.IsTransparent());
    EXPECT_TRUE(wrapper.SetOpacity(0.5));
    // Drawing an empty wrapper has no result to check; it only has to return.
    CSurface surface;
    wrapper.Draw(surface.surface);
}

TEST(SkinGraphicsWrapper, ForwardsToTheInnerGraphics)
{
    GraphicsWrapper wrapper;
    CCountingGraphics inner;
    // The call returns the graphics it replaces: null the first time, the inner one when it is
    // taken out at the end.
    EXPECT_EQ(wrapper.SetInnerGraphics(&inner), nullptr);
    CCounter sizes;
    wrapper.GetSizeChangedEvent().Connect(sizes);
    wrapper.SetSize(C2DSize(10, 5));
    EXPECT_EQ(inner.GetSize(), C2DSize(10, 5));
    EXPECT_EQ(wrapper.GetSize(), C2DSize(10, 5));
    // One SetSize on the wrapper must give one notification, not one from the wrapper and another
    // from the inner graphics.
    EXPECT_EQ(sizes.count, 1);
    EXPECT_TRUE(wrapper.HitTest(C2DPoint(9, 4)));
    EXPECT_FALSE(wrapper.HitTest(C2DPoint(10, 4)));
    EXPECT_FALSE(wrapper.IsTransparent());
    EXPECT_FALSE(wrapper.SetOpacity(0.5));
    CSurface surface;
    wrapper.Draw(surface.surface);
    EXPECT_EQ(inner.draws, 1);
    EXPECT_EQ(wrapper.SetInnerGraphics(nullptr), &inner);
}

TEST(SkinGraphicsWrapper, OnlyTheCurrentInnersRedrawsPass)
{
    GraphicsWrapper wrapper;
    CCountingGraphics first;
    CCountingGraphics second;
    CRedrawRecorder redraws;
    CCounter sizes;
    wrapper.GetRedrawEvent().Connect(redraws);
    wrapper.GetSizeChangedEvent().Connect(sizes);
    wrapper.SetInnerGraphics(&first);
    EXPECT_EQ(wrapper.SetInnerGraphics(&second), &first);
    // The first graphics has been replaced, so its redraw and its size change must be dropped. The
    // second's come through once each, with the rectangle unchanged.
    first.RequestRedraw(C2DRectangle(1, 1, 2, 2));
    first.SetSize(C2DSize(3, 3));
    second.RequestRedraw(C2DRectangle(5, 5, 6, 6));
    second.SetSize(C2DSize(7, 7));
    ASSERT_EQ(redraws.rectangles.size(), 1U);
    EXPECT_EQ(redraws.rectangles[0], C2DRectangle(5, 5, 6, 6));
    EXPECT_EQ(sizes.count, 1);
    wrapper.SetInnerGraphics(nullptr);
}

// A click with or without Ctrl held.
class CClick final : public Orvex::GUI::IMouseEvent
{
public:
    explicit CClick(bool control) : m_control(control) {}
    Orvex::GUI::INativeEvent& GetNativeEvent() const override { return m_native; }
    C2DPoint GetPosition() const override { return C2DPoint(1, 1); }
    bool IsKeyDown(std::int32_t modifier) const override
    {
        // Ctrl is the only modifier ever reported as down.
        return m_control && modifier == Orvex::GUI::Keys::kModifierCtrl;
    }
    bool IsButtonDown(std::int32_t) const override { return false; }
    bool IsAnyButtonDown() const override { return false; }

private:
    bool m_control;
    // Mutable because the const getter hands out a non-const reference.
    mutable Orvex::GUI::CWin32NativeEvent m_native{Platform::Windowing::WindowHandle(), 0, 0, 0};
};

// What reaches the target behind the skin's.
struct CNextTarget : Orvex::GUI::CMouseTarget
{
    void OnLeftClick(const Orvex::GUI::IMouseEvent&) override { ++leftClicks; }
    void OnRightClick(const Orvex::GUI::IMouseEvent&) override { ++rightClicks; }
    void OnMouseMove(const Orvex::GUI::IMouseEvent&) override { ++moves; }
    int leftClicks = 0;
    int rightClicks = 0;
    int moves = 0;
};

// Counts its own deletions in a counter that has to outlive it.
struct COwnedCommand : Orvex::Core::ICommand
{
    explicit COwnedCommand(int& deletes) : deletes(deletes) {}
    ~COwnedCommand() override { ++deletes; }
    void Execute() override {}
    int& deletes;
};

TEST(SkinMouseTarget, ClicksRunTheContextCommand)
{
    // Commands set: 'a' right-click action, 'd' default; clicks: 'r' right,
    // 'l' left, 'c' Ctrl + left. Then the runs of each command.
    const struct
    {
        const char* commands;
        const char* clicks;
        int actionRuns;
        int defaultRuns;
    } cases[] = {
        {"ad", "r", 1, 0}, {"ad", "c", 1, 0}, {"ad", "l", 0, 0}, {"d", "r", 0, 1},
        {"d", "c", 0, 1},  {"a", "rl", 1, 0}, {"", "rcl", 0, 0},
    };
    // The action wins when both commands are set: "ad" with "r" runs 1 and 0, while "d" alone runs
    // 0 and 1. Ctrl with the left button counts as a right click. A plain left click runs nothing,
    // so "a" with "rl" gives one run.
    for (const auto& test : cases)
    {
        CNextTarget next;
        CSkinWidgetMouseTarget target(&next);
        CCounter action;
        CCounter fallback;
        for (const char* c = test.commands; *c != '\0'; ++c)
            *c == 'a' ? target.SetFirstCommand(&action, false) : target.SetSecondCommand(&fallback, false);
        for (const char* c = test.clicks; *c != '\0'; ++c)
        {
            const CClick click(*c == 'c');
            *c == 'r' ? target.OnRightClick(click) : target.OnLeftClick(click);
        }
        // One move after the clicks, whatever they did, must reach the next target.
        target.OnMouseMove(CClick(false));
        EXPECT_EQ(action.count, test.actionRuns) << test.commands << " " << test.clicks;
        EXPECT_EQ(fallback.count, test.defaultRuns) << test.commands << " " << test.clicks;
        // Clicks stay with the skin; everything else goes on.
        EXPECT_EQ(next.leftClicks + next.rightClicks, 0);
        EXPECT_EQ(next.moves, 1);
    }
}

TEST(SkinMouseTarget, ReplacedOwnedCommandIsDeletedOnce)
{
    // Outside the inner block, so that it can be read after the target is gone.
    int deletes = 0;
    {
        CSkinWidgetMouseTarget target(nullptr);
        auto* first = new COwnedCommand(deletes);
        target.SetFirstCommand(first, true);
        // Set again: the same command stays.
        target.SetFirstCommand(first, true);
        EXPECT_EQ(deletes, 0);
        CCounter other;
        // Replacing an owned command deletes it at once, before the target goes.
        target.SetFirstCommand(&other, false);
        EXPECT_EQ(deletes, 1);
        EXPECT_EQ(target.GetContextCommand(), &other);
        target.SetSecondCommand(new COwnedCommand(deletes), true);
        // With the first command cleared the second becomes the context command. This also takes
        // out the counter, which is declared after the target and dies before it.
        target.SetFirstCommand(nullptr, false);
        EXPECT_NE(target.GetContextCommand(), nullptr);
    }
    // One deletion from the replacement, one from the target's end for the second command.
    EXPECT_EQ(deletes, 2);
}

} // namespace
} // namespace SkinHostTest
