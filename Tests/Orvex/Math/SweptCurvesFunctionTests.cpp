/*
 * Tests a function of two arguments that records curves with their times and evaluates them: the
 * first argument is an offset back from the newest time, the second is passed to the curves. Reset
 * sets the number of slots and must come before AddCurve; offsets older than the oldest curve fall
 * to a default curve. The first tests check interpolation, ownership and cloning directly. The
 * store tests then write a history, reload the store and read it back, comparing all fields, or
 * feed in hand-written forms with missing or inconsistent fields.
 */
#include "Orvex/Math/CSweptCurvesFunction.h"

#include "Orvex/Math/CConstantFunction.h"
#include "Orvex/Math/TFunction.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/Serialization/CTypeSerializer.h"
#include "Orvex/Serialization/TRuntimeDeSerializer.h"

#include "MathTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace SweptCurvesFunctionTests
{

namespace FL = Orvex::Math::FunctionsLibrary;
using Orvex::Math::CConstantFunction;
using Orvex::Math::CSweptCurvesFunction;
using Orvex::Math::IBinaryFunction;
using Orvex::Math::IFunction;
using Orvex::Math::TFunction;
using OrvexTests::CCountingFunction;
using OrvexTests::CCountingScope;
using OrvexTests::EStoreKind;

// The newest curve is at time 2, so offset -0.5 means time 1.5, halfway between the values 1 and
// 3, which gives 2. Offset -1.5 means time 0.5, before the oldest curve, so the default answers.
TEST(SweptCurves, InterpolatesBetweenTheRecordedCurves)
{
    CSweptCurvesFunction history;
    EXPECT_EQ(history.Evaluate(0.0, 5.0), 0.0) << "the default curve after construction";
    history.Reset(4);
    // A Reset alone records nothing, so even a ready history still answers with its default.
    EXPECT_EQ(history.Evaluate(-1.0, 5.0), 0.0);
    ASSERT_TRUE(history.AddCurve(1.0, CConstantFunction(1.0)));
    ASSERT_TRUE(history.AddCurve(2.0, CConstantFunction(3.0)));
    // Constant curves ignore y, so the blend must come out the same for each y.
    for (double y : {-4.0, 0.0, 9.5})
    {
        EXPECT_EQ(history.Evaluate(-0.5, y), 2.0);
        EXPECT_EQ(history.Evaluate(0.0, y), 3.0);
        EXPECT_EQ(history.Evaluate(-1.5, y), 0.0);
    }
    // The default can be changed after curves are recorded, and it affects only offsets they do
    // not cover.
    history.SetDefaultCurve(CConstantFunction(-7.0));
    EXPECT_EQ(history.Evaluate(-1.5, 0.0), -7.0);
}

// At y = 2 the two curves are expected to give 2 and 7. Offset -0.25 lies a quarter of the way
// back from the newest, so the result is 7 - 0.25 * 5 = 5.75.
TEST(SweptCurves, EvaluatesTheCurvesAtY)
{
    CSweptCurvesFunction history;
    history.Reset(2);
    ASSERT_TRUE(history.AddCurve(0.0, CCountingFunction(1.0, 0.0)));
    ASSERT_TRUE(history.AddCurve(1.0, CCountingFunction(3.0, 1.0)));
    EXPECT_EQ(history.Evaluate(0.0, 2.0), 7.0);
    // This offset lands exactly on the oldest time, which still counts as recorded and not as
    // default.
    EXPECT_EQ(history.Evaluate(-1.0, 2.0), 2.0);
    EXPECT_EQ(history.Evaluate(-0.25, 2.0), 5.75);
}

TEST(SweptCurves, OwnsExactlyTheCurvesItRecorded)
{
    // The inner block destroys the history and the caller's curve while the scope object is still
    // alive.
    const CCountingScope scope;
    {
        CSweptCurvesFunction history;
        EXPECT_FALSE(history.AddCurve(1.0, CCountingFunction())) << "adding needs a Reset first";
        history.Reset(2);
        const CCountingFunction curve(2.0);
        // Five curves go into two slots, so each add after the second replaces the oldest one and
        // has to free its copy.
        for (int t = 1; t <= 5; ++t)
            ASSERT_TRUE(history.AddCurve(t, curve));
        // A time equal to the newest is refused, and the count below shows that no copy was kept.
        EXPECT_FALSE(history.AddCurve(5.0, curve));
        EXPECT_EQ(CCountingFunction::Live(), 3) << "the caller's curve and two slots";
        history.SetDefaultCurve(curve);
        EXPECT_EQ(CCountingFunction::Live(), 4);
        history.Reset(8);
        EXPECT_EQ(CCountingFunction::Live(), 2) << "a reset keeps only the default";
        // Leaves one recorded curve beside the default, so destruction has both kinds to free.
        history.AddCurve(1.0, curve);
    }
}

TEST(SweptCurves, CloneIsIndependentOfTheSource)
{
    // Held by pointer so that the source can be destroyed before the clone. Reset(4) below empties
    // the history, while reset() deletes it.
    auto history = std::make_unique<CSweptCurvesFunction>();
    history->Reset(4);
    history->AddCurve(1.0, CConstantFunction(1.0));
    history->AddCurve(2.0, CConstantFunction(3.0));
    std::unique_ptr<IBinaryFunction> clone(history->Clone());
    history->Reset(4);
    EXPECT_EQ(history->Evaluate(-0.5, 0.0), 0.0);
    EXPECT_EQ(clone->Evaluate(-0.5, 0.0), 2.0);
    history.reset();
    EXPECT_EQ(clone->Evaluate(0.0, 0.0), 3.0);
}

// The caller owns the result. Three curves in four slots leave one slot empty, and the uneven
// times, mixed classes and non-zero default make a lost field visible.
CSweptCurvesFunction* SampleHistory()
{
    auto* history = new CSweptCurvesFunction();
    history->SetDuration(1.5);
    history->SetDefaultCurve(CConstantFunction(-2.0));
    history->Reset(4);
    history->AddCurve(0.5, TFunction<&FL::Square>());
    history->AddCurve(0.75, CConstantFunction(4.0));
    history->AddCurve(1.25, TFunction<&FL::Negate>());
    return history;
}

void ExpectSameHistory(const CSweptCurvesFunction& expected, const CSweptCurvesFunction& actual)
{
    // Fatal because the loop indexes both histories by the expected capacity. It leaves only this
    // helper, not the calling test.
    ASSERT_EQ(actual.GetCapacity(), expected.GetCapacity());
    EXPECT_EQ(actual.GetMask(), expected.GetMask());
    EXPECT_EQ(actual.GetCurrentIndex(), expected.GetCurrentIndex());
    EXPECT_EQ(actual.GetPointsCount(), expected.GetPointsCount());
    EXPECT_EQ(actual.GetDuration(), expected.GetDuration());
    EXPECT_EQ(actual.GetPointsPerSecond(), expected.GetPointsPerSecond());
    for (std::int32_t i = 0; i < expected.GetCapacity(); ++i)
    {
        EXPECT_EQ(actual.GetTimes()[i], expected.GetTimes()[i]) << i;
        // Compares only which slots are empty; what the curves compute is compared through the
        // whole function at the end.
        EXPECT_EQ(actual.GetCurves()[i] == nullptr, expected.GetCurves()[i] == nullptr) << i;
    }
    OrvexTests::ExpectSameFunction(*expected.GetDefaultCurve(), *actual.GetDefaultCurve());
    OrvexTests::ExpectSameFunction(static_cast<const IBinaryFunction&>(expected),
                                   static_cast<const IBinaryFunction&>(actual));
}

class SweptCurvesStore : public testing::TestWithParam<EStoreKind>
{
};

// Saves through a typed pointer, so the reader must find the class by itself and create the object
// from a null pointer.
TEST_P(SweptCurvesStore, RoundTripReproducesEveryFieldAndEmptySlot)
{
    const std::unique_ptr<CSweptCurvesFunction> history(SampleHistory());
    auto store = OrvexTests::MakeStore(GetParam());
    const Orvex::Serialization::CTypeSerializer writer(history.get());
    ASSERT_TRUE(store->Stream().WriteObject("f", writer));
    store->Reload();

    IBinaryFunction* created = nullptr;
    Orvex::Serialization::TRuntimeDeSerializer<IBinaryFunction> reader(&created);
    ASSERT_TRUE(store->Stream().ReadObject("f", reader));
    std::unique_ptr<IBinaryFunction> owned(created);
    ASSERT_NE(owned, nullptr);
    EXPECT_STREQ(owned->GetClassGUID(), Orvex::Runtime::GUIDs::Class::CSweptCurvesFunction);
    ExpectSameHistory(*history, static_cast<const CSweptCurvesFunction&>(*owned));

    // Read again over a history of another size that holds curves of its own:
    // what it held is replaced, nothing leaks.
    CSweptCurvesFunction other;
    other.Reset(16);
    for (int t = 0; t < 16; ++t)
        other.AddCurve(t, CConstantFunction(t));
    IBinaryFunction* slot = &other;
    Orvex::Serialization::TRuntimeDeSerializer<IBinaryFunction> inPlace(&slot);
    ASSERT_TRUE(store->Stream().ReadObject("f", inPlace));
    // The object lives on the stack, so the reader has to fill it in place and not swap in a new
    // one.
    EXPECT_EQ(slot, &other);
    ExpectSameHistory(*history, other);
}

// Two curves, 1 at time 1 and 3 at time 2, are saved without a default. A normal read fails but
// still loads them and zeroes the default; the incremental read succeeds and keeps the 9.
TEST_P(SweptCurvesStore, AMissingDefaultBecomesZeroUnlessTheStreamKeepsValues)
{
    // Hand-written: the keys of the saved form minus "version" and "defaultValue".
    auto store = OrvexTests::MakeStore(GetParam());
    ASSERT_TRUE(store->Stream().WriteObject(
        "h", OrvexTests::MakeSerializer([&](auto& stream) {
            // The writes come before "&& ok" or "&& done", so one failure does not skip the later
            // fields.
            bool ok = stream.WriteObject(
                "values", OrvexTests::MakeSerializer([&](auto& inner) {
                    bool done = inner.WriteInt("valueCount", 2);
                    const CConstantFunction one(1.0);
                    const CConstantFunction three(3.0);
                    done = inner.WriteObject("value0", Orvex::Serialization::CTypeSerializer(&one)) && done;
                    done = inner.WriteObject("value1", Orvex::Serialization::CTypeSerializer(&three)) && done;
                    return done;
                }));
            ok = stream.WriteObject("times", OrvexTests::MakeSerializer([&](auto& inner) {
                                        return inner.WriteInt("timeCount", 2) && inner.WriteDouble("time0", 1.0) &&
                                               inner.WriteDouble("time1", 2.0);
                                    })) &&
                 ok;
            ok = stream.WriteInt("currentIndex", 1) && ok;
            ok = stream.WriteInt("mask", 1) && ok;
            ok = stream.WriteInt("pointsCount", 2) && ok;
            ok = stream.WriteDouble("duration", 1.0) && ok;
            ok = stream.WriteDouble("pointsPerSecond", 1.0) && ok;
            return ok;
        })));
    store->Reload();

    CSweptCurvesFunction normal;
    normal.SetDefaultCurve(CConstantFunction(9.0));
    EXPECT_FALSE(store->Stream().ReadObject("h", normal));
    EXPECT_EQ(normal.Evaluate(-0.5, 0.0), 2.0) << "the missing version does not matter";
    // Offset -5 means time -3, before both curves, so this shows the default alone.
    EXPECT_EQ(normal.Evaluate(-5.0, 0.0), 0.0);

    CSweptCurvesFunction keeping;
    keeping.SetDefaultCurve(CConstantFunction(9.0));
    EXPECT_TRUE(store->Incremental()->ReadObject("h", keeping));
    EXPECT_EQ(keeping.Evaluate(-5.0, 0.0), 9.0);
}

// Here the history is its own serializer, with no typed pointer around it, so the target must
// already be of the right class.
TEST_P(SweptCurvesStore, ReadsItsOwnSavedFormDirectly)
{
    const std::unique_ptr<CSweptCurvesFunction> history(SampleHistory());
    auto store = OrvexTests::MakeStore(GetParam());
    ASSERT_TRUE(store->Stream().WriteObject("h", *history));
    store->Reload();
    CSweptCurvesFunction read;
    ASSERT_TRUE(store->Stream().ReadObject("h", read));
    ExpectSameHistory(*history, read);
}

// The initial values describe a consistent form: four slots, mask 3, and two points with the
// newest in slot 1. Each case changes only what it is about.
struct SSavedCurves
{
    const char* name;
    std::int32_t valueCount = 4;
    std::int32_t timeCount = 4;
    // Kept apart from the counts so that a form can claim more entries than it holds.
    std::int32_t itemsWritten = 4;
    // No index equals -1, so by default each slot gets a curve.
    std::int32_t nullSlot = -1;
    std::int32_t currentIndex = 1;
    std::int32_t mask = 3;
    std::int32_t pointsCount = 2;
};

bool WriteSaved(Orvex::Serialization::IWriteDataStream& stream, const SSavedCurves& saved)
{
    // Neither 6 nor 8 is zero, so saved data that survives a rejected read shows up in the
    // evaluations.
    const CConstantFunction curve(6.0);
    const CConstantFunction defaultCurve(8.0);
    bool ok = stream.WriteInt("version", 1);
    ok = stream.WriteObject("values", OrvexTests::MakeSerializer([&](auto& inner) {
                                bool done = inner.WriteInt("valueCount", saved.valueCount);
                                for (std::int32_t i = 0; i < saved.itemsWritten; ++i)
                                    done = inner.WriteObject(("value" + std::to_string(i)).c_str(),
                                                             Orvex::Serialization::CTypeSerializer(
                                                                 i == saved.nullSlot ? nullptr : &curve)) &&
                                           done;
                                return done;
                            })) &&
         ok;
    ok = stream.WriteObject("times", OrvexTests::MakeSerializer([&](auto& inner) {
                                bool done = inner.WriteInt("timeCount", saved.timeCount);
                                for (std::int32_t i = 0; i < saved.itemsWritten; ++i)
                                    done = inner.WriteDouble(("time" + std::to_string(i)).c_str(), i + 1.0) && done;
                                return done;
                            })) &&
         ok;
    ok = stream.WriteInt("currentIndex", saved.currentIndex) && ok;
    ok = stream.WriteInt("mask", saved.mask) && ok;
    ok = stream.WriteInt("pointsCount", saved.pointsCount) && ok;
    ok = stream.WriteDouble("duration", 1.0) && ok;
    ok = stream.WriteDouble("pointsPerSecond", 1.0) && ok;
    ok = stream.WriteObject("defaultValue", Orvex::Serialization::CTypeSerializer(&defaultCurve)) && ok;
    return ok;
}

TEST_P(SweptCurvesStore, MalformedSavedHistoriesReadBackEmptyWithFailure)
{
    std::vector<SSavedCurves> cases;
    auto add = [&](const char* name, auto change) {
        SSavedCurves saved;
        saved.name = name;
        change(saved);
        cases.push_back(saved);
    };
    add("TimeCountDiffers", [](SSavedCurves& s) { s.timeCount = 2; });
    // Mask, index and point count all agree with one slot, so only the size itself can be the
    // reason for refusal.
    add("CapacityOne", [](SSavedCurves& s) {
        s.valueCount = s.timeCount = s.itemsWritten = 1;
        s.mask = 0;
        s.currentIndex = 0;
        s.pointsCount = 1;
    });
    add("NeverReset", [](SSavedCurves& s) {
        s.valueCount = s.timeCount = s.itemsWritten = 0;
        s.mask = 0;
        s.currentIndex = -1;
        s.pointsCount = 0;
    });
    // The mask is still count minus one, -8 - 1 = -9, so a check of that relation alone would
    // pass.
    add("NegativeCounts", [](SSavedCurves& s) {
        s.valueCount = s.timeCount = -8;
        s.mask = -9;
    });
    // Claims 1073741824 slots while four entries are present.
    add("HugeCountsFewItems", [](SSavedCurves& s) {
        s.valueCount = s.timeCount = 1 << 30;
        s.mask = (1 << 30) - 1;
    });
    add("CurrentIndexOutsideRing", [](SSavedCurves& s) { s.currentIndex = 4; });
    add("MorePointsThanSlots", [](SSavedCurves& s) { s.pointsCount = 9; });
    // With two points and the newest in slot 1, slot 0 must hold a curve. An empty slot outside
    // the recorded points is fine, as the sample history shows.
    add("EmptyValidSlot", [](SSavedCurves& s) { s.nullSlot = 0; });
    const CCountingScope scope;
    for (const SSavedCurves& saved : cases)
    {
        SCOPED_TRACE(saved.name);
        auto store = OrvexTests::MakeStore(GetParam());
        ASSERT_TRUE(store->Stream().WriteObject(
            "h", OrvexTests::MakeSerializer([&](auto& stream) { return WriteSaved(stream, saved); })));
        store->Reload();

        CSweptCurvesFunction read;
        // The target starts with a default, slots and a curve of its own, so the checks below
        // prove that old content is dropped and not just left unread.
        read.SetDefaultCurve(CCountingFunction(0.0, 5.0));
        read.Reset(4);
        read.AddCurve(1.0, CCountingFunction());
        EXPECT_FALSE(store->Stream().ReadObject("h", read));
        EXPECT_EQ(read.GetCapacity(), 0);
        EXPECT_EQ(read.GetTimes().GetCount(), 0);
        EXPECT_EQ(read.GetPointsCount(), 0);
        // The saved default of 8 was well formed, yet the result is 0: a rejected history brings
        // back none of its parts.
        EXPECT_EQ(read.Evaluate(0.0, 1.0), 0.0);
        EXPECT_EQ(read.Evaluate(-1.0, 1.0), 0.0);
        EXPECT_STREQ(read.GetDefaultCurve()->GetClassGUID(), Orvex::Runtime::GUIDs::Class::CConstantFunction);
        // With no slots left, adding is refused just as before a first Reset.
        EXPECT_FALSE(read.AddCurve(10.0, CConstantFunction(1.0)));

        CSweptCurvesFunction incremental;
        // The incremental read reports success for the same form but must still end with no slots.
        EXPECT_TRUE(store->Incremental()->ReadObject("h", incremental));
        EXPECT_EQ(incremental.GetCapacity(), 0);
    }
}

// Runs each store test once on XML and once in memory, so both formats must treat missing and
// malformed fields alike.
INSTANTIATE_TEST_SUITE_P(Stores, SweptCurvesStore, testing::Values(EStoreKind::Xml, EStoreKind::Memory),
                         OrvexTests::StoreKindName);

} // namespace SweptCurvesFunctionTests
