/*
 * Exercises the do-nothing actions along two paths: through a custom action type working on a
 * double of the model build context, and straight through their factory. On the first path the
 * attributes are pre-parsed, then the action is created, then the context's connects run, and
 * after that the action is fetched from the skin model and executed; a parameter put into the
 * model beforehand is the witness that nothing changes. The second path relies on the setters of
 * context and listener returning the pointer they replace, which lets the tests see what is held
 * without a getter.
 */
#include "Filters/Player/GUI/CHalvaneDummyAction.h"
#include "Filters/Player/GUI/CHalvaneDummyActionFactory.h"

#include "Orvex/AppEngine/SkinModel/CCustomActionType.h"
#include "Orvex/AppEngine/SkinModel/ModelBuildContextDouble.h"
#include "Orvex/CoreUtilities/CMemMessageLog.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using Orvex::AppEngine::CCustomActionType;
using Orvex::AppEngine::ICustomAction;
using Orvex::AppEngine::ICustomActionFactory;
using OrvexTest::CModelBuildContextDouble;
using OrvexTest::LogTexts;
using OrvexTest::MakeAttributes;
using PluginsFilters::CHalvaneDummyAction;
using PluginsFilters::CHalvaneDummyActionFactory;

// The application's editor-only actions, as a skin of its names them: each
// builds, connects whatever it names and runs without changing anything.
TEST(HalvaneDummyAction, TheEditorOnlyActionsBuildConnectAndRunWithoutChangingAnything)
{
    for (const char* name : {"DisplayHalvaneMenu", "ExportHalvanePlugin", "GenerateHalvaneGUID"})
    {
        SCOPED_TRACE(name);
        CModelBuildContextDouble context;
        Orvex::DataModel::Objects::CCaptureParam gain;
        gain.GetEditableInfo() =
            Orvex::DataModel::Objects::CParamInfo(Orvex::DataModel::Objects::kParamReal, 0.0, 1.0, 0.5, "Gain");
        // Set away from the default of 0.5, so an action that reset the parameter would be noticed
        // as well as one that moved it.
        gain.SetValue(0.25);
        ASSERT_DOUBLE_EQ(gain.GetValue(), 0.25);
        context.model.Add("gain", gain);
        CCustomActionType type(name, new CHalvaneDummyActionFactory(), true, &context);
        // One attribute set serves the three names: "gain" is in the model, "missing" is not, so
        // an action that insisted on finding its script would fail to connect or leave a text in
        // the log.
        const auto attributes =
            MakeAttributes({{"id", "act"}, {"param_id", "gain"}, {"script_id", "missing"}, {"menu", "File;Edit"}});
        EXPECT_TRUE(type.PreParseCustomAction(attributes));
        EXPECT_TRUE(context.required.empty()) << "it asks for no object";
        ASSERT_TRUE(type.CreateCustomAction(attributes));
        EXPECT_TRUE(context.RunConnects());
        context.skinModel.actions.at("act")->Execute();
        context.skinModel.actions.at("act")->Execute();
        EXPECT_DOUBLE_EQ(gain.GetValue(), 0.25);
        EXPECT_TRUE(LogTexts(context.log).empty());
    }
}

TEST(HalvaneDummyAction, TheFactoryClonesWithoutItsContextAndIgnoresTheAttributes)
{
    Orvex::CoreUtilities::CMemMessageLog log;
    CHalvaneDummyActionFactory factory;
    // Null comes back because nothing was set before; the last of these calls gets &log back,
    // which also shows that the clone's call left the factory's own context alone.
    EXPECT_EQ(factory.SetContext(&log), nullptr);
    const std::unique_ptr<ICustomActionFactory> clone(factory.Clone());
    ASSERT_NE(dynamic_cast<CHalvaneDummyActionFactory*>(clone.get()), nullptr);
    EXPECT_EQ(clone->SetContext(nullptr), nullptr) << "a clone starts without a context";
    EXPECT_EQ(factory.SetContext(nullptr), &log);

    for (const auto& attributes : {MakeAttributes({}), MakeAttributes({{"id", "a"}, {"anything", "at all"}})})
    {
        const std::unique_ptr<ICustomAction> action(clone->CreateAction(attributes));
        ASSERT_NE(dynamic_cast<CHalvaneDummyAction*>(action.get()), nullptr);
        EXPECT_EQ(action->SetListener(&log), nullptr);
        EXPECT_EQ(action->SetListener(nullptr), &log);
    }
    EXPECT_EQ(log.GetMessageCount(), 0);
}

} // namespace
