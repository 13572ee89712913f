/*
 * These tests open real setup dialogs for MIDI controller settings on the fixture's windowing
 * system and drive them with pointer clicks, typed text and direct calls. The dialogs share one
 * message source, one setting and one capture, all held by the fixture, so a change on one side
 * can be checked on the other. Learning carries a published message from the source into the
 * setting and on to the text boxes, while edits go from the boxes to the setting. Windows react
 * only when messages are pumped, so the helpers pump after acting. Dialogs must go before the
 * objects they refer to.
 */
#include "Orvex/Audio/Plugin/CMIDIActionTriggerSetting.h"
#include "Orvex/Audio/Plugin/CMIDICCMessage.h"
#include "Orvex/Audio/Plugin/CMIDICCSetting.h"
#include "Orvex/Audio/Plugin/SkinGUI/CConstMIDICCMessageTimerProxy.h"
#include "Orvex/Audio/Plugin/SkinGUI/CGUIActionTriggerSetupDialog.h"
#include "Orvex/Audio/Plugin/SkinGUI/CGUIControlSetupDialog.h"
#include "Orvex/Audio/Plugin/SkinGUI/CMIDIEventLearner.h"
#include "Orvex/DataModel/Core/ICapture.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysParamDropDownList.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysParamTextEditBox.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysParamCheckBox.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/GUI/LightWidgets/CTextLightWidget.h"

#include "Orvex/GUI/Widgets/ControlWidgetFixture.h"
#include "Support/TimerTestDoubles.h"

#include "MIDISettingsTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace ControlSetupDialogTest
{
namespace
{

namespace W = Platform::Windowing;
using Orvex::Audio::Plugin::CControlSetupDialogBase;
using Orvex::Audio::Plugin::CGUIActionTriggerSetupDialog;
using Orvex::Audio::Plugin::CGUIControlSetupDialog;
using Orvex::Audio::Plugin::CMIDIActionTriggerSetting;
using Orvex::Audio::Plugin::CMIDICCMessage;
using Orvex::Audio::Plugin::CMIDICCSetting;
using Orvex::Audio::Plugin::MIDICCValues;
using Orvex::DataModel::GUIWidgets::CGUISysParamCheckBox;
using Orvex::DataModel::GUIWidgets::CGUISysParamDropDownList;
using Orvex::DataModel::GUIWidgets::CGUISysParamTextEditBox;
using Orvex::DataModel::Objects::CParamInfo;

// Counts how often an event fires. The event is given a reference to it, so a counter that lives
// on the stack has to be disconnected before it goes out of scope.
struct CCounter : Orvex::Core::ICommand
{
    void Execute() override { ++count; }
    int count = 0;
};

class ControlSetupDialog : public OrvexTest::ControlWidgetTest
{
protected:
    ControlSetupDialog() : m_info(Orvex::DataModel::Objects::kParamReal, -24.0, 6.0, 0.0, "Gain", "dB") {}

    // The dialogs go first, while the top window they were created under still exists, and only
    // then does the base fixture clean up.
    void TearDown() override
    {
        m_dialogs.clear();
        ControlWidgetTest::TearDown();
    }

    template <typename TDialog>
    TDialog& Open(std::unique_ptr<TDialog> dialog)
    {
        // The reference is taken before the move and stays valid when the vector grows, because
        // only the owning pointers move and not the dialog. It ends with m_dialogs.clear().
        TDialog& opened = *dialog;
        m_dialogs.push_back(std::move(dialog));
        Reopen(opened);
        return opened;
    }
    // Serves the first opening as well as a later one after DestroyNative. The closing Pump lets
    // the new window handle its pending messages before a test looks at it.
    void Reopen(CControlSetupDialogBase& dialog)
    {
        dialog.Show(false);
        EXPECT_TRUE(dialog.Create(m_top));
        dialog.Show(true);
        Pump();
    }
    CGUIControlSetupDialog& OpenCC(bool output)
    {
        return Open(std::make_unique<CGUIControlSetupDialog>(m_setting, m_message, m_info, m_capture, output));
    }

    // Finds controls by dynamic type and keeps the dialog's own order, which the index-based
    // lookups in the tests depend on. The pointers are not owned, and closing the window empties
    // the dialog's list.
    template <typename TControl>
    std::vector<TControl*> ControlsOf(CControlSetupDialogBase& dialog)
    {
        std::vector<TControl*> found;
        for (const auto& control : dialog.GetControls())
            if (auto* typed = dynamic_cast<TControl*>(control.get()))
                found.push_back(typed);
        return found;
    }
    std::vector<std::string> Labels(CControlSetupDialogBase& dialog)
    {
        std::vector<std::string> texts;
        // Only direct children of the content root are looked at, so a label nested deeper would
        // not be reported.
        Orvex::GUI::ILightWidget* root = dialog.GetContentAdapter().GetLightWidget();
        for (std::size_t i = 0; i < root->GetChildCount(); ++i)
            if (auto* label = dynamic_cast<Orvex::GUI::LightWidgets::CTextLightWidget*>(root->GetChildAt(i)))
                texts.emplace_back(label->GetTextValue().GetValue());
        return texts;
    }
    std::vector<std::string> Items(CGUISysParamDropDownList& list)
    {
        std::vector<std::string> items;
        for (int i = 0; i < list.GetCount(); ++i)
        {
            // CB_GETLBTEXT is given no buffer size, so an item may have at most 31 characters plus
            // its terminator.
            std::u16string text(32, u'\0');
            m_system.Send(list.GetNativeHandle(), W::Controls::CB_GETLBTEXT, static_cast<W::WParam>(i),
                          reinterpret_cast<W::LParam>(text.data()));
            // The buffer is always 32 units long, so the text is cut at its first null: "Linear"
            // gives 6 characters. Each unit is narrowed to a char, which keeps plain ASCII only.
            items.emplace_back(text.begin(), text.begin() + static_cast<long>(std::u16string(text.c_str()).size()));
        }
        return items;
    }
    // A click in the middle of a native control, in screen coordinates.
    void Click(Orvex::GUI::CWidget& control)
    {
        W::Rect rect;
        // A failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(m_system.GetWindowRect(control.GetNativeHandle(), rect));
        const W::Point at{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        // The clock is passed in by hand, so timing does not depend on the machine: the first
        // click presses at 1000 and releases at 1001, and the next one presses at 6000.
        m_system.InputPointerMove(at, m_clock);
        m_system.InputPointerButton(at, W::PointerButton::Left, true, m_clock);
        m_system.InputPointerButton(at, W::PointerButton::Left, false, m_clock + 1);
        // Apart enough never to make a double click.
        m_clock += 5000;
        Pump();
    }
    CGUISysParamCheckBox& LearnButton(CControlSetupDialogBase& dialog)
    {
        // The Learn button is a check box drawn as a push button, and that style tells it from the
        // ordinary boxes.
        for (CGUISysParamCheckBox* box : ControlsOf<CGUISysParamCheckBox>(dialog))
            if (box->IsPushLike())
                return *box;
        ADD_FAILURE() << "no Learn button";
        // A reference must be returned even after the failure is recorded, so the first check box
        // stands in.
        return *ControlsOf<CGUISysParamCheckBox>(dialog).front();
    }
    // The channel box comes before the number box.
    CGUISysParamTextEditBox& NumberBox(CControlSetupDialogBase& dialog, int index)
    {
        // Index 0 is the channel and 1 the number; at() throws for an index past the last box.
        return *ControlsOf<CGUISysParamTextEditBox>(dialog).at(static_cast<std::size_t>(index));
    }

    CMIDICCMessage m_message;
    CMIDICCSetting m_setting;
    CMIDIActionTriggerSetting m_trigger;
    CParamInfo m_info;
    MIDISettingsTest::COpenerCapture m_capture;
    // Declared after the message, settings, info and capture, so it is destroyed before them even
    // without TearDown.
    std::vector<std::unique_ptr<CControlSetupDialogBase>> m_dialogs;
    std::uint32_t m_clock = 1000;
};

TEST_F(ControlSetupDialog, InputAndOutputLayoutsDiffer)
{
    struct Case
    {
        bool output;
        bool automation;
        int columns;
        const char* channelHint;
        int minimumChannel;
        const char* firstCurve;
        const char* lastCurve;
    };
    // Both dialogs stay open on the same setting, since Open keeps the first one when the second
    // is made.
    for (const Case& c : {Case{false, false, 9, "(0-16)", 0, "Fast 5", "Slow 5"},
                          Case{true, true, 10, "(1-16)", 1, "Slow 5", "Fast 5"}})
    {
        SCOPED_TRACE(c.output ? "output" : "input");
        CGUIControlSetupDialog& dialog = OpenCC(c.output);
        EXPECT_EQ(dialog.FindParam("automationEnabled") != nullptr, c.automation);
        EXPECT_EQ(dialog.GetColumnCount(), c.columns);
        const std::vector<std::string> labels = Labels(dialog);
        EXPECT_NE(std::find(labels.begin(), labels.end(), c.channelHint), labels.end());
        EXPECT_EQ(std::count(labels.begin(), labels.end(), "Autom."), c.automation ? 1 : 0);
        EXPECT_EQ(dialog.FindParam("channel")->GetInfo().GetMin(), c.minimumChannel);
        // The output layout has one check box more, in step with its extra column and its "Autom."
        // label.
        EXPECT_EQ(ControlsOf<CGUISysParamCheckBox>(dialog).size(), c.automation ? 3U : 2U);
        EXPECT_EQ(m_system.GetWindowText(LearnButton(dialog).GetNativeHandle()), "Learn");

        const std::vector<CGUISysParamDropDownList*> lists = ControlsOf<CGUISysParamDropDownList>(dialog);
        ASSERT_EQ(lists.size(), 1U);
        const std::vector<std::string> items = Items(*lists[0]);
        ASSERT_EQ(items.size(), 13U);
        EXPECT_EQ(items.front(), c.firstCurve);
        EXPECT_EQ(items.back(), c.lastCurve);
        // The two layouts list the curves in opposite directions, but index 6 is the middle of 13
        // entries (0 to 12), so "Linear" keeps its place in both.
        EXPECT_EQ(items[6], "Linear");
    }
}

TEST_F(ControlSetupDialog, OutputCurveListItemIndexIsTheCurveCode)
{
    CGUIControlSetupDialog& dialog = OpenCC(true);
    CGUISysParamDropDownList& list = *ControlsOf<CGUISysParamDropDownList>(dialog).at(0);
    EXPECT_EQ(list.GetSelectedIndex(), 6);
    // The two handler calls stand for a user's pick: the selection changes, then the list closes
    // with it accepted. Index 0 must arrive in the setting as curve 0, and setting curve 12 must
    // select index 12 in return.
    list.GetEventsHandler()->OnSelChange(0);
    list.GetEventsHandler()->OnSelEndOk();
    EXPECT_EQ(m_setting.GetCurve(), 0);
    m_setting.SetCurve(12);
    EXPECT_EQ(list.GetSelectedIndex(), 12);
}

TEST_F(ControlSetupDialog, TitlesNameTheControl)
{
    CGUIActionTriggerSetupDialog& next =
        Open(std::make_unique<CGUIActionTriggerSetupDialog>(m_trigger, m_message, "Next Preset", m_capture));
    EXPECT_EQ(m_system.GetWindowText(next.GetNativeHandle()), "\"Next Preset\" - MIDI Control Settings");
    EXPECT_EQ(next.GetColumnCount(), 6);
    CGUIControlSetupDialog& input = OpenCC(false);
    EXPECT_EQ(m_system.GetWindowText(input.GetNativeHandle()), "\"Gain\" - MIDI & Automation Input Settings");
    CGUIControlSetupDialog& output = OpenCC(true);
    EXPECT_EQ(m_system.GetWindowText(output.GetNativeHandle()), "\"Gain\" - MIDI & Automation Output Settings");
}

TEST_F(ControlSetupDialog, LearnFollowsTheControllerUntilTheWindowCloses)
{
    CGUIControlSetupDialog& dialog = OpenCC(false);
    Click(LearnButton(dialog));
    ASSERT_TRUE(dialog.GetLearner().IsEnabled());
    EXPECT_TRUE(LearnButton(dialog).IsChecked());

    // The channel and number of the message, 3 and 74, must reach the setting and also the two
    // text boxes.
    m_message.SetMessage(MIDICCValues{3, 74, 10}, false);
    Pump();
    EXPECT_EQ(m_setting.GetChannel(), 3);
    EXPECT_EQ(m_setting.GetNumber(), 74);
    EXPECT_STREQ(NumberBox(dialog, 0).GetText(), "3");
    EXPECT_STREQ(NumberBox(dialog, 1).GetText(), "74");

    Click(LearnButton(dialog));
    EXPECT_FALSE(dialog.GetLearner().IsEnabled());
    // Learning was switched off by the second click, so this message must leave channel 3 in
    // place.
    m_message.SetMessage(MIDICCValues{4, 75, 10}, false);
    EXPECT_EQ(m_setting.GetChannel(), 3);

    Click(LearnButton(dialog));
    ASSERT_TRUE(dialog.GetLearner().IsEnabled());
    // The window is destroyed while learning is on. The dialog object lives on in m_dialogs, which
    // is why its learner and its now empty control list can still be queried.
    dialog.DestroyNative();
    Pump();
    EXPECT_FALSE(dialog.GetLearner().IsEnabled());
    EXPECT_TRUE(dialog.GetControls().empty());
}

TEST_F(ControlSetupDialog, ReopenedWindowShowsTheCurrentSetting)
{
    CGUIControlSetupDialog& dialog = OpenCC(true);
    dialog.DestroyNative();
    Pump();
    // These changes are made while the dialog has no window, so the reopened controls can show
    // them only by reading the setting afresh.
    m_setting.SetChannel(9);
    m_setting.SetNumber(33);
    m_setting.SetMIDIEnabled(true);
    Reopen(dialog);
    EXPECT_STREQ(NumberBox(dialog, 0).GetText(), "9");
    EXPECT_STREQ(NumberBox(dialog, 1).GetText(), "33");
    // In the output layout, the check box at index 1 is the one that shows whether MIDI is
    // enabled.
    EXPECT_TRUE(ControlsOf<CGUISysParamCheckBox>(dialog).at(1)->IsChecked());
    EXPECT_EQ(dialog.GetColumnCount(), 10);
}

TEST_F(ControlSetupDialog, AnEditIsOneCaptureOfTheOpener)
{
    CGUIControlSetupDialog& dialog = OpenCC(false);
    CCounter started;
    dialog.GetEditStartedEvent().Connect(started);
    CGUISysParamTextEditBox& channel = NumberBox(dialog, 0);
    Click(channel);
    // With the old text selected, the typed 5 replaces it instead of being added to it.
    channel.SelectAll();
    Type(u"5");
    // Leaving the box commits the text and ends the edit.
    m_system.SetFocus(m_top);
    Pump();
    EXPECT_EQ(m_setting.GetChannel(), 5);
    // Click, typing and loss of focus together must count as a single begin and end on the
    // opener's capture, and as one started event.
    EXPECT_EQ(m_capture.begins, 1);
    EXPECT_EQ(m_capture.ends, 1);
    EXPECT_EQ(started.count, 1);
    // The counter is a local, while the dialog lives on in m_dialogs until TearDown, so the
    // connection must be cut here.
    dialog.GetEditStartedEvent().DisconnectAll(&started);
}

TEST_F(ControlSetupDialog, DestroyedDialogLeavesTheSettingFree)
{
    // The counts are taken before any dialog exists and serve as the baseline. The cast is to a
    // reference, so an event of another type would throw rather than give a null pointer.
    const std::size_t before = dynamic_cast<Orvex::Core::CEventProvider&>(m_setting.GetChangedEvent())
                                   .GetConnectionCount();
    const std::size_t sourceBefore =
        dynamic_cast<Orvex::Core::CEventProvider&>(m_message.GetChangedEvent()).GetConnectionCount();
    {
        CGUIControlSetupDialog& dialog = OpenCC(true);
        // Learning is left on so that the dialog is destroyed with its learning connection still
        // in use. After the clear, the reference to the dialog must not be used.
        Click(LearnButton(dialog));
        m_dialogs.clear();
    }
    EXPECT_EQ(dynamic_cast<Orvex::Core::CEventProvider&>(m_setting.GetChangedEvent()).GetConnectionCount(), before);
    EXPECT_EQ(dynamic_cast<Orvex::Core::CEventProvider&>(m_message.GetChangedEvent()).GetConnectionCount(),
              sourceBefore);
}

// The internals' timer thread publishes while the GUI ticks the proxy behind
// an open dialog that learns: the setting only ever takes published pairs.
TEST_F(ControlSetupDialog, LearnsPublishedPairsWhileAnotherThreadPublishes)
{
    OrvexTest::CManualTimerProvider timers;
    // The proxy and its timers are locals of the test, unlike the other objects the dialogs refer
    // to, hence the clear at the end of the test.
    Orvex::Audio::Plugin::CConstMIDICCMessageTimerProxy proxy(m_message, timers);
    auto& dialog = Open(std::make_unique<CGUIControlSetupDialog>(m_setting, proxy, m_info, m_capture, false));
    Click(LearnButton(dialog));
    ASSERT_TRUE(dialog.GetLearner().IsEnabled());

    std::atomic<bool> done{false};
    // The thread touches only the message; the timers, the dialog and the setting stay with the
    // test's thread.
    std::thread publisher([&] {
        for (int i = 0; i < 5000; ++i)
            m_message.SetMessage((i % 2) == 0 ? MIDICCValues{1, 10, i & 127} : MIDICCValues{2, 20, i & 127}, false);
        done.store(true);
    });
    int mismatches = 0;
    while (!done.load())
    {
        timers.TickAll();
        Pump();
        const int channel = m_setting.GetChannel();
        const int number = m_setting.GetNumber();
        // Published pairs are (1, 10) and (2, 20), so the number is always ten times the channel,
        // and a mix such as (1, 20) counts as a mismatch. The pair (0, 0) is let through as the
        // state before anything was learned.
        if (!(channel == 0 && number == 0) && number != channel * 10)
            ++mismatches;
    }
    publisher.join();
    // The loop may end before the last message was picked up, so one more tick runs after the
    // join, when nothing more can be published.
    timers.TickAll();
    Pump();
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(m_setting.GetNumber(), m_setting.GetChannel() * 10);
    EXPECT_STREQ(NumberBox(dialog, 1).GetText(), std::to_string(m_setting.GetNumber()).c_str());
    // The dialog must be gone before the proxy and the timers it works through leave scope, which
    // is earlier than TearDown.
    m_dialogs.clear();
}

} // namespace
} // namespace ControlSetupDialogTest
