/*
 * Checks how parameters, strings, custom properties and parameter animators declared in a document
 * become objects of a model, and how those objects behave once built. A typical test parses a
 * document from the values folder through a factory, looks objects up in the model by id, then
 * compares their values and the error lines left in the log. Tests that need time to pass use a
 * model whose clock and timers move only when the test ticks them, so the expected values do not
 * depend on the machine's speed. The last test hands markup straight to the parser, which means it
 * has to set up the handlers itself.
 */
#include "Orvex/AppEngine/ModelFactory/CSkinModelFactory.h"

#include "ModelFactoryTestSupport.h"
#include "ModelObjectAccess.h"
#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/AppEngine/SkinModel/CSkinModel.h"
#include "Orvex/CoreUtilities/CMemMessageLog.h"
#include "Orvex/DataModel/Objects/CCaptureParamAnimation.h"
#include "Orvex/DataModel/Objects/IConstCustomPropertyInfo.h"
#include "Orvex/Runtime/IDynamicObjectsDictionary.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Support/CQueueInvoker.h"
#include "Support/TimerTestDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using AppEngineTest::Messages;
using ModelFactoryTest::CEventCounter;
using ModelFactoryTest::CFactoryFixture;
using ModelFactoryTest::DataFile;
using ModelFactoryTest::Find;
using ModelFactoryTest::TextOf;
using Orvex::DataModel::ICaptureCustomProperty;
using Orvex::DataModel::ICaptureParam;
using Orvex::DataModel::ICaptureString;
using Orvex::DataModel::Objects::CCaptureParamAnimation;
using Strings = std::vector<std::string>;
namespace TypeGUID = Orvex::Runtime::GUIDs::TypeGUID;

const char* const kPath = "values/";

std::string ValuesFile(const char* name)
{
    return DataFile((std::string(kPath) + name).c_str());
}

bool Parse(CFactoryFixture& f, const char* name)
{
    // The temporary string lives until the end of the full expression, so the pointer stays valid
    // for the whole parse. The true asks for the pre-parse.
    return f.factory.ParseModel(ValuesFile(name).c_str(), true);
}

ICaptureParam* Param(Orvex::AppEngine::ISkinModel& model, const char* id)
{
    return Find<ICaptureParam>(model, id, TypeGUID::ICaptureParam);
}

// Takes the const base interface so that the same check serves the model's full, persistent and
// exposed dictionaries.
bool HasObject(const Orvex::Runtime::IConstDynamicObjectsDictionary& objects, const char* id)
{
    return objects.GetObject(id) != nullptr;
}

// The errors of the log, in order.
Strings Errors(const Orvex::CoreUtilities::CMemMessageLog& log)
{
    Strings errors = Messages(log);
    // The severity letter comes first, as in "E: ...". Reading m[0] of an empty message is defined
    // and gives a null character, so such a line is dropped too. remove_if keeps the remaining
    // lines in order, which the exact list comparisons rely on.
    errors.erase(std::remove_if(errors.begin(), errors.end(), [](const std::string& m) { return m[0] != 'E'; }),
                 errors.end());
    return errors;
}

TEST(ValueElements, AnEmptyIdFailsTheParseAndLaterElementsAreStillBuilt)
{
    CFactoryFixture f;
    EXPECT_FALSE(Parse(f, "empty_ids.velum"));
    EXPECT_EQ(Errors(f.log), (Strings{
                                 "E: Cannot create parameter, id field is empty.",
                                 "E: Cannot create string, id field is empty.",
                                 "E: Cannot create property, id field is empty.",
                                 "E: Cannot create parameter animator, id or param_id field is empty.",
                                 "E: Cannot create parameter animator, id or param_id field is empty.",
                                 "E: Fatal error: model parsing failed",
                             }));
    // This element is built even though the parse as a whole returned false: an empty id spoils
    // the result but does not stop the reading.
    EXPECT_NE(Param(f.model, "after"), nullptr);
    // The animator message does not tell which of the two fields was empty, so the lookup confirms
    // that nothing was registered under this id.
    EXPECT_FALSE(HasObject(f.model.GetObjectsDictionary(), "glide"));
}

// Leaving out an element that nothing refers to is not an error: the parse succeeds and the log
// holds no error line.
TEST(ValueElements, OnlyWhatSomethingRefersToIsBuilt)
{
    CFactoryFixture f;
    EXPECT_TRUE(Parse(f, "unreferenced.velum"));
    EXPECT_TRUE(Errors(f.log).empty());
    const auto& objects = f.model.GetObjectsDictionary();
    for (const char* id : {"lonely", "unused"})
        EXPECT_FALSE(HasObject(objects, id)) << id;
    for (const char* id : {"kept", "target", "source"})
        EXPECT_TRUE(HasObject(objects, id)) << id;
}

// Each parameter is written 2.0, above its maximum of 1.0. With clipping on it reads back 1.0;
// only the one under "false" keeps 2.0. A missing attribute counts as on.
TEST(ValueElements, OnlyTheTextFalseTurnsClippingOff)
{
    CFactoryFixture f;
    ASSERT_TRUE(Parse(f, "clip.velum"));
    const struct
    {
        const char* id;
        double read;
    } cases[] = {{"absent", 1.0}, {"true", 1.0}, {"zero", 1.0}, {"upper", 1.0}, {"false", 2.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        ICaptureParam* param = Param(f.model, c.id);
        ASSERT_NE(param, nullptr);
        param->SetValue(2.0);
        EXPECT_EQ(param->GetValue(), c.read);
    }
}

TEST(ValueElements, AnEnumerationStartsAtItsNamedDefaultAndFollowsNewNames)
{
    CFactoryFixture f;
    ASSERT_TRUE(Parse(f, "enumeration.velum"));
    ICaptureParam* param = Param(f.model, "p");
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(param->GetValue(), 1.0);
    EXPECT_EQ(TextOf(*param), "Mid");
    EXPECT_EQ(param->GetInfo().GetMax(), 2.0);

    // The names live in a companion string object, registered under the parameter's id plus
    // ".enum_values".
    auto* names = Find<ICaptureString>(f.model, "p.enum_values", TypeGUID::ICaptureString);
    ASSERT_NE(names, nullptr);
    // Two names leave the indexes 0 and 1, so the maximum falls from 2 to 1. The value stays 1 and
    // its text changes from "Mid" to "B".
    names->SetValue("A;B");
    EXPECT_EQ(param->GetInfo().GetMax(), 1.0);
    EXPECT_EQ(TextOf(*param), "B");
}

TEST(ValueElements, PersistentAndExposedListsFillTheModelsDictionaries)
{
    CFactoryFixture f;
    ASSERT_TRUE(Parse(f, "persistent.velum"));
    EXPECT_TRUE(Errors(f.log).empty());
    const struct
    {
        const char* id;
        bool persistent;
        bool exposed;
    } cases[] = {
        {"a", true, true}, {"b", false, true}, {"c", true, false}, {"s", true, false}, {"preset", true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(HasObject(f.model.GetPersistentObjectsDictionary(), c.id), c.persistent);
        EXPECT_EQ(HasObject(f.model.GetExposedObjectsDictionary(), c.id), c.exposed);
    }

    // Attached after the parse, so changes made while building are not counted. The parameter that
    // is not persistent is written first: the count must still be 0 before the persistent one
    // raises it to 1.
    CEventCounter persistentChanges(f.model.GetPersistentChangeEvent());
    Param(f.model, "b")->SetValue(4.0);
    EXPECT_EQ(persistentChanges.count, 0);
    Param(f.model, "a")->SetValue(4.0);
    EXPECT_EQ(persistentChanges.count, 1);

    // The string starts at its default; the property carries its description.
    auto* text = Find<ICaptureString>(f.model, "s", TypeGUID::ICaptureString);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->GetValue(), "hello");
    auto* preset = Find<ICaptureCustomProperty>(f.model, "preset", TypeGUID::ICaptureCustomProperty);
    ASSERT_NE(preset, nullptr);
    EXPECT_STREQ(preset->GetInfo().GetName(), "Preset");
    EXPECT_STREQ(preset->GetInfo().GetComment(), "what was loaded");
}

TEST(ValueElements, AValueChangedScriptRunsOncePerChangeWithThisAsTheParameter)
{
    CFactoryFixture f;
    ASSERT_TRUE(Parse(f, "script.velum")) << ::testing::PrintToString(Messages(f.log));
    EXPECT_TRUE(Errors(f.log).empty());
    ICaptureParam* param = Param(f.model, "p");
    ICaptureParam* runs = Param(f.model, "runs");
    ASSERT_TRUE(param != nullptr && runs != nullptr);
    // Building the parameter does not run its script; the first run comes with the first change.
    EXPECT_EQ(runs->GetValue(), 0.0);
    param->SetValue(3.0);
    EXPECT_EQ(runs->GetValue(), 1.0);
    EXPECT_EQ(Param(f.model, "doubled")->GetValue(), 6.0);
    // Writing the value it already holds is no change, so the count stays at 1. The later 5.0
    // brings it to 2 and the doubled value to 10.
    param->SetValue(3.0);
    EXPECT_EQ(runs->GetValue(), 1.0);
    param->SetValue(5.0);
    EXPECT_EQ(runs->GetValue(), 2.0);
    EXPECT_EQ(Param(f.model, "doubled")->GetValue(), 10.0);
}

// Scripts off (an item built for its shape) or no engine at all: the
// parameter is there, without its script, and the parse still succeeds.
TEST(ValueElements, WithoutScriptsTheParameterStaysWithoutItsScript)
{
    for (const bool scriptsOff : {true, false})
    {
        SCOPED_TRACE(scriptsOff ? "scripts off" : "no engine");
        CFactoryFixture f;
        // Either switch has to be set before the parse, since the scripts are attached while the
        // document is read.
        if (scriptsOff)
            f.factory.SetScriptsOff(true);
        else
            f.factory.SetScriptEngineFactory(nullptr);
        EXPECT_TRUE(Parse(f, "script.velum"));
        EXPECT_TRUE(Errors(f.log).empty());
        EXPECT_EQ(f.model.FindScriptEngine(), nullptr);
        ICaptureParam* param = Param(f.model, "p");
        ASSERT_NE(param, nullptr);
        param->SetValue(3.0);
        // With its script attached, this same write would have made the count 1.
        EXPECT_EQ(Param(f.model, "runs")->GetValue(), 0.0);
    }
}

// A model on hand-driven timers and clock.
struct SAnimatedModel
{
    // Members are built in this order and destroyed in reverse: the factory holds pointers to the
    // log, parser and model, and the model to the timers and invoker, so each must outlive its
    // user.
    OrvexTest::CFakeClock clock;
    OrvexTest::CManualTimerProvider timers;
    OrvexTest::CQueueInvoker invoker;
    Orvex::CoreUtilities::CMemMessageLog log;
    Orvex::AppEngine::CSkinParser parser{&log};
    Orvex::AppEngine::CSkinModel model{&timers, &invoker};
    Orvex::AppEngine::CSkinModelFactory factory{&log, &parser, &model, nullptr};

    void Tick(int milliseconds)
    {
        // The clock moves first so that the timers' handlers see the new time when they tick.
        OrvexTest::CFakeClock::AdvanceMs(milliseconds);
        timers.TickAll();
    }
};

TEST(ValueElements, AnAnimatorMovesItsParameterOnTicksOnceTheModelIsEnabled)
{
    SAnimatedModel m;
    // Must come before the parse, otherwise the model would be enabled at the end of the build and
    // the paused state could not be observed.
    m.factory.SetEnableAfterBuild(false);
    ASSERT_TRUE(m.factory.ParseModel(ValuesFile("animator.velum").c_str(), true));
    EXPECT_TRUE(Errors(m.log).empty());
    ICaptureParam* glide = Param(m.model, "glide");
    ICaptureParam* p = Param(m.model, "p");
    ASSERT_TRUE(glide != nullptr && p != nullptr);
    EXPECT_EQ(glide->GetInfo().GetMax(), 10.0);

    // Paused with its model.
    glide->SetValue(8.0);
    m.Tick(100);
    EXPECT_EQ(p->GetValue(), 0.0);

    m.model.SetEnabled(true);
    // The animation lasts 200 ms, so after 100 ms the parameter is strictly between 0 and 8. The
    // next tick brings the total to 250 ms, past the end, and the value lands exactly on 8.
    m.Tick(100);
    EXPECT_GT(p->GetValue(), 0.0);
    EXPECT_LT(p->GetValue(), 8.0);
    m.Tick(150);
    EXPECT_EQ(p->GetValue(), 8.0);

    auto* own = dynamic_cast<CCaptureParamAnimation*>(glide);
    auto* plain = dynamic_cast<CCaptureParamAnimation*>(Param(m.model, "plain"));
    ASSERT_TRUE(own != nullptr && plain != nullptr);
    EXPECT_EQ(own->GetDuration(), 200);
    EXPECT_EQ(plain->GetDuration(), CCaptureParamAnimation::kDefaultDurationMs);
    EXPECT_EQ(plain->GetParam(), Param(m.model, "q"));
}

TEST(ValueElements, AnAnimatorExposesItsSwitchAndPeriod)
{
    SAnimatedModel m;
    ASSERT_TRUE(m.factory.ParseModel(ValuesFile("animator.velum").c_str(), true));
    ICaptureParam* enabled = Param(m.model, "glide.enabled");
    ICaptureParam* period = Param(m.model, "glide.refresh_time_ms");
    ASSERT_TRUE(enabled != nullptr && period != nullptr);
    EXPECT_EQ(period->GetValue(), 20.0);
    period->SetValue(40.0);
    EXPECT_EQ(dynamic_cast<CCaptureParamAnimation*>(Param(m.model, "glide"))->GetRefreshTime(), 40);

    // Disabled, the animator passes writes on at once.
    enabled->SetValue(0.0);
    // No tick follows this write, so the target can only have received 6.0 directly.
    Param(m.model, "glide")->SetValue(6.0);
    EXPECT_EQ(Param(m.model, "p")->GetValue(), 6.0);
}

TEST(ValueElements, AnAnimatorNeedsTheModelsTimers)
{
    CFactoryFixture f;
    // Requires every id, because an element that nothing refers to would be skipped and the
    // animator would never be tried.
    f.model.GetRequiredObjects().AddExposedPattern("*");
    // The string goes to the parser without passing through ParseModel, so the factory's handlers
    // are registered by hand. For the same reason the log lacks the closing "Fatal error" line
    // seen in the empty id test.
    f.parser.ResetHandlers();
    f.factory.RegisterHandlers();
    EXPECT_FALSE(f.parser.ParseString(R"(<MODEL><PARAM id="p"/><PARAM_ANIMATOR id="g" param_id="p"/></MODEL>)"));
    EXPECT_EQ(Errors(f.log), (Strings{"E: g: cannot create parameter animator, the model has no timers."}));
    EXPECT_FALSE(HasObject(f.model.GetObjectsDictionary(), "g"));
}

} // namespace
