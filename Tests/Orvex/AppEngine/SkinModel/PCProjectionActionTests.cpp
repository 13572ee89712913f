/*
 * Checks two actions that work in opposite directions over one analysis: projecting turns the
 * listed parameters into a place in x and y, and synthesizing turns x and y back into parameter
 * values, with the closest item if asked. The fixture holds an analysis of five observations with
 * three values each and puts it and the parameters into a fake model. Make builds an action from
 * attributes and connects it, which has to happen before it is executed. Further tests cover
 * locked parameters, nested captures and the snapping of positions.
 */
#include "ModelActionTestSupport.h"

#include "Orvex/AppEngine/SkinModel/ModelActions/CPCADataPropertyValue.h"
#include "Orvex/AppEngine/SkinModel/ModelActions/CPCProjectAction.h"
#include "Orvex/AppEngine/SkinModel/ModelActions/CPCSynthesizeAction.h"
#include "Orvex/Core/IEventProvider.h"
#include "Orvex/DataModel/Objects/CCaptureCustomProperty.h"
#include "Orvex/DataModel/Objects/CMTSharedMetadata.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using namespace Orvex;
using Orvex::AppEngine::ModelActions::CPCADataPropertyValue;
using Orvex::AppEngine::ModelActions::CPCProjectAction;
using Orvex::AppEngine::ModelActions::CPCSynthesizeAction;
using OrvexTest::MakeAttributes;

// Counts a capture event.
struct CCounter : Core::ICommand
{
    void Execute() override { ++count; }
    int count = 0;
};

// Shared by all the action tests. The begin and end captures of a are counted from construction
// on, so a test can check that writes are bracketed exactly once.
struct ProjectionFixture : ::testing::Test
{
    ProjectionFixture()
    {
        for (auto* param : {&a, &b, &c, &x, &y})
            param->GetEditableInfo().SetMax(1.0);
        // Needs a wider range than the others because it receives an item index, which can go up
        // to 8.
        closest.GetEditableInfo().SetMax(100.0);
        // A start value that no item index reaches, so 42 afterwards proves that nothing was
        // written.
        closest.SetValue(42.0);
        CPCADataPropertyValue value;
        // Three values for each observation, which is why a full parameter list has three ids.
        value.Reset(3);
        for (const std::vector<double>& row :
             {std::vector<double>{0.1, 0.9, 0.3}, {0.5, 0.4, 0.6}, {0.8, 0.3, 0.2}, {0.2, 0.25, 0.9}, {0.6, 0.7, 0.5}})
            value.AddObservation(row);
        // Runs once all the observations are in and before the analysis is given to the property.
        value.Update();
        property.SetValue(value);
        model.Add("pca", property);
        model.Add("a", a);
        model.Add("b", b);
        model.Add("c", c);
        model.Add("x", x);
        model.Add("y", y);
        model.Add("closest", closest);
        a.GetBeginCaptureEvent().Connect(aBegins);
        a.GetEndCaptureEvent().Connect(aEnds);
    }
    ~ProjectionFixture() override
    {
        // The counters are declared after a and so are destroyed before it; without this, a would
        // still refer to them.
        a.GetBeginCaptureEvent().DisconnectAll(&aBegins);
        a.GetEndCaptureEvent().DisconnectAll(&aEnds);
    }

    // The attributes name x, y and the property for every test; the ids are one list separated by
    // semicolons. Connecting is expected to succeed even when an id is missing from the model, so
    // a bad list only shows its effect on execution.
    template <typename TAction>
    std::unique_ptr<TAction> Make(const char* paramIds, std::vector<std::pair<const char*, const char*>> extra = {})
    {
        Containers::CNamedAttributes attributes =
            MakeAttributes({{"property_id", "pca"}, {"param_ids", paramIds}, {"x_param_id", "x"}, {"y_param_id", "y"}});
        for (const auto& [name, value] : extra)
            attributes.SetAttribute(name, value);
        auto action = std::make_unique<TAction>(attributes);
        EXPECT_TRUE(action->Connect(model));
        return action;
    }

    DataModel::Objects::CCaptureCustomProperty property;
    DataModel::Objects::CCaptureParam a, b, c, x, y, closest;
    CCounter aBegins, aEnds;
    OrvexTest::CFakeAppModel model;
};

// A round trip: project an observation, clear the parameters, then synthesize from the place
// found.
TEST_F(ProjectionFixture, ProjectWritesTheCurrentValuesPlaceInsideCaptures)
{
    // The second observation of the fixture, so the values to get back are known exactly.
    a.SetValue(0.5);
    b.SetValue(0.4);
    c.SetValue(0.6);
    CCounter xBegins;
    x.GetBeginCaptureEvent().Connect(xBegins);
    auto project = Make<CPCProjectAction>("a;b;c");
    project->Execute();
    x.GetBeginCaptureEvent().DisconnectAll(&xBegins);
    // One begin and no capture left open means that the action closed the capture it started.
    EXPECT_EQ(xBegins.count, 1);
    EXPECT_FALSE(x.IsCaptured());
    EXPECT_GE(x.GetValue(), 0.0);
    EXPECT_LE(x.GetValue(), 1.0);

    // Synthesising at that place gives the observation back.
    a.SetValue(0.0);
    b.SetValue(0.0);
    c.SetValue(0.0);
    // Starts from the x and y that the projection left. As a, b and c were set to 0, the old
    // values can only come back through this action.
    Make<CPCSynthesizeAction>("a;b;c")->Execute();
    EXPECT_NEAR(a.GetValue(), 0.5, 1e-9);
    EXPECT_NEAR(b.GetValue(), 0.4, 1e-9);
    EXPECT_NEAR(c.GetValue(), 0.6, 1e-9);
}

// Projection needs an id for each of the three values: one or two are too few, four are too many,
// and three with one unknown do not fit either. The comparison is exact because x must not be
// written at all.
TEST_F(ProjectionFixture, ProjectDoesNothingForAListThatDoesNotFit)
{
    for (const char* ids : {"a", "a;b", "a;b;c;a", "a;missing;c"})
    {
        x.SetValue(0.123);
        auto project = Make<CPCProjectAction>(ids);
        project->Execute();
        EXPECT_EQ(x.GetValue(), 0.123) << ids;
    }
}

// Unlike projection, synthesis tolerates an id that is not found: it skips that entry and still
// writes a and c.
TEST_F(ProjectionFixture, SynthesizeWritesEveryResolvedParameterAndTheClosestPoint)
{
    x.SetValue(0.3);
    y.SetValue(0.7);
    auto synthesize = Make<CPCSynthesizeAction>("a;missing;c", {{"closest_item_param_id", "closest"}});
    // 0.77 occurs in none of the observations and serves as a mark for a parameter that was not
    // written.
    a.SetValue(0.77);
    c.SetValue(0.77);
    synthesize->Execute();
    EXPECT_NE(a.GetValue(), 0.77);
    EXPECT_NE(c.GetValue(), 0.77);
    EXPECT_EQ(aBegins.count, 1);
    EXPECT_EQ(aEnds.count, 1);
    EXPECT_NE(closest.GetValue(), 42.0);
    // The result is an index, so it must be a whole number; five observations and four bounding
    // points give 0 to 8.
    EXPECT_EQ(closest.GetValue(), std::floor(closest.GetValue()));
    EXPECT_LT(closest.GetValue(), 5.0 + 4.0) << "observations, then the four bounding points";
}

// An analysis of single values has no plane to place x and y on. The list has the one id that fits
// it, so the length of the list is not what stops the action, and not even a capture may begin.
TEST_F(ProjectionFixture, SynthesizeOverAnAnalysisWithoutPlaneChangesNothing)
{
    CPCADataPropertyValue line;
    line.Reset(1);
    line.AddObservation({0.3});
    line.AddObservation({0.6});
    line.Update();
    // Replaces the fixture's analysis before the action is made and connected.
    property.SetValue(line);
    a.SetValue(0.77);
    auto synthesize = Make<CPCSynthesizeAction>("a", {{"closest_item_param_id", "closest"}});
    synthesize->Execute();
    EXPECT_EQ(a.GetValue(), 0.77);
    EXPECT_EQ(closest.GetValue(), 42.0);
    EXPECT_EQ(aBegins.count, 0);
}

// Only the exact text "true" protects a locked parameter. "True" and "1" count as not asked, just
// like leaving the attribute out.
TEST_F(ProjectionFixture, LockedParametersKeepTheirValueOnlyWhenAsked)
{
    DataModel::Objects::CMTSharedMetadata metadata;
    metadata.AddLockedParamDefault(true);
    a.GetEditableInfo().SetMetadata(&metadata, false);
    x.SetValue(0.3);
    y.SetValue(0.7);

    a.SetValue(0.77);
    Make<CPCSynthesizeAction>("a;b;c", {{"ignore_locked_params", "true"}})->Execute();
    EXPECT_EQ(a.GetValue(), 0.77);
    for (const char* flag : {"True", "1"})
    {
        Make<CPCSynthesizeAction>("a;b;c", {{"ignore_locked_params", flag}})->Execute();
        EXPECT_NE(a.GetValue(), 0.77) << flag;
        // Puts the mark back for the next flag, and after the loop for the run without the
        // attribute.
        a.SetValue(0.77);
    }
    Make<CPCSynthesizeAction>("a;b;c")->Execute();
    EXPECT_NE(a.GetValue(), 0.77);
    // The metadata is local to this test and ends before a does, so a must let go of it here.
    a.GetEditableInfo().SetMetadata(nullptr, false);
}

// The action counts nested captures. Beginning on x and then y raises the depth from 0 to 2, but a
// is captured only at the first step and released when the depth returns to 0.
TEST_F(ProjectionFixture, AGestureOnXAndYCapturesTheParametersOnce)
{
    auto synthesize = Make<CPCSynthesizeAction>("a;b;c");
    x.BeginCapture();
    y.BeginCapture();
    EXPECT_EQ(aBegins.count, 1);
    EXPECT_TRUE(a.IsCaptured());
    // Executing within the gesture must not release a early or add a second end.
    synthesize->Execute();
    EXPECT_TRUE(a.IsCaptured()) << "still inside the gesture";
    x.EndCapture();
    EXPECT_TRUE(a.IsCaptured());
    y.EndCapture();
    EXPECT_FALSE(a.IsCaptured());
    EXPECT_EQ(aEnds.count, 1);

    // Two surplus ends at depth 0. Were they counted, the depth would be -2 and the next begin
    // would only reach -1, leaving a uncaptured.
    synthesize->EndCaptureAll();
    synthesize->EndCaptureAll();
    x.BeginCapture();
    EXPECT_TRUE(a.IsCaptured()) << "ends without begins do not push the nesting below 0";
    x.EndCapture();
    EXPECT_FALSE(a.IsCaptured());

    synthesize->Disconnect();
    x.BeginCapture();
    EXPECT_FALSE(a.IsCaptured()) << "a disconnected action no longer follows x";
    x.EndCapture();
}

// One position with the default it may snap to and the exact result.
struct SSnapCase
{
    double position;
    double defaultPosition;
    double expected;
};

class SnapPosition : public ::testing::TestWithParam<SSnapCase>
{
};

TEST_P(SnapPosition, SnapsNearTheEndsAndTheDefault)
{
    const SSnapCase& test = GetParam();
    const double result = CPCSynthesizeAction::SnapPosition(test.position, test.defaultPosition);
    // NaN never compares equal to itself, so this case needs its own check.
    if (std::isnan(test.expected))
        EXPECT_TRUE(std::isnan(result));
    else
        EXPECT_EQ(result, test.expected) << test.position;
}

// A distance of 5e-11 from 0, 1 or the default snaps onto it, while 2e-10 from the default does
// not. Positions outside the range, such as -0.2 and 1.7, go to the nearer end, 0.25 passes
// unchanged and NaN stays NaN.
INSTANTIATE_TEST_SUITE_P(Cases, SnapPosition,
                         ::testing::Values(SSnapCase{-0.2, 0.5, 0.0}, SSnapCase{5e-11, 0.5, 0.0},
                                           SSnapCase{0.5 + 5e-11, 0.5, 0.5}, SSnapCase{0.3 + 5e-11, 0.3, 0.3},
                                           SSnapCase{0.3 + 2e-10, 0.3, 0.3 + 2e-10}, SSnapCase{0.99999999995, 0.5, 1.0},
                                           SSnapCase{1.7, 0.5, 1.0}, SSnapCase{0.25, 0.5, 0.25},
                                           SSnapCase{std::numeric_limits<double>::quiet_NaN(), 0.5,
                                                     std::numeric_limits<double>::quiet_NaN()}));

} // namespace
