/*
 * Checks the capture objects that guard their value with a lock handed in from outside, which may
 * be null. A parameter write takes the lock, clamps if it came through SetValue, stores, and then
 * fires its events: changed when the stored value differs, written on each SetValue. Captures
 * follow the same locking. The string, curve, surface and property cases check what a new object
 * holds and how it treats text.
 */
#include "Orvex/DataModel/Objects/CMTCaptureCurve.h"
#include "Orvex/DataModel/Objects/CMTCaptureCustomProperty.h"
#include "Orvex/DataModel/Objects/CMTCaptureParam.h"
#include "Orvex/DataModel/Objects/CMTCaptureString.h"
#include "Orvex/DataModel/Objects/CMTCaptureSurface.h"

#include "Orvex/DataModel/CaptureTestHelpers.h"
#include "Orvex/Math/TFunction.h"
#include "Support/ScopedAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace CMTCaptureObjectsTests
{

using namespace Orvex::DataModel::Objects;
using OrvexTest::CaptureTest::CCountingCommand;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Counts Lock and Unlock, and checks they pair.
class CCountingLock : public Orvex::Core::ILock
{
public:
    void Lock() override
    {
        ++locks;
        ++depth;
    }
    void Unlock() override { --depth; }

    int locks = 0;
    // Above zero while the lock is held; back at zero only if each Lock had its Unlock.
    int depth = 0;
};

// Attaches a counter to each of the four events. Create it after the setup of the parameter, as it
// counts from that moment on.
struct ParamEvents
{
    explicit ParamEvents(CMTCaptureParam& param)
    {
        param.GetValueChangedEvent().Connect(changed);
        param.GetValueWrittenEvent().Connect(written);
        param.GetBeginCaptureEvent().Connect(begin);
        param.GetEndCaptureEvent().Connect(end);
    }
    CCountingCommand changed;
    CCountingCommand written;
    CCountingCommand begin;
    CCountingCommand end;
};

// One row of the clamp table: the range, the value held before, the value written, the value
// expected to be stored and the number of changed events, 0 or 1.
struct ClampCase
{
    const char* name;
    double min;
    double max;
    double before;
    double written;
    double stored;
    int changed;
};

class MTCaptureParamClamp : public ::testing::TestWithParam<ClampCase>
{
};

TEST_P(MTCaptureParamClamp, StoresTheClampedValueAndFiresWrittenAlways)
{
    const ClampCase& c = GetParam();
    CMTCaptureParam param(nullptr);
    param.GetEditableInfo().SetMax(c.max);
    param.GetEditableInfo().SetMin(c.min);
    // Puts the starting value in without clamping, so a row can start from a value outside its
    // range, as MinAboveMax does with 0.5 under a minimum of 2.
    param.LockedSetValue(c.before);
    ParamEvents events(param);

    param.SetValue(c.written);

    EXPECT_EQ(param.GetValue(), c.stored);
    EXPECT_EQ(events.written.count, 1);
    EXPECT_EQ(events.changed.count, c.changed);
}

INSTANTIATE_TEST_SUITE_P(Cases, MTCaptureParamClamp,
                         ::testing::Values(ClampCase{"AboveMaxChanges", 0.0, 1.0, 0.5, 1.5, 1.0, 1},
                                           ClampCase{"AboveMaxAtMaxIsSilent", 0.0, 1.0, 1.0, 1.5, 1.0, 0},
                                           ClampCase{"BelowMin", 0.0, 1.0, 0.5, -3.0, 0.0, 1},
                                           ClampCase{"NaNStoresMax", 0.0, 1.0, 0.5, kNaN, 1.0, 1},
                                           ClampCase{"MinAboveMaxStoresMax", 2.0, 1.0, 0.5, 0.25, 1.0, 1},
                                           ClampCase{"InRange", 0.0, 1.0, 0.5, 0.75, 0.75, 1}),
                         [](const auto& info) { return info.param.name; });

TEST(MTCaptureParam, LockedSetValueDoesNotClampNorFireWritten)
{
    CMTCaptureParam param(nullptr);
    param.GetEditableInfo().SetMax(1.0);
    ParamEvents events(param);
    param.LockedSetValue(5.0);
    // 5.0 stays although the maximum is 1.0: callers of LockedSetValue have to keep the range
    // themselves.
    EXPECT_EQ(param.GetValue(), 5.0);
    EXPECT_EQ(events.written.count, 0);
    EXPECT_EQ(events.changed.count, 1);
}

TEST(MTCaptureParam, SameValueTwiceWritesTwiceChangesOnce)
{
    CMTCaptureParam param(nullptr);
    param.GetEditableInfo().SetMax(1.0);
    ParamEvents events(param);
    param.SetValue(0.5);
    param.SetValue(0.5);
    EXPECT_EQ(events.written.count, 2);
    EXPECT_EQ(events.changed.count, 1);
}

TEST(MTCaptureParam, ListenersReadTheNewValue)
{
    CMTCaptureParam param(nullptr);
    param.GetEditableInfo().SetMax(1.0);
    double seen = -1.0;
    CCountingCommand listener;
    // The listener runs while SetValue is still under way, so the value must be stored before the
    // event fires. The -1.0 would remain if the listener were not called.
    listener.action = [&] { seen = param.GetValue(); };
    param.GetValueChangedEvent().Connect(listener);
    param.SetValue(0.25);
    EXPECT_EQ(seen, 0.25);
}

TEST(MTCaptureParam, CaptureTwiceEndOnceGivesOneBeginOneEnd)
{
    CMTCaptureParam param(nullptr);
    ParamEvents events(param);
    param.BeginCapture();
    param.BeginCapture();
    // Captures are not counted: the second begin is ignored, and a single end releases the
    // parameter.
    param.EndCapture();
    EXPECT_EQ(events.begin.count, 1);
    EXPECT_EQ(events.end.count, 1);
    EXPECT_FALSE(param.IsCaptured());
}

TEST(MTCaptureParam, HoldsTheObjectLockAroundWritesAndCapturesOnly)
{
    CCountingLock lock;
    CMTCaptureParam param(&lock);
    param.GetEditableInfo().SetMax(1.0);
    int depthInListener = -1;
    CCountingCommand listener;
    listener.action = [&] { depthInListener = lock.depth; };
    param.GetValueWrittenEvent().Connect(listener);
    // Starts the count after the setup, whatever locking that did.
    lock.locks = 0;

    param.SetValue(0.5);
    // Listeners are called with the object's lock held, which matters to one that wants to take
    // another lock or wait.
    EXPECT_EQ(depthInListener, 1);
    param.LockedSetValue(0.25);
    param.BeginCapture();
    param.EndCapture();
    (void)param.GetValue();
    // The text is a new array that belongs to the caller.
    delete[] param.GetValueAsString();
    // SetValue, LockedSetValue, BeginCapture and EndCapture take the lock once each; the two reads
    // do not take it.
    EXPECT_EQ(lock.locks, 4);
    EXPECT_EQ(lock.depth, 0);
}

TEST(MTCaptureParam, SetValueFromStringClampsAndRejectsGarbage)
{
    CMTCaptureParam param(nullptr);
    param.GetEditableInfo().SetMax(1.0);
    // "7" is parsed, then clamped to 1.0 as in SetValue, and still counts as success. Text that is
    // not a number returns false and leaves the value alone.
    EXPECT_TRUE(param.SetValueFromString("7"));
    EXPECT_EQ(param.GetValue(), 1.0);
    EXPECT_FALSE(param.SetValueFromString("not a number"));
    EXPECT_EQ(param.GetValue(), 1.0);
}

// The test parameter is the number of connected listeners.
class MTCaptureParamAllocations : public ::testing::TestWithParam<int>
{
};

TEST_P(MTCaptureParamAllocations, WritingADoubleDoesNotAllocate)
{
    HALVANE_REQUIRE_ALLOCATION_COUNTING();
    CMTCaptureParam param(nullptr);
    param.GetEditableInfo().SetMax(1000.0);
    std::vector<CCountingCommand> listeners(static_cast<std::size_t>(GetParam()));
    for (CCountingCommand& listener : listeners)
        param.GetValueChangedEvent().Connect(listener);
    // One write before the counting starts, so that anything allocated on first use is not
    // counted.
    param.SetValue(1.0);

    OrvexTest::CScopedAllocationCounter allocations;
    // i stays below 1000, so the values run from 0 to 999, inside the range, and each differs from
    // the one before. Every write is therefore a real change that calls all listeners.
    for (int i = 0; i < 1000; ++i)
        param.SetValue(static_cast<double>(i % 1200));
    // Stopped before the checks, which may allocate themselves.
    allocations.Stop();

    EXPECT_EQ(allocations.Count(), 0);
    for (const CCountingCommand& listener : listeners)
        EXPECT_GT(listener.count, 900);
}

INSTANTIATE_TEST_SUITE_P(Listeners, MTCaptureParamAllocations, ::testing::Values(0, 8));

TEST(MTCaptureString, EqualTextFiresWrittenOnly)
{
    CMTCaptureString text(nullptr);
    text.SetValue("abc");
    CCountingCommand changed;
    CCountingCommand written;
    text.GetValueChangedEvent().Connect(changed);
    text.GetValueWrittenEvent().Connect(written);
    // Same characters at another address, so the comparison has to go by content. The last check
    // shows that the object returns its own copy and not the caller's buffer.
    std::string same = "abc";
    text.SetValue(same.c_str());
    EXPECT_EQ(written.count, 1);
    EXPECT_EQ(changed.count, 0);
    EXPECT_STREQ(text.GetValue(), "abc");
    EXPECT_NE(text.GetValue(), same.c_str());
}

TEST(MTCaptureCurve, NewCurveIsIdentityAndIgnoresText)
{
    CMTCaptureCurve curve(nullptr);
    EXPECT_EQ(curve.GetValue().Evaluate(0.25), 0.25);
    // The identity also holds outside [0, 1]; the input is not clamped.
    EXPECT_EQ(curve.GetValue().Evaluate(-3.0), -3.0);
    const Orvex::Math::IFunction* before = &curve.GetValue();
    EXPECT_FALSE(curve.SetValueFromString("x * 2"));
    // Comparing addresses shows that the refused text did not even replace the function by an
    // equal one.
    EXPECT_EQ(&curve.GetValue(), before);
}

TEST(MTCaptureObjects, SurfaceAndPropertyHoldTheirInfosDefaults)
{
    CMTCaptureSurface surface(nullptr);
    CMTCaptureCustomProperty property(nullptr);
    EXPECT_EQ(surface.GetValue().Evaluate(0.5, 0.5), surface.GetInfo().GetDefaultFunction().Evaluate(0.5, 0.5));
    EXPECT_TRUE(property.GetValue().IsEqual(property.GetInfo().GetDefaultValue()));
    char* text = property.GetValueAsString();
    // As text, a custom property gives its name, not its value.
    EXPECT_STREQ(text, property.GetInfo().GetName());
    delete[] text;
}

} // namespace CMTCaptureObjectsTests
