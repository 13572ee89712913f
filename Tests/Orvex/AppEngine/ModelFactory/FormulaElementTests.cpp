#include "ModelFactoryTestSupport.h"
#include "ModelObjectAccess.h"
#include "Orvex/Math/CFormulaParse.h"
#include "Orvex/Math/IBinaryFunction.h"
#include "Orvex/Math/IFunction.h"
#include "Support/ScopedAllocationCounter.h"
#include "TimedFactoryFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#ifdef HALVANE_ALLOCATION_HOOKS
// The sanitizer runtime's count of the bytes allocated and not yet freed.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace
{

using Orvex::AppEngine::ICaptureCurve;
using Orvex::AppEngine::ICaptureParam;
using Orvex::AppEngine::ICaptureSurface;
using Orvex::AppEngine::IConstCaptureCurve;
using Orvex::AppEngine::IConstCaptureParam;
using Orvex::AppEngine::IConstCaptureSurface;
using Strings = std::vector<std::string>;

using ModelFactoryTest::CTimedFactoryFixture;
using ModelFactoryTest::DataFile;

TEST(FormulaElements, VariablesNameTheAxesOfCurvesAndSurfaces)
{
    CTimedFactoryFixture f;
    ASSERT_TRUE(f.Parse("formulas/variables.velum")) << testing::PrintToString(ModelFactoryTest::Messages(f.log));

    const IConstCaptureSurface* area = f.Get<IConstCaptureSurface>("area");
    const IConstCaptureSurface* plane = f.Get<IConstCaptureSurface>("plane");
    const IConstCaptureCurve* square = f.Get<IConstCaptureCurve>("square");
    const IConstCaptureCurve* twice = f.Get<IConstCaptureCurve>("twice");
    ASSERT_NE(area, nullptr);
    ASSERT_NE(plane, nullptr);
    ASSERT_NE(square, nullptr);
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(area->GetValue().Evaluate(2.0, 3.0), 6.0);
    EXPECT_EQ(plane->GetValue().Evaluate(2.0, 3.0), -1.0) << "x then y by default";
    EXPECT_EQ(square->GetValue().Evaluate(3.0), 9.0);
    EXPECT_EQ(twice->GetValue().Evaluate(3.0), 6.0) << "x by default";

    // Only the axes are described; the object's own name is not read.
    EXPECT_STREQ(area->GetInfo().GetXInfo().GetName(), "Frequency");
    EXPECT_EQ(area->GetInfo().GetZInfo().GetMax(), 100.0);
    EXPECT_EQ(twice->GetInfo().GetYInfo().GetMax(), 10.0);
    EXPECT_STREQ(twice->GetInfo().GetName(), "");

    // Formula objects are read only, and built only when required.
    EXPECT_EQ(f.Get<ICaptureSurface>("area"), nullptr);
    EXPECT_EQ(f.Get<ICaptureCurve>("twice"), nullptr);
    EXPECT_EQ(f.model.GetObjectsDictionary().GetObject("unused"), nullptr);
}

TEST(FormulaElements, BothPassesReadTheElementsOwnVariables)
{
    CTimedFactoryFixture f;
    ASSERT_TRUE(f.Parse("formulas/own_variables.velum")) << testing::PrintToString(ModelFactoryTest::Messages(f.log));
    // x and y are objects here, t, f and g the functions' arguments.
    for (const char* id : {"x", "y"})
        EXPECT_TRUE(f.model.GetRequiredObjects().IsExposed(id)) << id;
    for (const char* id : {"t", "f", "g"})
        EXPECT_FALSE(f.model.GetRequiredObjects().IsExposed(id)) << id;
    EXPECT_EQ(f.Get<IConstCaptureCurve>("gain_curve")->GetValue().Evaluate(2.0), 6.0);
    EXPECT_EQ(f.Get<IConstCaptureSurface>("offset_plane")->GetValue().Evaluate(2.0, 3.0), 16.0);
}

TEST(FormulaElements, UnknownVariablesAreReportedNumbersFirst)
{
    CTimedFactoryFixture f;
    EXPECT_FALSE(f.Parse("formulas/unbound.velum"));
    Strings errors = f.Errors();
    ASSERT_EQ(errors.size(), 4u) << testing::PrintToString(errors);
    // The two numbers in the formula's own order of names, before the curve.
    std::sort(errors.begin(), errors.begin() + 2);
    EXPECT_EQ(errors[0], "p1: Unknown identifier (object does not exist).");
    EXPECT_EQ(errors[1], "p2: Unknown identifier (object does not exist).");
    EXPECT_EQ(errors[2], "c: Unknown identifier (object does not exist).");
    EXPECT_EQ(errors[3], "Fatal error: model parsing failed");

    const IConstCaptureParam* sum = f.Get<IConstCaptureParam>("sum");
    EXPECT_NE(sum, nullptr) << "the object stays, its variables unbound";
}

TEST(FormulaElements, BoundFormulasFollowTheirSources)
{
    CTimedFactoryFixture f;
    auto* p1 = f.AddParam("p1", 0.0, 50.0, 1.0);
    auto* p2 = f.AddParam("p2", 0.0, 50.0, 2.0);
    ASSERT_TRUE(f.Parse("formulas/bound.velum")) << testing::PrintToString(ModelFactoryTest::Messages(f.log));

    const IConstCaptureParam* sum = f.Get<IConstCaptureParam>("sum");
    const IConstCaptureCurve* shifted = f.Get<IConstCaptureCurve>("shifted");
    const IConstCaptureSurface* scaled = f.Get<IConstCaptureSurface>("scaled");
    ASSERT_NE(sum, nullptr);
    ASSERT_NE(shifted, nullptr);
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(f.Get<ICaptureParam>("sum"), nullptr) << "read only";
    EXPECT_STREQ(sum->GetInfo().GetName(), "Sum");
    EXPECT_STREQ(sum->GetInfo().GetUnit(), "dB");
    EXPECT_EQ(sum->GetInfo().GetMax(), 100.0);
    EXPECT_NE(f.model.GetExposedObjectsDictionary().GetObject("sum"), nullptr);

    EXPECT_EQ(sum->GetValue(), 1.0 + 2.0 + 5.0);
    EXPECT_EQ(shifted->GetValue().Evaluate(7.0), 5.0 + 1.0);
    EXPECT_EQ(scaled->GetValue().Evaluate(7.0, 8.0), 3.0 * 2.0);

    ModelFactoryTest::CEventCounter changes(sum->GetValueChangedEvent());
    p1->SetValue(10.0);
    p2->SetValue(4.0);
    EXPECT_EQ(changes.count, 2);
    EXPECT_EQ(sum->GetValue(), 10.0 + 4.0 + 5.0);
    EXPECT_EQ(shifted->GetValue().Evaluate(7.0), 5.0 + 10.0);
    EXPECT_EQ(scaled->GetValue().Evaluate(7.0, 8.0), 3.0 * 4.0);
}

TEST(FormulaElements, InvalidFormulasAndEmptyIdsAreReportedEvenWhereNothingIsNeeded)
{
    CTimedFactoryFixture f;
    // A pre-parse of another document leaves every formula here unrequired.
    ASSERT_TRUE(f.factory.PreParseModel(DataFile("formulas/nothing_required.velum").c_str()));
    EXPECT_FALSE(f.Parse("formulas/invalid.velum"));
    EXPECT_EQ(f.Errors(), (Strings{"Cannot create param, invalid formula.", "Cannot create param, invalid formula.",
                                   "Cannot create curve, invalid formula.", "Cannot create surface, invalid formula.",
                                   "Cannot create param, id field is empty.", "Cannot create curve, id field is empty.",
                                   "Cannot create surface, id field is empty.", "Fatal error: model parsing failed"}));
    for (const char* id : {"fp", "no_text", "fc", "fs"})
        EXPECT_EQ(f.model.GetObjectsDictionary().GetObject(id), nullptr) << id;
    const IConstCaptureParam* other = f.Get<IConstCaptureParam>("other");
    ASSERT_NE(other, nullptr) << "the elements after the failures are built";
    EXPECT_EQ(other->GetValue(), 2.0);
}

// The main pass takes the functions the pre-parse built: a formula written
// twice gives two objects of their own, and the same text with other
// variable names gives another function.
TEST(FormulaElements, FormulasOfThePreParseServeTheMainPassOnceEach)
{
    CTimedFactoryFixture f;
    ASSERT_TRUE(f.Parse("formulas/shared.velum")) << testing::PrintToString(ModelFactoryTest::Messages(f.log));
    EXPECT_EQ(f.Errors(), Strings{});
    const IConstCaptureParam* first = f.Get<IConstCaptureParam>("first");
    const IConstCaptureParam* second = f.Get<IConstCaptureParam>("second");
    const IConstCaptureParam* third = f.Get<IConstCaptureParam>("third");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_NE(first, second);
    EXPECT_NE(second, third);
    for (const IConstCaptureParam* param : {first, second, third})
        EXPECT_EQ(param->GetValue(), 10.0);
    // x is the variable of one curve and an object in the other.
    const IConstCaptureCurve* overX = f.Get<IConstCaptureCurve>("over_x");
    const IConstCaptureCurve* overT = f.Get<IConstCaptureCurve>("over_t");
    ASSERT_NE(overX, nullptr);
    ASSERT_NE(overT, nullptr);
    EXPECT_EQ(overX->GetValue().Evaluate(5.0), 10.0);
    EXPECT_EQ(overT->GetValue().Evaluate(5.0), 6.0);
    const IConstCaptureSurface* straight = f.Get<IConstCaptureSurface>("x_minus_y");
    const IConstCaptureSurface* swapped = f.Get<IConstCaptureSurface>("swapped");
    ASSERT_NE(straight, nullptr);
    ASSERT_NE(swapped, nullptr);
    EXPECT_EQ(straight->GetValue().Evaluate(2.0, 3.0), -1.0);
    EXPECT_EQ(swapped->GetValue().Evaluate(2.0, 3.0), 1.0) << "the first argument is named y";
}

// A required formula that fails in the pre-parse fails the read before the
// main pass, whatever the pre-parse kept.
TEST(FormulaElements, AFormulaFailingInThePreParseStopsTheRead)
{
    CTimedFactoryFixture f;
    EXPECT_FALSE(f.Parse("formulas/shared_failing.velum"));
    EXPECT_EQ(f.Errors(),
              (Strings{"broken: cannot create object (invalid formula)", "Fatal error: model parsing failed"}));
    for (const char* id : {"first", "over_x", "x_minus_y", "broken"})
        EXPECT_EQ(f.model.GetObjectsDictionary().GetObject(id), nullptr) << id;
    // The next read of the factory takes nothing of the failed one's.
    EXPECT_TRUE(f.Parse("formulas/shared.velum")) << testing::PrintToString(ModelFactoryTest::Messages(f.log));
    const IConstCaptureParam* first = f.Get<IConstCaptureParam>("first");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetValue(), 10.0);
}

// Two reads at once on two threads, formulas in both: each thread reuses its
// own recognizers, and both build the same.
TEST(FormulaElements, TwoThreadsReadFormulaDocumentsAtOnce)
{
    std::vector<std::string> errors[2];
    double values[2] = {};
    auto read = [&](int which) {
        Orvex::CoreUtilities::CMemMessageLog log;
        Orvex::AppEngine::CSkinParser parser(&log);
        Orvex::AppEngine::CSkinModel model(nullptr, nullptr, nullptr, &log);
        Orvex::AppEngine::CSkinModelFactory factory(&log, &parser, &model, nullptr);
        factory.ParseModel(DataFile("formulas/shared.velum").c_str(), true);
        errors[which] = ModelFactoryTest::Errors(log);
        auto* objects = dynamic_cast<Orvex::AppEngine::IConstAppObjectsDictionary*>(&model.GetObjectsDictionary());
        const IConstCaptureCurve* curve = objects != nullptr ? objects->GetObject<IConstCaptureCurve>("over_t", false) : nullptr;
        values[which] = curve != nullptr ? curve->GetValue().Evaluate(1.0) : -1.0;
    };
    std::thread a(read, 0);
    std::thread b(read, 1);
    a.join();
    b.join();
    for (int which = 0; which < 2; ++which)
    {
        EXPECT_EQ(errors[which], Strings{});
        EXPECT_EQ(values[which], 6.0);
    }
}

// A read keeps nothing large for its thread once it is over: the formula
// recognizers (whose token pools are hundreds of kilobytes) go with the read.
TEST(FormulaElements, AReadLeavesNoLargeBufferWithItsThread)
{
    if (!OrvexTest::AllocationCountingAvailable())
        GTEST_SKIP() << "allocations are counted in sanitizer builds only";
#ifdef HALVANE_ALLOCATION_HOOKS
    auto read = [] {
        Orvex::CoreUtilities::CMemMessageLog log;
        Orvex::AppEngine::CSkinParser parser(&log);
        Orvex::AppEngine::CSkinModel model(nullptr, nullptr, nullptr, &log);
        Orvex::AppEngine::CSkinModelFactory factory(&log, &parser, &model, nullptr);
        return factory.ParseModel(DataFile("formulas/shared.velum").c_str(), true);
    };
    // What the first read of the process sets up once stays; it is not the
    // thread's.
    ASSERT_TRUE(read());
    bool built = false;
    std::size_t before = 0;
    std::size_t after = 0;
    std::size_t whileHeld = 0;
    bool heldAfterRead = true;
    std::thread reader([&] {
        before = __sanitizer_get_current_allocated_bytes();
        built = read();
        after = __sanitizer_get_current_allocated_bytes();
        heldAfterRead = CFormulaParse::HoldsReusableRecognizers();
        // The measure sees recognizers a thread holds on to (a few kilobytes
        // since the lexer's tokens come from a pool sized by the text).
        const CFormulaParse::CReuseScope scope;
        const CFormulaParse parse("1 + 2");
        whileHeld = __sanitizer_get_current_allocated_bytes();
    });
    reader.join();
    EXPECT_TRUE(built);
    EXPECT_FALSE(heldAfterRead) << "the read's recognizers stay with its thread";
    constexpr std::size_t kLargestKept = 64 * 1024;
    EXPECT_LT(after, before + kLargestKept) << after - before << " bytes kept";
    EXPECT_GT(whileHeld, after);
#endif
}

} // namespace
