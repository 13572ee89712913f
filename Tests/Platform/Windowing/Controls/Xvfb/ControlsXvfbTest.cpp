/*
 * Runs edit, combo box, tab, tooltip and scroll bar scenarios against an X server, with real
 * pointer and key events in place of injected ones. Input and painting arrive asynchronously, so a
 * test acts through m_input and then calls PumpUntil with the state it expects. The parent's probe
 * logs WM_COMMAND and WM_NOTIFY for checks on what was sent, and Screen reads back root window
 * pixels for the picture comparison. Windows must be viewable before they are clicked.
 */
#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/Controls/CommonControls.h"
#include "Platform/Windowing/ScrollBarScene.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowingTestSupport.h"

#include "Support/CapturedPictureFixture.h"
#include "Support/X11TestDisplay.h"

#include <gtest/gtest.h>

// The controls on the X11 back end with real input (XTest) on the Xvfb
// display: the outcomes the headless tests check with injected input.
namespace Platform::Windowing::Controls::Testing
{
namespace
{

using Windowing::Testing::Probe;
using Windowing::Testing::Received;

// Initialized before main runs, so the back end is installed before a fixture is built. SetUp
// asserts the result.
const bool g_controlsX11Installed = HalvaneTests::InstallX11WindowBackend();

// The parent's place on the screen. XTest takes screen coordinates, so clicks add this to
// positions inside the parent.
constexpr Point kOrigin{200, 150};
constexpr WParam kHeartbeat = 0x5C1D;

class ControlsOnX11 : public Windowing::Testing::WindowingTest
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp also skips the test body, so no test runs against the wrong
        // back end or without an input connection.
        ASSERT_TRUE(g_controlsX11Installed);
        WindowingTest::SetUp();
        ASSERT_NE(m_system.Backend(), nullptr);
        ASSERT_STREQ(m_system.Backend()->Name(), "x11");
        ASSERT_TRUE(m_input.IsOpen());
        m_parentProbe = &NewProbe();
        m_parent = Windowing::Testing::MakeWindowAt(Windowing::Testing::kProbeClass, m_parentProbe,
                                                    Rect{kOrigin.x, kOrigin.y, kOrigin.x + 400, kOrigin.y + 300}, {},
                                                    WS_VISIBLE);
        // Mapping a window is asynchronous in X, and input sent before it is viewable would go to
        // whatever lies there.
        ASSERT_TRUE(m_input.WaitViewable(m_parent));
        m_heartbeat = Make(NewProbe(), {}, true);
        // Parks the pointer outside the parent, which spans 200 to 600 by 150 to 450, so no test
        // starts with it hovering over a control.
        m_input.PointerTo(1900, 1000);
    }

    void TearDown() override
    {
        // A test that stops early may leave a dropped list holding the capture or a control
        // holding the focus; both are given up before the windows go.
        m_system.ReleaseCapture();
        m_system.SetFocus({});
        m_system.DestroyWindow(m_parent);
        WindowingTest::TearDown();
    }

    WindowHandle MakeControl(const char* className, Rect rect, std::uint32_t style, const std::string& text = {})
    {
        WindowCreateInfo info;
        info.className = className;
        info.parent = m_parent;
        info.style = WS_CHILD | WS_VISIBLE | style;
        info.x = rect.left;
        info.y = rect.top;
        info.width = rect.Width();
        info.height = rect.Height();
        info.text = text;
        const WindowHandle control = m_system.CreateWindow(info);
        SetControlId(control, 3);
        return control;
    }

    // Takes, translates and dispatches until `done` holds; the heartbeat
    // keeps the loop turning and the watchdog bounds the wait.
    template <typename Done>
    void PumpUntil(Done done)
    {
        // GetNext waits for a message, so without this 10 ms timer a condition that changes
        // without one would not be looked at again.
        m_system.StartTimer(m_heartbeat, kHeartbeat, std::chrono::milliseconds(10));
        Message message;
        while (!done() && m_system.GetNext(message))
        {
            m_system.TranslateMessage(message);
            m_system.Dispatch(message);
        }
        m_system.StopTimer(m_heartbeat, kHeartbeat);
    }

    // The notification codes of the WM_COMMAND messages the parent has logged, in order of arrival
    // and counted from the start of the test.
    std::vector<std::uint32_t> Codes() const
    {
        std::vector<std::uint32_t> codes;
        for (const Received& received : m_parentProbe->Log())
        {
            if (received.id == WM_COMMAND)
                codes.push_back(CommandCode(received.wParam));
        }
        return codes;
    }

    // What the screen shows over `size` pixels from a window's client
    // corner: the root window's pixels, whatever covers or was drawn there.
    CapturedImage Screen(WindowHandle window, Point size)
    {
        CapturedImage image;
        Point origin{0, 0};
        m_system.ClientToScreen(window, origin);
        ::Display* display = static_cast<X11::X11Backend*>(m_system.Backend())->Connection().Display();
        // Sends the queued drawing requests and waits until the server has handled them, so the
        // picture includes them.
        XSync(display, False);
        XImage* shot =
            XGetImage(display, DefaultRootWindow(display), origin.x, origin.y, size.x, size.y, AllPlanes, ZPixmap);
        // Answers an image without pixels on failure; callers have to allow for that.
        if (shot == nullptr)
            return image;
        image.width = shot->width;
        image.height = shot->height;
        // Stored row by row from the top. XGetPixel gives no alpha here, so each pixel is made
        // opaque for comparison with the expected pictures.
        for (int y = 0; y < shot->height; ++y)
            for (int x = 0; x < shot->width; ++x)
                image.pixels.push_back(static_cast<std::uint32_t>(XGetPixel(shot, x, y)) | 0xFF000000u);
        XDestroyImage(shot);
        return image;
    }

    // The first member, so it is built before and destroyed after the others and bounds the whole
    // test.
    Windowing::Testing::Watchdog m_watchdog;
    HalvaneTests::CXTestInput m_input;
    WindowSystem& m_system = WindowSystem::Instance();
    Probe* m_parentProbe = nullptr;
    WindowHandle m_parent;
    WindowHandle m_heartbeat;
};

TEST_F(ControlsOnX11, TypedKeysReachTheEditsText)
{
    const WindowHandle edit = MakeControl(kEditClass, Rect{10, 10, 200, 34}, ES_AUTOHSCROLL);
    // (50, 20) in the parent lies inside the edit, which covers 10 to 200 by 10 to 34. The click
    // gives it the focus, and typing waits until that has happened.
    m_input.Click(kOrigin.x + 50, kOrigin.y + 20);
    PumpUntil([&] { return m_system.GetFocus() == edit; });
    m_input.Type("ab");
    PumpUntil([&] { return m_system.GetWindowText(edit) == "ab"; });
    EXPECT_EQ(m_system.Send(edit, WM_GETTEXTLENGTH, 0, 0), 2);
    const std::vector<std::uint32_t> codes = Codes();
    // One EN_UPDATE for each typed character.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_UPDATE), 2);
}

TEST_F(ControlsOnX11, AMousePickInTheDroppedListSelectsTheItem)
{
    const WindowHandle combo = MakeControl(kComboBoxClass, Rect{10, 60, 170, 82}, CBS_DROPDOWNLIST);
    for (const char16_t* item : {u"one", u"two", u"three"})
        m_system.Send(combo, CB_ADDSTRING, 0, reinterpret_cast<LParam>(item));
    m_input.Click(kOrigin.x + 30, kOrigin.y + 70);
    PumpUntil([&] { return m_system.Send(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; });
    // The open list holds the mouse capture, which is how the test gets its handle.
    const WindowHandle list = m_system.GetCapture();
    ASSERT_TRUE(list);
    ASSERT_TRUE(m_input.WaitViewable(list));
    Rect rect;
    Rect client;
    ASSERT_TRUE(m_system.GetWindowRect(list, rect));
    m_system.GetClientRect(list, client);
    const int row = client.Height() / 3;
    // Aims at the middle of the third row: 1 pixel of border, two whole rows, then half a row.
    // With rows of 16 pixels that is 1 + 32 + 8 = 41 below the list's top.
    m_input.Click(rect.left + 10, rect.top + 1 + 2 * row + row / 2);
    PumpUntil([&] { return m_system.Send(combo, CB_GETDROPPEDSTATE, 0, 0) == 0; });
    EXPECT_EQ(m_system.Send(combo, CB_GETCURSEL, 0, 0), 2);
    std::vector<std::uint32_t> picks;
    // Keeps just the codes that tell how the pick ended, so others the combo box sends do not
    // affect the order check.
    for (const std::uint32_t code : Codes())
    {
        if (code == CBN_SELENDOK || code == CBN_SELCHANGE || code == CBN_SELENDCANCEL)
            picks.push_back(code);
    }
    EXPECT_EQ(picks, (std::vector<std::uint32_t>{CBN_SELENDOK, CBN_SELCHANGE}));
}

TEST_F(ControlsOnX11, ATabClickSwitchesTheSelection)
{
    const WindowHandle tabs = MakeControl(kTabControlClass, Rect{10, 100, 390, 290}, 0);
    for (const char16_t* label : {u"Zero", u"One", u"Two"})
    {
        TCITEMW item;
        item.mask = TCIF_TEXT;
        item.pszText = label;
        // Index 3 is past the end on each insert, so every tab is appended and the labels keep
        // their order: Two ends up at index 2.
        m_system.Send(tabs, TCM_INSERTITEMW, 3, reinterpret_cast<LParam>(&item));
    }
    Rect second;
    ASSERT_EQ(m_system.Send(tabs, TCM_GETITEMRECT, 2, reinterpret_cast<LParam>(&second)), 1);
    // Adds up the parent's origin, the control's corner (10, 100) and the tab's own rectangle,
    // then goes 5 pixels inside.
    m_input.Click(kOrigin.x + 10 + second.left + 5, kOrigin.y + 100 + second.top + 5);
    PumpUntil([&] { return m_system.Send(tabs, TCM_GETCURSEL, 0, 0) == 2; });
    EXPECT_EQ(m_parentProbe->Count(WM_NOTIFY), 2u) << "changing, then change";
}

// A probe window hosting a tooltip tool: it relays its pointer messages.
TEST_F(ControlsOnX11, ATooltipShowsAfterTheHoverDelayAndGoesOnAPress)
{
    // The hover delay is short, and the 60 s auto-pop is long enough that the press, not the
    // timer, is what hides the tip.
    SetTooltipDelays(TooltipDelays{std::chrono::milliseconds(50), std::chrono::milliseconds(60000)});
    WindowCreateInfo tipInfo;
    tipInfo.className = kTooltipClass;
    tipInfo.style = WS_POPUP | TTS_ALWAYSTIP;
    tipInfo.exStyle = WS_EX_TOPMOST;
    tipInfo.owner = m_parent;
    const WindowHandle tip = m_system.CreateWindow(tipInfo);
    Probe& hostProbe = NewProbe();
    const WindowHandle host = Windowing::Testing::MakeWindowAt(Windowing::Testing::kProbeClass, &hostProbe,
                                                               Rect{20, 200, 120, 240}, m_parent, WS_VISIBLE);
    // Captures the local tip by reference, so it is removed before the test returns. Returning
    // nullopt leaves the host's own handling of the message in place.
    hostProbe.SetHandler(
        [&](WindowHandle window, MessageId id, WParam wParam, LParam lParam) -> std::optional<LResult> {
            if (id == WM_MOUSEMOVE || id == WM_LBUTTONDOWN)
            {
                Message relayed{window, id, wParam, lParam};
                m_system.Send(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LParam>(&relayed));
            }
            return std::nullopt;
        });
    TOOLINFOW tool;
    tool.uFlags = TTF_IDISHWND | TTF_TRANSPARENT;
    tool.hwnd = m_parent;
    tool.uId = static_cast<std::uintptr_t>(host.Value());
    tool.lpszText = u"Help";
    ASSERT_EQ(m_system.Send(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LParam>(&tool)), 1);

    // Makes the parent active beforehand, so the check after the tip appears can tell whether the
    // tip took the activation.
    m_system.SetActiveWindow(m_parent);
    m_input.PointerTo(kOrigin.x + 50, kOrigin.y + 220);
    PumpUntil([&] { return m_system.IsWindowVisible(tip); });
    EXPECT_EQ(m_system.GetActiveWindow(), m_parent);
    // The button stays down until the tip is gone, which shows that the press hides it and not the
    // release.
    m_input.Button(true);
    PumpUntil([&] { return !m_system.IsWindowVisible(tip); });
    m_input.Button(false);
    hostProbe.SetHandler(nullptr);
    m_system.DestroyWindow(tip);
    // The delays outlive this fixture, so the defaults are put back for later tests.
    SetTooltipDelays(TooltipDelays{});
}

TEST_F(ControlsOnX11, APanesBarsShowOnScreenAsTheHeadlessPicturesAtTheTopThenAtTheEnd)
{
    Windowing::Testing::ScrollBarScene scene;
    // At x = 700 the scene lies to the right of the parent, which ends at 600, so neither covers
    // the other in the screen capture.
    ASSERT_TRUE(scene.Create(Point{700, 200}));
    ASSERT_TRUE(m_input.WaitViewable(scene.Top()));
    const Point size{Windowing::Testing::kScrollSceneWidth, Windowing::Testing::kScrollSceneHeight};
    // Declared outside the lambdas so that a failure message can print the last value measured.
    int difference = -1;
    const auto shows = [&](const char* state) {
        // Returns a condition for PumpUntil. state is copied because it is a parameter of the
        // outer lambda, which has already returned when the condition runs; the rest are locals of
        // the test and can be referenced.
        return [&, state] {
            difference = HalvaneTests::LargestChannelDifference(Screen(scene.Top(), size),
                                                                Windowing::Testing::ScrollScenePicture(state));
            // A negative value counts as no match, and a channel may be off by 1.
            return difference >= 0 && difference <= 1;
        };
    };
    // Compares again on each turn of the loop, as the painting reaches the screen some time later.
    // The check that follows takes a fresh capture.
    PumpUntil(shows("top"));
    EXPECT_TRUE(shows("top")()) << "largest channel difference " << difference;
    // Only the bars change: nothing but their own redraw can show it.
    m_system.Send(scene.Pane(), WM_VSCROLL, SB_BOTTOM, 0);
    PumpUntil(shows("end"));
    EXPECT_TRUE(shows("end")()) << "largest channel difference " << difference;
}

} // namespace
} // namespace Platform::Windowing::Controls::Testing
