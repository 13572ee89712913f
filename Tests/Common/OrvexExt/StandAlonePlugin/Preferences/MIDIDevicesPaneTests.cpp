// The MIDI In and MIDI Out pages: none, all or a selection of the MIDI
// system's devices of their direction.
#include "Common/OrvexExt/StandAlonePlugin/Preferences/CMIDIDevicesSelectPane.h"
#include "PrefsTestSupport.h"

#include "Orvex/GUI/ILightWidget.h"
#include "Orvex/Layout/ILayoutCell.h"

#include <gtest/gtest.h>

namespace PrefsTests
{
namespace
{

using OrvexExt::StandAlonePlugin::CAudioMIDIEngine;
using OrvexExt::StandAlonePlugin::CMIDIDevicesSelectPane;

// Drives the page as a user does, with clicks on the mode list and the check boxes, and after the
// steps compares what the page shows with what the engine holds. The tests add devices to the fake
// systems first, then make the engine, then open the page, because Open dereferences the engine.
// The page keeps a reference to that engine, so ReleaseObjects drops it before the fixture's
// TearDown resets the engine.
class MIDIDevicesPane : public PrefsFixture
{
protected:
    void ReleaseObjects() override { pane.reset(); }
    // Replaces the page of an earlier call, so a reference returned before is dead after the next
    // Open. The creation check is an EXPECT because an ASSERT cannot be used in a function that
    // returns a value.
    CMIDIDevicesSelectPane& Open(bool output)
    {
        pane = std::make_unique<CMIDIDevicesSelectPane>(*engine, output);
        pane->SetSize(Orvex::Core::C2DSize(500, 400));
        EXPECT_TRUE(pane->Create(*m_parent));
        Pump();
        return *pane;
    }
    std::vector<bool> Checked() const
    {
        std::vector<bool> checked;
        for (int i = 0; i < pane->GetCheckBoxCount(); ++i)
            checked.push_back(pane->GetCheckBox(i).IsChecked());
        return checked;
    }
    // Three inputs, two of them outputs too.
    void ThreeDevices()
    {
        // The audio device gives the engine a driver type to open. Keys, Pads and Synth then count
        // as inputs 0 to 2, while only Keys and Synth count as outputs.
        OneDevice();
        midi.AddDevice("Keys", true, true);
        midi.AddDevice("Pads", true, false);
        midi.AddDevice("Synth", true, true);
    }
    void ClickBox(int index)
    {
        Platform::Windowing::Rect rect;
        // A failing ASSERT leaves this helper only; the calling test goes on.
        ASSERT_TRUE(m_system.GetWindowRect(pane->GetCheckBox(index).GetNativeHandle(), rect));
        // The rectangle is in screen coordinates, while the click is relative to the parent
        // window. With the parent at x 100, a box from 140 to 160 is clicked at 150 - 100 = 50.
        ClickAt({(rect.left + rect.right) / 2 - kParentOrigin.x, (rect.top + rect.bottom) / 2 - kParentOrigin.y});
    }
    std::unique_ptr<CMIDIDevicesSelectPane> pane;
};

TEST_F(MIDIDevicesPane, AllHidesTheRowsAndSelectionShowsThemChecked)
{
    ThreeDevices();
    MakeEngine();
    ASSERT_EQ(engine->GetMIDIInputsMode(), CAudioMIDIEngine::kMIDIAll);
    CMIDIDevicesSelectPane& page = Open(false);
    EXPECT_EQ(Items(page.GetModeList()), (std::vector<std::string>{"None", "All", "Selection..."}));
    EXPECT_EQ(page.GetModeList().GetSelectedIndex(), 1);
    EXPECT_FALSE(page.GetDeviceListCell()->GetDisplay());
    // The boxes exist even while their cell is hidden, so the count is 3 before "Selection..." is
    // picked.
    ASSERT_EQ(page.GetCheckBoxCount(), 3);
    EXPECT_FALSE(m_system.IsWindowVisible(page.GetCheckBox(0).GetNativeHandle()));

    Pick(page.GetModeList(), 2);
    EXPECT_EQ(engine->GetMIDIInputsMode(), CAudioMIDIEngine::kMIDIList);
    EXPECT_TRUE(page.GetDeviceListCell()->GetDisplay());
    EXPECT_TRUE(m_system.IsWindowVisible(page.GetCheckBox(0).GetNativeHandle()));
    // The selection starts from what "All" had enabled, not from an empty list.
    EXPECT_EQ(Checked(), (std::vector<bool>{true, true, true}));
}

TEST_F(MIDIDevicesPane, NoneClearsEverySelection)
{
    ThreeDevices();
    MakeEngine();
    CMIDIDevicesSelectPane& page = Open(false);
    Pick(page.GetModeList(), 2);
    Pick(page.GetModeList(), 0);
    EXPECT_EQ(engine->GetMIDIInputsMode(), CAudioMIDIEngine::kMIDINone);
    EXPECT_FALSE(page.GetDeviceListCell()->GetDisplay());
    // Coming back to the selection shows that "None" cleared the checks and did not just hide
    // them.
    Pick(page.GetModeList(), 2);
    EXPECT_EQ(Checked(), (std::vector<bool>{false, false, false}));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(engine->IsMIDIInputEnabled(i));
}

TEST_F(MIDIDevicesPane, UncheckingADeviceReopensTheSessionsWithoutIt)
{
    ThreeDevices();
    MakeEngine();
    CMIDIDevicesSelectPane& page = Open(false);
    Pick(page.GetModeList(), 2);
    const auto live = [](int device) {
        // The cast to a reference throws if the installed device is not the fake one, and the
        // count is read afresh on every call.
        return dynamic_cast<const OrvexTest::CFakeMIDIDevice&>(
                   *Orvex::Audio::MIDIIO::MIDISystemInstance().GetInputDevices().GetAt(device))
            .liveSessions;
    };
    // One open session beforehand is what gives the 0 after the click its meaning.
    ASSERT_EQ(live(1), 1);
    ClickBox(1);
    EXPECT_EQ(Checked(), (std::vector<bool>{true, false, true}));
    EXPECT_FALSE(engine->IsMIDIInputEnabled(1));
    // The untouched devices must hold exactly one session after the reopening: 0 would mean a lost
    // session, 2 one that was never closed.
    EXPECT_EQ(live(0), 1);
    EXPECT_EQ(live(1), 0);
    EXPECT_EQ(live(2), 1);
    ClickBox(1);
    EXPECT_TRUE(engine->IsMIDIInputEnabled(1));
    EXPECT_EQ(live(1), 1);
}

TEST_F(MIDIDevicesPane, EachPageListsItsOwnDirectionWithItsOwnMode)
{
    ThreeDevices();
    MakeEngine();
    struct Case
    {
        bool output;
        const char* caption;
        int devices;
        int mode;
    };
    for (const Case& c : {Case{false, "Active MIDI input devices:", 3, CAudioMIDIEngine::kMIDIAll},
                          Case{true, "Active MIDI output devices:", 2, CAudioMIDIEngine::kMIDINone}})
    {
        SCOPED_TRACE(c.caption);
        // The second round replaces the input page, so after the loop the pane member is the
        // output page.
        CMIDIDevicesSelectPane& page = Open(c.output);
        EXPECT_STREQ(page.GetCaption(), c.caption);
        EXPECT_EQ(page.GetCheckBoxCount(), c.devices);
        // The mode constants serve as list indices: kMIDIAll is the row 1 that the first test
        // expects for "All".
        EXPECT_EQ(page.GetModeList().GetSelectedIndex(), c.mode);
    }
    Pick(pane->GetModeList(), 1);
    EXPECT_EQ(engine->GetMIDIOutputsMode(), CAudioMIDIEngine::kMIDIAll);
    EXPECT_EQ(engine->GetMIDIInputsMode(), CAudioMIDIEngine::kMIDIAll);
    // Output 1 is the second of the two outputs, so the new mode must reach past the first device.
    EXPECT_TRUE(engine->IsMIDIOutputEnabled(1));
}

TEST_F(MIDIDevicesPane, WithoutDevicesOnlyTheCaptionAndTheModeListShow)
{
    OneDevice();
    MakeEngine();
    CMIDIDevicesSelectPane& page = Open(false);
    EXPECT_EQ(page.GetCheckBoxCount(), 0);
    // The caption is the content's only light widget.
    EXPECT_EQ(page.GetContent().GetLightWidget()->GetChildCount(), 1U);
    EXPECT_TRUE(m_system.IsWindowVisible(page.GetModeList().GetNativeHandle()));
}

TEST_F(MIDIDevicesPane, ReopeningListsTheDevicesPresentNow)
{
    ThreeDevices();
    MakeEngine();
    CMIDIDevicesSelectPane& page = Open(false);
    ASSERT_EQ(page.GetCheckBoxCount(), 3);
    // Only the native side goes; the page object stays valid and is created again below.
    page.DestroyNative();
    Pump();
    EXPECT_EQ(page.GetCheckBoxCount(), 0);
    EXPECT_EQ(page.GetDeviceListCell(), nullptr);
    midi.AddDevice("New", true, false);
    midi.Terminate();
    midi.Initialize();
    // The same object must read the devices anew: 3 from before plus the added one make 4 boxes.
    ASSERT_TRUE(page.Create(*m_parent));
    Pump();
    EXPECT_EQ(page.GetCheckBoxCount(), 4);
}

} // namespace
} // namespace PrefsTests
