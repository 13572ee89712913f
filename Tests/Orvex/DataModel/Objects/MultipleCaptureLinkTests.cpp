/*
 * Checks links that feed several sources into several targets: parameters are reduced to one
 * number by a combination, curves by an operation and strings by joining. The tests fill the
 * link's source and target lists, enable the link and read the targets, since enabling already
 * carries the sources' present values over. Later writes to a source show what the link passes on
 * or holds back. The captures are declared before the link that points to them, so the link is
 * destroyed first.
 */
#include "Orvex/DataModel/Objects/CCaptureCurve.h"
#include "Orvex/DataModel/Objects/CCaptureString.h"
#include "Orvex/DataModel/Objects/CMultipleCaptureCurveLink.h"
#include "Orvex/DataModel/Objects/CMultipleCaptureParamLink.h"
#include "Orvex/DataModel/Objects/CMultipleCaptureStringLink.h"
#include "Orvex/DataModel/Objects/LinkTestSupport.h"
#include "Orvex/Math/CConstantFunction.h"
#include "Orvex/Math/FunctionsLibrary.h"
#include "Orvex/Math/TFunctionsOperationCreator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Orvex::DataModel::Objects::CMultipleCaptureParamLink;
using OrvexTest::LinkTest::CCountingCommand;
using OrvexTest::LinkTest::CWatchedParam;
namespace Combinations = Orvex::DataModel::Objects::ParamCombinations;

namespace
{

struct SCombinationCase
{
    const char* word;
    std::vector<double> values;
    double expected;
};

class ParamCombinationTest : public ::testing::TestWithParam<SCombinationCase>
{
};

// The target starts at 5.0, which no case expects, so a link that writes nothing fails. The range
// of -10 to 10 leaves room for the negated results.
TEST_P(ParamCombinationTest, CombinesTheSourcesIntoEveryTarget)
{
    const SCombinationCase& c = GetParam();
    // The link is given the address of each parameter, so the sources live on the heap, where
    // growth of the vector does not move them.
    std::vector<std::unique_ptr<CWatchedParam>> sources;
    CWatchedParam target(-10.0, 10.0, 5.0);
    CMultipleCaptureParamLink link;
    link.SetCombination(Combinations::FromName(c.word));
    for (double value : c.values)
    {
        sources.push_back(std::make_unique<CWatchedParam>(-10.0, 10.0, value));
        link.AddSource(&sources.back()->param);
    }
    link.AddTarget(&target.param);
    link.SetEnabled(true);
    EXPECT_DOUBLE_EQ(target.Value(), c.expected);
}

// A leading minus negates the combined value, not the sources: "-max" of 0.2 and 0.7 is -0.7.
// Comparisons give 1 or 0 and must hold between neighbours: "<" over 0.2, 0.7, 0.5 fails at 0.7 <
// 0.5. A single source has no pair that could fail and gives 1. An unknown word falls back to the
// mean, 0.45.
INSTANTIATE_TEST_SUITE_P(
    Words, ParamCombinationTest,
    ::testing::Values(SCombinationCase{"max", {0.2, 0.7}, 0.7}, SCombinationCase{"min", {0.2, 0.7}, 0.2},
                      SCombinationCase{"mean", {0.2, 0.7}, 0.45}, SCombinationCase{"-max", {0.2, 0.7}, -0.7},
                      SCombinationCase{"-min", {0.2, 0.7}, -0.2}, SCombinationCase{"-mean", {0.2, 0.7}, -0.45},
                      SCombinationCase{"<", {0.2, 0.7}, 1.0}, SCombinationCase{">", {0.2, 0.7}, 0.0},
                      SCombinationCase{"<", {0.2, 0.7, 0.5}, 0.0}, SCombinationCase{"<=", {0.2, 0.2, 0.5}, 1.0},
                      SCombinationCase{">=", {0.7, 0.7, 0.1}, 1.0}, SCombinationCase{"=", {0.3, 0.3, 0.3}, 1.0},
                      SCombinationCase{"=", {0.3, 0.3, 0.4}, 0.0}, SCombinationCase{">", {0.4}, 1.0},
                      SCombinationCase{"unknown", {0.2, 0.7}, 0.45}));

// One source and one target on 0..1, joined by a link not yet enabled.
struct SOneToOne
{
    explicit SOneToOne(double sourceValue) : source(0.0, 1.0, sourceValue), target(0.0, 1.0, 0.0)
    {
        link.AddSource(&source.param);
        link.AddTarget(&target.param);
    }

    CWatchedParam source;
    CWatchedParam target;
    // Declared last, so it is destroyed while both parameters still exist.
    CMultipleCaptureParamLink link;
};

// The source places are 5 of 0..10 = 0.5 and 0.25 of 0..1 = 0.25. No combination is set, and the
// expected 0.5 is the larger place. It lands at 100 + 0.5 * 100 = 150 in the first target and at
// 0.5 in the second.
TEST(MultipleParamLinkTest, NormalizedCombinesPlacesInTheRangesAndMapsIntoEachTarget)
{
    CWatchedParam a(0.0, 10.0, 5.0);
    CWatchedParam b(0.0, 1.0, 0.25);
    CWatchedParam target(100.0, 200.0, 100.0);
    CWatchedParam unit(0.0, 1.0, 0.0);
    CMultipleCaptureParamLink link;
    link.SetNormalized(true);
    link.AddSource(&a.param);
    link.AddSource(&b.param);
    link.AddTarget(&target.param);
    link.AddTarget(&unit.param);
    link.SetEnabled(true);
    EXPECT_EQ(target.Value(), 150.0);
    EXPECT_EQ(unit.Value(), 0.5);
}

// The complement is taken after combining: the larger source is 0.6 and 1 - 0.6 = 0.4. Reversing
// each source first would give 0.7.
TEST(MultipleParamLinkTest, ReverseTakesTheComplement)
{
    CWatchedParam a(0.0, 1.0, 0.3);
    CWatchedParam b(0.0, 1.0, 0.6);
    CWatchedParam target(0.0, 1.0, 0.0);
    CMultipleCaptureParamLink link;
    link.AddSource(&a.param);
    link.AddSource(&b.param);
    link.AddTarget(&target.param);
    link.SetReverse(true);
    link.SetEnabled(true);
    EXPECT_DOUBLE_EQ(target.Value(), 0.4);
}

TEST(MultipleParamLinkTest, AParameterOnBothListsIsNotWrittenBack)
{
    CWatchedParam a(0.0, 1.0, 0.2);
    CWatchedParam b(0.0, 1.0, 0.2);
    CWatchedParam c(0.0, 1.0, 0.0);
    CMultipleCaptureParamLink link;
    for (CWatchedParam* param : {&a, &b})
    {
        link.AddSource(&param->param);
        link.AddTarget(&param->param);
    }
    link.AddTarget(&c.param);
    link.SetEnabled(true);
    // Enabling may already have written to both parameters, so the counts start again here.
    a.ResetCounts();
    b.ResetCounts();

    // The new value reaches b, which is itself a source, yet b's change must not come back to a as
    // a second write.
    a.param.SetValue(0.9);
    EXPECT_EQ(a.written.count, 1) << "only the user's own write";
    EXPECT_EQ(b.Value(), 0.9);
    EXPECT_EQ(c.Value(), 0.9);
}

// The minimum acts in two ways. A full update on enabling writes targets whose own value is below
// it, and a source change is passed on once the source value reaches it.
TEST(MultipleParamLinkTest, TriggerMinimumGatesSourcesAndFullUpdates)
{
    CWatchedParam source(0.0, 2.0, 0.0);
    CWatchedParam low(0.0, 2.0, 0.5);
    CWatchedParam high(0.0, 2.0, 1.5);
    CMultipleCaptureParamLink link;
    link.SetTriggerMinimum(1.0);
    link.SetHasTriggerMinimum(true);
    link.AddSource(&source.param);
    link.AddTarget(&source.param);
    link.AddTarget(&low.param);
    link.AddTarget(&high.param);

    link.SetEnabled(true);
    EXPECT_EQ(low.Value(), 0.0) << "a full update writes the targets below the minimum";
    EXPECT_EQ(high.Value(), 1.5);
    // The source is a target too and its 0.0 lies below 1.0, so the full update writes it once,
    // unlike an update started by its own change.
    EXPECT_EQ(source.written.count, 1);

    low.param.SetValue(0.7);
    high.param.SetValue(1.7);
    // 0.5 is below the minimum of 1.0, so both targets keep the values just given to them.
    source.param.SetValue(0.5);
    EXPECT_EQ(low.Value(), 0.7);
    EXPECT_EQ(high.Value(), 1.7);

    source.ResetCounts();
    // Exactly the minimum counts as reached. Now both targets follow, whatever their own values,
    // and the single write counted is the one made here.
    source.param.SetValue(1.0);
    EXPECT_EQ(source.written.count, 1);
    EXPECT_EQ(low.Value(), 1.0);
    EXPECT_EQ(high.Value(), 1.0);
}

// A source value passes the trigger range when it lies inside it, both
// limits included.
TEST(MultipleParamLinkTest, TriggerRangeIncludesItsLimits)
{
    struct Case
    {
        bool hasMinimum;
        double minimum;
        bool hasMaximum;
        double maximum;
        double value;
        bool follows;
    };
    // With one limit switched off, the value stored for it must not matter: a maximum of 0.0 that
    // is off does not stop 0.5. The last case is a range of one point.
    const Case cases[] = {
        {false, 0.0, true, 0.5, 0.5, true},  {false, 0.0, true, 0.5, 0.6, false},
        {true, 0.5, false, 0.0, 0.5, true},  {true, 0.5, false, 0.0, 0.4, false},
        {true, 0.2, true, 0.5, 0.3, true},   {true, 0.2, true, 0.5, 0.1, false},
        {true, 0.4, true, 0.4, 0.4, true},
    };
    for (const Case& c : cases)
    {
        CWatchedParam source(0.0, 1.0, 0.0);
        CWatchedParam target(0.0, 1.0, 0.0);
        CMultipleCaptureParamLink link;
        link.SetHasTriggerMinimum(c.hasMinimum);
        link.SetTriggerMinimum(c.minimum);
        link.SetHasTriggerMaximum(c.hasMaximum);
        link.SetTriggerMaximum(c.maximum);
        link.AddSource(&source.param);
        link.AddTarget(&target.param);
        link.SetEnabled(true);
        // Marks the target after enabling with a value that no case sends, so 0.9 at the end means
        // the source was not followed.
        target.param.SetValue(0.9);
        source.param.SetValue(c.value);
        // In the failure text, -1 and 2 stand for a limit that is off, as both lie outside 0..1.
        EXPECT_DOUBLE_EQ(target.Value(), c.follows ? c.value : 0.9)
            << "range " << (c.hasMinimum ? c.minimum : -1) << ".." << (c.hasMaximum ? c.maximum : 2) << ", value "
            << c.value;
    }
}

// The source's capture stays open throughout, so the target's capture state depends on the link
// alone. The three switches of the flag give three events.
TEST(MultipleParamLinkTest, DisablingDuringADragEndsTheTargetsCaptures)
{
    CCountingCommand enabledChanged;
    SOneToOne p(0.0);
    p.link.GetEnabledChangedEvent().Connect(enabledChanged);
    p.link.SetEnabled(true);

    p.source.param.BeginCapture();
    EXPECT_TRUE(p.target.param.IsCaptured());
    p.link.SetEnabled(false);
    EXPECT_FALSE(p.target.param.IsCaptured());
    p.link.SetEnabled(true);
    EXPECT_TRUE(p.target.param.IsCaptured()) << "a capture in progress is passed on when enabling";
    EXPECT_EQ(enabledChanged.count, 3);
}

// The 0.1 comes from enabling. The write made during the pause is not replayed as an event;
// resuming reads the source's present 0.6.
TEST(MultipleParamLinkTest, PausedIgnoresSourcesAndResumingResynchronises)
{
    SOneToOne p(0.1);
    p.link.SetEnabled(true);
    p.link.Pause(true);
    p.source.param.SetValue(0.6);
    EXPECT_EQ(p.target.Value(), 0.1);
    p.link.Pause(false);
    EXPECT_EQ(p.target.Value(), 0.6);
}

// Disconnecting does not undo earlier writes: the target keeps the 0.1 it got on enabling.
TEST(MultipleParamLinkTest, DisconnectEmptiesBothListsAndKeepsTheFlag)
{
    SOneToOne p(0.1);
    p.link.SetEnabled(true);
    p.link.Disconnect();
    EXPECT_TRUE(p.link.IsEnabled());
    EXPECT_TRUE(p.link.GetSources().empty());
    p.source.param.SetValue(0.6);
    EXPECT_EQ(p.target.Value(), 0.1);
}

// y = x + 1 with a clone of its own kind.
class CPlusOne : public Orvex::Math::CConstantFunction
{
public:
    double Evaluate(double x) const override { return x + 1.0; }
    Orvex::Math::IFunction* Clone() const override { return new CPlusOne(); }
};

// Two source curves with the given values joined into one target by an
// enabled link.
struct STwoCurves
{
    // The tests pass temporaries, so the curves have to hold copies of the functions by the time
    // the targets are evaluated.
    STwoCurves(const Orvex::Math::IFunction& fValue, const Orvex::Math::IFunction& gValue)
    {
        f.SetValue(fValue);
        g.SetValue(gValue);
        link.AddSource(&f);
        link.AddSource(&g);
        link.AddTarget(&target);
        link.SetEnabled(true);
    }

    Orvex::DataModel::Objects::CCaptureCurve f;
    Orvex::DataModel::Objects::CCaptureCurve g;
    Orvex::DataModel::Objects::CCaptureCurve target;
    Orvex::DataModel::Objects::CMultipleCaptureCurveLink link;
};

// At x = 2 the sum is (2 + 1) + 3 = 6, and (2 + 1) + 10 = 13 after the second curve changes. The
// operation is empty in between, so the target cannot depend on its operands.
TEST(MultipleCurveLinkTest, TargetsGetTheSumAndTheOperationHoldsNoOperandsAfterwards)
{
    STwoCurves c(CPlusOne(), Orvex::Math::CConstantFunction(3.0));
    EXPECT_EQ(c.target.GetValue().Evaluate(2.0), 6.0);
    EXPECT_EQ(c.link.GetOperation().GetCount(), 0);

    c.g.SetValue(Orvex::Math::CConstantFunction(10.0));
    EXPECT_EQ(c.target.GetValue().Evaluate(2.0), 13.0) << "the target's copy survives the operation's emptying";
}

// Division shows that operands keep the order in which the sources were added: 6 / 2 = 3. The
// target is updated by SetOperation itself, with no new source value.
TEST(MultipleCurveLinkTest, SetOperationReplacesTheSum)
{
    STwoCurves c(Orvex::Math::CConstantFunction(6.0), Orvex::Math::CConstantFunction(2.0));
    const Orvex::Math::TFunctionsOperationCreator<&Orvex::Math::FunctionsLibrary::Division> division;
    c.link.SetOperation(&division);
    EXPECT_EQ(c.target.GetValue().Evaluate(0.0), 3.0);
    EXPECT_EQ(c.link.GetOperation().GetOwned(), 1);
}

// The texts are joined in the order of AddSource. A new separator rewrites the target at once, and
// a change of one source rebuilds the whole text from all three.
TEST(MultipleStringLinkTest, JoinsTheTextsWithTheSeparator)
{
    Orvex::DataModel::Objects::CCaptureString a("a");
    Orvex::DataModel::Objects::CCaptureString b("b");
    Orvex::DataModel::Objects::CCaptureString c("c");
    Orvex::DataModel::Objects::CCaptureString target;
    Orvex::DataModel::Objects::CMultipleCaptureStringLink link;
    link.SetSeparator(", ");
    for (auto* source : {&a, &b, &c})
        link.AddSource(source);
    link.AddTarget(&target);
    link.SetEnabled(true);
    EXPECT_STREQ(target.GetValue(), "a, b, c");

    link.SetSeparator("");
    EXPECT_STREQ(target.GetValue(), "abc");
    b.SetValue("B");
    EXPECT_STREQ(target.GetValue(), "aBc");
}

} // namespace
