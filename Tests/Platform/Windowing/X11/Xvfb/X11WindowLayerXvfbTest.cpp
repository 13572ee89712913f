#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/PaintInfo.h"
#include "Platform/Windowing/WindowBackendChoice.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/X11/X11Backend.h"

#include "Platform/Windowing/WindowingTestSupport.h"
#include "Support/X11RootCapture.h"
#include "Support/XvfbServer.h"

#include "Platform/Windowing/X11/Xvfb/XTestIncludes.h"
#include "Platform/Windowing/X11/Xvfb/XvfbWaits.h"
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include <poll.h>

// The window layer's input, focus, capture, close and paint order on the X11
// back end, with real X input (XTest) on the Xvfb display: the same outcomes
// the headless tests check with injected input.
namespace Platform::Windowing::X11
{
namespace
{

using ::Platform::Windowing::Testing::Probe;
using ::Platform::Windowing::Testing::Received;

const bool g_layerX11Installed = InstallWindowBackend(&X11Backend::Create);

constexpr const char* kLayerDoubleClickClass = "HalvaneX11LayerDoubleClicks";
constexpr const char* kLayerPaintedClass = "HalvaneX11LayerPainted";

std::vector<MessageId> LayerIdsOf(const std::vector<Received>& log, const std::vector<MessageId>& kept)
{
    std::vector<MessageId> ids;
    for (const Received& received : log)
    {
        if (std::find(kept.begin(), kept.end(), received.id) != kept.end())
        {
            ids.push_back(received.id);
        }
    }
    return ids;
}

// What the painted windows of the screenshot test draw: a fill, and per
// window a line or a half-transparent rectangle over it.
using LayerPainter = std::function<void(cairo_t*)>;
std::unordered_map<WindowHandle, LayerPainter>& LayerPainters()
{
    static std::unordered_map<WindowHandle, LayerPainter> painters;
    return painters;
}

void LayerDraw(WindowHandle window, void* surface, const RectList& region)
{
    const auto found = LayerPainters().find(window);
    if (surface == nullptr || found == LayerPainters().end())
    {
        return;
    }
    cairo_t* cr = cairo_create(static_cast<cairo_surface_t*>(surface));
    for (const Rect& rect : region)
    {
        cairo_rectangle(cr, rect.left, rect.top, rect.Width(), rect.Height());
    }
    cairo_clip(cr);
    found->second(cr);
    cairo_destroy(cr);
    cairo_surface_flush(static_cast<cairo_surface_t*>(surface));
}

LResult LayerPaintedProcedure(WindowHandle window, MessageId id, WParam wParam, LParam lParam)
{
    if (id == WM_PAINT)
    {
        WindowSystem& system = WindowSystem::Instance();
        PaintInfo paint;
        if (system.BeginPaint(window, paint))
        {
            LayerDraw(window, paint.surface, paint.region);
            system.EndPaint(window, paint);
        }
    }
    // The probe records every message (a paint's default finds nothing left).
    return ::Platform::Windowing::Testing::ProbeProcedure(window, id, wParam, lParam);
}

class X11WindowLayerTest : public ::Platform::Windowing::Testing::WindowingTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(g_layerX11Installed);
        ::Platform::Windowing::Testing::WindowingTest::SetUp();
        m_backend = dynamic_cast<X11Backend*>(m_system.Backend());
        ASSERT_NE(m_backend, nullptr);
        WindowClass doubleClicks{kLayerDoubleClickClass, &::Platform::Windowing::Testing::ProbeProcedure};
        doubleClicks.style = CS_DBLCLKS;
        ASSERT_TRUE(m_system.RegisterWindowClass(doubleClicks));
        ASSERT_TRUE(m_system.RegisterWindowClass(WindowClass{kLayerPaintedClass, &LayerPaintedProcedure}));
        m_client = XOpenDisplay(HalvaneTests::CXvfbEnvironment::Display());
        ASSERT_NE(m_client, nullptr);
        m_heartbeat = Make(NewProbe(), {}, true);
        // The pointer starts off our windows.
        PointerTo(1900, 1000);
    }

    void TearDown() override
    {
        m_system.ReleaseCapture();
        m_system.SetFocus({});
        m_system.SetActiveWindow({});
        for (const WindowHandle window : m_tops)
        {
            m_system.DestroyWindow(window);
        }
        LayerPainters().clear();
        if (m_client != nullptr)
        {
            XCloseDisplay(m_client);
        }
        ::Platform::Windowing::Testing::WindowingTest::TearDown();
        EXPECT_TRUE(m_system.UnregisterWindowClass(kLayerDoubleClickClass));
        EXPECT_TRUE(m_system.UnregisterWindowClass(kLayerPaintedClass));
    }

    WindowHandle MakeAt(Probe& probe, Rect rect, WindowHandle parent = {},
                        const char* className = ::Platform::Windowing::Testing::kProbeClass)
    {
        const WindowHandle window =
            ::Platform::Windowing::Testing::MakeWindowAt(className, &probe, rect, parent, WS_VISIBLE);
        if (!parent)
        {
            m_tops.push_back(window);
        }
        EXPECT_TRUE(Testing::WaitViewable(m_client, m_backend->NativeWindow(window))) << "never became viewable";
        return window;
    }

    // Takes, translates and dispatches until `done` holds, or fails the case
    // when it never does.
    template <typename Done>
    void PumpUntil(Done done)
    {
        EXPECT_TRUE(Testing::PumpUntilOrLate(m_heartbeat, done)) << "waited in vain";
    }

    void PointerTo(int x, int y)
    {
        XTestFakeMotionEvent(m_client, 0, x, y, CurrentTime);
        XSync(m_client, False);
    }

    // The clicks go in one request batch: the server stamps them with its
    // own clock as it handles them, so a slow test cannot spread them past
    // the double-click time.
    void Click(int times = 1)
    {
        for (int click = 0; click < times; ++click)
        {
            XTestFakeButtonEvent(m_client, 1, True, CurrentTime);
            XTestFakeButtonEvent(m_client, 1, False, CurrentTime);
        }
        XSync(m_client, False);
    }

    void Tap(KeySym keysym) { Testing::TapKey(m_client, keysym); }

    ::Platform::Windowing::Testing::Watchdog m_watchdog;
    X11Backend* m_backend = nullptr;
    ::Display* m_client = nullptr;
    WindowHandle m_heartbeat;
    std::vector<WindowHandle> m_tops;
};

TEST_F(X11WindowLayerTest, TwoClicksMakeADoubleClickOnlyForClassesThatAsk)
{
    struct Case
    {
        const char* className;
        std::vector<MessageId> expected;
    };
    const Case cases[] = {
        {kLayerDoubleClickClass, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
        {::Platform::Windowing::Testing::kProbeClass, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.className);
        Probe& probe = NewProbe();
        const WindowHandle window = MakeAt(probe, Rect{100, 100, 300, 300}, {}, c.className);
        PointerTo(150, 150);
        Click(2);
        PumpUntil([&] { return probe.Count(WM_LBUTTONUP) == 2; });
        const std::vector<MessageId> kButtons{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK};
        EXPECT_EQ(LayerIdsOf(probe.Log(), kButtons), c.expected);
        const auto log = probe.Log();
        const auto down = std::find_if(log.begin(), log.end(), [](const Received& r) { return r.id == WM_LBUTTONDOWN; });
        ASSERT_NE(down, log.end());
        EXPECT_EQ(PointFromParam(down->lParam), (Point{50, 50})) << "client coordinates";
        m_system.DestroyWindow(window);
        PointerTo(1900, 1000);
    }
}

TEST_F(X11WindowLayerTest, FocusMovesKillFirstAndTheDisplayFocusFollowsWithoutEchoes)
{
    Probe& probe = NewProbe();
    const WindowHandle top = MakeAt(probe, Rect{50, 400, 250, 600});
    const WindowHandle a = MakeAt(probe, Rect{0, 0, 50, 50}, top);
    const WindowHandle b = MakeAt(probe, Rect{60, 0, 110, 50}, top);
    m_system.SetFocus(a);
    // Keys typed now reach the focus once every notice before them is in.
    Tap(XK_a);
    PumpUntil([&] { return probe.Count(WM_KEYUP) == 1; });
    const std::size_t before = probe.Log().size();

    EXPECT_EQ(m_system.SetFocus(b), a);
    Tap(XK_b);
    PumpUntil([&] { return probe.Count(WM_KEYUP) == 2; });
    const auto log = probe.Log();
    const std::vector<Received> after(log.begin() + static_cast<std::ptrdiff_t>(before), log.end());
    std::vector<Received> focus;
    std::copy_if(after.begin(), after.end(), std::back_inserter(focus),
                 [](const Received& r) { return r.id == WM_KILLFOCUS || r.id == WM_SETFOCUS; });
    ASSERT_EQ(focus.size(), 2u) << "the display's own focus notices add nothing";
    EXPECT_EQ(focus[0].id, static_cast<MessageId>(WM_KILLFOCUS));
    EXPECT_EQ(focus[0].window, a);
    EXPECT_EQ(focus[1].id, static_cast<MessageId>(WM_SETFOCUS));
    EXPECT_EQ(focus[1].window, b);
    const auto key = std::find_if(after.begin(), after.end(), [](const Received& r) { return r.id == WM_KEYDOWN; });
    ASSERT_NE(key, after.end());
    EXPECT_EQ(key->window, b);
    EXPECT_EQ(m_system.GetFocus(), b);
}

TEST_F(X11WindowLayerTest, CaptureTellsTheLoserAndTheCaptureGetsMovesOutsideIt)
{
    Probe& probe = NewProbe();
    const WindowHandle a = MakeAt(probe, Rect{300, 300, 400, 400});
    const WindowHandle b = MakeAt(probe, Rect{500, 300, 600, 400});
    ASSERT_EQ(m_system.SetCapture(a), WindowHandle());
    EXPECT_EQ(m_system.SetCapture(b), a);
    PointerTo(350, 350);
    PointerTo(1000, 700);
    PumpUntil([&] {
        const auto log = probe.Log();
        return std::any_of(log.begin(), log.end(), [](const Received& r) {
            return r.id == WM_MOUSEMOVE && PointFromParam(r.lParam) == Point{500, 400};
        });
    });
    const auto log = probe.Log();
    std::vector<Received> kept;
    std::copy_if(log.begin(), log.end(), std::back_inserter(kept),
                 [](const Received& r) { return r.id == WM_CAPTURECHANGED || r.id == WM_MOUSEMOVE; });
    ASSERT_GE(kept.size(), 3u);
    EXPECT_EQ(kept[0].id, static_cast<MessageId>(WM_CAPTURECHANGED));
    EXPECT_EQ(kept[0].window, a);
    EXPECT_EQ(kept[0].lParam, static_cast<LParam>(b.Value()));
    for (std::size_t index = 1; index < kept.size(); ++index)
    {
        EXPECT_EQ(kept[index].window, b);
        EXPECT_EQ(kept[index].id, static_cast<MessageId>(WM_MOUSEMOVE));
    }
    EXPECT_EQ(PointFromParam(kept[1].lParam), (Point{-150, 50})) << "relative to the capture's client area";
    EXPECT_TRUE(m_system.ReleaseCapture());
}

TEST_F(X11WindowLayerTest, ATrackedPointerThatRestsHoversOnceAndLeavesOnce)
{
    Probe& probe = NewProbe();
    const WindowHandle window = MakeAt(probe, Rect{700, 100, 800, 200});
    PointerTo(710, 110);
    PumpUntil([&] { return probe.Count(WM_MOUSEMOVE) >= 1; });
    ASSERT_TRUE(m_system.TrackMouseEvent(window, TME_HOVER | TME_LEAVE, 1));
    PointerTo(711, 110);
    PumpUntil([&] { return probe.Count(WM_MOUSEHOVER) == 1; });
    PointerTo(1500, 900);
    PumpUntil([&] { return probe.Count(WM_MOUSELEAVE) == 1; });
    PointerTo(1600, 900);
    // A round trip through the queue: whatever the last move brought is in.
    m_system.Post(window, WM_APP + 1, 0, 0);
    PumpUntil([&] { return probe.Count(WM_APP + 1) == 1; });
    EXPECT_EQ(LayerIdsOf(probe.Log(), {WM_MOUSEHOVER, WM_MOUSELEAVE}),
              (std::vector<MessageId>{WM_MOUSEHOVER, WM_MOUSELEAVE}));
}

TEST_F(X11WindowLayerTest, ATranslatedKeyGivesKeyDownCharAndKeyUp)
{
    Probe& probe = NewProbe();
    const WindowHandle window = MakeAt(probe, Rect{100, 500, 200, 600});
    m_system.SetFocus(window);
    Tap(XK_a);
    PumpUntil([&] { return probe.Count(WM_KEYUP) == 1; });
    const auto log = probe.Log();
    std::vector<Received> keys;
    std::copy_if(log.begin(), log.end(), std::back_inserter(keys), [](const Received& r) {
        return r.id == WM_KEYDOWN || r.id == WM_CHAR || r.id == WM_KEYUP;
    });
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].id, static_cast<MessageId>(WM_KEYDOWN));
    EXPECT_EQ(keys[0].wParam, WParam{65});
    EXPECT_EQ(keys[0].lParam & 0xFFFF, 1);
    EXPECT_EQ(keys[1].id, static_cast<MessageId>(WM_CHAR));
    EXPECT_EQ(keys[1].wParam, WParam{'a'});
    EXPECT_EQ(keys[2].id, static_cast<MessageId>(WM_KEYUP));
}

// A host's run loop drives the thread: it polls the wake-up descriptor, until
// the next due timer at most, and takes what is there with Peek; GetNext is
// never called. A wait that runs out with nothing due means a missed wake-up.
TEST_F(X11WindowLayerTest, AHostRunLoopPollingTheWakeDescriptorGetsEventsPostsAndTimers)
{
    Probe& probe = NewProbe();
    const WindowHandle window = MakeAt(probe, Rect{700, 100, 800, 200});
    const int descriptor = m_system.WakeDescriptor();
    ASSERT_GE(descriptor, 0);
    EXPECT_EQ(m_system.WakeDescriptor(), descriptor) << "one descriptor per thread";

    const auto hostLoopUntil = [&](const std::function<bool()>& done) {
        Message message;
        for (;;)
        {
            while (m_system.Peek(message, PeekMode::Remove))
            {
                m_system.TranslateMessage(message);
                m_system.Dispatch(message);
            }
            if (done())
            {
                return true;
            }
            int timeoutMs = 10000;
            std::chrono::steady_clock::time_point due;
            const bool timerPending = m_system.NextDueTime(due);
            if (timerPending)
            {
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(due - std::chrono::steady_clock::now());
                timeoutMs = static_cast<int>(std::clamp<long long>(left.count() + 1, 0, timeoutMs));
            }
            pollfd entry{descriptor, POLLIN, 0};
            if (::poll(&entry, 1, timeoutMs) == 0 && !timerPending)
            {
                ADD_FAILURE() << "the wake-up descriptor stayed quiet";
                return false;
            }
        }
    };

    // A post from another thread.
    std::thread([&] { m_system.Post(window, WM_APP + 7, 0, 0); }).join();
    pollfd entry{descriptor, POLLIN, 0};
    EXPECT_EQ(::poll(&entry, 1, 10000), 1);
    ASSERT_TRUE(hostLoopUntil([&] { return probe.Count(WM_APP + 7) == 1; }));

    // X events the reader brought in.
    m_system.SetFocus(window);
    Tap(XK_a);
    ASSERT_TRUE(hostLoopUntil([&] { return probe.Count(WM_KEYUP) == 1; }));
    EXPECT_EQ(probe.Count(WM_CHAR), 1u);

    // A timer: due within its period, delivered once the loop waited that long.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(m_system.StartTimer(window, 11, std::chrono::milliseconds(50)));
    std::chrono::steady_clock::time_point due;
    ASSERT_TRUE(m_system.NextDueTime(due));
    EXPECT_LE(due, std::chrono::steady_clock::now() + std::chrono::milliseconds(50));
    ASSERT_TRUE(hostLoopUntil([&] { return probe.Count(WM_TIMER) >= 1; }));
    EXPECT_GE(std::chrono::steady_clock::now(), started + std::chrono::milliseconds(50));
    m_system.StopTimer(window, 11);
}

TEST_F(X11WindowLayerTest, WindowManagerCloseEndsTheWindow)
{
    Probe& probe = NewProbe();
    const WindowHandle window = MakeAt(probe, Rect{400, 600, 450, 650});
    const ::Window xid = m_backend->NativeWindow(window);
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = xid;
    message.xclient.message_type = XInternAtom(m_client, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(XInternAtom(m_client, "WM_DELETE_WINDOW", False));
    XSendEvent(m_client, xid, False, NoEventMask, &message);
    XSync(m_client, False);
    PumpUntil([&] { return probe.Count(WM_NCDESTROY) == 1; });
    EXPECT_EQ(LayerIdsOf(probe.Log(), {WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY, WM_NCDESTROY}),
              (std::vector<MessageId>{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
    EXPECT_FALSE(m_system.IsWindow(window));
}

TEST_F(X11WindowLayerTest, PaintComesAfterPostsAndBeforeTimers)
{
    Probe& probe = NewProbe();
    const WindowHandle window = MakeAt(probe, Rect{900, 600, 1000, 700});
    PumpUntil([&] { return probe.Count(WM_PAINT) >= 1; });
    const std::size_t before = probe.Log().size();
    m_system.InvalidateRect(window, nullptr, false);
    m_system.Post(window, WM_APP + 3, 0, 0);
    ASSERT_TRUE(m_system.StartTimer(window, 9, std::chrono::milliseconds(1)));
    PumpUntil([&] { return probe.Count(WM_TIMER) > 0; });
    m_system.StopTimer(window, 9);
    const auto log = probe.Log();
    const std::vector<Received> after(log.begin() + static_cast<std::ptrdiff_t>(before), log.end());
    std::vector<MessageId> ids = LayerIdsOf(after, {WM_APP + 3, WM_PAINT, WM_TIMER});
    // The server's late exposure of the new window may invalidate it again
    // after the first paint: a second paint in a row is still in order.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    ASSERT_GE(ids.size(), 3u);
    EXPECT_EQ(std::vector<MessageId>(ids.begin(), ids.begin() + 3),
              (std::vector<MessageId>{WM_APP + 3, WM_PAINT, WM_TIMER}));
}

// The same drawing composed off screen, as the headless back end does: the
// top-level window, then its children at their places, as the screen would
// show it over the top-level's client area.
HalvaneTests::CRootPicture LayerComposed(WindowSystem& system, WindowHandle top,
                                         std::initializer_list<WindowHandle> children)
{
    Rect topClient;
    Point topOrigin{0, 0};
    system.GetClientRect(top, topClient);
    system.ClientToScreen(top, topOrigin);
    cairo_surface_t* reference =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, topClient.Width(), topClient.Height());
    std::vector<WindowHandle> windows{top};
    windows.insert(windows.end(), children);
    for (const WindowHandle window : windows)
    {
        Rect client;
        Point origin{0, 0};
        system.GetClientRect(window, client);
        system.ClientToScreen(window, origin);
        cairo_surface_t* view = cairo_surface_create_for_rectangle(
            reference, origin.x - topOrigin.x, origin.y - topOrigin.y, client.Width(), client.Height());
        LayerDraw(window, view, RectList{client});
        cairo_surface_destroy(view);
    }
    cairo_surface_flush(reference);
    HalvaneTests::CRootPicture picture;
    picture.area = Rect{topOrigin.x, topOrigin.y, topOrigin.x + topClient.Width(), topOrigin.y + topClient.Height()};
    const auto* data = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(reference));
    const int stride = cairo_image_surface_get_stride(reference) / 4;
    for (int row = 0; row < picture.area.Height(); ++row)
    {
        for (int column = 0; column < picture.area.Width(); ++column)
        {
            picture.pixels.push_back(data[row * stride + column] & 0xFFFFFFu);
        }
    }
    cairo_surface_destroy(reference);
    return picture;
}

// Two windows with children, painted through the window layer on the
// display, read back from the screen, equal the same drawing composed off
// screen the way the headless back end composes; also after another window
// covered both and went away, when each top-level window shows its whole
// tree again with one copy from its back buffer and no window paints again.
TEST_F(X11WindowLayerTest, ScreenshotEqualsTheOffScreenCompositionAlsoAfterCoverAndUncover)
{
    Probe& probe = NewProbe();
    const WindowHandle top = MakeAt(probe, Rect{900, 100, 980, 160}, {}, kLayerPaintedClass);
    const WindowHandle left = MakeAt(probe, Rect{5, 5, 35, 45}, top, kLayerPaintedClass);
    const WindowHandle right = MakeAt(probe, Rect{40, 10, 75, 55}, top, kLayerPaintedClass);
    const WindowHandle second = MakeAt(probe, Rect{900, 170, 950, 220}, {}, kLayerPaintedClass);
    const WindowHandle inner = MakeAt(probe, Rect{10, 10, 40, 30}, second, kLayerPaintedClass);
    LayerPainters()[top] = [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0.8, 0.1, 0.1);
        cairo_paint(cr);
    };
    LayerPainters()[left] = [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0.1, 0.7, 0.2);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_line_width(cr, 2);
        cairo_move_to(cr, 2, 3);
        cairo_line_to(cr, 27, 36);
        cairo_stroke(cr);
    };
    LayerPainters()[right] = [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0.1, 0.2, 0.9);
        cairo_paint(cr);
        cairo_set_source_rgba(cr, 1, 1, 0, 0.5);
        cairo_rectangle(cr, 5, 5, 20, 30);
        cairo_fill(cr);
    };
    LayerPainters()[second] = [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
        cairo_paint(cr);
    };
    LayerPainters()[inner] = [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0.9, 0.6, 0.1);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_rectangle(cr, 4, 4, 10, 6);
        cairo_fill(cr);
    };
    const std::vector<WindowHandle> painted{top, left, right, second, inner};
    const auto paintsDone = [&probe, &painted] {
        for (const WindowHandle window : painted)
        {
            const auto log = probe.Log();
            if (std::none_of(log.begin(), log.end(),
                             [window](const Received& r) { return r.window == window && r.id == WM_PAINT; }))
            {
                return false;
            }
        }
        return true;
    };
    for (const WindowHandle window : painted)
    {
        m_system.InvalidateRect(window, nullptr, false);
    }
    PumpUntil(paintsDone);

    const HalvaneTests::CRootPicture expectedFirst = LayerComposed(m_system, top, {left, right});
    const HalvaneTests::CRootPicture expectedSecond = LayerComposed(m_system, second, {inner});
    ASSERT_EQ(expectedFirst.area.Width(), 80);
    const auto screenShows = [&] {
        return HalvaneTests::PicturesNear(HalvaneTests::CaptureRoot(m_client, expectedFirst.area), expectedFirst, 0) &&
               HalvaneTests::PicturesNear(HalvaneTests::CaptureRoot(m_client, expectedSecond.area), expectedSecond,
                                          0);
    };
    // The first showing's exposures may still come: all are handled and
    // every paint asked for is done before the cover.
    PumpUntil([&] {
        Rect pending;
        return std::none_of(painted.begin(), painted.end(),
                            [&](WindowHandle window) { return m_system.GetUpdateRect(window, pending); }) &&
               m_backend->Connection().WaitUntilHandled(Testing::kXvfbPatience) && screenShows();
    });
    CapturedImage captured;
    ASSERT_TRUE(m_system.CaptureWindow(top, captured));
    EXPECT_TRUE(HalvaneTests::PicturesNear(HalvaneTests::CaptureRoot(m_client, expectedFirst.area),
                                           HalvaneTests::CRootPicture{expectedFirst.area, [&] {
                                               std::vector<std::uint32_t> rgb;
                                               for (const std::uint32_t pixel : captured.pixels)
                                                   rgb.push_back(pixel & 0xFFFFFFu);
                                               return rgb;
                                           }()},
                                           0));

    const std::size_t paintsBefore = probe.Count(WM_PAINT);
    const std::uint64_t firstBefore = m_backend->ExposurePresents(top);
    const std::uint64_t secondBefore = m_backend->ExposurePresents(second);
    Testing::CoverAndUncover(m_client, Rect{890, 90, 1010, 230});
    // Waited for on the other client's connection: a round trip on ours
    // while the exposures come in could split them over two reads.
    EXPECT_TRUE(Testing::PollUntil(screenShows));
    ASSERT_TRUE(m_backend->Connection().WaitUntilHandled(Testing::kXvfbPatience));
    EXPECT_TRUE(HalvaneTests::PicturesNear(HalvaneTests::CaptureRoot(m_client, expectedFirst.area), expectedFirst, 0));
    EXPECT_TRUE(HalvaneTests::PicturesNear(HalvaneTests::CaptureRoot(m_client, expectedSecond.area), expectedSecond, 0));
    // One copy per tree; a loaded server may split the tree's exposures over
    // writes, each then shown on its own: never more than one per X window.
    EXPECT_GE(m_backend->ExposurePresents(top), firstBefore + 1);
    EXPECT_LE(m_backend->ExposurePresents(top), firstBefore + 3);
    EXPECT_GE(m_backend->ExposurePresents(second), secondBefore + 1);
    EXPECT_LE(m_backend->ExposurePresents(second), secondBefore + 2);
    // Nothing was asked to paint: pumping what is queued brings no paint.
    Message message;
    while (m_system.Peek(message, PeekMode::Remove))
    {
        m_system.Dispatch(message);
    }
    EXPECT_EQ(probe.Count(WM_PAINT), paintsBefore);
}

// A window manager (here another client) that moves or sizes a top-level
// window makes it the window's rectangle: WM_MOVE and WM_SIZE come, and the
// new area is painted. A real notice tells the place when the root holds the
// window; a synthetic one (a reparenting window manager's) tells it always.
TEST_F(X11WindowLayerTest, AMoveOrResizeFromOutsideBecomesTheWindowsRectangle)
{
    Probe& probe = NewProbe();
    const WindowHandle window = MakeAt(probe, Rect{200, 300, 300, 360}, {}, kLayerPaintedClass);
    LayerPainters()[window] = [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0x30 / 255.0, 0x60 / 255.0, 0x90 / 255.0);
        cairo_paint(cr);
    };
    const ::Window xid = m_backend->NativeWindow(window);
    PumpUntil([&] { return probe.Count(WM_PAINT) >= 1; });

    struct Case
    {
        const char* what;
        bool synthetic;
        Rect rect;
    };
    const Case cases[] = {
        {"real move and resize", false, Rect{210, 320, 370, 410}},
        {"real shrink", false, Rect{210, 320, 290, 350}},
        {"synthetic move", true, Rect{230, 340, 310, 370}},
    };
    Rect before;
    ASSERT_TRUE(m_system.GetWindowRect(window, before));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::size_t sizes = probe.Count(WM_SIZE);
        const std::size_t moves = probe.Count(WM_MOVE);
        if (c.synthetic)
        {
            XEvent notice{};
            notice.xconfigure.type = ConfigureNotify;
            notice.xconfigure.event = xid;
            notice.xconfigure.window = xid;
            notice.xconfigure.x = c.rect.left;
            notice.xconfigure.y = c.rect.top;
            notice.xconfigure.width = c.rect.Width();
            notice.xconfigure.height = c.rect.Height();
            XSendEvent(m_client, xid, False, StructureNotifyMask, &notice);
        }
        else
        {
            XMoveResizeWindow(m_client, xid, c.rect.left, c.rect.top, static_cast<unsigned>(c.rect.Width()),
                              static_cast<unsigned>(c.rect.Height()));
        }
        XSync(m_client, False);
        // Bounded: a window that never follows fails here, not by the watchdog.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        const auto late = [&deadline] { return std::chrono::steady_clock::now() > deadline; };
        Rect rect;
        PumpUntil([&] { return (m_system.GetWindowRect(window, rect) && rect == c.rect) || late(); });
        EXPECT_EQ(rect, c.rect);
        EXPECT_EQ(probe.Count(WM_SIZE) > sizes, c.rect.Width() != before.Width() || c.rect.Height() != before.Height());
        EXPECT_EQ(probe.Count(WM_MOVE) > moves, c.rect.left != before.left || c.rect.top != before.top);
        before = c.rect;
        Rect client;
        ASSERT_TRUE(m_system.GetClientRect(window, client));
        EXPECT_EQ(client.Width(), c.rect.Width());
        EXPECT_EQ(client.Height(), c.rect.Height());
        if (c.synthetic)
        {
            continue;
        }
        // The whole new area shows the window's picture.
        HalvaneTests::CRootPicture expected;
        expected.area = c.rect;
        expected.pixels.assign(static_cast<std::size_t>(c.rect.Width() * c.rect.Height()), 0x306090);
        const auto painted = [&] {
            XSync(m_backend->Connection().Display(), False);
            return static_cast<bool>(HalvaneTests::PicturesNear(HalvaneTests::CaptureRoot(m_client, c.rect), expected));
        };
        deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        PumpUntil([&] { return painted() || late(); });
        EXPECT_TRUE(HalvaneTests::PicturesNear(HalvaneTests::CaptureRoot(m_client, c.rect), expected));
        // Our own geometry gives no notice back: the X window is where it was put.
        XWindowAttributes attributes{};
        ASSERT_TRUE(XGetWindowAttributes(m_client, xid, &attributes));
        EXPECT_EQ(Rect({attributes.x, attributes.y, attributes.x + attributes.width, attributes.y + attributes.height}),
                  c.rect);
    }
}

// The X stacking of windows among `among`, bottom first, as the server has it.
std::vector<::Window> LayerStackingOf(::Display* display, ::Window parent, const std::vector<::Window>& among)
{
    ::Window root = 0;
    ::Window grandParent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    std::vector<::Window> order;
    if (XQueryTree(display, parent, &root, &grandParent, &children, &count))
    {
        for (unsigned index = 0; index < count; ++index)
        {
            if (std::find(among.begin(), among.end(), children[index]) != among.end())
            {
                order.push_back(children[index]);
            }
        }
        XFree(children);
    }
    return order;
}

// Z-order changes of the window layer restack the X windows: top-level
// windows among themselves, children inside their parent.
TEST_F(X11WindowLayerTest, ZOrderChangesRestackTheXWindows)
{
    Probe& probe = NewProbe();
    const WindowHandle first = MakeAt(probe, Rect{700, 300, 800, 400});
    const WindowHandle second = MakeAt(probe, Rect{750, 350, 850, 450});
    const ::Window firstX = m_backend->NativeWindow(first);
    const ::Window secondX = m_backend->NativeWindow(second);
    const ::Window root = DefaultRootWindow(m_client);
    constexpr unsigned kOnlyOrder = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;

    ASSERT_TRUE(m_system.SetWindowPos(first, HWND_TOP, 0, 0, 0, 0, kOnlyOrder));
    XSync(m_client, False);
    EXPECT_EQ(LayerStackingOf(m_client, root, {firstX, secondX}), (std::vector<::Window>{secondX, firstX}));
    ASSERT_TRUE(m_system.SetWindowPos(first, HWND_BOTTOM, 0, 0, 0, 0, kOnlyOrder));
    XSync(m_client, False);
    EXPECT_EQ(LayerStackingOf(m_client, root, {firstX, secondX}), (std::vector<::Window>{firstX, secondX}));

    const WindowHandle lower = MakeAt(probe, Rect{0, 0, 40, 40}, second);
    const WindowHandle upper = MakeAt(probe, Rect{20, 20, 60, 60}, second);
    const std::vector<::Window> children{m_backend->NativeWindow(lower), m_backend->NativeWindow(upper)};
    ASSERT_TRUE(m_system.SetWindowPos(lower, upper, 0, 0, 0, 0, kOnlyOrder));
    XSync(m_client, False);
    EXPECT_EQ(LayerStackingOf(m_client, secondX, children), (std::vector<::Window>{children[0], children[1]}));
    ASSERT_TRUE(m_system.SetWindowPos(lower, HWND_TOP, 0, 0, 0, 0, kOnlyOrder));
    XSync(m_client, False);
    EXPECT_EQ(LayerStackingOf(m_client, secondX, children), (std::vector<::Window>{children[1], children[0]}));
}

// A layered top-level window's opacity reaches X as _NET_WM_WINDOW_OPACITY;
// opaque again, or no longer layered, the property goes.
TEST_F(X11WindowLayerTest, LayeredOpacityIsTheWindowOpacityProperty)
{
    Probe& probe = NewProbe();
    const WindowHandle window = MakeAt(probe, Rect{600, 500, 700, 560});
    const ::Window xid = m_backend->NativeWindow(window);
    const Atom opacity = XInternAtom(m_client, "_NET_WM_WINDOW_OPACITY", False);
    const auto read = [&]() -> long {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        XSync(m_client, False);
        if (XGetWindowProperty(m_client, xid, opacity, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                               &data) != Success ||
            data == nullptr)
        {
            return -1;
        }
        // Xlib hands format-32 items out as longs, sign-extended.
        const long value =
            items == 1 ? static_cast<long>(static_cast<std::uint32_t>(*reinterpret_cast<long*>(data))) : -1;
        XFree(data);
        return value;
    };
    EXPECT_EQ(read(), -1);
    EXPECT_FALSE(m_system.SetLayeredAlpha(window, 128)) << "only layered windows have an opacity";
    ASSERT_TRUE(m_system.SetExStyle(window, m_system.GetExStyle(window) | WS_EX_LAYERED));
    ASSERT_TRUE(m_system.SetLayeredAlpha(window, 128));
    EXPECT_EQ(read(), 0x80808080L);
    ASSERT_TRUE(m_system.SetLayeredAlpha(window, 255));
    EXPECT_EQ(read(), -1);
    ASSERT_TRUE(m_system.SetLayeredAlpha(window, 0));
    EXPECT_EQ(read(), 0L);
    ASSERT_TRUE(m_system.SetExStyle(window, m_system.GetExStyle(window) & ~WS_EX_LAYERED));
    EXPECT_EQ(read(), -1);
}

// A window shown after the windows it owns (a frame and its menu bar, shown
// in the frame's own show) comes up under them on the screen, as a window
// shown again by a change of style does: what it owns stays over it.
TEST_F(X11WindowLayerTest, AWindowShownLaterStaysUnderTheWindowsItOwns)
{
    Probe& probe = NewProbe();
    const WindowHandle owner =
        ::Platform::Windowing::Testing::MakeWindowAt(kLayerPaintedClass, &probe, Rect{600, 300, 700, 380}, {}, 0);
    m_tops.push_back(owner);
    WindowCreateInfo info;
    info.className = kLayerPaintedClass;
    info.createParam = &probe;
    info.style = WS_POPUP;
    info.exStyle = WS_EX_TOOLWINDOW;
    info.owner = owner;
    info.x = 610;
    info.y = 310;
    info.width = 40;
    info.height = 20;
    const WindowHandle owned = m_system.CreateWindow(info);
    ASSERT_TRUE(owned);
    m_tops.push_back(owned);
    LayerPainters()[owner] = [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0xC0 / 255.0, 0x20 / 255.0, 0x20 / 255.0);
        cairo_paint(cr);
    };
    LayerPainters()[owned] = [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0x20 / 255.0, 0xC0 / 255.0, 0x40 / 255.0);
        cairo_paint(cr);
    };
    HalvaneTests::CRootPicture expected;
    expected.area = Rect{600, 300, 700, 380};
    for (int y = expected.area.top; y < expected.area.bottom; ++y)
    {
        for (int x = expected.area.left; x < expected.area.right; ++x)
        {
            const bool onOwned = x >= 610 && x < 650 && y >= 310 && y < 330;
            expected.pixels.push_back(onOwned ? 0x20C040 : 0xC02020);
        }
    }
    const auto shown = [&] {
        XSync(m_backend->Connection().Display(), False);
        return static_cast<bool>(
            HalvaneTests::PicturesNear(HalvaneTests::CaptureRoot(m_client, expected.area), expected));
    };
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"shown after what it owns", [&] { m_system.ShowWindow(owner, true); }},
        {"shown again by a change of style",
         [&] { m_system.SetStyle(owner, m_system.GetStyle(owner) | WS_TABSTOP); }},
    };
    m_system.ShowWindow(owned, true);
    ASSERT_TRUE(Testing::WaitViewable(m_client, m_backend->NativeWindow(owned)));
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.first);
        step.second();
        ASSERT_TRUE(Testing::WaitViewable(m_client, m_backend->NativeWindow(owner)));
        m_system.InvalidateRect(owner, nullptr, false);
        m_system.InvalidateRect(owned, nullptr, false);
        PumpUntil(shown);
        EXPECT_TRUE(HalvaneTests::PicturesNear(HalvaneTests::CaptureRoot(m_client, expected.area), expected));
    }
}

// The frames of children on the screen, as the headless back end composes
// them.
TEST_F(X11WindowLayerTest, CaptureShowsTheFramesOfChildren)
{
    Probe& probe = NewProbe();
    const WindowHandle top = MakeAt(probe, Rect{500, 600, 560, 660}, {}, kLayerPaintedClass);
    const WindowHandle child = MakeAt(probe, Rect{10, 10, 50, 50}, top, kLayerPaintedClass);
    LayerPainters()[top] = [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_paint(cr);
    };
    LayerPainters()[child] = [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0, 1, 0);
        cairo_paint(cr);
    };
    ASSERT_TRUE(m_system.SetStyle(child, m_system.GetStyle(child) | WS_BORDER));
    ASSERT_TRUE(m_system.SetExStyle(child, m_system.GetExStyle(child) | WS_EX_CLIENTEDGE));
    const auto framed = [&] {
        CapturedImage image;
        if (!m_system.CaptureWindow(top, image))
        {
            return false;
        }
        for (const ::Platform::Windowing::Testing::FramedChildSample& sample :
             ::Platform::Windowing::Testing::FramedChildSamples())
        {
            if (image.At(sample.at.x, sample.at.y) != sample.argb)
            {
                return false;
            }
        }
        return true;
    };
    m_system.InvalidateRect(top, nullptr, true);
    m_system.InvalidateRect(child, nullptr, true);
    PumpUntil(framed);
    EXPECT_TRUE(framed());
}

// A window another client makes inside ours becomes an imported child of
// the window layer: standing for that X window, never destroyed by us, and
// destroyed in the layer when its client destroys it.
TEST_F(X11WindowLayerTest, WindowsAnotherClientMakesInsideOursAreImportedChildren)
{
    Probe& probe = NewProbe();
    const WindowHandle host = MakeAt(probe, Rect{300, 650, 400, 730});
    const ::Window hostX = m_backend->NativeWindow(host);
    const auto importedOf = [&](::Window xid) {
        for (WindowHandle child = m_system.GetWindow(host, GW_CHILD); child;
             child = m_system.GetWindow(child, GW_HWNDNEXT))
        {
            if (m_backend->NativeWindow(child) == xid)
            {
                return child;
            }
        }
        return WindowHandle();
    };

    const ::Window foreign = XCreateSimpleWindow(m_client, hostX, 5, 6, 30, 20, 0, 0, 0xFFFFFF);
    XSelectInput(m_client, foreign, ExposureMask);
    XMapWindow(m_client, foreign);
    XSync(m_client, False);
    PumpUntil([&] { return static_cast<bool>(importedOf(foreign)); });
    const WindowHandle imported = importedOf(foreign);
    ASSERT_TRUE(imported);

    // What the other client drew stays on the screen when we paint the
    // host: our copy leaves its window alone.
    PumpUntil([&] { return probe.Count(WM_PAINT) > 0; });
    const std::size_t paints = probe.Count(WM_PAINT);
    GC gc = XCreateGC(m_client, foreign, 0, nullptr);
    XSetForeground(m_client, gc, 0x2A8C3F);
    XFillRectangle(m_client, foreign, gc, 0, 0, 30, 20);
    XFreeGC(m_client, gc);
    XSync(m_client, False);
    m_system.InvalidateRect(host, nullptr, true);
    PumpUntil([&] { return probe.Count(WM_PAINT) > paints; });
    XSync(m_backend->Connection().Display(), False);
    const HalvaneTests::CRootPicture drawn = HalvaneTests::CaptureRoot(m_client, Rect{305, 656, 335, 676});
    ASSERT_FALSE(drawn.pixels.empty());
    EXPECT_TRUE(std::all_of(drawn.pixels.begin(), drawn.pixels.end(),
                            [](std::uint32_t pixel) { return pixel == 0x2A8C3F; }))
        << std::hex << drawn.pixels.front();
    EXPECT_EQ(m_system.Parent(imported), host);
    Rect rect;
    ASSERT_TRUE(m_system.GetWindowRect(imported, rect));
    EXPECT_EQ(rect, (Rect{305, 656, 335, 676}));
    EXPECT_TRUE(m_system.IsWindowVisible(imported));
    ASSERT_TRUE(m_system.DestroyWindow(imported));
    XSync(m_client, False);
    XWindowAttributes attributes{};
    EXPECT_TRUE(XGetWindowAttributes(m_client, foreign, &attributes)) << "we destroyed another client's window";

    const ::Window second = XCreateSimpleWindow(m_client, hostX, 40, 10, 20, 20, 0, 0, 0xFFFFFF);
    XSync(m_client, False);
    PumpUntil([&] { return static_cast<bool>(importedOf(second)); });
    const WindowHandle secondImported = importedOf(second);
    ASSERT_TRUE(secondImported);
    XDestroyWindow(m_client, second);
    XSync(m_client, False);
    PumpUntil([&] { return !m_system.IsWindow(secondImported); });
    EXPECT_FALSE(m_system.IsWindow(secondImported));
    EXPECT_TRUE(m_system.IsWindow(host));
}

// A host of another client (the test's own connection) as a plug-in host
// holds an editor: its host window is a child at an offset inside its
// top-level window.
struct LayerForeignHost
{
    ::Window top = 0;
    ::Window host = 0;
};

LayerForeignHost MakeLayerForeignHost(::Display* client, Point at, Point inside)
{
    LayerForeignHost made;
    made.top = XCreateSimpleWindow(client, DefaultRootWindow(client), at.x, at.y, 420, 320, 0, 0, 0x202020);
    made.host = XCreateSimpleWindow(client, made.top, inside.x, inside.y, 240, 180, 0, 0, 0x404040);
    XMapWindow(client, made.host);
    XMapWindow(client, made.top);
    XSync(client, False);
    return made;
}

// Where the server shows an X window's origin on the screen.
Point LayerScreenOrigin(::Display* client, ::Window xid)
{
    Point origin{0, 0};
    ::Window child = 0;
    XTranslateCoordinates(client, xid, DefaultRootWindow(client), 0, 0, &origin.x, &origin.y, &child);
    return origin;
}

// Whether some client (the test's connection selects nothing on the host's
// windows, so: the back end) hears of the window's moves.
bool LayerStructureHeard(::Display* client, ::Window xid)
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(client, xid, &attributes) && (attributes.all_event_masks & StructureNotifyMask) != 0;
}

// An editor of ours embedded in the host window of another client sits where
// the server shows it, in the window layer's rectangle: after the embedding,
// and again whenever the host's top-level window, the host inside it or a
// frame put around it later moves. Screen-placed windows (a popup) land over
// it where asked.
TEST_F(X11WindowLayerTest, AnEmbeddedWindowIsWhereTheScreenShowsItAndFollowsItsHost)
{
    const LayerForeignHost host = MakeLayerForeignHost(m_client, Point{300, 200}, Point{37, 23});
    ASSERT_TRUE(Testing::WaitViewable(m_client, host.host));
    Probe& probe = NewProbe();
    const WindowHandle editor = MakeAt(probe, Rect{0, 0, 160, 120}, {}, kLayerPaintedClass);
    const WindowHandle child = MakeAt(probe, Rect{20, 15, 80, 55}, editor);
    LayerPainters()[editor] = [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0x30 / 255.0, 0xA0 / 255.0, 0x50 / 255.0);
        cairo_paint(cr);
    };
    ASSERT_TRUE(m_backend->EmbedInHost(editor, host.host));
    const ::Window xid = m_backend->NativeWindow(editor);
    const auto known = [&] {
        Point origin{0, 0};
        m_system.ClientToScreen(editor, origin);
        return origin;
    };

    ::Window frame = 0;
    struct Case
    {
        const char* what;
        std::function<void()> act;
        Point expected;
    };
    const Case cases[] = {
        {"embedded", [] {}, Point{337, 223}},
        {"host's top-level moved", [&] { XMoveWindow(m_client, host.top, 500, 260); }, Point{537, 283}},
        {"host moved inside it", [&] { XMoveWindow(m_client, host.host, 61, 45); }, Point{561, 305}},
        {"top-level framed",
         [&] {
             frame = XCreateSimpleWindow(m_client, DefaultRootWindow(m_client), 100, 80, 460, 360, 0, 0, 0x101010);
             XReparentWindow(m_client, host.top, frame, 5, 20);
             XMapWindow(m_client, frame);
         },
         Point{166, 145}},
        {"frame moved", [&] { XMoveWindow(m_client, frame, 150, 90); }, Point{216, 155}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::uint64_t generation = m_system.GeometryGeneration();
        c.act();
        XSync(m_client, False);
        PumpUntil([&] { return known() == c.expected; });
        EXPECT_EQ(LayerScreenOrigin(m_client, xid), c.expected);
        EXPECT_EQ(known(), LayerScreenOrigin(m_client, xid));
        EXPECT_GT(m_system.GeometryGeneration(), generation);
        // The layer finds its children there too.
        Point inChild{7, 9};
        ASSERT_TRUE(m_system.ClientToScreen(child, inChild));
        EXPECT_EQ(inChild, (Point{c.expected.x + 27, c.expected.y + 24}));
        EXPECT_EQ(m_system.WindowFromPoint(inChild), child);
    }
    // Moving the host did not move the editor inside it.
    EXPECT_EQ(LayerScreenOrigin(m_client, xid), LayerScreenOrigin(m_client, host.host));

    // A popup placed by a screen point of the editor shows there, over it.
    Point at{90, 70};
    ASSERT_TRUE(m_system.ClientToScreen(editor, at));
    Probe& popupProbe = NewProbe();
    const WindowHandle popup = ::Platform::Windowing::Testing::MakeWindowAt(
        kLayerPaintedClass, &popupProbe, Rect{at.x, at.y, at.x + 50, at.y + 30}, {}, WS_POPUP | WS_VISIBLE);
    m_tops.push_back(popup);
    LayerPainters()[popup] = [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0xE0 / 255.0, 0xC0 / 255.0, 0x20 / 255.0);
        cairo_paint(cr);
    };
    ASSERT_TRUE(Testing::WaitViewable(m_client, m_backend->NativeWindow(popup)));
    EXPECT_EQ(LayerScreenOrigin(m_client, m_backend->NativeWindow(popup)), at);
    const Point editorAt = known();
    HalvaneTests::CRootPicture expected;
    expected.area = Rect{editorAt.x, editorAt.y, editorAt.x + 160, editorAt.y + 120};
    for (int y = expected.area.top; y < expected.area.bottom; ++y)
    {
        for (int x = expected.area.left; x < expected.area.right; ++x)
        {
            // The child paints nothing of its own over the editor's picture.
            const bool onPopup = x >= at.x && x < at.x + 50 && y >= at.y && y < at.y + 30;
            expected.pixels.push_back(onPopup ? 0xE0C020 : 0x30A050);
        }
    }
    m_system.InvalidateRect(editor, nullptr, false);
    const auto shown = [&] {
        XSync(m_backend->Connection().Display(), False);
        return static_cast<bool>(
            HalvaneTests::PicturesNear(HalvaneTests::CaptureRoot(m_client, expected.area), expected));
    };
    PumpUntil(shown);
    EXPECT_TRUE(HalvaneTests::PicturesNear(HalvaneTests::CaptureRoot(m_client, expected.area), expected));

    m_system.DestroyWindow(editor);
    XDestroyWindow(m_client, frame);
    XSync(m_client, False);
}

// An editor embedded in another client's host window, as a plug-in's editor
// is: uncovered, it shows its whole picture again, its child's part too,
// with one copy from its back buffer and without asking anyone to paint, so
// no host call needs to come first.
TEST_F(X11WindowLayerTest, AnUncoveredEmbeddedEditorComesBackInOneCopyWithoutPainting)
{
    const LayerForeignHost host = MakeLayerForeignHost(m_client, Point{300, 200}, Point{37, 23});
    ASSERT_TRUE(Testing::WaitViewable(m_client, host.host));
    Probe& probe = NewProbe();
    const WindowHandle editor = MakeAt(probe, Rect{0, 0, 160, 120}, {}, kLayerPaintedClass);
    const WindowHandle knob = MakeAt(probe, Rect{20, 15, 80, 55}, editor, kLayerPaintedClass);
    LayerPainters()[editor] = [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0.2, 0.6, 0.3);
        cairo_paint(cr);
    };
    LayerPainters()[knob] = [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0.9, 0.9, 0.2);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_arc(cr, 30, 20, 12, 0, 6.3);
        cairo_fill(cr);
    };
    ASSERT_TRUE(m_backend->EmbedInHost(editor, host.host));
    PumpUntil([&] {
        Point origin{0, 0};
        m_system.ClientToScreen(editor, origin);
        return origin == Point{337, 223};
    });
    m_system.InvalidateRect(editor, nullptr, false);
    m_system.InvalidateRect(knob, nullptr, false);
    const HalvaneTests::CRootPicture expected = LayerComposed(m_system, editor, {knob});
    ASSERT_EQ(expected.area, (Rect{337, 223, 497, 343}));
    const auto screenShows = [&] {
        return static_cast<bool>(
            HalvaneTests::PicturesNear(HalvaneTests::CaptureRoot(m_client, expected.area), expected, 0));
    };
    // Every paint asked for is done, and what the embedding brought handled.
    PumpUntil([&] {
        Rect pending;
        return !m_system.GetUpdateRect(editor, pending) && !m_system.GetUpdateRect(knob, pending) &&
               m_backend->Connection().WaitUntilHandled(Testing::kXvfbPatience) && screenShows();
    });

    const std::size_t paintsBefore = probe.Count(WM_PAINT);
    const std::uint64_t presentsBefore = m_backend->ExposurePresents(editor);
    Testing::CoverAndUncover(m_client, Rect{290, 190, 730, 530});
    EXPECT_TRUE(Testing::PollUntil(screenShows));
    ASSERT_TRUE(m_backend->Connection().WaitUntilHandled(Testing::kXvfbPatience));
    EXPECT_TRUE(HalvaneTests::PicturesNear(HalvaneTests::CaptureRoot(m_client, expected.area), expected, 0));
    // One copy for the editor and its knob (two, should a loaded server split them).
    EXPECT_GE(m_backend->ExposurePresents(editor), presentsBefore + 1);
    EXPECT_LE(m_backend->ExposurePresents(editor), presentsBefore + 2);
    Message message;
    while (m_system.Peek(message, PeekMode::Remove))
    {
        m_system.Dispatch(message);
    }
    EXPECT_EQ(probe.Count(WM_PAINT), paintsBefore);
    XDestroyWindow(m_client, host.top);
    XSync(m_client, False);
}

// A host that destroys its window before ours takes our editor with it:
// the editor's window ends cleanly, without an X error, and the host's
// windows still standing are no longer listened to. A host that gives the
// editor back to the root makes it a top-level window again, no longer
// following the host.
TEST_F(X11WindowLayerTest, AnEmbeddedWindowLeavesItsHostCleanly)
{
    for (const bool destroyed : {true, false})
    {
        SCOPED_TRACE(destroyed ? "host window destroyed" : "given back to the root");
        const LayerForeignHost host = MakeLayerForeignHost(m_client, Point{200, 150}, Point{30, 40});
        ASSERT_TRUE(Testing::WaitViewable(m_client, host.host));
        Probe& probe = NewProbe();
        const WindowHandle editor = MakeAt(probe, Rect{0, 0, 100, 80}, {}, kLayerPaintedClass);
        const WindowHandle child = MakeAt(probe, Rect{10, 10, 40, 40}, editor);
        ASSERT_TRUE(m_backend->EmbedInHost(editor, host.host));
        const ::Window xid = m_backend->NativeWindow(editor);
        Rect rect;
        PumpUntil([&] { return m_system.GetWindowRect(editor, rect) && rect.left == 230 && rect.top == 190; });
        EXPECT_TRUE(LayerStructureHeard(m_client, host.top));
        EXPECT_TRUE(LayerStructureHeard(m_client, host.host));
        // A paint on its way when the host goes fails as any drawing on a
        // window that vanished does: the case lets the paints of the showing
        // end first. A message after the exposures comes after them.
        Testing::SendXEmbed(m_client, xid, 1); // XEMBED_WINDOW_ACTIVATE
        Rect unpainted;
        PumpUntil([&] {
            return probe.Count(WM_SETFOCUS) >= 1 && !m_system.GetUpdateRect(editor, unpainted) &&
                   !m_system.GetUpdateRect(child, unpainted);
        });
        const std::uint64_t errors = m_backend->Connection().ErrorCount();

        if (destroyed)
        {
            XDestroyWindow(m_client, host.host);
            XSync(m_client, False);
            PumpUntil([&] { return !m_system.IsWindow(editor); });
            EXPECT_FALSE(m_system.IsWindow(child));
            EXPECT_EQ(m_backend->NativeWindow(editor), 0u);
            EXPECT_EQ(probe.Count(WM_DESTROY), 2u);
            EXPECT_EQ(probe.Count(WM_NCDESTROY), 2u);
        }
        else
        {
            XReparentWindow(m_client, xid, DefaultRootWindow(m_client), 70, 90);
            XSync(m_client, False);
            PumpUntil([&] { return m_system.GetWindowRect(editor, rect) && rect == Rect{70, 90, 170, 170}; });
            EXPECT_FALSE(LayerStructureHeard(m_client, host.host));
            // Moving the old host moves nothing of ours.
            XMoveWindow(m_client, host.top, 260, 180);
            XSync(m_client, False);
            XSync(m_backend->Connection().Display(), False);
            EXPECT_TRUE(m_system.GetWindowRect(editor, rect));
            EXPECT_EQ(rect, (Rect{70, 90, 170, 170}));
            // The layer's own moves place it on the screen again.
            ASSERT_TRUE(m_system.MoveWindow(editor, 120, 100, 100, 80, false));
            EXPECT_TRUE(Testing::PollUntil([&] { return LayerScreenOrigin(m_client, xid) == Point{120, 100}; }));
            ASSERT_TRUE(m_system.DestroyWindow(editor));
        }
        EXPECT_TRUE(Testing::PollUntil([&] { return !LayerStructureHeard(m_client, host.top); }));
        XSync(m_backend->Connection().Display(), False);
        EXPECT_EQ(m_backend->Connection().ErrorCount(), errors) << "an X error";
        XDestroyWindow(m_client, host.top);
        XSync(m_client, False);
    }
}

} // namespace
} // namespace Platform::Windowing::X11
