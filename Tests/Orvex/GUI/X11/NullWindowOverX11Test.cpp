/*
 * Shows that a null window stays off the screen although it has a child that can paint. The test
 * captures a part of the root window, places the null window exactly there, and sets up an
 * ordinary frame elsewhere with the same kind of child. Messages are pumped until the frame's
 * child appears in a capture. After that the map states are read from the server and the root area
 * is compared with the first capture.
 */
#include "Orvex/GUI/CNullWindow.h"

#include "Orvex/GUI/CFrameWindow.h"
#include "Orvex/GUI/CWidget.h"
#include "Orvex/GUI/CWidgetAdapter.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/WindowSystem.h"
#include "Platform/Windowing/X11/X11Backend.h"

#include "Support/SolidFillGraphics.h"
#include "Support/TestSync.h"
#include "Support/X11RootCapture.h"

#include <gtest/gtest.h>

#include <chrono>

namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;
using Orvex::Core::C2DPoint;
using Orvex::Core::C2DSize;

// Paints itself green, so one pixel value tells whether it was drawn. Both the null window and the
// frame get one.
class CGreenWidget final : public Orvex::GUI::CWidget
{
public:
    Orvex::Graphics::I2DGraphics* GetGraphics() override { return &m_graphics; }

private:
    CSolidFillGraphics m_graphics{0.0, 1.0, 0.0};
};

constexpr W::WParam kNullWindowHeartbeat = 0x4803;

// Returns -1 when the query fails, which differs from the three X map states 0, 1 and 2.
int MapState(::Display* display, unsigned long xid)
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, xid, &attributes) != 0 ? attributes.map_state : -1;
}

// A null window holding a painting child stays off the screen: its X window
// is never mapped, its child never viewable, the screen under it unchanged,
// while a frame window beside it shows its own child.
TEST(NullWindowOverX11, IsNeverMappedWhileItsChildPaints)
{
    HalvaneTests::CWatchdog watchdog;
    W::WindowSystem& system = W::WindowSystem::Instance();
    auto* backend = dynamic_cast<W::X11::X11Backend*>(system.Backend());
    ASSERT_NE(backend, nullptr) << "the GUI library did not choose X11 with a display";
    ::Display* display = backend->Connection().Display();

    // The area is 460 - 300 = 160 wide and 320 - 200 = 120 high. Its picture has to be taken
    // before the null window exists to serve as a baseline.
    const W::Rect area{300, 200, 460, 320};
    const HalvaneTests::CRootPicture before = HalvaneTests::CaptureRoot(display, area);
    ASSERT_FALSE(before.pixels.empty());

    Orvex::GUI::CNullWindow null;
    null.SetPosition(C2DPoint(area.left, area.top));
    null.SetSize(C2DSize(area.Width(), area.Height()));
    ASSERT_TRUE(null.Create({}));
    CGreenWidget parked;
    parked.SetSize(C2DSize(100, 70));
    ASSERT_TRUE(parked.CreateChild(*Orvex::GUI::GetWidgetAdapter(null.GetNativeHandle()), false, false, 0));
    null.SetContent(&parked, false);

    // The frame shows that the loop has painted and the server drawn.
    Orvex::GUI::CFrameWindow frame;
    // The frame ends at x = 200 and y = 160, clear of the watched area that begins at 300, 200, so
    // its own painting cannot change that picture.
    frame.SetPosition(C2DPoint(40, 40));
    frame.SetSize(C2DSize(160, 120));
    ASSERT_TRUE(frame.Create({}));
    CGreenWidget shown;
    shown.SetSize(C2DSize(100, 70));
    ASSERT_TRUE(shown.CreateChild(*Orvex::GUI::GetWidgetAdapter(frame.GetNativeHandle()), false, false, 0));
    frame.SetContent(&shown, false);
    const W::WindowHandle top = frame.GetNativeHandle();
    // Tests the middle of the 100 by 70 content, after XSync has let the server catch up with the
    // drawing requests.
    const auto framePainted = [&] {
        XSync(display, False);
        W::CapturedImage capture;
        return system.CaptureWindow(top, capture) && capture.width == 100 &&
               (capture.At(50, 35) & 0xFFFFFFu) == 0x00FF00u;
    };
    // Keeps messages coming, so the loop below tests the frame again every 10 ms or so instead of
    // waiting in GetNext.
    system.StartTimer(top, kNullWindowHeartbeat, std::chrono::milliseconds(10));
    W::Message message;
    while (!framePainted() && system.GetNext(message))
    {
        system.TranslateMessage(message);
        system.Dispatch(message);
    }
    ASSERT_TRUE(framePainted());
    system.StopTimer(top, kNullWindowHeartbeat);

    EXPECT_TRUE(Orvex::GUI::HasNullWindowMark(null.GetNativeHandle()));
    EXPECT_EQ(IsUnmapped, MapState(display, backend->NativeWindow(null.GetNativeHandle())));
    // X reports a mapped window under an unmapped parent as IsUnviewable. The child may therefore
    // be mapped itself, and the check excludes just IsViewable.
    EXPECT_NE(IsViewable, MapState(display, backend->NativeWindow(parked.GetNativeHandle())));
    EXPECT_TRUE(HalvaneTests::PicturesNear(HalvaneTests::CaptureRoot(display, area), before, 0));

    // Both windows let go of their content before the widgets are destroyed, and the widgets go
    // before the windows that hold them.
    null.SetContent(nullptr, false);
    frame.SetContent(nullptr, false);
    parked.DestroyNative();
    shown.DestroyNative();
    null.DestroyNative();
    frame.DestroyNative();
    while (system.Peek(message, W::PeekMode::Remove))
        system.Dispatch(message);
}

} // namespace
} // namespace OrvexTest
