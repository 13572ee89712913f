/*
 * Checks GL drawing into child windows of the X11 back end against a running X server. The fixture
 * makes sure that back end is the one in use and fetches its GL hook, or skips the test when there
 * is no GL device. Both tests follow the same order: choose a pixel format, announce it, create
 * the view, then make a context for that view. The first reads a pixel back from GL itself; the
 * second captures the screen and compares it with a picture computed from the window rectangles.
 */
#include "Platform/GL/IGLContext.h"
#include "Platform/GL/IGLDevice.h"
#include "Platform/GL/WindowGL.h"
#include "Platform/Windowing/WindowBackendChoice.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/X11/X11Backend.h"

#include "Platform/Windowing/PaintInfo.h"
#include "Platform/Windowing/WindowingTestSupport.h"
#include "Support/X11RootCapture.h"
#include "Support/X11TestDisplay.h"
#include "Support/XvfbServer.h"

#include <GL/gl.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <map>
#include <thread>

namespace Platform::Windowing::X11
{
namespace
{

// Runs during static initialisation, so the back end is chosen before a test body can touch the
// window system.
const bool g_x11GLBackendInstalled = InstallWindowBackend(&X11Backend::Create);

class X11GLTest : public ::Platform::Windowing::Testing::WindowingTest
{
protected:
    // A failed assertion or a skip here keeps the test body from running, so the tests use m_gl
    // and its device without checking them again.
    void SetUp() override
    {
        ASSERT_TRUE(g_x11GLBackendInstalled);
        ::Platform::Windowing::Testing::WindowingTest::SetUp();
        ASSERT_NE(dynamic_cast<X11Backend*>(m_system.Backend()), nullptr);
        m_gl = GL::GetWindowGL();
        ASSERT_NE(m_gl, nullptr) << "the X11 back end registers its GL hook";
        if (!m_gl->Device())
            GTEST_SKIP() << "the X server offers no GLX";
    }

    // Borrowed from the back end and fetched anew for each test; the fixture doesn't delete it.
    GL::IWindowGL* m_gl = nullptr;
};

TEST_F(X11GLTest, AChildMadeForTheFormatDrawsThroughGLX)
{
    using ::Platform::Windowing::Testing::MakeWindowAt;
    using ::Platform::Windowing::Testing::kProbeClass;
    GL::GLPixelFormat format;
    ASSERT_TRUE(m_gl->Device()->ChooseFormat(GL::PlainFormatRequest(), format));
    EXPECT_TRUE(format.doubleBuffer);
    const WindowHandle parent = MakeWindowAt(kProbeClass, &NewProbe(), Rect{700, 600, 740, 630}, {}, WS_VISIBLE);
    ASSERT_TRUE(parent);
    // An X window's visual is fixed when it is created, so the format has to be announced before
    // the view is made, not when its context is.
    m_gl->PrepareWindowFormat(format);
    const WindowHandle view =
        MakeWindowAt(kProbeClass, &NewProbe(), Rect{2, 2, 18, 14}, parent, WS_VISIBLE | WS_CHILD);
    ASSERT_TRUE(view);

    std::unique_ptr<GL::IGLContext> context = m_gl->CreateWindowContext(view, format);
    ASSERT_TRUE(context);
    // The view spans 2 to 18 across and 2 to 14 down, hence 16 by 12.
    EXPECT_EQ(context->GetWidth(), 16);
    EXPECT_EQ(context->GetHeight(), 12);
    EXPECT_FALSE(context->SwapBuffers()) << "not current";
    ASSERT_TRUE(context->MakeCurrent());
    EXPECT_NE(m_gl->Device()->GetExtensions(), "");
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The back buffer: the front one shows only what of the window is mapped.
    glReadBuffer(GL_BACK);
    // Starts as zeros, so the red check alone would pass even if nothing were read; the 255 in
    // blue proves that the clear arrived.
    std::array<unsigned char, 4> pixel{};
    glReadPixels(3, 3, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[2], 255);
    EXPECT_TRUE(context->SwapBuffers());
    context->ReleaseCurrent();
    EXPECT_EQ(m_gl->Device()->GetExtensions(), "");
    // The context goes before the window it draws to.
    context.reset();
    m_system.DestroyWindow(parent);
    // Destroying the parent took the child view with it, so its old handle must yield no context.
    EXPECT_FALSE(m_gl->CreateWindowContext(view, format)) << "the window is gone";
}

// A window with a 3D view and a native control beside it: what the view
// swapped to the screen stays there, also once the parent is painted again
// (its copy to the screen leaves the view alone). The screen shows what the
// headless back end composes: the parent, the control over it and the
// view's own picture.
TEST_F(X11GLTest, TheViewsPixelsStayOnScreenAfterItsSwapAndAfterTheParentRepaints)
{
    using ::Platform::Windowing::Testing::MakeWindowAt;
    using ::Platform::Windowing::Testing::kProbeClass;
    GL::GLPixelFormat format;
    ASSERT_TRUE(m_gl->Device()->ChooseFormat(GL::PlainFormatRequest(), format));
    // 0xRRGGBB of each window that paints itself with the layer; the view
    // only validates.
    std::map<WindowHandle, std::uint32_t> colours;
    ::Platform::Windowing::Testing::Probe& probe = NewProbe();
    // One handler serves all three windows and tells them apart by handle. A window without an
    // entry in the map, such as the view, still goes through BeginPaint and EndPaint but draws
    // nothing.
    probe.SetHandler([&](WindowHandle window, MessageId id, WParam, LParam) -> std::optional<LResult> {
        if (id != WM_PAINT)
            return std::nullopt;
        PaintInfo paint;
        if (m_system.BeginPaint(window, paint))
        {
            const auto found = colours.find(window);
            if (paint.surface != nullptr && found != colours.end())
            {
                auto* surface = static_cast<cairo_surface_t*>(paint.surface);
                cairo_t* cr = cairo_create(surface);
                // Splits the colour into channels from 0 to 1: 0x1EB432 gives 30/255, 180/255 and
                // 50/255.
                cairo_set_source_rgb(cr, ((found->second >> 16) & 0xFF) / 255.0, ((found->second >> 8) & 0xFF) / 255.0,
                                     (found->second & 0xFF) / 255.0);
                cairo_paint(cr);
                cairo_destroy(cr);
                // Completes cairo's pending drawing before EndPaint takes over the surface.
                cairo_surface_flush(surface);
            }
            m_system.EndPaint(window, paint);
        }
        return 0;
    });
    const WindowHandle top = MakeWindowAt(kProbeClass, &probe, Rect{300, 200, 420, 280}, {}, WS_VISIBLE);
    ASSERT_TRUE(top);
    const WindowHandle control = MakeWindowAt(kProbeClass, &probe, Rect{5, 5, 35, 25}, top, WS_VISIBLE | WS_CHILD);
    m_gl->PrepareWindowFormat(format);
    const WindowHandle view = MakeWindowAt(kProbeClass, &probe, Rect{40, 10, 110, 70}, top, WS_VISIBLE | WS_CHILD);
    ASSERT_TRUE(control && view);
    colours[top] = 0xC81E1E;
    colours[control] = 0x1EB432;
    // The same blue as the glClearColor call below; the two must change together.
    constexpr std::uint32_t kViewColour = 0x0000FF;

    HalvaneTests::CXTestInput reader;
    ASSERT_TRUE(reader.IsOpen());
    ASSERT_TRUE(reader.WaitViewable(view));
    constexpr WParam kHeartbeat = 0x61;
    m_system.StartTimer(top, kHeartbeat, std::chrono::milliseconds(10));
    // Counts over the whole log, so a caller that wants a new paint has to compare with an earlier
    // count.
    const auto paintsOf = [&](WindowHandle window) {
        std::size_t count = 0;
        for (const ::Platform::Windowing::Testing::Received& received : probe.Log())
            count += received.id == WM_PAINT && received.window == window ? 1 : 0;
        return count;
    };
    // Waits until the window has been painted more than `paints` times, then empties the queue so
    // that paints still due for the other windows are handled too.
    const auto settle = [&](WindowHandle window, std::size_t paints) {
        ::Platform::Windowing::Testing::PumpUntil([&] { return paintsOf(window) > paints; });
        Message message;
        while (m_system.Peek(message, PeekMode::Remove))
            m_system.Dispatch(message);
    };
    settle(top, 0);
    settle(control, 0);

    // The picture the composition gives, in the top-level window's client
    // area on the screen.
    Point origin{0, 0};
    Rect client;
    ASSERT_TRUE(m_system.ClientToScreen(top, origin));
    ASSERT_TRUE(m_system.GetClientRect(top, client));
    HalvaneTests::CRootPicture expected;
    expected.area = client.Offset(origin.x, origin.y);
    // Fills everything with the parent's colour first; the child rectangles are then laid over it.
    expected.pixels.assign(static_cast<std::size_t>(client.Width() * client.Height()), colours[top]);
    for (const auto& [window, colour] :
         {std::pair<WindowHandle, std::uint32_t>{control, colours[control]}, {view, kViewColour}})
    {
        Rect rect;
        ASSERT_TRUE(m_system.GetWindowRect(window, rect));
        // Right and bottom are exclusive. Screen coordinates become a row-by-row index: with a
        // client area 120 wide, the control's first pixel at (5, 5) lands at 5 * 120 + 5 = 605.
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                expected.pixels[static_cast<std::size_t>((y - expected.area.top) * client.Width() +
                                                          (x - expected.area.left))] = colour;
    }

    std::unique_ptr<GL::IGLContext> context = m_gl->CreateWindowContext(view, format);
    ASSERT_TRUE(context);
    ASSERT_TRUE(context->MakeCurrent());
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(context->SwapBuffers());
    glFinish();
    ::Display* display = XOpenDisplay(HalvaneTests::CXvfbEnvironment::Display());
    ASSERT_NE(display, nullptr);
    // GL draws over a connection of its own, which the server may serve
    // after ours: the picture is polled for, with a deadline.
    const auto shown = [&] {
        const auto deadline = std::chrono::steady_clock::now() + HalvaneTests::kGenerousWait;
        ::testing::AssertionResult same = ::testing::AssertionFailure();
        // Captures before looking at the clock, so at least one comparison is made, and the result
        // returned is that of the last capture.
        while (!(same = HalvaneTests::PicturesNear(HalvaneTests::CaptureRoot(display, expected.area), expected)) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return same;
    };
    EXPECT_TRUE(shown()) << "after the swap";

    // Taken before the invalidation: with 2 paints logged so far, settle returns only once a third
    // has come.
    const std::size_t paints = paintsOf(top);
    m_system.InvalidateRect(top, nullptr, true);
    settle(top, paints);
    EXPECT_TRUE(shown()) << "after the parent's repaint";

    XCloseDisplay(display);
    m_system.StopTimer(top, kHeartbeat);
    context->ReleaseCurrent();
    context.reset();
    m_system.DestroyWindow(top);
}

} // namespace
} // namespace Platform::Windowing::X11
