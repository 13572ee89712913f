/*
 * Parses documents with SCRIPT and SCRIPT_OBJECT_CLASS elements and checks what reaches the script
 * engine. Most tests use CRecordingFixture, whose engine accepts each section and writes it as one
 * line into a list owned by the engine factory, so expected calls can be compared as text and in
 * order. Tests on a plain CFactoryFixture compile with the real engine instead, or remove the
 * engine altogether. Refused elements are recognised by three things together: a failed parse, the
 * message in the log and an empty call list.
 */
#include "Orvex/AppEngine/ModelFactory/CSkinModelFactory.h"

#include "ModelFactoryTestSupport.h"
#include "Orvex/AppEngine/SkinModel/IAppScriptEngine.h"
#include "Orvex/AppEngine/SkinModel/IAppScriptEngineFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using ModelFactoryTest::CFactoryFixture;
using ModelFactoryTest::Messages;
using Strings = std::vector<std::string>;

// Built during static initialisation from kData. That works because kData is an inline variable
// defined earlier in this translation unit, so it is initialised first.
const std::string kScripts = ModelFactoryTest::DataFile("scripts/");

std::string ScriptFile(const char* name)
{
    return kScripts + name;
}

// Matches a whole log line including its "E: ", "W: " or "I: " prefix; part of a line does not
// count.
bool Contains(const Strings& messages, const std::string& text)
{
    return std::find(messages.begin(), messages.end(), text) != messages.end();
}

// What reaches a script engine, one line per call; it accepts everything.
class CRecordingEngine : public Orvex::AppEngine::IAppScriptEngine
{
public:
    // Keeps a reference to the factory's list rather than a list of its own, so the calls can
    // still be read whatever happens to the engine.
    explicit CRecordingEngine(Strings& calls) : m_calls(calls) {}
    // Records nothing. The list belongs to the derived fixture and is destroyed before the model
    // and factory of its base, so calls made during their teardown must not touch it.
    void Disconnect() override {}
    bool SetObjectClass(const char* objectId, const char* className) override
    {
        m_calls.push_back(std::string("class ") + objectId + " " + className);
        return true;
    }
    bool PreCompile(const Orvex::Runtime::IConstDynamicObjectsDictionary&, Orvex::Core::IMessageLog*) override
    {
        return true;
    }
    bool BuildScriptModel(const Orvex::Runtime::IConstDynamicObjectsDictionary&) override { return true; }
    bool AddSectionFromFile(const char* path, Orvex::Core::IMessageLog*) override
    {
        m_calls.push_back(std::string("file ") + path);
        return true;
    }
    bool AddSectionFromMemory(const char* name, const char* text, Orvex::Core::IMessageLog*, int lineOffset) override
    {
        // The line reads "memory", the section name, "@" with the line offset, then the text, as
        // in "memory x.velum#1 @1 int first() ...".
        m_calls.push_back(std::string("memory ") + name + " @" + std::to_string(lineOffset) + " " + text);
        return true;
    }
    bool RequireNamespace(const char*) override { return true; }
    Orvex::Core::ICommand* AddScriptFunction(const char*, const char*, const char*, int) override { return nullptr; }
    bool Build(Orvex::Core::IMessageLog*) override { return true; }

private:
    Strings& m_calls;
};

class CRecordingEngineFactory : public Orvex::AppEngine::IAppScriptEngineFactory
{
public:
    // Every engine made here appends to the same list, so the calls of several engines would
    // appear mixed in the order they were made.
    Orvex::AppEngine::IAppScriptEngine* CreateScriptEngine() override { return new CRecordingEngine(calls); }
    Strings calls;
};

// A factory whose model's engine records the calls.
struct CRecordingFixture : CFactoryFixture
{
    // Runs after the member engines is constructed and before any ParseModel, so the model gets
    // the recording engine from its first script on.
    CRecordingFixture() { factory.SetScriptEngineFactory(&engines); }
    CRecordingEngineFactory engines;
};

TEST(ScriptElement, InlineSectionsAreNumberedPerFileAndOffsetToTheirLines)
{
    CRecordingFixture f;
    const std::string path = ScriptFile("inline.velum");
    EXPECT_TRUE(f.factory.ParseModel(path.c_str(), false));
    EXPECT_EQ(f.engines.calls, (Strings{
                                   "memory " + path + "#1 @1 int first() { return 1; }",
                                   "memory " + path + "#2 @3 int second() { return undefinedName; }",
                               }));
}

TEST(ScriptElement, TheRealEngineReportsAnErrorOfTheSecondSectionAtItsDocumentLine)
{
    CFactoryFixture f;
    const std::string path = ScriptFile("inline.velum");
    // The second section returns undefinedName. The recording engine accepts this text, while the
    // real one compiles it and fails the parse.
    EXPECT_FALSE(f.factory.ParseModel(path.c_str(), false));
    const Strings messages = Messages(f.log);
    const auto inSection = [&](const std::string& text) {
        return std::count_if(messages.begin(), messages.end(),
                             [&](const std::string& m) { return m.find(text) != std::string::npos; });
    };
    // The compiler may write several lines about one mistake, so at least one is enough. The first
    // section must not be mentioned at all.
    EXPECT_GE(inSection(path + "#2(4:"), 1) << testing::PrintToString(messages);
    EXPECT_EQ(inSection(path + "#1("), 0) << testing::PrintToString(messages);
    EXPECT_TRUE(Contains(messages, "E: Fatal error: model parsing failed"));
}

// An empty src adds nothing; an empty inline script falls back to the file;
// a preprocessed file is expanded and named after itself; a missing one is
// reported and skipped; "requires" exposes its ids.
TEST(ScriptElement, SourcesReachTheEngineAsTheAttributesSay)
{
    CRecordingFixture f;
    EXPECT_TRUE(f.factory.ParseModel(ScriptFile("sources.velum").c_str(), false));
    // Numbers start again for each section name, so the preprocessed file and the document both
    // have a "#1". The preprocessed text has offset 0 because its lines are counted from the start
    // of its own file.
    EXPECT_EQ(f.engines.calls, (Strings{
                                   "file " + ScriptFile("lib.as"),
                                   "memory " + ScriptFile("preprocessed.as") + "#1 @0 int expanded() { return 3; }\n",
                                   "memory " + ScriptFile("sources.velum") + "#1 @6 int required() { return 2; }",
                               }));
    // An "E: " line alone does not fail the reading: ParseModel returned true above although the
    // missing file was reported.
    EXPECT_TRUE(Contains(Messages(f.log), "E: Failed to open file '" + ScriptFile("missing.as") + "'"));
    for (const char* id : {"a", "b"})
        EXPECT_TRUE(f.model.GetExposedObjects().IsExposed(id)) << id;
}

TEST(ScriptElement, SourcesBuildWithTheRealEngine)
{
    CFactoryFixture f;
    EXPECT_TRUE(f.factory.ParseModel(ScriptFile("sources.velum").c_str(), false))
        << testing::PrintToString(Messages(f.log));
    EXPECT_TRUE(Contains(Messages(f.log), "I: Compiling Scripts..."));
}

TEST(ScriptElement, RefusesWhatCannotAddCode)
{
    struct Case
    {
        const char* name;
        const char* file;
        bool withEngine;
        const char* message;
    };
    const Case cases[] = {
        {"no source", "no_source.velum", true, "E: SCRIPT: missing mandatory src attribute."},
        {"no engine", "one_script.velum", false, "W: SCRIPT: current engine does not supports scripts."},
    };
    for (const Case& c : cases)
    {
        CRecordingFixture f;
        // The fixture's constructor has already set the recording factory, so the case without an
        // engine has to take it away again before parsing.
        if (!c.withEngine)
            f.factory.SetScriptEngineFactory(nullptr);
        EXPECT_FALSE(f.factory.ParseModel(ScriptFile(c.file).c_str(), false)) << c.name;
        EXPECT_TRUE(Contains(Messages(f.log), c.message)) << c.name << testing::PrintToString(Messages(f.log));
        // A refused element leaves no trace: no call to the engine, and the id "a" stays
        // unexposed.
        EXPECT_TRUE(f.engines.calls.empty()) << c.name;
        EXPECT_FALSE(f.model.GetExposedObjects().IsExposed("a")) << c.name;
    }
}

// A collection item's model compiles in its parent's engine, which would
// take the item's sections once per item.
TEST(ScriptElement, IsRefusedInsideACollectionItem)
{
    CRecordingFixture parent;
    Orvex::AppEngine::CSkinModel item{nullptr, nullptr};
    // The fourth argument is the parent's model, where the fixtures pass null. It makes this
    // factory build a collection item. The log and the parser are the parent's too, so the message
    // is looked up in parent.log.
    Orvex::AppEngine::CSkinModelFactory itemFactory{&parent.log, &parent.parser, &item, &parent.model};
    EXPECT_FALSE(itemFactory.ParseModel(ScriptFile("one_script.velum").c_str(), false));
    EXPECT_TRUE(Contains(Messages(parent.log), "E: cannot use SCRIPT tag inside of a collection - tag is ignored."));
    EXPECT_TRUE(parent.engines.calls.empty());
}

TEST(ScriptObjectClassElement, PassesOnlyCompleteClassesToTheEngine)
{
    CRecordingFixture f;
    EXPECT_FALSE(f.factory.ParseModel(ScriptFile("classes.velum").c_str(), false));
    // The id reaches the engine with its empty brackets, so a class can be given for an object
    // inside a collection.
    EXPECT_EQ(f.engines.calls, Strings{"class voice[].gain Gain"});
    Strings errors;
    for (const std::string& message : Messages(f.log))
        if (message.rfind("E: ", 0) == 0)
            errors.push_back(message);
    // Each incomplete element logs its own error and the reading goes on to the next one. The
    // fatal line comes once, at the end, for the whole document.
    EXPECT_EQ(errors, (Strings{
                          "E: SCRIPT_OBJECT_CLASS: missing mandatory object_id attribute.",
                          "E: SCRIPT_OBJECT_CLASS: missing mandatory class_name attribute.",
                          "E: SCRIPT_OBJECT_CLASS: missing mandatory object_id attribute.",
                          "E: Fatal error: model parsing failed",
                      }));
}

TEST(ScriptObjectClassElement, WithoutAnEngineWarnsAndFails)
{
    CFactoryFixture f;
    f.factory.SetScriptEngineFactory(nullptr);
    // Here a warning goes with a failed parse, so the result cannot be told from the presence of
    // "E: " lines.
    EXPECT_FALSE(f.factory.ParseModel(ScriptFile("one_class.velum").c_str(), false));
    EXPECT_TRUE(Contains(Messages(f.log), "W: SCRIPT_OBJECT_CLASS: current engine does not support scripts."));
}

} // namespace
