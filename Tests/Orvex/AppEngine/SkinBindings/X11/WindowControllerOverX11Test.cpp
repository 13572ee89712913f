#include "../SkinWindowFixture.h"
#include "Orvex/AppEngine/SkinBindings/WidgetEventExposure.h"
#include "Orvex/GUI/CWidget.h"
#include "Orvex/GUI/CWidgetAdapter.h"
#include "Platform/Windowing/WindowSystem.h"
#include "Platform/Windowing/X11/X11Backend.h"
#include "Platform/Windowing/X11/Xvfb/XTestIncludes.h"
#include "Support/TestSync.h"
#include "Support/XvfbServer.h"

#include <gtest/gtest.h>

namespace
{

namespace W = Platform::Windowing;
using Orvex::Core::C2DPoint;
using SkinBindingsTest::CSkinWindowFixture;
using SkinBindingsTest::kNoPosition;

// A second client of the display: what the X server shows of a window, and
// moves made behind the program's back (no window manager runs).
class CSecondClient
{
public:
    CSecondClient() : m_display(XOpenDisplay(HalvaneTests::CXvfbEnvironment::Display())) {}
    ~CSecondClient()
    {
        if (m_display != nullptr)
            XCloseDisplay(m_display);
    }
    CSecondClient(const CSecondClient&) = delete;
    CSecondClient& operator=(const CSecondClient&) = delete;

    bool IsOpen() const { return m_display != nullptr; }
    // The window's place on the root window and whether it is mapped, as the
    // server has it.
    bool IsViewableAt(::Window window, const C2DPoint& point)
    {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(m_display, window, &attributes) || attributes.map_state != IsViewable)
            return false;
        int x = 0;
        int y = 0;
        ::Window child = 0;
        XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
        return x - attributes.border_width == point.x && y - attributes.border_width == point.y;
    }
    void Move(::Window window, int x, int y)
    {
        XMoveWindow(m_display, window, x, y);
        XSync(m_display, False);
    }
    // The pointer put at a place of the root window, as the user moving it.
    void Point(const C2DPoint& point)
    {
        XWarpPointer(m_display, 0, DefaultRootWindow(m_display), 0, 0, 0, 0, point.x, point.y);
        XSync(m_display, False);
    }

private:
    Display* m_display;
};

class WindowControllerOverX11 : public ::testing::Test, public CSkinWindowFixture
{
protected:
    ::Window ServerWindow() const
    {
        auto* backend = dynamic_cast<W::X11::X11Backend*>(W::WindowSystem::Instance().Backend());
        return backend != nullptr ? backend->NativeWindow(window.GetNativeHandle()) : 0;
    }
    bool OwnerEnabled() const { return W::WindowSystem::Instance().IsWindowEnabled(owner.GetNativeHandle()); }

    HalvaneTests::CWatchdog m_watchdog;
    CSecondClient m_client;
};

TEST_F(WindowControllerOverX11, AModalWindowIsPlacedAsOnHeadlessAndDisablesItsOwner)
{
    ASSERT_NE(dynamic_cast<W::X11::X11Backend*>(W::WindowSystem::Instance().Backend()), nullptr)
        << "the GUI library did not choose X11 with a display";
    ASSERT_TRUE(m_client.IsOpen());
    Write("x.h_position", 30);
    Write("x.modal", 1);
    OpenSkin();
    Write("x.visible", 1);

    const C2DPoint placed(30, CentredOnOwner().y);
    EXPECT_TRUE(WaitUntil([&] { return m_client.IsViewableAt(ServerWindow(), placed); }))
        << "the server shows the window where the headless back end puts it";
    EXPECT_EQ(WindowPosition(), placed);
    EXPECT_EQ(Read("x.h_position"), 30.0);
    EXPECT_EQ(Read("x.v_position"), placed.y);
    EXPECT_FALSE(OwnerEnabled());

    Write("x.visible", 0);
    Drain();
    EXPECT_TRUE(OwnerEnabled());
}

TEST_F(WindowControllerOverX11, AMoveByAnotherClientUpdatesThePositions)
{
    ASSERT_TRUE(m_client.IsOpen());
    OpenSkin();
    EXPECT_EQ(Read("x.h_position"), kNoPosition);
    Write("x.visible", 1);
    const C2DPoint centred = CentredOnOwner();
    ASSERT_TRUE(WaitUntil([&] { return m_client.IsViewableAt(ServerWindow(), centred); }));
    EXPECT_EQ(Read("x.h_position"), centred.x);

    m_client.Move(ServerWindow(), 210, 160);
    EXPECT_TRUE(WaitUntil([&] { return Read("x.h_position") == 210.0 && Read("x.v_position") == 160.0; }))
        << Read("x.h_position") << ", " << Read("x.v_position");
    EXPECT_EQ(WindowPosition(), C2DPoint(210, 160));
}

// The window's client origin is kept between pointer moves; a move of the
// window by another client must still be seen at the next pointer move, even
// to the same point of the window.
TEST_F(WindowControllerOverX11, AMoveByAnotherClientIsSeenByTheNextPointerMove)
{
    ASSERT_TRUE(m_client.IsOpen());
    // A native widget filling the window's client area.
    Orvex::GUI::CWidget widget;
    widget.SetSize(Orvex::GUI::GetClientSize(window.GetNativeHandle()));
    ASSERT_TRUE(widget.CreateChild(*Orvex::GUI::GetWidgetAdapter(window.GetNativeHandle()), false, false, 0));
    // The model's objects follow the widget: they go first.
    struct CClearModelFirst
    {
        SkinBindingsTest::CModelFixture& models;
        ~CClearModelFirst() { models.model.Clear(); }
    } clearModelFirst{models};
    models.Reference({"x.mouse_screen_position.x", "x.mouse_screen_position.y"});
    ASSERT_TRUE(Orvex::AppEngine::ExposeWidgetMouseEvents(models.model, models.Exposure(), "x", widget, 1.0));
    OpenSkin();
    Write("x.visible", 1);
    const C2DPoint centred = CentredOnOwner();
    ASSERT_TRUE(WaitUntil([&] { return m_client.IsViewableAt(ServerWindow(), centred); }));
    const auto pointedAt = [&](const C2DPoint& point) {
        return Read("x.mouse_screen_position.x") == point.x && Read("x.mouse_screen_position.y") == point.y;
    };

    const C2DPoint first(centred.x + 60, centred.y + 50);
    m_client.Point(first);
    EXPECT_TRUE(WaitUntil([&] { return pointedAt(first); }))
        << Read("x.mouse_screen_position.x") << ", " << Read("x.mouse_screen_position.y");

    // The back end places pointer input by the window's rectangle as the
    // window system has it when the input arrives, so the pointer moves only
    // once the move has been taken; no pointer move comes in between.
    m_client.Move(ServerWindow(), 210, 160);
    ASSERT_TRUE(WaitUntil([&] { return WindowPosition() == C2DPoint(210, 160); }));
    const C2DPoint second(210 + 60, 160 + 50);
    m_client.Point(second);
    EXPECT_TRUE(WaitUntil([&] { return pointedAt(second); }))
        << Read("x.mouse_screen_position.x") << ", " << Read("x.mouse_screen_position.y");
    EXPECT_EQ(WindowPosition(), C2DPoint(210, 160));
}

} // namespace
