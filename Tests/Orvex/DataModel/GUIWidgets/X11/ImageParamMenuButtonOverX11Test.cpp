/*
 * Opens a parameter's menu from an image button with real input and picks an entry, then checks
 * the value and the number of captures. SetUp gives the button one picture per state and puts it
 * under a root widget, which the test shows in a dialog through an adapter. The test waits for
 * hover and for the pushed state, compares the pushed picture, and then releases the button. The
 * menu runs its own loop from there, so the choice is made by a callback on a ticking window,
 * installed before the release.
 */
#include "../PushableImageControl.h"

#include "Orvex/DataModel/GUIWidgets/CGUIImageParamDropDownList.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/GUI/CLightWidgetAdapter.h"
#include "Orvex/GUI/CWidgetAdapter.h"
#include "Orvex/GUI/LightWidgets/CGraphicsLightWidget.h"
#include "Orvex/Graphics/CColorDrawer.h"
#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/WindowClass.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/X11/X11Backend.h"

#include "Orvex/DataModel/InfoTestHelpers.h"
#include "Orvex/Graphics/ImageCatalogTestSupport.h"
#include "Support/ClientSizedDialog.h"
#include "Support/TestSync.h"
#include "Support/TickWindow.h"
#include "Support/X11TestDisplay.h"
#include "Support/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

// A parameter menu button on the X11 back end: pushed by a real press, its
// menu opened by the release and an entry chosen by a real click inside the
// menu's nested loop.
namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;

constexpr int kMenuDialogWidth = 80;
constexpr int kMenuDialogHeight = 50;
const Orvex::Core::C2DPoint kMenuButtonAt{20, 12};

class ImageParamMenuButtonOnX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(dynamic_cast<W::X11::X11Backend*>(m_system.Backend()), nullptr);
        ASSERT_TRUE(m_input.IsOpen());
        // The integers 0 to 4 are five values; the test relies on this when it divides the menu
        // into five rows.
        param.GetEditableInfo() =
            Orvex::DataModel::Objects::CParamInfo(Orvex::DataModel::Objects::kParamInteger, 0, 4, 0);
        param.SetValue(0.0);
        for (int state = 0; state < 5; ++state)
        {
            // The pictures are kept in order of state, so DifferenceFromState can use the state as
            // an index.
            m_pictures.push_back(StatePicture(state));
            button.GetImageGraphics().SetImage(state, *m_pictures.back(), nullptr);
        }
        button.GetImageGraphics().UpdateSize();
        m_root.SetSize(Orvex::Core::C2DSize(kMenuDialogWidth, kMenuDialogHeight));
        button.SetPosition(kMenuButtonAt);
        m_root.AddChild(&button, false, nullptr);
    }
    void TearDown() override
    {
        // The callback refers to local variables of the finished test body, so it is dropped
        // before the drain below can dispatch another tick.
        m_ticks.SetCall(nullptr);
        m_input.PointerTo(1900, 1000);
        m_system.ReleaseCapture();
        W::Message message;
        while (m_system.Peek(message, W::PeekMode::Remove))
            m_system.Dispatch(message);
        m_root.RemoveChild(&button);
    }
    W::Point ButtonOnScreen(int x, int y)
    {
        W::Point point{kMenuButtonAt.x + x, kMenuButtonAt.y + y};
        m_system.ClientToScreen(m_dialog.GetNativeHandle(), point);
        return point;
    }
    // The largest channel difference between the button's place in the
    // window's capture and the state's picture; -1 without a capture.
    int DifferenceFromState(int state)
    {
        W::CapturedImage image;
        if (!m_system.CaptureWindow(m_dialog.GetNativeHandle(), image))
            return -1;
        int largest = 0;
        for (int y = 0; y < kStatePictureHeight; ++y)
            for (int x = 0; x < kStatePictureWidth; ++x)
            {
                const std::uint32_t shown = image.At(kMenuButtonAt.x + x, kMenuButtonAt.y + y);
                const std::uint32_t expected = BitmapPixel(*m_pictures[static_cast<std::size_t>(state)], x, y);
                for (int shift = 0; shift < 24; shift += 8)
                    largest = std::max(largest, std::abs(static_cast<int>((shown >> shift) & 0xFFu) -
                                                         static_cast<int>((expected >> shift) & 0xFFu)));
            }
        return largest;
    }

    HalvaneTests::CWatchdog m_watchdog;
    HalvaneTests::CXTestInput m_input;
    W::WindowSystem& m_system = W::WindowSystem::Instance();
    HalvaneTests::CTickWindow m_ticks;
    Orvex::DataModel::Objects::CCaptureParam param;
    InfoTest::CEventWatcher begins{param.GetBeginCaptureEvent()};
    InfoTest::CEventWatcher ends{param.GetEndCaptureEvent()};
    std::vector<std::unique_ptr<Orvex::Graphics::CDIBBitmap>> m_pictures;
    Orvex::DataModel::GUIWidgets::CGUIImageParamDropDownList button{&param, nullptr};
    HalvaneTests::CClientSizedDialog m_dialog{kMenuDialogWidth, kMenuDialogHeight};
    Orvex::GUI::LightWidgets::CGraphicsLightWidget m_root{
        new Orvex::Graphics::CColorDrawer(Orvex::Core::CRGBColor{200, 210, 220}, true), true};
    Orvex::GUI::CLightWidgetAdapter m_adapter{&m_root, false};
};

TEST_F(ImageParamMenuButtonOnX11, PushedAsOnHeadlessAndAClickedEntryWrittenInOneCapture)
{
    ASSERT_TRUE(m_dialog.Create(W::WindowHandle()));
    Orvex::GUI::CWidgetBase* parent = Orvex::GUI::GetWidgetAdapter(m_dialog.GetNativeHandle());
    ASSERT_NE(parent, nullptr);
    ASSERT_TRUE(m_adapter.Create(*parent));
    ASSERT_TRUE(m_input.WaitViewable(m_dialog.GetNativeHandle()));
    ASSERT_TRUE(m_input.WaitViewable(m_adapter.GetNativeHandle()));
    m_system.SetActiveWindow(m_dialog.GetNativeHandle());
    // The ticks serve two ends: they keep messages coming for the pumping waits, and they later
    // run the callback inside the menu's loop.
    m_ticks.Start(std::chrono::milliseconds(10));

    const W::Point press = ButtonOnScreen(5, 5);
    m_input.PointerTo(press.x, press.y);
    ASSERT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return button.IsMouseOver(); }));
    m_input.Button(true);
    ASSERT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return button.GetState().IsPushed(); }));
    int difference = -1;
    EXPECT_TRUE(HalvaneTests::PumpMessagesUntil([&] {
        // The pushed state is compared with picture 4; a capture taken too early only leads to
        // another round.
        difference = DifferenceFromState(4);
        return difference >= 0 && difference <= 1;
    })) << "largest channel difference from the pushed picture "
        << difference;

    // Inside the menu's loop: once the menu holds the pointer, click its
    // fourth entry (each entry a fifth of its height).
    bool clicked = false;
    // Installed while the button is still held: the release opens the menu, and its loop keeps the
    // test body from clicking by itself.
    m_ticks.SetCall([&] {
        const W::WindowHandle popup = m_system.GetCapture();
        // Skips ticks on which nothing has the capture, the adapter's own window still has it, or
        // the menu is not viewable yet; the next tick tries again.
        if (clicked || !popup || popup == m_adapter.GetNativeHandle() || !m_input.WaitViewable(popup))
            return;
        W::Rect rect;
        W::Rect client;
        if (!m_system.GetWindowRect(popup, rect) || !m_system.GetClientRect(popup, client))
            return;
        // A client height of 100 gives rows of 20, and the click then lands 1 + 60 + 10 = 71 below
        // the window's top, in row 3 counted from zero, which stands for the value 3.
        const int row = client.Height() / 5;
        // Set before the input goes out, so that a later tick sends no second click.
        clicked = true;
        m_input.PointerTo(rect.left + 10, rect.top + 1 + 3 * row + row / 2);
        m_input.Button(true);
        m_input.Button(false);
    });
    m_input.Button(false);
    // Waits for the end of the capture as well as the value, so that the end is counted below.
    ASSERT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return param.GetValue() == 3.0 && !param.IsCaptured(); }))
        << "the value is " << param.GetValue();
    EXPECT_TRUE(clicked);
    // The press, the menu and the choice together make one capture, not one for each.
    EXPECT_EQ(begins.Count(), 1);
    EXPECT_EQ(ends.Count(), 1);
}

} // namespace
} // namespace OrvexTest
