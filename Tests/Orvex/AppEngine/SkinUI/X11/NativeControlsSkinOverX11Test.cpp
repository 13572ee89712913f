/*
 * Drives a skin's native controls with real X input and checks the model behind them. A test first
 * calls Show, which loads the skin, waits for its window, activates it and starts the ticks; it
 * then looks up controls and parameters through the skin fixture, sends input and pumps messages
 * until the model has changed. The pumping matters because the input comes back through the X
 * server as events that this process has to dispatch. The back end is shared through the window
 * system's single instance, so a setting changed for a test is put back afterwards.
 */
#include "../NativeControlSkins.h"
#include "Support/X11PictureTest.h"

#include "Orvex/AppEngine/GUIActions/ObjectFiles.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysParamDropDownList.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysParamTextEditBox.h"
#include "Platform/Windowing/X11/X11Backend.h"
#include "Platform/Windowing/X11/X11DragDrop.h"

#include "Support/ScopedTempFolder.h"
#include "Support/TestSync.h"
#include "Support/TickWindow.h"
#include "Support/X11TestDisplay.h"
#include "Support/XdndPeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

// The native control elements on the X11 back end under Xvfb: what the
// server shows is the headless picture, and real input (XTest, another
// client's XDND drop) reaches the model through them.
namespace SkinUITest
{
namespace
{

namespace W = Platform::Windowing;

class NativeControlsSkinOnX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_backend = dynamic_cast<W::X11::X11Backend*>(m_system.Backend());
        ASSERT_NE(m_backend, nullptr) << "the GUI library did not choose X11 with a display";
        ASSERT_TRUE(m_input.IsOpen());
        // The other client may be starved on a busy machine.
        m_backend->ForeignDrag()->SetTimeout(std::chrono::seconds(20));
    }
    // Runs even when SetUp failed, hence the null check. The tick call is cleared because it may
    // hold references to locals of a test body that has already ended; the capture is released in
    // case a list was left open.
    void TearDown() override
    {
        if (m_backend != nullptr)
            m_backend->ForeignDrag()->SetTimeout(W::X11::X11DragDrop::kDefaultTimeout);
        m_ticks.SetCall(nullptr);
        m_input.PointerTo(1900, 1000);
        m_system.ReleaseCapture();
        HalvaneTests::DispatchPendingMessages();
    }

    // Shows the skin and waits until the server maps its window.
    void Show(const std::string& skin)
    {
        ASSERT_TRUE(ShowSkin(m_skin, skin)) << ::testing::PrintToString(m_skin.Messages());
        ASSERT_TRUE(m_input.WaitViewable(Window()));
        m_system.SetActiveWindow(Window());
        m_ticks.Start(std::chrono::milliseconds(10));
    }
    // The top-level host window, not the skin's own child window, whose handle comes from the
    // adapter.
    W::WindowHandle Window() const { return m_skin.host.window.GetNativeHandle(); }
    ::Display* Display() { return m_backend->Connection().Display(); }

    HalvaneTests::CWatchdog m_watchdog;
    HalvaneTests::CXTestInput m_input;
    W::WindowSystem& m_system = W::WindowSystem::Instance();
    W::X11::X11Backend* m_backend = nullptr;
    // Keeps the message loop turning while the server and other clients work.
    HalvaneTests::CTickWindow m_ticks;
    CNativeControlsFixture m_skin;
};

TEST_F(NativeControlsSkinOnX11, TheFiveControlsShowTheHeadlessPicture)
{
    Show(FiveControlsSkin());
    HalvaneTests::ExpectWindowShowsPicture(Display(), Window(), FiveControlsReference());
}

TEST_F(NativeControlsSkinOnX11, APickOfTheThirdEntryWritesItsParameterOnce)
{
    Show(FiveControlsSkin());
    auto* list = m_skin.Native<Orvex::DataModel::GUIWidgets::CGUISysParamDropDownList>();
    Orvex::DataModel::ICaptureParam* level = m_skin.Param("level");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(list->GetCount(), 5);
    // Connected after the skin is loaded, so the log holds what the pick causes and nothing from
    // the loading.
    CCaptureLog log(*level);

    bool picked = false;
    // Runs on ticks while the list is open. The dropped list is recognised as the window that
    // holds the capture and is not the host window; until it is viewable and measurable the call
    // returns and the next tick tries again. The picked flag limits this to one click.
    m_ticks.SetCall([&] {
        const W::WindowHandle dropped = m_system.GetCapture();
        if (picked || !dropped || dropped == Window() || !m_input.WaitViewable(dropped))
            return;
        W::Rect rect;
        W::Rect client;
        if (!m_system.GetWindowRect(dropped, rect) || !m_system.GetClientRect(dropped, client))
            return;
        // The five entries share the client height. With a height of 100 a row is 20, and the
        // click lands 1 + 40 + 10 = 51 pixels below the window's top, in the middle of the third
        // row.
        const int row = client.Height() / 5;
        picked = true;
        m_input.Click(rect.left + 10, rect.top + 1 + 2 * row + row / 2);
    });
    const W::Point at = m_skin.ScreenPoint(*list, 10, list->GetSize().height / 2);
    m_input.Click(at.x, at.y);
    // The capture is gone once the list has closed, so both parts together mean that the click was
    // sent and taken.
    EXPECT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return picked && !m_system.GetCapture(); }));
    EXPECT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return log.entries.size() >= 3; }));
    // The third of five entries has index 2, and 2 / 4 is 0.5.
    EXPECT_EQ(level->GetValue(), 0.5);
    // Comparing the whole log shows a single write inside one begin and end pair; a second write
    // would add entries.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"begin", ModelFactoryTest::Shown(level->GetInfo(), 0.5), "end"}));
}

TEST_F(NativeControlsSkinOnX11, TypingAValueAndReturnInAParameterBoxWritesIt)
{
    Show(FiveControlsSkin());
    auto* box = m_skin.Native<Orvex::DataModel::GUIWidgets::CGUISysParamTextEditBox>();
    Orvex::DataModel::ICaptureParam* gain = m_skin.Param("gain");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(gain, nullptr);
    const W::Point at = m_skin.ScreenPoint(*box, 10, box->GetSize().height / 2);
    m_input.Click(at.x, at.y);
    // The GUI library and the X server each keep a focus of their own. Both must be on the box
    // before typing, as the server sends key events to the window it holds as focused.
    ASSERT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return m_system.GetFocus() == box->GetNativeHandle(); }))
        << "the box never got the focus";
    ASSERT_TRUE(m_input.WaitFocused(box->GetNativeHandle())) << "the box never got the X focus";
    // With everything selected the typed text replaces the old value instead of being inserted
    // into it.
    box->SelectAll();
    m_input.Type("0.25");
    m_input.Key(XK_Return);
    EXPECT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return gain->GetValue() == 0.25; }))
        << "the parameter is " << gain->GetValue();
    // After Return the box shows the parameter's own text for its value, which need not be the
    // characters typed.
    EXPECT_EQ(std::string(box->GetText()), ModelFactoryTest::TextOf(*gain));
}

TEST_F(NativeControlsSkinOnX11, AFileDroppedByAnotherClientLoadsIntoItsObject)
{
    Show(std::string("<SKIN>") + kNativeControlsModel + R"(
        <WIDGET id="t" width="80" height="50" background_color="#a0a0a0" drop_target_ids="level"
                drop_file_types="*.wav" dropped_file_name_string_ids="name"/></SKIN>)");
    Orvex::DataModel::ICaptureParam* level = m_skin.Param("level");
    Orvex::DataModel::ICaptureString* name = m_skin.String("name");
    ASSERT_NE(level, nullptr);
    ASSERT_NE(name, nullptr);
    Halvane::Testing::ScopedTempFolder folder;
    const std::string saved = folder.Path().string() + "/Pad.wav";
    // The file is saved while the parameter is 0.75, then the parameter is set to 0.25. Finding
    // 0.75 at the end therefore shows that the value came from the file.
    level->SetValue(0.75);
    ASSERT_TRUE(Orvex::AppEngine::GUIActions::SaveObjectToFile(
        m_skin.host.model.GetObjectsDictionary().GetObject("level"), saved.c_str(), "", ""));
    level->SetValue(0.25);

    ASSERT_EQ(m_skin.host.skinUI->lightWidgets.size(), 1u);
    const Orvex::Core::C2DPoint origin = m_skin.host.skinUI->lightWidgets[0]->GetOriginInParent();
    // A point 20 pixels into the 80 by 50 widget, first in the skin window's coordinates and then
    // on the screen, where the drop position is given.
    W::Point inside{static_cast<std::int32_t>(origin.x) + 20, static_cast<std::int32_t>(origin.y) + 20};
    m_system.ClientToScreen(m_skin.host.adapter->GetNativeHandle(), inside);
    HalvaneTests::XdndPeer source(false);
    HalvaneTests::XdndPeer::DropOutcome outcome;
    // In text/uri-list each URI ends with a carriage return and a line feed.
    source.StartDrop(m_backend->NativeWindow(Window()), "text/uri-list", "file://" + saved + "\r\n", inside.x,
                     inside.y, outcome);
    // This process must keep dispatching while it waits, since it is the drop's target and has to
    // answer the other client's messages.
    const bool finished = HalvaneTests::PumpMessagesUntil([&] { return outcome.done.load(); });
    // Stopped before the ASSERT can leave the test: outcome is declared after source and so is
    // destroyed first, while the source still writes to it until it stops.
    source.Stop();
    ASSERT_TRUE(finished) << "the drop never finished";
    // Bit 0 of the XdndFinished flags says that the target accepted the drop.
    EXPECT_EQ(outcome.finishedFlags.load() & 1, 1) << "the drop was refused";
    EXPECT_EQ(level->GetValue(), 0.75);
    // The string receives the file's name without folder and extension: Pad.wav gives Pad.
    EXPECT_STREQ(name->GetValue(), "Pad");
}

} // namespace
} // namespace SkinUITest
