// The host action on an X display: the VST3 test bundle's editor window opens
// at its stored position showing the headless picture, and a
// WM_DELETE_WINDOW from another client closes it and writes 0 to the
// show-editor parameter.
#include "../HostActionTestSupport.h"

#include "Orvex/Audio/PluginHost/GUI/CPluginEditorWindow.h"
#include "Orvex/Audio/VST3Host/CVST3PluginPropertyLoader.h"
#include "Orvex/Audio/VSTHost/VSTLoadCheck.h"
#include "Platform/Windowing/WindowSystem.h"
#include "Platform/Windowing/X11/X11Backend.h"

#include "Support/TestSync.h"
#include "Support/X11PictureTest.h"
#include "Support/TickWindow.h"
#include "Support/X11RootCapture.h"
#include "Support/X11TestDisplay.h"
#include "Support/XvfbServer.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <memory>

namespace OrvexTest::HostAction
{
namespace
{

namespace W = Platform::Windowing;

TEST(HostActionEditorOnX11, OpensAtItsStoredPlaceAsOnHeadlessAndAWindowManagerCloseWritesZero)
{
    HalvaneTests::CWatchdog watchdog;
    auto* backend = dynamic_cast<W::X11::X11Backend*>(W::WindowSystem::Instance().Backend());
    ASSERT_NE(backend, nullptr) << "the GUI library did not choose X11 with a display";
    HalvaneTests::CTickWindow ticks;
    ticks.Start(std::chrono::milliseconds(10));
    Orvex::Audio::VSTHost::SetVSTLoadCheckProgram("-");

    CHostModel m;
    std::unique_ptr<DMO::IDynamicPropertyValue> value(
        Orvex::Audio::VST3Host::CVST3PluginPropertyLoader().Load(HALVANE_TEST_VST3_BUNDLE));
    ASSERT_NE(value, nullptr);
    m.property.SetValue(*value);
    m.hPosition.SetValue(60.0);
    m.vPosition.SetValue(70.0);
    m.showEditor.SetValue(1.0);
    const auto action = m.MakeFullAction();
    ASSERT_TRUE(action->Connect(m.model));
    Orvex::Audio::PluginHost::CPluginEditorWindow* window = action->GetEditorWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->HasNativeHandle());
    EXPECT_EQ(window->GetPosition().x, 60);
    EXPECT_EQ(window->GetPosition().y, 70);

    ::Display* client = XOpenDisplay(nullptr);
    ASSERT_NE(client, nullptr);
    const ::Window xid = backend->NativeWindow(window->GetNativeHandle());
    ASSERT_NE(xid, 0UL);
    const auto mapped = [&] {
        XWindowAttributes attributes;
        return XGetWindowAttributes(client, xid, &attributes) != 0 && attributes.map_state == IsViewable;
    };
    ASSERT_TRUE(HalvaneTests::PumpMessagesUntil(mapped, HalvaneTests::kGenerousWait));
    int x = 0;
    int y = 0;
    ::Window child = 0;
    XTranslateCoordinates(client, xid, DefaultRootWindow(client), 0, 0, &x, &y, &child);
    // The stored place is the window's own corner; no window manager frames it.
    EXPECT_EQ(x, 60);
    EXPECT_EQ(y, 70);

    // The window's capture, and what the server shows over its client area,
    // are the headless picture.
    HalvaneTests::ExpectWindowShowsPicture(client, window->GetNativeHandle(), VST3EditorWindowReference());

    HalvaneTests::SendWindowManagerClose(client, xid);
    EXPECT_TRUE(
        HalvaneTests::PumpMessagesUntil([&] { return m.showEditor.GetValue() == 0.0; }, HalvaneTests::kGenerousWait));
    EXPECT_FALSE(window->HasNativeHandle());
    EXPECT_EQ(action->GetEditorWindow(), window);

    action->Disconnect();
    XCloseDisplay(client);
}

} // namespace
} // namespace OrvexTest::HostAction
