/*
 * Loads fixture documents through LoadModelFile and LoadPluginModel and checks the resulting
 * model, the log and what the plug-in and the hook saw. For LoadModelFile the expected log comes
 * from a second reading done by hand with a CFactoryFixture, so the two must stay in step. For
 * LoadPluginModel a recording plug-in and two CSource models offer more objects than the document
 * requires, and the tests look for exactly the required ones in the target. Hooks are plain
 * functions and report through the global g_hook, which a test resets before it counts calls.
 */
#include "Orvex/AppEngine/ModelFactory/ModelFileLoaders.h"

#include "ModelFactoryTestSupport.h"
#include "Orvex/AppEngine/ModelFactory/ICustomAppModel.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/Runtime/IDynamicObjectsDictionary.h"
#include "Support/CRecordingPluginModelObjects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using ModelFactoryTest::CFactoryFixture;
using ModelFactoryTest::Messages;
using Orvex::AppEngine::CSkinModel;
using Orvex::AppEngine::ICustomAppModel;
using Strings = std::vector<std::string>;

// The returned string owns the characters, so a test keeps it in a variable when it needs c_str()
// for more than one call.
std::string LoaderFile(const char* name)
{
    return ModelFactoryTest::DataFile("scripts/") + name;
}

// What the hooks saw; a hook is a plain function, so it reports here.
struct SHookRecord
{
    int calls = 0;
    std::string path;
};
// Shared by both hooks and never reset by them: the calls add up until a test assigns {} to it.
SHookRecord g_hook;

// The constant has to be set before the document is read. The test then finds "hooked" as the
// model's name, which shows that the order was kept.
void NamingHook(ICustomAppModel* factory, const char* path)
{
    ++g_hook.calls;
    g_hook.path = path;
    factory->SetConstant("MODEL_NAME", "hooked");
}

// Replaces a plug-in constant: the hook runs after the constants are defined.
void RenamingPluginHook(ICustomAppModel* factory, const char* path)
{
    ++g_hook.calls;
    g_hook.path = path;
    factory->SetConstant("PLUGIN_NAME", "Renamed");
}

// Does nothing when executed. The tests only compare its address with the one that reaches the
// plug-in's registration.
class CNoCommand : public Orvex::Core::ICommand
{
public:
    void Execute() override {}
};

// A source model of named objects, each exposed.
struct CSource
{
    // The name becomes the prefix under which the loader's target holds the objects: "level" of
    // the source "shared" is looked up there as "shared.level". The member model is declared
    // below, but it is constructed before this body fills it.
    CSource(const char* name, std::initializer_list<const char*> ids)
    {
        model.SetName(name);
        for (const char* id : ids)
        {
            model.AddObject(id, new Orvex::DataModel::Objects::CCaptureParam(), nullptr, 1);
            model.AddExposedObject(id, nullptr);
        }
    }
    CSkinModel model{nullptr, nullptr};
};

TEST(LoadModelFile, RunsTheHookBeforeReadingAndLogsNothingItself)
{
    g_hook = {};
    const std::string path = LoaderFile("loaded.velum");
    Orvex::CoreUtilities::CMemMessageLog log;
    CSkinModel model{nullptr, nullptr};
    EXPECT_TRUE(Orvex::AppEngine::LoadModelFile(path.c_str(), &model, &log, &NamingHook));
    EXPECT_EQ(g_hook.calls, 1);
    // The hook receives the same path text that the caller passed in.
    EXPECT_EQ(g_hook.path, path);
    EXPECT_STREQ(model.GetName(), "hooked");
    EXPECT_NE(model.GetObjectsDictionary().GetObject("alive"), nullptr);

    // The same reading by hand gives the same report, line for line.
    CFactoryFixture f;
    f.factory.SetConstant("MODEL_NAME", "hooked");
    EXPECT_TRUE(f.factory.ParseModel(path.c_str(), true));
    EXPECT_EQ(Messages(log), Messages(f.log));
}

TEST(LoadModelFile, FailsOnAMissingFileWithTheParsersReportOnly)
{
    const std::string path = LoaderFile("absent.velum");
    Orvex::CoreUtilities::CMemMessageLog log;
    CSkinModel model{nullptr, nullptr};
    EXPECT_FALSE(Orvex::AppEngine::LoadModelFile(path.c_str(), &model, &log, nullptr));
    CFactoryFixture f;
    // The reading by hand of the same absent file supplies the expected messages, so their wording
    // is not repeated here.
    EXPECT_FALSE(f.factory.ParseModel(path.c_str(), true));
    EXPECT_EQ(Messages(log), Messages(f.log));
    // A null model gives false. The logs were compared before this call, so what it may add to the
    // log is not checked.
    EXPECT_FALSE(Orvex::AppEngine::LoadModelFile(path.c_str(), nullptr, &log, nullptr));
}

// Constants, hook, pre-parse, then only the required plug-in objects and
// source objects, then the main reading.
TEST(LoadPluginModel, RegistersOnlyWhatTheDocumentRequires)
{
    g_hook = {};
    Orvex::Testing::CRecordingPluginModelObjects plugin;
    plugin.constants = {{"PLUGIN_NAME", "Halvane"}, {"PLUGIN_VERSION", "1.0"}};
    plugin.objectIds = {"dsp.gain", "dsp.unused"};
    // Both sources hold a "spare" that the document does not require, so a loader that copied
    // whole sources would fail the table below.
    CSource shared("shared", {"level", "spare"});
    CSource global("global", {"mode", "spare"});
    CNoCommand audioChanged;
    CNoCommand midiChanged;
    const std::string path = LoaderFile("plugin.velum");

    // Each pass has its own log and model, but the plug-in recorder is shared and has to be
    // cleared. g_hook is deliberately left alone, so its count covers both passes.
    for (const bool withHook : {false, true})
    {
        SCOPED_TRACE(withHook ? "with hook" : "without hook");
        plugin.calls.clear();
        plugin.registrations.clear();
        Orvex::CoreUtilities::CMemMessageLog log;
        CSkinModel model{nullptr, nullptr};
        EXPECT_TRUE(Orvex::AppEngine::LoadPluginModel(path.c_str(), &model, &plugin, &log, &audioChanged, &midiChanged,
                                                      &shared.model, &global.model,
                                                      withHook ? &RenamingPluginHook : nullptr));
        EXPECT_STREQ(model.GetName(), withHook ? "Renamed" : "Halvane");
        EXPECT_EQ(plugin.calls, (Strings{"DefinePluginConstants", "RegisterPluginObjects"}));
        ASSERT_EQ(plugin.registrations.size(), 1u);
        // Compares addresses: the filter is the target model's own set of required objects, which
        // the pre-parse has filled by then, not a copy of it.
        EXPECT_EQ(plugin.registrations[0].filter, &model.GetRequiredObjects());
        EXPECT_EQ(plugin.registrations[0].audioChanged, &audioChanged);
        EXPECT_EQ(plugin.registrations[0].midiChanged, &midiChanged);

        const struct
        {
            const char* id;
            bool present;
        } objects[] = {
            {"dsp.gain", true},      {"dsp.unused", false}, {"shared.level", true},
            {"shared.spare", false}, {"global.mode", true}, {"global.spare", false},
        };
        for (const auto& object : objects)
            EXPECT_EQ(model.GetObjectsDictionary().GetObject(object.id) != nullptr, object.present) << object.id;
    }
    // Two passes leave one call, because only the second one supplies a hook.
    EXPECT_EQ(g_hook.calls, 1);
    EXPECT_EQ(g_hook.path, path);

    // Without sources and plug-in objects the document alone is read.
    Orvex::CoreUtilities::CMemMessageLog log;
    CSkinModel model{nullptr, nullptr};
    EXPECT_TRUE(Orvex::AppEngine::LoadPluginModel(path.c_str(), &model, nullptr, &log, nullptr, nullptr, nullptr,
                                                  nullptr, nullptr));
    EXPECT_EQ(model.GetObjectsDictionary().GetObject("dsp.gain"), nullptr);
}

TEST(LoadPluginModel, AFailedPreParseEndsTheLoadBeforeTheMainReading)
{
    Orvex::Testing::CRecordingPluginModelObjects plugin;
    plugin.objectIds = {"dsp.gain"};
    Orvex::CoreUtilities::CMemMessageLog log;
    CSkinModel model{nullptr, nullptr};
    EXPECT_FALSE(Orvex::AppEngine::LoadPluginModel(LoaderFile("plugin_invalid.velum").c_str(), &model, &plugin, &log,
                                                   nullptr, nullptr, nullptr, nullptr, nullptr));
    // The pre-parse sits between the two plug-in calls, so its failure leaves the constants
    // defined but the objects never registered.
    EXPECT_EQ(plugin.calls, Strings{"DefinePluginConstants"});
    EXPECT_EQ(model.GetObjectsDictionary().GetObject("dsp.gain"), nullptr);
    // The whole log is compared, so a single line from a main reading would fail the test.
    EXPECT_EQ(Messages(log), (Strings{
                                 "I: Pre-Parsing the model...",
                                 "E: broken: cannot create object (invalid formula)",
                             }));
}

} // namespace
