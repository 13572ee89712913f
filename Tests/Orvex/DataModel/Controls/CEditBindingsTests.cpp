/*
 * Drives the controls behind edit boxes and buttons against real parameters, strings and actions,
 * and watches both sides of each binding. Writes on a control must reach its model, changes of the
 * model must come back as control events, and a capture must be closed exactly once even if the
 * binding loses its object halfway. The loss tests share one table of ways to let go. Watchers are
 * declared after the objects they watch, while counters for a control that may be destroyed are
 * declared before it.
 */
#include "Orvex/DataModel/Controls/CActionControl.h"
#include "Orvex/DataModel/Controls/CParamTextControl.h"
#include "Orvex/DataModel/Controls/CStringControl.h"

#include "Orvex/DataModel/Objects/CAction.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CCaptureString.h"

#include "Orvex/DataModel/InfoTestHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The text, string and action bindings of native edit boxes and buttons, over
// real model objects.
namespace
{

using Orvex::DataModel::Controls::CActionControl;
using Orvex::DataModel::Controls::CParamTextControl;
using Orvex::DataModel::Controls::CStringControl;
using Orvex::DataModel::Objects::CAction;
using Orvex::DataModel::Objects::CCaptureParam;
using Orvex::DataModel::Objects::CCaptureString;
using Orvex::DataModel::Objects::kParamReal;
using OrvexTest::InfoTest::CEventWatcher;

// Counts the begins and ends of capture an object sees.
class CCaptureWatcher
{
public:
    // Connects on construction, so captures begun earlier are not counted. Declare it after the
    // object, so that it is destroyed first.
    explicit CCaptureWatcher(const Orvex::Core::IConstCapture& object)
        : m_begins(object.GetBeginCaptureEvent()), m_ends(object.GetEndCaptureEvent())
    {
    }
    int Begins() const { return m_begins.Count(); }
    int Ends() const { return m_ends.Count(); }

private:
    CEventWatcher m_begins;
    CEventWatcher m_ends;
};

// The same counts for an object that may die before the counter: the
// commands stay connected, so the counter must be declared before the
// object it watches.
struct CCaptureCounter
{
    void Attach(const Orvex::Core::IConstCapture& object)
    {
        object.GetBeginCaptureEvent().Connect(begins);
        object.GetEndCaptureEvent().Connect(ends);
    }
    OrvexTest::InfoTest::CCountingCommand begins;
    OrvexTest::InfoTest::CCountingCommand ends;
};

// Type and range come before the value, because a parameter clamps by default and would otherwise
// hold the value to its earlier range.
void PrepareReal(CCaptureParam& param, double min, double max, double value)
{
    param.GetEditableInfo().SetValueType(kParamReal);
    param.GetEditableInfo().SetMin(min);
    param.GetEditableInfo().SetMax(max);
    param.SetValue(value);
}

// Returns the text the control showed at each change notification, so a test sees both how many
// there were and what a listener could read at that moment. The text is copied into a string on
// each call, since a later change may replace it.
std::vector<std::string> TypeAndWatch(CParamTextControl& control, const char* text)
{
    std::vector<std::string> seen;
    CEventWatcher changed(control.GetValueChangedEvent());
    changed.SetProbe([&] { seen.emplace_back(control.GetValue()); });
    control.SetValue(text);
    return seen;
}

TEST(CParamTextControl, TypedTextShowsFirstThenTheParametersOwn)
{
    struct Case
    {
        const char* typed;
        std::vector<std::string> seen;
        double value;
    };
    // A second notification comes when the parameter's own text differs from what was typed.
    // Typing 0.5 differs from "0.50" and gives two, while "0.50" gives one. Typing 7 is clamped to
    // 1, so both notifications already read "1.00". The refused "abc" is visible once before
    // "0.20" replaces it.
    const Case cases[] = {
        {"abc", {"abc", "0.20"}, 0.2},  // refused: the value stays
        {"7", {"1.00", "1.00"}, 1.0},   // clamped: the maximum's text at once
        {"0.5", {"0.50", "0.50"}, 0.5}, // the parameter's text reaches listeners at once
        {"0.50", {"0.50"}, 0.5},        // already the parameter's text after the change
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        CCaptureParam param;
        PrepareReal(param, 0.0, 1.0, 0.2);
        CParamTextControl control(&param);
        EXPECT_EQ(TypeAndWatch(control, c.typed), c.seen);
        EXPECT_DOUBLE_EQ(param.GetValue(), c.value);
    }
}

TEST(CParamTextControl, WithoutParameterWritesAndCapturesDoNothing)
{
    CCaptureParam param;
    PrepareReal(param, 0.0, 1.0, 0.25);
    CParamTextControl control;
    EXPECT_EQ(control.GetParam(), nullptr);
    // With no parameter to correct it, the typed text stays and is announced once.
    EXPECT_EQ(TypeAndWatch(control, "abc"), (std::vector<std::string>{"abc"}));
    // Unlike CStringControl, which opens a capture of its own when unbound, this control stays
    // uncaptured.
    control.BeginCapture();
    EXPECT_FALSE(control.IsCaptured());
    control.EndCapture();

    control.Connect(param);
    EXPECT_EQ(control.GetParam(), &param);
    // Connecting replaces the leftover "abc" with the parameter's text.
    EXPECT_STREQ(control.GetValue(), "0.25");
}

TEST(CParamTextControl, CapturesGoToTheParameter)
{
    CCaptureParam param;
    PrepareReal(param, 0.0, 1.0, 0.0);
    CParamTextControl control(&param);
    CCaptureWatcher onParam(param);
    CCaptureWatcher onControl(control);
    control.BeginCapture();
    EXPECT_TRUE(control.IsCaptured());
    control.EndCapture();
    EXPECT_FALSE(param.IsCaptured());
    EXPECT_EQ(onParam.Begins(), 1);
    EXPECT_EQ(onParam.Ends(), 1);
    // The control relays the parameter's captures as its own.
    EXPECT_EQ(onControl.Begins(), 1);
    EXPECT_EQ(onControl.Ends(), 1);
}

// Each way a binding can lose its object in the middle of a gesture.
struct LossCase
{
    // Read destroy first and reconnect second; with both false the control is simply disconnected.
    // Each test loops over these and builds fresh objects per case.
    const char* name;
    bool destroy;
    bool reconnect;
};
const LossCase kLosses[] = {{"disconnected", false, false}, {"reconnected", false, true}, {"destroyed", true, false}};

TEST(CParamTextControl, ALostParameterIsNotLeftCaptured)
{
    for (const LossCase& loss : kLosses)
    {
        SCOPED_TRACE(loss.name);
        CCaptureParam param;
        CCaptureParam other;
        CCaptureWatcher onParam(param);
        // Held by pointer so that one case can destroy it in mid-gesture while the parameter and
        // its watcher live on.
        auto control = std::make_unique<CParamTextControl>(&param);
        control->BeginCapture();
        if (loss.destroy)
            control.reset();
        else if (loss.reconnect)
            control->Connect(other);
        else
            control->Disconnect();
        EXPECT_EQ(onParam.Begins(), 1);
        EXPECT_EQ(onParam.Ends(), 1);
        EXPECT_FALSE(param.IsCaptured());
        // The open capture is closed on the old parameter and not carried over to the new one.
        EXPECT_FALSE(other.IsCaptured());
    }
}

// An edit box inside a fine-edit dialog: the dialog holds the capture, the
// box's own bracket must not end it.
TEST(EditBindings, AnEditInsideAnOuterCaptureLeavesItOpen)
{
    CCaptureParam param;
    CParamTextControl paramControl(&param);
    CCaptureString string("x");
    CStringControl stringControl(&string);
    struct Case
    {
        const char* name;
        Orvex::Core::ICapture& model;
        Orvex::Core::ICapture& control;
    };
    // Model and control are both reached through ICapture, so one loop body serves both bindings.
    const Case cases[] = {{"parameter text", param, paramControl}, {"string", string, stringControl}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCaptureWatcher onModel(c.model);
        c.model.BeginCapture();
        // Two brackets in a row, so a control that ended the outer capture on its first
        // EndCapture, or opened another on its second BeginCapture, would change the counts
        // checked below.
        for (int edit = 0; edit < 2; ++edit)
        {
            c.control.BeginCapture();
            c.control.EndCapture();
        }
        EXPECT_TRUE(c.model.IsCaptured());
        c.model.EndCapture();
        EXPECT_EQ(onModel.Begins(), 1);
        EXPECT_EQ(onModel.Ends(), 1);
        // Free again, the control opens and ends its own.
        c.control.BeginCapture();
        EXPECT_TRUE(c.model.IsCaptured());
        c.control.EndCapture();
        EXPECT_FALSE(c.model.IsCaptured());
        // One begin from the outer capture and one from the control's own bracket.
        EXPECT_EQ(onModel.Begins(), 2);
        EXPECT_EQ(onModel.Ends(), 2);
    }
}

TEST(CStringControl, WritesAndCapturesReachTheString)
{
    CCaptureString string("old");
    string.GetEditableInfo().SetName("Title");
    CStringControl control(&string);
    CCaptureWatcher onString(string);
    CCaptureWatcher onControl(control);
    // The second begin opens nothing new and the second end finds nothing open, so both the string
    // and the control report one of each.
    control.BeginCapture();
    control.BeginCapture();
    control.SetValue("new");
    EXPECT_STREQ(string.GetValue(), "new");
    EXPECT_STREQ(control.GetValue(), "new");
    EXPECT_STREQ(control.GetInfo().GetName(), "Title");
    control.EndCapture();
    control.EndCapture();
    EXPECT_EQ(onString.Begins(), 1);
    EXPECT_EQ(onString.Ends(), 1);
    EXPECT_EQ(onControl.Begins(), 1);
    EXPECT_EQ(onControl.Ends(), 1);
}

TEST(CStringControl, WithoutStringOnlyItsOwnCaptureMoves)
{
    CStringControl control;
    CCaptureWatcher onControl(control);
    // An unbound string control still tracks its own gesture and notifies, while its writes are
    // dropped and its value reads as null.
    control.BeginCapture();
    EXPECT_TRUE(control.IsCaptured());
    EXPECT_EQ(onControl.Begins(), 1);
    control.SetValue("ignored");
    EXPECT_FALSE(control.SetValueFromString("ignored"));
    EXPECT_EQ(control.GetValue(), nullptr);
}

TEST(CStringControl, ALostStringIsNotLeftCaptured)
{
    for (const LossCase& loss : kLosses)
    {
        SCOPED_TRACE(loss.name);
        CCaptureString string("a");
        CCaptureString other("b");
        CCaptureWatcher onString(string);
        // Declared before the watchers, whose probes append to it, so that it outlives them.
        std::vector<std::string> order;
        CEventWatcher stringEnd(string.GetEndCaptureEvent());
        stringEnd.SetProbe([&] { order.emplace_back("string"); });
        // Has to stand before the control: in the destroyed case the control's end event fires
        // from its destructor and still needs these commands.
        CCaptureCounter onControl;
        onControl.ends.probe = [&] { order.emplace_back("control"); };
        auto control = std::make_unique<CStringControl>(&string);
        onControl.Attach(*control);
        control->BeginCapture();
        if (loss.destroy)
            control.reset();
        else if (loss.reconnect)
            control->Connect(other);
        else
            control->Disconnect();
        EXPECT_EQ(onString.Begins(), 1);
        EXPECT_EQ(onString.Ends(), 1);
        EXPECT_FALSE(string.IsCaptured());
        EXPECT_FALSE(other.IsCaptured());
        // The string's capture closes before the control announces its own end, so a listener on
        // the control finds the string already free. The order is the same for the three ways of
        // losing it.
        EXPECT_EQ(order, (std::vector<std::string>{"string", "control"}));
        // Null after the destroyed case, where there is no control left to ask.
        if (control)
        {
            EXPECT_FALSE(control->IsCaptured());
        }
    }
}

struct CActionEvents
{
    // Build it after the control has its first action, so that the counts start at zero and show
    // only what the test does.
    explicit CActionEvents(CActionControl& control)
        : action(control.GetActionChangedEvent()), enabled(control.GetEnabledChangedEvent()),
          description(control.GetDescriptionChangedEvent())
    {
    }
    CEventWatcher action;
    CEventWatcher enabled;
    CEventWatcher description;
};

TEST(CActionControl, ConnectingNotifiesWhatChanged)
{
    struct Case
    {
        bool firstEnabled;
        bool secondEnabled;
        int enabledEvents;
    };
    // The enabled event fires only if the two actions differ: true to false gives one, true to
    // true none. The action and description events come once per connection regardless.
    const Case cases[] = {{true, false, 1}, {true, true, 0}, {false, true, 1}, {false, false, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.firstEnabled << " -> " << c.secondEnabled);
        CAction first;
        CAction second;
        first.SetEnabled(c.firstEnabled);
        second.SetEnabled(c.secondEnabled);
        CActionControl control(&first);
        CActionEvents events(control);
        control.Connect(second);
        EXPECT_EQ(events.action.Count(), 1);
        EXPECT_EQ(events.enabled.Count(), c.enabledEvents);
        EXPECT_EQ(events.description.Count(), 1);
        EXPECT_EQ(control.IsEnabled(), c.secondEnabled);
        EXPECT_EQ(control.GetAction(), &second);
    }
}

TEST(CActionControl, FollowsItsActionUntilDisconnected)
{
    CAction action;
    CActionControl control(&action);
    CActionEvents events(control);
    action.SetEnabled(false);
    action.GetActionInfo().SetName("Play");
    EXPECT_EQ(events.enabled.Count(), 1);
    EXPECT_EQ(events.description.Count(), 1);

    // Enabled again first, so that the false read after Disconnect comes from having no action and
    // not from the action itself. Resetting the counts then lets the checks below cover Disconnect
    // as well.
    action.SetEnabled(true);
    events.enabled.Reset();
    events.description.Reset();
    control.Disconnect();
    EXPECT_FALSE(control.IsEnabled());
    EXPECT_EQ(control.GetAction(), nullptr);
    action.SetEnabled(false);
    action.GetActionInfo().SetName("Stop");
    EXPECT_EQ(events.action.Count(), 0);
    // Zero although IsEnabled went from true to false: Disconnect itself sends none of these
    // events, and the action's later changes no longer arrive.
    EXPECT_EQ(events.enabled.Count(), 0);
    EXPECT_EQ(events.description.Count(), 0);
}

TEST(CActionControl, ALostActionEndsThePress)
{
    for (const LossCase& loss : kLosses)
    {
        SCOPED_TRACE(loss.name);
        CAction action;
        CAction other;
        CCaptureCounter onControl;
        auto control = std::make_unique<CActionControl>(&action);
        onControl.Attach(*control);
        control->BeginCapture();
        // A repeated press is not counted again, and pressing alone does not execute the action.
        control->BeginCapture();
        EXPECT_FALSE(action.IsExecuting());
        if (loss.destroy)
            control.reset();
        else if (loss.reconnect)
            control->Connect(other);
        else
            control->Disconnect();
        // One begin and one end in each case, so a button is not left drawn as pressed when its
        // action goes away.
        EXPECT_EQ(onControl.begins.count, 1);
        EXPECT_EQ(onControl.ends.count, 1);
        if (control)
        {
            EXPECT_FALSE(control->IsCaptured());
        }
    }
}

} // namespace
