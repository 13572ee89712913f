/*
 * Checks the button control through its parent: input or messages go to the button, and the tests
 * look at the notices the parent got, the button's state and the painted pixels. Notices pile up
 * over a test, so each step marks the current count and judges just what came after it. Handlers
 * set on the parent's probe capture locals of the test, so they are removed before the test ends.
 */
#include "Platform/Raster/DeviceContexts.h"
#include "Platform/Windowing/Controls/ControlsTestSupport.h"

namespace Platform::Windowing::Controls::Testing
{
namespace
{

const Rect kButtonRect{20, 20, 120, 44};

class ButtonControl : public ControlsTest
{
protected:
    // Counts BN_CLICKED alone, so other notices the button sends on the way do not disturb the
    // result.
    std::size_t ClicksSince(std::size_t start) const
    {
        std::size_t count = 0;
        for (const Notice& notice : NoticesSince(start))
            count += notice.code == BN_CLICKED ? 1 : 0;
        return count;
    }
};

TEST_F(ButtonControl, MouseSpaceAndClickMessageEachSendOneClicked)
{
    const WindowHandle button = MakeControl(kButtonClass, kButtonRect, WS_VISIBLE | BS_PUSHBUTTON, "Ok");
    struct Case
    {
        const char* name;
        std::function<void()> act;
        std::size_t clicks;
    };
    const std::vector<Case> cases{
        {"mouse",
         [&] {
             ClickAt(Point{30, 30});
         },
         1},
        {"Space",
         [&] {
             m_system.SetFocus(button);
             Press(VK_SPACE);
         },
         1},
        {"BM_CLICK", [&] { m_system.Send(button, BM_CLICK, 0, 0); }, 1},
        {"press inside, release outside",
         [&] {
             // These pointer calls take screen positions, so the parent's origin is added to the
             // point (30, 30). Moving 200 to the right gives x = 230 in the parent, well past the
             // button's right edge at 120, and a release there must not click.
             const Point inside{kParentOrigin.x + 30, kParentOrigin.y + 30};
             m_system.InputPointerMove(inside, 9000);
             m_system.InputPointerButton(inside, PointerButton::Left, true, 9000);
             m_system.InputPointerMove(Point{inside.x + 200, inside.y}, 9010);
             m_system.InputPointerButton(Point{inside.x + 200, inside.y}, PointerButton::Left, false, 9020);
             Pump();
         },
         0},
    };
    for (const Case& c : cases)
    {
        const std::size_t mark = Notices().size();
        c.act();
        EXPECT_EQ(ClicksSince(mark), c.clicks) << c.name;
    }
    EXPECT_EQ(m_system.Send(button, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
}

TEST_F(ButtonControl, AutoCheckBoxTogglesBeforeClicked)
{
    const WindowHandle box = MakeControl(kButtonClass, kButtonRect, WS_VISIBLE | BS_AUTOCHECKBOX, "Check");
    std::vector<LResult> seenInHandler;
    m_parentProbe->SetHandler([&](WindowHandle, MessageId id, WParam wParam, LParam) -> std::optional<LResult> {
        // The state is read while the parent handles the click, so the list shows whether the box
        // toggled before it notified. A box that toggled afterwards would give unchecked, then
        // checked.
        if (id == WM_COMMAND && CommandCode(wParam) == BN_CLICKED)
            seenInHandler.push_back(m_system.Send(box, BM_GETCHECK, 0, 0));
        // No value means the handler only watches and the message takes its usual course.
        return std::nullopt;
    });
    m_system.Send(box, BM_CLICK, 0, 0);
    ClickAt(Point{25, 30});
    EXPECT_EQ(seenInHandler, (std::vector<LResult>{BST_CHECKED, BST_UNCHECKED}));
    m_system.Send(box, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(m_system.Send(box, BM_GETCHECK, 0, 0), static_cast<LResult>(BST_CHECKED));
    EXPECT_EQ(seenInHandler.size(), 2u) << "BM_SETCHECK sends nothing";
    // The handler refers to seenInHandler and box, which end with this test, so it must not stay
    // on the probe for later messages.
    m_parentProbe->SetHandler(nullptr);
}

TEST_F(ButtonControl, PaintsItsParentsBackgroundThroughAMovedContext)
{
    // The parent's own paint comes first, so that the only erase left is
    // the button's (the parent's own carries its paint surface instead).
    Pump();
    std::vector<Raster::PointInt> origins;
    m_parentProbe->SetHandler([&](WindowHandle, MessageId id, WParam wParam, LParam) -> std::optional<LResult> {
        if (id == WM_ERASEBKGND && wParam != 0)
        {
            Raster::PointInt origin;
            if (Raster::GetViewportOrigin(reinterpret_cast<Raster::DCHandle>(wParam), origin))
                origins.push_back(origin);
        }
        return std::nullopt;
    });
    MakeControl(kButtonClass, kButtonRect, WS_VISIBLE | BS_AUTOCHECKBOX, "Label");
    Pump();
    ASSERT_FALSE(origins.empty());
    // The button lends the parent its own context with the origin moved by (-20, -20). The parent
    // can then paint in its own coordinates, and its point (20, 20) lands on the button's corner
    // (0, 0).
    EXPECT_EQ(origins.back().x, -kButtonRect.left);
    EXPECT_EQ(origins.back().y, -kButtonRect.top);
    m_parentProbe->SetHandler(nullptr);
}

TEST_F(ButtonControl, CheckBoxLabelStaysTheSameOverRepaintsOnAClassBackground)
{
    // The label's anti-aliased text is drawn over the parent's background:
    // that background must come back under every paint, or each repaint
    // blends the text over the last one and the label darkens.
    constexpr const char* kBackgroundClass = "HalvaneTestClassBackground";
    constexpr std::uint32_t kBackground = 0x00A0C0E0; // 0x00BBGGRR
    WindowClass backgroundClass{kBackgroundClass, &WindowSystem::DefaultProcedure};
    backgroundClass.background = kBackground;
    ASSERT_TRUE(m_system.RegisterWindowClass(backgroundClass));
    const WindowHandle panel = MakeControl(kBackgroundClass, Rect{0, 0, 200, 100}, WS_VISIBLE);
    const Rect boxRect{10, 10, 130, 34};
    const WindowHandle box = MakeControl(kButtonClass, boxRect, WS_VISIBLE | BS_AUTOCHECKBOX, "Bypass label", 7, panel);
    Pump();
    CapturedImage first;
    ASSERT_TRUE(m_system.CaptureWindow(box, first));
    // The class colour has red in its low byte, while the captured pixel has blue there, so
    // 0x00A0C0E0 reads back as 0xE0C0A0. The top right pixel is used because the label leaves it
    // free.
    EXPECT_EQ(first.At(first.width - 1, 0) & 0x00FFFFFFu, 0xE0C0A0u) << "the parent's colour under the label";
    for (int repaint = 0; repaint < 30; ++repaint)
    {
        // Passing true asks for an erase as well, which is the step that has to restore the
        // parent's background before the text is drawn again.
        m_system.InvalidateRect(box, nullptr, true);
        Pump();
    }
    CapturedImage last;
    ASSERT_TRUE(m_system.CaptureWindow(box, last));
    ASSERT_EQ(last.pixels.size(), first.pixels.size());
    int changed = 0;
    // The top byte is masked off, so only colour differences count.
    for (std::size_t i = 0; i < first.pixels.size(); ++i)
        changed += (first.pixels[i] & 0x00FFFFFFu) != (last.pixels[i] & 0x00FFFFFFu) ? 1 : 0;
    EXPECT_EQ(changed, 0) << "pixels that changed over thirty repaints";
    // The panel is a window of the test's class, so it goes before the class is unregistered.
    m_system.DestroyWindow(panel);
    EXPECT_TRUE(m_system.UnregisterWindowClass(kBackgroundClass));
}

TEST_F(ButtonControl, StyleChangesShowAtTheNextPaint)
{
    const WindowHandle button = MakeControl(kButtonClass, kButtonRect, WS_VISIBLE | BS_PUSHBUTTON, "Ok");
    const Point corner{kButtonRect.left, kButtonRect.top};
    EXPECT_EQ(PixelAt(corner), 0xFFFFFFu) << "a plain button's light frame";
    // This is the whole style word, so WS_CHILD and WS_VISIBLE are given again beside the new
    // button type.
    m_system.SetStyle(button, WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON);
    EXPECT_EQ(PixelAt(corner), 0xFFFFFFu) << "nothing until a paint";
    m_system.InvalidateRect(button, nullptr, true);
    EXPECT_EQ(PixelAt(corner), 0x000000u) << "the default button's dark frame";
    EXPECT_EQ(m_system.Send(button, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
}

TEST_F(ButtonControl, PushLikeCheckBoxToggles)
{
    const WindowHandle box = MakeControl(kButtonClass, kButtonRect, WS_VISIBLE | BS_AUTOCHECKBOX | BS_PUSHLIKE, "Like");
    const std::size_t mark = Notices().size();
    // The point (60, 30) lies inside the button, away from the left edge where a plain check box
    // has its mark; the whole face must react.
    ClickAt(Point{60, 30});
    EXPECT_EQ(m_system.Send(box, BM_GETCHECK, 0, 0), static_cast<LResult>(BST_CHECKED));
    EXPECT_EQ(ClicksSince(mark), 1u);
    // An unpressed push button has a white corner here, so any other colour shows that the checked
    // state changes the frame.
    EXPECT_NE(PixelAt(Point{kButtonRect.left, kButtonRect.top}), 0xFFFFFFu) << "drawn pushed while checked";
}

TEST_F(ButtonControl, TextComesFromCreationAndSetText)
{
    const WindowHandle button = MakeControl(kButtonClass, kButtonRect, WS_VISIBLE, "Ok");
    EXPECT_EQ(TextOf(button), u"Ok");
    const std::u16string text = u"Abbrechen";
    // WM_SETTEXT takes a null-terminated UTF-16 string by pointer, while GetWindowText below gives
    // the same text as a narrow string.
    m_system.Send(button, WM_SETTEXT, 0, reinterpret_cast<LParam>(text.c_str()));
    EXPECT_EQ(TextOf(button), text);
    EXPECT_EQ(m_system.GetWindowText(button), "Abbrechen");
}

} // namespace
} // namespace Platform::Windowing::Controls::Testing
