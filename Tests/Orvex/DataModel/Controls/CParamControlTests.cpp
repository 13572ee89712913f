/*
 * Tests the control that moves a parameter through a normalized position from 0 to 1. Writes go
 * from the control through clamping and axis mapping to the parameter, and the position then
 * follows the parameter's value and notifies only if it moved. Much of the file guards captures: a
 * control ends on the parameter only what it opened there, exactly once, also when it loses the
 * parameter in mid-gesture. The rest covers fine mode, which refines the number of positions, and
 * odd values such as NaN.
 */
#include "Orvex/DataModel/Controls/CParamControl.h"

#include "Orvex/DataModel/Controls/CParamViewer.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"

#include "Orvex/DataModel/InfoTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace
{

using Orvex::DataModel::Controls::CParamControl;
using Orvex::DataModel::Controls::CParamViewer;
using Orvex::DataModel::Objects::CCaptureParam;
using Orvex::DataModel::Objects::CParamInfo;
using Orvex::DataModel::Objects::kParamInteger;
using Orvex::DataModel::Objects::kParamReal;
using OrvexTest::InfoTest::CEventWatcher;

// A parameter whose begin and end captures are counted, as a host or a
// document undo stack would see them: depth returns to 0 after each gesture.
struct CountedParam
{
    // The description is replaced before the value is set, so the default is held to the new range
    // and not to an earlier one.
    explicit CountedParam(int valueType = kParamReal, double min = 0.0, double max = 10.0, double def = 2.0)
    {
        param.GetEditableInfo() = CParamInfo(valueType, min, max, def);
        param.SetValue(def);
    }

    // 1 while a capture is open, 0 when begins and ends balance.
    int Depth() const { return begins.Count() - ends.Count(); }

    // Must stay the first member: the watchers are initialised from its events and have to be
    // destroyed before it.
    CCaptureParam param;
    CEventWatcher begins{param.GetBeginCaptureEvent()};
    CEventWatcher ends{param.GetEndCaptureEvent()};
};

TEST(CParamControl, WithoutParameterWritesNothingUntilConnected)
{
    CountedParam counted;
    counted.param.SetValue(4.0);
    CParamControl control;
    // Writes without a parameter are dropped, not kept for later: after Connect the position is 4
    // / 10 = 0.4 and the parameter still holds 4.0.
    control.SetNormalizedValue(0.7);
    control.ResetToDefault();
    EXPECT_EQ(control.GetParam(), nullptr);
    EXPECT_EQ(control.GetNormalizedValue(), 0.0);
    EXPECT_FALSE(control.IsOutOfRange());

    control.Connect(counted.param);
    EXPECT_EQ(control.GetParam(), &counted.param);
    EXPECT_EQ(control.GetParamInfo(), &counted.param.GetInfo());
    EXPECT_DOUBLE_EQ(control.GetNormalizedValue(), control.ValueToPosition(4.0, true));
    EXPECT_DOUBLE_EQ(control.GetNormalizedValue(), 0.4);
    EXPECT_EQ(counted.param.GetValue(), 4.0);
}

TEST(CParamControl, PositionsOutsideTheRangeAreClampedBeforeMapping)
{
    struct Case
    {
        double position;
        double value;
    };
    // Positions are limited to 0 to 1 and then mapped to 0 to 10, so 1.5 and infinity give 10. NaN
    // as a position counts as 0, whereas NaN written to a clamped parameter shows as position 1.
    const Case cases[] = {
        {1.5, 10.0},
        {-3.0, 0.0},
        {0.25, 2.5},
        {std::numeric_limits<double>::infinity(), 10.0},
        {std::numeric_limits<double>::quiet_NaN(), 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.position);
        CountedParam counted;
        CParamControl control(&counted.param);
        control.SetNormalizedValue(c.position);
        EXPECT_DOUBLE_EQ(counted.param.GetValue(), c.value);
        EXPECT_DOUBLE_EQ(control.GetNormalizedValue(), c.value / 10.0);
    }
}

TEST(CParamControl, DisabledIgnoresWritesButFollowsTheParameter)
{
    CountedParam counted;
    CParamControl control(&counted.param);
    CEventWatcher enabledChanged(control.GetEnabledChangedEvent());
    CEventWatcher moved(control.GetNormalizedValueChangedEvent());
    control.SetEnabled(false);
    EXPECT_FALSE(control.IsEnabled());
    EXPECT_EQ(enabledChanged.Count(), 1);

    counted.param.SetValue(7.0);
    // Both writes are ignored, so the one move counted below is the parameter's own change to 7.0.
    control.SetNormalizedValue(0.1);
    control.ResetToDefault();
    EXPECT_EQ(counted.param.GetValue(), 7.0);
    EXPECT_DOUBLE_EQ(control.GetNormalizedValue(), 0.7);
    EXPECT_EQ(moved.Count(), 1);

    // Captures go on while disabled.
    control.BeginCapture();
    control.EndCapture();
    EXPECT_EQ(counted.begins.Count(), 1);
    EXPECT_EQ(counted.ends.Count(), 1);

    control.SetEnabled(true);
    control.ResetToDefault();
    EXPECT_EQ(counted.param.GetValue(), 2.0);
}

TEST(CParamControl, RepeatedBeginsOpenOneCaptureAndALoneEndDoesNothing)
{
    CountedParam counted;
    CParamControl control(&counted.param);
    CEventWatcher ownBegins(control.GetBeginCaptureEvent());
    CEventWatcher ownEnds(control.GetEndCaptureEvent());

    // Nothing is open yet, so neither the parameter nor the control reports an end.
    control.EndCapture();
    EXPECT_EQ(counted.ends.Count(), 0);
    EXPECT_EQ(ownEnds.Count(), 0);

    control.BeginCapture();
    control.BeginCapture();
    EXPECT_TRUE(control.IsCaptured());
    // IsCaptured tells of this control's own gesture, GetParamCapture of the parameter's state;
    // here both are open.
    EXPECT_TRUE(control.GetParamCapture().IsCaptured());
    control.EndCapture();
    control.EndCapture();
    // Two begins and two ends still make one bracket, so a host sees one edit.
    EXPECT_EQ(counted.begins.Count(), 1);
    EXPECT_EQ(counted.ends.Count(), 1);
    EXPECT_EQ(ownBegins.Count(), 1);
    EXPECT_EQ(ownEnds.Count(), 1);
    EXPECT_FALSE(control.IsCaptured());
    EXPECT_FALSE(control.GetParamCapture().IsCaptured());
}

TEST(CParamControl, CaptureWithoutParameterOnlyNotifiesItsOwnEvents)
{
    CParamControl control;
    CEventWatcher ownBegins(control.GetBeginCaptureEvent());
    CEventWatcher ownEnds(control.GetEndCaptureEvent());
    // The gesture is tracked without a parameter, so listeners such as a view still get a matching
    // begin and end.
    control.BeginCapture();
    EXPECT_TRUE(control.IsCaptured());
    control.EndCapture();
    EXPECT_EQ(ownBegins.Count(), 1);
    EXPECT_EQ(ownEnds.Count(), 1);
}

TEST(CParamControl, ParameterCaptureMirrorsEveryUserOfTheParameter)
{
    CountedParam counted;
    CParamControl control(&counted.param);
    CParamControl other(&counted.param);
    CEventWatcher ownBegins(control.GetBeginCaptureEvent());
    other.BeginCapture();
    EXPECT_TRUE(control.GetParamCapture().IsCaptured());
    // The parameter is captured by the other control, which the mirror shows, but this control has
    // no gesture of its own and sends no begin.
    EXPECT_FALSE(control.IsCaptured());
    EXPECT_EQ(ownBegins.Count(), 0);
    other.EndCapture();
    EXPECT_FALSE(control.GetParamCaptureForWrite().IsCaptured());

    // A capture opened before the connection is mirrored at once.
    counted.param.BeginCapture();
    CParamViewer late;
    late.Connect(counted.param);
    EXPECT_TRUE(late.GetParamCapture().IsCaptured());
    counted.param.EndCapture();
    EXPECT_FALSE(late.GetParamCapture().IsCaptured());
}

// Letting go of the parameter mid-gesture ends the capture the binding opened
// on it: otherwise the host keeps a begin-edit without its end.
TEST(CParamControl, LettingGoMidGestureEndsTheCaptureOnTheHeldParameter)
{
    enum class LetGo
    {
        Disconnect,
        ConnectElsewhere,
        Destroy,
    };
    for (LetGo letGo : {LetGo::Disconnect, LetGo::ConnectElsewhere, LetGo::Destroy})
    {
        SCOPED_TRACE(static_cast<int>(letGo));
        CountedParam counted;
        CountedParam elsewhere;
        // Built after both parameters, so they outlive it, and held by pointer for the case that
        // destroys it.
        auto control = std::make_unique<CParamControl>(&counted.param);
        // A bare command: the event dies with the control in the last case.
        OrvexTest::InfoTest::CCountingCommand ownEnd;
        // -1 means the control's end was not notified at all, 0 that it came before the
        // parameter's end and 1 that it came after.
        int endsSeenWhenNotified = -1;
        ownEnd.probe = [&] { endsSeenWhenNotified = counted.ends.Count(); };
        control->GetEndCaptureEvent().Connect(ownEnd);
        control->BeginCapture();
        control->SetNormalizedValue(0.5);
        switch (letGo)
        {
        case LetGo::Disconnect: control->Disconnect(); break;
        case LetGo::ConnectElsewhere: control->Connect(elsewhere.param); break;
        case LetGo::Destroy: control.reset(); break;
        }
        EXPECT_EQ(ownEnd.count, 1);
        EXPECT_EQ(counted.begins.Count(), 1);
        EXPECT_EQ(counted.ends.Count(), 1);
        EXPECT_EQ(counted.Depth(), 0);
        // The open gesture is closed, not moved over to the new parameter.
        EXPECT_EQ(elsewhere.begins.Count(), 0);
        // The parameter's end comes first, then the binding's own.
        EXPECT_EQ(endsSeenWhenNotified, 1);
        if (control != nullptr)
        {
            EXPECT_FALSE(control->IsCaptured());
            // The gesture is already over, so a late EndCapture, such as a mouse release after the
            // loss, must not end the old parameter's capture twice.
            control->EndCapture();
            EXPECT_EQ(counted.ends.Count(), 1);
            // ownEnd is declared after the control and is destroyed first, so a surviving control
            // has to drop it before the scope ends.
            control->GetEndCaptureEvent().DisconnectAll(&ownEnd);
        }
    }
}

TEST(CParamControl, AGestureInsideSomeoneElsesCaptureLeavesItsEndToThem)
{
    CountedParam counted;
    CParamControl control(&counted.param);
    CEventWatcher ownEnds(control.GetEndCaptureEvent());
    counted.param.BeginCapture();
    // The parameter is already captured, so the control opens only its own gesture and leaves the
    // parameter's end to whoever began it. The control's own end is still notified.
    control.BeginCapture();
    control.SetNormalizedValue(0.3);
    control.EndCapture();
    EXPECT_TRUE(counted.param.IsCaptured());
    EXPECT_EQ(counted.ends.Count(), 0);
    EXPECT_EQ(ownEnds.Count(), 1);
    counted.param.EndCapture();
    EXPECT_EQ(counted.Depth(), 0);
}

TEST(CParamControl, ReconnectingTheSameParameterKeepsTheGesture)
{
    CountedParam counted;
    CParamControl control(&counted.param);
    control.BeginCapture();
    // Connecting the parameter already held must not count as letting go, or a refresh of the
    // binding would cut a drag in two.
    control.Connect(counted.param);
    EXPECT_TRUE(control.IsCaptured());
    EXPECT_EQ(counted.ends.Count(), 0);
    control.EndCapture();
    EXPECT_EQ(counted.Depth(), 0);
}

TEST(CParamControl, FineModeMultipliesTheStepsWhereTheParameterAllows)
{
    struct Case
    {
        const char* name;
        int valueType;
        double max;
        int count;
        int countOn;
        bool modeOn;
        int countOff;
    };
    // Fine mode multiplies the steps, not the positions: 5 positions are 4 steps, times 10 is 40,
    // so 41 positions. An integer range 0 to 4 has no values between its 5 positions, so the mode
    // is refused; 0 to 100 has room for 40 steps. A continuous control keeps -1 and still reports
    // the mode as on.
    const Case cases[] = {
        {"real, 5 positions", kParamReal, 10.0, 5, 41, true, 5},
        {"integer 0..4", kParamInteger, 4.0, 5, 5, false, 5},
        {"continuous", kParamReal, 10.0, -1, -1, true, -1},
        {"integer 0..100, 5 positions", kParamInteger, 100.0, 5, 41, true, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CountedParam counted(c.valueType, 0.0, c.max, 0.0);
        CParamControl control(&counted.param);
        control.SetPositionsCount(c.count);
        CEventWatcher changed(control.GetChangedEvent());
        control.SetFineMode(true);
        EXPECT_EQ(control.GetPositionsCount(), c.countOn);
        EXPECT_EQ(control.IsFineMode(), c.modeOn);
        control.SetFineMode(false);
        EXPECT_EQ(control.GetPositionsCount(), c.countOff);
        EXPECT_FALSE(control.IsFineMode());
        // Without fixed positions there is nothing to multiply, so switching the mode sends no
        // changed event.
        if (c.count == -1)
        {
            EXPECT_EQ(changed.Count(), 0);
        }
    }
}

TEST(CParamControl, FineRatioIsAtLeastOneAndReappliedInFineMode)
{
    CountedParam counted;
    CParamControl control(&counted.param);
    EXPECT_EQ(control.GetFineRatio(), 10);
    EXPECT_EQ(control.GetLargeStepFactor(), 5.0);
    // A ratio below one would remove steps or leave none, so 0 and -4 both end up as 1.
    control.SetFineRatio(0);
    EXPECT_EQ(control.GetFineRatio(), 1);
    control.SetFineRatio(-4);
    EXPECT_EQ(control.GetFineRatio(), 1);

    control.SetPositionsCount(5);
    control.SetFineRatio(10);
    control.SetFineMode(true);
    EXPECT_EQ(control.GetPositionsCount(), 41);
    // The new ratio applies to the 5 positions set before fine mode, giving 4 * 4 + 1 = 17;
    // applied to the current 41 it would give 161.
    control.SetFineRatio(4);
    EXPECT_EQ(control.GetPositionsCount(), 17);
    EXPECT_TRUE(control.IsFineMode());
    control.SetFineMode(false);
    EXPECT_EQ(control.GetPositionsCount(), 5);
}

TEST(CParamControl, FineModeOnAHugeCountDoesNotWrap)
{
    CountedParam counted;
    CParamControl control(&counted.param);
    // About 1.07 billion positions times ten exceeds a 32-bit integer. The parameter is real, so
    // it is the count alone that makes the control refuse and keep both mode and count as they
    // were.
    control.SetPositionsCount(std::numeric_limits<std::int32_t>::max() / 2);
    control.SetFineMode(true);
    EXPECT_FALSE(control.IsFineMode());
    EXPECT_EQ(control.GetPositionsCount(), std::numeric_limits<std::int32_t>::max() / 2);
}

TEST(CParamControl, NotifiesOnlyWhenThePositionChanges)
{
    CountedParam counted;
    // Clamping is off so that NaN is not replaced by a limit before it reaches the control.
    counted.param.SetClamp(false);
    CParamControl control(&counted.param);
    CEventWatcher moved(control.GetNormalizedValueChangedEvent());
    // Refreshing, updating or writing the value already held recalculates the same position, so no
    // event is due.
    control.Refresh();
    control.Update();
    counted.param.SetValue(2.0);
    EXPECT_EQ(moved.Count(), 0);

    // A NaN written twice moves the position once; NaN maps to a finite
    // position, so the second write is no change.
    counted.param.SetValue(std::numeric_limits<double>::quiet_NaN());
    counted.param.SetValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_LE(moved.Count(), 1);
    EXPECT_FALSE(std::isnan(control.GetNormalizedValue()));

    // A configuration change that moves the position notifies.
    moved.Reset();
    counted.param.SetValue(3.0);
    // Drops the event from writing 3.0, so the count below belongs to SetReverse alone, which
    // moves the position from 0.3 to 0.7.
    moved.Reset();
    control.SetReverse(true);
    EXPECT_EQ(moved.Count(), 1);
    EXPECT_DOUBLE_EQ(control.GetNormalizedValue(), 0.7);
}

TEST(CParamControl, NaNWrittenTwiceOverAClampedParameterNotifiesOnce)
{
    CountedParam counted;
    CParamControl control(&counted.param);
    CEventWatcher moved(control.GetNormalizedValueChangedEvent());
    counted.param.SetValue(std::numeric_limits<double>::quiet_NaN());
    counted.param.SetValue(std::numeric_limits<double>::quiet_NaN());
    // The first NaN moves the position from 0.2 to 1.0; the second lands on the same place and
    // stays silent.
    EXPECT_EQ(moved.Count(), 1);
    EXPECT_EQ(control.GetNormalizedValue(), 1.0);
}

TEST(CParamControl, OutOfRangeComparesWithTheDescription)
{
    CountedParam counted;
    // With clamping on, -0.5 and 10.5 would be stored as the limits and could not be seen as out
    // of range. The limits themselves count as inside.
    counted.param.SetClamp(false);
    CParamControl control(&counted.param);
    struct Case
    {
        double value;
        bool out;
    };
    for (const Case& c : {Case{-0.5, true}, Case{0.0, false}, Case{10.0, false}, Case{10.5, true}})
    {
        counted.param.SetValue(c.value);
        EXPECT_EQ(control.IsOutOfRange(), c.out) << c.value;
    }
}

TEST(CParamControl, DisconnectKeepsThePositionAndDropsTheListeners)
{
    CountedParam counted;
    CParamControl control(&counted.param);
    counted.param.SetValue(6.0);
    control.Disconnect();
    EXPECT_EQ(control.GetParam(), nullptr);
    EXPECT_EQ(control.GetParamInfo(), nullptr);
    // Connected after Disconnect, so it would catch only a move caused by the released parameter.
    CEventWatcher moved(control.GetNormalizedValueChangedEvent());
    counted.param.SetValue(1.0);
    EXPECT_EQ(moved.Count(), 0);
    // The last position, 6 / 10, stays on display; a control that was not connected before reads
    // 0.
    EXPECT_DOUBLE_EQ(control.GetNormalizedValue(), 0.6);
}

} // namespace
