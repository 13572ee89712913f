/*
 * Checks in what order a skin model calls the things attached to it. Recording doubles for links,
 * proxies, connections and script engines append short texts to one shared log, and a test
 * compares that log with an exact sequence, clearing it before the step it looks at. Other tests
 * count event firings or compare parameter values after a save and a load. The log is declared
 * first, then the doubles, then the model, so that destruction runs the other way round and late
 * calls still find their targets.
 */
#include "Orvex/AppEngine/SkinModel/CSkinModel.h"

#include "Orvex/AppEngine/SkinModel/CModelState.h"
#include "Orvex/AppEngine/SkinModel/IAppScriptEngine.h"
#include "Orvex/AppEngine/SkinModel/IAppScriptEngineFactory.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/IDisconnectAndPause.h"
#include "Orvex/DataModel/IProxyValueUpdate.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/MemDataTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Orvex::AppEngine::CSkinModel;
namespace Objects = Orvex::DataModel::Objects;
using Log = std::vector<std::string>;

// Pausing and resuming arrive as one call with a flag; they are logged as different words so that
// a test can tell them apart.
class CRecordingLink : public Orvex::DataModel::IDisconnectAndPause
{
public:
    CRecordingLink(Log& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void Pause(bool paused) override { m_log.push_back(m_name + (paused ? " pause" : " resume")); }
    void Disconnect() override { m_log.push_back(m_name + " disconnect"); }

private:
    // Borrowed: the log has to outlive this object, because calls may still arrive while the model
    // is being destroyed.
    Log& m_log;
    std::string m_name;
};

// A refresh and a change of activity are logged separately. Enabling the model shows up as
// "update", while SetProxiesActive shows up as "active" or "inactive".
class CRecordingProxy : public Orvex::DataModel::IProxyValueUpdate
{
public:
    CRecordingProxy(Log& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void Update() override { m_log.push_back(m_name + " update"); }
    void SetUpdatesEnabled(bool enabled) override { m_log.push_back(m_name + (enabled ? " active" : " inactive")); }

private:
    Log& m_log;
    std::string m_name;
};

// Logs its destruction as well as its disconnection, so that cutting a connection and deleting it
// can be told apart.
class CRecordingConnection : public Orvex::Core::IDisconnect
{
public:
    CRecordingConnection(Log& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    ~CRecordingConnection() override { m_log.push_back(m_name + " destroyed"); }
    void Disconnect() override { m_log.push_back(m_name + " disconnect"); }

private:
    Log& m_log;
    std::string m_name;
};

// Writes the model's flag to the log each time the enabled event fires.
struct SEnabledProbe
{
    CSkinModel* model;
    Log* log;
    void Record() { log->push_back(model->IsEnabled() ? "event enabled" : "event disabled"); }
};

// The build steps report success without doing anything, and just the disconnection is logged.
class CFakeEngine : public Orvex::AppEngine::IAppScriptEngine
{
public:
    explicit CFakeEngine(Log& log) : m_log(log) {}
    void Disconnect() override { m_log.push_back("engine disconnect"); }
    bool SetObjectClass(const char*, const char*) override { return true; }
    bool PreCompile(const Orvex::Runtime::IConstDynamicObjectsDictionary&, Orvex::Core::IMessageLog*) override
    {
        return true;
    }
    bool BuildScriptModel(const Orvex::Runtime::IConstDynamicObjectsDictionary&) override { return true; }
    bool AddSectionFromFile(const char*, Orvex::Core::IMessageLog*) override { return true; }
    bool AddSectionFromMemory(const char*, const char*, Orvex::Core::IMessageLog*, int) override { return true; }
    bool RequireNamespace(const char*) override { return true; }
    Orvex::Core::ICommand* AddScriptFunction(const char*, const char*, const char*, int) override { return nullptr; }
    bool Build(Orvex::Core::IMessageLog*) override { return true; }

private:
    Log& m_log;
};

// Fails the first creation, then makes engines.
class CFlakyEngineFactory : public Orvex::AppEngine::IAppScriptEngineFactory
{
public:
    explicit CFlakyEngineFactory(Log& log) : m_log(log) {}
    Orvex::AppEngine::IAppScriptEngine* CreateScriptEngine() override
    {
        // Raised before it is tested, so call 1 yields null and call 2 and later ones yield a new
        // engine.
        ++calls;
        return calls == 1 ? nullptr : new CFakeEngine(m_log);
    }
    int calls = 0;

private:
    Log& m_log;
};

// The event falls inside the time the links are running: after they resume on the way up, before
// they pause on the way down. The flag has already changed by then, as the probe reads false while
// the link is still running.
TEST(SkinModelLifecycle, EnablingRefreshesResumesThenAnnouncesAndDisablingAnnouncesThenPauses)
{
    Log log;
    // Declared first: the model disconnects its links when destroyed.
    CRecordingLink link(log, "link");
    CRecordingProxy proxy(log, "proxy");
    CSkinModel model(nullptr, nullptr);
    SEnabledProbe probe{&model, &log};
    Orvex::Core::TCommand<SEnabledProbe> onEnabled(&probe, &SEnabledProbe::Record);
    model.GetEnabledChangedEvent().Connect(onEnabled);
    EXPECT_FALSE(model.IsEnabled());
    model.AddLink(&link, false);
    // Adding a proxy to a disabled model calls nothing on it, so the link's pause stays the only
    // entry.
    model.AddProxy(&proxy);
    EXPECT_EQ(log, (Log{"link pause"})) << "a link added while disabled is paused at once";

    log.clear();
    model.SetEnabled(true);
    // The model is already enabled, so this repeat adds nothing and three entries are expected,
    // not six.
    model.SetEnabled(true);
    EXPECT_EQ(log, (Log{"proxy update", "link resume", "event enabled"}));

    log.clear();
    model.SetEnabled(false);
    EXPECT_EQ(log, (Log{"event disabled", "link pause"}));

    log.clear();
    // Proxies can be switched while the model is disabled; neither the links nor the enabled event
    // take part.
    model.SetProxiesActive(false);
    EXPECT_EQ(log, (Log{"proxy inactive"}));
    // The command was declared after the model and dies before it, so it is taken off the event
    // while both still exist.
    model.GetEnabledChangedEvent().DisconnectAll(&onEnabled);
}

// Disconnecting disables the model first, which is why a pause heads the log. The connections
// follow in the order they were added, and the links come last.
TEST(SkinModelLifecycle, DisconnectAllCutsConnectionsThenLinksAndClearDestroysOwnedOnes)
{
    Log log;
    {
        // The inner scope destroys the model and the doubles while the log lives on, so the final
        // check can read what their destructors wrote.
        CRecordingConnection kept(log, "kept");
        CRecordingConnection removed(log, "removed");
        CRecordingLink link(log, "link");
        CSkinModel model(nullptr, nullptr);
        // Passing true hands the connection to the model, which deletes it at Clear. The two stack
        // objects are passed with false and must not be deleted.
        model.AddConnection(new CRecordingConnection(log, "owned"), true);
        model.AddConnection(&kept, false);
        model.AddConnection(&removed, false);
        // After this the model no longer knows the connection, so it has to be missing from the
        // disconnect sequence below.
        model.RemoveConnection(&removed);
        model.AddLink(&link, false);
        model.SetEnabled(true);
        log.clear();

        model.DisconnectAll();
        EXPECT_FALSE(model.IsEnabled());
        EXPECT_EQ(log, (Log{"link pause", "owned disconnect", "kept disconnect", "link disconnect"}));

        log.clear();
        // The model is already disabled and has nothing left to cut, so not even a pause is
        // logged. The owned connection still exists until Clear.
        model.DisconnectAll();
        EXPECT_TRUE(log.empty()) << "the lists were emptied";
        model.Clear();
        EXPECT_EQ(log, (Log{"owned destroyed"}));
        log.clear();
    }
    // Locals die in reverse order: the model, the link, which logs nothing on destruction, then
    // removed and kept. A deletion by the model would show up as a further entry.
    EXPECT_EQ(log, (Log{"removed destroyed", "kept destroyed"})) << "the model destroys only what it owns";
}

TEST(SkinModelLifecycle, FailedEngineCreationIsRetriedAndFindNeverCreates)
{
    Log log;
    CFlakyEngineFactory factory(log);
    CSkinModel model(nullptr, nullptr);
    EXPECT_EQ(model.GetScriptEngine(), nullptr) << "no factory";
    EXPECT_EQ(model.SetScriptEngineFactory(&factory), nullptr);
    EXPECT_EQ(model.FindScriptEngine(), nullptr);
    // Neither setting the factory nor looking for an engine has asked it to create one.
    EXPECT_EQ(factory.calls, 0);

    // The failed creation is not remembered as a result, so the next call asks the factory again:
    // one failure and one success make two calls. From then on the stored engine is returned and
    // the count stays at 2.
    EXPECT_EQ(model.GetScriptEngine(), nullptr);
    Orvex::AppEngine::IAppScriptEngine* engine = model.GetScriptEngine();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(factory.calls, 2);
    EXPECT_EQ(model.GetScriptEngine(), engine);
    EXPECT_EQ(model.FindScriptEngine(), engine);
    EXPECT_EQ(factory.calls, 2);

    model.DisconnectAll();
    // The model was never enabled and has no links, so there is no pause and the engine's entry
    // stands alone.
    EXPECT_EQ(log, (Log{"engine disconnect"}));
    model.Clear();
    EXPECT_EQ(model.FindScriptEngine(), nullptr);
}

struct SCounter
{
    int count = 0;
    void Add() { ++count; }
};

TEST(SkinModelLifecycle, PersistentObjectsNotifyTheChangeEventsTheyWereAddedFor)
{
    Objects::CCaptureParam gain;
    Objects::CCaptureParam mix;
    // With a range of 0 to 1, the values 0.5 and 0.25 set below lie inside the limits, so each set
    // is a real change.
    gain.GetEditableInfo() = Objects::CParamInfo(Objects::kParamReal, 0.0, 1.0, 0.0);
    mix.GetEditableInfo() = Objects::CParamInfo(Objects::kParamReal, 0.0, 1.0, 0.0);
    CSkinModel model(nullptr, nullptr);
    ASSERT_TRUE(model.AddObject("gain", &gain, nullptr, 0));
    ASSERT_TRUE(model.AddObject("mix", &mix, nullptr, 0));
    SCounter persistent;
    SCounter flagged;
    Orvex::Core::TCommand<SCounter> onPersistent(&persistent, &SCounter::Add);
    Orvex::Core::TCommand<SCounter> onFlagged(&flagged, &SCounter::Add);
    model.GetPersistentChangeEvent().Connect(onPersistent);
    model.GetFlaggedPersistentChangeEvent().Connect(onFlagged);

    // An id must already be registered in the model before it can be made persistent.
    EXPECT_FALSE(model.AddPersistentObject("missing", nullptr, true));
    EXPECT_TRUE(model.AddPersistentObject("gain", nullptr, true));
    EXPECT_FALSE(model.AddPersistentObject("gain", nullptr, true)) << "already persistent";
    EXPECT_TRUE(model.AddPersistentObject("mix", nullptr, false));
    // gain was added with true, so both counters go to 1. mix was added with false, so its change
    // takes the first counter to 2 and leaves the flagged one at 1.
    gain.SetValue(0.5);
    EXPECT_EQ(persistent.count, 1);
    EXPECT_EQ(flagged.count, 1);
    mix.SetValue(0.5);
    EXPECT_EQ(persistent.count, 2);
    EXPECT_EQ(flagged.count, 1);

    EXPECT_TRUE(model.AddExposedObject("gain", nullptr));
    EXPECT_TRUE(model.AddExposedObject("gain", nullptr)) << "already exposed still succeeds";
    EXPECT_FALSE(model.AddExposedObject("missing", nullptr));

    // Removing the object also takes it out of the exposed and persistent dictionaries and stops
    // the watching, so the count stays at 2 when the value changes later.
    EXPECT_TRUE(model.RemoveObject("gain"));
    EXPECT_FALSE(model.RemoveObject("gain"));
    EXPECT_NE(model.FindObject("gain.value_changed"), nullptr) << "sub-objects stay";
    EXPECT_EQ(model.GetExposedObjectsDictionary().GetObject("gain"), nullptr);
    EXPECT_EQ(model.GetPersistentObjectsDictionary().GetObject("gain"), nullptr);
    gain.SetValue(0.25);
    EXPECT_EQ(persistent.count, 2) << "unwatched";
    model.GetPersistentChangeEvent().DisconnectAll(&onPersistent);
    model.GetFlaggedPersistentChangeEvent().DisconnectAll(&onFlagged);
}

TEST(SkinModelLifecycle, LoadStateKeepsTheEnabledStateAndRefreshesProxiesOnce)
{
    Log log;
    CRecordingProxy proxy(log, "proxy");
    Objects::CCaptureParam gain;
    gain.GetEditableInfo() = Objects::CParamInfo(Objects::kParamReal, 0.0, 1.0, 0.25);
    CSkinModel model(nullptr, nullptr);
    ASSERT_TRUE(model.AddObject("gain", &gain, nullptr, 0));
    ASSERT_TRUE(model.AddPersistentObject("gain", nullptr, false));
    model.AddProxy(&proxy);
    // Differs from the default of 0.25, so a restored value cannot be mistaken for a reset one.
    gain.SetValue(0.75);
    Orvex::AppEngine::CModelState saved;
    model.SaveState(saved, nullptr, false);

    gain.SetValue(0.5);
    // Loading into a disabled model restores the value but leaves the proxy alone and does not
    // enable the model.
    model.LoadState(saved);
    EXPECT_FALSE(model.IsEnabled());
    EXPECT_EQ(gain.GetValue(), 0.75);
    EXPECT_TRUE(log.empty());

    model.SetEnabled(true);
    // Enabling has itself logged a proxy update, so it is cleared away to leave just what the load
    // causes.
    log.clear();
    gain.SetValue(0.5);
    model.LoadState(saved);
    EXPECT_TRUE(model.IsEnabled());
    EXPECT_EQ(gain.GetValue(), 0.75);
    EXPECT_EQ(log, (Log{"proxy update"}));
}

TEST(SkinModelLifecycle, StreamWithoutStateResetsAFullReadAndKeepsAnIncrementalOne)
{
    Objects::CCaptureParam gain;
    gain.GetEditableInfo() = Objects::CParamInfo(Objects::kParamReal, 0.0, 1.0, 0.25);
    CSkinModel model(nullptr, nullptr);
    ASSERT_TRUE(model.AddObject("gain", &gain, nullptr, 0));
    ASSERT_TRUE(model.AddPersistentObject("gain", nullptr, false));
    const Orvex::Serialization::CMemDataObject empty;

    gain.SetValue(0.75);
    // Both this read and the next find no state and return false. They differ in their effect: the
    // incremental one leaves 0.75 as it is, the full one puts the default of 0.25 back.
    EXPECT_FALSE(model.DeSerializeFrom(OrvexTests::MemData::CIncrementalView(empty)));
    EXPECT_EQ(gain.GetValue(), 0.75);
    EXPECT_FALSE(model.DeSerializeFrom(empty));
    EXPECT_EQ(gain.GetValue(), 0.25);

    gain.SetValue(0.5);
    Orvex::Serialization::CMemDataObject saved;
    ASSERT_TRUE(model.SerializeTo(saved));
    // Neither the saved 0.5 nor the default 0.25, so reading 0.5 afterwards proves that the stream
    // was applied.
    gain.SetValue(0.0);
    EXPECT_TRUE(model.DeSerializeFrom(saved));
    EXPECT_EQ(gain.GetValue(), 0.5);
}

} // namespace
