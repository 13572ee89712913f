/*
 * Drives a tab widget, a scrollable pane and a folder chooser through a second connection to the X
 * server, as a user at the display would, and checks the result in the widgets' state and in
 * pixels read back from the screen. The fixture owns the host window and that connection. Widget
 * tests run the message loop on the test thread and wait for a state and its colour together. The
 * folder tests run the blocking dialog on another thread, wait for its window to be mapped and
 * then type into it from the test thread.
 */
#include "Orvex/GUI/CWidget.h"
#include "Orvex/GUI/CWidgetAdapter.h"
#include "Orvex/GUI/Dialogs/CFolderSelectDialog.h"
#include "Orvex/GUI/Widgets/CScrollablePane.h"
#include "Orvex/GUI/Widgets/CTabWidget.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/Controls/CommonControls.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"
#include "Platform/Windowing/X11/X11Backend.h"
#include "Platform/Windowing/X11/X11FileDialogSink.h"
#include "Platform/Windowing/X11/Xvfb/XTestIncludes.h"

#include "Support/OpaqueGraphicsBase.h"
#include "Support/ScopedTempFolder.h"
#include "Support/SolidFillGraphics.h"
#include "Support/TestSync.h"
#include "Support/X11RootCapture.h"
#include "Support/XvfbServer.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <sstream>
#include <string>
#include <thread>

// The tab widget, the scrollable pane and the folder chooser on the X11 back
// end, driven by XTest input from a second connection and read back from the
// screen: what shows is what the headless back end composes for the same
// widgets.
namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;
namespace C = Platform::Windowing::Controls;
using Orvex::Core::C2DPoint;
using Orvex::Core::C2DSize;

constexpr const char* kControlsHostClass = "HalvaneControlsOverX11Host";
// Id of the timer that PumpUntil runs while it waits.
constexpr W::WParam kControlsHeartbeat = 0x5A54;

// A page or neighbour of one flat colour, so a single pixel tells whether it shows. The channels
// go from 0 to 1: 0.5 is read back as about 128.
class CSolidWidget final : public Orvex::GUI::CWidget
{
public:
    CSolidWidget(double red, double green, double blue) : m_graphics(red, green, blue) {}
    Orvex::Graphics::I2DGraphics* GetGraphics() override { return &m_graphics; }
    bool Create(Orvex::GUI::IWidget& parent) override { return CreateChild(parent, false, false, 0); }

private:
    CSolidFillGraphics m_graphics;
};

// One colour per row: red is the row's number modulo 256, so a capture
// tells how far the content was scrolled.
class CRowsGraphics final : public OrvexTest::COpaqueGraphicsBase
{
public:
    void Draw(Orvex::Graphics::IDrawSurface& surface) override
    {
        // The surface gives out its cairo context by id; without one there is nothing to draw on
        // and the call returns. The context belongs to the surface, so its state is saved and
        // restored around the drawing.
        auto* context = static_cast<cairo_t*>(surface.GetObject(Orvex::Graphics::kDrawSurfaceContextId));
        if (context == nullptr)
            return;
        cairo_save(context);
        for (int row = 0; row < m_size.height; ++row)
        {
            // Row 7 gets red 7 and row 300 gets 300 - 256 = 44. Green and blue are the same in all
            // rows, 64 and 128 when read back. Positions 256 rows apart look alike, so the tests
            // also check the content's position.
            cairo_set_source_rgb(context, (row % 256) / 255.0, 0.25, 0.5);
            cairo_rectangle(context, 0, row, m_size.width, 1);
            cairo_fill(context);
        }
        cairo_restore(context);
    }

};

class CRowsWidget final : public Orvex::GUI::CWidget
{
public:
    Orvex::Graphics::I2DGraphics* GetGraphics() override { return &m_graphics; }

private:
    CRowsGraphics m_graphics;
};

// Compares a 0xRRGGBB pixel with the wanted channels and allows a difference of 1 in each, for the
// rounding from fractions such as 0.25 * 255 = 63.75.
bool Near(std::uint32_t pixel, int red, int green, int blue)
{
    const auto channel = [pixel](int shift) { return static_cast<int>((pixel >> shift) & 0xFF); };
    return std::abs(channel(16) - red) <= 1 && std::abs(channel(8) - green) <= 1 && std::abs(channel(0) - blue) <= 1;
}

// Two connections are in play: the back end's, which owns the windows, and m_client, which sends
// input and looks at the server as another program would.
class ControlsOverX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_backend = dynamic_cast<W::X11::X11Backend*>(m_system.Backend());
        ASSERT_NE(m_backend, nullptr) << "the GUI library did not choose X11 with a display";
        ASSERT_TRUE(m_system.RegisterWindowClass(W::WindowClass{kControlsHostClass, &W::WindowSystem::DefaultProcedure}));
        m_client = XOpenDisplay(HalvaneTests::CXvfbEnvironment::Display());
        ASSERT_NE(m_client, nullptr);
        W::WindowCreateInfo info;
        info.className = kControlsHostClass;
        info.style = W::WS_VISIBLE;
        info.x = 60;
        info.y = 50;
        info.width = 320;
        info.height = 240;
        m_top = m_system.CreateWindow(info);
        ASSERT_TRUE(m_top);
        m_host = Orvex::GUI::GetWidgetAdapter(m_top);
        ASSERT_NE(m_host, nullptr);
        // Creating the window does not mean the server shows it yet, and input aimed at an
        // unmapped window would go elsewhere.
        WaitViewable(m_backend->NativeWindow(m_top));
    }
    void TearDown() override
    {
        if (m_system.IsWindow(m_top))
            m_system.DestroyWindow(m_top);
        // Messages left by the destroyed window are handled while its class is still registered,
        // and none of them reaches the next test.
        W::Message message;
        while (m_system.Peek(message, W::PeekMode::Remove))
            m_system.Dispatch(message);
        m_system.UnregisterWindowClass(kControlsHostClass);
        if (m_client != nullptr)
            XCloseDisplay(m_client);
    }

    // Asks the server again and again through the second connection until the window and its
    // ancestors are mapped. It runs no message loop, so it suits windows served by another thread
    // too.
    void WaitViewable(::Window xid)
    {
        if (!HalvaneTests::WaitUntil([&] {
                XWindowAttributes attributes{};
                return XGetWindowAttributes(m_client, xid, &attributes) && attributes.map_state == IsViewable;
            }))
            ADD_FAILURE() << "window never became viewable";
    }

    // Delivers messages until the condition holds or ten seconds went by;
    // the heartbeat keeps the loop turning.
    bool PumpUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        m_system.StartTimer(m_top, kControlsHeartbeat, std::chrono::milliseconds(10));
        W::Message message;
        // The condition is asked before each message, so nothing is awaited if it already holds.
        // GetNext waits for a message; the 10 ms timer makes sure one comes, so the deadline is
        // looked at as well.
        while (!done() && std::chrono::steady_clock::now() < deadline && m_system.GetNext(message))
        {
            m_system.TranslateMessage(message);
            m_system.Dispatch(message);
        }
        m_system.StopTimer(m_top, kControlsHeartbeat);
        // Asked once more, because the last message handled before the deadline may have fulfilled
        // it.
        return done();
    }

    // The colour on the screen at a point of the host window's client area.
    std::uint32_t Shown(int x, int y)
    {
        // Makes the server carry out the drawing already sent before the picture is taken.
        XSync(m_backend->Connection().Display(), False);
        W::CapturedImage image;
        // A failed capture or a point outside gives 0, which is black. None of the colours awaited
        // in these tests is black, so this counts as not yet shown.
        if (!m_system.CaptureWindow(m_top, image) || x >= image.width || y >= image.height)
            return 0;
        return image.At(x, y) & 0xFFFFFFu;
    }

    // Moves the display's pointer to a client point of the window.
    void PointAt(W::WindowHandle window, W::Point point)
    {
        ASSERT_TRUE(m_system.ClientToScreen(window, point));
        // The -1 means the screen the pointer is on. The sync returns once the server has taken
        // the move, so a button sent next is pressed at the new place.
        XTestFakeMotionEvent(m_client, -1, point.x, point.y, CurrentTime);
        XSync(m_client, False);
    }
    // Presses and releases one button. In X the wheel is made of buttons too: 5 turns it down, 6
    // tilts it left and 7 tilts it right.
    void Button(unsigned button)
    {
        XTestFakeButtonEvent(m_client, button, True, CurrentTime);
        XTestFakeButtonEvent(m_client, button, False, CurrentTime);
        XSync(m_client, False);
    }

    HalvaneTests::CWatchdog m_watchdog;
    W::WindowSystem& m_system = W::WindowSystem::Instance();
    W::X11::X11Backend* m_backend = nullptr;
    ::Display* m_client = nullptr;
    W::WindowHandle m_top;
    Orvex::GUI::CWidgetBase* m_host = nullptr;
};

TEST_F(ControlsOverX11, AClickOnATabShowsItsPage)
{
    Orvex::GUI::Widgets::CTabWidget tabs;
    tabs.SetSize(C2DSize(300, 200));
    auto* red = new CSolidWidget(1.0, 0.0, 0.0);
    auto* blue = new CSolidWidget(0.0, 0.0, 1.0);
    for (CSolidWidget* page : {red, blue})
    {
        // Both pages take the same place, so one screen point, (80, 100), tells which of them is
        // showing.
        page->SetPosition(C2DPoint(20, 60));
        page->SetSize(C2DSize(120, 80));
    }
    tabs.AddTab(red, "General", 1);
    tabs.AddTab(blue, "Control Input", 1);
    ASSERT_TRUE(tabs.Create(*m_host));
    // The test never creates the pages itself; that a page has a window and paints is the tab
    // widget's doing.
    tabs.Show(true);
    ASSERT_TRUE(PumpUntil([&] { return Near(Shown(80, 100), 255, 0, 0); })) << std::hex << Shown(80, 100);

    W::Rect second;
    // The place of the second tab, index 1, is asked from the control, since its width depends on
    // the captions. The click goes to its middle.
    ASSERT_EQ(m_system.Send(tabs.GetNativeHandle(), C::TCM_GETITEMRECT, 1, reinterpret_cast<W::LParam>(&second)), 1);
    PointAt(tabs.GetNativeHandle(), W::Point{(second.left + second.right) / 2, (second.top + second.bottom) / 2});
    Button(1);
    // The selection changes before the new page has painted, so both are awaited together.
    EXPECT_TRUE(PumpUntil([&] { return tabs.GetSelectedTab() == 1 && Near(Shown(80, 100), 0, 0, 255); }))
        << std::hex << Shown(80, 100);
    EXPECT_TRUE(blue->HasNativeHandle());
    EXPECT_FALSE(red->IsShown());
}

TEST_F(ControlsOverX11, AWheelTurnOverThePaneScrollsItsContent)
{
    Orvex::GUI::Widgets::CScrollablePane pane;
    pane.SetSize(C2DSize(300, 200));
    ASSERT_TRUE(pane.Create(*m_host));
    pane.ShowVerticalScrollBar(true);
    pane.SetVerticalLineStep(20);
    // Declared after the pane and so destroyed before it, which is why the test ends by taking it
    // out of the pane.
    CRowsWidget content;
    content.SetSize(C2DSize(260, 600));
    ASSERT_TRUE(content.CreateChild(pane, false, false, 0));
    pane.SetContent(&content, 0);
    // Red 0 at the top and red 7 seven pixels below it show that the content is painted and not
    // yet scrolled.
    ASSERT_TRUE(PumpUntil([&] { return Near(Shown(10, 0), 0, 64, 128) && Near(Shown(10, 7), 7, 64, 128); }))
        << std::hex << Shown(10, 0);

    // Over the content, which leaves the turn to the pane; away from the user.
    PointAt(content.GetNativeHandle(), W::Point{50, 50});
    // One turn moves the content up by one line step of 20: row 20 is now at the top, and the
    // pane's last line, y 199, shows row 219.
    Button(5);
    // The pane and the strip the content brings into view paint in either order.
    EXPECT_TRUE(PumpUntil([&] {
        return content.GetPosition().y == -20 && Near(Shown(10, 0), 20, 64, 128) &&
               Near(Shown(10, 199), 219, 64, 128);
    })) << std::hex << Shown(10, 0);
    EXPECT_TRUE(Near(Shown(10, 199), 219, 64, 128)) << std::hex << Shown(10, 199);
    pane.SetContent(nullptr, 0);
}

// A pane between a widget above it and the window's edge below, with a
// content larger than it both ways, scrolled by the vertical wheel, the
// horizontal wheel (tilt), the arrow and page keys and clicks on its bars:
// every step moves the content as far as it should, and every pixel outside
// the pane on the screen stays as it was.
TEST_F(ControlsOverX11, AScrolledPaneChangesNothingOutsideIt)
{
    CSolidWidget above(1.0, 0.5, 0.0);
    above.SetPosition(C2DPoint(10, 10));
    above.SetSize(C2DSize(300, 40));
    ASSERT_TRUE(above.Create(*m_host));
    Orvex::GUI::Widgets::CScrollablePane pane;
    pane.SetPosition(C2DPoint(10, 60));
    pane.SetSize(C2DSize(260, 120));
    ASSERT_TRUE(pane.Create(*m_host));
    pane.ShowVerticalScrollBar(true);
    pane.ShowHorizontalScrollBar(true);
    pane.SetVerticalLineStep(20);
    pane.SetHorizontalLineStep(10);
    CRowsWidget content;
    content.SetSize(C2DSize(400, 600));
    ASSERT_TRUE(content.CreateChild(pane, false, false, 0));
    pane.SetContent(&content, 0);
    // The pane starts at (10, 60), so the screen point (11, 61) is its pixel (1, 1) and shows row
    // 1.
    ASSERT_TRUE(PumpUntil([&] { return Near(Shown(11, 61), 1, 64, 128) && Near(Shown(20, 20), 255, 128, 0); }))
        << std::hex << Shown(11, 61);
    const W::WindowHandle paneWindow = pane.GetNativeHandle();
    W::Rect paneRect;
    ASSERT_TRUE(m_system.GetWindowRect(paneWindow, paneRect));
    W::Rect client;
    ASSERT_TRUE(m_system.GetClientRect(paneWindow, client));
    // The vertical bar takes its width from the pane's 260 and there is no border; the click
    // points below rely on this.
    ASSERT_EQ(client.Width(), 260 - W::kDefaultScrollBarWidth);
    // A page step is expected to be the visible height, which the horizontal bar makes smaller
    // than 120. It is measured here, so the expected positions follow it.
    const int page = client.Height();

    // Every message, paints included, handled: what shows is final.
    const auto settle = [&] {
        W::Message message;
        while (m_system.Peek(message, W::PeekMode::Remove))
        {
            m_system.TranslateMessage(message);
            m_system.Dispatch(message);
        }
        XSync(m_backend->Connection().Display(), False);
    };
    W::Rect topRect;
    ASSERT_TRUE(m_system.GetWindowRect(m_top, topRect));
    // Eight pixels more than the window on each side, so drawing that spills beyond the host onto
    // the screen is seen as well.
    const W::Rect around{topRect.left - 8, topRect.top - 8, topRect.right + 8, topRect.bottom + 8};
    settle();
    const HalvaneTests::CRootPicture before = HalvaneTests::CaptureRoot(m_client, around);
    ASSERT_FALSE(before.pixels.empty());
    // Compares a new picture of the screen with the first one, leaving out the pane's rectangle
    // with its bars. The first pixel that differs ends the search and is named with both colours.
    const auto outsideUnchanged = [&]() -> ::testing::AssertionResult {
        const HalvaneTests::CRootPicture after = HalvaneTests::CaptureRoot(m_client, around);
        for (int y = around.top; y < around.bottom; ++y)
            for (int x = around.left; x < around.right; ++x)
            {
                const bool inside = x >= paneRect.left && x < paneRect.right && y >= paneRect.top && y < paneRect.bottom;
                if (!inside && !HalvaneTests::ChannelsNear(after.At(x, y), before.At(x, y)))
                {
                    std::ostringstream text;
                    text << "(" << x << ", " << y << ") was " << std::hex << before.At(x, y) << ", now "
                         << after.At(x, y);
                    return ::testing::AssertionFailure() << text.str();
                }
            }
        return ::testing::AssertionSuccess();
    };

    // The server works with key codes, so the symbol is translated first. The key goes to
    // whichever window has the keyboard focus.
    const auto keyOf = [this](KeySym key) {
        const KeyCode code = XKeysymToKeycode(m_client, key);
        XTestFakeKeyEvent(m_client, code, True, CurrentTime);
        XTestFakeKeyEvent(m_client, code, False, CurrentTime);
        XSync(m_client, False);
    };
    const auto clickAt = [this, paneWindow](W::Point point) {
        PointAt(paneWindow, point);
        Button(1);
    };
    // Over the pane's middle, where the content lies whatever its scroll.
    const auto wheel = [this, paneWindow](unsigned button) {
        PointAt(paneWindow, W::Point{50, 50});
        Button(button);
    };
    // position is where the content should be after the step, counted from the start and not from
    // the step before.
    struct Step
    {
        const char* what;
        std::function<void()> act;
        C2DPoint position;
    };
    // Each step builds on the last, so their order matters. With a page of 100 the vertical
    // position runs -20, -20, -40, -140, -160, -260 and then stays, while the horizontal one goes
    // to -10, later to -20 and back to -10.
    const Step steps[] = {
        {"wheel down", [&] { wheel(5); }, C2DPoint(0, -20)},
        {"tilt right", [&] { wheel(7); }, C2DPoint(-10, -20)},
        {"arrow down", [&] { keyOf(XK_Down); }, C2DPoint(-10, -40)},
        {"page down", [&] { keyOf(XK_Next); }, C2DPoint(-10, -40 - page)},
        {"the bar's down arrow", [&] { clickAt(W::Point{client.right + 8, client.bottom - 8}); },
         C2DPoint(-10, -60 - page)},
        {"the track below the thumb", [&] { clickAt(W::Point{client.right + 8, client.bottom - 20}); },
         C2DPoint(-10, -60 - 2 * page)},
        {"the bar's right arrow", [&] { clickAt(W::Point{client.right - 8, client.bottom + 8}); },
         C2DPoint(-20, -60 - 2 * page)},
        {"tilt left", [&] { wheel(6); },
         C2DPoint(-10, -60 - 2 * page)},
    };
    // The arrow and page keys reach the pane only while it has the focus.
    m_system.SetFocus(paneWindow);
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_TRUE(PumpUntil([&] { return content.GetPosition() == step.position; }))
            << content.GetPosition().x << ", " << content.GetPosition().y;
        settle();
        EXPECT_TRUE(outsideUnchanged());
        // Also once the rest of the window paints again.
        m_system.InvalidateRect(m_top, nullptr, true);
        m_system.InvalidateRect(above.GetNativeHandle(), nullptr, true);
        settle();
        EXPECT_TRUE(outsideUnchanged()) << "after the window's repaint";
    }
    // Ends the link to content while both still exist; content is destroyed before the pane.
    pane.SetContent(nullptr, 0);
}

TEST_F(ControlsOverX11, ATypedFolderAndReturnAnswerThatFolder)
{
    Halvane::Testing::ScopedTempFolder root;
    std::filesystem::create_directory(root / "sub");
    W::X11::X11FileDialogSink& dialogs = m_backend->FileDialogs();
    // Carries the window id from the dialog's side to the test thread, which has no other way of
    // knowing the window.
    std::promise<::Window> mapped;
    dialogs.SetShownObserver([&mapped](::Window window, const W::X11::X11FileDialogSink::Layout&) {
        mapped.set_value(window);
    });

    Orvex::GUI::Dialogs::CFolderSelectDialog dialog;
    // Normalised to the folder itself, which the path field starts with.
    dialog.SetInitialFolder((root.Text() + "/sub/../").c_str());
    // Run blocks until the dialog is answered, so it gets a thread of its own and the test thread
    // plays the user.
    std::future<std::string> answer = std::async(std::launch::async, [&dialog] {
        char* path = nullptr;
        const bool chosen = dialog.Run(nullptr, &path);
        // The path is an array the caller has to free, so it is copied into the string first. A
        // cancelled dialog gives "(none)", which cannot equal the expected folder.
        std::string text = chosen && path != nullptr ? path : "(none)";
        delete[] path;
        return text;
    });
    const ::Window window = mapped.get_future().get();
    // A promise can be set only once and this one lives on the test's stack, so the observer comes
    // off as soon as it has done its work.
    dialogs.SetShownObserver(nullptr);
    // XSetInputFocus is an error for a window that is not viewable, so the wait has to come first.
    WaitViewable(window);
    XSetInputFocus(m_client, window, RevertToParent, CurrentTime);
    XSync(m_client, False);
    // The field already holds the root folder, so the keys for "/sub" complete the path and Return
    // accepts it.
    for (const KeySym key : {XK_slash, XK_s, XK_u, XK_b, XK_Return})
    {
        const KeyCode code = XKeysymToKeycode(m_client, key);
        XTestFakeKeyEvent(m_client, code, True, CurrentTime);
        XTestFakeKeyEvent(m_client, code, False, CurrentTime);
    }
    XSync(m_client, False);
    EXPECT_EQ(answer.get(), root.Text() + "/sub");
}

// The folder chooser is modal: it takes the keyboard focus when it shows
// and again when clicked (no window manager gives it here), so typed keys
// reach it and not the window behind; once it closes, the window that had
// the focus has it back.
TEST_F(ControlsOverX11, TheFolderChooserTakesTheFocusAndGivesItBack)
{
    Halvane::Testing::ScopedTempFolder root;
    std::filesystem::create_directory(root / "sub");
    const ::Window ownerX = m_backend->NativeWindow(m_top);
    // Waits until the server reports the wanted window as the focus, so the check sees the real
    // keyboard focus and not what the window system believes.
    const auto focusIs = [this](::Window wanted) {
        return HalvaneTests::WaitUntil([&] {
            ::Window focus = 0;
            int revert = 0;
            XGetInputFocus(m_client, &focus, &revert);
            return focus == wanted;
        });
    };
    // The host has to hold the focus before the dialog opens, or there would be nothing to give
    // back at the end.
    m_system.SetFocus(m_top);
    ASSERT_TRUE(focusIs(ownerX));

    W::X11::X11FileDialogSink& dialogs = m_backend->FileDialogs();
    // The layout comes along with the window, so the test can click on the path field without
    // knowing the dialog's measures.
    std::promise<std::pair<::Window, W::X11::X11FileDialogSink::Layout>> mapped;
    dialogs.SetShownObserver([&mapped](::Window window, const W::X11::X11FileDialogSink::Layout& layout) {
        mapped.set_value({window, layout});
    });
    Orvex::GUI::Dialogs::CFolderSelectDialog dialog;
    dialog.SetInitialFolder(root.Text().c_str());
    std::future<std::string> answer = std::async(std::launch::async, [&dialog] {
        char* path = nullptr;
        const bool chosen = dialog.Run(nullptr, &path);
        std::string text = chosen && path != nullptr ? path : "(none)";
        delete[] path;
        return text;
    });
    const auto [window, layout] = mapped.get_future().get();
    dialogs.SetShownObserver(nullptr);
    WaitViewable(window);
    EXPECT_TRUE(focusIs(window)) << "not taken when shown";

    // The focus goes elsewhere; a click on the dialog (on its field) takes
    // it back.
    XSetInputFocus(m_client, ownerX, RevertToParent, CurrentTime);
    XSync(m_client, False);
    ASSERT_TRUE(focusIs(ownerX));
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(m_client, window, &attributes));
    // With no window manager the dialog sits directly on the root window, so its attributes give
    // screen coordinates. The field's corner is added, plus 4 pixels to be inside it.
    XTestFakeMotionEvent(m_client, -1, attributes.x + layout.field.x + 4, attributes.y + layout.field.y + 4,
                         CurrentTime);
    Button(1);
    EXPECT_TRUE(focusIs(window)) << "not taken on a click";

    // The test sets no focus on the dialog here: the keys arrive only if the dialog took it on the
    // click.
    for (const KeySym key : {XK_slash, XK_s, XK_u, XK_b, XK_Return})
    {
        const KeyCode code = XKeysymToKeycode(m_client, key);
        XTestFakeKeyEvent(m_client, code, True, CurrentTime);
        XTestFakeKeyEvent(m_client, code, False, CurrentTime);
    }
    XSync(m_client, False);
    // Without an answer the get below would wait for ever, since Run is still blocking its thread.
    // After ten seconds the failure is noted and the dialog is asked to close, so that the test
    // can end.
    if (answer.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
    {
        ADD_FAILURE() << "the typed keys never reached the dialog";
        XEvent close{};
        close.xclient.type = ClientMessage;
        close.xclient.window = window;
        // The message a window manager sends when the user closes a window: type WM_PROTOCOLS,
        // 32-bit format, with WM_DELETE_WINDOW as the first value.
        close.xclient.message_type = XInternAtom(m_client, "WM_PROTOCOLS", False);
        close.xclient.format = 32;
        close.xclient.data.l[0] = static_cast<long>(XInternAtom(m_client, "WM_DELETE_WINDOW", False));
        XSendEvent(m_client, window, False, NoEventMask, &close);
        XSync(m_client, False);
    }
    EXPECT_EQ(answer.get(), root.Text() + "/sub");
    // Checked only after the answer has arrived, when Run has returned and the dialog is closed.
    EXPECT_TRUE(focusIs(ownerX)) << "not given back on close";
}

} // namespace
} // namespace OrvexTest
