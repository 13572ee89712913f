/*
 * Builds a settings pane on the fixture's parent window and checks it from outside: the texts it
 * draws, its row count, the enabled state of its controls and the settings it writes. Each test
 * calls Make for a direction of settings and parameters, then Open, which constructs the pane,
 * sets its mode and creates its window. After that a message set on m_message reaches the row that
 * is learning, and a value such as m_useGlobal changes what the pane lets the user touch. The pane
 * works on objects the fixture owns, so it is reset before a new direction replaces the old one.
 */
#include "Orvex/Audio/Plugin/CMIDICCMessage.h"
#include "Orvex/Audio/Plugin/CMIDICCSetting.h"
#include "Orvex/Audio/Plugin/SkinGUI/CMIDICCSettingsPane.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysParamCheckBox.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysParamDropDownList.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/GUI/LightWidgets/CTextLightWidget.h"

#include "MIDISettingsTestSupport.h"

#include "Orvex/GUI/Widgets/ControlWidgetFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace MIDICCSettingsPaneTest
{
namespace
{

using Orvex::Audio::Plugin::CMIDICCMessage;
using Orvex::Audio::Plugin::CMIDICCSetting;
using Orvex::Audio::Plugin::CMIDICCSettingsPane;
using Orvex::Audio::Plugin::IMIDICCSetting;
using Orvex::Audio::Plugin::MIDICCValues;
using Orvex::DataModel::ICaptureParam;
using Orvex::DataModel::GUIWidgets::CGUISysParamCheckBox;
using Orvex::DataModel::GUIWidgets::CGUISysParamDropDownList;
using Orvex::DataModel::Objects::CCaptureParam;
using Orvex::DataModel::Objects::CParamInfo;

using CDirection = MIDISettingsTest::CSettingsSide;

class MIDICCSettingsPane : public OrvexTest::ControlWidgetTest
{
protected:
    void TearDown() override
    {
        // The pane was created under m_parent, so it is destroyed before the base fixture tears
        // down.
        m_pane.reset();
        ControlWidgetTest::TearDown();
    }
    // The pane goes before the direction it shows.
    CDirection& Make(int settings, int params)
    {
        m_pane.reset();
        m_direction = std::make_unique<CDirection>(settings, params);
        return *m_direction;
    }
    CMIDICCSettingsPane& Open(CDirection& direction, bool output, bool withSwitches = true)
    {
        // Without switches the pane gets a null use-global value here and no send value below. The
        // mode, the send value and the size are all set before Create, so the window is built from
        // them.
        m_pane = std::make_unique<CMIDICCSettingsPane>(m_message, direction.paramView, direction,
                                                       withSwitches ? &m_useGlobal : nullptr);
        m_pane->SetOutput(output);
        if (withSwitches)
            m_pane->SetSendValue(&m_send);
        m_pane->SetSize(Orvex::Core::C2DSize(695, 510));
        // EXPECT rather than ASSERT: the ASSERT macros return without a value, which a method
        // returning a reference can't do.
        EXPECT_TRUE(m_pane->Create(*m_parent));
        Pump();
        return *m_pane;
    }
    // Collects the texts of the direct children of the pane's root light widget. Children of
    // another type fail the cast and are skipped, and the search does not go down into nested
    // widgets.
    std::vector<std::string> Labels()
    {
        std::vector<std::string> texts;
        Orvex::GUI::ILightWidget* root = m_pane->GetContentAdapter().GetLightWidget();
        for (std::size_t i = 0; i < root->GetChildCount(); ++i)
            if (auto* label = dynamic_cast<Orvex::GUI::LightWidgets::CTextLightWidget*>(root->GetChildAt(i)))
                texts.emplace_back(label->GetTextValue().GetValue());
        return texts;
    }
    bool HasLabel(const char* text)
    {
        // Kept in a local so that begin and end belong to the same vector. The match is on the
        // whole text, which is why "All Parameters " is looked up with its trailing space.
        const std::vector<std::string> labels = Labels();
        return std::find(labels.begin(), labels.end(), text) != labels.end();
    }

    CMIDICCMessage m_message;
    Orvex::Core::TValue<bool> m_useGlobal{false};
    Orvex::Core::TValue<bool> m_send{false};
    std::unique_ptr<CDirection> m_direction;
    // Declared last and so destroyed first, before the message, the values and the direction it
    // was built on.
    std::unique_ptr<CMIDICCSettingsPane> m_pane;
};

TEST_F(MIDICCSettingsPane, InputAndOutputTables)
{
    struct Case
    {
        bool output;
        int columns;
        const char* hint;
        bool send;
    };
    // An input table has 11 columns and the send box, an output table 12 columns and the "Autom."
    // heading. The channel hint starts at 0 for input and at 1 for output.
    for (const Case& c : {Case{false, 11, "(0-16)", true}, Case{true, 12, "(1-16)", false}})
    {
        SCOPED_TRACE(c.output ? "output" : "input");
        CDirection& direction = Make(3, 3);
        CMIDICCSettingsPane& pane = Open(direction, c.output);
        EXPECT_EQ(pane.GetColumnCount(), c.columns);
        EXPECT_EQ(pane.GetParameterRowCount(), 3);
        EXPECT_TRUE(HasLabel(c.hint));
        EXPECT_TRUE(HasLabel("All Parameters "));
        // Parameters are named from zero, so "P2" is the last of the three rows.
        EXPECT_TRUE(HasLabel("P2"));
        EXPECT_EQ(HasLabel("Send MIDI events when parameters values change"), c.send);
        EXPECT_EQ(HasLabel("Autom."), c.output);
        // The rows keep their own values when the page opens.
        EXPECT_EQ(direction.settings[2]->GetCurve(), 2);
        EXPECT_EQ(direction.settings[2]->GetNumber(), 2);
        m_pane.reset();
    }
}

TEST_F(MIDICCSettingsPane, RowCountIsTheCommonCount)
{
    struct Case
    {
        int settings;
        int params;
        int rows;
    };
    // The row count is the smaller of the two counts: 10 settings with 48 parameters give 10 rows,
    // and so do 48 with 10. With no parameters the pane still opens, with no rows.
    for (const Case& c : {Case{48, 48, 48}, Case{10, 48, 10}, Case{48, 10, 10}, Case{4, 0, 0}})
    {
        CDirection& direction = Make(c.settings, c.params);
        EXPECT_EQ(Open(direction, false).GetParameterRowCount(), c.rows) << c.settings << " " << c.params;
        m_pane.reset();
    }
}

TEST_F(MIDICCSettingsPane, OneRowLearnsAtATime)
{
    CDirection& direction = Make(4, 4);
    CMIDICCSettingsPane& pane = Open(direction, false);
    pane.GetRowLearn(1)->SetValue(1.0);
    // Switching row 3 on must switch row 1 off, so the message below has a single row to land in.
    pane.GetRowLearn(3)->SetValue(1.0);
    EXPECT_EQ(pane.GetRowLearn(1)->GetValue(), 0.0);
    EXPECT_EQ(pane.GetRowLearn(3)->GetValue(), 1.0);
    m_message.SetMessage(MIDICCValues{7, 99, 1}, false);
    EXPECT_EQ(direction.settings[3]->GetChannel(), 7);
    EXPECT_EQ(direction.settings[3]->GetNumber(), 99);
    // The other rows keep channel 0 and the number they were built with, which equals their index.
    // Row 1 is among them, although it was learning for a moment.
    for (int row : {0, 1, 2})
    {
        EXPECT_EQ(direction.settings[static_cast<std::size_t>(row)]->GetChannel(), 0) << row;
        EXPECT_EQ(direction.settings[static_cast<std::size_t>(row)]->GetNumber(), row) << row;
    }
    pane.GetRowLearn(3)->SetValue(0.0);
    // Channel and number both differ from the first message, so a row still learning would show 8
    // instead of 7.
    m_message.SetMessage(MIDICCValues{8, 100, 1}, false);
    EXPECT_EQ(direction.settings[3]->GetChannel(), 7);
}

TEST_F(MIDICCSettingsPane, AllParametersResponseSetsEveryRow)
{
    // Five settings start with curves 0 to 4. None of them is 9, so a 9 in every row can come only
    // from the choice made below.
    CDirection& direction = Make(5, 5);
    CMIDICCSettingsPane& pane = Open(direction, false);
    // "Slow 2" is code 9, item 9 of an input list.
    CGUISysParamDropDownList* allList = nullptr;
    // The first drop-down in control order is taken as the all-parameters list; the null test
    // keeps later ones from replacing it.
    for (const auto& control : pane.GetControls())
        if (auto* list = dynamic_cast<CGUISysParamDropDownList*>(control.get()); list != nullptr && allList == nullptr)
            allList = list;
    ASSERT_NE(allList, nullptr);
    EXPECT_EQ(allList->GetSelectedIndex(), 6);
    // Plays the user's choice through the list's own handler: the selection changes first, then
    // the drop-down closes with OK.
    allList->GetEventsHandler()->OnSelChange(9);
    allList->GetEventsHandler()->OnSelEndOk();
    EXPECT_EQ(pane.GetAllResponse()->GetValue(), 9.0);
    for (const auto& setting : direction.settings)
        EXPECT_EQ(setting->GetCurve(), 9);
}

TEST_F(MIDICCSettingsPane, UseGlobalSettingGreysTheTableAndTheSendBox)
{
    CDirection& direction = Make(2, 2);
    CMIDICCSettingsPane& pane = Open(direction, false);
    // Counts afresh on each call, so the same lambda serves before and after each switch.
    const auto enabledCount = [&] {
        int count = 0;
        for (const auto& control : pane.GetControls())
            count += control->IsEnabled() ? 1 : 0;
        return count;
    };
    const int all = static_cast<int>(pane.GetControls().size());
    EXPECT_EQ(enabledCount(), all);
    // The value is set directly and no box is clicked, so the pane has to follow the value's own
    // change.
    m_useGlobal.SetValue(true);
    // Only "Use global setting" itself stays.
    EXPECT_EQ(enabledCount(), 1);
    m_useGlobal.SetValue(false);
    EXPECT_EQ(enabledCount(), all);
}

TEST_F(MIDICCSettingsPane, RebuiltPageShowsCurrentValuesWithLearningOff)
{
    CDirection& direction = Make(2, 2);
    CMIDICCSettingsPane& pane = Open(direction, true);
    pane.GetRowLearn(0)->SetValue(1.0);
    // Destroys the window but keeps the pane object, which Create builds up again further down.
    // Row 0 is still learning at this point.
    pane.DestroyNative();
    Pump();
    EXPECT_EQ(pane.GetParameterRowCount(), 0);
    // Changed while the pane has no window, so the rebuilt page can know of it only by reading the
    // setting again.
    direction.settings[0]->SetMIDIEnabled(true);
    m_message.SetMessage(MIDICCValues{5, 50, 1}, false);
    EXPECT_EQ(direction.settings[0]->GetChannel(), 0);
    ASSERT_TRUE(pane.Create(*m_parent));
    Pump();
    EXPECT_EQ(pane.GetRowLearn(0)->GetValue(), 0.0);
    // Differs from the message before it, because a repeated message raises no changed event and
    // would prove nothing about learning.
    m_message.SetMessage(MIDICCValues{6, 60, 1}, false);
    EXPECT_EQ(direction.settings[0]->GetChannel(), 0);
    std::vector<CGUISysParamCheckBox*> boxes;
    for (const auto& control : pane.GetControls())
        if (auto* box = dynamic_cast<CGUISysParamCheckBox*>(control.get()))
            boxes.push_back(box);
    // Use global, all autom., all MIDI, then row 0: autom., MIDI.
    ASSERT_GE(boxes.size(), 5U);
    // Index 4 is the MIDI box of row 0, and it must show the value set while the window was gone.
    EXPECT_TRUE(boxes[4]->IsChecked());
}

} // namespace
} // namespace MIDICCSettingsPaneTest
