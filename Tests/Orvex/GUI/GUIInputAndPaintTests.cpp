/*
 * Checks painting, printing and input on the windowing layer, each by a route of its own.
 * Screenshot tests let windows paint with cairo when messages are pumped, then compare pixels of a
 * capture; the print test sends a print message directly and records the origin each window sees;
 * script tests inject keys or set a cursor and compare what scripts and the window system report.
 * The window system is one shared instance, so every test registers its window class before
 * creating windows and removes it after destroying them.
 */
#include "Orvex/GUI/CWindowPaint.h"

#include "Orvex/AngelScriptEngine/ScriptEngineFixture.h"
#include "Orvex/AppEngineAngelScript/IGUIInput.h"
#include "Orvex/Graphics/CairoBridge.h"
#include "Platform/Raster/DeviceContexts.h"
#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/InputEvents.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/VirtualKeys.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;

using Drawing = std::function<void(cairo_t*)>;

// Paints with the drawing handed as create parameter, through the raster
// layer's device context.
W::LResult DrawingProcedure(W::WindowHandle window, W::MessageId id, W::WParam wParam, W::LParam lParam)
{
    W::WindowSystem& system = W::WindowSystem::Instance();
    if (id == W::WM_CREATE)
    {
        // Only the pointer is kept, so the caller's Drawing must be alive whenever the window
        // paints, and assigning a new function to it changes the next paint. Windows of this class
        // need a non-null Drawing, since painting calls through it directly.
        system.SetUserData(window, reinterpret_cast<void*>(lParam));
        return 0;
    }
    if (id == W::WM_PAINT)
    {
        // Lives until the end of this branch, so the cairo context made from its device context is
        // destroyed before the paint ends.
        const Orvex::GUI::CWindowPaint paint(window);
        cairo_t* context = Orvex::Graphics::CreateContextForDC(paint.GetDC());
        if (context != nullptr)
        {
            (*static_cast<Drawing*>(system.UserData(window)))(context);
            cairo_destroy(context);
        }
        return 0;
    }
    return W::WindowSystem::DefaultProcedure(window, id, wParam, lParam);
}

constexpr const char* kDrawingClass = "HalvaneDrawingTestWindow";
constexpr const char* kInputClass = "HalvaneInputTestWindow";

class WindowScreenshot : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_system.RegisterWindowClass(W::WindowClass{kDrawingClass, &DrawingProcedure})); }
    // The window goes first, then the messages still queued, and the class last, so that no window
    // of the class is left when it is unregistered.
    void TearDown() override
    {
        m_system.DestroyWindow(m_top);
        Pump();
        EXPECT_TRUE(m_system.UnregisterWindowClass(kDrawingClass));
    }

    // Turns edges into position and size: {50, 5, 95, 55} becomes x 50, y 5, width 45, height 50.
    // For a child, the position counts from the parent's corner.
    W::WindowHandle Make(W::Rect rect, W::WindowHandle parent, Drawing* drawing)
    {
        W::WindowCreateInfo info;
        info.className = kDrawingClass;
        info.parent = parent;
        info.style = W::WS_VISIBLE;
        info.createParam = drawing;
        info.x = rect.left;
        info.y = rect.top;
        info.width = rect.Width();
        info.height = rect.Height();
        return m_system.CreateWindow(info);
    }

    // Dispatches until the queue is empty and does not wait for more. Peek has to remove each
    // message, or the loop would meet the same one again and again. Painting happens in here, so a
    // capture needs a pump before it.
    void Pump()
    {
        W::Message message;
        while (m_system.Peek(message, W::PeekMode::Remove))
        {
            m_system.Dispatch(message);
        }
    }

    W::WindowSystem& m_system = W::WindowSystem::Instance();
    W::WindowHandle m_top;
};

// The shift picks the channel of an ARGB value: 24 alpha, 16 red, 8 green, 0 blue. For 0xFFFF0000,
// shift 16 gives 0xFF and shift 8 gives 0.
std::uint32_t Channel(std::uint32_t argb, int shift)
{
    return (argb >> shift) & 0xFF;
}

// Two children over a white window: a red fill with a black line, and a
// green fill under a 50 % blue rectangle.
// Where each window's client print found the context's origin, by window.
std::vector<std::pair<W::WindowHandle, Platform::Raster::PointInt>>& PrintedOrigins()
{
    // The window procedure is a plain function and cannot capture anything, so it shares this list
    // with the test. Entries pile up until cleared.
    static std::vector<std::pair<W::WindowHandle, Platform::Raster::PointInt>> origins;
    return origins;
}

W::LResult OriginRecordingProcedure(W::WindowHandle window, W::MessageId id, W::WParam wParam, W::LParam lParam)
{
    if (id == W::WM_PRINTCLIENT)
    {
        Platform::Raster::PointInt origin;
        // For this message wParam carries the device context to print into. Its origin is read at
        // the moment the window is asked to draw.
        Platform::Raster::GetViewportOrigin(reinterpret_cast<Platform::Raster::DCHandle>(wParam), origin);
        PrintedOrigins().emplace_back(window, origin);
    }
    return W::WindowSystem::DefaultProcedure(window, id, wParam, lParam);
}

// Printing a window with its children into a raster device context draws
// each child with the context's origin at the child's place, and gives the
// context back as it was.
TEST(WindowPrint, ChildrenArePrintedAtTheirPlaceInTheParentsContext)
{
    W::WindowSystem& system = W::WindowSystem::Instance();
    constexpr const char* kOriginClass = "HalvaneOriginRecordingWindow";
    ASSERT_TRUE(system.RegisterWindowClass(W::WindowClass{kOriginClass, &OriginRecordingProcedure}));
    W::WindowCreateInfo info;
    info.className = kOriginClass;
    info.style = W::WS_VISIBLE;
    info.width = 80;
    info.height = 60;
    const W::WindowHandle top = system.CreateWindow(info);
    // The same info is reused, so the child keeps the class and the visible style and differs only
    // in parent, place and size.
    info.parent = top;
    info.x = 12;
    info.y = 7;
    info.width = 20;
    info.height = 20;
    const W::WindowHandle child = system.CreateWindow(info);

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 80, 60);
    const Platform::Raster::DCHandle dc = Platform::Raster::CreatePaintDC(surface);
    ASSERT_NE(dc, nullptr);
    // A non-zero start shows that the child's place is added to the origin and does not replace
    // it: 3 + 12 = 15 and 4 + 7 = 11. The same 3 and 4 must be back after the print.
    Platform::Raster::SetViewportOrigin(dc, 3, 4, nullptr);
    // Drops whatever was recorded while the windows were being created, so the two entries
    // expected below belong to this print, parent before child.
    PrintedOrigins().clear();
    system.Send(top, W::WM_PRINT, reinterpret_cast<W::WParam>(dc), W::PRF_CLIENT | W::PRF_CHILDREN);
    ASSERT_EQ(PrintedOrigins().size(), 2u);
    EXPECT_EQ(PrintedOrigins()[0].first, top);
    EXPECT_EQ(PrintedOrigins()[0].second.x, 3);
    EXPECT_EQ(PrintedOrigins()[1].first, child);
    EXPECT_EQ(PrintedOrigins()[1].second.x, 15);
    EXPECT_EQ(PrintedOrigins()[1].second.y, 11);
    Platform::Raster::PointInt after;
    ASSERT_TRUE(Platform::Raster::GetViewportOrigin(dc, after));
    EXPECT_EQ(after.x, 3);
    EXPECT_EQ(after.y, 4);

    // The device context was made over the surface, so it is released before the surface.
    Platform::Raster::ReleaseDC(dc);
    cairo_surface_destroy(surface);
    system.DestroyWindow(top);
    EXPECT_TRUE(system.UnregisterWindowClass(kOriginClass));
}

TEST_F(WindowScreenshot, ChildrenFillsALineAndAHalfTransparentRectangleCompose)
{
    Drawing white = [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
    };
    Drawing redWithLine = [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        // A stroke 2 wide centred on y 10 covers 9 to 11 exactly, which is two whole pixel rows
        // without blended edges.
        cairo_set_line_width(cr, 2);
        cairo_move_to(cr, 0, 10);
        cairo_line_to(cr, 40, 10);
        cairo_stroke(cr);
    };
    Drawing greenUnderBlue = [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0, 1, 0);
        cairo_paint(cr);
        cairo_set_source_rgba(cr, 0, 0, 1, 0.5);
        cairo_rectangle(cr, 10, 10, 20, 20);
        cairo_fill(cr);
    };
    m_top = Make(W::Rect{0, 0, 100, 60}, {}, &white);
    Make(W::Rect{5, 5, 45, 45}, m_top, &redWithLine);
    // Capture points below are in the top window's coordinates. Point (52, 7) is (2, 2) in this
    // child, plain green; (65, 20) is (15, 15), inside the blue rectangle that spans 10 to 30.
    Make(W::Rect{50, 5, 95, 55}, m_top, &greenUnderBlue);
    Pump();

    W::CapturedImage image;
    ASSERT_TRUE(m_system.CaptureWindow(m_top, image));
    EXPECT_EQ(image.At(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(image.At(20, 20), 0xFFFF0000u);
    EXPECT_EQ(image.At(20, 15), 0xFF000000u) << "the line, 2 pixels wide at y 9 and 10 of the child";
    EXPECT_EQ(image.At(52, 7), 0xFF00FF00u);
    const std::uint32_t mixed = image.At(65, 20);
    EXPECT_EQ(Channel(mixed, 24), 0xFFu);
    EXPECT_EQ(Channel(mixed, 16), 0u);
    // Half of 255 is 127.5 for both the green below and the blue above, so a difference of one is
    // allowed for rounding.
    EXPECT_NEAR(static_cast<int>(Channel(mixed, 8)), 128, 1);
    EXPECT_NEAR(static_cast<int>(Channel(mixed, 0)), 128, 1);

    // A paint is clipped to the update area: the rest keeps its pixels.
    white = [](cairo_t* cr) {
        // The top window holds a pointer to this very object, so its next paint fills with black
        // although the window was not touched.
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
    };
    // Covers x and y from 0 to 2. The black fill must therefore reach (1, 1) and leave (4, 1)
    // white.
    const W::Rect corner{0, 0, 3, 3};
    m_system.InvalidateRect(m_top, &corner, false);
    Pump();
    ASSERT_TRUE(m_system.CaptureWindow(m_top, image));
    EXPECT_EQ(image.At(1, 1), 0xFF000000u);
    EXPECT_EQ(image.At(4, 1), 0xFFFFFFFFu);
}

class GUIInputScripts : public ScriptEngineTest
{
protected:
    void SetUp() override
    {
        // The base goes first because the engine is used on the next line; TearDown mirrors this
        // and ends with the base.
        ScriptEngineTest::SetUp();
        ASSERT_TRUE(engine.RequireNamespace("Ov::GUI"));
        W::WindowSystem& system = W::WindowSystem::Instance();
        ASSERT_TRUE(system.RegisterWindowClass(W::WindowClass{kInputClass, &W::WindowSystem::DefaultProcedure}));
        W::WindowCreateInfo info;
        info.className = kInputClass;
        info.style = W::WS_VISIBLE;
        info.width = 10;
        info.height = 10;
        m_window = system.CreateWindow(info);
        // Injected key input names no window, so the test window takes the focus to receive it.
        system.SetFocus(m_window);
    }

    void TearDown() override
    {
        W::WindowSystem& system = W::WindowSystem::Instance();
        system.DestroyWindow(m_window);
        system.UnregisterWindowClass(kInputClass);
        // The cursor belongs to the shared window system and would otherwise stay set for later
        // tests.
        system.SetCursor(nullptr);
        ScriptEngineTest::TearDown();
    }

    // Injects one press or release and then empties the queue, so the change has been dispatched
    // before a script asks for the key state.
    void Key(W::VirtualKey key, bool down)
    {
        W::KeyInput input;
        input.key = key;
        input.down = down;
        W::WindowSystem::Instance().InputKey(input);
        W::Message message;
        while (W::WindowSystem::Instance().Peek(message, W::PeekMode::Remove))
        {
            W::WindowSystem::Instance().Dispatch(message);
        }
    }

    W::WindowHandle m_window;
};

TEST_P(GUIInputScripts, ScriptsReadTheInjectedShiftKey)
{
    EXPECT_FALSE(Check("return Ov::Keyboard::IsShiftKeyDown();"));
    Key(W::VK_SHIFT, true);
    EXPECT_TRUE(Check("return Ov::Keyboard::IsShiftKeyDown();"));
    // Shift must not be reported as another modifier as well.
    EXPECT_FALSE(Check("return Ov::Keyboard::IsCmdKeyDown();"));
    // Besides being checked, the release leaves the shared keyboard state with the key up.
    Key(W::VK_SHIFT, false);
    EXPECT_FALSE(Check("return Ov::Keyboard::IsShiftKeyDown();"));
}

TEST_P(GUIInputScripts, ASystemCursorSetByAScriptBecomesCurrent)
{
    ASSERT_TRUE(Check("Ov::Mouse::Cursor@ c = Ov::Mouse::LoadCursor(\"system::hand\");"
                      "Ov::Mouse::SetCursor(c); return c !is null;"));
    // The name "system::hand" has to resolve to the system cursor with index 1, the same object
    // and not merely a similar one.
    EXPECT_EQ(W::WindowSystem::Instance().GetCursor(), W::GetSystemCursor(1));
    EXPECT_TRUE(Check("return Ov::Mouse::LoadCursor(\"no_such_cursor.cur\") is null;"));
}

// Bodies written with TEST_P run only once their suite is instantiated, which happens here.
HALVANE_BOTH_CONVENTIONS(GUIInputScripts);

} // namespace
} // namespace OrvexTest
