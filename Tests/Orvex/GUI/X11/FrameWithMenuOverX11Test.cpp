/*
 * Puts a frame window with a green child widget and a one-item menu bar on an X11 display and
 * drives them with real messages. A loop in the test first pumps messages until a capture of the
 * frame shows the green content. A left click is then injected on the menu item, and the
 * application's own loop runs until the item's command quits it. The parts are locals that point
 * at one another, so the test unlinks them before it destroys the native windows.
 */
#include "Orvex/GUI/CApplication.h"
#include "Orvex/GUI/CFrameWindow.h"
#include "Orvex/GUI/CMenu.h"
#include "Orvex/GUI/CWidget.h"
#include "Orvex/GUI/CWidgetAdapter.h"

#include "Orvex/Core/ICommand.h"
#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/Menus/Menus.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/WindowSystem.h"
#include "Platform/Windowing/X11/X11Backend.h"

#include "Support/SolidFillGraphics.h"
#include "Support/TestSync.h"

#include <gtest/gtest.h>

#include <chrono>

namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;
using Orvex::Core::C2DPoint;
using Orvex::Core::C2DSize;

// Fills the frame's content with green.
class CFrameFillWidget final : public Orvex::GUI::CWidget
{
public:
    Orvex::Graphics::I2DGraphics* GetGraphics() override { return &m_graphics; }

private:
    CSolidFillGraphics m_graphics{0.0, 1.0, 0.0};
};

// Counts its runs and asks the application to quit, which is what lets Run in the test return
// after the click.
class CFrameMenuCommand final : public Orvex::Core::ICommand
{
public:
    explicit CFrameMenuCommand(Orvex::GUI::CApplication& application) : m_application(application) {}
    void Execute() override
    {
        ++m_runs;
        m_application.Quit();
    }
    int m_runs = 0;

private:
    Orvex::GUI::CApplication& m_application;
};

constexpr W::WParam kFrameMenuHeartbeat = 0x4802;

// A frame window with a menu bar and a painting widget shows its content on
// the display as on headless, and a click on a bar item runs it.
TEST(FrameWithMenuOverX11, ShowsItsContentAndRunsTheClickedItem)
{
    HalvaneTests::CWatchdog watchdog;
    W::WindowSystem& system = W::WindowSystem::Instance();
    auto* backend = dynamic_cast<W::X11::X11Backend*>(system.Backend());
    ASSERT_NE(backend, nullptr) << "the GUI library did not choose X11 with a display";

    Orvex::GUI::CApplication application(nullptr);
    Orvex::GUI::CFrameWindow frame;
    frame.SetPosition(C2DPoint(200, 150));
    frame.SetSize(C2DSize(160, 120));
    ASSERT_TRUE(frame.Create({}));
    CFrameFillWidget content;
    content.SetSize(C2DSize(100, 70));
    ASSERT_TRUE(content.CreateChild(*Orvex::GUI::GetWidgetAdapter(frame.GetNativeHandle()), false, false, 0));
    frame.SetContent(&content, false);
    Orvex::GUI::CMenu bar("Main");
    bar.AddItem("File", "");
    CFrameMenuCommand chosen(application);
    bar.GetItemChosenEvent().Connect(chosen);
    application.SetMainWindow(&frame);
    application.SetMainMenu(&bar);
    const W::WindowHandle top = frame.GetNativeHandle();

    // True once the capture has the content's size, 100 by 70 rather than the frame's 160 by 120,
    // and two nearly opposite corners are green. XSync makes the server finish the requests sent
    // so far, so the capture does not show an older state. The mask drops the top byte of the
    // pixel.
    const auto shows = [&] {
        XSync(backend->Connection().Display(), False);
        W::CapturedImage shown;
        return system.CaptureWindow(top, shown) && shown.width == 100 && shown.height == 70 &&
               (shown.At(5, 5) & 0xFFFFFFu) == 0x00FF00u && (shown.At(95, 65) & 0xFFFFFFu) == 0x00FF00u;
    };
    // GetNext may wait for a message, so the timer supplies one every 10 ms and the picture is
    // tested again even when nothing else happens.
    system.StartTimer(top, kFrameMenuHeartbeat, std::chrono::milliseconds(10));
    W::Message message;
    while (!shows() && system.GetNext(message))
    {
        system.TranslateMessage(message);
        system.Dispatch(message);
    }
    EXPECT_TRUE(shows());

    W::Rect item;
    ASSERT_TRUE(W::GetMenuItemRect(bar.GetNativeHandle(), 0, item));
    const W::Point centre{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    system.InputPointerButton(centre, W::PointerButton::Left, true, 0);
    system.InputPointerButton(centre, W::PointerButton::Left, false, 10);
    // Press and release were injected before the loop starts, so Run has them to deliver. A count
    // of 2 would mean that each half of the click ran the item.
    EXPECT_TRUE(application.Run());
    EXPECT_EQ(chosen.m_runs, 1);
    system.StopTimer(top, kFrameMenuHeartbeat);

    bar.GetItemChosenEvent().DisconnectAll(&chosen);
    application.SetMainWindow(nullptr);
    frame.SetContent(nullptr, false);
    content.DestroyNative();
    frame.DestroyNative();
    // The window system is one shared instance, so messages left by the destroyed windows are
    // delivered here rather than in a later test.
    while (system.Peek(message, W::PeekMode::Remove))
        system.Dispatch(message);
}

} // namespace
} // namespace OrvexTest
