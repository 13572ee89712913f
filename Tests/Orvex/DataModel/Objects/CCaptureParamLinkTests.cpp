/*
 * Checks the one-way links that carry a source object's value to a target, first for parameters
 * and then for texts and curves. A parameter link listens to its source, maps the value by range,
 * direction or function, and writes the target; it can also pass the source's captures on. Most of
 * the tests build a source, a target and a link, set options while the link is disabled, enable
 * it, and then compare the target with what the source was given. Enabling is itself a step that
 * may write, so its effect is checked too.
 */
#include "Orvex/DataModel/Objects/CCaptureParamLink.h"

#include "Orvex/Core/INotify.h"
#include "Orvex/DataModel/Objects/CCaptureCurve.h"
#include "Orvex/DataModel/Objects/CCaptureCurveLink.h"
#include "Orvex/DataModel/Objects/CCaptureString.h"
#include "Orvex/DataModel/Objects/CCaptureStringLink.h"
#include "Orvex/DataModel/Objects/LinkTestSupport.h"
#include "Orvex/Math/CConstantFunction.h"

#include <gtest/gtest.h>

#include <cstring>

using Orvex::DataModel::Objects::CCaptureParamLink;
using OrvexTest::LinkTest::CCountingCommand;
using OrvexTest::LinkTest::CWatchedParam;

namespace
{

// y = 2x, counting its own destruction.
class CDoubling : public Orvex::Math::CConstantFunction
{
public:
    // The counter is only pointed to, so it must outlive the function. The tests declare it before
    // the link that owns the function.
    explicit CDoubling(int* deleted) : m_deleted(deleted) {}
    ~CDoubling() override { ++*m_deleted; }
    double Evaluate(double x) const override { return 2.0 * x; }

private:
    int* m_deleted;
};

// Fires a parameter's value-changed event without changing its value.
void FireUnchanged(CWatchedParam& param)
{
    // The cast to a reference throws std::bad_cast if the provider has no INotify side, so the
    // test fails instead of going on without the event.
    dynamic_cast<Orvex::Core::INotify&>(param.param.GetValueChangedEvent()).Notify();
}

// One row of the mapping table. The target range is fixed at [100, 200] in the test body, and
// expected is a value on that scale.
struct SMappingCase
{
    // Becomes part of the generated test's name, so it has to be unique and may hold only letters,
    // digits and underscores.
    const char* name;
    bool normalized;
    bool reverse;
    double sourceMin, sourceMax, sourceValue;
    double expected;
};

class ParamLinkMappingTest : public ::testing::TestWithParam<SMappingCase>
{
};

TEST_P(ParamLinkMappingTest, MapsTheSourceIntoTheTarget)
{
    const SMappingCase& c = GetParam();
    // The source starts at its minimum, so the value under test reaches the enabled link as a
    // change and not through enabling.
    CWatchedParam source(c.sourceMin, c.sourceMax, c.sourceMin);
    CWatchedParam target(100.0, 200.0, 100.0);
    // The link itself never clamps outside relative mode.
    source.param.SetClamp(false);
    target.param.SetClamp(false);
    CCaptureParamLink link(&source.param, &target.param);
    link.SetNormalized(c.normalized);
    link.SetReverse(c.reverse);
    link.SetEnabled(true);

    source.param.SetValue(c.sourceValue);
    EXPECT_DOUBLE_EQ(target.Value(), c.expected);
}

// Normalized, 2 of [0, 10] is a fifth, giving 100 + 20 = 120, or 200 - 20 = 180 reversed. Without
// normalizing, reverse mirrors in the target range alone: 100 + 200 - 130 = 170, and 300 - 500 =
// -200, which survives because the target does not clamp. A source range of no width has no
// fraction to compute, and the 4 above it gives the target's maximum.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParamLinkMappingTest,
    ::testing::Values(SMappingCase{"NormalizedMid", true, false, 0.0, 10.0, 5.0, 150.0},
                      SMappingCase{"NormalizedFifth", true, false, 0.0, 10.0, 2.0, 120.0},
                      SMappingCase{"NormalizedReversed", true, true, 0.0, 10.0, 2.0, 180.0},
                      SMappingCase{"MirroredInsideTarget", false, true, 0.0, 1000.0, 130.0, 170.0},
                      SMappingCase{"MirroredBeyondTarget", false, true, 0.0, 1000.0, 500.0, -200.0},
                      SMappingCase{"EmptySourceRange", true, false, 3.0, 3.0, 4.0, 200.0}),
    [](const ::testing::TestParamInfo<SMappingCase>& info) { return std::string(info.param.name); });

TEST(ParamLinkTest, RelativeModeMovesTheTargetByTheDifferenceWithinItsRange)
{
    CWatchedParam source(0.0, 100.0, 20.0);
    CWatchedParam target(0.0, 100.0, 90.0);
    CCaptureParamLink link(&source.param, &target.param);
    link.SetRelative(true);
    link.SetNormalized(true);
    target.param.SetValue(90.0);
    link.SetEnabled(true);
    EXPECT_EQ(target.Value(), 90.0) << "enabling a relative link adds nothing";

    // Both ranges are equally wide, so a source step of 10 is a target step of 10: 90 goes to 100,
    // exactly the limit, and back to 90.
    source.param.SetValue(30.0);
    EXPECT_EQ(target.Value(), 100.0);
    source.param.SetValue(20.0);
    EXPECT_EQ(target.Value(), 90.0);
}

TEST(ParamLinkTest, SwitchingRelativeOnWritesNothingAndOffWritesTheAbsoluteValue)
{
    CWatchedParam source(0.0, 10.0, 4.0);
    CWatchedParam target(0.0, 10.0, 0.0);
    CCaptureParamLink link(&source.param, &target.param);
    link.SetEnabled(true);
    // Moves the target away from the 4 that enabling wrote. Relative mode must leave this 7 alone,
    // and only switching it off may bring the 4 back.
    target.param.SetValue(7.0);
    target.ResetCounts();

    link.SetRelative(true);
    EXPECT_EQ(target.written.count, 0);
    link.SetRelative(false);
    EXPECT_EQ(target.Value(), 4.0);
}

TEST(ParamLinkTest, DisabledLinkIgnoresChangesAndEnablingWritesAtOnce)
{
    CWatchedParam source(0.0, 10.0, 1.0);
    CWatchedParam target(0.0, 10.0, 0.0);
    CCaptureParamLink link(&source.param, &target.param);
    // A change made while disabled is not queued; enabling reads the source's value at that
    // moment.
    source.param.SetValue(3.0);
    EXPECT_EQ(target.written.count, 0);

    link.SetEnabled(true);
    EXPECT_EQ(target.Value(), 3.0);
}

TEST(ParamLinkTest, TriggerOnModifyWritesOnlyOnARealSourceChange)
{
    CWatchedParam source(0.0, 10.0, 4.0);
    CWatchedParam target(0.0, 10.0, 0.0);
    // The target is left out here so that connecting it to an enabled link can be tested as one
    // more occasion for a write.
    CCaptureParamLink link(&source.param, nullptr);
    link.SetTriggerOnModify(true);

    // Each step up to the check makes an ordinary link look at its target again: enabling, a new
    // target, resuming, an event without a change, a new target range. With this option none of
    // them may write, since the source still holds 4.
    link.SetEnabled(true);
    link.ConnectTo(&target.param);
    link.Pause(true);
    link.Pause(false);
    FireUnchanged(source);
    target.param.GetEditableInfo().SetMax(20.0);
    EXPECT_EQ(target.written.count, 0);

    source.param.SetValue(5.0);
    EXPECT_EQ(target.Value(), 5.0);
    EXPECT_EQ(target.written.count, 1);
}

TEST(ParamLinkTest, TriggerOnModifyTreatsANumberAfterANaNAsAChange)
{
    CWatchedParam source(0.0, 10.0, 0.0);
    CWatchedParam target(0.0, 10.0, 0.0);
    // With clamping on, a NaN would be stored as the range's maximum and never reach the link or
    // the target.
    source.param.SetClamp(false);
    target.param.SetClamp(false);
    CCaptureParamLink link(&source.param, &target.param);
    link.SetTriggerOnModify(true);
    link.SetEnabled(true);

    source.param.SetValue(OrvexTest::LinkTest::kNaN);
    EXPECT_TRUE(std::isnan(target.Value()));
    // 0 is also what the source held before the NaN. The link has to remember the NaN in between,
    // or it would take this write for no change.
    source.param.SetValue(0.0);
    EXPECT_EQ(target.Value(), 0.0);
}

TEST(ParamLinkTest, ForwardsCapturesAndEndsThemWhenDisabled)
{
    CWatchedParam source(0.0, 10.0, 0.0);
    CWatchedParam target(0.0, 10.0, 0.0);
    CCaptureParamLink link(&source.param, &target.param);
    link.SetEnabled(true);

    source.param.BeginCapture();
    EXPECT_TRUE(target.param.IsCaptured());
    // The source stays captured across the disabling, which is why enabling again finds a running
    // capture to pass on.
    link.SetEnabled(false);
    EXPECT_FALSE(target.param.IsCaptured());
    link.SetEnabled(true);
    EXPECT_TRUE(target.param.IsCaptured()) << "a running source capture is forwarded on enabling";
    source.param.EndCapture();
    EXPECT_FALSE(target.param.IsCaptured());
}

TEST(ParamLinkTest, WithoutForwardingTheTargetIsNeverCaptured)
{
    CWatchedParam source(0.0, 10.0, 0.0);
    CWatchedParam target(0.0, 10.0, 0.0);
    CCaptureParamLink link(&source.param, &target.param);
    link.SetCaptureForwarding(false);
    link.SetEnabled(true);

    source.param.BeginCapture();
    link.SetEnabled(false);
    link.SetEnabled(true);
    source.param.EndCapture();
    // The counts are checked rather than IsCaptured, because a begin and an end in quick
    // succession would leave the flag clear.
    EXPECT_EQ(target.begun.count, 0);
    EXPECT_EQ(target.ended.count, 0);
}

TEST(ParamLinkTest, DisconnectDoesNotEndAPassedCapture)
{
    CWatchedParam source(0.0, 10.0, 0.0);
    CWatchedParam target(0.0, 10.0, 0.0);
    CCaptureParamLink link(&source.param, &target.param);
    link.SetEnabled(true);
    source.param.BeginCapture();

    // Unlike SetEnabled(false), this leaves the target captured, and the source's later end no
    // longer reaches it. Code that disconnects during a gesture has to end the target's capture
    // itself, or disable the link first.
    link.Disconnect();
    EXPECT_TRUE(target.param.IsCaptured());
    EXPECT_TRUE(link.IsEnabled());
    source.param.SetValue(6.0);
    EXPECT_EQ(target.Value(), 0.0);
}

TEST(ParamLinkTest, PausedLinkIgnoresTheSourceAndResumingResynchronises)
{
    CWatchedParam source(0.0, 10.0, 0.0);
    CWatchedParam target(0.0, 10.0, 0.0);
    CCaptureParamLink link(&source.param, &target.param);
    link.SetEnabled(true);
    CCountingCommand enabledChanged;
    link.GetEnabledChangedEvent().Connect(enabledChanged);

    link.Pause(true);
    source.param.SetValue(8.0);
    // A paused link holds back the capture as well as the value. Resuming then passes on both, as
    // the source has them at that time.
    source.param.BeginCapture();
    EXPECT_EQ(target.Value(), 0.0);
    EXPECT_FALSE(target.param.IsCaptured());

    link.Pause(false);
    EXPECT_EQ(target.Value(), 8.0);
    EXPECT_TRUE(target.param.IsCaptured());
    EXPECT_EQ(enabledChanged.count, 0);
}

TEST(ParamLinkTest, ANewTargetRangeRewritesANormalizedLink)
{
    CWatchedParam source(0.0, 10.0, 5.0);
    CWatchedParam target(0.0, 100.0, 0.0);
    CCaptureParamLink link(nullptr, nullptr);
    link.ConnectFrom(&source.param);
    link.ConnectTo(&target.param);
    link.SetNormalized(true);
    link.SetEnabled(true);
    EXPECT_EQ(target.Value(), 50.0);

    // 5 of [0, 10] stays one half, which is now 100 instead of 50. The source is not written, so
    // the change of the target's description alone has to set off the new write.
    target.param.GetEditableInfo().SetMax(200.0);
    EXPECT_EQ(target.Value(), 100.0);
}

TEST(ParamLinkTest, ConnectFromOnAnEnabledLinkFiresEnabledChangedTwice)
{
    CWatchedParam first(0.0, 10.0, 1.0);
    CWatchedParam second(0.0, 10.0, 2.0);
    CWatchedParam target(0.0, 10.0, 0.0);
    CCaptureParamLink link(&first.param, &target.param);
    link.SetEnabled(true);
    CCountingCommand enabledChanged;
    link.GetEnabledChangedEvent().Connect(enabledChanged);

    // Listeners hear two enabled events for one exchange of the source, although the link is
    // enabled before and after it. The new source's 2 is written without a further call.
    link.ConnectFrom(&second.param);
    EXPECT_EQ(enabledChanged.count, 2);
    EXPECT_TRUE(link.IsEnabled());
    EXPECT_EQ(target.Value(), 2.0);
    first.param.SetValue(9.0);
    EXPECT_EQ(target.Value(), 2.0) << "the old source is no longer heard";
}

// The reverse-changed event reports changes only, and the target follows the
// new direction at once.
TEST(ParamLinkTest, ReverseChangedFiresOnlyWhenTheDirectionChanges)
{
    CWatchedParam source(0.0, 10.0, 2.0);
    CWatchedParam target(0.0, 10.0, 0.0);
    CCountingCommand reverseChanged;
    CCaptureParamLink link(&source.param, &target.param);
    link.SetNormalized(true);
    link.SetEnabled(true);
    link.GetReverseChangedEvent().Connect(reverseChanged);
    struct Step
    {
        bool reverse;
        int events;
        double target;
    };
    // The source stays at 2 throughout. Reversed in [0, 10] it gives 8, the repeated true adds no
    // event, and false returns the target to 2 with the second event.
    const Step steps[] = {{true, 1, 8.0}, {true, 1, 8.0}, {false, 2, 2.0}};
    for (const Step& step : steps)
    {
        link.SetReverse(step.reverse);
        EXPECT_EQ(link.IsReverse(), step.reverse);
        EXPECT_EQ(reverseChanged.count, step.events) << step.reverse;
        EXPECT_DOUBLE_EQ(target.Value(), step.target) << step.reverse;
    }
}

TEST(ParamLinkTest, OwnedFunctionsAreDeletedWhenReplacedOrWithTheLink)
{
    int deleted = 0;
    CWatchedParam source(0.0, 10.0, 2.0);
    CWatchedParam target(0.0, 10.0, 0.0);
    {
        // The link lives in an inner block so that its destruction can be counted, while the ends
        // and the counter outlive it.
        CCaptureParamLink link(&source.param, &target.param);
        link.SetEnabled(true);
        // The second argument hands the function over to the link, so the test never deletes it.
        // The source's 2 becomes 4 at once.
        link.SetFunction(new CDoubling(&deleted), true);
        EXPECT_EQ(target.Value(), 4.0);
        link.SetFunction(new CDoubling(&deleted), true);
        EXPECT_EQ(deleted, 1);
        // A response curve takes the place of the function, which deletes the second one; the
        // target falls back from 4 to the source's 2.
        link.SetResponseCurve(6);
        EXPECT_EQ(deleted, 2);
        EXPECT_EQ(target.Value(), 2.0);
        link.SetFunction(new CDoubling(&deleted), true);
    }
    EXPECT_EQ(deleted, 3);
}

TEST(CopyingLinkTest, StringLinkCopiesTheText)
{
    Orvex::DataModel::Objects::CCaptureString source("abc");
    Orvex::DataModel::Objects::CCaptureString target;
    Orvex::DataModel::Objects::CCaptureStringLink link(&source, &target);
    link.SetEnabled(true);
    EXPECT_STREQ(target.GetValue(), "abc");
    source.SetValue("xyz");
    EXPECT_STREQ(target.GetValue(), "xyz");
}

TEST(CopyingLinkTest, CurveLinkGivesTheTargetItsOwnCopy)
{
    Orvex::DataModel::Objects::CCaptureCurve source;
    Orvex::DataModel::Objects::CCaptureCurve target;
    Orvex::DataModel::Objects::CCaptureCurveLink link(&source, &target);
    link.SetEnabled(true);
    // The source is given a temporary that is gone after this statement, so the 3 read from the
    // target below cannot come from that object. The differing addresses show that the two ends do
    // not share one curve either.
    source.SetValue(Orvex::Math::CConstantFunction(3.0));
    EXPECT_EQ(target.GetValue().Evaluate(0.0), 3.0);
    EXPECT_NE(&target.GetValue(), &source.GetValue());
}

} // namespace
