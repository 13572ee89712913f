// The plug-in internals driven from several threads at once: the state-changed
// event, the work handed to the main thread around Shutdown, and the program
// changes on their way from the audio thread to the presets.
#include "Orvex/Audio/Plugin/CAudioPluginInternalsBase.h"

#include "Orvex/Audio/Plugin/CMIDIProgramChangeState.h"
#include "Orvex/Audio/Plugin/TMTRefCountCaptureObjectFactory.h"
#include "Orvex/Audio/Support/OfflinePluginDriver.h"
#include "Orvex/Audio/Support/PluginGUIDouble.h"
#include "Orvex/Audio/Support/PluginInternalsFixture.h"
#include "Orvex/System/CPausePoints.h"
#include "Orvex/System/GUI/CGuiTestThread.h"
#include "Orvex/System/PausePointControl.h"
#include "Support/TestSync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace
{

using Orvex::Audio::Plugin::CAudioPluginInternalsBase;
using Orvex::Audio::Plugin::CMIDIProgramChangeState;
using Orvex::Testing::CGuiTestThread;
using OrvexTest::Audio::COfflinePluginDriver;
using OrvexTest::Audio::CPluginGUIDouble;
using OrvexTest::Audio::PluginInternals;
namespace fs = std::filesystem;

// Counts from any thread.
struct CAtomicCounter : Orvex::Core::ICommand
{
    void Execute() override { ++runs; }
    std::atomic<int> runs{0};
};

// Two threads meet here before each step, so their next calls overlap.
class CSpinBarrier
{
public:
    explicit CSpinBarrier(int parties) : m_parties(parties) {}

    void Arrive()
    {
        const int round = m_round.load();
        if (m_waiting.fetch_add(1) + 1 == m_parties)
        {
            m_waiting.store(0);
            m_round.fetch_add(1);
            return;
        }
        while (m_round.load() == round)
            std::this_thread::yield();
    }

private:
    const int m_parties;
    std::atomic<int> m_waiting{0};
    std::atomic<int> m_round{0};
};

// Two gestures beginning together on one input object: one begin-capture per
// capture, one end-capture per release.
TEST(MTCaptureObjectThreads, TwoGesturesBeginningTogetherFireOneBegin)
{
    HalvaneTests::CWatchdog watchdog;
    Orvex::Audio::Plugin::CMTStringFactory text(Orvex::DataModel::Objects::CStringInfo("name"), nullptr);
    CAtomicCounter begun;
    CAtomicCounter ended;
    text.GetBeginCaptureEvent().Connect(begun);
    text.GetEndCaptureEvent().Connect(ended);
    constexpr int kCaptures = 100000;
    CSpinBarrier together(2);
    auto gesture = [&](bool releases) {
        for (int i = 0; i < kCaptures; ++i)
        {
            together.Arrive();
            text.BeginCapture();
            together.Arrive();
            if (releases)
                text.EndCapture();
        }
    };
    std::thread other(gesture, false);
    gesture(true);
    other.join();
    text.GetBeginCaptureEvent().DisconnectAll(&begun);
    text.GetEndCaptureEvent().DisconnectAll(&ended);
    EXPECT_EQ(begun.runs.load(), kCaptures);
    EXPECT_EQ(ended.runs.load(), kCaptures);
}

TEST_F(PluginInternals, ChangesFromTwoThreadsAreEachAnnouncedOnce)
{
    HalvaneTests::CWatchdog watchdog;
    COfflinePluginDriver::Options options;
    options.shape.strings = 2;
    CAudioPluginInternalsBase& internals = *Driver(options).internals;
    CAtomicCounter announced;
    internals.GetStateChangedEvent().Connect(announced);

    constexpr int kChangesPerThread = 20000;
    auto writer = [&internals](std::int32_t string) {
        auto& object = *internals.GetInputStrings().GetElement(string);
        for (int i = 0; i < kChangesPerThread; ++i)
        {
            object.SetValue(std::to_string(i).c_str());
            // The sweep of the instance's timer, which nothing ticks here.
            if (i % 1000 == 0)
                object.ReleaseRetiredItems();
        }
    };
    std::thread first(writer, 0);
    std::thread second(writer, 1);
    first.join();
    second.join();
    internals.GetStateChangedEvent().DisconnectAll(&announced);
    EXPECT_EQ(announced.runs.load(), 2 * kChangesPerThread);
}

// The processing lock: a thread that holds it takes it again (a set-up
// inside a block's hold), and set-ups on another thread take turns with the
// blocks, each waiting for the other.
TEST_F(PluginInternals, SetUpsOnAnotherThreadTakeTurnsWithTheBlocks)
{
    HalvaneTests::CWatchdog watchdog;
    COfflinePluginDriver& d = Driver();
    d.Setup(48000.0, 64);
    CAudioPluginInternalsBase& in = *d.internals;
    Orvex::Audio::DSP::ProcessingSetup setup;
    setup.maxBlockSize = 64;
    setup.paramSlotsCount = 2;
    in.BeginBlock();
    in.PrepareProcessing(48000.0, setup);
    in.EndBlock(0);

    constexpr int kSetups = 200;
    std::atomic<int> setups{0};
    std::thread host([&] {
        for (int i = 0; i < kSetups; ++i)
        {
            in.PrepareProcessing(48000.0, setup);
            ++setups;
        }
    });
    int blocks = 0;
    while (setups.load() < kSetups)
    {
        d.Block(64);
        ++blocks;
    }
    host.join();
    const int calls = d.filter->processCalls;
    d.Block(64);
    EXPECT_EQ(d.filter->processCalls, calls + 1);
    EXPECT_GT(blocks, 0);
}

// A GUI whose state loads can be held at their start, and which counts the
// loads that began, those that began once `shutDown` was set, and those
// that ended.
class CHeldLoadGUI : public CPluginGUIDouble
{
public:
    void DisableSkinModel() override
    {
        CPluginGUIDouble::DisableSkinModel();
        ++loadsBegun;
        if (shutDown.load())
            ++loadsAfterShutdown;
        if (!hold)
            return;
        entered.Set();
        release.Wait();
    }
    void EnableSkinModel() override
    {
        CPluginGUIDouble::EnableSkinModel();
        ++loadsEnded;
    }

    bool hold = true;
    HalvaneTests::CSignal entered;
    HalvaneTests::CSignal release;
    std::atomic<int> loadsBegun{0};
    std::atomic<bool> shutDown{false};
    std::atomic<int> loadsAfterShutdown{0};
    std::atomic<int> loadsEnded{0};
};

// Program changes selected on the main thread, with one factory preset to
// select.
class PluginMainThreadWork : public PluginInternals
{
protected:
    COfflinePluginDriver& Start()
    {
        const std::string preset = FactoryPresets() + "/First.preset";
        fs::create_directories(fs::path(preset).parent_path());
        std::ofstream(preset) << "<Preset version=\"4\"/>";
        COfflinePluginDriver::Options options;
        options.gui = &gui;
        options.plugin.programChangesOnMainThread = true;
        return Driver(options);
    }

    // The first GUI tick makes the GUI thread the instance's main thread.
    void BindMainThread(CAudioPluginInternalsBase& internals)
    {
        mainThread.Run([&internals] { internals.OnGUITick(); });
    }

    // A program change goes to the main thread with the preset timer.
    static void PostProgramChange(CAudioPluginInternalsBase& internals)
    {
        internals.GetProgramChangeState().OnProgramChange(0);
        internals.OnPresetTimer();
    }

    // Declared first: destroyed after the thread that may still use it.
    CHeldLoadGUI gui;
    CGuiTestThread mainThread;
};

TEST_F(PluginMainThreadWork, ShutdownReturnsOnlyAfterThePresetLoadInProgressOnTheMainThread)
{
    HalvaneTests::CWatchdog watchdog;
    COfflinePluginDriver& d = Start();
    BindMainThread(*d.internals);
    PostProgramChange(*d.internals);
    gui.entered.Wait();

    // The held load goes on once Shutdown is about to wait for it.
    Orvex::Testing::CPausePointControl control;
    control.OnReach(Orvex::System::EPausePoint::PluginShutdownClosesMainThreadWork, [this] { gui.release.Set(); });
    int endedBeforeReturn = -1;
    std::thread closer([&] {
        d.internals->Shutdown();
        endedBeforeReturn = gui.loadsEnded.load();
    });
    closer.join();
    gui.release.Set();
    mainThread.Run([] {});
    EXPECT_EQ(endedBeforeReturn, 1);
    EXPECT_EQ(gui.loadsEnded.load(), 1);
}

TEST_F(PluginMainThreadWork, ShutdownOnTheMainThreadDropsTheQueuedWork)
{
    HalvaneTests::CWatchdog watchdog;
    gui.hold = false;
    COfflinePluginDriver& d = Start();
    BindMainThread(*d.internals);
    // The main thread pumps nothing until it shuts the instance down.
    std::shared_ptr<HalvaneTests::CSignal> gate = mainThread.Hold([&d] { d.internals->Shutdown(); });
    PostProgramChange(*d.internals);
    gate->Set();
    mainThread.Run([] {});
    mainThread.Run([] {});
    EXPECT_EQ(gui.stateLoadsBegun, 0);
    // Ticks after Shutdown do nothing.
    mainThread.Run([&d] { d.internals->OnGUITick(); });
}

// The main thread ticks and runs the program changes handed to it while
// another thread shuts the instance down: the load in progress, if any, ends
// before Shutdown returns, and no load begins after it, from the work still
// queued or from a tick.
TEST_F(PluginMainThreadWork, GUITicksBesideShutdownAreSafe)
{
    HalvaneTests::CWatchdog watchdog;
    gui.hold = false;
    COfflinePluginDriver& d = Start();
    BindMainThread(*d.internals);
    const auto tickAndChange = [&](int rounds) {
        for (int round = 0; round < rounds; ++round)
        {
            mainThread.Post([&d] { d.internals->OnGUITick(); });
            PostProgramChange(*d.internals);
        }
    };
    tickAndChange(20);
    while (gui.loadsBegun.load() == 0)
        std::this_thread::yield();
    // More work queued behind what runs now, and Shutdown at once.
    tickAndChange(50);
    d.internals->Shutdown();
    const int begunAtReturn = gui.loadsBegun.load();
    const int endedAtReturn = gui.loadsEnded.load();
    gui.shutDown.store(true);
    for (int round = 0; round < 50; ++round)
        mainThread.Post([&d] { d.internals->OnGUITick(); });
    mainThread.Run([] {});
    EXPECT_GE(begunAtReturn, 1);
    EXPECT_EQ(begunAtReturn, endedAtReturn);
    EXPECT_EQ(gui.loadsAfterShutdown.load(), 0);
    EXPECT_EQ(gui.loadsBegun.load(), begunAtReturn);
}

// A program change pairs the bank and program of one message: a taker never
// sees the bank of one message with the program of the next.
TEST(MIDIProgramChangeState, BankAndProgramAreTakenFromOneMessage)
{
    HalvaneTests::CWatchdog watchdog;
    CMIDIProgramChangeState state;
    constexpr int kMessages = 200000;
    std::atomic<bool> done{false};
    std::thread audio([&] {
        // Message k selects bank k % 100 (its MSB) with program k % 100.
        for (int k = 0; k < kMessages; ++k)
        {
            state.OnControlChange(0, k % 100);
            state.OnProgramChange(k % 100);
        }
        done = true;
    });
    int taken = 0;
    int mixed = 0;
    bool finished = false;
    while (!finished)
    {
        finished = done.load();
        std::int32_t bank = -1;
        std::int32_t program = -1;
        if (!state.TakeProgramChange(bank, program))
            continue;
        ++taken;
        if (bank != program)
            ++mixed;
    }
    audio.join();
    EXPECT_GT(taken, 0);
    EXPECT_EQ(mixed, 0);
}

} // namespace
