/*
 * Tests how CAudioPluginModel loads, shares, saves and unloads its main, shared and global models.
 * A test writes small text files with WriteModel and then calls SetConnections, which makes the
 * model read them through CFakeLoader into CFakeSkinModel objects. The fakes note the thread of
 * their calls in the loader's log and count themselves in g_liveModels, so the tests can check
 * threading and lifetime from outside. Files must be written before SetConnections, and the loader
 * must outlive the models, since these keep a reference to its log.
 */
#include "Orvex/Audio/Plugin/CAudioPluginFilePathsBase.h"
#include "Orvex/Audio/Plugin/CAudioPluginModel.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/IDestroy.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/CXmlDataObject.h"
#include "Orvex/System/CThread.h"
#include "Support/CSkinModelDouble.h"

#include "Orvex/Audio/Support/PluginTestFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Orvex::AppEngine::ISkinModel;
using Orvex::Audio::Plugin::CAudioPluginDllFilePaths;
using Orvex::Audio::Plugin::CAudioPluginModel;
using Orvex::Audio::Plugin::CGUIConnections;
using Orvex::Audio::Plugin::CPluginModelConnections;
using Orvex::Audio::Plugin::IPluginGUIConnections;

// The threads every model operation ran on.
struct CThreadLog
{
    std::mutex mutex;
    std::set<std::uint32_t> threads;
    void Record()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        threads.insert(Orvex::System::CThread::GetCurrentThreadId());
    }
};

// Fakes built and not yet destroyed. It is atomic because models may come and go on another thread
// than the one that reads it. Tests compare it with a count taken at their start, not with 0.
std::atomic<int> g_liveModels{0};

// A model with a name and one integer value, recording its calling threads.
class CFakeSkinModel : public Orvex::Testing::CSkinModelDouble
{
public:
    explicit CFakeSkinModel(CThreadLog& log) : m_log(log)
    {
        enabled = true;
        ++g_liveModels;
    }
    // The destructor is recorded too, so destroying a model on the wrong thread shows up in the
    // log. The base's `owned` is cleared here, while this object is still whole, and the live
    // count drops last.
    ~CFakeSkinModel() override
    {
        m_log.Record();
        owned.clear();
        --g_liveModels;
    }
    bool IsEnabled() const override
    {
        m_log.Record();
        return CSkinModelDouble::IsEnabled();
    }
    void SetEnabled(bool on) override
    {
        m_log.Record();
        CSkinModelDouble::SetEnabled(on);
    }
    Orvex::Core::IMessageLog* SetMessageLog(Orvex::Core::IMessageLog* log) override
    {
        m_log.Record();
        return CSkinModelDouble::SetMessageLog(log);
    }
    bool SerializeTo(Orvex::Serialization::IWriteDataStream& stream) const override
    {
        m_log.Record();
        return stream.WriteInt("value", value);
    }
    bool DeSerializeFrom(const Orvex::Serialization::IReadDataStream& stream) override
    {
        m_log.Record();
        // A missing value resets to 0, unless the stream is incremental, in which case the current
        // value stays.
        if (!stream.ReadInt("value", value) && !stream.IsIncremental())
            value = 0;
        return true;
    }
    // Sets the value and reports it through persistentChanged. Tests that write `value` directly
    // change the model without that notification.
    void SetValue(int v)
    {
        value = v;
        persistentChanged.Notify();
    }

    int value = 0;

private:
    CThreadLog& m_log;
};

// Reads "name=...", "value=..." and "error" lines into a fake model.
class CFakeLoader : public Orvex::Audio::Plugin::IPluginModelLoader
{
public:
    // Returns a plain new object that the caller has to destroy. The live count in the shared
    // model test shows that it does.
    ISkinModel* CreateModel(Orvex::System::CMessageLoop&,
                            Orvex::DataModel::Objects::ICustomPropertyInitFactory*) override
    {
        threads.Record();
        return new CFakeSkinModel(threads);
    }
    // Reads the file line by line and skips lines it does not know, so a file with just a line
    // break gives a model with default values. An "error" line is reported through the log alone:
    // the result is true even then, and also when the file cannot be opened.
    bool LoadModelFile(const char* path, ISkinModel& model, Orvex::Core::IMessageLog* log,
                       Orvex::Audio::Plugin::ModelHook) override
    {
        threads.Record();
        // Valid only for models made by CreateModel above, since the cast is not checked.
        auto& fake = static_cast<CFakeSkinModel&>(model);
        std::ifstream file(path);
        std::string line;
        while (std::getline(file, line))
        {
            if (line.rfind("name=", 0) == 0)
                fake.name = line.substr(5);
            else if (line.rfind("value=", 0) == 0)
                fake.value = std::stoi(line.substr(6));
            else if (line == "error" && log != nullptr)
                log->LogMessage(Orvex::Core::IMessageLog::kError, "markup error", 0);
        }
        return true;
    }
    bool LoadPluginModel(const char* path, ISkinModel& model, const void* connections, Orvex::Core::IMessageLog* log,
                         Orvex::Core::ICommand*, Orvex::Core::ICommand*, ISkinModel* shared, ISkinModel* global,
                         Orvex::Audio::Plugin::ModelHook hook) override
    {
        // Keeps what the model passed in, so that tests can look at it once SetConnections has
        // returned.
        lastRecord = connections;
        lastShared = shared;
        lastGlobal = global;
        return LoadModelFile(path, model, log, hook);
    }
    CThreadLog threads;
    const void* lastRecord = nullptr;
    ISkinModel* lastShared = nullptr;
    ISkinModel* lastGlobal = nullptr;
};

struct PluginModelFixture : ::testing::Test, OrvexTest::Audio::CPluginTestFolders
{
    std::unique_ptr<CAudioPluginDllFilePaths> paths;
    CFakeLoader loader;
    CPluginModelConnections connections;
    CGUIConnections record;

    PluginModelFixture()
    {
        paths = std::make_unique<CAudioPluginDllFilePaths>(nullptr, module.c_str());
        // The connections hold plain pointers to `paths` and `record`. Both are members of the
        // fixture, so they stay valid for any model that a test body creates.
        connections.dataPaths = paths.get();
        connections.record = &record;
        std::strcpy(record.hostKindName, "Test");
    }
    // Puts the text under the "Model" folder of the data path, creating folders as needed. The
    // stream is a temporary that closes at the end of its statement, so the text is in the file
    // when the call returns.
    void WriteModel(const char* file, const std::string& text)
    {
        const std::string path = std::string(paths->GetDataPath()) + "/Model/" + file;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << text;
    }
    // Joins the two parts without a separator, so the settings path has to end with one.
    std::string SettingsFile(const char* name) { return std::string(paths->GetUserSettingsPath()) + name; }
};

TEST_F(PluginModelFixture, OnlyTheMainModel)
{
    WriteModel("model.model", "value=3\n");
    CAudioPluginModel model(loader, nullptr);
    model.SetConnections(&connections);
    ASSERT_NE(nullptr, model.GetModel());
    EXPECT_EQ(nullptr, model.GetSharedModel());
    EXPECT_EQ(nullptr, model.GetGlobalModel());
    // The loader gets the model's own copy, which outlives the caller's record.
    ASSERT_NE(nullptr, loader.lastRecord);
    EXPECT_NE(static_cast<const void*>(&record), loader.lastRecord);
    EXPECT_EQ(loader.lastRecord, static_cast<const IPluginGUIConnections*>(&model.GetConnectionsRecord()));
    EXPECT_STREQ("Test", model.GetConnectionsRecord().GetHostKindName());
    EXPECT_EQ(nullptr, loader.lastShared);

    // Unnamed: its state goes under "model".
    Orvex::Serialization::CMemDataObject state;
    EXPECT_TRUE(model.SerializeTo(state));
    EXPECT_TRUE(state.HasValue("model"));
    static_cast<CFakeSkinModel*>(model.GetModel())->value = 9;
    Orvex::Serialization::CMemDataObject empty;
    // Nothing is stored under "model" here, so the value falls from 9 to 0 instead of staying. The
    // filled state then brings back the 3 that was read from the file.
    EXPECT_TRUE(model.DeSerializeFrom(empty));
    EXPECT_EQ(0, static_cast<CFakeSkinModel*>(model.GetModel())->value);
    EXPECT_TRUE(model.DeSerializeFrom(state));
    EXPECT_EQ(3, static_cast<CFakeSkinModel*>(model.GetModel())->value);
}

TEST_F(PluginModelFixture, SharedModelBetweenInstances)
{
    WriteModel("model.model", "\n");
    WriteModel("shared.model", "value=1\n");
    const int before = g_liveModels.load();
    {
        CAudioPluginModel first(loader, nullptr);
        first.SetConnections(&connections);
        {
            CAudioPluginModel second(loader, nullptr);
            second.SetConnections(&connections);
            ASSERT_NE(nullptr, first.GetSharedModel());
            EXPECT_EQ(first.GetSharedModel(), second.GetSharedModel());
            EXPECT_EQ(first.GetSharedModel(), loader.lastShared);
            static_cast<CFakeSkinModel*>(first.GetSharedModel())->value = 7;
            EXPECT_EQ(7, static_cast<CFakeSkinModel*>(second.GetSharedModel())->value);
            // Two main models and one shared model, not two of each.
            EXPECT_EQ(before + 3, g_liveModels.load());
        }
        // The first instance's main model and the shared one.
        EXPECT_EQ(before + 2, g_liveModels.load());
    }
    // The shared model goes with the last instance that used it.
    EXPECT_EQ(before, g_liveModels.load());
}

TEST_F(PluginModelFixture, GlobalModelPersists)
{
    struct Case
    {
        const char* label;
        const char* text;
        const char* file;
        const char* objectName;
    };
    const Case cases[] = {
        {"named", "name=prefs\n", "prefs.xml", "prefs"},
        {"unnamed", "\n", "global.model.xml", "global.model"},
        // A name that would leave the settings folder is not used.
        {"escaping name", "name=../x\n", "global.model.xml", "global.model"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        WriteModel("global.model", c.text);
        {
            CAudioPluginModel model(loader, nullptr);
            model.SetConnections(&connections);
            auto* global = static_cast<CFakeSkinModel*>(model.GetGlobalModel());
            ASSERT_NE(nullptr, global);
            // Set through SetValue, so the change is announced. The scope then ends, and the
            // settings file must exist once the instance is gone.
            global->SetValue(42);
        }
        const std::string path = SettingsFile(c.file);
        Orvex::Serialization::CXmlDataObject saved("Global", 0);
        ASSERT_TRUE(saved.LoadFile(path.c_str())) << path;
        // A bare fake, used only to read the saved object on the test's own thread. This adds that
        // thread to the log, which does not matter because this test never looks at the log.
        CFakeSkinModel reader(loader.threads);
        EXPECT_TRUE(saved.ReadObject(c.objectName, reader));
        EXPECT_EQ(42, reader.value);

        // The next instance reads the values back.
        CAudioPluginModel again(loader, nullptr);
        again.SetConnections(&connections);
        EXPECT_EQ(42, static_cast<CFakeSkinModel*>(again.GetGlobalModel())->value);
        // The last two cases share global.model.xml, so each case removes its file before the next
        // one looks for it.
        std::filesystem::remove(path);
    }
    // "../x" with the ending ".xml" would lead one level above the settings folder, to this path,
    // if the name had been used.
    EXPECT_FALSE(std::filesystem::exists(temp / "config/x.xml"));
}

TEST_F(PluginModelFixture, MarkupErrorLeavesThatModelAbsent)
{
    // The fake loader returns true for this file, so the logged error is all that can tell the
    // model to drop it. The shared model is loaded on its own and must not be affected.
    WriteModel("model.model", "error\n");
    WriteModel("shared.model", "value=1\n");
    CAudioPluginModel model(loader, nullptr);
    model.SetConnections(&connections);
    EXPECT_EQ(nullptr, model.GetModel());
    EXPECT_NE(nullptr, model.GetSharedModel());
    // With no main model to ask, the answer is "enabled". The call after it checks only that
    // setting the state without a main model does no harm.
    EXPECT_TRUE(model.IsEnabled());
    model.SetEnabled(false);
}

TEST_F(PluginModelFixture, EveryOperationOnTheModelThread)
{
    WriteModel("model.model", "value=1\n");
    WriteModel("shared.model", "\n");
    WriteModel("global.model", "\n");
    std::uint32_t modelThread = 0;
    {
        CAudioPluginModel model(loader, nullptr);
        model.SetConnections(&connections);
        model.SetEnabled(false);
        EXPECT_FALSE(model.IsEnabled());
        Orvex::Serialization::CMemDataObject state;
        model.SerializeTo(state);
        model.DeSerializeFrom(state);
        // Read before the models are unloaded and kept outside the scope, because the comparison
        // comes after the instance is gone.
        modelThread = model.GetModelThread()->GetLoopThreadId();
        model.SetConnections(nullptr);
        EXPECT_EQ(nullptr, model.GetModel());
        // Disconnecting also empties the model's own copy of the record, so the host kind no
        // longer reads "Test".
        EXPECT_STREQ("", model.GetConnectionsRecord().GetHostKindName());
    }
    ASSERT_NE(0u, modelThread);
    EXPECT_NE(Orvex::System::CThread::GetCurrentThreadId(), modelThread);
    // Checked after the scope so that the destructors are in the log as well. The set must hold
    // exactly one thread, so a single call from any other would fail the test.
    EXPECT_EQ(std::set<std::uint32_t>{modelThread}, loader.threads.threads);
}

TEST_F(PluginModelFixture, EnabledChangesAreForwarded)
{
    WriteModel("model.model", "\n");
    CAudioPluginModel model(loader, nullptr);
    model.SetConnections(&connections);
    struct CCounter
    {
        int count = 0;
        void Add() { ++count; }
    } counter;
    Orvex::Core::TCommand<CCounter> command(&counter, &CCounter::Add);
    model.GetEnabledChangedEvent().Connect(command);
    model.SetEnabled(false);
    // Repeats the current state, so it must not raise the event again: two calls, one
    // notification.
    model.SetEnabled(false);
    EXPECT_EQ(1, counter.count);
    // The counter and the command are destroyed before the model, so they are disconnected while
    // they still exist.
    model.GetEnabledChangedEvent().DisconnectAll(&command);
}


// The host loads and unloads the models while the GUI asks and sets the
// enabled state: the main model is looked at only where it comes and goes.
TEST_F(PluginModelFixture, EnabledStateFromAnotherThreadWhileTheModelsComeAndGo)
{
    WriteModel("model.model", "\n");
    CAudioPluginModel model(loader, nullptr);
    std::atomic<bool> done{false};
    std::thread gui([&] {
        // Switches between off and on until told to stop. The answer of IsEnabled is not checked,
        // since it depends on whether a model is loaded at that moment; what counts is that the
        // calls get through.
        for (bool enabled = false; !done.load(); enabled = !enabled)
        {
            model.SetEnabled(enabled);
            model.IsEnabled();
        }
    });
    // Each round loads a main model and drops it again, which gives the other thread 200 chances
    // to meet a model that is just coming or going.
    for (int i = 0; i < 200; ++i)
    {
        model.SetConnections(&connections);
        model.SetConnections(nullptr);
    }
    done = true;
    gui.join();
    EXPECT_EQ(nullptr, model.GetModel());
    // No main model is left, so the answer is true whatever the other thread set last.
    EXPECT_TRUE(model.IsEnabled());
}

} // namespace
