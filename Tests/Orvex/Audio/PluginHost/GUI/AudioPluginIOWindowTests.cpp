/*
 * Checks the dialog that wires a hosted plug-in's inputs and outputs to the hosting side's
 * channels, by comparing what its lists show with what a CProcessorIOMap holds. Apart from the
 * picture test, a test prepares the map, builds a window over it and the plug-in double's
 * processor, and calls Create before it touches a control. Edits go in through the count
 * parameters, simulated keys or a click message, and are read back from the map. Two offsets run
 * through the expectations: count k is entry k + 1 of a count list, after the automatic entry, and
 * channel c is entry c + 1 of a row, after None.
 */
#include "Orvex/Audio/PluginHost/GUI/CAudioPluginIOWindow.h"

#include "HostedPluginDouble.h"
#include "IOWindowScene.h"

#include "Orvex/Audio/PluginHost/DSP/CProcessorIOMap.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysParamCheckBox.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysParamDropDownList.h"
#include "Orvex/GUI/Widgets/CButton.h"
#include "Orvex/GUI/Widgets/CDropDownList.h"
#include "Platform/Windowing/Controls/CommonControls.h"
#include "Platform/Windowing/InputEvents.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/VirtualKeys.h"
#include "Platform/Windowing/WindowClass.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

#include "Support/CapturedPictureFixture.h"
#include "Support/FunctionCommand.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;
namespace C = Platform::Windowing::Controls;
using Orvex::Audio::DSP::CProcessorIOMap;
using Orvex::Audio::PluginHost::CAudioPluginIOWindow;

class AudioPluginIOWindowTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Messages a test left in the queue are dispatched while the owner window still exists.
        Pump();
        // m_owner keeps its default value unless a test called MakeOwner, and a window may already
        // be gone, so the handle is checked before it is destroyed.
        if (m_system.IsWindow(m_owner))
            m_system.DestroyWindow(m_owner);
    }

    void Pump()
    {
        W::Message message;
        // Peek takes each message off the queue, so the loop ends when the queue is empty, and
        // messages posted by the handlers along the way are dispatched too.
        while (m_system.Peek(message, W::PeekMode::Remove))
        {
            m_system.TranslateMessage(message);
            m_system.Dispatch(message);
        }
    }

    std::vector<std::string> Items(const Orvex::GUI::Widgets::CDropDownListWidgetBase& list) const
    {
        std::vector<std::string> items;
        for (int i = 0; i < list.GetCount(); ++i)
        {
            // CB_GETLBTEXT is given no buffer size, so an entry has to fit into 64 UTF-16 units
            // with its terminator. The zero fill also makes a failed read come out as an empty
            // string.
            std::u16string text(64, u'\0');
            m_system.Send(list.GetNativeHandle(), C::CB_GETLBTEXT, static_cast<W::WParam>(i),
                          reinterpret_cast<W::LParam>(text.data()));
            // Going through c_str() cuts the buffer at the first terminator; without it the item
            // would carry the padding zeros and match no literal. The copy below narrows unit by
            // unit, which suits ASCII labels such as "Channel 1" and no others.
            const std::u16string item(text.c_str());
            items.emplace_back(item.begin(), item.end());
        }
        return items;
    }

    // A key on the closed list, as the user presses it: an arrow picks the
    // next entry and notifies.
    void Key(Orvex::GUI::CWidget& list, W::VirtualKey key)
    {
        // Key input goes to the focused window, so the list's top-level window is activated first
        // and the list focused after it. The check that follows tells a focus failure apart from a
        // list that ignores the key.
        m_system.SetActiveWindow(list.GetRootHandle());
        list.SetFocus(true);
        EXPECT_EQ(m_system.GetFocus(), list.GetNativeHandle());
        W::KeyInput input;
        input.key = key;
        m_system.InputKey(input);
        // The same input is sent again as the release, so no key stays down for the next call.
        input.down = false;
        m_system.InputKey(input);
        // The key messages are dispatched before returning, so a caller can check the list and the
        // map straight away.
        Pump();
    }

    std::vector<bool> RowsEnabled(const std::vector<Orvex::GUI::Widgets::CDropDownList*>& rows) const
    {
        // The result keeps the order of the rows, so element 0 is the first channel. It asks the
        // window system for the state, not the widget.
        std::vector<bool> enabled;
        for (const Orvex::GUI::Widgets::CDropDownList* row : rows)
            enabled.push_back(m_system.IsWindowEnabled(row->GetNativeHandle()));
        return enabled;
    }

    // A plain top-level window to own the dialog.
    W::WindowHandle MakeOwner()
    {
        static constexpr const char* kOwnerClass = "HalvaneIOWindowTestOwner";
        // The window system is one instance shared by the tests, so the class may still be
        // registered from an earlier call.
        if (!m_system.IsWindowClassRegistered(kOwnerClass))
            m_system.RegisterWindowClass(W::WindowClass{kOwnerClass, &W::WindowSystem::DefaultProcedure});
        W::WindowCreateInfo info;
        info.className = kOwnerClass;
        info.style = W::WS_VISIBLE;
        info.width = 100;
        info.height = 60;
        m_owner = m_system.CreateWindow(info);
        return m_owner;
    }

    // The single instance is shared, which is why windows and focus left by one test could reach
    // the next.
    W::WindowSystem& m_system = W::WindowSystem::Instance();
    W::WindowHandle m_owner;
    // Two inputs and two outputs: the "(2)" in the automatic entries and the two rows on each side
    // follow from these.
    CHostedPluginDouble m_plugin{"Delay", 2, 2};
    // The windows under test are locals of the test bodies, so they are gone before this map and
    // the plug-in double are.
    CProcessorIOMap m_map;
};

TEST_F(AudioPluginIOWindowTest, CountListsOfferAutomaticThenEachCount)
{
    // The hosting side has 4 inputs and 3 outputs, different numbers on purpose of the check:
    // swapped sides would show in the length of the row lists below.
    CAudioPluginIOWindow window(m_map, m_plugin.processor, 4, 3);
    ASSERT_TRUE(window.Create(W::WindowHandle()));
    ASSERT_NE(window.GetInputsCountList(), nullptr);
    EXPECT_EQ(Items(*window.GetInputsCountList()),
              (std::vector<std::string>{"Automatic (2)", "0 Inputs", "1 Input", "2 Inputs"}));
    EXPECT_EQ(Items(*window.GetOutputsCountList()),
              (std::vector<std::string>{"Automatic (2)", "0 Outputs", "1 Output", "2 Outputs"}));
    EXPECT_EQ(window.GetInputsCountList()->GetSelectedIndex(), 0);
    EXPECT_EQ(window.GetInputRows().size(), 2U);
    EXPECT_EQ(window.GetOutputRows().size(), 2U);
    ASSERT_FALSE(window.GetInputRows().empty());
    EXPECT_EQ(Items(*window.GetInputRows().front()),
              (std::vector<std::string>{"None", "Channel 1", "Channel 2", "Channel 3", "Channel 4"}));
    EXPECT_EQ(Items(*window.GetOutputRows().front()),
              (std::vector<std::string>{"None", "Channel 1", "Channel 2", "Channel 3"}));
}

TEST_F(AudioPluginIOWindowTest, AutomaticEntryNamesNoCountWhenTheMapHasOne)
{
    // The count is set before the window is built, so this covers what the lists show at creation,
    // not how they follow a change.
    m_map.SetInputsCount(1);
    CAudioPluginIOWindow window(m_map, m_plugin.processor, 2, 2);
    ASSERT_TRUE(window.Create(W::WindowHandle()));
    const std::vector<std::string> inputs = Items(*window.GetInputsCountList());
    ASSERT_FALSE(inputs.empty());
    EXPECT_EQ(inputs.front(), "Automatic");
    EXPECT_EQ(window.GetInputsCountList()->GetSelectedIndex(), 2) << "entry k + 1 stands for count k";
    // The outputs are still automatic, so their entry goes on naming the plug-in's count: each
    // side is judged by its own setting.
    EXPECT_EQ(Items(*window.GetOutputsCountList()).front(), "Automatic (2)");
}

TEST_F(AudioPluginIOWindowTest, CountEnablesItsRowsAndTheGroup)
{
    CAudioPluginIOWindow window(m_map, m_plugin.processor, 2, 2);
    ASSERT_TRUE(window.Create(W::WindowHandle()));
    // Automatic: no rows to wire.
    EXPECT_FALSE(window.IsInputGroupEnabled());
    EXPECT_EQ(RowsEnabled(window.GetInputRows()), (std::vector<bool>{false, false}));

    struct Case
    {
        double count;
        bool group;
        std::vector<bool> rows;
    };
    // The counts go up and then down to 0, so rows have to be switched off again as well as on.
    // With count 1 the first row is enabled and the second is not.
    const Case cases[] = {{1, true, {true, false}}, {2, true, {true, true}}, {0, false, {false, false}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.count);
        window.GetInputsCountParam().SetValue(c.count);
        EXPECT_EQ(m_map.GetInputsCount(), static_cast<int>(c.count));
        EXPECT_EQ(window.IsInputGroupEnabled(), c.group);
        EXPECT_EQ(RowsEnabled(window.GetInputRows()), c.rows);
        // The outputs stay as they were.
        EXPECT_FALSE(window.IsOutputGroupEnabled());
    }
}

TEST_F(AudioPluginIOWindowTest, PickingACountInItsListWritesTheMap)
{
    CAudioPluginIOWindow window(m_map, m_plugin.processor, 2, 2);
    ASSERT_TRUE(window.Create(W::WindowHandle()));
    // Arrow keys walk the closed list, each step a pick: 0, 1, then 2 outputs.
    for (int step = 0; step < 3; ++step)
        Key(*window.GetOutputsCountList(), W::VK_DOWN);
    // Three steps down from entry 0 end at entry 3, which stands for 2 outputs.
    EXPECT_EQ(window.GetOutputsCountList()->GetSelectedIndex(), 3);
    EXPECT_EQ(m_map.GetOutputsCount(), 2);
    EXPECT_TRUE(window.IsOutputGroupEnabled());
    EXPECT_EQ(RowsEnabled(window.GetOutputRows()), (std::vector<bool>{true, true}));
    // The rows were refilled from the map at each step: channels added to a
    // count get none.
    for (int row = 0; row < 2; ++row)
    {
        // The map's -1 means unwired and is shown as entry 0, None.
        EXPECT_EQ(m_map.GetOutputMap(row), -1);
        EXPECT_EQ(window.GetOutputRows()[static_cast<std::size_t>(row)]->GetSelectedIndex(), 0);
    }
    // Straight from automatic the wiring is the identity.
    window.GetOutputsCountParam().SetValue(-1.0);
    // Passing through -1, automatic, drops the unwired channels of the steps above. Output 1 then
    // maps to channel 1, which is entry 2 of its row.
    window.GetOutputsCountParam().SetValue(2.0);
    EXPECT_EQ(window.GetOutputRows()[1]->GetSelectedIndex(), 2);
}

TEST_F(AudioPluginIOWindowTest, ChannelOutsideTheHostingSideShowsNone)
{
    m_map.SetInputsCount(2);
    m_map.SetInputMap(0, 1);
    // The hosting side below has channels 0 and 1, so 5 lies outside it while the 1 given to input
    // 0 is its last valid channel.
    m_map.SetInputMap(1, 5);
    CAudioPluginIOWindow window(m_map, m_plugin.processor, 2, 2);
    ASSERT_TRUE(window.Create(W::WindowHandle()));
    ASSERT_EQ(window.GetInputRows().size(), 2U);
    // Channel 1 is entry 2; channel 5 has no entry, so its row falls back to entry 0.
    EXPECT_EQ(window.GetInputRows()[0]->GetSelectedIndex(), 2);
    EXPECT_EQ(window.GetInputRows()[1]->GetSelectedIndex(), 0);
    // Filling the rows wrote nothing back.
    EXPECT_EQ(m_map.GetInputMap(1), 5);
}

TEST_F(AudioPluginIOWindowTest, NoneInOutputRowTwoUnwiresOutputOne)
{
    m_map.SetOutputsCount(2);
    CAudioPluginIOWindow window(m_map, m_plugin.processor, 2, 2);
    ASSERT_TRUE(window.Create(W::WindowHandle()));
    ASSERT_EQ(m_map.GetOutputMap(1), 1);
    // Output 1 starts at channel 1, entry 2. One step up gives entry 1, channel 0, and the next
    // gives entry 0, which the map stores as -1.
    Key(*window.GetOutputRows()[1], W::VK_UP);
    EXPECT_EQ(m_map.GetOutputMap(1), 0);
    Key(*window.GetOutputRows()[1], W::VK_UP);
    EXPECT_EQ(m_map.GetOutputMap(1), -1);
    EXPECT_EQ(window.GetOutputRows()[1]->GetSelectedIndex(), 0);
    EXPECT_EQ(m_map.GetOutputMap(0), 0);
    // From entry 1 to entry 2, channel 1. Output 0 had kept its channel 0 through the edits of the
    // other row.
    Key(*window.GetOutputRows()[0], W::VK_DOWN);
    EXPECT_EQ(m_map.GetOutputMap(0), 1);
}

TEST_F(AudioPluginIOWindowTest, MuteCheckBoxWritesTheMap)
{
    CAudioPluginIOWindow window(m_map, m_plugin.processor, 2, 2);
    ASSERT_TRUE(window.Create(W::WindowHandle()));
    ASSERT_NE(window.GetMuteCheckBox(), nullptr);
    EXPECT_FALSE(window.GetMuteCheckBox()->IsChecked());
    // BM_CLICK makes the button act as if pressed and released, so the write to the map goes
    // through the control's own notification.
    m_system.Send(window.GetMuteCheckBox()->GetNativeHandle(), C::BM_CLICK, 0, 0);
    Pump();
    EXPECT_TRUE(m_map.GetMuteUnusedChannels());
}

TEST_F(AudioPluginIOWindowTest, ClosingTheWindowClearsItsControls)
{
    CAudioPluginIOWindow window(m_map, m_plugin.processor, 2, 2);
    ASSERT_TRUE(window.Create(W::WindowHandle()));
    // Only the native window goes; the C++ object stays, and its accessors have to answer null or
    // empty rather than hand out dead controls.
    window.DestroyNative();
    EXPECT_EQ(window.GetInputsCountList(), nullptr);
    EXPECT_TRUE(window.GetInputRows().empty());
    EXPECT_EQ(window.GetOkButton(), nullptr);
    // The map's wrappers outlive the controls.
    window.GetInputsCountParam().SetValue(1.0);
    EXPECT_EQ(m_map.GetInputsCount(), 1);
}

TEST_F(AudioPluginIOWindowTest, OkConfirmsAndCancelRefusesEvenAfterEdits)
{
    struct Case
    {
        bool ok;
        bool result;
    };
    const W::WindowHandle owner = MakeOwner();
    for (const Case c : {Case{true, true}, Case{false, false}})
    {
        SCOPED_TRACE(c.ok);
        // A fresh map for each pass, since the edit of the first leaves output 1 unwired and the
        // second has to start from the same wiring.
        CProcessorIOMap map;
        map.SetOutputsCount(2);
        CAudioPluginIOWindow window(map, m_plugin.processor, 2, 2);
        // The command captures locals by reference, which holds because it runs inside DoModal
        // below, while they are all alive.
        HalvaneTests::CFunctionCommand press([&] {
            EXPECT_TRUE(window.IsModalRunning());
            EXPECT_FALSE(m_system.IsWindowEnabled(owner)) << "the owner is disabled while the window runs";
            // Two steps up take the row from channel 1 to None, so both ways of closing are tried
            // with an edit already made.
            Key(*window.GetOutputRows()[1], W::VK_UP);
            Key(*window.GetOutputRows()[1], W::VK_UP);
            (c.ok ? window.GetOkButton() : window.GetCancelButton())->Click();
        });
        HalvaneTests::CFunctionCommand start([&] { window.GetThreadInvoker().InvokeAsync(&press, false); });
        // The press runs inside the modal loop, once the window exists.
        window.GetCreateEvent().Connect(start);
        EXPECT_EQ(window.DoModal(owner), c.result);
        EXPECT_TRUE(m_system.IsWindowEnabled(owner));
        // start is declared after the window and so destroyed before it; disconnecting keeps the
        // event from holding a dead command.
        window.GetCreateEvent().DisconnectAll(&start);
        EXPECT_EQ(map.GetOutputMap(1), -1) << "the edit stays in the map; the opener decides";
        EXPECT_FALSE(window.IsModalRunning());
    }
}

// The window with two inputs wired and the outputs automatic captures as
// the reference picture the X11 case compares with (rewritten from this
// capture with HALVANE_REGENERATE_FIXTURES=1).
TEST_F(AudioPluginIOWindowTest, WindowCapturesAsItsReferencePicture)
{
    CIOWindowScene scene;
    ASSERT_TRUE(scene.window.Create(W::WindowHandle()));
    // Without focus no control draws a focus mark, so the picture does not depend on which control
    // had it. The pump lets the repaint happen before the capture.
    m_system.SetFocus({});
    Pump();
    W::CapturedImage image;
    ASSERT_TRUE(m_system.CaptureWindow(scene.window.GetNativeHandle(), image));
    // In the regenerating run the picture is written first, and the comparison below then reads
    // back what was just written.
    if (HalvaneTests::RegeneratingPictureFixtures())
    {
        ASSERT_TRUE(HalvaneTests::WritePicture(image, IOWindowReference()));
    }
    EXPECT_EQ(HalvaneTests::LargestChannelDifference(image, IOWindowReference()), 0) << IOWindowReference();
}

} // namespace
} // namespace OrvexTest
