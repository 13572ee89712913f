/*
 * Scrolls the content of a real headless window and checks two results together: the pixels read
 * back from a capture, and the update rectangle that says what still has to be painted. Each test
 * makes its window, pumps once so that the first paint is out of the way, scrolls, and compares
 * before pumping again, since pumping paints and so empties the update area.
 */
#include "Platform/Windowing/Headless/HeadlessBackend.h"

#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/WindowBackendChoice.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowingTestSupport.h"

namespace Platform::Windowing::Testing
{
namespace
{

const bool g_scrollHeadlessInstalled = InstallWindowBackend(&HeadlessBackend::Create);

// The background colour has blue in its high byte, while Pixel() returns red there, so this blue
// reads back as 0x0000FF and the red as 0xFF0000.
constexpr std::uint32_t kScrollBlue = 0xFF0000; // 0x00BBGGRR
constexpr std::uint32_t kScrollRed = 0x0000FF;
constexpr const char* kScrollClass = "HalvaneTestScrollBlue";

class ScrollWindowPixels : public WindowingTest
{
protected:
    void SetUp() override
    {
        WindowingTest::SetUp();
        WindowClass blue{kScrollClass, &ProbeProcedure};
        blue.background = kScrollBlue;
        ASSERT_TRUE(m_system.RegisterWindowClass(blue));
    }
    void TearDown() override
    {
        m_system.DestroyWindow(m_window);
        WindowingTest::TearDown();
        m_system.UnregisterWindowClass(kScrollClass);
    }
    void Pump()
    {
        Message message;
        while (m_system.Peek(message, PeekMode::Remove))
            m_system.Dispatch(message);
    }
    // Takes a new capture on each call, so it shows the window as it is now. The check is an
    // EXPECT because a fatal assertion cannot be used in a function that returns a value.
    std::uint32_t Pixel(std::int32_t x, std::int32_t y)
    {
        CapturedImage image;
        EXPECT_TRUE(m_system.CaptureWindow(m_window, image));
        return image.At(x, y) & 0xFFFFFFu; // 0x00RRGGBB
    }

    WindowHandle m_window;
};

TEST_F(ScrollWindowPixels, MovesThePixelsAndInvalidatesOnlyTheUncoveredStrip)
{
    Probe& probe = NewProbe();
    // The window is 100 by 80; the vertical scroll bar takes 17 of the width, which leaves the
    // client area of 83 by 80 that the expected rectangles use.
    m_window = MakeWindowAt(kScrollClass, &probe, Rect{300, 300, 400, 380}, {}, WS_VISIBLE | WS_VSCROLL);
    Pump();
    // A red stripe over the top ten rows, then the content moves down 20.
    ASSERT_TRUE(m_system.Backend()->FillBackground(m_window, RectList{Rect{0, 0, 83, 10}}, kScrollRed));
    // Rows 0 to 9 move to rows 20 to 29, so row 25 is red and row 35 blue, and rows 0 to 19 are
    // uncovered.
    ASSERT_TRUE(m_system.ScrollWindow(m_window, 0, 20, nullptr));
    Rect update;
    ASSERT_TRUE(m_system.GetUpdateRect(m_window, update));
    EXPECT_EQ(update, (Rect{0, 0, 83, 20}));
    EXPECT_EQ(Pixel(40, 25), 0xFF0000u) << "the stripe moved down";
    EXPECT_EQ(Pixel(40, 35), 0x0000FFu);
    Pump();
    EXPECT_EQ(Pixel(40, 5), 0x0000FFu) << "the strip repainted";
    EXPECT_FALSE(m_system.GetUpdateRect(m_window, update));

    // The stripe goes from rows 20 to 29 up to rows -5 to 4, so row 0 is still red. The uncovered
    // strip is the last 25 of 80 rows, from 55.
    ASSERT_TRUE(m_system.ScrollWindow(m_window, 0, -25, nullptr));
    EXPECT_EQ(Pixel(40, 0), 0xFF0000u) << "and back up";
    ASSERT_TRUE(m_system.GetUpdateRect(m_window, update));
    EXPECT_EQ(update, (Rect{0, 55, 83, 80}));
    EXPECT_TRUE(m_system.UpdateWindow(m_window));
    EXPECT_FALSE(m_system.GetUpdateRect(m_window, update)) << "UpdateWindow paints at once";
}

TEST_F(ScrollWindowPixels, APendingUpdateAreaMovesWithThePixels)
{
    Probe& probe = NewProbe();
    m_window = MakeWindowAt(kScrollClass, &probe, Rect{300, 300, 400, 380}, {}, WS_VISIBLE | WS_VSCROLL);
    Pump();
    const Rect pending{10, 30, 20, 40};
    // Rows 30 to 40 become 50 to 60. Together with the uncovered rows 0 to 20 the bounds end at
    // 60; an area left in place would end them at 40.
    ASSERT_TRUE(m_system.InvalidateRect(m_window, &pending, true));
    ASSERT_TRUE(m_system.ScrollWindow(m_window, 0, 20, nullptr));
    Rect update;
    ASSERT_TRUE(m_system.GetUpdateRect(m_window, update));
    EXPECT_EQ(update, (Rect{0, 0, 83, 60})) << "the uncovered strip and the pending area 20 lower";
    Pump();
}

TEST_F(ScrollWindowPixels, WhatAMovedChildInvalidatesInItsParentIsKept)
{
    Probe& probe = NewProbe();
    m_window = MakeWindowAt(kScrollClass, &probe, Rect{300, 300, 400, 380}, {}, WS_VISIBLE | WS_VSCROLL);
    Probe& childProbe = NewProbe();
    const WindowHandle child = MakeWindowAt(kScrollClass, &childProbe, Rect{0, 0, 20, 20}, m_window, WS_VISIBLE);
    // The child invalidates its parent in the middle of the scroll, when it hears that it has
    // moved. The bottom of 60 expected below shows that this area is neither lost, which would
    // give 20, nor shifted by the scroll a second time, which would give 80.
    childProbe.SetHandler([this](WindowHandle, MessageId id, WParam, LParam) -> std::optional<LResult> {
        if (id == WM_MOVE)
        {
            const Rect below{0, 50, 10, 60};
            m_system.InvalidateRect(m_window, &below, false);
        }
        return std::nullopt;
    });
    Pump();
    ASSERT_TRUE(m_system.ScrollWindow(m_window, 0, 20, nullptr));
    Rect update;
    ASSERT_TRUE(m_system.GetUpdateRect(m_window, update));
    EXPECT_EQ(update, (Rect{0, 0, 83, 60})) << "the uncovered strip and the child's own invalidation";
    Pump();
    m_system.DestroyWindow(child);
}

} // namespace
} // namespace Platform::Windowing::Testing
