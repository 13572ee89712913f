// The scripting filter inside the plug-in internals, driven in the
// processor's block order from a thread of its own, while another thread
// holds the filter's engine guard (a load, a latency query, a guarded
// command) with its script implementation held at a gate.
#include "Filters/CHalvaneFilter.h"

#include "Filters/CStubScriptImpl.h"
#include "Filters/FilterTestFolders.h"
#include "Filters/InternalsBlocks.h"
#include "Orvex/Audio/DSP/CFilterProperties.h"
#include "Orvex/Audio/DSP/FilterProcessData.h"
#include "Orvex/Audio/Support/OfflinePluginDriver.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/TScopedLock.h"
#include "Support/ScopedAllocationCounter.h"
#include "Support/TimerTestDoubles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace
{

using PluginsFilters::CHalvaneFilter;
namespace DSP = Orvex::Audio::DSP;
namespace Plugin = Orvex::Audio::Plugin;

// A block that takes longer than this waited for something: far above any
// block on a loaded machine.
constexpr auto kBlockBound = std::chrono::seconds(5);
// How long a gate waits for a thread to arrive, and holds it at most (well
// past the block bound, so that a waiting block cannot end by a gate giving
// up first).
constexpr auto kGateBound = std::chrono::seconds(30);

// A point where a thread can be held: it reports its arrival and waits until
// the gate opens, at most kGateBound, so a test that fails early never leaves
// it stuck.
class CGate
{
public:
    void Close()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = false;
        m_arrived = false;
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    void Pass()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_arrived = true;
        m_changed.notify_all();
        m_changed.wait_for(lock, kGateBound, [this] { return m_open; });
    }
    bool WaitArrival()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, kGateBound, [this] { return m_arrived; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = true;
    bool m_arrived = false;
};

// What every script implementation of one filter shares with the test.
struct ScriptRecord
{
    CGate load;
    CGate latency;
    CGate command;
    // Script input parameter 0 as the script last saw it.
    std::atomic<double> seen{NAN};
    std::atomic<int> loads{0};
    // The threads that last ran a load, an input update, a block, an output
    // pass, an output string read and a latency query.
    std::atomic<std::thread::id> loadThread{};
    std::atomic<std::thread::id> inputsThread{};
    std::atomic<std::thread::id> blockThread{};
    std::atomic<std::thread::id> outputThread{};
    std::atomic<std::thread::id> stringsThread{};
    std::atomic<std::thread::id> latencyThread{};
    // Read by the implementations made after they are set.
    std::string outputText = "first text";
    std::int32_t outputMaxLength = 0;

    void OpenAll()
    {
        load.Open();
        latency.Open();
        command.Open();
    }
};

// Script code (loads and the waiting callers' calls run on the filter's
// worker; blocks, output passes and queries on the thread that makes them)
// with one input parameter and one output string, whose load and latency
// query wait at the record's gates.
// It wants no silent input, so silent blocks are skipped.
class CGatedImpl : public Halvane::Testing::CStubScriptImpl
{
public:
    CGatedImpl(ScriptRecord& record, const CHalvaneFilter::ScriptMetadata& metadata)
        : m_record(record), m_metadata(metadata), m_text(record.outputText), m_maxLength(record.outputMaxLength)
    {
    }
    bool Load(const char*, Orvex::Core::IMessageLog&) override
    {
        m_record.load.Pass();
        ++m_record.loads;
        m_record.loadThread.store(std::this_thread::get_id());
        return true;
    }
    bool HasProcessBlock() const override { return true; }
    bool HasGetLatency() const override { return true; }
    bool HasComputeOutputData() const override { return true; }
    bool HasWantSilence() const override { return true; }
    std::int32_t GetInputParametersCount() const override { return 1; }
    std::int32_t GetOutputStringsCount() const override { return 1; }
    bool HasOutputStrings() const override { return true; }
    bool GetOutputString(std::int32_t index, const char*& text) const override
    {
        m_record.stringsThread.store(std::this_thread::get_id());
        text = m_text.c_str();
        return index == 0;
    }
    bool GetOutputStringMaxLength(std::int32_t index, std::int32_t& length) const override
    {
        length = m_maxLength;
        return index == 0;
    }
    bool UpdateInputs() override
    {
        m_record.inputsThread.store(std::this_thread::get_id());
        return See();
    }
    bool getLatency(std::int32_t& samples) override
    {
        m_record.latency.Pass();
        m_record.latencyThread.store(std::this_thread::get_id());
        samples = 5;
        return true;
    }
    bool wantSilence(bool& silence) override
    {
        silence = false;
        return true;
    }
    bool computeOutputData() override
    {
        m_record.outputThread.store(std::this_thread::get_id());
        return true;
    }
    bool processBlock(const DSP::FilterProcessData&) override
    {
        m_record.blockThread.store(std::this_thread::get_id());
        return See();
    }

private:
    bool See()
    {
        if (m_metadata.inputParamValues != nullptr)
            m_record.seen.store(m_metadata.inputParamValues[0]);
        return true;
    }

    ScriptRecord& m_record;
    const CHalvaneFilter::ScriptMetadata& m_metadata;
    std::string m_text;
    std::int32_t m_maxLength;
};

class CGatedFilter : public CHalvaneFilter
{
public:
    CGatedFilter(const FilterSetup& setup, ScriptRecord& record) : CHalvaneFilter(setup, 0, 0), m_record(record) {}

protected:
    IDSPScriptImpl* CreateScriptImpl(const char*) override { return new CGatedImpl(m_record, GetScriptMetadata()); }

private:
    ScriptRecord& m_record;
};

// A command held at the record's command gate.
class CGatedCommand : public Orvex::Core::ICommand
{
public:
    explicit CGatedCommand(CGate& gate) : m_gate(gate) {}
    void Execute() override { m_gate.Pass(); }

private:
    CGate& m_gate;
};

struct CNothing : Orvex::Core::ICommand
{
    void Execute() override {}
};

enum class Holder
{
    kBlockReload,
    kRequestedLoad,
    kLatencyQuery,
    kGuardedCommand
};

enum class BlockKind
{
    kPlain,
    kSilent,
    kBypassed,
    kOutputRefresh
};

const char* Name(Holder holder)
{
    switch (holder)
    {
    case Holder::kBlockReload: return "a reload a block started";
    case Holder::kRequestedLoad: return "a load another thread requested";
    case Holder::kLatencyQuery: return "a latency query";
    case Holder::kGuardedCommand: return "a guarded command";
    }
    return "";
}

const char* Name(BlockKind kind)
{
    switch (kind)
    {
    case BlockKind::kPlain: return "plain block";
    case BlockKind::kSilent: return "silent block";
    case BlockKind::kBypassed: return "bypassed block";
    case BlockKind::kOutputRefresh: return "block with an output refresh";
    }
    return "";
}

class CHalvaneFilterThreadingTest : public Halvane::Testing::FilterFoldersTest
{
protected:
    // Host parameter 0 is "Bypass"; then the filter's, "Reload" first and
    // script parameter 0 after the reserved ones.
    static constexpr std::int32_t kBypass = 0;
    static constexpr std::int32_t kReload = 1;
    static constexpr std::int32_t kScriptParam0 = 1 + CHalvaneFilter::kReservedParamsCount;
    static constexpr std::int32_t kBlock = 64;

    ~CHalvaneFilterThreadingTest() override
    {
        // Nothing may stay held while the instance goes.
        record.OpenAll();
        if (internals)
            internals->Shutdown();
    }

    // The instance, set up: its first property set loads the script.
    void Build()
    {
        CHalvaneFilter::FilterSetup setup;
        setup.scriptsFolder = (Temp() / "factory").c_str();
        setup.defaultScriptName = "gated.cxx";
        setup.enableMeters = false;
        filter = new CGatedFilter(setup, record);
        settings = std::make_unique<OrvexTest::Audio::CDriverSettings>(nullptr, (Temp() / "bin/Gated.so").c_str());
        Plugin::PluginDefinition definition;
        definition.filter = filter;
        internals = std::make_unique<Plugin::CAudioPluginInternalsBase>(definition, *settings, "App", &timers);
        hostInputs = std::make_unique<OrvexTest::Audio::CHostParams>(internals->GetInputParamsInfos());
        hostOutputs = std::make_unique<OrvexTest::Audio::CHostParams>(internals->GetOutputParamsInfos());
        internals->FillGUIConnections(hostInputs.get(), hostOutputs.get(), nullptr, nullptr);
        m_inputs = OrvexTest::Audio::MakeStreams(2, kBlock, [](std::int32_t, std::int32_t k) { return 0.01 * k; });
        m_outputs = OrvexTest::Audio::MakeZeroStreams(2, kBlock);
        Halvane::Testing::PrepareStereoProcessing(*internals, kBlock);
        // The first block hands the filter the whole set again, and a
        // "Script File" text that names the script through a folder macro
        // differs from the resolved path: it loads once more.
        Block();
        Settle();
        Block(false, true);
        ASSERT_FALSE(filter->IsLoading());
        ASSERT_TRUE(filter->IsInitialized());
    }

    // Waits for whatever the worker runs.
    void Settle()
    {
        CNothing nothing;
        filter->RunGuarded(nothing);
    }

    void SetParam(std::int32_t index, double value)
    {
        Orvex::Core::TScopedLock<Orvex::System::CCriticalSection> lock(internals->GetParametersLock());
        (*hostInputs)[index].SetValue(value);
    }

    // One block in the processor's order; `refresh` runs the output update.
    void Block(bool silent = false, bool refresh = false)
    {
        Halvane::Testing::RunProcessorBlock(*internals, silent ? nullptr : m_inputs.get(), m_outputs.get(), kBlock,
                                            refresh);
    }

    void Block(BlockKind kind)
    {
        Block(kind == BlockKind::kSilent, kind == BlockKind::kOutputRefresh);
    }

    // Runs a block on an audio thread of its own; false when it has not ended
    // within the bound (the gates are then opened so that it can). Counts
    // what that thread allocates in the block.
    bool BlockEnds(BlockKind kind, long& allocations)
    {
        auto block = std::async(std::launch::async, [this, kind, &allocations] {
            OrvexTest::CThreadAllocationCounter counter;
            Block(kind);
            counter.Stop();
            allocations = counter.Count();
        });
        const bool ended = block.wait_for(kBlockBound) == std::future_status::ready;
        if (!ended)
            record.OpenAll();
        block.get();
        return ended;
    }

    // Bypass on, with its crossfade over.
    void BypassFully()
    {
        SetParam(kBypass, 1.0);
        Block();
        for (int i = 0; i < 1000 && internals->GetBypassManager().IsFading(); ++i)
            Block();
        ASSERT_TRUE(internals->GetBypassManager().IsBypassed());
        ASSERT_FALSE(internals->GetBypassManager().IsFading());
    }

    // Starts `holder` and returns once it holds the guard with the script at
    // its gate; the returned function lets it go and waits for it.
    std::function<void()> Hold(Holder holder)
    {
        switch (holder)
        {
        case Holder::kBlockReload:
        {
            record.load.Close();
            SetParam(kReload, 1.0);
            Block();
            EXPECT_TRUE(record.load.WaitArrival());
            return [this] {
                record.load.Open();
                Settle();
            };
        }
        case Holder::kRequestedLoad: return HoldOnThread(record.load, [this] {
                filter->RequestLoad((Temp() / "factory/gated.cxx").c_str(), true);
            });
        case Holder::kLatencyQuery: return HoldOnThread(record.latency, [this] { filter->GetLatency(); });
        case Holder::kGuardedCommand: return HoldOnThread(record.command, [this] {
                CGatedCommand command(record.command);
                filter->RunGuarded(command);
            });
        }
        return [] {};
    }

    std::function<void()> HoldOnThread(CGate& gate, std::function<void()> work)
    {
        gate.Close();
        auto done = std::make_shared<std::future<void>>(std::async(std::launch::async, std::move(work)));
        EXPECT_TRUE(gate.WaitArrival());
        return [&gate, done] {
            gate.Open();
            done->get();
        };
    }

    // Holds the log's file lock on a thread of its own, as the worker's file
    // work does while it writes; the returned function lets it go.
    std::function<void()> HoldLogFile(CGate& gate)
    {
        return HoldOnThread(gate, [this, &gate] {
            const auto file = filter->GetLog().HoldFile();
            gate.Pass();
        });
    }

    std::string ScriptOutputString() const
    {
        const std::int32_t first = filter->GetOutputPositions().firstScriptOutputString;
        const char* text = internals->GetOutputStrings().GetAt(first)->GetValue();
        return text != nullptr ? text : "";
    }

    ScriptRecord record;
    OrvexTest::CManualTimerProvider timers;
    std::unique_ptr<OrvexTest::Audio::CDriverSettings> settings;
    CGatedFilter* filter = nullptr;
    std::unique_ptr<Plugin::CAudioPluginInternalsBase> internals;
    std::unique_ptr<OrvexTest::Audio::CHostParams> hostInputs;
    std::unique_ptr<OrvexTest::Audio::CHostParams> hostOutputs;

private:
    std::unique_ptr<Orvex::Audio::CAudioData> m_inputs;
    std::unique_ptr<Orvex::Audio::CAudioData> m_outputs;
};

// Every kind of block ends while the guard is held, allocating nothing, and a
// parameter moved in it reaches the script once the guard is free, without
// moving again.
// A block's script calls, the input update of a parameter moved in it among
// them, run on the thread that called Process; the load ran on the worker.
TEST_F(CHalvaneFilterThreadingTest, BlockCallsRunOnTheCallingThreadAndLoadsOnTheWorker)
{
    Build();
    SetParam(kScriptParam0, 0.75);
    auto block = std::async(std::launch::async, [this] {
        Block();
        return std::this_thread::get_id();
    });
    ASSERT_EQ(std::future_status::ready, block.wait_for(kBlockBound));
    const std::thread::id audio = block.get();
    EXPECT_EQ(audio, record.blockThread.load());
    EXPECT_EQ(audio, record.inputsThread.load());
    EXPECT_NE(audio, record.loadThread.load());
    EXPECT_NE(std::this_thread::get_id(), record.loadThread.load());
}

// An output refresh at the end of a block and the queries a player makes in
// its block run the script's calls on the audio thread itself: nothing is
// handed to the worker and waited for, and nothing is allocated.
TEST_F(CHalvaneFilterThreadingTest, OutputRefreshesAndQueriesRunOnTheCallingThreadWithoutAllocating)
{
    Build();
    long allocations = 0;
    auto audio = std::async(std::launch::async, [this, &allocations] {
        // The first refresh after a load publishes the new counts and texts.
        Block(false, true);
        OrvexTest::CThreadAllocationCounter counter;
        for (int i = 0; i < 4; ++i)
        {
            Block(false, true);
            // A silent block asks the script whether it wants silence.
            Block(true, true);
            filter->GetLatency();
            filter->GetTailSize();
        }
        counter.Stop();
        allocations = counter.Count();
        return std::this_thread::get_id();
    });
    ASSERT_EQ(std::future_status::ready, audio.wait_for(kBlockBound));
    const std::thread::id thread = audio.get();
    EXPECT_EQ(thread, record.outputThread.load());
    EXPECT_EQ(thread, record.stringsThread.load());
    EXPECT_EQ(thread, record.latencyThread.load());
    if (OrvexTest::AllocationCountingAvailable())
    {
        EXPECT_EQ(0, allocations) << "the audio thread allocated";
    }
}

// The log's file work is the worker's: a refresh block neither waits for the
// log's file lock (held here as a writer on another thread holds it while it
// writes the file) nor writes the audio thread's waiting messages or flushes
// the file itself; the worker brings them to the log afterwards.
TEST_F(CHalvaneFilterThreadingTest, RefreshBlocksLeaveTheLogsFileWorkToTheWorker)
{
    Build();
    PluginsFilters::CHalvaneFilterLog& log = filter->GetLog();
    log.LogMessage(1, "Warning: written before", 0);
    Block(false, true);
    for (const char* text : {"Warning: from the audio thread", "Information: last from the audio thread"})
        ASSERT_TRUE(log.LogFromAudioThread(1, text));
    ASSERT_TRUE(log.NeedsHousekeeping());

    CGate logHeld;
    const std::function<void()> release = HoldLogFile(logHeld);
    long allocations = 0;
    auto audio = std::async(std::launch::async, [this, &allocations] {
        OrvexTest::CThreadAllocationCounter counter;
        for (int i = 0; i < 4; ++i)
            Block(false, true);
        counter.Stop();
        allocations = counter.Count();
    });
    const bool ended = audio.wait_for(kBlockBound) == std::future_status::ready;
    release();
    audio.get();
    EXPECT_TRUE(ended) << "a refresh block waited for the log";
    if (OrvexTest::AllocationCountingAvailable())
    {
        EXPECT_EQ(0, allocations) << "the audio thread wrote to the log";
    }
    // The status saw the warning logged before the blocks, without the lock.
    EXPECT_EQ(1.0, filter->GetPrivateOutputParamsValues().GetValue(0));

    // A later refresh posts again when the first post found the lock held.
    const auto deadline = std::chrono::steady_clock::now() + kBlockBound;
    while (log.NeedsHousekeeping() && std::chrono::steady_clock::now() < deadline)
    {
        Block(false, true);
        std::this_thread::yield();
    }
    EXPECT_FALSE(log.NeedsHousekeeping());
    EXPECT_STREQ("Information: last from the audio thread", log.GetLastMessage().GetString());
    EXPECT_FALSE(log.HasUnflushedOutput());
}

// The refresh right after a load shows the load's own message, also while
// the file work that the refresh's output pass posted to the worker (or any
// other) holds the log's file lock.
TEST_F(CHalvaneFilterThreadingTest, TheRefreshAfterALoadShowsTheLoadsMessageWhileTheFileIsBusy)
{
    Build();
    PluginsFilters::CHalvaneFilterLog& log = filter->GetLog();
    const auto status = [this] {
        const char* text = internals->GetOutputStrings().GetAt(0)->GetValue();
        return std::string(text != nullptr ? text : "");
    };
    log.LogMessage(1, "Warning: before the reload", 0);
    Block(false, true);
    ASSERT_EQ("Warning: before the reload", status());

    SetParam(kReload, 1.0);
    Block();
    Settle();
    ASSERT_FALSE(filter->IsLoading());

    CGate fileHeld;
    const std::function<void()> release = HoldLogFile(fileHeld);
    auto audio = std::async(std::launch::async, [this] { Block(false, true); });
    const bool ended = audio.wait_for(kBlockBound) == std::future_status::ready;
    release();
    audio.get();
    ASSERT_TRUE(ended) << "a refresh block waited for the log";
    EXPECT_EQ("Script successfully loaded", status());
}

TEST_F(CHalvaneFilterThreadingTest, BlocksEndWhileTheGuardIsHeldAndTheirChangesReachTheScriptLater)
{
    for (const Holder holder :
         {Holder::kBlockReload, Holder::kRequestedLoad, Holder::kLatencyQuery, Holder::kGuardedCommand})
        for (const BlockKind kind :
             {BlockKind::kPlain, BlockKind::kSilent, BlockKind::kBypassed, BlockKind::kOutputRefresh})
        {
            SCOPED_TRACE(std::string(Name(kind)) + " during " + Name(holder));
            if (internals)
                internals->Shutdown();
            internals.reset();
            record.seen.store(NAN);
            Build();
            ASSERT_TRUE(filter->IsScriptOk());
            Block(true);
            ASSERT_NEAR(0.0, record.seen.load(), 1e-12) << "the script runs";
            if (kind == BlockKind::kBypassed)
                BypassFully();

            const auto release = Hold(holder);
            SetParam(kScriptParam0, 42.0);
            long allocations = 0;
            const bool ended = BlockEnds(kind, allocations);
            release();
            EXPECT_TRUE(ended) << "the block waited for the guard";
            if (OrvexTest::AllocationCountingAvailable())
            {
                EXPECT_EQ(0, allocations) << "the block allocated";
            }

            // The next blocks carry no change; the value still arrives.
            Block(kind);
            Block(kind);
            EXPECT_NEAR(0.42, record.seen.load(), 1e-6);
        }
}

// A reload under a reader of the output objects leaves the text it reads
// alone, also when the new script asks for a larger room (a reallocation
// under the reader would show under AddressSanitizer); the next output
// update publishes the new script's text in the room it declared.
TEST_F(CHalvaneFilterThreadingTest, OutputStringsReadUnderTheOutputsLockKeepTheirTextWhileAReloadRuns)
{
    for (const bool fromBlock : {true, false})
    {
        SCOPED_TRACE(fromBlock ? "a reload started by a block" : "a load requested by another thread");
        if (internals)
            internals->Shutdown();
        internals.reset();
        record.outputText = "first text";
        record.outputMaxLength = 0;
        Build();
        Block(false, true);
        ASSERT_EQ("first text", ScriptOutputString());

        const int loads = record.loads.load();
        record.outputText = "second text";
        record.outputMaxLength = 100000;
        Orvex::System::CCriticalSection& outputs = internals->GetOutputsLock();
        outputs.Lock();
        const std::int32_t first = filter->GetOutputPositions().firstScriptOutputString;
        const char* text = internals->GetOutputStrings().GetAt(first)->GetValue();
        if (fromBlock)
        {
            SetParam(kReload, 1.0);
            // On an audio thread: a reader holding the outputs lock never
            // runs blocks itself.
            std::async(std::launch::async, [this] { Block(); }).get();
            Settle();
        }
        else
            filter->RequestLoad((Temp() / "factory/gated.cxx").c_str(), true);
        EXPECT_EQ(loads + 1, record.loads.load());
        EXPECT_STREQ("first text", text);
        outputs.Unlock();

        Block(false, true);
        EXPECT_EQ("second text", ScriptOutputString());
        const auto& strings = filter->GetEditableOutputStringsValues().GetStorage();
        EXPECT_GE(strings[first].GetMaxLength(), 100000);
    }
}

// A clone taken while a block's reload runs on the worker copies the source
// after that load (ThreadSanitizer sees the copy racing the load otherwise).
TEST_F(CHalvaneFilterThreadingTest, CloneOfARunningFilterWaitsForItsLoad)
{
    Build();
    const int loads = record.loads.load();
    record.load.Close();
    SetParam(kReload, 1.0);
    Block();
    ASSERT_TRUE(record.load.WaitArrival());
    auto clone = std::async(std::launch::async, [this] { return std::unique_ptr<DSP::IFilter>(filter->Clone()); });
    record.load.Open();
    const std::unique_ptr<DSP::IFilter> cloned = clone.get();
    ASSERT_NE(nullptr, cloned);
    EXPECT_EQ(loads + 1, record.loads.load());
    EXPECT_TRUE(dynamic_cast<CHalvaneFilter&>(*cloned).IsScriptOk());
}

} // namespace
