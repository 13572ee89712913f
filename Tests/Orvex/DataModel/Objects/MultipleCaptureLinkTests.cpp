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

TEST_P(ParamCombinationTest, CombinesTheSourcesIntoEveryTarget)
{
    const SCombinationCase& c = GetParam();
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
    a.ResetCounts();
    b.ResetCounts();

    a.param.SetValue(0.9);
    EXPECT_EQ(a.written.count, 1) << "only the user's own write";
    EXPECT_EQ(b.Value(), 0.9);
    EXPECT_EQ(c.Value(), 0.9);
}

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
    EXPECT_EQ(source.written.count, 1);

    low.param.SetValue(0.7);
    high.param.SetValue(1.7);
    source.param.SetValue(0.5);
    EXPECT_EQ(low.Value(), 0.7);
    EXPECT_EQ(high.Value(), 1.7);

    source.ResetCounts();
    source.param.SetValue(1.0);
    EXPECT_EQ(source.written.count, 1);
    EXPECT_EQ(low.Value(), 1.0);
    EXPECT_EQ(high.Value(), 1.0);
}

TEST(MultipleParamLinkTest, DisablingDuringADragEndsTheTargetsCaptures)
{
    CWatchedParam source(0.0, 1.0, 0.0);
    CWatchedParam target(0.0, 1.0, 0.0);
    CCountingCommand enabledChanged;
    CMultipleCaptureParamLink link;
    link.GetEnabledChangedEvent().Connect(enabledChanged);
    link.AddSource(&source.param);
    link.AddTarget(&target.param);
    link.SetEnabled(true);

    source.param.BeginCapture();
    EXPECT_TRUE(target.param.IsCaptured());
    link.SetEnabled(false);
    EXPECT_FALSE(target.param.IsCaptured());
    link.SetEnabled(true);
    EXPECT_TRUE(target.param.IsCaptured()) << "a capture in progress is passed on when enabling";
    EXPECT_EQ(enabledChanged.count, 3);
}

TEST(MultipleParamLinkTest, PausedIgnoresSourcesAndResumingResynchronises)
{
    CWatchedParam source(0.0, 1.0, 0.1);
    CWatchedParam target(0.0, 1.0, 0.0);
    CMultipleCaptureParamLink link;
    link.AddSource(&source.param);
    link.AddTarget(&target.param);
    link.SetEnabled(true);
    link.Pause(true);
    source.param.SetValue(0.6);
    EXPECT_EQ(target.Value(), 0.1);
    link.Pause(false);
    EXPECT_EQ(target.Value(), 0.6);
}

TEST(MultipleParamLinkTest, DisconnectEmptiesBothListsAndKeepsTheFlag)
{
    CWatchedParam source(0.0, 1.0, 0.1);
    CWatchedParam target(0.0, 1.0, 0.0);
    CMultipleCaptureParamLink link;
    link.AddSource(&source.param);
    link.AddTarget(&target.param);
    link.SetEnabled(true);
    link.Disconnect();
    EXPECT_TRUE(link.IsEnabled());
    EXPECT_TRUE(link.GetSources().empty());
    source.param.SetValue(0.6);
    EXPECT_EQ(target.Value(), 0.1);
}

// y = x + 1 with a clone of its own kind.
class CPlusOne : public Orvex::Math::CConstantFunction
{
public:
    double Evaluate(double x) const override { return x + 1.0; }
    Orvex::Math::IFunction* Clone() const override { return new CPlusOne(); }
};

TEST(MultipleCurveLinkTest, TargetsGetTheSumAndTheOperationHoldsNoOperandsAfterwards)
{
    Orvex::DataModel::Objects::CCaptureCurve f;
    Orvex::DataModel::Objects::CCaptureCurve g;
    Orvex::DataModel::Objects::CCaptureCurve target;
    f.SetValue(CPlusOne());
    g.SetValue(Orvex::Math::CConstantFunction(3.0));
    Orvex::DataModel::Objects::CMultipleCaptureCurveLink link;
    link.AddSource(&f);
    link.AddSource(&g);
    link.AddTarget(&target);
    link.SetEnabled(true);

    EXPECT_EQ(target.GetValue().Evaluate(2.0), 6.0);
    EXPECT_EQ(link.GetOperation().GetCount(), 0);

    g.SetValue(Orvex::Math::CConstantFunction(10.0));
    EXPECT_EQ(target.GetValue().Evaluate(2.0), 13.0) << "the target's copy survives the operation's emptying";
}

TEST(MultipleCurveLinkTest, SetOperationReplacesTheSum)
{
    Orvex::DataModel::Objects::CCaptureCurve f;
    Orvex::DataModel::Objects::CCaptureCurve g;
    Orvex::DataModel::Objects::CCaptureCurve target;
    f.SetValue(Orvex::Math::CConstantFunction(6.0));
    g.SetValue(Orvex::Math::CConstantFunction(2.0));
    Orvex::DataModel::Objects::CMultipleCaptureCurveLink link;
    link.AddSource(&f);
    link.AddSource(&g);
    link.AddTarget(&target);
    link.SetEnabled(true);

    const Orvex::Math::TFunctionsOperationCreator<&Orvex::Math::FunctionsLibrary::Division> division;
    link.SetOperation(&division);
    EXPECT_EQ(target.GetValue().Evaluate(0.0), 3.0);
    EXPECT_EQ(link.GetOperation().GetOwned(), 1);
}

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
