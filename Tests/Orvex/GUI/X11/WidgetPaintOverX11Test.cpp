/*
 * Paints a red widget with a half-transparent blue child into a host window on an X11 display and
 * checks the blended colours in a capture. Each widget supplies its colour through its graphics
 * object, and the back end's message loop does the painting. The test pumps messages until the
 * capture has the expected size and colours, then takes the windows down from the innermost
 * outwards.
 */
#include "Orvex/GUI/CWidget.h"

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TArgEventProvider.h"
#include "Orvex/DataModel/Graphics/I2DGraphics.h"
#include "Orvex/GUI/CWidgetAdapter.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"
#include "Platform/Windowing/X11/X11Backend.h"

#include "Support/SolidFillGraphics.h"
#include "Support/TestSync.h"
#include "Support/XvfbServer.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;
using Orvex::Core::C2DPoint;
using Orvex::Core::C2DSize;

// Green is fixed at 0, so a green part in the captured pixel cannot come from either widget.
class CSolidWidget final : public Orvex::GUI::CWidget
{
public:
    CSolidWidget(double red, double blue) : m_graphics(red, 0.0, blue) {}
    Orvex::Graphics::I2DGraphics* GetGraphics() override { return &m_graphics; }

private:
    OrvexTest::CSolidFillGraphics m_graphics;
};

constexpr const char* kX11WidgetHostClass = "HalvaneWidgetOverX11Host";
constexpr W::WParam kX11WidgetHeartbeat = 0x4801;

// Cuts one 8-bit channel out of a pixel: for 0x7F0080 a shift of 16 gives 127 and a shift of 0
// gives 128.
int ChannelOf(std::uint32_t pixel, int shift)
{
    return static_cast<int>((pixel >> shift) & 0xFF);
}

// A buffered widget with a half-transparent child, painted on the display
// and read back from the screen, shows what the headless back end composes:
// the parent's colour, and under the child both mixed.
TEST(WidgetPaintOverX11, ABufferedWidgetWithATransparentChildShowsOnTheScreenAsComposedHeadless)
{
    HalvaneTests::CWatchdog watchdog;
    W::WindowSystem& system = W::WindowSystem::Instance();
    auto* backend = dynamic_cast<W::X11::X11Backend*>(system.Backend());
    ASSERT_NE(backend, nullptr) << "the GUI library did not choose X11 with a display";
    system.RegisterWindowClass(W::WindowClass{kX11WidgetHostClass, &W::WindowSystem::DefaultProcedure});
    W::WindowCreateInfo info;
    info.className = kX11WidgetHostClass;
    info.style = W::WS_VISIBLE;
    info.x = 300;
    info.y = 200;
    info.width = 80;
    info.height = 60;
    const W::WindowHandle top = system.CreateWindow(info);
    ASSERT_TRUE(top);

    CSolidWidget parent(1.0, 0.0);
    parent.SetBufferMode(Orvex::GUI::CWidget::kDIBBuffer);
    parent.SetSize(C2DSize(80, 60));
    ASSERT_TRUE(parent.CreateChild(*Orvex::GUI::GetWidgetAdapter(top), false, false, 0));
    CSolidWidget child(0.0, 1.0);
    child.SetOpacity(0.5f);
    child.SetPosition(C2DPoint(10, 10));
    child.SetSize(C2DSize(20, 20));
    ASSERT_TRUE(child.CreateChild(parent, false, false, 0));

    const auto shows = [&] {
        XSync(backend->Connection().Display(), False);
        W::CapturedImage shown;
        // The size is tested before any pixel is read, since a smaller capture might not contain
        // the sampled points.
        if (!system.CaptureWindow(top, shown) || shown.width != 80 || shown.height != 60)
            return false;
        // The child covers 10 to 29 on both axes, so (5, 5) shows the parent alone and (20, 20)
        // shows both. Half of 255 is 127.5 for red and for blue, and the margin of 2 allows for
        // rounding in the blend: red may be 125 to 129, blue 126 to 130.
        const std::uint32_t plain = shown.At(5, 5);
        const std::uint32_t mixed = shown.At(20, 20);
        return (plain & 0xFFFFFFu) == 0xFF0000u && std::abs(ChannelOf(mixed, 16) - 127) <= 2 &&
               ChannelOf(mixed, 8) == 0 && std::abs(ChannelOf(mixed, 0) - 128) <= 2;
    };
    // The timer wakes GetNext every 10 ms, so the capture is repeated even if painting causes no
    // further message.
    system.StartTimer(top, kX11WidgetHeartbeat, std::chrono::milliseconds(10));
    W::Message message;
    while (!shows() && system.GetNext(message))
    {
        system.TranslateMessage(message);
        system.Dispatch(message);
    }
    system.StopTimer(top, kX11WidgetHeartbeat);
    EXPECT_TRUE(shows());

    child.DestroyNative();
    parent.DestroyNative();
    system.DestroyWindow(top);
    // Messages still queued for the destroyed windows are dispatched before the host class is
    // unregistered.
    while (system.Peek(message, W::PeekMode::Remove))
        system.Dispatch(message);
    system.UnregisterWindowClass(kX11WidgetHostClass);
}

} // namespace
} // namespace OrvexTest
