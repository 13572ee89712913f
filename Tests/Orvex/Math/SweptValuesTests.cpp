/*
 * Checks a ring-buffer history of timed values that is evaluated by an offset from its newest
 * point: zero or later gives the newest value, a negative offset interpolates between the two
 * neighbouring points, and an offset older than the ring gives the default. The first tests call
 * Reset, AddPoint and Evaluate directly, in that order because adding is refused before a Reset,
 * and compare with fixed numbers or with ReferenceEvaluate. The later ones send histories through
 * an XML and a memory store, some intact and some written by WriteSaved with inconsistent fields,
 * to pin down what a read leaves behind.
 */
#include "Orvex/Math/CSweptValues.h"

#include "Orvex/Runtime/CObjectsFactory.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/Serialization/CTypeSerializer.h"
#include "Orvex/Serialization/TRuntimeDeSerializer.h"

#include "MathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace SweptValuesTests
{

using Orvex::Math::CSweptValues;
using Orvex::Math::IFunction;
using OrvexTests::EStoreKind;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The evaluation written plainly: a linear walk over the valid points, oldest
// first, with no guess.
double ReferenceEvaluate(const CSweptValues& history, double x)
{
    const std::int32_t count = history.GetPointsCount();
    if (count == 0)
        return history.GetDefaultValue();
    const std::int32_t mask = history.GetMask();
    const std::int32_t newest = history.GetCurrentIndex();
    const auto& values = history.GetValues();
    const auto& times = history.GetTimes();
    if (x >= 0.0)
        return values[newest & mask];
    if (count == 1)
        return history.GetDefaultValue();
    // x is relative to the newest time, so with points at 1.0 and 2.0 an x of -0.5 looks for the
    // moment 1.5.
    const double target = x + times[newest & mask];
    // k = 1 is the segment that ends at the newest point, and larger k goes back in time. The walk
    // stops at count - 1 because slots beyond the valid points may hold overwritten or unused
    // data.
    for (std::int32_t k = 1; k < count; ++k)
    {
        const std::int32_t s0 = (newest - k) & mask;
        const std::int32_t s1 = (newest - k + 1) & mask;
        // The first segment whose start is not after the target contains it, since the newer
        // segments were already ruled out. Callers compare with EXPECT_EQ, so even a
        // harmless-looking reordering of this arithmetic could change the last bit and fail them.
        if (target >= times[s0])
            return (target - times[s0]) / (times[s1] - times[s0]) * (values[s1] - values[s0]) + values[s0];
    }
    // Reached when the target lies before the oldest valid point. A NaN x fails every comparison
    // above and would also end here, while Evaluate is expected to return NaN, so NaN has to be
    // tested without this function.
    return history.GetDefaultValue();
}

struct SCapacityCase
{
    std::int32_t request;
    std::int32_t capacity;
};

// A request is rounded up to a power of two so that the mask, capacity - 1, can wrap an index with
// a single AND: 200 becomes 256 with mask 255. A request of 1 gives two slots, while 0 gives one.
TEST(SweptValues, ResetRoundsTheCapacityToAPowerOfTwo)
{
    const SCapacityCase cases[] = {{200, 256}, {256, 256}, {1, 2}, {0, 1},      {2, 2},
                                   {3, 4},     {5, 8},     {7, 8}, {1000, 1024}};
    for (const SCapacityCase& c : cases)
    {
        CSweptValues history;
        history.Reset(c.request);
        EXPECT_EQ(history.GetCapacity(), c.capacity) << c.request;
        EXPECT_EQ(history.GetMask(), c.capacity - 1) << c.request;
        // An index of -1 stands for "no newest point yet".
        EXPECT_EQ(history.GetCurrentIndex(), -1);
        EXPECT_EQ(history.GetPointsCount(), 0);
    }
}

TEST(SweptValues, EmptyAndSinglePointHistoriesGiveTheDefault)
{
    CSweptValues history;
    history.SetDefaultValue(7.0);
    EXPECT_EQ(history.Evaluate(0.0), 7.0) << "without storage";
    EXPECT_FALSE(history.AddPoint(1.0, 3.0)) << "adding needs a Reset first";
    history.Reset(8);
    // After Reset there is storage but no point, so even offsets at or after zero fall back to the
    // default.
    for (double x : {-2.0, -0.1, 0.0, 3.0})
        EXPECT_EQ(history.Evaluate(x), 7.0) << x;
    ASSERT_TRUE(history.AddPoint(1.0, 3.0));
    EXPECT_EQ(history.Evaluate(0.0), 3.0);
    EXPECT_EQ(history.Evaluate(2.0), 3.0);
    // A single point has no segment to interpolate on, so an offset before it gives the default 7,
    // not the stored 3.
    EXPECT_EQ(history.Evaluate(-0.5), 7.0);
}

TEST(SweptValues, InterpolatesBetweenTheTwoPointsAroundTheMoment)
{
    CSweptValues history;
    history.SetDefaultValue(-1.0);
    history.Reset(4);
    ASSERT_TRUE(history.AddPoint(1.0, 10.0));
    ASSERT_TRUE(history.AddPoint(2.0, 20.0));
    // With the newest time at 2.0, offset -0.5 means 1.5 and gives 15. Offset -1.0 hits the oldest
    // point exactly and still counts as inside, while -1.5 means 0.5, which lies before it and
    // gives the default -1.
    const std::pair<double, double> cases[] = {{0.0, 20.0}, {0.5, 20.0}, {-0.5, 15.0}, {-1.0, 10.0}, {-1.5, -1.0}};
    for (const auto& [x, expected] : cases)
        EXPECT_EQ(history.Evaluate(x), expected) << x;
}

TEST(SweptValues, AddPointRefusesTimesThatAreNotLater)
{
    CSweptValues history;
    history.Reset(4);
    ASSERT_TRUE(history.AddPoint(1.0, 1.0));
    ASSERT_TRUE(history.AddPoint(1.5, 2.0));
    ASSERT_TRUE(history.AddPoint(2.0, 3.0));
    // Three points from 1.0 to 2.0 make two intervals in one second, hence 2.0 and not 3.0.
    EXPECT_EQ(history.GetPointsPerSecond(), 2.0);
    // An equal time, an earlier time and NaN are refused alike. Strictly rising times keep the
    // divisor of the interpolation above zero. The refused 99.0 must not show up in the count or
    // in the newest value.
    for (double time : {2.0, 1.0, kNaN})
    {
        EXPECT_FALSE(history.AddPoint(time, 99.0)) << time;
        EXPECT_EQ(history.GetPointsCount(), 3);
        EXPECT_EQ(history.Evaluate(0.0), 3.0);
    }
    CSweptValues empty;
    empty.Reset(4);
    EXPECT_FALSE(empty.AddPoint(kNaN, 1.0)) << "a NaN first time would block every later point";
    EXPECT_TRUE(empty.AddPoint(0.0, 1.0));
}

TEST(SweptValues, AFullRingOverwritesTheOldestPoints)
{
    CSweptValues history;
    history.SetDefaultValue(-1.0);
    history.Reset(4);
    // Six points go into four slots, so times 1 and 2 are overwritten and 3 to 6 remain. Offset
    // -3.0 from the newest time 6 is the oldest kept point, and -3.5 means 2.5, which falls to the
    // default although a point at 2 was once added.
    for (int t = 1; t <= 6; ++t)
        ASSERT_TRUE(history.AddPoint(t, t * 10.0));
    EXPECT_EQ(history.GetPointsCount(), 4);
    EXPECT_EQ(history.Evaluate(-3.0), 30.0);
    EXPECT_EQ(history.Evaluate(-2.5), 35.0);
    EXPECT_EQ(history.Evaluate(-3.5), -1.0);
}

// Irregular recording over a wrapping ring: the guessed search gives what the
// plain walk gives, at every offset, including ones far outside the history.
TEST(SweptValues, MatchesALinearSearchOnIrregularHistories)
{
    // The fixed seed repeats the same sequence on every run. Steps of at least 0.01 keep the times
    // strictly rising, so AddPoint has no reason to refuse one.
    std::mt19937 random(1234);
    std::uniform_real_distribution<double> step(0.01, 0.2);
    std::uniform_real_distribution<double> value(-5.0, 5.0);
    for (std::int32_t capacity : {2, 8, 64})
    {
        CSweptValues history;
        history.SetDefaultValue(42.0);
        history.Reset(capacity);
        double time = 0.0;
        // Three times the capacity covers the partly filled ring, the first wrap and later wraps,
        // since the offsets are compared after every single point.
        for (int n = 0; n < 3 * capacity; ++n)
        {
            time += step(random);
            ASSERT_TRUE(history.AddPoint(time, value(random)));
            for (double x : {-1e300, -20.0, -3.3, -1.0, -0.37, -0.05, -1e-12, 0.0, 1e300})
                EXPECT_EQ(history.Evaluate(x), ReferenceEvaluate(history, x)) << capacity << " " << n << " " << x;
        }
        // Checked apart from the loop because ReferenceEvaluate gives the default for NaN.
        EXPECT_TRUE(std::isnan(history.Evaluate(kNaN)));
    }
}

TEST(SweptValues, CloneIsIndependentOfTheSource)
{
    auto history = std::make_unique<CSweptValues>();
    history->SetDuration(3.0);
    history->Reset(4);
    history->AddPoint(1.0, 10.0);
    history->AddPoint(2.0, 20.0);
    std::unique_ptr<IFunction> clone(history->Clone());
    // Resetting the source drops its points, so it gives its unset default of 0.0, while the clone
    // still finds 15.0 halfway between 10 and 20. Destroying the source next shows that the clone
    // does not read the source's storage.
    history->Reset(8);
    EXPECT_EQ(history->Evaluate(-0.5), 0.0);
    EXPECT_EQ(clone->Evaluate(-0.5), 15.0);
    history.reset();
    EXPECT_EQ(clone->Evaluate(0.0), 20.0);
    EXPECT_EQ(static_cast<CSweptValues&>(*clone).GetDuration(), 3.0);
}

// Compares the raw slots as well as the scalar fields, so two histories that evaluate alike but
// are laid out differently in the ring count as different. The loop is bounded by both capacities,
// so a capacity mismatch is reported without reading past the shorter array.
void ExpectSameHistory(const CSweptValues& expected, const CSweptValues& actual)
{
    EXPECT_EQ(actual.GetCapacity(), expected.GetCapacity());
    EXPECT_EQ(actual.GetMask(), expected.GetMask());
    EXPECT_EQ(actual.GetCurrentIndex(), expected.GetCurrentIndex());
    EXPECT_EQ(actual.GetPointsCount(), expected.GetPointsCount());
    EXPECT_EQ(actual.GetDuration(), expected.GetDuration());
    EXPECT_EQ(actual.GetPointsPerSecond(), expected.GetPointsPerSecond());
    EXPECT_EQ(actual.GetDefaultValue(), expected.GetDefaultValue());
    for (std::int32_t i = 0; i < expected.GetCapacity() && i < actual.GetCapacity(); ++i)
    {
        EXPECT_EQ(actual.GetValues()[i], expected.GetValues()[i]) << i;
        EXPECT_EQ(actual.GetTimes()[i], expected.GetTimes()[i]) << i;
    }
    OrvexTests::ExpectSameFunction(expected, actual);
}

// Gives a wrapped ring: six points in four slots, leaving times 0.375 to 0.75 with values 4.5 to
// 18. The duration 0.4 has no exact binary form, so the exact comparison after a round trip also
// tests the digits kept by a text store.
CSweptValues SampleHistory()
{
    CSweptValues history;
    history.SetDefaultValue(-2.5);
    history.SetDuration(0.4);
    history.Reset(4);
    for (int t = 1; t <= 6; ++t)
        history.AddPoint(t * 0.125, t * t * 0.5);
    return history;
}

// Its tests run once for each store kind listed in the instantiation below, and the bodies make
// their own store from GetParam().
class SweptValuesStore : public testing::TestWithParam<EStoreKind>
{
};

TEST_P(SweptValuesStore, RoundTripReproducesEveryField)
{
    const CSweptValues history = SampleHistory();
    auto store = OrvexTests::MakeStore(GetParam());
    ASSERT_TRUE(store->Stream().WriteObject("h", history));
    store->Reload();
    CSweptValues read;
    ASSERT_TRUE(store->Stream().ReadObject("h", read));
    ExpectSameHistory(history, read);

    // The same history goes through the typed-pointer path, where the reader must create the
    // object from the stored class. The created object belongs to the test, hence the unique_ptr.
    IFunction* created = nullptr;
    Orvex::Serialization::TRuntimeDeSerializer<IFunction> reader(&created);
    const Orvex::Serialization::CTypeSerializer writer(&history);
    auto typed = OrvexTests::MakeStore(GetParam());
    ASSERT_TRUE(typed->Stream().WriteObject("f", writer));
    typed->Reload();
    ASSERT_TRUE(typed->Stream().ReadObject("f", reader));
    std::unique_ptr<IFunction> owned(created);
    ASSERT_NE(owned, nullptr);
    EXPECT_STREQ(owned->GetClassGUID(), Orvex::Runtime::GUIDs::Class::CSweptValues);
    ExpectSameHistory(history, static_cast<const CSweptValues&>(*owned));
}

// The saved form of a history, written key by key so that each field can be
// made inconsistent on its own.
struct SSavedHistory
{
    const char* name;
    bool writeVersion = true;
    // The defaults describe a consistent ring: values 10, 20, 30, 40 at times 1, 2, 3, 4, of which
    // only slots 0 and 1 are valid and slot 1 is the newest.
    std::int32_t valueCount = 4;
    std::int32_t timeCount = 4;
    // Kept apart from the two counts so that a record can claim more items than it holds.
    std::int32_t itemsWritten = 4;
    std::int32_t currentIndex = 1;
    std::int32_t mask = 3;
    std::int32_t pointsCount = 2;
    double pointsPerSecond = 1.0;
};

bool WriteSaved(Orvex::Serialization::IWriteDataStream& stream, const SSavedHistory& saved)
{
    auto vector = [&](const char* prefix, std::int32_t count, double scale) {
        // Prefix, count and scale are copied because the returned serializer runs after this
        // lambda's parameters are gone. The saved record may be captured by reference, since it
        // outlives WriteSaved.
        return OrvexTests::MakeSerializer([=, &saved](Orvex::Serialization::IWriteDataStream& inner) {
            bool ok = inner.WriteInt((std::string(prefix) + "Count").c_str(), count);
            for (std::int32_t i = 0; i < saved.itemsWritten; ++i)
                ok = inner.WriteDouble((prefix + std::to_string(i)).c_str(), (i + 1) * scale) && ok;
            return ok;
        });
    };
    bool ok = true;
    if (saved.writeVersion)
        ok = stream.WriteInt("version", 1);
    // The write stands left of "&& ok" so that it still runs after an earlier failure.
    ok = stream.WriteObject("values", vector("value", saved.valueCount, 10.0)) && ok;
    ok = stream.WriteObject("times", vector("time", saved.timeCount, 1.0)) && ok;
    ok = stream.WriteInt("currentIndex", saved.currentIndex) && ok;
    ok = stream.WriteInt("mask", saved.mask) && ok;
    ok = stream.WriteInt("pointsCount", saved.pointsCount) && ok;
    ok = stream.WriteDouble("duration", 2.0) && ok;
    ok = stream.WriteDouble("pointsPerSecond", saved.pointsPerSecond) && ok;
    ok = stream.WriteDouble("defaultValue", 5.0) && ok;
    return ok;
}

// Every case starts from the consistent defaults and changes only what its name says, so a wrongly
// accepted record points at one check.
std::vector<SSavedHistory> MalformedHistories()
{
    std::vector<SSavedHistory> cases;
    auto add = [&](const char* name, auto change) {
        SSavedHistory saved;
        saved.name = name;
        change(saved);
        cases.push_back(saved);
    };
    add("TimeCountDiffers", [](SSavedHistory& s) { s.timeCount = 8; });
    // The fields agree with each other, yet a ring without slots is still expected to fail the
    // read.
    add("NeverReset", [](SSavedHistory& s) {
        s.valueCount = s.timeCount = s.itemsWritten = 0;
        s.mask = 0;
        s.currentIndex = -1;
        s.pointsCount = 0;
    });
    // One slot is refused on reading, although Reset(0) makes such a ring.
    add("CapacityOne", [](SSavedHistory& s) {
        s.valueCount = s.timeCount = s.itemsWritten = 1;
        s.mask = 0;
        s.currentIndex = 0;
        s.pointsCount = 1;
    });
    // The mask is count - 1 as required, so only a power-of-two check finds this. Mask 2 would
    // reach slots 0 and 2 but not 1.
    add("NotAPowerOfTwo", [](SSavedHistory& s) {
        s.valueCount = s.timeCount = s.itemsWritten = 3;
        s.mask = 2;
    });
    // Mask 7 on four slots would let an index run up to slot 7.
    add("MaskMismatch", [](SSavedHistory& s) { s.mask = 7; });
    add("NegativeCounts", [](SSavedHistory& s) {
        s.valueCount = s.timeCount = -4;
        s.mask = -5;
    });
    // Count and mask fit together here. Only the items give the record away: four are present
    // where 2^30 are claimed, which would take 8 GiB of doubles per array.
    add("HugeCountsFewItems", [](SSavedHistory& s) {
        s.valueCount = s.timeCount = 1 << 30;
        s.mask = (1 << 30) - 1;
    });
    add("MaximumCounts", [](SSavedHistory& s) {
        s.valueCount = s.timeCount = INT32_MAX;
        s.mask = INT32_MAX - 1;
    });
    add("CurrentIndexOutsideRing", [](SSavedHistory& s) { s.currentIndex = 9; });
    add("CurrentIndexBelowMinusOne", [](SSavedHistory& s) { s.currentIndex = -7; });
    // An index of -1 says there is no newest point, which contradicts the two points still
    // claimed.
    add("NoNewestButPoints", [](SSavedHistory& s) { s.currentIndex = -1; });
    add("MorePointsThanSlots", [](SSavedHistory& s) { s.pointsCount = 5; });
    add("NegativePointsCount", [](SSavedHistory& s) { s.pointsCount = -1; });
    return cases;
}

TEST_P(SweptValuesStore, MalformedSavedHistoriesReadBackEmptyWithFailure)
{
    for (const SSavedHistory& saved : MalformedHistories())
    {
        SCOPED_TRACE(saved.name);
        auto store = OrvexTests::MakeStore(GetParam());
        ASSERT_TRUE(store->Stream().WriteObject(
            "h", OrvexTests::MakeSerializer([&](auto& stream) { return WriteSaved(stream, saved); })));
        store->Reload();

        // Starting from a filled history shows that a failed read clears the old contents. The
        // default ends at 0.0, neither the sample's -2.5 nor the saved 5.0.
        CSweptValues read = SampleHistory();
        EXPECT_FALSE(store->Stream().ReadObject("h", read));
        EXPECT_EQ(read.GetCapacity(), 0);
        EXPECT_EQ(read.GetTimes().GetCount(), 0);
        EXPECT_EQ(read.GetPointsCount(), 0);
        EXPECT_EQ(read.GetDefaultValue(), 0.0);
        EXPECT_EQ(read.Evaluate(0.0), 0.0);
        EXPECT_EQ(read.Evaluate(-1.0), 0.0);
        // The emptied history has no slots, so it needs a Reset before it takes points again.
        EXPECT_FALSE(read.AddPoint(100.0, 1.0));

        // An incremental read reports success for the same bad record but empties the history just
        // the same, so its result alone does not tell whether data was loaded.
        CSweptValues incremental = SampleHistory();
        EXPECT_TRUE(store->Incremental()->ReadObject("h", incremental));
        EXPECT_EQ(incremental.GetCapacity(), 0);
    }
}

TEST_P(SweptValuesStore, ReadsAConsistentHandWrittenHistory)
{
    SSavedHistory saved;
    saved.name = "Consistent";
    auto store = OrvexTests::MakeStore(GetParam());
    ASSERT_TRUE(store->Stream().WriteObject(
        "h", OrvexTests::MakeSerializer([&](auto& stream) { return WriteSaved(stream, saved); })));
    store->Reload();
    CSweptValues read;
    ASSERT_TRUE(store->Stream().ReadObject("h", read));
    EXPECT_EQ(read.GetCapacity(), 4);
    EXPECT_EQ(read.Evaluate(0.0), 20.0);
    EXPECT_EQ(read.Evaluate(-0.5), 15.0);
    // Offset -2.0 means time 0, before the oldest valid point at 1. Slots 2 and 3 hold times 3 and
    // 4 but are not counted.
    EXPECT_EQ(read.Evaluate(-2.0), 5.0);
}

// Saved data may carry any rate: the guess it feeds never leaves the ring.
TEST_P(SweptValuesStore, AnySavedRateKeepsTheSearchInsideTheRing)
{
    for (double rate : {kNaN, 1e308, -1e308, std::numeric_limits<double>::infinity(), 0.0})
    {
        SSavedHistory saved;
        saved.name = "Rate";
        saved.pointsCount = 2;
        saved.pointsPerSecond = rate;
        auto store = OrvexTests::MakeStore(GetParam());
        ASSERT_TRUE(store->Stream().WriteObject(
            "h", OrvexTests::MakeSerializer([&](auto& stream) { return WriteSaved(stream, saved); })));
        store->Reload();
        CSweptValues read;
        // The read must succeed, so the rate is not a reason to refuse a record.
        ASSERT_TRUE(store->Stream().ReadObject("h", read)) << rate;
        // Offset -0.75 means 1.25 and gives 12.5. The tiny -1e-300 is lost when added to 2.0, yet
        // it is below zero, so it goes through the search and ends exactly on the newest point
        // with 20.
        for (double x : {-1e308, -0.75, -1e-300})
            EXPECT_EQ(read.Evaluate(x), ReferenceEvaluate(read, x)) << rate << " " << x;
    }
}

TEST_P(SweptValuesStore, AMissingVersionFailsTheReadButKeepsTheHistory)
{
    SSavedHistory saved;
    saved.name = "NoVersion";
    saved.writeVersion = false;
    auto store = OrvexTests::MakeStore(GetParam());
    ASSERT_TRUE(store->Stream().WriteObject(
        "h", OrvexTests::MakeSerializer([&](auto& stream) { return WriteSaved(stream, saved); })));
    store->Reload();
    CSweptValues read;
    EXPECT_FALSE(store->Stream().ReadObject("h", read));
    // Unlike an inconsistent ring, a missing version does not empty the history: the result is
    // false and the data is still loaded.
    EXPECT_EQ(read.GetCapacity(), 4);
    EXPECT_EQ(read.Evaluate(0.0), 20.0);
}

INSTANTIATE_TEST_SUITE_P(Stores, SweptValuesStore, testing::Values(EStoreKind::Xml, EStoreKind::Memory),
                         OrvexTests::StoreKindName);

} // namespace SweptValuesTests
