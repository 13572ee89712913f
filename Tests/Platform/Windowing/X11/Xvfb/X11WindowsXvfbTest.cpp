#include "Platform/Windowing/Cursors.h"
#include "Platform/Windowing/MessageBoxRequest.h"
#include "Platform/Windowing/WindowBackendChoice.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/X11/X11Backend.h"
#include "Platform/Windowing/X11/X11InputTranslation.h"

#include "Platform/Windowing/WindowingTestSupport.h"
#include "Support/X11RootCapture.h"
#include "Support/XvfbServer.h"

#include "Platform/Windowing/X11/Xvfb/XTestIncludes.h"
#include "Platform/Windowing/X11/Xvfb/XvfbWaits.h"
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace Platform::Windowing::X11
{
namespace
{

using ::Platform::Windowing::Testing::Probe;

// The window system of this process runs on the X11 back end of the Xvfb
// display (chosen at its first use, after the environment set DISPLAY).
const bool g_x11WindowsBackendInstalled = InstallWindowBackend(&X11Backend::Create);

class X11WindowsTest : public ::Platform::Windowing::Testing::WindowingTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(g_x11WindowsBackendInstalled);
        ::Platform::Windowing::Testing::WindowingTest::SetUp();
        m_backend = dynamic_cast<X11Backend*>(m_system.Backend());
        ASSERT_NE(m_backend, nullptr) << "the window system did not choose the X11 back end";
        m_client = XOpenDisplay(HalvaneTests::CXvfbEnvironment::Display());
        ASSERT_NE(m_client, nullptr);
        m_heartbeat = Make(NewProbe(), {}, true);
        // The pointer starts off the places the cases use: a window shown
        // under it would hear of it, and a move to where it already is
        // brings no event.
        PointerTo(1023, 767);
    }

    void TearDown() override
    {
        if (m_client != nullptr)
        {
            XCloseDisplay(m_client);
        }
        m_system.ReleaseCapture();
        m_system.SetFocus({});
        m_system.SetActiveWindow({});
        for (const WindowHandle window : m_shown)
        {
            m_system.DestroyWindow(window);
        }
        ::Platform::Windowing::Testing::WindowingTest::TearDown();
    }

    // A shown window at a place of its own on the screen (in its parent's
    // client area for a child), placed and shown through the window layer.
    WindowHandle MakeShown(Probe& probe, int x, int y, int width, int height, WindowHandle parent = {},
                           const char* className = ::Platform::Windowing::Testing::kProbeClass)
    {
        const WindowHandle window = ::Platform::Windowing::Testing::MakeWindowAt(
            className, &probe, Rect{x, y, x + width, y + height}, parent, WS_VISIBLE);
        if (!parent)
        {
            m_shown.push_back(window);
        }
        WaitViewable(m_backend->NativeWindow(window));
        return window;
    }

    // The X window's parent as the server has it; 0 when it cannot tell.
    ::Window XParentOf(::Window xid)
    {
        ::Window root = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_client, xid, &root, &parent, &children, &count))
            return 0;
        XFree(children);
        return parent;
    }
    void WaitViewable(::Window xid)
    {
        EXPECT_TRUE(Testing::WaitViewable(m_client, xid)) << "window never became viewable";
    }

    // Dispatches until the probe has `count` messages of the id.
    void PumpUntilReceived(WindowHandle, Probe& probe, MessageId id, std::size_t count = 1)
    {
        EXPECT_TRUE(Testing::PumpUntilOrLate(m_heartbeat, [&] { return probe.Count(id) >= count; }))
            << "waited in vain for message 0x" << std::hex << id;
    }

    static std::vector<::Platform::Windowing::Testing::Received> Without(
        const std::vector<::Platform::Windowing::Testing::Received>& log, MessageId skipped)
    {
        std::vector<::Platform::Windowing::Testing::Received> kept;
        for (const ::Platform::Windowing::Testing::Received& received : log)
        {
            if (received.id != skipped && received.id != WM_CREATE)
            {
                kept.push_back(received);
            }
        }
        return kept;
    }

    void Key(KeySym keysym, bool down)
    {
        XTestFakeKeyEvent(m_client, XKeysymToKeycode(m_client, keysym), down ? True : False, CurrentTime);
        XSync(m_client, False);
    }

    void Tap(KeySym keysym) { Testing::TapKey(m_client, keysym); }

    void PointerTo(int x, int y)
    {
        XTestFakeMotionEvent(m_client, 0, x, y, CurrentTime);
        XSync(m_client, False);
    }

    void Button(unsigned button, bool down)
    {
        XTestFakeButtonEvent(m_client, button, down ? True : False, CurrentTime);
        XSync(m_client, False);
    }

    ::Platform::Windowing::Testing::Watchdog m_watchdog;
    std::vector<WindowHandle> m_shown;
    WindowHandle m_heartbeat;
    X11Backend* m_backend = nullptr;
    ::Display* m_client = nullptr;
};

TEST_F(X11WindowsTest, WindowManagerCloseBecomesTheCloseCommand)
{
    Probe& probe = NewProbe();
    const WindowHandle window = Make(probe);
    const ::Window xid = m_backend->NativeWindow(window);
    ASSERT_NE(xid, 0u);
    EXPECT_EQ(m_backend->WindowOfNative(xid), window);

    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = xid;
    message.xclient.message_type = XInternAtom(m_client, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(XInternAtom(m_client, "WM_DELETE_WINDOW", False));
    XSendEvent(m_client, xid, False, NoEventMask, &message);
    XSync(m_client, False);

    PumpUntilReceived(window, probe, WM_SYSCOMMAND);
    const auto log = Without(probe.Log(), WM_TIMER);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front().id, WM_SYSCOMMAND);
    EXPECT_EQ(log.front().wParam, SC_CLOSE);
}

TEST_F(X11WindowsTest, ChildrenAreSubwindowsAndGoWithTheirWindows)
{
    Probe& probe = NewProbe();
    const WindowHandle parent = Make(probe);
    Probe& childProbe = NewProbe();
    const WindowHandle child = Make(childProbe, parent);
    const WindowHandle messageOnly = Make(NewProbe(), {}, true);
    EXPECT_EQ(m_backend->NativeWindow(messageOnly), 0u);

    const ::Window childXid = m_backend->NativeWindow(child);
    EXPECT_EQ(XParentOf(childXid), m_backend->NativeWindow(parent));

    ASSERT_TRUE(m_system.DestroyWindow(parent));
    XSync(m_client, False);
    XWindowAttributes attributes{};
    EXPECT_FALSE(XGetWindowAttributes(m_client, childXid, &attributes)) << "the X window outlived its window";
}

// A child moved under another window (an editor measured in a hidden window,
// then put into a host's) takes its X window along, into view.
TEST_F(X11WindowsTest, AChildMovedUnderAnotherParentTakesItsXWindowAlong)
{
    const WindowHandle hidden = Make(NewProbe());
    const WindowHandle child = Make(NewProbe(), hidden);
    m_system.ShowWindow(child, true);
    const WindowHandle shown = MakeShown(NewProbe(), 40, 40, 200, 150);
    const ::Window childXid = m_backend->NativeWindow(child);
    ASSERT_EQ(XParentOf(childXid), m_backend->NativeWindow(hidden));
    ASSERT_EQ(m_system.SetParent(child, shown), hidden);
    XSync(m_client, False);
    EXPECT_EQ(XParentOf(childXid), m_backend->NativeWindow(shown));
    EXPECT_EQ(m_backend->NativeWindow(child), childXid) << "the same X window";
    WaitViewable(childXid);
    // Destroying the window it came from leaves it alone.
    ASSERT_TRUE(m_system.DestroyWindow(hidden));
    XSync(m_client, False);
    XWindowAttributes attributes{};
    EXPECT_TRUE(XGetWindowAttributes(m_client, childXid, &attributes));
    EXPECT_EQ(attributes.map_state, IsViewable);
}

TEST_F(X11WindowsTest, ChildGetsTheVisualAskedForAndAnUnknownOneRefusesIt)
{
    Probe& probe = NewProbe();
    const WindowHandle parent = Make(probe);
    const VisualID visual = XVisualIDFromVisual(DefaultVisual(m_client, DefaultScreen(m_client)));
    X11Backend::SetNextChildVisual(visual);
    const WindowHandle child = Make(NewProbe(), parent);
    ASSERT_TRUE(child);
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(m_client, m_backend->NativeWindow(child), &attributes));
    EXPECT_EQ(XVisualIDFromVisual(attributes.visual), visual);

    X11Backend::SetNextChildVisual(0x7FFFFFF);
    EXPECT_FALSE(MakeProbeWindow(NewProbe(), parent));
}

// A dialog built hidden focuses its first child before it is shown: X
// refuses the focus to a window that is not viewable, so it must follow
// once the window maps, or keys would go nowhere.
TEST_F(X11WindowsTest, FocusGivenBeforeTheWindowShowsArrivesWhenItMaps)
{
    Probe& probe = NewProbe();
    const WindowHandle window = ::Platform::Windowing::Testing::MakeWindowAt(
        ::Platform::Windowing::Testing::kProbeClass, &probe, Rect{40, 40, 240, 140}, {}, 0);
    m_shown.push_back(window);
    const WindowHandle child = ::Platform::Windowing::Testing::MakeWindowAt(
        ::Platform::Windowing::Testing::kProbeClass, &NewProbe(), Rect{10, 10, 110, 40}, window, WS_VISIBLE);
    m_system.SetFocus(child);
    m_system.ShowWindow(window, true);
    const ::Window childXid = m_backend->NativeWindow(child);
    WaitViewable(childXid);
    EXPECT_TRUE(Testing::PollUntil([&] {
        ::Window focused = 0;
        int revert = 0;
        XGetInputFocus(m_client, &focused, &revert);
        return focused == childXid;
    })) << "the child never got the X input focus";
}

TEST_F(X11WindowsTest, KeysArriveTranslatedWithRepeatsAsCountOne)
{
    Probe& probe = NewProbe();
    const WindowHandle window = MakeShown(probe, 50, 50, 120, 80);
    XSetInputFocus(m_client, m_backend->NativeWindow(window), RevertToParent, CurrentTime);
    PointerTo(100, 90);

    // The server's keyboard outlives the case: its repeat is put back after
    // it, so no later case's key repeats after a fast start.
    struct RepeatRestorer
    {
        ::Display* display;
        unsigned delay = 0;
        unsigned interval = 0;
        int mode = AutoRepeatModeOn;
        ~RepeatRestorer()
        {
            XkbSetAutoRepeatRate(display, XkbUseCoreKbd, delay, interval);
            mode == AutoRepeatModeOn ? XAutoRepeatOn(display) : XAutoRepeatOff(display);
            XSync(display, False);
        }
    } restorer{m_client};
    XKeyboardState keyboard{};
    XGetKeyboardControl(m_client, &keyboard);
    restorer.mode = keyboard.global_auto_repeat;
    XkbGetAutoRepeatRate(m_client, XkbUseCoreKbd, &restorer.delay, &restorer.interval);

    // Held, the key repeats by the server's own auto-repeat.
    XkbSetAutoRepeatRate(m_client, XkbUseCoreKbd, 50, 20);
    XAutoRepeatOn(m_client);
    Key(XK_a, true);
    PumpUntilReceived(window, probe, WM_KEYDOWN, 2);
    Key(XK_a, false);
    PumpUntilReceived(window, probe, WM_KEYUP);
    // Taps that must not repeat, however long the server takes between
    // their press and release.
    XAutoRepeatOff(m_client);
    Tap(XK_KP_Enter);
    Tap(XK_F1);
    PumpUntilReceived(window, probe, WM_KEYUP, 3);

    std::vector<::Platform::Windowing::Testing::Received> keys;
    for (const ::Platform::Windowing::Testing::Received& received : probe.Log())
    {
        if (received.id == WM_KEYDOWN || received.id == WM_KEYUP)
        {
            keys.push_back(received);
        }
    }
    // 'a' down, its repeats (no releases between), up; then Enter and F1.
    ASSERT_GE(keys.size(), 7u);
    EXPECT_EQ(keys[0].id, WM_KEYDOWN);
    EXPECT_EQ(keys[0].wParam, WParam{'A'});
    EXPECT_EQ(keys[0].lParam & 0xFFFF, 1);
    EXPECT_EQ(keys[0].lParam & kKeyPreviousStateBit, 0);
    std::size_t index = 1;
    for (; index < keys.size() && keys[index].id == WM_KEYDOWN; ++index)
    {
        EXPECT_EQ(keys[index].wParam, WParam{'A'});
        EXPECT_EQ(keys[index].lParam & 0xFFFF, 1);
        EXPECT_NE(keys[index].lParam & kKeyPreviousStateBit, 0);
    }
    EXPECT_GE(index, 2u);
    ASSERT_EQ(keys.size(), index + 5);
    EXPECT_EQ(keys[index].id, WM_KEYUP);
    EXPECT_EQ(keys[index + 1].wParam, WParam{VK_RETURN});
    EXPECT_NE(keys[index + 1].lParam & kKeyExtendedBit, 0);
    EXPECT_EQ(keys[index + 3].wParam, WParam{VK_F1});
}

TEST_F(X11WindowsTest, ButtonsAndWheelArriveAtTheirPositions)
{
    Probe& probe = NewProbe();
    const WindowHandle window = MakeShown(probe, 200, 100, 100, 100);
    PointerTo(210, 120);
    Button(1, true);
    Button(1, false);
    Button(4, true);
    Button(4, false);
    Button(8, true);
    Button(8, false);
    PumpUntilReceived(window, probe, WM_XBUTTONUP);

    std::vector<::Platform::Windowing::Testing::Received> buttons;
    for (const ::Platform::Windowing::Testing::Received& received : probe.Log())
    {
        if (received.id == WM_LBUTTONDOWN || received.id == WM_LBUTTONUP || received.id == WM_MOUSEWHEEL ||
            received.id == WM_XBUTTONDOWN || received.id == WM_XBUTTONUP)
        {
            buttons.push_back(received);
        }
    }
    ASSERT_EQ(buttons.size(), 5u);
    EXPECT_EQ(buttons[0].id, WM_LBUTTONDOWN);
    EXPECT_EQ(buttons[0].wParam, WParam{MK_LBUTTON});
    EXPECT_EQ(buttons[0].lParam, MakeWordPair(10, 20));
    EXPECT_EQ(buttons[1].id, WM_LBUTTONUP);
    EXPECT_EQ(buttons[2].id, WM_MOUSEWHEEL);
    EXPECT_EQ(static_cast<std::int16_t>(buttons[2].wParam >> 16), WHEEL_DELTA);
    EXPECT_EQ(buttons[2].lParam, MakeWordPair(210, 120));
    EXPECT_EQ(buttons[3].id, WM_XBUTTONDOWN);
    EXPECT_EQ(buttons[3].wParam >> 16, WParam{XBUTTON1});
    EXPECT_EQ(buttons[4].id, WM_XBUTTONUP);
}

// A menu bar takes the top of the client area after the children exist: the
// children's X windows move down with the client area, so a click lands
// where the window layer has them.
TEST_F(X11WindowsTest, ChildrenFollowTheClientAreaWhenAMenuBarComes)
{
    Probe& probe = NewProbe();
    const WindowHandle window = MakeShown(probe, 200, 100, 200, 150);
    Probe& childProbe = NewProbe();
    const WindowHandle child = MakeShown(childProbe, 10, 10, 50, 40, window);
    ASSERT_TRUE(m_system.SetMenuBar(window, true));
    Point at{5, 5};
    ASSERT_TRUE(m_system.ClientToScreen(child, at));
    ASSERT_GT(at.y, 115) << "the menu bar took no room";

    PointerTo(at.x, at.y);
    Button(1, true);
    Button(1, false);
    PumpUntilReceived(child, childProbe, WM_LBUTTONUP);
    std::optional<LParam> down;
    for (const ::Platform::Windowing::Testing::Received& received : childProbe.Log())
        if (received.id == WM_LBUTTONDOWN)
            down = received.lParam;
    ASSERT_TRUE(down.has_value());
    EXPECT_EQ(*down, MakeWordPair(5, 5));
}

// A case's own sink for as long as the case runs, whichever way it ends: the
// back end is done with it when the guard goes.
class SinkInstalled
{
public:
    SinkInstalled(X11Backend& backend, IX11EventSink& sink) : m_backend(backend) { m_backend.SetEventSink(&sink); }
    ~SinkInstalled() { m_backend.SetEventSink(nullptr); }
    SinkInstalled(const SinkInstalled&) = delete;
    SinkInstalled& operator=(const SinkInstalled&) = delete;

private:
    X11Backend& m_backend;
};

// Records exposures for the painting tests; input goes nowhere.
class ExposureSink final : public IX11EventSink
{
public:
    void Key(WindowHandle, const KeyInput&) override {}
    void Pointer(WindowHandle, const PointerInput&) override {}
    void Exposed(WindowHandle window, int, int, int, int) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_exposures[window];
        m_changed.notify_all();
    }
    void CloseRequested(WindowHandle) override {}
    void FocusChanged(WindowHandle, bool) override {}
    void HostWindowGone(WindowHandle) override {}
    void GeometryChanged(WindowHandle, const Rect&) override {}
    void ForeignChildCreated(WindowHandle parent, unsigned long xid) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_foreign.emplace_back(parent, xid);
        m_changed.notify_all();
    }

    std::optional<std::pair<WindowHandle, unsigned long>> WaitForeignChild()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_changed.wait_for(lock, Testing::kXvfbPatience, [&] { return !m_foreign.empty(); }))
        {
            return std::nullopt;
        }
        return m_foreign.front();
    }

    int Exposures(WindowHandle window)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_exposures[window];
    }
    bool WaitBeyond(WindowHandle window, int count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, Testing::kXvfbPatience, [&] { return m_exposures[window] > count; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::unordered_map<WindowHandle, int> m_exposures;
    std::vector<std::pair<WindowHandle, unsigned long>> m_foreign;
};

bool AllPixelsAre(const std::vector<std::uint32_t>& pixels, std::uint32_t colour)
{
    return !pixels.empty() &&
           std::all_of(pixels.begin(), pixels.end(), [colour](std::uint32_t pixel) { return pixel == colour; });
}

// An uncovered window and its child: a back buffer that holds the picture
// shows it again with one copy for the whole tree, asking nobody to paint;
// a window never painted is told, once per X window however many parts.
TEST_F(X11WindowsTest, UncoveredWindowsComeBackFromTheBackBufferInOneCopyElseAreToldOnce)
{
    struct Case
    {
        const char* name;
        bool painted;
    };
    const Case cases[] = {{"painted before", true}, {"never painted", false}};
    int x = 300;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ExposureSink sink;
        const SinkInstalled installed(*m_backend, sink);
        const WindowHandle window = MakeShown(NewProbe(), x, 300, 64, 48);
        const WindowHandle child = MakeShown(NewProbe(), 10, 10, 20, 20, window);
        const Rect onScreen{x, 300, x + 64, 300 + 48};
        x += 100;

        X11PaintBuffer* buffer = m_backend->PaintBuffer(window);
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(m_backend->PaintBuffer(child), nullptr);
        if (c.painted)
        {
            cairo_t* cr = cairo_create(buffer->Surface());
            cairo_set_source_rgb(cr, 1, 0, 0);
            cairo_paint(cr);
            cairo_destroy(cr);
            ASSERT_TRUE(m_backend->Present(window, 0, 0, 64, 48));
        }
        // What the first showing brought is handled before the count starts.
        ASSERT_TRUE(m_backend->Connection().WaitUntilHandled(Testing::kXvfbPatience));
        const int windowBefore = sink.Exposures(window);
        const int childBefore = sink.Exposures(child);
        const std::uint64_t presentsBefore = m_backend->ExposurePresents(window);

        Testing::CoverAndUncover(m_client, Rect{onScreen.left - 10, onScreen.top - 10, onScreen.right + 10,
                                       onScreen.bottom + 10});
        // What the uncover brings is waited for without a round trip on the
        // back end's connection, which could split the exposures over two
        // reads; then everything is handled before the counts are read.
        if (c.painted)
        {
            // The screen shows the whole picture again, the child's part too.
            EXPECT_TRUE(Testing::PollUntil(
                [&] { return AllPixelsAre(HalvaneTests::CaptureRoot(m_client, onScreen).pixels, 0xFF0000u); }));
        }
        else
        {
            EXPECT_TRUE(sink.WaitBeyond(window, windowBefore));
            EXPECT_TRUE(sink.WaitBeyond(child, childBefore));
        }
        ASSERT_TRUE(m_backend->Connection().WaitUntilHandled(Testing::kXvfbPatience));
        // A loaded server may send the two X windows' exposures in separate
        // writes, each then shown again on its own: never more than once each.
        const std::uint64_t presents = m_backend->ExposurePresents(window) - presentsBefore;
        if (c.painted)
        {
            EXPECT_GE(presents, 1u);
            EXPECT_LE(presents, 2u);
        }
        else
        {
            EXPECT_EQ(presents, 0u);
        }
        EXPECT_EQ(sink.Exposures(window), windowBefore + (c.painted ? 0 : 1));
        EXPECT_EQ(sink.Exposures(child), childBefore + (c.painted ? 0 : 1));
    }
}

TEST_F(X11WindowsTest, AWindowAnotherClientMakesInsideOursIsReported)
{
    ExposureSink sink;
    const SinkInstalled installed(*m_backend, sink);
    Probe& probe = NewProbe();
    const WindowHandle window = Make(probe);
    // Our own child is no foreign window.
    Make(NewProbe(), window);
    const ::Window foreign = XCreateSimpleWindow(m_client, m_backend->NativeWindow(window), 0, 0, 10, 10, 0, 0, 0);
    XSync(m_client, False);
    const auto reported = sink.WaitForeignChild();
    ASSERT_TRUE(reported) << "never reported";
    EXPECT_EQ(reported->first, window);
    EXPECT_EQ(reported->second, foreign);
}

// A sink whose first exposure call holds the reader until the case lets it
// go.
class HoldingSink final : public IX11EventSink
{
public:
    void Key(WindowHandle, const KeyInput&) override {}
    void Pointer(WindowHandle, const PointerInput&) override {}
    void Exposed(WindowHandle, int, int, int, int) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_entered)
        {
            return;
        }
        m_entered = true;
        m_changed.notify_all();
        m_changed.wait_for(lock, Testing::kXvfbPatience, [this] { return m_released; });
    }
    void CloseRequested(WindowHandle) override {}
    void FocusChanged(WindowHandle, bool) override {}
    void HostWindowGone(WindowHandle) override {}
    void ForeignChildCreated(WindowHandle, unsigned long) override {}
    void GeometryChanged(WindowHandle, const Rect&) override {}

    bool WaitEntered()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, Testing::kXvfbPatience, [this] { return m_entered; });
    }
    void Release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_entered = false;
    bool m_released = false;
};

// Whoever replaces the sink may destroy the old one at once: the replacement
// waits for a call the reader is making on it.
TEST_F(X11WindowsTest, ReplacingTheSinkWaitsForTheCallInProgress)
{
    HoldingSink sink;
    const SinkInstalled installed(*m_backend, sink);
    const WindowHandle window = MakeShown(NewProbe(), 640, 40, 30, 30);
    XClearArea(m_client, m_backend->NativeWindow(window), 0, 0, 5, 5, True);
    XSync(m_client, False);
    ASSERT_TRUE(sink.WaitEntered()) << "no exposure reached the sink";

    std::atomic<bool> replaced{false};
    std::thread replacer([&] {
        m_backend->SetEventSink(nullptr);
        replaced.store(true);
    });
    // While the call is held the replacement must not return. It is given
    // half a second to do so wrongly before the call may end; returning
    // right, it never does, so a slow machine cannot fail the case.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (!replaced.load() && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const bool replacedDuringCall = replaced.load();
    sink.Release();
    replacer.join();
    EXPECT_FALSE(replacedDuringCall) << "the sink could be destroyed while the reader was in it";
}

TEST_F(X11WindowsTest, CaptureIsAPointerGrabAndARefusedGrabFails)
{
    Probe& probe = NewProbe();
    const WindowHandle hidden = Make(probe);
    EXPECT_FALSE(m_backend->GrabPointer(hidden)) << "an unmapped window cannot take the pointer";

    const WindowHandle window = MakeShown(probe, 600, 400, 50, 50);
    ASSERT_EQ(m_system.SetCapture(window), WindowHandle());
    ASSERT_EQ(m_system.GetCapture(), window);
    PointerTo(10, 10);
    const auto movedOutside = [&] {
        const auto log = probe.Log();
        return std::any_of(log.begin(), log.end(), [&](const ::Platform::Windowing::Testing::Received& r) {
            return r.window == window && r.id == WM_MOUSEMOVE && r.lParam == MakeWordPair(10 - 600, 10 - 400);
        });
    };
    EXPECT_TRUE(Testing::PumpUntilOrLate(m_heartbeat, movedOutside)) << "no move outside the captured window";
    EXPECT_TRUE(m_system.ReleaseCapture());

    // Another client holds the pointer: our grab is refused, not fatal.
    const ::Window other = XCreateSimpleWindow(m_client, DefaultRootWindow(m_client), 0, 0, 10, 10, 0, 0, 0);
    XMapWindow(m_client, other);
    WaitViewable(other);
    ASSERT_EQ(XGrabPointer(m_client, other, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, kXNone, kXNone,
                           CurrentTime),
              GrabSuccess);
    XSync(m_client, False);
    EXPECT_FALSE(m_backend->GrabPointer(window));
    EXPECT_EQ(m_system.SetCapture(window), WindowHandle());
    EXPECT_EQ(m_system.GetCapture(), WindowHandle()) << "a refused grab is no capture";
    XUngrabPointer(m_client, CurrentTime);
    XDestroyWindow(m_client, other);
    XSync(m_client, False);
}

TEST_F(X11WindowsTest, SendsFromOtherThreadsMixWithPumpedXEvents)
{
    Probe& probe = NewProbe();
    const WindowHandle window = MakeShown(probe, 700, 100, 40, 40);
    constexpr int kSends = 200;
    constexpr MessageId kFromThread = WM_USER + 7;
    std::thread sender([this, window] {
        for (int index = 0; index < kSends; ++index)
        {
            m_system.Send(window, kFromThread, static_cast<WParam>(index), 0);
        }
    });
    std::thread mover([] {
        ::Display* client = XOpenDisplay(HalvaneTests::CXvfbEnvironment::Display());
        for (int step = 0; step < 100; ++step)
        {
            XTestFakeMotionEvent(client, 0, 705 + step % 30, 105 + step % 30, CurrentTime);
        }
        XSync(client, False);
        XCloseDisplay(client);
    });
    mover.join();
    // The reader thread brings the moves in its own time: both kinds are
    // waited for.
    EXPECT_TRUE(Testing::PumpUntilOrLate(
        m_heartbeat, [&] { return probe.Count(kFromThread) >= kSends && probe.Count(WM_MOUSEMOVE) > 0; }));
    sender.join();

    // Each thread's messages keep their order.
    WParam expected = 0;
    for (const ::Platform::Windowing::Testing::Received& received : probe.Log())
    {
        if (received.id == kFromThread)
        {
            EXPECT_EQ(received.wParam, expected++);
        }
    }
    EXPECT_EQ(expected, WParam{kSends});
    EXPECT_GT(probe.Count(WM_MOUSEMOVE), 0u);
}

TEST_F(X11WindowsTest, AnXErrorIsAFailedCallNotTheProcessEnd)
{
    X11Connection& connection = m_backend->Connection();
    const std::uint64_t errorsBefore = connection.ErrorCount();
    {
        X11Connection::ErrorTrap trap(connection);
        XMapWindow(connection.Display(), 0x3FFFFFF);
        EXPECT_TRUE(trap.Failed());
        EXPECT_EQ(trap.ErrorCode(), BadWindow);
    }
    // Untrapped, it is only recorded. The reader thread may be the one that
    // read it off the connection, and still be in the error handler when
    // the round trip is back: the count is waited for.
    XMapWindow(connection.Display(), 0x3FFFFFE);
    XSync(connection.Display(), False);
    EXPECT_TRUE(Testing::PollUntil([&] { return connection.ErrorCount() > errorsBefore + 1; }));
    {
        X11Connection::ErrorTrap trap(connection);
        XSync(connection.Display(), False);
        EXPECT_FALSE(trap.Failed()) << "an earlier error leaked into a later trap";
    }
    // Calls on a window that is gone fail cleanly.
    EXPECT_FALSE(m_backend->SetNativeGeometry(WindowHandle::FromValue(~0ull), 0, 0, 1, 1));
}

TEST_F(X11WindowsTest, CursorsBecomeXCursors)
{
    Probe& probe = NewProbe();
    const WindowHandle window = Make(probe);
    EXPECT_TRUE(m_backend->SetCursor(window, GetSystemCursor(1)));
    const CursorHandle image = CreateImageCursor(2, 2, 1, 1, {0xFF000000u, 0xFFFFFFFFu, 0u, 0x80808080u});
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(m_backend->SetCursor(window, image));
    EXPECT_TRUE(m_backend->SetCursor(window, nullptr));
    DestroyCursor(image);
}

TEST_F(X11WindowsTest, TopLevelHintsNeedNoWindowManager)
{
    Probe& probe = NewProbe();
    const WindowHandle owner = Make(probe);
    const WindowHandle tool = Make(NewProbe());
    X11Backend::TopLevelHints hints;
    hints.owner = owner;
    hints.tool = true;
    hints.topmost = true;
    ASSERT_TRUE(m_backend->SetTopLevelHints(tool, hints));
    ::Window transientFor = 0;
    ASSERT_TRUE(XGetTransientForHint(m_client, m_backend->NativeWindow(tool), &transientFor));
    EXPECT_EQ(transientFor, m_backend->NativeWindow(owner));

    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(m_client, m_backend->NativeWindow(tool), XInternAtom(m_client, "_NET_WM_STATE", False),
                                 0, 4, False, XA_ATOM, &type, &format, &items, &after, &data),
              Success);
    ASSERT_EQ(items, 1u);
    EXPECT_EQ(reinterpret_cast<const long*>(data)[0],
              static_cast<long>(XInternAtom(m_client, "_NET_WM_STATE_ABOVE", False)));
    XFree(data);

    hints = {};
    hints.popup = true;
    ASSERT_TRUE(m_backend->SetTopLevelHints(tool, hints));
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(m_client, m_backend->NativeWindow(tool), &attributes));
    EXPECT_TRUE(attributes.override_redirect);
}

TEST_F(X11WindowsTest, EmbeddedInAHostWindowOfAnotherClient)
{
    const ::Window host = XCreateSimpleWindow(m_client, DefaultRootWindow(m_client), 400, 50, 200, 150, 0, 0, 0);
    XMapWindow(m_client, host);
    XSync(m_client, False);

    Probe& probe = NewProbe();
    const WindowHandle editor = Make(probe);
    ASSERT_TRUE(m_backend->EmbedInHost(editor, host));
    ASSERT_TRUE(m_backend->SetNativeGeometry(editor, 10, 10, 50, 40));
    const ::Window xid = m_backend->NativeWindow(editor);
    WaitViewable(xid);

    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    ASSERT_TRUE(XQueryTree(m_client, xid, &root, &parent, &children, &count));
    XFree(children);
    EXPECT_EQ(parent, host);
    const Atom xembedInfo = XInternAtom(m_client, "_XEMBED_INFO", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(m_client, xid, xembedInfo, 0, 2, False, AnyPropertyType, &type, &format, &items,
                                 &after, &data),
              Success);
    ASSERT_EQ(items, 2u);
    EXPECT_EQ(reinterpret_cast<const long*>(data)[1] & 1, 1);
    XFree(data);

    // Painted at (10, 10) of the host's picture.
    cairo_t* cr = cairo_create(m_backend->PaintBuffer(editor)->Surface());
    cairo_set_source_rgb(cr, 0, 1, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    ASSERT_TRUE(m_backend->Present(editor, 0, 0, 50, 40));
    XSync(m_backend->Connection().Display(), False);
    XImage* image = XGetImage(m_client, host, 0, 0, 200, 150, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(XGetPixel(image, 10, 10) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(XGetPixel(image, 59, 49) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(XGetPixel(image, 9, 9) & 0xFFFFFF, 0u);
    XDestroyImage(image);

    // The host hands over the keyboard, then types.
    Testing::SendXEmbed(m_client, xid, 4); // XEMBED_FOCUS_IN
    PumpUntilReceived(editor, probe, WM_SETFOCUS);
    Tap(XK_b);
    PumpUntilReceived(editor, probe, WM_KEYUP);
    EXPECT_EQ(probe.Count(WM_KEYDOWN), 1u);

    // The host goes, and the editor with it; the host is never ours to destroy.
    XDestroyWindow(m_client, host);
    XSync(m_client, False);
    PumpUntilReceived(editor, probe, WM_NCDESTROY);
    const std::vector<MessageId> ids = probe.Ids();
    const auto destroy = std::find(ids.begin(), ids.end(), WM_DESTROY);
    ASSERT_NE(destroy, ids.end());
    EXPECT_EQ(ids.back(), WM_NCDESTROY);
    EXPECT_FALSE(m_system.IsWindow(editor));
}

TEST_F(X11WindowsTest, MessageBoxButtonClickedAnswersItsIndex)
{
    X11MessageBoxSink& boxes = m_backend->MessageBoxes();
    std::promise<std::pair<::Window, X11MessageBoxSink::Layout>> shown;
    boxes.SetShownObserver([&shown](::Window window, const X11MessageBoxSink::Layout& layout) {
        shown.set_value({window, layout});
    });
    MessageBoxRequest request;
    request.title = "Question";
    request.text = "Keep the change?";
    request.buttons = {"Yes", "No"};
    std::future<int> answer = std::async(std::launch::async, [&boxes, &request] { return boxes.Show(request); });

    const auto [box, layout] = shown.get_future().get();
    boxes.SetShownObserver(nullptr);
    WaitViewable(box);
    int rootX = 0;
    int rootY = 0;
    ::Window childReturn = 0;
    XTranslateCoordinates(m_client, box, DefaultRootWindow(m_client), 0, 0, &rootX, &rootY, &childReturn);
    const auto& second = layout.buttons[1];
    PointerTo(rootX + second.x + second.width / 2, rootY + second.y + second.height / 2);
    Button(1, true);
    Button(1, false);
    EXPECT_EQ(answer.get(), 1);
}

TEST_F(X11WindowsTest, MessageBoxReturnChoosesTheFocusedButtonAndEscapeNone)
{
    X11MessageBoxSink& boxes = m_backend->MessageBoxes();
    for (const KeySym keysym : {XK_Return, XK_Escape})
    {
        std::promise<::Window> shown;
        boxes.SetShownObserver(
            [&shown](::Window window, const X11MessageBoxSink::Layout&) { shown.set_value(window); });
        MessageBoxRequest request;
        request.text = "Proceed?";
        std::future<int> answer = std::async(std::launch::async, [&boxes, &request] { return boxes.Show(request); });
        const ::Window box = shown.get_future().get();
        boxes.SetShownObserver(nullptr);
        WaitViewable(box);
        XSetInputFocus(m_client, box, RevertToParent, CurrentTime);
        Tap(keysym);
        EXPECT_EQ(answer.get(), keysym == XK_Return ? 0 : -1);
    }
}

// A box shown before any window of the program had the keyboard (a first-run
// question without a window manager): once answered, its owner has it, so
// the program's keys work.
TEST_F(X11WindowsTest, MessageBoxLeavesTheFocusToItsOwnerWhenNoWindowHadIt)
{
    Probe& probe = NewProbe();
    const WindowHandle owner = MakeShown(probe, 100, 100, 120, 80);
    XSetInputFocus(m_client, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(m_client, False);
    X11MessageBoxSink& boxes = m_backend->MessageBoxes();
    std::promise<::Window> shown;
    boxes.SetShownObserver([&shown](::Window window, const X11MessageBoxSink::Layout&) { shown.set_value(window); });
    MessageBoxRequest request;
    request.text = "Configure?";
    request.owner = owner;
    std::future<int> answer = std::async(std::launch::async, [&boxes, &request] { return boxes.Show(request); });
    const ::Window box = shown.get_future().get();
    boxes.SetShownObserver(nullptr);
    WaitViewable(box);
    XSetInputFocus(m_client, box, RevertToParent, CurrentTime);
    Tap(XK_Escape);
    EXPECT_EQ(answer.get(), -1);
    ::Window focused = 0;
    int revert = 0;
    XGetInputFocus(m_client, &focused, &revert);
    EXPECT_EQ(focused, m_backend->NativeWindow(owner));
}

// With a descriptor watched GetNext waits in a poll: X input the back end's
// reader brings in still wakes it, and so does a write from another thread.
// No heartbeat: each wait ends on its event or the watchdog.
TEST_F(X11WindowsTest, AWatchedDescriptorAndXInputBothWakeTheWait)
{
    Probe& probe = NewProbe();
    const WindowHandle window = MakeShown(probe, 420, 40, 120, 80);
    int ends[2] = {-1, -1};
    ASSERT_EQ(::pipe2(ends, O_NONBLOCK | O_CLOEXEC), 0);
    constexpr MessageId kX11PipeReadable = WM_USER + 9;
    ASSERT_TRUE(m_system.WatchDescriptor(window, ends[0], kX11PipeReadable));
    probe.SetHandler([&](WindowHandle, MessageId id, WParam, LParam) -> std::optional<LResult> {
        if (id == kX11PipeReadable)
        {
            char byte = 0;
            while (::read(ends[0], &byte, 1) > 0)
            {
            }
        }
        return std::nullopt;
    });

    PointerTo(470, 70);
    ::Platform::Windowing::Testing::PumpUntil([&] { return probe.Count(WM_MOUSEMOVE) >= 1; });
    std::thread writer([&ends] { EXPECT_EQ(::write(ends[1], "x", 1), 1); });
    ::Platform::Windowing::Testing::PumpUntil([&] { return probe.Count(kX11PipeReadable) >= 1; });
    writer.join();
    for (const ::Platform::Windowing::Testing::Received& received : probe.Log())
    {
        if (received.id == kX11PipeReadable)
        {
            EXPECT_EQ(received.thread, std::this_thread::get_id());
        }
    }
    EXPECT_TRUE(m_system.UnwatchDescriptor(window, ends[0]));
    ::close(ends[0]);
    ::close(ends[1]);
}

} // namespace
} // namespace Platform::Windowing::X11
