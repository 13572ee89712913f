/*
 * Checks how the link elements of a skin document carry values between registered objects, from
 * the moment the model is built through later changes of a source. A test registers the ends a
 * document needs through CLinkFixture, parses that document from the links folder, compares the
 * errors and warnings in the log, then changes sources and reads targets. Registration has to come
 * before parsing, because the ends are looked up by id in the model's dictionary. Parser, model
 * and factory share one message log, so its order shows which stage complained and how often. Time
 * moves only by hand: the fake clock is advanced and the timers are ticked, which lets the
 * animated link be sampled midway.
 */
#include "Orvex/AppEngine/ModelFactory/CSkinModelFactory.h"

#include "ModelFactoryTestSupport.h"
#include "ModelObjectAccess.h"
#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/AppEngine/SkinModel/CSkinModel.h"
#include "Orvex/CoreUtilities/CMemMessageLog.h"
#include "Orvex/DataModel/CaptureTestHelpers.h"
#include "Orvex/DataModel/Objects/CCaptureCurve.h"
#include "Orvex/DataModel/Objects/CCaptureCustomProperty.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CCaptureString.h"
#include "Orvex/DataModel/Objects/CCaptureSurface.h"
#include "Orvex/Math/FormulaBuilders.h"
#include "Orvex/Runtime/AppEngine/IConstAppObjectsDictionary.h"
#include "Orvex/Runtime/IDynamicObjectsDictionary.h"
#include "Support/TimerTestDoubles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace LinksElementTests
{

using Orvex::AppEngine::CSkinModel;
using Orvex::AppEngine::CSkinModelFactory;
using Orvex::AppEngine::CSkinParser;
using Orvex::AppEngine::IConstAppObjectsDictionary;
using Orvex::DataModel::ICaptureParam;
using Orvex::DataModel::Objects::CCaptureCurve;
using Orvex::DataModel::Objects::CCaptureCustomProperty;
using Orvex::DataModel::Objects::CCaptureParam;
using Orvex::DataModel::Objects::CCaptureString;
using Orvex::DataModel::Objects::CCaptureSurface;
using OrvexTest::CaptureTest::CIntPropertyValue;
using Strings = std::vector<std::string>;

// The tail of a failed look-up message. Tests put "E: " and the id in front, so an empty id gives
// "E: : Unknown identifier (object does not exist)."
constexpr char kUnknown[] = ": Unknown identifier (object does not exist).";
// Closes the problem list of a failed parse. It comes once, after the errors that caused the
// failure.
constexpr char kParseFailed[] = "E: Fatal error: model parsing failed";

// A surface of x and y, owned by the caller.
Orvex::Math::IBinaryFunction* MakeSurface(const char* formula)
{
    // The parametrized wrapper is released when this function returns, so the caller gets a clone
    // that does not depend on it. A formula that yields no wrapper gives null.
    const std::unique_ptr<Orvex::Math::TIParametrizedFunction<Orvex::Math::IBinaryFunction>> built(
        CreateParametrizedBinaryFunctionFromFormula(formula, "x", "y"));
    return built != nullptr ? built->GetFunction()->Clone() : nullptr;
}

bool Near(double value, double expected)
{
    // Absolute tolerance for results that binary doubles cannot hold exactly, such as the mean of
    // 0.1 and 0.2. Tests compare with == where the expected value is passed on unchanged or is
    // exact in binary.
    return std::fabs(value - expected) < 1e-12;
}

// Errors and warnings, without the phase announcements.
Strings ProblemsIn(const Orvex::CoreUtilities::CMemMessageLog& log)
{
    Strings problems;
    for (const std::string& message : ModelFactoryTest::Messages(log))
    {
        // Searching backwards from position 0 can match nowhere but at the start, so this is a
        // prefix test: a message with "I: " further inside is still kept. Log order is preserved,
        // and the tests rely on it.
        if (message.rfind("I: ", 0) != 0)
            problems.push_back(message);
    }
    return problems;
}

// A factory over a model on manual timers, whose ends are registered before
// the document is read, as an application registers its own objects; the
// model's dictionary reports its failed look-ups to the factory's log.
struct CLinkFixture
{
    // Declaration order matters here: the parser, model and factory take the addresses of members
    // above them. Destruction runs the other way, so the factory goes before the model, and the
    // model before its timers and log.
    OrvexTest::CFakeClock clock;
    Orvex::CoreUtilities::CMemMessageLog log;
    OrvexTest::CManualTimerProvider timers;
    CSkinParser parser{&log};
    CSkinModel model{&timers, nullptr, nullptr, &log};
    CSkinModelFactory factory{&log, &parser, &model, nullptr};

    // False means that some element failed, not that nothing was built: several tests go on to
    // check links that connected in spite of a failed parse.
    bool Parse(const char* name)
    {
        // The temporary strings live until ParseModel has returned, which keeps both c_str()
        // pointers valid for the whole call.
        return factory.ParseModel(ModelFactoryTest::DataFile((std::string("links/") + name).c_str()).c_str(), true);
    }

    Strings Problems() const { return ProblemsIn(log); }

    CCaptureParam& AddParam(const char* id, double value, double max = 1.0)
    {
        auto* param = new CCaptureParam;
        // The range is widened before the value is set, so a start value such as 9.0 meets a
        // maximum that is already 10.
        param->GetEditableInfo().SetMax(max);
        param->SetValue(value);
        // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
        // function that returns a reference. The id is printed to tell which registration failed.
        EXPECT_TRUE(model.AddObject(id, param, nullptr, 1)) << id;
        return *param;
    }

    CCaptureString& AddString(const char* id, const char* text)
    {
        auto* string = new CCaptureString(text);
        // The cast picks the interface through which the object is handed over, while the caller
        // gets the concrete class back and can both set and read it.
        EXPECT_TRUE(model.AddObject(id, static_cast<Orvex::AppEngine::ICaptureString*>(string), nullptr, 1)) << id;
        return *string;
    }

    CCaptureCurve& AddCurve(const char* id, const char* formula)
    {
        auto* curve = new CCaptureCurve(CreateFunctionFromFormula(formula, "x"));
        EXPECT_TRUE(model.AddObject(id, static_cast<Orvex::AppEngine::ICaptureCurve*>(curve), nullptr, 1)) << id;
        return *curve;
    }

    CCaptureSurface& AddSurface(const char* id, const char* formula)
    {
        // The caller-owned surface from MakeSurface goes straight into the new object; the fixture
        // keeps no pointer to it.
        auto* surface = new CCaptureSurface(MakeSurface(formula));
        EXPECT_TRUE(model.AddObject(id, static_cast<Orvex::AppEngine::ICaptureSurface*>(surface), nullptr, 1)) << id;
        return *surface;
    }

    CCaptureCustomProperty& AddProperty(const char* id, int number)
    {
        auto* property = new CCaptureCustomProperty;
        property->SetValue(CIntPropertyValue(number));
        EXPECT_TRUE(model.AddObject(id, static_cast<Orvex::AppEngine::ICaptureCustomProperty*>(property), nullptr, 1))
            << id;
        return *property;
    }

    // A registered parameter (a derived sub-parameter among them), or null.
    ICaptureParam* FindParam(const char* id)
    {
        // Null comes back both when the dictionary does not offer this interface and when the id
        // is not found. A test that expects null therefore also looks up an id that must exist in
        // the same model.
        auto* objects = dynamic_cast<IConstAppObjectsDictionary*>(&model.GetObjectsDictionary());
        return objects != nullptr ? objects->GetObject<ICaptureParam>(id, false) : nullptr;
    }
};

// Reads the number back out of a property. -1 stands for "no value of this class" and differs from
// the numbers the tests store: 0, 7 and 9.
int PropertyNumber(const CCaptureCustomProperty& property)
{
    // The static_cast relies on the class GUID: the value is requested under the GUID of the very
    // type it is cast to.
    const auto* value =
        static_cast<const CIntPropertyValue*>(property.GetValue().GetObject(CIntPropertyValue::kClassGUID));
    return value != nullptr ? value->number : -1;
}

// Runs the immediate links through one table and the animated link separately, because its target
// depends on elapsed time. Sources that are not changed later, such as m.a, are registered without
// keeping a reference.
TEST(LinkElements, EveryKindFollowsItsSourceOnceTheModelIsBuilt)
{
    CLinkFixture f;
    CCaptureParam& p = f.AddParam("p.src", 0.25);
    CCaptureParam& pDst = f.AddParam("p.dst", 0.0);
    CCaptureParam& one = f.AddParam("c.one", 0.75);
    CCaptureParam& two = f.AddParam("c.two", 0.0);
    CCaptureParam& t = f.AddParam("t.src", 0.5);
    CCaptureString& tDst = f.AddString("t.dst", "");
    CCaptureParam& a = f.AddParam("a.src", 0.0);
    CCaptureParam& aDst = f.AddParam("a.dst", 0.0);
    f.AddParam("m.a", 0.1);
    CCaptureParam& mb = f.AddParam("m.b", 0.2);
    CCaptureParam& mc = f.AddParam("m.c", 0.0);
    CCaptureParam& md = f.AddParam("m.d", 0.0);
    CCaptureCurve& cv = f.AddCurve("cv.src", "2*x");
    CCaptureCurve& cvDst = f.AddCurve("cv.dst", "0");
    f.AddCurve("cm.a", "x");
    CCaptureCurve& cmb = f.AddCurve("cm.b", "x + 1");
    CCaptureCurve& cmDst = f.AddCurve("cm.dst", "0");
    CCaptureSurface& sf = f.AddSurface("sf.src", "x*y");
    CCaptureSurface& sfDst = f.AddSurface("sf.dst", "0");
    CCaptureString& s = f.AddString("s.src", "hello");
    CCaptureString& sDst = f.AddString("s.dst", "");
    f.AddString("sm.a", "one");
    CCaptureString& smb = f.AddString("sm.b", "two");
    CCaptureString& smDst = f.AddString("sm.dst", "");
    CCaptureCustomProperty& pr = f.AddProperty("pr.src", 7);
    CCaptureCustomProperty& prDst = f.AddProperty("pr.dst", 0);

    ASSERT_TRUE(f.Parse("every_kind.velum"));
    EXPECT_EQ(f.Problems(), Strings{});

    // One row per element, with its steps in the order they are run: check the value delivered by
    // the build, change a source, check the value that follows. The lambdas hold references to the
    // test's locals, so they must run inside this test.
    struct SCase
    {
        const char* element;
        std::function<bool()> followsAfterBuild;
        std::function<void()> changeSource;
        std::function<bool()> followsChange;
    };
    // The replacement functions are passed by reference from inside the table's lambdas, so they
    // have to outlive the loop over the cases.
    const std::unique_ptr<Orvex::Math::IFunction> shifted(CreateFunctionFromFormula("x + 2", "x"));
    const std::unique_ptr<Orvex::Math::IBinaryFunction> sum(MakeSurface("x + y"));
    // Expected numbers: the connection is changed at its second end and the first follows, which
    // shows it works both ways. The parameter multi-link takes the mean, (0.1 + 0.2) / 2 = 0.15,
    // then (0.1 + 0.5) / 2 = 0.3. Curves are read at x = 3: the link gives 2*3 = 6, then 3 + 2 =
    // 5; the multi-link multiplies, 3 * 4 = 12, then 3 * 5 = 15. The surface at (2, 3) gives 2*3 =
    // 6, then 2 + 3 = 5.
    const SCase cases[] = {
        {"PARAM_LINK", [&] { return pDst.GetValue() == 0.25; }, [&] { p.SetValue(0.5); },
         [&] { return pDst.GetValue() == 0.5; }},
        {"PARAM_CONNECTION", [&] { return two.GetValue() == 0.75; }, [&] { two.SetValue(0.5); },
         [&] { return one.GetValue() == 0.5; }},
        {"PARAM_TO_STRING_LINK", [&] { return std::string(tDst.GetValue()) == "gain 0.50"; }, [&] { t.SetValue(0.25); },
         [&] { return std::string(tDst.GetValue()) == "gain 0.25"; }},
        {"PARAM_MULTI_LINK", [&] { return Near(mc.GetValue(), 0.15) && md.GetValue() == mc.GetValue(); },
         [&] { mb.SetValue(0.5); }, [&] { return Near(mc.GetValue(), 0.3) && Near(md.GetValue(), 0.3); }},
        {"CURVE_LINK", [&] { return cvDst.GetValue().Evaluate(3.0) == 6.0; }, [&] { cv.SetValue(*shifted); },
         [&] { return cvDst.GetValue().Evaluate(3.0) == 5.0; }},
        {"CURVE_MULTI_LINK", [&] { return cmDst.GetValue().Evaluate(3.0) == 12.0; }, [&] { cmb.SetValue(*shifted); },
         [&] { return cmDst.GetValue().Evaluate(3.0) == 15.0; }},
        {"SURFACE_LINK", [&] { return sfDst.GetValue().Evaluate(2.0, 3.0) == 6.0; }, [&] { sf.SetValue(*sum); },
         [&] { return sfDst.GetValue().Evaluate(2.0, 3.0) == 5.0; }},
        {"STRING_LINK", [&] { return std::string(sDst.GetValue()) == "hello"; }, [&] { s.SetValue("bye"); },
         [&] { return std::string(sDst.GetValue()) == "bye"; }},
        {"STRING_MULTI_LINK", [&] { return std::string(smDst.GetValue()) == "one, two"; },
         [&] { smb.SetValue("three"); }, [&] { return std::string(smDst.GetValue()) == "one, three"; }},
        {"PROPERTY_LINK", [&] { return PropertyNumber(prDst) == 7; }, [&] { pr.SetValue(CIntPropertyValue(9)); },
         [&] { return PropertyNumber(prDst) == 9; }},
    };
    for (const SCase& c : cases)
    {
        // The build result must be checked before the source changes, or it would be overwritten.
        // EXPECT lets the remaining rows run after a failure, and the element name tells them
        // apart.
        EXPECT_TRUE(c.followsAfterBuild()) << c.element;
        c.changeSource();
        EXPECT_TRUE(c.followsChange()) << c.element;
    }

    // The animated link glides over its 100 ms on ticks of 25 ms.
    ASSERT_EQ(f.timers.timers.size(), 1U);
    // A single timer for the whole document shows that the other kinds of link deliver without
    // one. The size assertion above also guards this index.
    EXPECT_EQ(f.timers.timers[0].periodMs, 25);
    a.SetValue(1.0);
    EXPECT_EQ(aDst.GetValue(), 0.0);
    // The clock must move before the tick, because progress follows elapsed time and not the
    // number of ticks: one tick after 50 of 100 ms puts the target halfway from 0 to 1, although
    // the period is 25 ms.
    OrvexTest::CFakeClock::AdvanceMs(50);
    f.timers.TickAll();
    EXPECT_DOUBLE_EQ(aDst.GetValue(), 0.5);
    // At the full 100 ms the target must land on the source's value itself, hence the exact
    // comparison below.
    OrvexTest::CFakeClock::AdvanceMs(50);
    f.timers.TickAll();
    EXPECT_EQ(aDst.GetValue(), 1.0);
}

TEST(LinkElements, AMissingEndIsNamedInEachPassAndLaterLinksAreStillBuilt)
{
    CLinkFixture f;
    f.AddParam("after.src", 0.5);
    CCaptureParam& after = f.AddParam("after.dst", 0.0);
    EXPECT_FALSE(f.Parse("missing_ends.velum"));
    // The messages one pass gives, in document order. An incomplete element does not stop the
    // pass, so each later one is still reported.
    const Strings pass = {
        "E: PARAM_LINK: invalid link, missing to attribute.",
        "E: CURVE_LINK: invalid link, missing from attribute.",
        // An empty "to" is present: the line names "from".
        "E: PARAM_ANIMATED_LINK: invalid link, missing from attribute.",
        "E: PARAM_CONNECTION: invalid connection, missing id1 attribute.",
        "E: PARAM_CONNECTION: invalid connection, missing id2 attribute.",
        "E: STRING_MULTI_LINK: invalid link, missing to attribute.",
    };
    // The same six messages are expected twice, once per pass, and then the closing failure: 13
    // entries in all.
    Strings expected = pass;
    expected.insert(expected.end(), pass.begin(), pass.end());
    expected.push_back(kParseFailed);
    EXPECT_EQ(f.Problems(), expected);
    // The complete link works although ParseModel returned false.
    EXPECT_EQ(after.GetValue(), 0.5);
}

// The ends of param_options.velum: each row's source in [0, 1] at 0.25, its
// target in [0, 10] at 9.
void AddOptionEnds(CLinkFixture& f, const char* row, CCaptureParam*& source, CCaptureParam*& target)
{
    source = &f.AddParam((std::string(row) + ".src").c_str(), 0.25);
    // 9 is a value that no mapping in these tests produces from 0.25 or 0.5, so a target still at
    // 9 was left alone by its link. The wider range separates a raw transfer of 0.25 from a
    // normalized one, which gives 2.5.
    target = &f.AddParam((std::string(row) + ".dst").c_str(), 9.0, 10.0);
}

TEST(LinkElements, ParameterLinkOptionsShapeTheTransfer)
{
    // The target's expected value right after the build with the source at 0.25, and again once
    // the source has moved to 0.5.
    struct SCase
    {
        const char* row;
        double afterBuild;
        double afterSourceHalf;
    };
    // Worked values: normalized scales to the target's range, 0.25 * 10 = 2.5; reverse mirrors
    // first, (1 - 0.25) * 10 = 7.5, and both meet at 5 for a source of 0.5. The relative row adds
    // the step, 9 + (0.5 - 0.25) = 9.25. The formula row doubles its source, and the multi row
    // adds 1 to it.
    const SCase cases[] = {
        {"plain", 0.25, 0.5},
        // Only the exact text "modify" waits for a change of the source.
        {"modify", 9.0, 0.5},
        {"Modify", 0.25, 0.5},
        // The formula of its own variable wins over the response curve.
        {"formula", 0.5, 1.0},
        {"normalized", 2.5, 5.0},
        {"reverse", 7.5, 5.0},
        // Relative: the target moves by the source's steps from where it is.
        {"diff", 9.0, 9.25},
        {"disabled", 9.0, 9.0},
        // Only "false" and "0" disable.
        {"yes", 0.25, 0.5},
        {"conn", 7.5, 5.0},
        {"multi", 1.25, 1.5},
    };
    CLinkFixture f;
    // Runs parallel to the cases: entry i holds the source and target of row i.
    std::vector<std::pair<CCaptureParam*, CCaptureParam*>> ends;
    for (const SCase& c : cases)
    {
        // The new pair is filled in through references before the vector can grow again. Later
        // growth moves the pairs, but the pointers in them stay good.
        ends.emplace_back();
        AddOptionEnds(f, c.row, ends.back().first, ends.back().second);
    }
    // These two rows are checked for captured state rather than for values, so they stay out of
    // the table. They still have to be registered before parsing, as the same document links them
    // and a missing end would fail the build.
    CCaptureParam* captureSource[2];
    CCaptureParam* captureTarget[2];
    AddOptionEnds(f, "capture_no", captureSource[0], captureTarget[0]);
    AddOptionEnds(f, "capture_false", captureSource[1], captureTarget[1]);

    ASSERT_TRUE(f.Parse("param_options.velum"));
    EXPECT_EQ(f.Problems(), Strings{});
    for (std::size_t i = 0; i < ends.size(); ++i)
    {
        EXPECT_TRUE(Near(ends[i].second->GetValue(), cases[i].afterBuild))
            << cases[i].row << ": " << ends[i].second->GetValue();
        // Each row has its own source, so this change cannot disturb a row that has yet to be
        // checked.
        ends[i].first->SetValue(0.5);
        EXPECT_TRUE(Near(ends[i].second->GetValue(), cases[i].afterSourceHalf))
            << cases[i].row << ": " << ends[i].second->GetValue();
    }

    // Capture forwarding stays on for any text but "false" and "0".
    for (CCaptureParam* source : captureSource)
        source->BeginCapture();
    EXPECT_TRUE(captureTarget[0]->IsCaptured());
    EXPECT_FALSE(captureTarget[1]->IsCaptured());
    for (CCaptureParam* source : captureSource)
        source->EndCapture();
    // Releasing the source is forwarded like the capture itself. The other target was not
    // captured, so it has nothing to release.
    EXPECT_FALSE(captureTarget[0]->IsCaptured());
}

// Separates connecting a link from letting it transfer: the factory builds, but the model is
// enabled by hand later.
TEST(LinkElements, LinksStayPausedUntilTheModelIsEnabled)
{
    CLinkFixture f;
    CCaptureParam* source = nullptr;
    CCaptureParam* target = nullptr;
    AddOptionEnds(f, "plain", source, target);
    // Has to precede the parse, whose build would otherwise enable the model and overwrite the
    // target's 9.
    f.factory.SetEnableAfterBuild(false);
    // The other rows' ends are missing: the build fails, the plain link connects.
    EXPECT_FALSE(f.Parse("param_options.velum"));
    EXPECT_EQ(target->GetValue(), 9.0);
    source->SetValue(0.5);
    EXPECT_EQ(target->GetValue(), 9.0);
    // Enabling delivers the source's present value, 0.5, and not the 0.25 it had when the link was
    // built.
    f.model.SetEnabled(true);
    EXPECT_EQ(target->GetValue(), 0.5);
}

// Here the document itself makes the parameters, after the link that names them, so they are
// looked up after the parse instead of being registered before it.
TEST(LinkElements, ALinkBeforeItsParametersConnectsToThemOnceTheyAreBuilt)
{
    CLinkFixture f;
    f.factory.SetEnableAfterBuild(false);
    ASSERT_TRUE(f.Parse("before_target.velum"));
    EXPECT_EQ(f.Problems(), Strings{});
    ICaptureParam* gain = f.FindParam("gain");
    ICaptureParam* level = f.FindParam("level");
    ASSERT_NE(gain, nullptr);
    ASSERT_NE(level, nullptr);
    // Nothing refers to it, so the pre-parse left it out.
    EXPECT_EQ(f.FindParam("unused"), nullptr);
    // The link is connected but still paused, so level keeps 9. Enabling brings the first
    // transfer, and a gain of 0.5 then arrives as 5.
    EXPECT_EQ(level->GetValue(), 9.0);
    f.model.SetEnabled(true);
    EXPECT_EQ(level->GetValue(), 2.5);
    gain->SetValue(0.5);
    EXPECT_EQ(level->GetValue(), 5.0);
}

// A bad formula costs the mapping and the parse result, but not the link: values pass through
// unchanged, both at build and on later changes.
TEST(LinkElements, AnInvalidFormulaFailsTheElementYetTheLinkConnectsAsIdentity)
{
    CLinkFixture f;
    CCaptureParam& single = f.AddParam("bad.src", 0.25);
    CCaptureParam& singleTarget = f.AddParam("bad.dst", 0.0);
    CCaptureParam& multi = f.AddParam("badm.src", 0.5);
    CCaptureParam& multiTarget = f.AddParam("badm.dst", 0.0);
    EXPECT_FALSE(f.Parse("invalid_formula.velum"));
    // One message per element, for the single link and the multi-link. Unlike a missing attribute,
    // a bad formula is not reported once per pass.
    EXPECT_EQ(f.Problems(), (Strings{"E: Cannot create curve for link, invalid formula.",
                                     "E: Cannot create curve for link, invalid formula.", kParseFailed}));
    EXPECT_EQ(singleTarget.GetValue(), 0.25);
    EXPECT_EQ(multiTarget.GetValue(), 0.5);
    single.SetValue(0.75);
    multi.SetValue(0.125);
    EXPECT_EQ(singleTarget.GetValue(), 0.75);
    EXPECT_EQ(multiTarget.GetValue(), 0.125);
}

TEST(LinkElements, MultiLinkThresholdsTriggerAndCombination)
{
    CLinkFixture f;
    CCaptureParam& low = f.AddParam("low.src", 0.0);
    CCaptureParam& lowTarget = f.AddParam("low.dst", 0.0);
    CCaptureParam& keepA = f.AddParam("keep.a", 0.5);
    f.AddParam("keep.b", 0.5);
    CCaptureParam& keepC = f.AddParam("keep.c", 0.25);
    CCaptureParam& keepD = f.AddParam("keep.d", 0.75);
    f.AddParam("mean.a", 0.25);
    CCaptureParam& meanB = f.AddParam("mean.b", 0.5);
    CCaptureParam& mean = f.AddParam("mean.c", 0.0);
    ASSERT_TRUE(f.Parse("multi_links.velum"));

    // Only the lower threshold is on: the upper one at its default 0 would hold 0.8 back.
    low.SetValue(0.8);
    EXPECT_EQ(lowTarget.GetValue(), 0.8);
    // The fall to 0.2 is below the lower threshold, so it is not passed on and the target holds
    // the last value it received.
    low.SetValue(0.2);
    EXPECT_EQ(lowTarget.GetValue(), 0.8);

    // "modify": the targets keep their own values until a source changes.
    EXPECT_EQ(keepC.GetValue(), 0.25);
    EXPECT_EQ(keepD.GetValue(), 0.75);
    // The change releases the combined value, the mean of both sources: (1.0 + 0.5) / 2 = 0.75.
    keepA.SetValue(1.0);
    EXPECT_EQ(keepC.GetValue(), 0.75);
    EXPECT_EQ(keepD.GetValue(), 0.75);

    // "median" is no combination of its own: the mean.
    EXPECT_EQ(mean.GetValue(), 0.375);
    // The mean goes from (0.25 + 0.5) / 2 = 0.375 to (0.25 + 1.0) / 2 = 0.625. Both are exact in
    // binary, so plain equality is enough.
    meanB.SetValue(1.0);
    EXPECT_EQ(mean.GetValue(), 0.625);
}

TEST(LinkElements, LookUpsRunInDocumentOrderAndAFailedOneFailsOnlyItsEnd)
{
    CLinkFixture f;
    f.AddString("x", "text");
    CCaptureString& y = f.AddString("y", "");
    CCaptureParam& p = f.AddParam("p.src", 0.25);
    CCaptureParam& dst = f.AddParam("p.dst", 0.0);
    EXPECT_FALSE(f.Parse("lookups.velum"));
    // The order of these lines is the point of the test: ids are reported as the look-ups reach
    // them. The fifth entry comes from an empty id, which is looked up and reported like the
    // others.
    EXPECT_EQ(f.Problems(),
              (Strings{std::string("E: a") + kUnknown, std::string("E: b") + kUnknown, std::string("E: c") + kUnknown,
                       std::string("E: d") + kUnknown, std::string("E: ") + kUnknown,
                       std::string("E: p.missing") + kUnknown, kParseFailed}));
    // Ends that were found are still linked: y has taken the text of x, and p.dst follows p.src at
    // build and afterwards.
    EXPECT_STREQ(y.GetValue(), "text");
    EXPECT_EQ(dst.GetValue(), 0.25);
    p.SetValue(0.5);
    EXPECT_EQ(dst.GetValue(), 0.5);
}

// A link's mode, enabled and reverse states can be reached as parameters named after its id, such
// as "l.mode", and exist when something in the document refers to them. The steps build on each
// other: the link is returned to absolute mode before being disabled, so that 0.25 is the value it
// must then hold.
TEST(LinkElements, ModeEnabledAndReverseAreExposedOnlyWhenReferred)
{
    CLinkFixture f;
    CCaptureParam& source = f.AddParam("l.src", 0.25);
    CCaptureParam& target = f.AddParam("l.dst", 0.5);
    f.AddParam("k.one", 0.0);
    f.AddParam("k.two", 0.0);
    f.AddParam("u.src", 0.0);
    f.AddParam("u.dst", 0.0);
    CCaptureParam& multiSource = f.AddParam("m.src", 0.0);
    CCaptureParam& multiTarget = f.AddParam("m.dst", 0.0);
    for (const char* view : {"view.l", "view.k", "view.le", "view.lr", "view.me"})
        f.AddParam(view, 0.5);
    CCaptureParam& reverseSwitch = f.AddParam("switch", 0.0);
    ASSERT_TRUE(f.Parse("sub_objects.velum"));
    EXPECT_EQ(f.Problems(), Strings{});

    ICaptureParam* linkMode = f.FindParam("l.mode");
    ICaptureParam* connectionMode = f.FindParam("k.mode");
    ASSERT_NE(linkMode, nullptr);
    ASSERT_NE(connectionMode, nullptr);
    // The look-ups above succeeded in the same model, so null here does mean that the
    // sub-parameter was not made.
    EXPECT_EQ(f.FindParam("unused.mode"), nullptr);
    EXPECT_EQ(f.FindParam("unused.enabled"), nullptr);
    // The mode's number and its text have to agree: 1 reads as "diff" for this link, while 0, set
    // below, is the absolute mode.
    EXPECT_EQ(linkMode->GetValue(), 1.0);
    EXPECT_EQ(ModelFactoryTest::TextOf(*linkMode), "diff");
    EXPECT_EQ(ModelFactoryTest::TextOf(*connectionMode), "normal");
    EXPECT_STREQ(linkMode->GetInfo().GetName(), "l.mode");

    // Back to absolute mode: the target takes the mapped source at once.
    linkMode->SetValue(0.0);
    EXPECT_EQ(target.GetValue(), 0.25);
    ICaptureParam* enabled = f.FindParam("l.enabled");
    ASSERT_NE(enabled, nullptr);
    // Writing 0 cuts the transfer at once, so the source's move to 0.75 must leave the target at
    // 0.25.
    enabled->SetValue(0.0);
    source.SetValue(0.75);
    EXPECT_EQ(target.GetValue(), 0.25);

    // The first link of the document drives a sub-parameter made after it.
    ICaptureParam* reverse = f.FindParam("l.reverse");
    ASSERT_NE(reverse, nullptr);
    EXPECT_EQ(reverse->GetValue(), 0.0);
    reverseSwitch.SetValue(1.0);
    EXPECT_EQ(reverse->GetValue(), 1.0);

    // A multi-link's enabled state, made once by the connector.
    ICaptureParam* multiEnabled = f.FindParam("m.enabled");
    ASSERT_NE(multiEnabled, nullptr);
    // The target starts at 0 and must stay there: with the link disabled, the source's 0.5 is not
    // delivered.
    multiEnabled->SetValue(0.0);
    multiSource.SetValue(0.5);
    EXPECT_EQ(multiTarget.GetValue(), 0.0);
}

// Sets up its own objects because CLinkFixture passes a timer provider to its model, and here that
// argument must be null.
TEST(LinkElements, AnAnimatedLinkNeedsTheModelsTimers)
{
    Orvex::CoreUtilities::CMemMessageLog log;
    CSkinParser parser(&log);
    CSkinModel model(nullptr, nullptr, nullptr, &log);
    CSkinModelFactory factory(&log, &parser, &model, nullptr);
    EXPECT_FALSE(factory.ParseModel(ModelFactoryTest::DataFile("links/animated.velum").c_str(), true));
    // The missing provider is reported once, not once per pass as a missing attribute is, and it
    // fails the parse.
    EXPECT_EQ(ProblemsIn(log), (Strings{"E: PARAM_ANIMATED_LINK: the model has no timer provider.", kParseFailed}));
}

} // namespace LinksElementTests
