/*
 * Checks which text a CParamTextViewer makes of a CCaptureParam and when it reports a new one. A
 * change of value, unit, template or number format makes the viewer work its text out again, and
 * the value event follows if the result differs from the last text. The watchers are attached
 * after the viewer has its parameter, or just before a late connect, so their counts cover the
 * step under test. Capture state travels beside the text, and disconnecting cuts both paths.
 */
#include "Orvex/DataModel/Controls/CParamTextViewer.h"

#include "Orvex/DataModel/Objects/CCaptureParam.h"

#include "Orvex/DataModel/InfoTestHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Orvex::DataModel::Controls::CParamTextViewer;
using Orvex::DataModel::Objects::CCaptureParam;
using Orvex::DataModel::Objects::kParamInteger;
using OrvexTest::InfoTest::CEventWatcher;

// A parameter over [min, max] holding `value`.
void Prepare(CCaptureParam& param, int valueType, double min, double max, double value)
{
    param.GetEditableInfo().SetValueType(valueType);
    param.GetEditableInfo().SetMin(min);
    param.GetEditableInfo().SetMax(max);
    // The value goes in last, when its type and range are already in place.
    param.SetValue(value);
}

TEST(CParamTextViewer, ShowsTheParametersOwnTextByDefault)
{
    CCaptureParam param;
    Prepare(param, 2, 0.0, 1.0, 0.25);
    param.GetEditableInfo().SetUnit("dB");
    CParamTextViewer viewer(&param);
    EXPECT_STREQ(viewer.GetValue(), "0.25 dB");
    EXPECT_EQ(viewer.GetParam(), &param);

    CEventWatcher changed(viewer.GetValueChangedEvent());
    std::vector<std::string> seen;
    // The probe reads the viewer from inside the event, so the list proves that the new text is
    // already stored when followers are told.
    changed.SetProbe([&] { seen.emplace_back(viewer.GetValue()); });
    param.SetValue(0.5);
    param.GetEditableInfo().SetUnit("Hz");
    EXPECT_EQ(seen, (std::vector<std::string>{"0.50 dB", "0.50 Hz"}));
}

TEST(CParamTextViewer, NotifiesOnlyWhenTheTextChanges)
{
    CCaptureParam param;
    // 0.501 and 0.502 both read "0.5" with one decimal, so the step between them must stay silent.
    Prepare(param, 2, 0.0, 1.0, 0.501);
    CParamTextViewer viewer(&param);
    viewer.GetFormatter().SetTemplate("{value}");
    ASSERT_STREQ(viewer.GetValue(), "0.5");

    CEventWatcher changed(viewer.GetValueChangedEvent());
    param.SetValue(0.502);
    EXPECT_EQ(changed.Count(), 0);
    EXPECT_STREQ(viewer.GetValue(), "0.5");

    viewer.GetFormatter().SetTemplate("{value} of {max}");
    EXPECT_EQ(changed.Count(), 1);
    EXPECT_STREQ(viewer.GetValue(), "0.5 of 1.0");
    // Neither the same template again nor a forced Update gives another text, so the count stays
    // at 1.
    viewer.GetFormatter().SetTemplate("{value} of {max}");
    viewer.Update();
    EXPECT_EQ(changed.Count(), 1);

    // A number format change recomputes too.
    viewer.GetFormatter().GetNumberConverter().SetFormat("%.3f");
    EXPECT_EQ(changed.Count(), 2);
    // 0.502 shows up here although its arrival was silent: the viewer formats the current value,
    // not the one it last announced.
    EXPECT_STREQ(viewer.GetValue(), "0.502 of 1.000");
}

TEST(CParamTextViewer, IntegerDigitsDependOnHowTheParameterCame)
{
    CCaptureParam param;
    Prepare(param, kParamInteger, 0.0, 10.0, 5.0);

    // Constructed with an integer parameter, the viewer shows no decimals. A parameter connected
    // later meets the number format already there, so the same 5 reads "5.0".
    CParamTextViewer constructedWith(&param);
    constructedWith.GetFormatter().SetTemplate("{value}");
    EXPECT_STREQ(constructedWith.GetValue(), "5");

    CParamTextViewer connectedLater;
    EXPECT_STREQ(connectedLater.GetValue(), "");
    connectedLater.GetFormatter().SetTemplate("{value}");
    EXPECT_STREQ(connectedLater.GetValue(), "");
    CEventWatcher changed(connectedLater.GetValueChangedEvent());
    connectedLater.Connect(param);
    EXPECT_STREQ(connectedLater.GetValue(), "5.0");
    EXPECT_EQ(changed.Count(), 1);
}

TEST(CParamTextViewer, PassesCapturesOnInOrder)
{
    CCaptureParam param;
    Prepare(param, 2, 0.0, 1.0, 0.0);
    CParamTextViewer viewer(&param);
    std::vector<std::string> log;
    CEventWatcher begin(viewer.GetBeginCaptureEvent());
    CEventWatcher end(viewer.GetEndCaptureEvent());
    // The captured state switches before either event is sent: followers find it set in the begin
    // event and cleared in the end event.
    begin.SetProbe([&] { log.push_back(viewer.IsCaptured() ? "begin captured" : "begin free"); });
    end.SetProbe([&] { log.push_back(viewer.IsCaptured() ? "end captured" : "end free"); });
    param.BeginCapture();
    param.EndCapture();
    param.BeginCapture();
    EXPECT_EQ(log, (std::vector<std::string>{"begin captured", "end free", "begin captured"}));
    EXPECT_TRUE(viewer.IsCaptured());
}

TEST(CParamTextViewer, DisconnectKeepsTheLastTextSilently)
{
    CCaptureParam param;
    Prepare(param, 2, 0.0, 1.0, 0.75);
    CParamTextViewer viewer(&param);
    // The capture is left open so that Disconnect has to clear the state itself, without an end
    // event.
    param.BeginCapture();
    ASSERT_TRUE(viewer.IsCaptured());

    CEventWatcher changed(viewer.GetValueChangedEvent());
    CEventWatcher end(viewer.GetEndCaptureEvent());
    viewer.Disconnect();
    EXPECT_STREQ(viewer.GetValue(), "0.75");
    EXPECT_FALSE(viewer.IsCaptured());
    EXPECT_EQ(viewer.GetParam(), nullptr);

    // Nothing of the parameter reaches the viewer any more.
    param.SetValue(0.1);
    param.GetEditableInfo().SetUnit("s");
    param.EndCapture();
    // Without a parameter a new template recomputes nothing, so the old text stays.
    viewer.GetFormatter().SetTemplate("{value}");
    EXPECT_EQ(changed.Count(), 0);
    EXPECT_EQ(end.Count(), 0);
    EXPECT_STREQ(viewer.GetValue(), "0.75");
}

TEST(CParamTextViewer, SwitchingParametersWatchesOnlyTheNewOne)
{
    CCaptureParam first;
    CCaptureParam second;
    Prepare(first, 2, 0.0, 1.0, 0.25);
    Prepare(second, 2, 0.0, 1.0, 0.25);
    {
        // The inner scope ends the viewer before both parameters; the watcher, declared after the
        // viewer, goes before it.
        CParamTextViewer viewer(&first);
        viewer.SetParam(&second);
        CEventWatcher changed(viewer.GetValueChangedEvent());
        first.SetValue(0.5);
        EXPECT_EQ(changed.Count(), 0);
        second.SetValue(0.5);
        EXPECT_EQ(changed.Count(), 1);
    }
    // The destroyed viewer left no command behind (ASan would see it run).
    second.SetValue(0.75);
    second.BeginCapture();
    second.GetEditableInfo().SetUnit("x");
    EXPECT_EQ(second.GetValue(), 0.75);
}

} // namespace
