// The General page: its rows as the processor and the device layer have
// them, and its edits going to the engine at once.
#include "GeneralPaneSupport.h"

#include "Orvex/Audio/MIDI/CBufferMIDITarget.h"
#include "Orvex/Audio/Plugin/SkinGUI/CGUIActionTriggerSetupDialog.h"
#include "Orvex/Audio/MIDI/CMIDIEvent.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Layout/ILayoutCell.h"
#include "Orvex/System/CMTEventProvider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace PrefsTests
{
namespace
{

using OrvexExt::StandAlonePlugin::CGeneralPrefsPane;
using Strings = std::vector<std::string>;
namespace DSP = Orvex::Audio::DSP;

using GeneralPane = GeneralPaneFixture;

// Compares the text, not the pointers, because the labels are C strings.
bool Has(const std::vector<const char*>& labels, const std::string& label)
{
    return std::any_of(labels.begin(), labels.end(), [&label](const char* text) { return label == text; });
}

TEST_F(GeneralPane, TheConfigurationRowNamesEachConfigurationOnlyWhenThereIsAChoice)
{
    // Empty "items" means that the configuration row must be missing altogether.
    struct Case
    {
        const char* name;
        std::vector<DSP::CIOConfiguration> configurations;
        Strings items;
    };
    const Case cases[] = {
        {"one configuration", {DSP::CIOConfiguration(2, 2, "Stereo")}, {}},
        {"a named and an unnamed one",
         {DSP::CIOConfiguration(2, 2, "Stereo"), DSP::CIOConfiguration(1, 2, "")},
         {"Stereo (2 in-2 out)", "1 in-2 out"}},
    };
    OneDevice();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        pane.reset();
        // The order matters: this drops the page and the engine before replacing the processor
        // they use, then the engine is built over the new processor and the page over that engine.
        UseConfigurations(c.configurations);
        MakeEngine();
        CGeneralPrefsPane& page = Open();
        EXPECT_EQ(Has(page.GetRowLabels(), "Configuration:"), !c.items.empty());
        if (c.items.empty())
        {
            // With a single configuration no list is created at all, rather than one that is
            // hidden.
            EXPECT_EQ(page.GetConfigurationList(), nullptr);
            continue;
        }
        auto* list = dynamic_cast<Orvex::GUI::Widgets::CDropDownListWidgetBase*>(page.GetConfigurationList());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(Items(*list), c.items);
        EXPECT_EQ(list->GetSelectedIndex(), 0);
    }
}

TEST_F(GeneralPane, TheDriverTypeRowListsOnlyDriverTypesWithDevicesWhenThereAreSeveral)
{
    OneDevice();
    MakeEngine();
    // One driver type leaves nothing to choose, so the row is left out.
    EXPECT_FALSE(Has(Open().GetRowLabels(), "Driver Type:"));

    // The page was built on a reference to the engine, so it goes first; the engine goes before
    // the audio layer is restarted with the added driver types.
    pane.reset();
    engine.reset();
    audio.AddSubSystem("Empty");
    audio.AddSubSystem("Other").AddDevice("Other Device", 1, 1);
    audio.Terminate();
    audio.Initialize();
    MakeEngine();
    engine->SetSubSystem(2);
    CGeneralPrefsPane& page = Open();
    EXPECT_TRUE(Has(page.GetRowLabels(), "Driver Type:"));
    EXPECT_EQ(Items(page.GetDriverTypeList()), (Strings{"None", "Fake", "Other"}));
    // "Empty" has no devices and is skipped, so items and driver type indices do not run in step:
    // item 1 is driver type 0, while item 2 is driver type 2. The two numbers agree here only
    // because the leading "None" makes up for the skipped entry.
    EXPECT_EQ(page.GetDriverTypeList().GetSelectedIndex(), 2);
}

TEST_F(GeneralPane, ASingleDeviceDriverTypeRelabelsTheInputRowAndListsEveryDevice)
{
    OrvexTest::CFakeAudioSubSystem& split = audio.AddSubSystem("Split");
    split.AddDevice("In Only", 2, 0);
    split.AddDevice("Out Only", 0, 2);
    // False makes this driver type use one device for both directions, unlike "Split", where input
    // and output are chosen separately.
    OrvexTest::CFakeAudioSubSystem& duplex = audio.AddSubSystem("Duplex", false);
    duplex.AddDevice("Capture", 2, 0);
    duplex.AddDevice("Playback", 0, 2);
    MakeEngine();
    engine->SetSubSystem(0);
    CGeneralPrefsPane& page = Open();
    EXPECT_STREQ(page.GetInputDeviceLabelText(), "Audio Input:");
    EXPECT_TRUE(page.GetOutputDeviceRow()->GetDisplay());
    // With separate directions each list holds just the devices that have channels in its
    // direction.
    EXPECT_EQ(Items(page.GetInputDeviceList()), (Strings{"No Device", "In Only"}));
    EXPECT_EQ(Items(page.GetOutputDeviceList()), (Strings{"No Device", "Out Only"}));

    // Item 2 is driver type 1, as "None" takes item 0.
    Pick(page.GetDriverTypeList(), 2);
    EXPECT_EQ(engine->GetSubSystemIndex(), 1);
    EXPECT_STREQ(page.GetInputDeviceLabelText(), "Audio Device:");
    EXPECT_FALSE(page.GetOutputDeviceRow()->GetDisplay());
    // The hidden row must take its native list window along.
    EXPECT_FALSE(m_system.IsWindowVisible(page.GetOutputDeviceList().GetNativeHandle()));
    // "Playback" has no inputs, yet it is listed: this list now stands for both directions.
    EXPECT_EQ(Items(page.GetInputDeviceList()), (Strings{"No Device", "Capture", "Playback"}));
}

TEST_F(GeneralPane, AnOutputDeviceOutsideTheListSelectsNoDevice)
{
    OrvexTest::CFakeAudioSubSystem& subSystem = audio.AddSubSystem("Fake");
    subSystem.AddDevice("In Only", 2, 0);
    subSystem.AddDevice("Both", 2, 2);
    MakeEngine(false);
    engine->SetInputDevice(1);
    // A device without outputs is not among the output list's entries.
    engine->SetOutputDevice(0);
    CGeneralPrefsPane& page = Open();
    EXPECT_EQ(Items(page.GetOutputDeviceList()), (Strings{"No Device", "Both"}));
    // Device 0 has no entry in this list, so "No Device" is selected. The input list holds both
    // devices, which puts device 1 at item 2.
    EXPECT_EQ(page.GetOutputDeviceList().GetSelectedIndex(), 0);
    EXPECT_EQ(page.GetInputDeviceList().GetSelectedIndex(), 2);
    // Showing "No Device" must not be written back: the engine keeps device 0 until the user picks
    // something.
    EXPECT_EQ(engine->GetOutputDeviceIndex(), 0);
}

TEST_F(GeneralPane, TheRateListSelectsOnlyAListedRate)
{
    OneDevice();
    struct Case
    {
        double rate;
        int selected;
    };
    // This list has no leading "None", so 48000 is item 1. A rate of 22050 is not listed and must
    // leave nothing selected instead of the nearest entry.
    for (const Case& c : {Case{48000.0, 1}, Case{22050.0, -1}})
    {
        SCOPED_TRACE(c.rate);
        // The page refers to the engine that MakeEngine is about to replace, so it goes first.
        pane.reset();
        MakeEngine(false);
        engine->SetSampleRate(c.rate);
        CGeneralPrefsPane& page = Open();
        EXPECT_EQ(Items(page.GetSampleRateList()),
                  (Strings{"44100 Hz", "48000 Hz", "88200 Hz", "96000 Hz", "192000 Hz"}));
        EXPECT_EQ(page.GetSampleRateList().GetSelectedIndex(), c.selected);
    }
    // Still the page of the last pass, where nothing is selected; picking item 3 takes the engine
    // from 22050 to 96000.
    Pick(pane->GetSampleRateList(), 3);
    EXPECT_EQ(engine->GetSampleRate(), 96000.0);
}

TEST_F(GeneralPane, TypedValuesReachTheEngine)
{
    OneDevice();
    MakeEngine();
    CGeneralPrefsPane& page = Open();
    TypeInto(*page.GetTempoBox(), u"120");
    EXPECT_EQ(engine->GetTempo(), 120.0);
    TypeInto(*page.GetBufferSizeBox(), u"512");
    EXPECT_EQ(engine->GetBufferSize(), 512);
    // The size has to reach the session as well, not just the engine's own setting.
    EXPECT_EQ(engine->GetSession()->GetBlockSize(), 512);
}

TEST_F(GeneralPane, ATapOnTheAudioThreadShowsInTheTempoBoxAtTheNextTick)
{
    OneDevice();
    MakeEngine();
    // Taps are taken from controller 64 on channel 0, which is what the events below carry: status
    // 0xB0 is a control change on the first channel.
    engine->GetTapTempoSetting().SetMIDIEnabled(true);
    engine->GetTapTempoSetting().SetChannel(0);
    engine->GetTapTempoSetting().SetNumber(64);
    engine->Open();
    engine->Start();
    // A start value other than 120, so the text expected at the end can come only from the taps.
    engine->SetTempo(100.0);
    CGeneralPrefsPane& page = Open();
    EXPECT_EQ(m_system.GetWindowText(page.GetTempoBox()->GetNativeHandle()), "100.0");

    // Two taps half a second apart, delivered as the audio callback does.
    std::thread audioThread([this] {
        // The taps are 22050 samples apart, which at 44100 Hz is 0.5 s, or 120 beats per minute.
        for (const std::int64_t position : {std::int64_t{1000}, std::int64_t{1000 + 22050}})
        {
            Orvex::Audio::MIDI::CBufferMIDITarget events(4);
            // Integer division rounds down to the start of the 256-sample block, and the event
            // carries its offset within it. Position 1000 gives block 768 and offset 232; position
            // 23050 gives block 23040 and offset 10.
            const std::int64_t chunkStart = position / 256 * 256;
            events.ReceiveEvent(
                Orvex::Audio::MIDI::CMIDIEvent(0xB0, 64, 100, static_cast<double>(position - chunkStart)));
            engine->OnMIDIInput(chunkStart, 256, 44100.0, events.GetBlockEvents());
        }
    });
    // Both taps are delivered before this thread pumps messages again, so the box can change only
    // in the loop below.
    audioThread.join();
    // The box is refreshed by a timed tick, so the test pumps until the text arrives. The
    // ten-second limit turns a missing update into a failed check instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (m_system.GetWindowText(page.GetTempoBox()->GetNativeHandle()) != "120.0" &&
           std::chrono::steady_clock::now() < deadline)
    {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(engine->GetTempo(), 120.0);
    EXPECT_EQ(m_system.GetWindowText(page.GetTempoBox()->GetNativeHandle()), "120.0");
}

TEST_F(GeneralPane, RestartStopsOpensAndStartsAndTheStatusFollows)
{
    OrvexTest::CFakeAudioSubSystem& subSystem = OneDevice();
    MakeEngine();
    CGeneralPrefsPane& page = Open();
    EXPECT_STREQ(page.GetEngineStateText(), "Audio Engine Is Running");
    EXPECT_STREQ(page.GetEngineReasonText(), "");
    EXPECT_STREQ(page.GetLatencyText(), "Estimated I/O Latency: 0.0 ms");

    struct Case
    {
        bool fails;
        double latency;
        const char* state;
        const char* reason;
        const char* latencyText;
    };
    // The failure comes first, so the second case also shows that a restart recovers from a
    // stopped engine. A session latency of 0.005 is shown as 10.0 ms, twice the 5 ms of the
    // session.
    const Case cases[] = {
        {true, 0.0, "Audio Engine Is NOT Running",
         "The audio device \"Fake Input Output\" did not open at 44100 Hz in blocks of 256.",
         "Estimated I/O Latency: 0.0 ms"},
        {false, 0.005, "Audio Engine Is Running", "", "Estimated I/O Latency: 10.0 ms"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.state);
        // The counters keep growing from case to case, so each one is compared with its value
        // before the click.
        const int opened = subSystem.openedSessions;
        const int stops = processor->stops;
        subSystem.failOpening = c.fails;
        subSystem.sessionLatency = c.latency;
        page.GetRestartButton().Click();
        Pump();
        // A failed opening adds no session, while a successful one adds exactly one.
        EXPECT_EQ(subSystem.openedSessions, opened + (c.fails ? 0 : 1));
        // A lower limit only: the processor may be stopped more than once in a restart.
        EXPECT_GE(processor->stops, stops + (c.fails ? 0 : 1));
        EXPECT_EQ(engine->IsAudioRunning(), !c.fails);
        EXPECT_STREQ(page.GetEngineStateText(), c.state);
        EXPECT_STREQ(page.GetEngineReasonText(), c.reason);
        EXPECT_STREQ(page.GetLatencyText(), c.latencyText);
    }
}

TEST_F(GeneralPane, OnlyADeviceWithAPanelShowsItsButtonWhichOpensThePanelOverThePage)
{
    OrvexTest::CFakeAudioSubSystem& subSystem = audio.AddSubSystem("Fake");
    OrvexTest::CFakeAudioDevice& plain = subSystem.AddDevice("Plain", 2, 2);
    OrvexTest::CFakeAudioDevice& panel = subSystem.AddDevice("Panel", 2, 2);
    panel.controlPanel = true;
    MakeEngine(false);
    // Input and output use different devices, so each button has to follow its own: "Plain" has no
    // panel, "Panel" has one.
    engine->SetInputDevice(0);
    engine->SetOutputDevice(1);
    CGeneralPrefsPane& page = Open();
    EXPECT_FALSE(page.GetInputPanelCell()->GetDisplay());
    EXPECT_FALSE(m_system.IsWindowVisible(page.GetInputPanelButton().GetNativeHandle()));
    EXPECT_TRUE(page.GetOutputPanelCell()->GetDisplay());
    page.GetOutputPanelButton().Click();
    Pump();
    EXPECT_EQ(panel.panelShows, 1);
    // The page's own window is the parent, which puts the panel over the page.
    EXPECT_EQ(panel.panelParent, page.GetNativeHandle());
    EXPECT_EQ(plain.panelShows, 0);

    // Item 2 is device 1, "Panel", so the input side now shows its button too.
    Pick(page.GetInputDeviceList(), 2);
    EXPECT_TRUE(page.GetInputPanelCell()->GetDisplay());
}

// The mended fault: a device notification while the page has no lists
// re-applied their empty selections, leaving the engine without devices.
TEST_F(GeneralPane, ADeviceNotificationKeepsTheDevicesWhetherThePageIsOpenOrNot)
{
    OrvexTest::CFakeAudioSubSystem& subSystem = audio.AddSubSystem("Fake");
    subSystem.AddDevice("First", 2, 2);
    OrvexTest::CFakeAudioDevice& second = subSystem.AddDevice("Second", 2, 2);
    // Local to the test, while the device and the engine live in the fixture and outlast it; hence
    // the explicit resets at the end.
    Orvex::System::CMTEventProvider changed;
    second.configurationChanged = &changed;
    MakeEngine(false);
    engine->SetInputDevice(1);
    engine->SetOutputDevice(1);
    engine->Open();
    engine->Start();
    // Constructed but not created, so the first pass runs with a page that has no lists. The
    // second pass creates the same page, which is why false comes before true.
    pane = std::make_unique<CGeneralPrefsPane>(*engine, nullptr);
    for (const bool open : {false, true})
    {
        SCOPED_TRACE(open ? "open" : "closed");
        if (open)
        {
            ASSERT_TRUE(pane->Create(*m_parent));
            Pump();
        }
        const int opened = subSystem.openedSessions;
        // From a device-layer thread.
        std::thread([&changed] { changed.Notify(); }).join();
        Pump();
        // Proves that the notification was acted on: a new session was opened. Without this the
        // unchanged device indices would also pass if nothing had happened.
        EXPECT_GT(subSystem.openedSessions, opened);
        EXPECT_EQ(engine->GetInputDeviceIndex(), 1);
        EXPECT_EQ(engine->GetOutputDeviceIndex(), 1);
        EXPECT_TRUE(engine->IsAudioRunning());
    }
    // The engine lets go of the device's event before the event goes.
    pane.reset();
    engine.reset();
}

TEST_F(GeneralPane, TheTapTempoSetupOpensOneDialogOnTheEnginesSetting)
{
    OneDevice();
    MakeEngine();
    CGeneralPrefsPane& page = Open();
    page.GetTapTempoButton().Click();
    Pump();
    auto* dialog = page.GetTapTempoDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->HasNativeHandle());
    EXPECT_EQ(m_system.GetWindowText(dialog->GetNativeHandle()).find("Tap Tempo") != std::string::npos, true);
    page.GetTapTempoButton().Click();
    Pump();
    // The second click must keep the dialog that is already open instead of making another.
    EXPECT_EQ(page.GetTapTempoDialog(), dialog);
}

} // namespace
} // namespace PrefsTests
