/*
 * Feeds pointer, key, wheel, geometry and close input to the window system and checks which
 * messages the windows get, in which order and with which parameters. The Input calls mostly just
 * queue an event; it is routed and turned into messages when the owner thread takes it in Pump()
 * or PumpUntil(), and the probes log what arrives. Tests therefore set up windows and focus, bring
 * input in, pump, and then filter the log with Only() and IdsOf(). Keys, capture, focus and
 * pointer position belong to the window system, so the fixture puts them back after each test.
 */
#include "Platform/Windowing/Headless/HeadlessBackend.h"

#include "Platform/Windowing/InputEvents.h"
#include "Platform/Windowing/VirtualKeys.h"
#include "Platform/Windowing/WindowBackendChoice.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowingTestSupport.h"

#include <string>
#include <thread>

namespace Platform::Windowing::Testing
{
namespace
{

const bool g_inputHeadlessInstalled = InstallWindowBackend(&HeadlessBackend::Create);

constexpr const char* kDoubleClickClass = "HalvaneTestDoubleClickProbe";

// Top-level windows at known places; one probe may serve several windows so
// that their messages land in one log, in order.
class WindowInput : public WindowingTest
{
protected:
    void SetUp() override
    {
        WindowingTest::SetUp();
        ASSERT_NE(m_system.Backend(), nullptr);
        WindowClass doubleClicks{kDoubleClickClass, &ProbeProcedure};
        // This style is what lets a second press arrive as WM_LBUTTONDBLCLK; without it the press
        // stays an ordinary WM_LBUTTONDOWN.
        doubleClicks.style = CS_DBLCLKS;
        ASSERT_TRUE(m_system.RegisterWindowClass(doubleClicks));
    }

    void TearDown() override
    {
        // Capture, focus and activation decide where input goes, so they are given up before the
        // windows that may hold them are destroyed.
        m_system.ReleaseCapture();
        m_system.SetFocus({});
        m_system.SetActiveWindow({});
        // Only top-level windows are listed here, as children go with their parents. Some tests
        // have already destroyed theirs, so the result is not checked.
        for (const WindowHandle window : m_own)
        {
            m_system.DestroyWindow(window);
        }
        // Leave no key down for the next test.
        for (const VirtualKey key : {VK_SHIFT, VK_MENU, VK_CONTROL, VK_LSHIFT})
        {
            // A negative value means the high bit is set, that is, the key is down. A release is
            // sent only then, so that no stray key-up is queued.
            if (m_system.GetAsyncKeyState(key) < 0)
            {
                KeyInput up;
                up.key = key;
                up.down = false;
                m_system.InputKey(up);
            }
        }
        // Parks the pointer far from the windows, so that the next test does not begin with it
        // over one of its own. The queue is drained afterwards to discard what this move and the
        // releases above have left.
        m_system.InputPointerMove(Point{-5000, -5000}, 0);
        DrainQueue();
        WindowingTest::TearDown();
        EXPECT_TRUE(m_system.UnregisterWindowClass(kDoubleClickClass));
    }

    // The rectangle is in screen coordinates for a top-level window and relative to the parent's
    // client area for a child: a child at 5, 6 in a parent at 100, 100 lies at 105, 106. A style
    // of 0 makes the window hidden. Only windows without a parent are kept for TearDown.
    WindowHandle MakeAt(Probe& probe, Rect rect, WindowHandle parent = {}, const char* className = kProbeClass,
                        std::uint32_t style = WS_VISIBLE)
    {
        const WindowHandle window = MakeWindowAt(className, &probe, rect, parent, style);
        if (!parent)
        {
            m_own.push_back(window);
        }
        return window;
    }

    // Takes, translates and dispatches until the queue is empty.
    void Pump()
    {
        Message message;
        while (m_system.Peek(message, PeekMode::Remove))
        {
            // Translating a key-down queues its character message, which a later turn of this loop
            // takes. The character therefore follows the key-down in the log and comes before the
            // key-up.
            m_system.TranslateMessage(message);
            m_system.Dispatch(message);
        }
    }

    // Keeps the order and the repeats of the log, whatever the order of the ids. Tests filter
    // because windows also receive messages that the test is not about, such as hit tests and
    // activation.
    static std::vector<Received> Only(const std::vector<Received>& log, std::vector<MessageId> ids)
    {
        std::vector<Received> kept;
        for (const Received& received : log)
        {
            if (std::find(ids.begin(), ids.end(), received.id) != ids.end())
            {
                kept.push_back(received);
            }
        }
        return kept;
    }

    static std::vector<MessageId> IdsOf(const std::vector<Received>& log)
    {
        std::vector<MessageId> ids;
        for (const Received& received : log)
        {
            ids.push_back(received.id);
        }
        return ids;
    }

    // Queues a press and, 10 ms later, a release at the same screen point. The time is the input's
    // own and not the clock's, so double-click timing is tested without waiting.
    void Click(Point at, std::uint32_t timeMs)
    {
        ASSERT_TRUE(m_system.InputPointerButton(at, PointerButton::Left, true, timeMs));
        ASSERT_TRUE(m_system.InputPointerButton(at, PointerButton::Left, false, timeMs + 10));
    }

    void Key(VirtualKey key, bool down, std::uint8_t scanCode = 0)
    {
        KeyInput input;
        input.key = key;
        input.down = down;
        input.scanCode = scanCode;
        m_system.InputKey(input);
    }

    std::vector<WindowHandle> m_own;
};

const std::vector<MessageId> kButtonIds{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK};

TEST_F(WindowInput, TwoClicksMakeADoubleClickOnlyForClassesThatAskAndWithinTimeAndDistance)
{
    struct Case
    {
        const char* className;
        std::uint32_t secondClickMs;
        std::int32_t secondClickDx;
        std::vector<MessageId> expected;
    };
    // Only the first case meets all the conditions: the class asks, the presses are 200 ms apart
    // and at the same point. The others each break one: the class does not ask, the gap is 200 ms
    // over the limit, or the second press is 10 pixels away. A double click replaces the second
    // press only; its release still comes.
    const Case cases[] = {
        {kDoubleClickClass, 200, 0, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
        {kProbeClass, 200, 0, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
        {kDoubleClickClass, 200 + WindowSystem::kDoubleClickTimeMs, 0,
         {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
        {kDoubleClickClass, 200, 10, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.className) + " after " + std::to_string(c.secondClickMs) + " ms");
        Probe& probe = NewProbe();
        const WindowHandle window = MakeAt(probe, Rect{100, 100, 300, 300}, {}, c.className);
        Click(Point{150, 150}, 100);
        Click(Point{150 + c.secondClickDx, 150}, 100 + c.secondClickMs);
        Pump();
        const auto clicks = Only(probe.Log(), kButtonIds);
        EXPECT_EQ(IdsOf(clicks), c.expected);
        ASSERT_FALSE(clicks.empty());
        // The window's corner is at 100, 100, so the screen point 150, 150 becomes 50, 50.
        EXPECT_EQ(PointFromParam(clicks.front().lParam), (Point{50, 50})) << "client coordinates";
        // The next case puts its window at the same place, so this one must not stay there to take
        // the clicks.
        m_system.DestroyWindow(window);
    }
}

TEST_F(WindowInput, AThirdQuickClickStartsOver)
{
    Probe& probe = NewProbe();
    MakeAt(probe, Rect{0, 0, 100, 100}, {}, kDoubleClickClass);
    Click(Point{10, 10}, 0);
    Click(Point{10, 10}, 100);
    // This press is only 100 ms after the second, but the second was used up by the double click,
    // so it comes as a plain WM_LBUTTONDOWN that could begin a new pair.
    Click(Point{10, 10}, 200);
    Pump();
    EXPECT_EQ(IdsOf(Only(probe.Log(), kButtonIds)),
              (std::vector<MessageId>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP, WM_LBUTTONDOWN,
                                      WM_LBUTTONUP}));
}

// Another program's window inside ours comes in as input and is made on the
// owner thread as a visible child of the built-in imported class.
TEST_F(WindowInput, AForeignChildIsImportedOnTheOwnerThread)
{
    Probe& probe = NewProbe();
    const WindowHandle parent = MakeAt(probe, Rect{100, 100, 200, 200});
    ASSERT_TRUE(m_system.InputForeignChild(parent, Rect{5, 6, 35, 26}, 0x1234));
    EXPECT_FALSE(m_system.GetWindow(parent, GW_CHILD)) << "made when the owner takes its input";
    Pump();
    const WindowHandle imported = m_system.GetWindow(parent, GW_CHILD);
    ASSERT_TRUE(imported);
    EXPECT_EQ(m_system.ClassName(imported), WindowSystem::kImportedWindowClass);
    EXPECT_TRUE(m_system.IsWindowVisible(imported));
    Rect rect;
    ASSERT_TRUE(m_system.GetWindowRect(imported, rect));
    // The rectangle given was relative to the parent: 5, 6, 35, 26 moved by the parent's corner at
    // 100, 100.
    EXPECT_EQ(rect, (Rect{105, 106, 135, 126}));
    EXPECT_FALSE(m_system.InputForeignChild(WindowHandle::FromValue(0xBAD), Rect{0, 0, 1, 1}, 0x99))
        << "no window, no import";
}

// A window put into a host window elsewhere on the screen hears of its new
// place only when its owner takes the move; a click the display gave it
// before that, where it now lies, still reaches it there, and a button the
// display names no window for is dropped as before.
TEST_F(WindowInput, AClickOnAWindowWhoseMoveIsStillQueuedReachesItWhereItNowLies)
{
    struct Case
    {
        const char* what;
        bool wheel;
        bool withSource;
    };
    const Case cases[] = {
        {"a click the display gave the window", false, true},
        {"the wheel the display gave the window", true, true},
        {"a click of no known window", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Probe& probe = NewProbe();
        const WindowHandle window = MakeAt(probe, Rect{0, 0, 80, 20});
        // The move is only queued, so until Pump() the window is still known to be at 0, 0, 80, 20
        // and the point below would miss it. Only the source names it as the target. The move is
        // taken before the click, which is why the click comes out as 40, 10, that is 440 - 400
        // and 310 - 300.
        ASSERT_TRUE(m_system.InputNativeGeometry(window, Rect{400, 300, 480, 320}));
        const Point at{440, 310};
        const WindowHandle source = c.withSource ? window : WindowHandle();
        const bool taken = c.wheel ? m_system.InputPointerWheel(at, WHEEL_DELTA, false, 0, source)
                                   : m_system.InputPointerButton(at, PointerButton::Left, true, 0, source);
        EXPECT_EQ(taken, c.withSource);
        // A wheel turn has no release, but a press needs one, or the button would still be held
        // when the next case begins.
        if (!c.wheel)
        {
            m_system.InputPointerButton(at, PointerButton::Left, false, 10, source);
        }
        Pump();
        Rect rect;
        ASSERT_TRUE(m_system.GetWindowRect(window, rect));
        EXPECT_EQ(rect, (Rect{400, 300, 480, 320}));
        const MessageId expected = c.wheel ? WM_MOUSEWHEEL : WM_LBUTTONDOWN;
        const auto received = Only(probe.Log(), {expected});
        ASSERT_EQ(received.size(), c.withSource ? 1u : 0u);
        if (c.withSource)
        {
            // The wheel's position is the screen's, a click's the window's.
            EXPECT_EQ(PointFromParam(received.front().lParam), c.wheel ? at : (Point{40, 10}));
        }
        m_system.DestroyWindow(window);
    }
}

TEST_F(WindowInput, FocusMovesWithKillFocusBeforeSetFocus)
{
    Probe& probe = NewProbe();
    const WindowHandle top = MakeAt(probe, Rect{0, 0, 200, 200});
    const WindowHandle a = MakeAt(probe, Rect{0, 0, 50, 50}, top);
    const WindowHandle b = MakeAt(probe, Rect{50, 0, 100, 50}, top);
    m_system.SetFocus(a);
    // Marks the end of the log so far, because giving the focus to the first child has already
    // logged focus messages that must not be counted.
    const std::size_t before = probe.Log().size();
    EXPECT_EQ(m_system.SetFocus(b), a);
    const auto log = probe.Log();
    const auto focus = Only(std::vector<Received>(log.begin() + static_cast<std::ptrdiff_t>(before), log.end()),
                            {WM_KILLFOCUS, WM_SETFOCUS});
    ASSERT_EQ(focus.size(), 2u);
    EXPECT_EQ(focus[0].id, static_cast<MessageId>(WM_KILLFOCUS));
    EXPECT_EQ(focus[0].window, a);
    // Each of the two messages names the other window in wParam: the loser learns who gets the
    // focus, and the winner learns who had it.
    EXPECT_EQ(focus[0].wParam, b.Value());
    EXPECT_EQ(focus[1].id, static_cast<MessageId>(WM_SETFOCUS));
    EXPECT_EQ(focus[1].window, b);
    EXPECT_EQ(focus[1].wParam, a.Value());
    EXPECT_EQ(m_system.GetFocus(), b);
    EXPECT_EQ(m_system.GetActiveWindow(), top) << "focus activates its top-level window";
}

TEST_F(WindowInput, CaptureChangeTellsTheLoserAndTheCaptureGetsMovesOutsideIt)
{
    Probe& probe = NewProbe();
    const WindowHandle a = MakeAt(probe, Rect{0, 0, 100, 100});
    const WindowHandle b = MakeAt(probe, Rect{200, 0, 300, 100});
    m_system.SetCapture(a);
    EXPECT_EQ(m_system.SetCapture(b), a);
    // The first point lies over the window that lost the capture and the second over neither
    // window, yet both moves must go to the window that has it now.
    for (const Point at : {Point{50, 50}, Point{1000, 900}})
    {
        ASSERT_TRUE(m_system.InputPointerMove(at, 0));
    }
    Pump();
    const auto log = Only(probe.Log(), {WM_CAPTURECHANGED, WM_MOUSEMOVE});
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].window, a);
    EXPECT_EQ(log[0].id, static_cast<MessageId>(WM_CAPTURECHANGED));
    EXPECT_EQ(log[0].lParam, static_cast<LParam>(b.Value()));
    for (std::size_t i = 1; i < 3; ++i)
    {
        EXPECT_EQ(log[i].window, b);
        EXPECT_EQ(log[i].id, static_cast<MessageId>(WM_MOUSEMOVE));
    }
    // The window with the capture begins at 200, 0, so the screen point 50, 50 is -150, 50 there.
    // Client coordinates can be negative while the pointer is captured.
    EXPECT_EQ(PointFromParam(log[1].lParam), (Point{-150, 50})) << "relative to the capture's client area";
    EXPECT_TRUE(m_system.ReleaseCapture());
    EXPECT_EQ(m_system.GetCapture(), WindowHandle());
}

TEST_F(WindowInput, ATrackedPointerThatRestsHoversOnceAndLeavesOnce)
{
    Probe& probe = NewProbe();
    const WindowHandle window = MakeAt(probe, Rect{0, 0, 100, 100});
    // The pointer has to be over the window before tracking is asked for, otherwise the leave
    // message would be posted at once.
    ASSERT_TRUE(m_system.InputPointerMove(Point{10, 10}, 0));
    Pump();
    ASSERT_TRUE(m_system.TrackMouseEvent(window, TME_HOVER | TME_LEAVE, 1));
    ASSERT_TRUE(m_system.InputPointerMove(Point{11, 10}, 1));
    Watchdog watchdog;
    // Hovering depends on real time passing, 1 ms here, so the test waits for the message instead
    // of pumping once.
    PumpUntil([&] { return probe.Count(WM_MOUSEHOVER) == 1; });
    // One more move inside and two outside: a request that stayed in force after it was served
    // would show up as a second hover or a second leave.
    ASSERT_TRUE(m_system.InputPointerMove(Point{12, 11}, 2));
    ASSERT_TRUE(m_system.InputPointerMove(Point{500, 500}, 3));
    ASSERT_TRUE(m_system.InputPointerMove(Point{600, 500}, 4));
    Pump();
    EXPECT_EQ(probe.Count(WM_MOUSEHOVER), 1u);
    EXPECT_EQ(probe.Count(WM_MOUSELEAVE), 1u);
    const auto log = Only(probe.Log(), {WM_MOUSEHOVER, WM_MOUSELEAVE});
    EXPECT_EQ(IdsOf(log), (std::vector<MessageId>{WM_MOUSEHOVER, WM_MOUSELEAVE}));
}

// A key that no window takes any more (its focus went before it was taken)
// is dropped alone: the pointer input queued behind it still arrives.
TEST_F(WindowInput, PointerInputBehindAnUntakenKeyStillArrives)
{
    Probe& probe = NewProbe();
    const WindowHandle window = MakeAt(probe, Rect{0, 0, 100, 100});
    m_system.SetFocus(window);
    Pump();
    Key(VK_ESCAPE, false);
    // The key is already queued but not yet taken. Both the focus and the active window must go,
    // since a key without a focus window would still go to the active one.
    m_system.SetFocus({});
    m_system.SetActiveWindow({});
    ASSERT_TRUE(m_system.InputPointerMove(Point{20, 30}, 0));
    Pump();
    EXPECT_EQ(probe.Count(WM_KEYUP), 0u);
    ASSERT_EQ(probe.Count(WM_MOUSEMOVE), 1u);
    EXPECT_EQ(PointFromParam(Only(probe.Log(), {WM_MOUSEMOVE})[0].lParam), (Point{20, 30}));
}

TEST_F(WindowInput, LeaveIsPostedAtOnceWhenThePointerIsElsewhere)
{
    Probe& probe = NewProbe();
    const WindowHandle window = MakeAt(probe, Rect{0, 0, 100, 100});
    m_system.InputPointerMove(Point{900, 900}, 0);
    Pump();
    // The pointer is not over the window and does not move again, so the leave message can only
    // come from the request itself.
    ASSERT_TRUE(m_system.TrackMouseEvent(window, TME_LEAVE, HOVER_DEFAULT));
    Pump();
    EXPECT_EQ(probe.Count(WM_MOUSELEAVE), 1u);
}

TEST_F(WindowInput, ATranslatedKeyGivesKeyDownCharAndKeyUp)
{
    Probe& probe = NewProbe();
    const WindowHandle window = MakeAt(probe, Rect{0, 0, 100, 100});
    m_system.SetFocus(window);
    Key('A', true, 0x1E);
    Key('A', false, 0x1E);
    Pump();
    const auto log = Only(probe.Log(), {WM_KEYDOWN, WM_CHAR, WM_KEYUP});
    ASSERT_EQ(IdsOf(log), (std::vector<MessageId>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
    // The key messages carry the virtual key, 65 for the A key, while WM_CHAR carries the
    // character, a small a because Shift is up. In lParam the low 16 bits are the repeat count and
    // the next 8 the scan code. The release has both the previous-state and the transition bit
    // set, the first press neither.
    EXPECT_EQ(log[0].wParam, 65u);
    EXPECT_EQ(log[0].lParam & 0xFFFF, 1) << "repeat count";
    EXPECT_EQ((log[0].lParam >> 16) & 0xFF, 0x1E) << "scan code";
    EXPECT_EQ(log[0].lParam & kKeyPreviousStateBit, 0);
    EXPECT_EQ(log[1].wParam, static_cast<WParam>('a'));
    EXPECT_NE(log[2].lParam & kKeyTransitionBit, 0);
    EXPECT_NE(log[2].lParam & kKeyPreviousStateBit, 0);
}

TEST_F(WindowInput, AutoRepeatIsCountOneWithThePreviousStateBit)
{
    Probe& probe = NewProbe();
    m_system.SetFocus(MakeAt(probe, Rect{0, 0, 100, 100}));
    Key('B', true);
    // A second press without a release between them is a repeat. It stays a message of its own
    // with a count of 1, not one message with a count of 2, and is told from a first press by the
    // previous-state bit. Each of the two also gives a character.
    Key('B', true);
    Key('B', false);
    Pump();
    const auto downs = Only(probe.Log(), {WM_KEYDOWN});
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[1].lParam & 0xFFFF, 1);
    EXPECT_NE(downs[1].lParam & kKeyPreviousStateBit, 0);
    EXPECT_EQ(probe.Count(WM_CHAR), 2u);
}

TEST_F(WindowInput, AltKeysAreSystemKeysUnlessCtrlIsDown)
{
    struct Case
    {
        bool withCtrl;
        std::vector<MessageId> expected;
    };
    // With Alt alone the five messages are Alt down, F down, its character, F up and Alt up, all
    // of the system kind. With Ctrl held they are three ordinary presses and three releases, and F
    // gives no character at all.
    const Case cases[] = {
        {false, {WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSCHAR, WM_SYSKEYUP, WM_SYSKEYUP}},
        {true, {WM_KEYDOWN, WM_KEYDOWN, WM_KEYDOWN, WM_KEYUP, WM_KEYUP, WM_KEYUP}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.withCtrl ? "Ctrl+Alt" : "Alt");
        Probe& probe = NewProbe();
        const WindowHandle window = MakeAt(probe, Rect{0, 0, 100, 100});
        m_system.SetFocus(window);
        // Ctrl goes down before Alt and up after it, so it is held for every message of Alt and F.
        if (c.withCtrl)
        {
            Key(VK_CONTROL, true);
        }
        Key(VK_MENU, true);
        Key('F', true);
        Key('F', false);
        Key(VK_MENU, false);
        if (c.withCtrl)
        {
            Key(VK_CONTROL, false);
        }
        Pump();
        const auto log = Only(probe.Log(), {WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_CHAR, WM_SYSCHAR});
        EXPECT_EQ(IdsOf(log), c.expected);
        if (!c.withCtrl)
        {
            // Entry 1 is the press of F and entry 2 its character; the context bit says that Alt
            // was held.
            EXPECT_NE(log[1].lParam & kKeyContextAltBit, 0);
            EXPECT_EQ(log[2].wParam, static_cast<WParam>('f'));
        }
        m_system.DestroyWindow(window);
    }
}

TEST_F(WindowInput, TheThreadKeyStateFollowsTheMessagesTakenAndTheAsyncStateTheInput)
{
    Probe& probe = NewProbe();
    m_system.SetFocus(MakeAt(probe, Rect{0, 0, 100, 100}));
    Key(VK_SHIFT, true);
    // The two states differ here because the press has come in but no message has been taken for
    // it.
    EXPECT_LT(m_system.GetAsyncKeyState(VK_SHIFT), 0) << "live at once";
    EXPECT_GE(m_system.GetKeyState(VK_SHIFT), 0) << "not taken yet";
    Key('A', true);
    Key('A', false);
    Key(VK_SHIFT, false);
    // Check the state as each message is handled.
    std::vector<bool> shiftDownWhileHandled;
    // Returning no value leaves each message to its usual handling, so this handler only watches.
    // By the time Pump() runs, Shift has already been released in the async state; what is
    // recorded must therefore come from the messages taken so far.
    probe.SetHandler([&](WindowHandle, MessageId id, WParam, LParam) -> std::optional<LResult> {
        if (id == WM_KEYDOWN || id == WM_KEYUP || id == WM_CHAR)
        {
            shiftDownWhileHandled.push_back(m_system.GetKeyState(VK_SHIFT) < 0);
        }
        return std::nullopt;
    });
    Pump();
    // Shift down, A down, the character and A up all see Shift held, and the release of Shift sees
    // it up: a key's own message has already changed the state when it is handled.
    EXPECT_EQ(shiftDownWhileHandled, (std::vector<bool>{true, true, true, true, false}));
    const auto chars = Only(probe.Log(), {WM_CHAR});
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(chars[0].wParam, static_cast<WParam>('A'));
    EXPECT_GE(m_system.GetAsyncKeyState(VK_SHIFT), 0);

    // Caps Lock toggles on each press.
    const short toggledBefore = m_system.GetAsyncKeyState(VK_CAPITAL) & 1;
    // The low bit is the toggle. It is compared with the value found at the start, which may be on
    // or off, and the second press puts it back as it was.
    Key(VK_CAPITAL, true);
    Key(VK_CAPITAL, false);
    Pump();
    EXPECT_NE(m_system.GetKeyState(VK_CAPITAL) & 1, toggledBefore);
    Key(VK_CAPITAL, true);
    Key(VK_CAPITAL, false);
    Pump();
    EXPECT_EQ(m_system.GetKeyState(VK_CAPITAL) & 1, toggledBefore);
}

TEST_F(WindowInput, TextFromTheBackEndBecomesUtf16Chars)
{
    Probe& probe = NewProbe();
    m_system.SetFocus(MakeAt(probe, Rect{0, 0, 100, 100}));
    KeyInput key;
    key.key = VK_OEM_7;
    // The first character is one UTF-16 unit. The second lies above 0xFFFF and becomes a surrogate
    // pair: 0x1F600 less 0x10000 is 0xF600, whose upper ten bits give 0xD83D and lower ten 0xDE00.
    // That makes three WM_CHAR messages.
    key.text = u"\u00e9\U0001F600";
    key.hasText = true;
    m_system.InputKey(key);
    Pump();
    const auto chars = Only(probe.Log(), {WM_CHAR});
    ASSERT_EQ(chars.size(), 3u);
    EXPECT_EQ(chars[0].wParam, 0xE9u);
    EXPECT_EQ(chars[1].wParam, 0xD83Du);
    EXPECT_EQ(chars[2].wParam, 0xDE00u);
}

TEST_F(WindowInput, KeysWithoutFocusGoToTheActiveWindowAndADisabledFocusGetsNone)
{
    Probe& probe = NewProbe();
    const WindowHandle window = MakeAt(probe, Rect{0, 0, 100, 100});
    m_system.SetActiveWindow(window);
    // No window has the focus at this point, so the key falls to the active window.
    Key('C', true);
    Pump();
    EXPECT_EQ(probe.Count(WM_KEYDOWN), 1u);
    m_system.SetFocus(window);
    m_system.EnableWindow(window, false);
    EXPECT_EQ(m_system.GetFocus(), WindowHandle()) << "a window disabled loses the focus";
    // Made active again so that the release has a window it could fall to; it is still dropped,
    // because that window is disabled.
    m_system.SetActiveWindow(window);
    Key('C', false);
    Pump();
    EXPECT_EQ(probe.Count(WM_KEYUP), 0u);
    m_system.EnableWindow(window, true);
}

TEST_F(WindowInput, InputLeftForADestroyedWindowDoesNotDisturbLaterInput)
{
    Probe& gone = NewProbe();
    const WindowHandle first = MakeAt(gone, Rect{0, 0, 100, 100});
    m_system.SetFocus(first);
    Click(Point{5, 5}, 0);
    Key('D', true);
    // Nothing has been pumped since the click and the key, so both are still queued when their
    // window goes.
    m_system.DestroyWindow(first);
    Probe& probe = NewProbe();
    const WindowHandle second = MakeAt(probe, Rect{0, 0, 100, 100});
    m_system.SetFocus(second);
    Key('E', true);
    Click(Point{6, 6}, 1000);
    Pump();
    // Input is routed when taken: what was aimed at the first window goes to
    // what is under the pointer, and to the focus, by then.
    const auto log = Only(probe.Log(), {WM_KEYDOWN, WM_LBUTTONDOWN});
    ASSERT_EQ(IdsOf(log), (std::vector<MessageId>{WM_LBUTTONDOWN, WM_KEYDOWN, WM_KEYDOWN, WM_LBUTTONDOWN}));
    EXPECT_EQ(log[1].wParam, static_cast<WParam>('D'));
    EXPECT_EQ(log[2].wParam, static_cast<WParam>('E'));
    EXPECT_EQ(gone.Count(WM_KEYDOWN), 0u);
    // TearDown releases only the modifier keys, so the letters pressed here must be released by
    // the test itself.
    Key('D', false);
    Key('E', false);
}

TEST_F(WindowInput, InputFromAnotherThreadReachesTheOwnerInOrder)
{
    // As a back end's reader thread brings events in while the GUI thread
    // runs its loop.
    Probe& probe = NewProbe();
    m_system.SetFocus(MakeAt(probe, Rect{0, 0, 100, 100}));
    Watchdog watchdog;
    std::thread reader([&] {
        // Each move has its own x, from 0 to 19, so a move that was lost, merged with another or
        // taken out of turn shows up in the checks below.
        for (std::uint32_t i = 0; i < 20; ++i)
        {
            m_system.InputPointerMove(Point{static_cast<std::int32_t>(i), 1}, i);
        }
        KeyInput key;
        key.key = 'Z';
        m_system.InputKey(key);
        key.down = false;
        m_system.InputKey(key);
    });
    // The key-up is the last event the reader sends, so once it has arrived everything before it
    // has been taken as well. The GUI thread pumps while the reader may still be adding input.
    PumpUntil([&] { return probe.Count(WM_KEYUP) == 1; });
    reader.join();
    Pump();
    const auto moves = Only(probe.Log(), {WM_MOUSEMOVE});
    ASSERT_EQ(moves.size(), 20u);
    for (std::size_t i = 0; i < moves.size(); ++i)
    {
        EXPECT_EQ(PointFromParam(moves[i].lParam).x, static_cast<std::int32_t>(i));
    }
    EXPECT_EQ(IdsOf(Only(probe.Log(), {WM_MOUSEMOVE, WM_KEYDOWN})).back(), static_cast<MessageId>(WM_KEYDOWN));
}

TEST_F(WindowInput, WindowManagerCloseEndsTheWindow)
{
    Probe& probe = NewProbe();
    const WindowHandle window = MakeAt(probe, Rect{0, 0, 100, 100});
    ASSERT_TRUE(m_system.InputCloseRequest(window));
    Pump();
    // The request comes in as a system command. The default handling of that closes the window,
    // and the default handling of WM_CLOSE destroys it, so the whole chain runs without help from
    // the probe.
    EXPECT_EQ(IdsOf(Only(probe.Log(), {WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY, WM_NCDESTROY})),
              (std::vector<MessageId>{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
    EXPECT_FALSE(m_system.IsWindow(window));
}

TEST_F(WindowInput, PaintComesAfterPostsAndBeforeTimers)
{
    Probe& probe = NewProbe();
    const WindowHandle window = MakeAt(probe, Rect{0, 0, 100, 100});
    // Takes the first paint now, so that the one counted later can only come from the invalidation
    // below.
    Pump();
    ASSERT_EQ(probe.Count(WM_PAINT), 1u) << "a window made visible is painted";
    const std::size_t before = probe.Log().size();
    // The paint is asked for before the message is posted, yet must be taken after it. The log
    // thus shows the priority of the kinds and not the order of these calls.
    m_system.InvalidateRect(window, nullptr, false);
    m_system.Post(window, WM_APP + 3, 0, 0);
    ASSERT_TRUE(m_system.StartTimer(window, 9, std::chrono::milliseconds(1)));
    Watchdog watchdog;
    PumpUntil([&] { return probe.Count(WM_TIMER) > 0; });
    // The timer would go on firing every millisecond, and the check expects exactly one tick.
    m_system.StopTimer(window, 9);
    const auto log = probe.Log();
    EXPECT_EQ(IdsOf(Only(std::vector<Received>(log.begin() + static_cast<std::ptrdiff_t>(before), log.end()),
                         {WM_APP + 3, WM_PAINT, WM_TIMER})),
              (std::vector<MessageId>{WM_APP + 3, WM_PAINT, WM_TIMER}));
}

TEST_F(WindowInput, PointerRoutingFallsThroughTransparentHitsAndSkipsDisabledWindows)
{
    Probe& parentProbe = NewProbe();
    Probe& lowerProbe = NewProbe();
    Probe& upperProbe = NewProbe();
    const WindowHandle parent = MakeAt(parentProbe, Rect{0, 0, 200, 200});
    const WindowHandle lower = MakeAt(lowerProbe, Rect{10, 10, 110, 110}, parent);
    const WindowHandle upper = MakeAt(upperProbe, Rect{10, 10, 110, 110}, parent);
    // Children go below their older siblings: put the newer one on top.
    m_system.SetWindowPos(upper, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Answering HTTRANSPARENT to the hit test passes the pointer on to the window beneath, here
    // the older sibling with the same rectangle.
    upperProbe.SetHandler([](WindowHandle, MessageId id, WParam, LParam) -> std::optional<LResult> {
        if (id == WM_NCHITTEST)
        {
            return HTTRANSPARENT;
        }
        return std::nullopt;
    });
    Click(Point{20, 20}, 0);
    Pump();
    EXPECT_EQ(upperProbe.Count(WM_LBUTTONDOWN), 0u);
    EXPECT_EQ(lowerProbe.Count(WM_LBUTTONDOWN), 1u);
    // The click is a press and a release, and each asks for the cursor once, which makes two.
    EXPECT_EQ(lowerProbe.Count(WM_SETCURSOR), 2u) << "one for each button message";
    EXPECT_EQ(parentProbe.Count(WM_SETCURSOR), 2u) << "the default asks the parent first";

    // Disabling the parent disables its children with it, so the second click reaches neither of
    // them and the counts stay at 1 and 0.
    m_system.EnableWindow(parent, false);
    EXPECT_FALSE(m_system.IsWindowEnabled(lower));
    Click(Point{20, 20}, 1000);
    Pump();
    EXPECT_EQ(lowerProbe.Count(WM_LBUTTONDOWN), 1u);
    EXPECT_EQ(parentProbe.Count(WM_LBUTTONDOWN), 0u);
    m_system.EnableWindow(parent, true);
}

// A child over the pointer takes its messages only while it is shown; the
// wheel's position stays on the screen whoever takes it.
TEST_F(WindowInput, PointerMessagesGoToTheVisibleWindowUnderThePointer)
{
    struct Case
    {
        const char* what;
        bool childShown;
        bool wheel;
        bool childTakesIt;
        Point position;
    };
    // The screen point 25, 35 is 5, 5 in the parent at 20, 30, and also in the child, which sits
    // at the parent's origin. The click position is thus the same whoever takes it, while the
    // wheel keeps 25, 35.
    const Case cases[] = {
        {"a click on a hidden child", false, false, false, Point{5, 5}},
        {"a click on a shown child", true, false, true, Point{5, 5}},
        {"the wheel on a hidden child", false, true, false, Point{25, 35}},
        {"the wheel on a shown child", true, true, true, Point{25, 35}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Probe& parentProbe = NewProbe();
        Probe& childProbe = NewProbe();
        const WindowHandle parent = MakeAt(parentProbe, Rect{20, 30, 220, 230});
        MakeAt(childProbe, Rect{0, 0, 50, 50}, parent, kProbeClass, c.childShown ? WS_VISIBLE : 0);
        const MessageId expected = c.wheel ? WM_MOUSEWHEEL : WM_LBUTTONDOWN;
        if (c.wheel)
        {
            ASSERT_TRUE(m_system.InputPointerWheel(Point{25, 35}, WHEEL_DELTA, false, 0));
        }
        else
        {
            Click(Point{25, 35}, 0);
        }
        Pump();
        // (A wheel message the child leaves to the default procedure goes on
        // to the parent.)
        const auto taken = Only((c.childTakesIt ? childProbe : parentProbe).Log(), {expected});
        ASSERT_EQ(taken.size(), 1u);
        EXPECT_EQ(PointFromParam(taken.front().lParam), c.position);
        EXPECT_EQ(childProbe.Count(expected), c.childTakesIt ? 1u : 0u);
        // The child goes with its parent, which clears the place for the next case.
        m_system.DestroyWindow(parent);
    }
}

TEST_F(WindowInput, SwappedButtonsExchangeTheMessagesButNotTheAsyncState)
{
    // A cast to a reference throws if another back end is in use, so the test cannot go on with
    // the wrong one.
    auto& backend = dynamic_cast<HeadlessBackend&>(*m_system.Backend());
    backend.SetSystemMetric(SM_SWAPBUTTON, 1);
    Probe& probe = NewProbe();
    MakeAt(probe, Rect{0, 0, 100, 100});
    m_system.InputPointerButton(Point{5, 5}, PointerButton::Left, true, 0);
    // The async state follows the physical button, so the left one reads as down although its
    // message will be WM_RBUTTONDOWN.
    EXPECT_LT(m_system.GetAsyncKeyState(VK_LBUTTON), 0);
    m_system.InputPointerButton(Point{5, 5}, PointerButton::Left, false, 1);
    Pump();
    // The metric stays set until the queue is empty. It is cleared before the checks, so that it
    // does not swap the buttons for later tests on the same back end.
    backend.ClearSystemMetrics();
    EXPECT_EQ(probe.Count(WM_RBUTTONDOWN), 1u);
    EXPECT_EQ(probe.Count(WM_LBUTTONDOWN), 0u);
}

TEST_F(WindowInput, WheelAndExtraButtonsCarryTheirWords)
{
    Probe& probe = NewProbe();
    MakeAt(probe, Rect{20, 30, 120, 130});
    m_system.InputPointerWheel(Point{25, 35}, -WHEEL_DELTA, false, 0);
    m_system.InputPointerButton(Point{25, 35}, PointerButton::Extra2, true, 0);
    m_system.InputPointerButton(Point{25, 35}, PointerButton::Extra2, false, 0);
    Pump();
    const auto log = Only(probe.Log(), {WM_MOUSEWHEEL, WM_XBUTTONDOWN});
    ASSERT_EQ(log.size(), 2u);
    // The wheel's distance is a signed value in the high word. Without the cast to 16 bits, -120
    // would read as 65416.
    EXPECT_EQ(static_cast<std::int16_t>(log[0].wParam >> 16), -WHEEL_DELTA);
    EXPECT_EQ(PointFromParam(log[0].lParam), (Point{25, 35})) << "wheel positions are on the screen";
    EXPECT_EQ(PointFromParam(log[1].lParam), (Point{5, 5})) << "button positions are in the client area";
    // The high word says which extra button changed, and the low word which buttons are held; on a
    // press the new button already counts among them.
    EXPECT_EQ(log[1].wParam >> 16, XBUTTON2);
    EXPECT_NE(log[1].wParam & MK_XBUTTON2, 0u);
}

} // namespace
} // namespace Platform::Windowing::Testing
