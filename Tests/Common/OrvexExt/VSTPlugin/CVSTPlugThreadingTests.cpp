// The effect's threads at once, as a host runs them: the main thread writes
// parameters, reads and writes chunks and runs what waits for it; the audio
// thread runs blocks; the timer thread runs the idle checks. Run under
// ThreadSanitizer by make tsan.
#include "Common/OrvexExt/VSTPlugin/VSTPlugFixture.h"
#include "Orvex/Audio/Plugin/CMIDIController.h"
#include "Support/TestSync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace
{

using namespace VSTTesting;

TEST_F(VSTPlugTest, MainAudioAndTimerThreadsShareTheEffect)
{
    Shape shape;
    shape.refreshRate = 1000.0;
    shape.filter.outputParams = 2;
    CVSTPlug& effect = Make(shape);
    Start(128);
    effect.GetInternals().GetMIDIController().GetOutputCCSettings().GetAt(0)->SetAutomationEnabled(true);
    std::atomic<int> blocksLeft{2000};
    std::atomic<bool> audioDone{false};
    std::thread audio([&] {
        CHostBuffers buffers(2, 128);
        CHostEvents events(2);
        events.Set(0, 0x90, 60, 100, 3);
        events.Set(1, 0x80, 60, 0, 90);
        while (blocksLeft.fetch_sub(1) > 0)
        {
            effect.processEvents(events.List());
            Process(buffers, 128);
        }
        audioDone = true;
    });
    std::thread idle([&] {
        while (!audioDone.load())
        {
            effect.OnIdleTimer();
            timers.TickAll();
            std::this_thread::yield();
        }
    });
    int round = 0;
    while (!audioDone.load())
    {
        ++round;
        effect.setParameter(1 + round % 2, static_cast<float>(round % 10) / 10.0F);
        Text(effGetParamDisplay, 3);
        if (round % 16 == 0)
        {
            void* data = nullptr;
            const VstIntPtr size = Dispatch(effGetChunk, 0, 0, &data);
            ASSERT_GT(size, 0);
            const std::string chunk(static_cast<const char*>(data), static_cast<std::size_t>(size));
            EXPECT_EQ(1, Dispatch(effSetChunk, 0, size, const_cast<char*>(chunk.data())));
        }
        std::this_thread::yield();
    }
    audio.join();
    idle.join();
    // What waited for the main thread is delivered; gestures end with suspend.
    Dispatch(effMainsChanged, 0, 0);
    EXPECT_EQ(host.Count(audioMasterBeginEdit), host.Count(audioMasterEndEdit));
    EXPECT_GE(host.Count(audioMasterBeginEdit), 1);
}

// Latency changes come from the ends of blocks and, once blocks pause, from
// the idle refresh on the timer thread: both read and write the effect
// record's latency, which the host is told of once per change.
TEST_F(VSTPlugTest, BlocksAndTheIdleRefreshShareTheLatency)
{
    CVSTPlug& effect = Make();
    filter->latencySteps = true;
    Start(128);
    std::atomic<int> ticks{0};
    std::atomic<bool> audioDone{false};
    std::thread audio([&] {
        CHostBuffers buffers(2, 128);
        for (int block = 1; block <= 96; ++block)
        {
            Process(buffers, 128);
            // A pause after each change, long enough (in idle ticks) for
            // the idle refresh to run.
            if (block % 8 == 0)
            {
                const int until = ticks.load() + 40;
                while (ticks.load() < until)
                    std::this_thread::yield();
            }
        }
        audioDone = true;
    });
    std::thread idle([&] {
        while (!audioDone.load())
        {
            effect.OnIdleTimer();
            timers.TickAll();
            ++ticks;
            std::this_thread::yield();
        }
    });
    audio.join();
    idle.join();
    // 96 blocks end on a latency of 0, which the idle refresh takes up if
    // the last block did not; the change is announced on this thread with
    // its next call.
    for (int tick = 0; tick < 40; ++tick)
        timers.TickAll();
    effect.OnIdleTimer();
    Dispatch(effGetProgram);
    EXPECT_EQ(0, effect.getAeffect()->initialDelay);
    const std::size_t announced = host.Calls(audioMasterIOChanged).size();
    EXPECT_GE(announced, 1u);
    // 12 changes at most, one announcement each.
    EXPECT_LE(announced, 12u);
}

// Two host threads saving at once (a project save beside a preset save): each
// chunk handed out stays whole and readable until that thread asks again,
// whatever the other thread asks for meanwhile.
TEST_F(VSTPlugTest, TwoThreadsSavingAtOnceEachKeepTheirOwnChunk)
{
    HalvaneTests::CWatchdog watchdog;
    Make();
    Start();
    plug->setParameter(1, 0.3F);
    const auto save = [this](std::string& copy) -> const char* {
        void* data = nullptr;
        const VstIntPtr size = Dispatch(effGetChunk, 0, 0, &data);
        if (size <= 1 || data == nullptr)
            return nullptr;
        copy.assign(static_cast<const char*>(data), static_cast<std::size_t>(size));
        return static_cast<const char*>(data);
    };

    // In turn: the first thread's chunk outlives the second thread's save.
    std::string firstCopy;
    const char* first = save(firstCopy);
    ASSERT_NE(nullptr, first);
    std::string secondCopy;
    std::thread([&] { save(secondCopy); }).join();
    EXPECT_EQ(firstCopy, secondCopy);
    EXPECT_EQ(firstCopy, std::string(first, firstCopy.size()));

    // At once, many times over.
    std::atomic<int> bad{0};
    const auto saver = [&] {
        for (int round = 0; round < 300; ++round)
        {
            std::string copy;
            const char* data = save(copy);
            std::this_thread::yield();
            if (data == nullptr || copy.back() != '\0' || copy.find("<Preset") == std::string::npos ||
                copy != std::string(data, copy.size()))
                bad.fetch_add(1);
        }
    };
    std::thread other(saver);
    saver();
    other.join();
    EXPECT_EQ(0, bad.load());
}

} // namespace
