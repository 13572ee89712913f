#include "Orvex/AppEngine/ModelFactory/CSkinModelFactory.h"

#include "ModelFactoryTestSupport.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/TIReturnCommand.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/Runtime/IDynamicObject.h"
#include "Orvex/Runtime/IDynamicObjectsDictionary.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/System/IThreadInvoker.h"
#include "Support/TestSync.h"
#include "ThreadCount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using ModelFactoryTest::CFactoryFixture;
using ModelFactoryTest::CountThreads;
using ModelFactoryTest::Messages;
using ModelFactoryTest::ThreadsSettledAt;
using Orvex::AppEngine::IConstCaptureParam;
using Strings = std::vector<std::string>;

std::string WorkerFile(const char* name)
{
    return ModelFactoryTest::DataFile("scripts/") + name;
}

long CountContaining(const Strings& messages, const std::string& text)
{
    return std::count_if(messages.begin(), messages.end(),
                         [&](const std::string& m) { return m.find(text) != std::string::npos; });
}

const IConstCaptureParam* FindParam(Orvex::AppEngine::ISkinModel& model, const char* id)
{
    Orvex::Runtime::IDynamicObject* object = model.GetObjectsDictionary().GetObject(id);
    return object != nullptr ? static_cast<const IConstCaptureParam*>(
                                   object->GetObject(Orvex::Runtime::GUIDs::TypeGUID::IConstCaptureParam))
                             : nullptr;
}

// The worker model registered under the id (its entry offers the model).
Orvex::AppEngine::ISkinModel* FindWorker(Orvex::AppEngine::ISkinModel& model, const char* id)
{
    Orvex::Runtime::IDynamicObject* object = model.GetObjectsDictionary().GetObject(id);
    return object != nullptr ? static_cast<Orvex::AppEngine::ISkinModel*>(
                                   object->GetObject(Orvex::Runtime::GUIDs::TypeGUID::ISkinModel))
                             : nullptr;
}

// Returns once the worker's thread has run everything queued to it so far
// (its start among them).
void RunQueuedWork(Orvex::AppEngine::ISkinModel& worker)
{
    struct CNothing : Orvex::Core::ICommand
    {
        void Execute() override {}
    } command;
    worker.GetThreadInvoker()->Invoke(&command, false);
}

// Runs a check among the declaring factory's post-build commands.
class CPostBuildProbe : public Orvex::Core::TIReturnCommand<bool>
{
public:
    explicit CPostBuildProbe(std::function<void()> probe) : m_probe(std::move(probe)) {}
    bool Execute() override
    {
        m_probe();
        return true;
    }

private:
    std::function<void()> m_probe;
};

TEST(WorkerModelElement, WithoutSourceFailsWithoutAThread)
{
    const HalvaneTests::CWatchdog watchdog;
    CFactoryFixture f;
    const int threads = CountThreads();
    EXPECT_FALSE(f.factory.ParseModel(WorkerFile("worker_missing_src.velum").c_str(), false));
    EXPECT_EQ(CountContaining(Messages(f.log), "E: cannot create worker model, src field is empty"), 2);
    EXPECT_EQ(CountThreads(), threads);
}

// The worker's exposed objects appear under its id; its model is switched on
// on its own thread only by the declaring model's post-build commands.
TEST(WorkerModelElement, ExposesItsObjectsUnderItsIdAndStartsAfterTheBuild)
{
    const HalvaneTests::CWatchdog watchdog;
    CFactoryFixture f;
    const int threads = CountThreads();
    double aliveDuringBuild = -1.0;
    f.factory.AddPostBuildCommand(new CPostBuildProbe([&] {
        if (const IConstCaptureParam* alive = FindParam(f.model, "w.alive"))
            aliveDuringBuild = alive->GetValue();
    }));
    EXPECT_TRUE(f.factory.ParseModel(WorkerFile("worker.velum").c_str(), true))
        << testing::PrintToString(Messages(f.log));
    EXPECT_EQ(aliveDuringBuild, 0.0);
    EXPECT_EQ(CountThreads(), threads + 1);

    Orvex::AppEngine::ISkinModel* worker = FindWorker(f.model, "w");
    ASSERT_NE(worker, nullptr);
    EXPECT_STREQ(worker->GetName(), "w");
    // Only what this model requires crosses.
    EXPECT_NE(worker->GetExposedObjectsDictionary().GetObject("spare"), nullptr);
    EXPECT_EQ(f.model.GetObjectsDictionary().GetObject("w.spare"), nullptr);
    const IConstCaptureParam* alive = FindParam(f.model, "w.alive");
    ASSERT_NE(alive, nullptr);
    RunQueuedWork(*worker);
    EXPECT_EQ(alive->GetValue(), 1.0);

    f.model.DisconnectAll();
    EXPECT_EQ(alive->GetValue(), 0.0);
    f.model.Clear();
    EXPECT_EQ(ThreadsSettledAt(threads), threads);
}

// A worker that cannot import is destroyed, its thread ended, and the
// declaring model still builds.
TEST(WorkerModelElement, AFailedImportDestroysTheWorker)
{
    struct Case
    {
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {"worker_import_param.velum", "E: alive: Unknown model identifier (wrong object type)."},
        {"worker_import_missing.velum", "E: nothing: Unknown identifier (object does not exist)."},
    };
    for (const Case& c : cases)
    {
        const HalvaneTests::CWatchdog watchdog;
        CFactoryFixture f;
        const int threads = CountThreads();
        EXPECT_TRUE(f.factory.ParseModel(WorkerFile(c.file).c_str(), true)) << c.file;
        const Strings messages = Messages(f.log);
        EXPECT_EQ(CountContaining(messages, c.message), 1) << c.file << testing::PrintToString(messages);
        // Nothing of the worker was read past its pre-parse.
        EXPECT_EQ(CountContaining(messages, "I: Parsing the model..."), 1) << c.file;
        EXPECT_EQ(f.model.GetObjectsDictionary().GetObject("w.alive"), nullptr) << c.file;
        EXPECT_EQ(ThreadsSettledAt(threads), threads) << c.file;
    }
}

// WORKER_MODEL has no pre-parse handler: a worker is seen by the next one
// only when something requires its id.
TEST(WorkerModelElement, ASecondWorkerImportsTheFirstOnceItIsRequired)
{
    const HalvaneTests::CWatchdog watchdog;
    {
        CFactoryFixture f;
        EXPECT_TRUE(f.factory.ParseModel(WorkerFile("workers_chained.velum").c_str(), true))
            << testing::PrintToString(Messages(f.log));
        const IConstCaptureParam* alive = FindParam(f.model, "second.first.alive");
        ASSERT_NE(alive, nullptr) << testing::PrintToString(Messages(f.log));
        Orvex::AppEngine::ISkinModel* first = FindWorker(f.model, "first");
        Orvex::AppEngine::ISkinModel* second = FindWorker(f.model, "second");
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        // The first worker's start, then its announcement on the second's thread.
        RunQueuedWork(*first);
        RunQueuedWork(*second);
        EXPECT_EQ(alive->GetValue(), 1.0);
    }
    {
        CFactoryFixture f;
        const int threads = CountThreads();
        EXPECT_TRUE(f.factory.ParseModel(WorkerFile("workers_unrequired.velum").c_str(), true));
        EXPECT_EQ(CountContaining(Messages(f.log), "E: first: Unknown identifier (object does not exist)."), 1);
        EXPECT_EQ(FindParam(f.model, "second.first.alive"), nullptr);
        EXPECT_EQ(ThreadsSettledAt(threads + 1), threads + 1);
    }
}

// A reading that fails after its worker was made leaves the worker's start
// queued; the model may be cleared before the factory builds again.
TEST(WorkerModelElement, AWorkerLetGoBeforeItsBuildIsNeverStarted)
{
    const HalvaneTests::CWatchdog watchdog;
    CFactoryFixture f;
    const int threads = CountThreads();
    EXPECT_FALSE(f.factory.ParseModel(WorkerFile("worker_unfinished.velum").c_str(), false));
    ASSERT_NE(FindParam(f.model, "w.alive"), nullptr);
    f.model.Clear();
    EXPECT_EQ(ThreadsSettledAt(threads), threads);
    f.factory.ClearBuildState();
    // The stale start runs in this build's post-build phase.
    EXPECT_TRUE(f.factory.ParseModel(WorkerFile("empty.velum").c_str(), false));
}

// A parser that reads nothing, as a process that confines its documents
// would make them.
class CRefusingParser : public Orvex::AppEngine::CSkinParser
{
public:
    using CSkinParser::CSkinParser;
    static int made;

protected:
    bool AcceptsPath(const char*) override { return false; }
};
int CRefusingParser::made = 0;

TEST(WorkerModelElement, ReadsItsFileThroughTheProcesssParserMaker)
{
    const HalvaneTests::CWatchdog watchdog;
    CRefusingParser::made = 0;
    Orvex::AppEngine::CSkinModelFactory::SetParserMaker([](Orvex::Core::IMessageLog* log) {
        ++CRefusingParser::made;
        return static_cast<Orvex::AppEngine::CSkinParser*>(new CRefusingParser(log));
    });
    CFactoryFixture f;
    EXPECT_TRUE(f.factory.ParseModel(WorkerFile("worker.velum").c_str(), true));
    Orvex::AppEngine::CSkinModelFactory::SetParserMaker(nullptr);
    EXPECT_EQ(CRefusingParser::made, 1);
    EXPECT_EQ(CountContaining(Messages(f.log), WorkerFile("worker_alive.velum") + ": file does not exist"), 1);
    EXPECT_EQ(FindParam(f.model, "w.alive"), nullptr);
}

// A file that declares itself as its worker stops at the nesting limit: the
// deepest level fails (so its own worker goes), the others live on.
TEST(WorkerModelElement, NestsAtMostEightDeep)
{
    const HalvaneTests::CWatchdog watchdog;
    const int threads = CountThreads();
    {
        CFactoryFixture f;
        EXPECT_TRUE(f.factory.ParseModel(WorkerFile("worker_self.velum").c_str(), true));
        const Strings messages = Messages(f.log);
        EXPECT_EQ(CountContaining(messages, "E: cannot create worker model, nesting limit reached"), 1);
        EXPECT_EQ(CountContaining(messages, "E: Fatal error: model parsing failed"), 1);
        const int living = threads + Orvex::AppEngine::CSkinModelFactory::kMaxWorkerNesting - 1;
        EXPECT_EQ(ThreadsSettledAt(living), living);
    }
    EXPECT_EQ(ThreadsSettledAt(threads), threads);
}

// Declared twice, the file would build a model per node of a binary tree
// eight deep; the count below one top-level worker stops it well before.
TEST(WorkerModelElement, AFileDeclaringItselfTwiceBuildsABoundedNumberOfWorkers)
{
    const HalvaneTests::CWatchdog watchdog;
    const int threads = CountThreads();
    {
        CFactoryFixture f;
        f.factory.ParseModel(WorkerFile("worker_self_twice.velum").c_str(), true);
        // Each worker that was built tried both of its own: without the count
        // the eighth level alone would refuse 128.
        const int most = 2 * (Orvex::AppEngine::CSkinModelFactory::kMaxNestedWorkers + 1);
        const int refused = CountContaining(Messages(f.log), "E: cannot create worker model, nesting limit reached");
        EXPECT_GE(refused, 1);
        EXPECT_LE(refused, most);
        EXPECT_LE(ThreadsSettledAt(threads), threads + most);
    }
    EXPECT_EQ(ThreadsSettledAt(threads), threads);
}

} // namespace
