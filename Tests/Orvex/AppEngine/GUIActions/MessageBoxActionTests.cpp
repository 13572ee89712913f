/*
 * Checks the message-box action through a headless sink that records each box and replies with a
 * preset button number. Attributes name the button texts, the action behind each button and the
 * parameter that receives the answer, and the fixture registers those objects under matching ids.
 * A run passes from the attributes to the recorded box, then from the answer to the result
 * parameter and to the button's action, whose command adds its number to a shared trace.
 */
#include "GUIActionTestSupport.h"

#include "Orvex/AppEngine/GUIActions/CShowMessageBoxAction.h"
#include "Orvex/DataModel/Objects/CAction.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

using namespace Orvex::AppEngine::GUIActions;
using Orvex::DataModel::Objects::CAction;
using Orvex::DataModel::Objects::CCaptureParam;
using OrvexTest::CTraceCommand;
using Platform::Windowing::MessageBoxIcon;

// The button actions "a0" to "a3" trace their number; "result" receives the
// answer.
class MessageBoxActionTest : public OrvexTest::GUIActionTest
{
protected:
    void SetUp() override
    {
        GUIActionTest::SetUp();
        for (int i = 0; i < 4; ++i)
        {
            actions[i] = std::make_unique<CAction>(new CTraceCommand(std::to_string(i), &trace), true);
            model.Add(("a" + std::to_string(i)).c_str(), *actions[i]);
        }
        // The range has to admit -1, written when no button is answered, and 3, the highest button
        // number. The starting 5 is not an answer in any row, so it shows a parameter that was not
        // written.
        result.GetEditableInfo().SetMin(-5.0);
        result.GetEditableInfo().SetMax(5.0);
        result.SetValue(5.0);
        model.Add("result", result);
    }

    // Declared before the actions, whose commands point at it, so that it is destroyed after them.
    std::string trace;
    std::unique_ptr<CAction> actions[4];
    CCaptureParam result;
};

TEST_F(MessageBoxActionTest, ButtonsEndAtTheFirstMissingOne)
{
    struct Row
    {
        std::initializer_list<std::pair<const char*, const char*>> attributes;
        std::vector<std::string> buttons;
    };
    // Buttons are read from button0 upwards until one is missing: with button0 and button2 given,
    // "Later" is dropped, and with button1 alone the box has no buttons.
    const Row rows[] = {
        {{}, {}},
        {{{"button0", "Yes"}, {"button2", "Later"}}, {"Yes"}},
        {{{"button1", "No"}}, {}},
        {{{"button0", "A"}, {"button1", "B"}, {"button2", "C"}, {"button3", "D"}}, {"A", "B", "C", "D"}},
    };
    for (const Row& row : rows)
    {
        boxes->Clear();
        Make(CShowMessageBoxActionFactory(), row.attributes)->Execute();
        ASSERT_EQ(boxes->ShownCount(), 1u);
        EXPECT_EQ(boxes->Shown()[0].buttons, row.buttons);
    }
}

TEST_F(MessageBoxActionTest, StyleIsComparedExactly)
{
    struct Row
    {
        const char* style;
        MessageBoxIcon icon;
    };
    // Case counts, so "Warning" is not "warning" and falls back to the information icon, as an
    // empty style does. "none" is a style of its own and does not fall back.
    const Row rows[] = {{"info", MessageBoxIcon::Information},    {"error", MessageBoxIcon::Error},
                        {"warning", MessageBoxIcon::Warning},     {"none", MessageBoxIcon::None},
                        {"Warning", MessageBoxIcon::Information}, {"", MessageBoxIcon::Information}};
    for (const Row& row : rows)
    {
        boxes->Clear();
        Make(CShowMessageBoxActionFactory(), {{"style", row.style}, {"title", "T"}, {"message", "M"}})->Execute();
        ASSERT_EQ(boxes->ShownCount(), 1u);
        const auto request = boxes->Shown()[0];
        EXPECT_EQ(request.icon, row.icon) << row.style;
        EXPECT_EQ(request.title, "T");
        EXPECT_EQ(request.text, "M");
    }
}

TEST_F(MessageBoxActionTest, AnswerIsWrittenThenItsButtonActionRuns)
{
    struct Row
    {
        const char* closeButton;
        const char* timeout;
        int answer;
        double written;
        const char* trace;
        int autoClose;
    };
    // A reply of -1 is replaced by the number of the close button if that name matches exactly:
    // "button0" gives 0 and runs a0, while "Button1" does not match and -1 is written. "button3"
    // gives 3, but the box has just two buttons, so a3 does not run. For the timeout, "-1" and "0"
    // mean no automatic closing, and "true" counts as 1 second.
    const Row rows[] = {
        {"", "-1", 1, 1.0, "1", 0},        {"", "3", -1, -1.0, "", 3},       {"button0", "true", -1, 0.0, "0", 1},
        {"Button1", "0", -1, -1.0, "", 0}, {"button3", "2", -1, 3.0, "", 2},
    };
    for (const Row& row : rows)
    {
        boxes->Clear();
        boxes->SetAnswer(row.answer);
        // The trace and the result outlive a row, so both are reset to keep one row's outcome out
        // of the next.
        trace.clear();
        result.SetValue(5.0);
        auto action = Make(CShowMessageBoxActionFactory(), {{"button0", "A"},
                                                            {"button1", "B"},
                                                            {"button0_action_id", "a0"},
                                                            {"button1_action_id", "a1"},
                                                            {"button3_action_id", "a3"},
                                                            {"result_param_id", "result"},
                                                            {"close_button", row.closeButton},
                                                            {"timeout", row.timeout}});
        action->Execute();
        EXPECT_EQ(result.GetValue(), row.written) << row.closeButton << " " << row.timeout;
        EXPECT_EQ(trace, row.trace) << row.closeButton;
        ASSERT_EQ(boxes->ShownCount(), 1u);
        EXPECT_EQ(boxes->Shown()[0].autoCloseSeconds, row.autoClose) << row.timeout;
    }
}

TEST_F(MessageBoxActionTest, OnlyPresentButtonsResolveTheirActions)
{
    bool connected = false;
    // There is no button1, so its unknown id "nothing" is not looked up and leaves no message. The
    // other two ids exist but have the wrong type: a parameter stands where an action is needed,
    // and an action where a parameter is needed.
    Make(CShowMessageBoxActionFactory(),
         {{"button0", "A"},
          {"button0_action_id", "result"},
          {"button1_action_id", "nothing"},
          {"result_param_id", "a2"}},
         &connected);
    EXPECT_FALSE(connected);
    EXPECT_EQ(OrvexTest::LogTexts(log),
              (std::vector<std::string>{"result: Unknown action identifier (wrong object type).",
                                        "a2: Unknown writable parameter identifier (wrong object type)."}));
}

} // namespace
