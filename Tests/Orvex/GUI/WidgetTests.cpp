/*
 * Checks CWidget by sending window messages or calling it directly, then comparing draw counts,
 * update rectangles, call logs and captured pixels. WidgetTest opens a 200 x 150 top window around
 * each test and wraps it in an adapter, so that Create can put widgets into it. CGraphicsWidget
 * joins the widget under test to a counting graphics object and an optional mouse target. The
 * window system is one shared instance, so windows, window classes and queued messages would
 * outlast a test unless they are cleared away at its end.
 */
#include "Orvex/GUI/CWidget.h"

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TArgEventProvider.h"
#include "Orvex/DataModel/Graphics/I2DGraphics.h"
#include "Orvex/GUI/CMouseTarget.h"
#include "Orvex/GUI/CWin32NativeEvent.h"
#include "Orvex/GUI/CWidgetAdapter.h"
#include "Orvex/GUI/CWidgetDrawer.h"
#include "Orvex/GUI/IMouseEvent.h"
#include "Orvex/GUI/INativeEvent.h"
#include "Orvex/GUI/Win32EventDecoding.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Orvex/Graphics/CairoBridge.h"
#include "Orvex/Graphics/CairoDrawSurface.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Platform/Raster/Bitmaps.h"
#include "Platform/Raster/DeviceContexts.h"
#include "Platform/Raster/Objects.h"
#include "Platform/Raster/Regions.h"
#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/VirtualKeys.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

#include "Support/ScopedAllocationCounter.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;
namespace R = Platform::Raster;
using Orvex::Core::C2DPoint;
using Orvex::Core::C2DRectangle;
using Orvex::Core::C2DSize;
using Orvex::GUI::CWidget;

// Messages that reached the plain parent window's own procedure.
std::vector<W::MessageId>* g_parentMessages = nullptr;

// Records five kinds of key message and passes every message on to the default procedure, so the
// window behaves normally whether or not it is being logged.
W::LResult ParentProcedure(W::WindowHandle window, W::MessageId id, W::WParam wParam, W::LParam lParam)
{
    // The log pointer is null outside the span from SetUp to TearDown, and the procedure must cope
    // with being called then.
    if (g_parentMessages != nullptr &&
        (id == W::WM_KEYDOWN || id == W::WM_KEYUP || id == W::WM_CHAR || id == W::WM_SYSKEYDOWN ||
         id == W::WM_SYSKEYUP))
        g_parentMessages->push_back(id);
    return W::WindowSystem::DefaultProcedure(window, id, wParam, lParam);
}

constexpr const char* kParentClass = "HalvaneWidgetParentTestWindow";

// A graphics object that fills its area with one colour and counts draws.
class CCountingGraphics final : public Orvex::Graphics::I2DGraphics
{
public:
    // Fills the whole stored size and relies on the clip to limit what changes, so lastClip shows
    // how much the widget really asked to have painted.
    void Draw(Orvex::Graphics::IDrawSurface& surface) override
    {
        // Counted before the context check, so a surface without a cairo context still counts as a
        // draw but leaves lastClip as it was.
        ++draws;
        auto* context = static_cast<cairo_t*>(surface.GetObject(Orvex::Graphics::kDrawSurfaceContextId));
        if (context == nullptr)
            return;
        double left = 0;
        double top = 0;
        double right = 0;
        double bottom = 0;
        // cairo reports the clip in user space, so the tests can compare it with coordinates
        // inside the widget.
        cairo_clip_extents(context, &left, &top, &right, &bottom);
        // Cairo gives edges while C2DRectangle takes a position and a size: edges 0, 150, 100, 200
        // become (0, 150, 100, 50).
        lastClip = C2DRectangle(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                                static_cast<int>(bottom - top));
        // Save and restore keep the fill colour from leaking into whatever the caller draws next
        // with the same context.
        cairo_save(context);
        cairo_set_source_rgb(context, red, 0.0, blue);
        cairo_rectangle(context, 0, 0, m_size.width, m_size.height);
        cairo_fill(context);
        cairo_restore(context);
    }
    // Only x decides; y is ignored.
    bool HitTest(const C2DPoint& point) override { return point.x < hitBelowX; }
    // The value is dropped and the default answer is false. The drawer test builds on that refusal
    // when it expects blending through a bitmap at opacity 0.5.
    bool SetOpacity(double) override { return takesOpacity; }
    C2DSize GetSize() const override { return m_size; }
    Orvex::Core::IEventProvider& GetSizeChangedEvent() const override { return m_sizeChanged; }
    // Stores the size without raising the size event, so code connected to that event hears
    // nothing from here.
    void SetSize(const C2DSize& size) override { m_size = size; }
    Orvex::Core::TIArgEventProvider<const C2DRectangle&>& GetRedrawEvent() override { return m_redraw; }
    bool IsTransparent() override { return transparent; }

    int draws = 0;
    C2DRectangle lastClip; // the clip bounds of the last draw
    // Red and blue can be set while green stays 0, which lets a blend over white be read from the
    // green channel alone.
    double red = 1.0;
    double blue = 0.0;
    // The widgets in these tests are at most 100 wide, so the default makes their whole area a
    // hit.
    int hitBelowX = 1000;
    bool takesOpacity = false;
    bool transparent = false;

private:
    C2DSize m_size;
    // Mutable because the const getter has to hand out a non-const reference.
    mutable Orvex::Core::CEventProvider m_sizeChanged;
    Orvex::Core::TArgEventProvider<const C2DRectangle&> m_redraw;
};

// A widget whose drawing and mouse target a test can swap. Both getters read the public fields on
// each call, so a change takes effect at the next call.
class CGraphicsWidget final : public CWidget
{
public:
    Orvex::Graphics::I2DGraphics* GetGraphics() override { return withGraphics ? &graphics : nullptr; }
    Orvex::GUI::IMouseTarget& GetMouseTarget() override
    {
        return mouseTarget != nullptr ? *mouseTarget : CWidget::GetMouseTarget();
    }
    CCountingGraphics graphics;
    bool withGraphics = true;
    // Borrowed, not owned, so it must outlive the widget; the tests declare the target first. Null
    // selects the target of the base class.
    Orvex::GUI::IMouseTarget* mouseTarget = nullptr;
};

// Records the target calls and whether the widget held the capture.
class CRecordingMouseTarget final : public Orvex::GUI::CMouseTarget
{
public:
    // The log belongs to the test and can be shared with CFocusLog, so focus changes and target
    // calls end up in one sequence whose order can be checked.
    explicit CRecordingMouseTarget(std::vector<std::string>& log) : m_log(log) {}
    void OnMouseEnter(const Orvex::GUI::IMouseEvent&) override { m_log.push_back("enter"); }
    void OnLeftButtonDown(const Orvex::GUI::IMouseEvent& event) override
    {
        // Asked at the moment of the call, so "capture" ahead of "down" proves that the widget
        // took the capture before it told its target.
        if (W::WindowSystem::Instance().GetCapture() == event.GetNativeEvent().GetHandle())
            m_log.push_back("capture");
        m_log.push_back("down");
    }
    void OnLeftButtonUp(const Orvex::GUI::IMouseEvent& event) override
    {
        // The mirror case: "release" means the window no longer holds the capture when the target
        // hears of the button. It is also logged when the capture was never taken.
        if (W::WindowSystem::Instance().GetCapture() != event.GetNativeEvent().GetHandle())
            m_log.push_back("release");
        m_log.push_back("up");
    }
    void OnLeftClick(const Orvex::GUI::IMouseEvent&) override { m_log.push_back("click"); }
    void OnMouseMove(const Orvex::GUI::IMouseEvent&) override { m_log.push_back("move"); }

private:
    std::vector<std::string>& m_log;
};

class CFocusLog final : public Orvex::Core::ICommand
{
public:
    explicit CFocusLog(std::vector<std::string>& log) : m_log(log) {}
    void Execute() override { m_log.push_back("focus"); }

private:
    std::vector<std::string>& m_log;
};

// Fixture with a fresh top window and an empty key log for each test. Widgets are locals of the
// test body, so they are destroyed before TearDown removes the window.
class WidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the window exists, so the procedure has its log from the first message on.
        g_parentMessages = &m_parentMessages;
        m_system.RegisterWindowClass(W::WindowClass{kParentClass, &ParentProcedure});
        W::WindowCreateInfo info;
        info.className = kParentClass;
        info.style = W::WS_VISIBLE;
        info.width = 200;
        info.height = 150;
        m_top = m_system.CreateWindow(info);
        // CreateChild wants a widget as parent, and the adapter gives the plain window that role.
        // The fixture does not delete it.
        m_parent = Orvex::GUI::GetWidgetAdapter(m_top);
        ASSERT_NE(m_parent, nullptr);
    }
    // The order matters: destroy the window, dispatch what is still queued while the log is valid,
    // then drop the log, and unregister the class only when its window is gone.
    void TearDown() override
    {
        // The window may be missing already, for instance when SetUp failed.
        if (m_system.IsWindow(m_top))
            m_system.DestroyWindow(m_top);
        Pump();
        g_parentMessages = nullptr;
        m_system.UnregisterWindowClass(kParentClass);
    }
    // Dispatches until the queue is empty, including messages that are posted while earlier ones
    // are being handled.
    void Pump()
    {
        W::Message message;
        while (m_system.Peek(message, W::PeekMode::Remove))
            m_system.Dispatch(message);
    }
    // Sets position and size first so that the window is created with them. It returns void
    // because the ASSERT macros require that.
    void Create(CWidget& widget, C2DRectangle area)
    {
        widget.SetPosition(area.GetPosition());
        widget.SetSize(area.GetSize());
        ASSERT_TRUE(widget.CreateChild(*m_parent, false, false, 0));
    }

    W::WindowSystem& m_system = W::WindowSystem::Instance();
    W::WindowHandle m_top;
    Orvex::GUI::CWidgetBase* m_parent = nullptr;
    std::vector<W::MessageId> m_parentMessages;
};

// Checks the new window from both sides, through the window system and through the widget, and
// then creates the same widget a second time.
TEST_F(WidgetTest, CreateChildMakesAFrameworkChildWindow)
{
    CWidget widget;
    Create(widget, C2DRectangle(5, 6, 30, 20));
    const W::WindowHandle window = widget.GetNativeHandle();
    EXPECT_EQ(m_system.Parent(window), m_top);
    EXPECT_NE(m_system.ClassName(window).find("::_Orvex_GUI_ChildWindowClass64_"), std::string::npos);
    EXPECT_EQ(Orvex::GUI::GetWidgetFromHandle(window), &widget);
    EXPECT_EQ(widget.GetPosition(), C2DPoint(5, 6));
    EXPECT_EQ(widget.GetSize(), C2DSize(30, 20));
    EXPECT_NE(widget.GetCursor(), nullptr);

    // A second creation replaces the window.
    ASSERT_TRUE(widget.CreateChild(*m_parent, true, true, 0));
    // The first handle was kept in a local, as the widget itself now answers with the new one.
    EXPECT_FALSE(m_system.IsWindow(window));
    // With both flags true the widget uses a different window class, which shows in the class
    // name.
    EXPECT_NE(m_system.ClassName(widget.GetNativeHandle()).find("DoubleClick"), std::string::npos);
}

TEST_F(WidgetTest, CreatedInsideALightWidgetItCountsFromItsAnchor)
{
    // The anchor stands in for a light widget hosted by the parent.
    CWidget anchor;
    Create(anchor, C2DRectangle(30, 40, 50, 50));
    class CChildOfHost final : public CWidget
    {
    public:
        bool Create(Orvex::GUI::IWidget& parent) override { return CreateChild(parent, false, false, 0); }
    } widget;
    widget.SetPosition(C2DPoint(5, 6));
    widget.SetSize(C2DSize(10, 10));
    ASSERT_TRUE(widget.CreateInLightWidget(anchor));
    // The new window hangs under the host, beside the anchor's window and not inside it, so the
    // anchor's position has to be added to the widget's own.
    EXPECT_EQ(m_system.Parent(widget.GetNativeHandle()), m_top);
    // Anchor (30, 40) plus widget (5, 6) gives (35, 46) in the host window.
    EXPECT_EQ(Orvex::GUI::GetPositionInParent(widget.GetNativeHandle()), C2DPoint(35, 46));
    // The widget still reports the position relative to its anchor, not the sum.
    EXPECT_EQ(widget.GetPosition(), C2DPoint(5, 6));

    // Without a host nothing is made.
    CWidget orphanAnchor;
    CChildOfHost orphan;
    // This anchor was never created and so has no parent to offer; creation must fail and leave no
    // handle behind.
    EXPECT_FALSE(orphan.CreateInLightWidget(orphanAnchor));
    EXPECT_FALSE(orphan.HasNativeHandle());
}

// Follows the left button through press, release, stray release and second press, clearing the
// shared log between steps so that each expectation covers one message.
TEST_F(WidgetTest, LeftButtonEntersOnceTakesFocusAndCaptureThenClicksOnlyAfterAPress)
{
    std::vector<std::string> log;
    CRecordingMouseTarget target(log);
    CGraphicsWidget widget;
    widget.withGraphics = false;
    widget.mouseTarget = &target;
    Create(widget, C2DRectangle(0, 0, 40, 40));
    CFocusLog focus(log);
    widget.GetFocusChangedEvent().Connect(focus);
    const W::WindowHandle window = widget.GetNativeHandle();

    m_system.Send(window, W::WM_LBUTTONDOWN, 1, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "focus", "capture", "down"}));
    log.clear();
    m_system.Send(window, W::WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"release", "up", "click"}));
    log.clear();
    // A release with no press before it still reaches the target as "up" but makes no click.
    m_system.Send(window, W::WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"release", "up"}));
    log.clear();
    // The pointer is already inside and the widget already has the focus, so neither "enter" nor
    // "focus" is repeated.
    m_system.Send(window, W::WM_LBUTTONDOWN, 1, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"capture", "down"}));
    // The command is declared after the widget and is destroyed first, so the connection is cut
    // while both still exist.
    widget.GetFocusChangedEvent().DisconnectAll(&focus);
}

TEST_F(WidgetTest, MiddleButtonTakesFocusAndCaptureWithoutTargetCalls)
{
    std::vector<std::string> log;
    CRecordingMouseTarget target(log);
    CGraphicsWidget widget;
    widget.withGraphics = false;
    widget.mouseTarget = &target;
    Create(widget, C2DRectangle(0, 0, 40, 40));
    const W::WindowHandle window = widget.GetNativeHandle();
    // Moves the focus away from the widget, so that HasFocus below can only be true because of the
    // press.
    m_system.SetFocus(m_top);
    log.clear();

    m_system.Send(window, W::WM_MBUTTONDOWN, 0x10, 0);
    EXPECT_TRUE(widget.HasFocus());
    EXPECT_TRUE(widget.HasMouseCapture());
    m_system.Send(window, W::WM_MBUTTONUP, 0, 0);
    EXPECT_FALSE(widget.HasMouseCapture());
    // Only the enter check reached the target.
    EXPECT_EQ(log, std::vector<std::string>{"enter"});
}

TEST_F(WidgetTest, UnwantedKeysTravelToTheParentOnce)
{
    CWidget widget;
    Create(widget, C2DRectangle(0, 0, 40, 40));
    const W::WindowHandle window = widget.GetNativeHandle();
    struct Row
    {
        W::MessageId message;
        W::WParam wParam;
        std::vector<W::MessageId> atParent;
    };
    // The parent's procedure records all of these message kinds except F1's own code, which is
    // only a parameter; an empty list therefore means that the message did not arrive, not that it
    // went unlogged.
    const Row rows[] = {
        {W::WM_KEYDOWN, 'A', {W::WM_KEYDOWN}},
        {W::WM_KEYDOWN, W::VK_F1, {W::WM_KEYDOWN}},
        {W::WM_KEYUP, 'A', {W::WM_KEYUP}},
        {W::WM_SYSKEYDOWN, 'A', {}},
        {W::WM_SYSKEYUP, 'A', {}},
        {W::WM_CHAR, 'a', {}},
    };
    for (const Row& row : rows)
    {
        m_parentMessages.clear();
        m_system.Send(window, row.message, row.wParam, 1);
        // Keys are passed on by posting, so they reach the parent only when the queue is
        // dispatched.
        Pump();
        EXPECT_EQ(m_parentMessages, row.atParent) << "message " << row.message;
    }

    // A window without a parent posts nothing.
    class CTopWidget final : public CWidget
    {
    public:
        using CWidget::AttachNativeWindow;
    } top;
    W::WindowCreateInfo info;
    info.className = kParentClass;
    info.width = 20;
    info.height = 20;
    const W::WindowHandle alone = m_system.CreateWindow(info);
    top.AttachNativeWindow(alone);
    m_parentMessages.clear();
    m_system.Send(alone, W::WM_KEYDOWN, 'A', 1);
    Pump();
    EXPECT_TRUE(m_parentMessages.empty());
    W::Message left;
    EXPECT_FALSE(m_system.Peek(left, W::PeekMode::Keep));
    // This window is no child of the fixture's window and would not be destroyed with it, so it
    // has to go here, before TearDown unregisters the class they share.
    top.DestroyNative();
}

// Tells apart two reasons to paint: a request from the system, which the buffer can answer alone,
// and an area invalidated through the widget, which needs a new draw.
TEST_F(WidgetTest, BufferedWidgetRendersOnlyWhatWasInvalidated)
{
    CGraphicsWidget widget;
    widget.SetBufferMode(CWidget::kDIBBuffer);
    Create(widget, C2DRectangle(10, 10, 50, 40));
    const W::WindowHandle window = widget.GetNativeHandle();
    m_system.UpdateWindow(m_top);
    m_system.UpdateWindow(window);
    // The first update draws once, empties the pending area and keeps the buffer for later
    // repaints.
    EXPECT_EQ(widget.graphics.draws, 1);
    EXPECT_FALSE(widget.HasPendingArea());
    EXPECT_TRUE(widget.HasBuffer());

    // Covered and uncovered: the system asks for a repaint, nothing was
    // invalidated through the widget, and the window shows the buffer's
    // picture still.
    m_system.InvalidateRect(window, nullptr, true);
    m_system.UpdateWindow(window);
    EXPECT_EQ(widget.graphics.draws, 1);
    W::CapturedImage image;
    ASSERT_TRUE(m_system.CaptureWindow(window, image));
    // Opaque red with the alpha in the top byte. The draw count did not move, so the picture came
    // from the buffer.
    EXPECT_EQ(image.At(20, 20), 0xFFFF0000u);

    // An empty rectangle adds nothing; a real one renders again.
    widget.InvalidateRect(C2DRectangle(3, 3, 0, 10), false);
    // Width 0 makes the rectangle empty even though its height is 10.
    EXPECT_FALSE(widget.HasPendingArea());
    widget.InvalidateRect(C2DRectangle(3, 3, 5, 5), false);
    EXPECT_EQ(widget.GetPendingBounds(), C2DRectangle(3, 3, 5, 5));
    m_system.UpdateWindow(window);
    EXPECT_EQ(widget.graphics.draws, 2);
    EXPECT_FALSE(widget.HasPendingArea());

    // After a resize the whole client area is pending, once.
    widget.SetSize(C2DSize(60, 45));
    EXPECT_EQ(widget.GetPendingBounds(), C2DRectangle(0, 0, 60, 45));
    m_system.UpdateWindow(window);
    EXPECT_EQ(widget.graphics.draws, 3);
    m_system.UpdateWindow(window);
    // The second update finds nothing pending, so the count stays at 3.
    EXPECT_EQ(widget.graphics.draws, 3);

    // Mode 0 frees both buffers and the pending area.
    widget.InvalidateRect(C2DRectangle(0, 0, 5, 5), false);
    widget.SetBufferMode(CWidget::kNoBuffer);
    EXPECT_FALSE(widget.HasBuffer());
    EXPECT_FALSE(widget.HasPendingArea());
}

// The same first paint with the other buffer mode: one draw fills the buffer, which remains
// afterwards.
TEST_F(WidgetTest, OffscreenBufferShowsTheDrawingOnTheWindow)
{
    CGraphicsWidget widget;
    widget.SetBufferMode(CWidget::kOffscreenBuffer);
    Create(widget, C2DRectangle(10, 10, 20, 20));
    m_system.UpdateWindow(m_top);
    m_system.UpdateWindow(widget.GetNativeHandle());
    EXPECT_EQ(widget.graphics.draws, 1);
    EXPECT_TRUE(widget.HasBuffer());
    W::CapturedImage image;
    ASSERT_TRUE(m_system.CaptureWindow(m_top, image));
}

// A tall widget in the 200 x 150 window, moved up 50 pixels: by a scroll of
// the window, whose pixels go along, or by a plain move.
TEST_F(WidgetTest, ScrolledWithItsParentAWidgetDrawsOnlyTheStripItBringsIntoView)
{
    struct Case
    {
        const char* name;
        int bufferMode;
        bool scroll;
        // Left, top, right and bottom edges in the widget's own coordinates; parentUpdate uses
        // those of the window.
        W::Rect widgetUpdate;
        W::Rect parentUpdate;
    };
    // The window first shows widget rows 0 to 150 and after the shift rows 50 to 200. Scrolling
    // carries rows 50 to 150 along, so only 150 to 200 are new, at 100 to 150 in the window. A
    // plain move carries nothing, and all of 50 to 200 is due.
    const Case cases[] = {
        {"scrolled", CWidget::kNoBuffer, true, {0, 150, 100, 200}, {0, 100, 200, 150}},
        {"scrolled, buffered", CWidget::kDIBBuffer, true, {0, 150, 100, 200}, {0, 100, 200, 150}},
        // Created in place, it has no earlier rectangle for the window to repaint.
        {"moved: all it shows", CWidget::kNoBuffer, false, {0, 50, 100, 200}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CGraphicsWidget widget;
        widget.SetBufferMode(c.bufferMode);
        Create(widget, C2DRectangle(0, 0, 100, 400));
        const W::WindowHandle window = widget.GetNativeHandle();
        m_system.UpdateWindow(m_top);
        m_system.UpdateWindow(window);
        EXPECT_EQ(widget.graphics.draws, 1);
        EXPECT_EQ(widget.graphics.lastClip, C2DRectangle(0, 0, 100, 150)) << "no more than the window shows";

        if (c.scroll)
            ASSERT_TRUE(m_system.ScrollWindow(m_top, 0, -50, nullptr));
        else
            ASSERT_TRUE(m_system.SetWindowPos(window, W::HWND_TOP, 0, -50, 0, 0, W::SWP_NOSIZE | W::SWP_NOZORDER));
        // No pending update becomes an empty rectangle, so it can be compared with the {} in the
        // table.
        const auto updateOf = [&](W::WindowHandle each) {
            W::Rect update;
            return m_system.GetUpdateRect(each, update) ? update : W::Rect{};
        };
        // Read before the updates below, because painting clears these rectangles.
        EXPECT_EQ(updateOf(window), c.widgetUpdate);
        EXPECT_EQ(updateOf(m_top), c.parentUpdate);

        m_system.UpdateWindow(m_top);
        m_system.UpdateWindow(window);
        EXPECT_EQ(widget.graphics.draws, 2);
        EXPECT_EQ(widget.graphics.lastClip,
                  C2DRectangle(c.widgetUpdate.left, c.widgetUpdate.top, c.widgetUpdate.Width(),
                               c.widgetUpdate.Height()));
        W::CapturedImage image;
        ASSERT_TRUE(m_system.CaptureWindow(m_top, image));
        // With the widget at y -50, window row 5 shows widget row 55, which was there before, and
        // row 140 shows row 190, inside the new strip. The mask drops the alpha byte.
        EXPECT_EQ(image.At(50, 5) & 0xFFFFFFu, 0xFF0000u) << "kept pixels moved up";
        EXPECT_EQ(image.At(50, 140) & 0xFFFFFFu, 0xFF0000u) << "the strip painted";
        // Removing the widget and repainting the window leaves no update area behind that would
        // falsify the next case.
        widget.DestroyNative();
        m_system.UpdateWindow(m_top);
    }
}

TEST_F(WidgetTest, TransparentPartsLetTheHitTestFallThroughExceptUnderCapture)
{
    CGraphicsWidget widget;
    widget.graphics.transparent = true;
    // Points at x 5 hit the drawing and those at x 25 miss it, though both lie inside the 40 pixel
    // wide window.
    widget.graphics.hitBelowX = 10;
    Create(widget, C2DRectangle(20, 20, 40, 40));
    const W::WindowHandle window = widget.GetNativeHandle();
    // Hit-test messages carry screen coordinates, so client points are converted before being
    // packed.
    const auto screenPoint = [&](int x, int y) {
        return Orvex::GUI::Win32EventDecoding::LParamFromPoint(
            Orvex::GUI::ClientToScreenPoint(window, C2DPoint(x, y)));
    };
    EXPECT_NE(m_system.Send(window, W::WM_NCHITTEST, 0, screenPoint(5, 5)), W::HTTRANSPARENT);
    EXPECT_EQ(m_system.Send(window, W::WM_NCHITTEST, 0, screenPoint(25, 5)), W::HTTRANSPARENT);
    // While the widget holds the capture, the point that just fell through must be claimed.
    m_system.SetCapture(window);
    EXPECT_NE(m_system.Send(window, W::WM_NCHITTEST, 0, screenPoint(25, 5)), W::HTTRANSPARENT);
    m_system.ReleaseCapture();
    // Without mouse sensitivity even the point on the drawing falls through.
    widget.SetMouseSensitive(false);
    EXPECT_EQ(m_system.Send(window, W::WM_NCHITTEST, 0, screenPoint(5, 5)), W::HTTRANSPARENT);
}

// Adds up the x coordinates rather than counting calls, so a lost or repeated move changes the
// sum.
class CMoveCount final : public Orvex::Core::TIArgCommand<const C2DPoint&>
{
public:
    void Execute(const C2DPoint& point) override { sum += point.x; }
    long sum = 0;
};

TEST_F(WidgetTest, PointerMovesThroughTheMessageHandlingAllocateNothing)
{
    if (!AllocationCountingAvailable())
        GTEST_SKIP() << "allocation hooks need a sanitizer build";
    CWidget widget;
    Create(widget, C2DRectangle(0, 0, 64, 64));
    // Created at full size because the listeners are connected by reference and must keep their
    // addresses.
    std::vector<CMoveCount> listeners(8);
    for (CMoveCount& listener : listeners)
        widget.GetMouseMoveEvent().Connect(listener);
    const W::WindowHandle window = widget.GetNativeHandle();
    // The pointer rests over the widget, as it does when moves arrive (else
    // every tracking request posts a leave).
    const C2DPoint inside = Orvex::GUI::ClientToScreenPoint(window, C2DPoint(1, 1));
    m_system.InputPointerMove(W::Point{inside.x, inside.y}, 0);
    Pump();
    // Two moves ahead of the measurement absorb any one-time work, such as entering the widget.
    for (int x = 0; x < 2; ++x)
    {
        Orvex::GUI::CWin32NativeEvent first(window, W::WM_MOUSEMOVE, 0, 1 | (1 << 16));
        widget.HandleNativeEvent(first);
    }
    // Removes what the warm-up moves added.
    for (CMoveCount& listener : listeners)
        listener.sum = 0;
    long allocations = 0;
    {
        CScopedAllocationCounter count;
        for (int x = 2; x < 40; ++x)
        {
            // Handed straight to the widget, so that only its own handling is measured. The low
            // word holds x and the high word y.
            Orvex::GUI::CWin32NativeEvent move(window, W::WM_MOUSEMOVE, 0, x | (x << 16));
            widget.HandleNativeEvent(move);
        }
        allocations = count.Count();
    }
    EXPECT_EQ(allocations, 0);
    // The moves run from x = 2 to 39, which is 38 values: 41 * 38 / 2 = 779. The last listener is
    // checked because it was connected last.
    EXPECT_EQ(listeners[7].sum, (2 + 39) * 38 / 2);
    for (CMoveCount& listener : listeners)
        widget.GetMouseMoveEvent().DisconnectAll(&listener);
}

TEST_F(WidgetTest, TransparentChildPaintsOverItsParentsDrawing)
{
    CGraphicsWidget parent;
    Create(parent, C2DRectangle(0, 0, 60, 60));
    CGraphicsWidget child;
    child.graphics.red = 0.0;
    child.graphics.blue = 1.0;
    // Opacity alone makes the widget transparent here; its graphics object still reports false.
    child.SetOpacity(0.5f);
    child.SetPosition(C2DPoint(10, 10));
    child.SetSize(C2DSize(20, 20));
    ASSERT_TRUE(child.CreateChild(parent, false, false, 0));
    EXPECT_TRUE(child.IsTransparent());
    EXPECT_FALSE(parent.IsTransparent());
    // Updated from the bottom up, since the child blends over what its parent has already drawn.
    m_system.UpdateWindow(m_top);
    m_system.UpdateWindow(parent.GetNativeHandle());
    m_system.UpdateWindow(child.GetNativeHandle());
    W::CapturedImage image;
    ASSERT_TRUE(m_system.CaptureWindow(m_top, image));
    const auto channel = [](std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); };
    EXPECT_EQ(image.At(5, 5) & 0xFFFFFFu, 0xFF0000u);
    const std::uint32_t mixed = image.At(20, 20);
    // Half opacity is alpha 128, so blue gives 128 and the red beneath keeps 255 - 128 = 127.
    // Green is 0 in both colours.
    EXPECT_NEAR(channel(mixed, 16), 127, 2);
    EXPECT_EQ(channel(mixed, 8), 0);
    EXPECT_NEAR(channel(mixed, 0), 128, 2);
}

// A 32-bit memory context over white pixels.
class CWhiteCanvas
{
public:
    CWhiteCanvas(int width, int height)
        : m_bitmap(R::CreateDIBSection(width, height, 32)), m_dc(R::CreateCompatibleDC(nullptr))
    {
        // The previous bitmap is remembered because the destructor has to put it back.
        m_previous = R::SelectObject(m_dc, m_bitmap);
        cairo_t* context = Orvex::Graphics::CreateContextForDC(m_dc);
        cairo_set_source_rgb(context, 1, 1, 1);
        cairo_paint(context);
        cairo_destroy(context);
    }
    ~CWhiteCanvas()
    {
        // The bitmap must leave the context before it is deleted, so the old one is selected again
        // first.
        R::SelectObject(m_dc, m_previous);
        R::DeleteObject(m_dc);
        R::DeleteObject(m_bitmap);
    }
    R::DCHandle DC() const { return m_dc; }

private:
    R::BitmapHandle m_bitmap;
    R::DCHandle m_dc;
    R::BitmapHandle m_previous = nullptr;
};

TEST_F(WidgetTest, DrawerBlendsThroughABitmapOnlyBelowFullOpacity)
{
    CGraphicsWidget widget;
    Create(widget, C2DRectangle(0, 0, 8, 8));
    Orvex::GUI::CWidgetDrawer& drawer = widget.GetDrawer();
    struct Row
    {
        float opacity;
        int alpha;
        bool throughBitmap;
    };
    // 0.999 * 255 = 254.7 ends at 255 and counts as opaque, while 0.5 * 255 = 127.5 ends at 128.
    // The translucent row is last so that a bitmap exists for the check after the loop.
    const Row rows[] = {{1.0f, 255, false}, {0.999f, 255, false}, {0.5f, 128, true}};
    for (const Row& row : rows)
    {
        widget.SetOpacity(row.opacity);
        EXPECT_EQ(Orvex::GUI::CWidgetDrawer::AlphaOf(row.opacity), row.alpha);
        // A new white canvas for each row, as a blend depends on what is already there.
        CWhiteCanvas canvas(8, 8);
        drawer.Draw(canvas.DC());
        EXPECT_EQ(drawer.HasOffscreenBitmap(), row.throughBitmap) << row.opacity;
        const R::ColorRef pixel = R::GetPixel(canvas.DC(), 4, 4);
        const int green = static_cast<int>((pixel >> 8) & 0xFF);
        EXPECT_EQ(pixel & 0xFF, 0xFFu);
        // Red over white lowers green by the alpha: 0 remains when opaque and 127 at alpha 128.
        // The red byte, the lowest here, stays full either way.
        EXPECT_NEAR(green, 255 - row.alpha, 1) << row.opacity;
    }
    // Opaque again: the bitmap goes.
    widget.SetOpacity(1.0f);
    // SetOpacity itself releases the bitmap; no draw is needed in between.
    EXPECT_FALSE(drawer.HasOffscreenBitmap());

    // A hidden widget draws nothing.
    const int before = widget.graphics.draws;
    widget.Show(false);
    CWhiteCanvas canvas(8, 8);
    drawer.Draw(canvas.DC());
    EXPECT_EQ(widget.graphics.draws, before);
    EXPECT_EQ(R::GetPixel(canvas.DC(), 4, 4) & 0xFFFFFFu, 0xFFFFFFu);
}

TEST_F(WidgetTest, RecursiveDrawerCapturesOnlyVisibleChildren)
{
    CGraphicsWidget shown;
    Create(shown, C2DRectangle(0, 0, 10, 10));
    CGraphicsWidget hidden;
    hidden.Show(false);
    Create(hidden, C2DRectangle(10, 0, 10, 10));
    // At 40 x 20 the surface covers both widgets, so the hidden one is not skipped merely for
    // lying outside.
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 20);
    std::unique_ptr<Orvex::Graphics::IDrawSurface> surface(Orvex::Graphics::CreateCairoDrawSurface(target));
    ASSERT_NE(surface, nullptr);
    m_parent->GetRecursiveDrawer().Draw(*surface);
    EXPECT_EQ(shown.graphics.draws, 1);
    EXPECT_EQ(hidden.graphics.draws, 0);
    // The wrapper goes before the cairo surface it was made for.
    surface.reset();
    cairo_surface_destroy(target);
}

TEST_F(WidgetTest, PaintOnEraseKeepsToTheEraseClipInTheContextsOwnUnits)
{
    CGraphicsWidget widget;
    Create(widget, C2DRectangle(0, 0, 20, 20));
    widget.SetPaintOnErase(true);
    const W::WindowHandle window = widget.GetNativeHandle();
    const auto red = [](R::ColorRef pixel) { return (pixel & 0xFFFFFFu) == 0x0000FFu; };
    struct Row
    {
        const char* name;
        bool withClip;
        // Clip regions are given in device units and do not follow the viewport origin, unlike
        // drawing coordinates.
        R::RectEdges clip; // device units
        int draws;
        bool insideClip; // device (15, 15)
        bool outsideClip; // device (25, 25), still over the widget
    };
    // With the origin at (10, 10) the 20 x 20 widget covers device 10 to 30, so the first clip
    // leaves only its upper left quarter.
    const Row rows[] = {
        {"clip over part of the widget", true, {10, 10, 20, 20}, 1, true, false},
        {"empty clip", true, {0, 0, 0, 0}, 0, false, false},
        {"no clip", false, {}, 1, true, true},
    };
    for (const Row& row : rows)
    {
        // The parent's painting moved the context's origin to the widget.
        CWhiteCanvas canvas(40, 40);
        R::SetViewportOrigin(canvas.DC(), 10, 10, nullptr);
        if (row.withClip)
        {
            R::RegionHandle clip = R::CreateRectRegion(row.clip.left, row.clip.top, row.clip.right, row.clip.bottom);
            R::SelectClipRegion(canvas.DC(), clip);
            // As in GDI, selecting a clip region copies it, so the handle can be deleted at once.
            R::DeleteObject(clip);
        }
        const int before = widget.graphics.draws;
        const W::WParam dc = reinterpret_cast<W::WParam>(canvas.DC());
        EXPECT_EQ(m_system.Send(window, W::WM_ERASEBKGND, dc, 0), 1) << row.name;
        EXPECT_EQ(widget.graphics.draws - before, row.draws) << row.name;
        // The clip is lifted before reading, because GetPixel gives no colour for points outside
        // it.
        R::SelectClipRegion(canvas.DC(), nullptr);
        // Reads use logical units: (5, 5) is device (15, 15), and (15, 15) is device (25, 25).
        EXPECT_EQ(red(R::GetPixel(canvas.DC(), 5, 5)), row.insideClip) << row.name;
        EXPECT_EQ(red(R::GetPixel(canvas.DC(), 15, 15)), row.outsideClip) << row.name;
        R::PointInt origin{};
        R::GetViewportOrigin(canvas.DC(), origin);
        EXPECT_EQ(origin.x, 10) << row.name << ": the context is given back as it came";
        EXPECT_EQ(origin.y, 10) << row.name;
    }

    // Without the flag the erase draws nothing.
    widget.SetPaintOnErase(false);
    CWhiteCanvas canvas(40, 40);
    const int before = widget.graphics.draws;
    // The message is answered with 1 even when nothing is drawn.
    EXPECT_EQ(m_system.Send(window, W::WM_ERASEBKGND, reinterpret_cast<W::WParam>(canvas.DC()), 0), 1);
    EXPECT_EQ(widget.graphics.draws, before);
}

} // namespace
} // namespace OrvexTest
