// The General page with other threads: device notifications from a device
// layer's thread and taps from the audio thread, while the GUI thread builds
// the page and ticks its timers (make tsan runs these too).
#include "GeneralPaneSupport.h"

#include "Orvex/Audio/MIDI/CBufferMIDITarget.h"
#include "Orvex/Audio/MIDI/CMIDIEvent.h"
#include "Orvex/System/CMTEventProvider.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace PrefsTests
{
namespace
{

using OrvexExt::StandAlonePlugin::CGeneralPrefsPane;

using GeneralPaneThreads = GeneralPaneFixture;

// Runs the General page on the GUI thread while a second thread calls into the engine or the
// device event. One test fires change notifications while the page is created, refreshed and
// destroyed in turn; the other feeds MIDI events until the tempo box shows the tapped tempo. Both
// join the second thread before checking the final state, and all checks stay on the GUI thread.
TEST_F(GeneralPaneThreads, DeviceNotificationsFromAnotherThreadWhileThePageRebuildsItsLists)
{
    OrvexTest::CFakeAudioSubSystem& subSystem = audio.AddSubSystem("Fake");
    subSystem.AddDevice("First", 2, 2);
    OrvexTest::CFakeAudioDevice& second = subSystem.AddDevice("Second", 2, 2);
    Orvex::System::CMTEventProvider changed;
    second.configurationChanged = &changed;
    // Left closed so that device 1, whose event the thread fires, is chosen before the engine
    // opens.
    MakeEngine(false);
    engine->SetInputDevice(1);
    engine->SetOutputDevice(1);
    engine->Open();
    engine->Start();
    pane = std::make_unique<CGeneralPrefsPane>(*engine, nullptr);

    constexpr int kNotifications = 100;
    std::atomic<int> sent{0};
    std::thread deviceThread([&] {
        for (int i = 0; i < kNotifications; ++i)
        {
            changed.Notify();
            sent.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    // Goes on until both conditions are met: at least five rounds, and as many more as it takes
    // for all 100 notifications to be sent.
    for (int round = 0; round < 5 || sent.load() < kNotifications; ++round)
    {
        ASSERT_TRUE(pane->Create(*m_parent));
        Pump();
        pane->RefreshDeviceLists();
        pane->RefreshChannelMaps();
        Pump();
        pane->DestroyNative();
        Pump();
    }
    deviceThread.join();
    // The last notifications may have queued work after the loop's final pump.
    Pump();
    EXPECT_EQ(engine->GetInputDeviceIndex(), 1);
    EXPECT_EQ(engine->GetOutputDeviceIndex(), 1);
    EXPECT_TRUE(engine->IsAudioRunning());
    // The engine lets go of the device's event before the event goes.
    pane.reset();
    engine.reset();
}

TEST_F(GeneralPaneThreads, TapsOnTheAudioThreadWhileTheTempoBoxTicks)
{
    OneDevice();
    MakeEngine();
    // These settings make the event sent below count as a tap: 0xB0 is a control change on the
    // first MIDI channel, 64 its controller number.
    engine->GetTapTempoSetting().SetMIDIEnabled(true);
    engine->GetTapTempoSetting().SetChannel(0);
    engine->GetTapTempoSetting().SetNumber(64);
    engine->Open();
    engine->Start();
    CGeneralPrefsPane& page = Open();

    std::atomic<bool> done{false};
    std::thread audioThread([&] {
        Orvex::Audio::MIDI::CBufferMIDITarget events(4);
        std::int64_t position = 0;
        // Taps half a second apart: 120 beats per minute.
        while (!done.load())
        {
            // Without clearing, earlier events would pile up and one call would carry several
            // taps.
            events.Clear();
            events.ReceiveEvent(Orvex::Audio::MIDI::CMIDIEvent(0xB0, 64, 100, 0.0));
            engine->OnMIDIInput(position, 256, 44100.0, events.GetBlockEvents());
            // 22050 frames at 44100 Hz are 0.5 s, and 60 / 0.5 = 120. The tempo follows from this
            // position, not from the 1 ms sleep.
            position += 22050;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // A timeout only ends the loop, so the thread is still stopped and joined before the checks
    // below fail.
    while (m_system.GetWindowText(page.GetTempoBox()->GetNativeHandle()) != "120.0" &&
           std::chrono::steady_clock::now() < deadline)
    {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    done.store(true);
    audioThread.join();
    Pump();
    EXPECT_EQ(engine->GetTempo(), 120.0);
    EXPECT_EQ(m_system.GetWindowText(page.GetTempoBox()->GetNativeHandle()), "120.0");
}

} // namespace
} // namespace PrefsTests
