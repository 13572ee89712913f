/*
 * Checks how a parameter stores a write and which events it raises. A write passes through the
 * clamp, is compared with the stored value, raises value-changed only if the two differ, and then
 * raises value-written in either case. The fixture counts these events and the two capture events
 * on one parameter. Further tests cover the way through text, the reported type names, and a
 * capture object with a recording lock, which shows what runs inside the lock.
 */
#include "Orvex/DataModel/Objects/CCaptureParam.h"

#include "Orvex/Core/ILock.h"
#include "Orvex/DataModel/CaptureTestHelpers.h"
#include "Orvex/DataModel/Objects/CParamValueToText.h"
#include "Orvex/Runtime/TTypeInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

using Orvex::DataModel::Objects::CCaptureParam;
using Orvex::DataModel::Objects::CParamInfo;
using Orvex::DataModel::Objects::CParamValueToText;
using Orvex::DataModel::Objects::IConstParamInfo;
using OrvexTest::CaptureTest::CCountingCommand;

namespace CCaptureParamTests
{

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Takes over the array that GetValueAsString returns and frees it with delete[], so each returned
// text may be passed in only once. A null pointer becomes a visible word, which makes a comparison
// fail with a readable message instead of crashing.
std::string Text(char* text)
{
    std::unique_ptr<char[]> owned(text);
    return owned ? std::string(owned.get()) : std::string("<null>");
}

class CaptureParamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // All four listeners are connected before a test's first write, so the counts start with
        // the parameter's first event.
        param.GetValueChangedEvent().Connect(changed);
        param.GetValueWrittenEvent().Connect(written);
        param.GetBeginCaptureEvent().Connect(begun);
        param.GetEndCaptureEvent().Connect(ended);
    }

    void SetRange(double min, double max)
    {
        // The bounds are set one after the other and nothing here orders them, so a minimum above
        // the maximum can be passed on purpose. Neither call touches the stored value.
        param.GetEditableInfo().SetMin(min);
        param.GetEditableInfo().SetMax(max);
    }

    CCaptureParam param;
    CCountingCommand changed;
    CCountingCommand written;
    CCountingCommand begun;
    CCountingCommand ended;
};

TEST_F(CaptureParamTest, NewParamHoldsZeroOverAnEmptyRange)
{
    EXPECT_EQ(param.GetValue(), 0.0);
    EXPECT_EQ(param.GetInfo().GetMin(), 0.0);
    EXPECT_EQ(param.GetInfo().GetMax(), 0.0);
    EXPECT_TRUE(param.GetClamp());
    EXPECT_FALSE(param.IsCaptured());

    // The range is still [0, 0] and clamping is on, so the 5 is stored as 0. That equals the old
    // value, hence a written event without a changed one.
    param.SetValue(5.0);
    EXPECT_EQ(param.GetValue(), 0.0);
    EXPECT_EQ(changed.count, 0);
    EXPECT_EQ(written.count, 1);
}

TEST_F(CaptureParamTest, ClampsEachWriteToTheRange)
{
    SetRange(0.0, 10.0);
    struct Case
    {
        double written;
        double stored;
    };
    // NaN compares false with both bounds, so its result depends on how the clamp is built; the
    // rule kept here is that it ends at the maximum. The infinities go to the nearer bound.
    const Case cases[] = {{12.0, 10.0},
                          {-1.0, 0.0},
                          {kNaN, 10.0},
                          {5.5, 5.5},
                          {10.0, 10.0},
                          {0.0, 0.0},
                          {std::numeric_limits<double>::infinity(), 10.0},
                          {-std::numeric_limits<double>::infinity(), 0.0}};
    for (const Case& c : cases)
    {
        param.SetValue(c.written);
        EXPECT_EQ(param.GetValue(), c.stored) << "writing " << c.written;
    }
}

TEST_F(CaptureParamTest, WritingTheStoredValueAgainFiresOnlyValueWritten)
{
    SetRange(0.0, 10.0);
    param.SetValue(12.0);
    EXPECT_EQ(changed.count, 1);
    EXPECT_EQ(written.count, 1);

    // The comparison comes after the clamp: 11 differs from the stored 10 as given but not as
    // stored, so it is no change.
    param.SetValue(10.0);
    param.SetValue(11.0); // clamped to the same 10
    EXPECT_EQ(changed.count, 1);
    EXPECT_EQ(written.count, 3);
}

TEST_F(CaptureParamTest, ValueChangedListenersRunBeforeValueWritten)
{
    std::vector<std::string> log;
    CCountingCommand first(&log, "changed");
    CCountingCommand second(&log, "written");
    // The written listener is connected first on purpose, so the order in the log cannot come from
    // the order of connecting.
    param.GetValueWrittenEvent().Connect(second);
    param.GetValueChangedEvent().Connect(first);
    SetRange(0.0, 1.0);
    param.SetValue(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"changed", "written"}));
}

TEST_F(CaptureParamTest, EqualOrCrossedBoundsStoreTheMaximum)
{
    SetRange(3.0, 3.0);
    param.SetValue(-100.0);
    EXPECT_EQ(param.GetValue(), 3.0);

    // With the bounds crossed, 5 is below the minimum 8 and above the maximum 2. The maximum wins,
    // as it does for equal bounds.
    SetRange(8.0, 2.0);
    param.SetValue(5.0);
    EXPECT_EQ(param.GetValue(), 2.0);
}

TEST_F(CaptureParamTest, RangeIsReadAtEachWriteAndItsChangeLeavesTheValue)
{
    SetRange(0.0, 10.0);
    param.SetValue(8.0);
    // Narrowing the range leaves 8 stored outside it. The value is limited only by the next write,
    // even one that repeats the same 8.
    SetRange(0.0, 5.0);
    EXPECT_EQ(param.GetValue(), 8.0);
    param.SetValue(8.0);
    EXPECT_EQ(param.GetValue(), 5.0);
}

// A NaN equals only a NaN: a stored NaN gives way to the next number, and a
// NaN written over a number is a change.
TEST_F(CaptureParamTest, WithoutClampNaNIsStoredAndComparedAsItself)
{
    param.SetClamp(false);
    param.SetValue(kNaN);
    EXPECT_TRUE(std::isnan(param.GetValue()));
    EXPECT_EQ(changed.count, 1);

    // A plain inequality test would report a change here, because NaN differs from itself; the
    // comparison has to treat two NaNs as equal.
    param.SetValue(kNaN);
    EXPECT_EQ(changed.count, 1);

    param.SetValue(4.0);
    EXPECT_EQ(param.GetValue(), 4.0);
    EXPECT_EQ(changed.count, 2);

    param.SetValue(kNaN);
    EXPECT_TRUE(std::isnan(param.GetValue()));
    EXPECT_EQ(changed.count, 3);
    EXPECT_EQ(written.count, 4);
}

TEST_F(CaptureParamTest, WithoutClampValuesOutsideTheRangeAreKept)
{
    // No range has been set, so it is still [0, 0], and the clamp would have stored 0.
    param.SetClamp(false);
    param.SetValue(-42.0);
    EXPECT_EQ(param.GetValue(), -42.0);
}

TEST_F(CaptureParamTest, CaptureIsAFlagWithStrictlyAlternatingEvents)
{
    param.BeginCapture();
    param.BeginCapture();
    EXPECT_TRUE(param.IsCaptured());
    EXPECT_EQ(begun.count, 1);

    // One end is enough after two begins, since the capture is a flag and not a counter. The
    // second end finds it clear and raises nothing.
    param.EndCapture();
    EXPECT_FALSE(param.IsCaptured());
    EXPECT_EQ(ended.count, 1);
    param.EndCapture();
    EXPECT_EQ(ended.count, 1);

    param.BeginCapture();
    EXPECT_EQ(begun.count, 2);
    EXPECT_EQ(changed.count + written.count, 0);
}

TEST_F(CaptureParamTest, GetValueAsStringAppendsTheUnitAfterABlank)
{
    SetRange(-10.0, 10.0);
    param.SetValue(3.0);
    EXPECT_EQ(Text(param.GetValueAsString()), "3.00");
    param.GetEditableInfo().SetUnit("dB");
    EXPECT_EQ(Text(param.GetValueAsString()), "3.00 dB");
}

TEST_F(CaptureParamTest, ValueTextWithUnitRoundTrips)
{
    SetRange(-60.0, 12.0);
    param.GetEditableInfo().SetUnit("dB");
    // -6.25 fits the two decimals of the text and is exact in binary, so the value read back can
    // be compared for equality.
    param.SetValue(-6.25);
    const std::string text = Text(param.GetValueAsString());
    EXPECT_EQ(text, "-6.25 dB");

    // Moves the value away, so that the final check can pass only if the text was really read and
    // written.
    param.SetValue(0.0);
    EXPECT_TRUE(param.SetValueFromString(text.c_str()));
    EXPECT_EQ(param.GetValue(), -6.25);
}

TEST_F(CaptureParamTest, SetValueFromStringLimitsToTheRangeEvenWithoutClamp)
{
    SetRange(0.0, 1000.0);
    param.GetEditableInfo().SetValueToText(new CParamValueToText("%.2f", true), true);
    param.SetClamp(false);

    // 1.5k reads as 1500 and is stored as 1000. The limit is applied on the text path itself,
    // since SetValue stores any number as given while clamping is off.
    EXPECT_TRUE(param.SetValueFromString("1.5k"));
    EXPECT_EQ(param.GetValue(), 1000.0);
    EXPECT_TRUE(param.SetValueFromString("250"));
    EXPECT_EQ(param.GetValue(), 250.0);
}

TEST_F(CaptureParamTest, UnparsableTextChangesNothing)
{
    SetRange(0.0, 10.0);
    param.SetValue(4.0);
    // Comparing this count shows that a refused text makes no write at all, which an unchanged
    // value alone would not prove.
    const int writes = written.count;
    for (const char* text : {"abc", "", static_cast<const char*>(nullptr)})
    {
        EXPECT_FALSE(param.SetValueFromString(text));
        EXPECT_EQ(param.GetValue(), 4.0);
    }
    EXPECT_EQ(written.count, writes);
}

TEST(CaptureParamTypeInfo, ReportsTheCaptureParamNamesAndGUIDs)
{
    using Orvex::Runtime::TTypeInfo;
    EXPECT_STREQ(TTypeInfo<Orvex::DataModel::ICaptureParam>::GetInstance().GetName(), "ICaptureParam");
    // The comparison is exact, so the mixed upper and lower case of the identifier counts as well.
    EXPECT_STREQ(TTypeInfo<Orvex::DataModel::ICaptureParam>::GetInstance().GetGUID(),
                 "{0EDF723E-2CF6-4a83-A57A-8BEA35A7C866}");
    EXPECT_STREQ(TTypeInfo<Orvex::DataModel::IConstCaptureParam>::GetInstance().GetName(), "IConstCaptureParam");
    EXPECT_STREQ(TTypeInfo<Orvex::DataModel::IConstCaptureParam>::GetInstance().GetGUID(),
                 "{99671D9A-E4F3-4fd8-BCCD-6F28E23A6B3F}");
}

// Records lock depth so a test can see which notifications run inside it.
class CDepthLock : public Orvex::Core::ILock
{
public:
    void Lock() override
    {
        ++depth;
        ++locks;
    }
    void Unlock() override { --depth; }

    // Returns to 0 once each Lock has its Unlock, and a nested lock would show as 2.
    int depth = 0;
    // Only grows, so it tells how many times the lock was taken even after it has been released.
    int locks = 0;
};

using LockedParam = Orvex::DataModel::TCaptureObject<IConstParamInfo, CParamInfo>;

TEST(LockedCaptureObject, WritesAndCaptureRunUnderTheLockWithTheirEvents)
{
    CDepthLock lock;
    LockedParam param(&lock);
    param.GetEditableInfo().SetMax(10.0);
    // -1 stands for a listener that never ran, which 0, meaning a call outside the lock, could not
    // be told from.
    int depthInChanged = -1;
    int depthInBegin = -1;
    CCountingCommand changed;
    changed.action = [&] { depthInChanged = lock.depth; };
    CCountingCommand begun;
    begun.action = [&] { depthInBegin = lock.depth; };
    param.GetValueChangedEvent().Connect(changed);
    param.GetBeginCaptureEvent().Connect(begun);

    param.SetValue(4.0);
    param.BeginCapture();
    param.EndCapture();
    EXPECT_EQ(depthInChanged, 1);
    EXPECT_EQ(depthInBegin, 1);
    EXPECT_EQ(lock.depth, 0);
    // The write, the begin and the end take the lock once each; setting the range and connecting
    // listeners do not take it. As the events run inside the lock, a listener that writes the
    // object again would lock a second time on the same thread.
    EXPECT_EQ(lock.locks, 3);
}

TEST(LockedCaptureObject, LockedSetValueSkipsStoreHookAndValueWritten)
{
    CDepthLock lock;
    Orvex::DataModel::Objects::CCaptureParam clamped;
    CCountingCommand written;
    CCountingCommand changed;
    clamped.GetValueWrittenEvent().Connect(written);
    clamped.GetValueChangedEvent().Connect(changed);

    // The clamp lives in the store hook, so the locked write stores as given.
    clamped.LockedSetValue(7.0);
    EXPECT_EQ(clamped.GetValue(), 7.0);
    EXPECT_EQ(changed.count, 1);
    EXPECT_EQ(written.count, 0);

    // Despite its name, the method takes the lock itself, once, and releases it, so the caller
    // must not hold a lock that cannot be taken twice.
    LockedParam param(&lock);
    param.LockedSetValue(2.0);
    EXPECT_EQ(lock.locks, 1);
    EXPECT_EQ(lock.depth, 0);
}

} // namespace CCaptureParamTests
