/*
 * Checks how the scroll bars around a pane are drawn, by reading pixels from captures of its
 * top-level window. ScrollBarScene supplies the windows, and each test must create it before
 * asking for a bar's rectangle. The tests change a bar by message or pointer, capture again, and
 * compare the thumb's place, the arrows or a stored picture. Bar rectangles are converted to the
 * top-level client area, the coordinates in which the captures are read.
 */
#include "Platform/Raster/Bitmaps.h"
#include "Platform/Raster/DeviceContexts.h"
#include "Platform/Raster/Objects.h"
#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/Controls/ControlsTestSupport.h"
#include "Platform/Windowing/ScrollBarScene.h"

#include "Support/CapturedPictureFixture.h"

#include <algorithm>

// The layer draws the scroll bars of a window with WS_VSCROLL or WS_HSCROLL
// around its client area, in its parent's picture, from the bars' state.
namespace Platform::Windowing::Controls::Testing
{
namespace
{

using Windowing::Testing::ScrollBarScene;
using Windowing::Testing::ScrollScenePicture;

// Derives from the plain windowing fixture, not from ControlsTest, because the scene brings its
// own top-level window and pane.
class ScrollBarPicture : public Windowing::Testing::WindowingTest
{
protected:
    void Pump()
    {
        Message message;
        while (m_system.Peek(message, PeekMode::Remove))
            m_system.Dispatch(message);
    }

    // The bar's rectangle in the top-level window's client coordinates.
    Rect BarInTop(int bar)
    {
        Rect rect;
        EXPECT_TRUE(m_system.GetScrollBarRect(m_scene.Pane(), bar, rect));
        // The rectangle is relative to the pane, so the pane's own position is added.
        return rect.Offset(Windowing::Testing::kScrollScenePane.left, Windowing::Testing::kScrollScenePane.top);
    }

    CapturedImage Capture()
    {
        // Dispatches pending input and paints first, so the picture shows the effect of the steps
        // before it.
        Pump();
        CapturedImage image;
        EXPECT_TRUE(m_system.CaptureWindow(m_scene.Top(), image));
        return image;
    }

    // The run of pixels of the arrow buttons' face colour along the
    // vertical bar's track, a little off its middle: the thumb's inside.
    // {first row, rows}; rows is 0 without a thumb.
    static std::pair<std::int32_t, std::int32_t> ThumbRun(const CapturedImage& image, const Rect& bar)
    {
        // The arrow buttons are square, so the bar's width is also the length of each button along
        // the bar.
        const std::int32_t arrow = bar.Width();
        // Sampled near the corner of the up button, clear of its arrow. The same column is then
        // searched in the track, so thumb and button compare at the same distance from the edge.
        const std::uint32_t face = image.At(bar.left + 3, bar.top + 3);
        std::int32_t first = -1;
        std::int32_t rows = 0;
        for (std::int32_t y = bar.top + arrow; y < bar.bottom - arrow; ++y)
        {
            if (image.At(bar.left + 3, y) == face)
            {
                // Keeps the first matching row. Without a match it stays -1.
                first = first < 0 ? y : first;
                rows += 1;
            }
        }
        return {first, rows};
    }

    // The darkest channel sum among the pixels of a rectangle.
    static int Darkest(const CapturedImage& image, const Rect& rect)
    {
        // White, 765, is the highest sum possible, so any pixel can lower it. An empty rectangle
        // returns it unchanged.
        int darkest = 3 * 255;
        for (std::int32_t y = rect.top; y < rect.bottom; ++y)
            for (std::int32_t x = rect.left; x < rect.right; ++x)
            {
                const std::uint32_t pixel = image.At(x, y);
                darkest = std::min(darkest, static_cast<int>((pixel & 0xFF) + ((pixel >> 8) & 0xFF) +
                                                             ((pixel >> 16) & 0xFF)));
            }
        return darkest;
    }

    void ExpectReferencePicture(const CapturedImage& image, const std::string& state)
    {
        const std::string file = ScrollScenePicture(state);
        // When regenerating, the picture is written first and then compared with the file just
        // written. Otherwise the stored file must match in every channel.
        if (HalvaneTests::RegeneratingPictureFixtures())
        {
            ASSERT_TRUE(HalvaneTests::WritePicture(image, file));
        }
        EXPECT_EQ(HalvaneTests::LargestChannelDifference(image, file), 0) << file;
    }

    ScrollBarScene m_scene;
};

TEST_F(ScrollBarPicture, BarsShowTheirThumbByPositionAndPageAndADisabledBarAtFullPage)
{
    ASSERT_TRUE(m_scene.Create(Point{300, 200}));
    const Rect vertical = BarInTop(SB_VERT);
    const Rect horizontal = BarInTop(SB_HORZ);
    const std::int32_t arrow = vertical.Width();
    // The part the thumb moves in, between the two arrow buttons.
    const std::int32_t track = vertical.Height() - 2 * arrow;
    // A page of a third of the range: a thumb a third of the track, inside
    // its one-pixel ring.
    const std::int32_t thumbInside = track * static_cast<std::int32_t>(Windowing::Testing::kScrollScenePage) /
                                         Windowing::Testing::kScrollSceneRange -
                                     2;

    const CapturedImage atTop = Capture();
    const auto [topFirst, topRows] = ThumbRun(atTop, vertical);
    // The tolerance of one row allows for rounding of the thumb's length.
    EXPECT_NEAR(topRows, thumbInside, 1) << "the thumb sized by page / range";
    // The extra 1 steps over the thumb's ring, which is not of the face colour.
    EXPECT_EQ(topFirst, vertical.top + arrow + 1) << "the thumb right under the up arrow";
    ExpectReferencePicture(atTop, "top");

    m_system.Send(m_scene.Pane(), WM_VSCROLL, SB_BOTTOM, 0);
    const CapturedImage atEnd = Capture();
    const auto [endFirst, endRows] = ThumbRun(atEnd, vertical);
    EXPECT_NEAR(endRows, thumbInside, 1);
    // First row plus rows is the row just after the thumb's inside. That row is the ring, and the
    // down button starts right after it.
    EXPECT_EQ(endFirst + endRows, vertical.bottom - arrow - 1) << "the thumb right over the down arrow";
    ExpectReferencePicture(atEnd, "end");

    // The horizontal bar has nothing to scroll: no thumb, and arrows
    // lighter than the enabled bar's.
    const std::uint32_t face = atEnd.At(horizontal.left + 3, horizontal.top + 3);
    // The face colour comes from this bar's own arrow button, so a thumb drawn in it would be
    // found at one of these columns.
    for (std::int32_t x = horizontal.left + arrow; x < horizontal.right - arrow; ++x)
        ASSERT_NE(atEnd.At(x, horizontal.top + 3), face) << "a thumb at x " << x;
    const Rect enabledArrow{vertical.left, vertical.top, vertical.right, vertical.top + arrow};
    const Rect disabledArrow{horizontal.left, horizontal.top, horizontal.left + arrow, horizontal.bottom};
    // The darkest pixel stands for the arrow's colour, and a greater sum is a lighter arrow.
    EXPECT_GT(Darkest(atEnd, disabledArrow), Darkest(atEnd, enabledArrow));
}

TEST_F(ScrollBarPicture, APressedArrowShowsPushedInUntilReleased)
{
    ASSERT_TRUE(m_scene.Create(Point{300, 200}));
    const Rect vertical = BarInTop(SB_VERT);
    const Rect upArrow{vertical.left, vertical.top, vertical.right, vertical.top + vertical.Width()};
    const CapturedImage before = Capture();
    Point screen{upArrow.left + 8, upArrow.top + 8};
    // Pointer input takes screen points, while the bar's rectangle is in client coordinates.
    ASSERT_TRUE(m_system.ClientToScreen(m_scene.Top(), screen));
    // At the end of the range the up arrow has somewhere to scroll. The first comparison below
    // shows that this move alone leaves the arrow's picture as it was.
    m_system.Send(m_scene.Pane(), WM_VSCROLL, SB_BOTTOM, 0);
    const CapturedImage raised = Capture();
    m_system.InputPointerMove(screen, 100);
    m_system.InputPointerButton(screen, PointerButton::Left, true, 110);
    const CapturedImage pushed = Capture();
    m_system.InputPointerButton(screen, PointerButton::Left, false, 120);
    const CapturedImage released = Capture();
    // Compares the arrow's square only, because pressing it may also move the thumb elsewhere in
    // the bar.
    const auto sameArrow = [&](const CapturedImage& a, const CapturedImage& b) {
        for (std::int32_t y = upArrow.top; y < upArrow.bottom; ++y)
            for (std::int32_t x = upArrow.left; x < upArrow.right; ++x)
                if (a.At(x, y) != b.At(x, y))
                    return false;
        return true;
    };
    EXPECT_TRUE(sameArrow(before, raised));
    EXPECT_FALSE(sameArrow(raised, pushed)) << "drawn pushed while held";
    EXPECT_TRUE(sameArrow(raised, released));
}

TEST_F(ScrollBarPicture, ADraggedThumbFollowsThePointerThenShowsThePositionTheWindowKept)
{
    ASSERT_TRUE(m_scene.Create(Point{300, 200}));
    // A pane that takes no notice of its bar: the position stays at 0.
    m_system.SetProcedure(m_scene.Pane(), &WindowSystem::DefaultProcedure);
    const Rect vertical = BarInTop(SB_VERT);
    const std::int32_t restingFirst = ThumbRun(Capture(), vertical).first;
    // Two rows below the first inside row, so the press lands on the thumb and not on the track.
    Point grab{vertical.left + 8, restingFirst + 2};
    ASSERT_TRUE(m_system.ClientToScreen(m_scene.Top(), grab));
    m_system.InputPointerMove(grab, 100);
    m_system.InputPointerButton(grab, PointerButton::Left, true, 110);
    m_system.InputPointerMove(Point{grab.x, grab.y + 30}, 120);
    // The thumb keeps its distance from the pointer, so 30 pixels of movement shift its first row
    // by 30, give or take one for rounding to a position.
    EXPECT_NEAR(ThumbRun(Capture(), vertical).first, restingFirst + 30, 1) << "drawn at the track position";
    m_system.InputPointerButton(Point{grab.x, grab.y + 30}, PointerButton::Left, false, 130);
    // The default procedure does not store the tracked position, so letting go shows the old one
    // again.
    EXPECT_EQ(ThumbRun(Capture(), vertical).first, restingFirst) << "back where the position is";
}

TEST_F(ScrollBarPicture, APrintedWindowShowsItsBarsAsOnScreen)
{
    ASSERT_TRUE(m_scene.Create(Point{300, 200}));
    m_system.Send(m_scene.Pane(), WM_VSCROLL, SB_BOTTOM, 0);
    const CapturedImage shown = Capture();
    const Rect pane = Windowing::Testing::kScrollScenePane;
    Raster::DCHandle dc = Raster::CreateCompatibleDC(nullptr);
    // The bitmap is the size of the pane, whose corner is printed at (0, 0). A bar pixel at
    // top-level (x, y) is therefore read at (x - pane.left, y - pane.top).
    Raster::BitmapHandle bitmap = Raster::CreateDIBSection(pane.Width(), pane.Height(), 32);
    Raster::SelectObject(dc, bitmap);
    // The bars belong to the non-client area, so PRF_NONCLIENT is what asks for them.
    m_system.Send(m_scene.Pane(), WM_PRINT, reinterpret_cast<WParam>(dc), PRF_NONCLIENT | PRF_CLIENT);
    int differing = 0;
    for (const int bar : {SB_VERT, SB_HORZ})
    {
        const Rect rect = BarInTop(bar);
        for (std::int32_t y = rect.top; y < rect.bottom; ++y)
            for (std::int32_t x = rect.left; x < rect.right; ++x)
            {
                const Raster::ColorRef printed = Raster::ReadBitmapPixel(bitmap, x - pane.left, y - pane.top);
                const std::uint32_t onScreen = shown.At(x, y);
                // The capture holds 0x00RRGGBB, while a ColorRef has red in its low byte, so the
                // channels are taken apart and packed again before comparing.
                differing += Raster::MakeColorRef(static_cast<std::uint8_t>(onScreen >> 16),
                                                  static_cast<std::uint8_t>(onScreen >> 8),
                                                  static_cast<std::uint8_t>(onScreen)) != printed
                                 ? 1
                                 : 0;
            }
    }
    EXPECT_EQ(differing, 0) << "pixels of the bars that differ from the composed window";
    // The bitmap is still selected into the context, so the context goes first.
    Raster::DeleteObject(dc);
    Raster::DeleteObject(bitmap);
}

} // namespace
} // namespace Platform::Windowing::Controls::Testing
