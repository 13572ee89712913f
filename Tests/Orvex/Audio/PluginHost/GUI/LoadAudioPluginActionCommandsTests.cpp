/*
 * Drives the action's commands directly and reads the results back from the properties it is bound
 * to. The MIDI tests compare the routing table after a choice; the later ones cover bypass, the
 * processing setup, the audio I/O map and renaming. Counters on the begin-capture events stand for
 * the number of writes, so a choice that changes nothing must leave them alone. CStoredValue shows
 * whether a reload went through saved state. Where a command opens a modal window, the test first
 * queues a command of its own, which runs inside that window's loop and ends it.
 */
#include "Orvex/Audio/PluginHost/GUI/CLoadAudioPluginAction.h"

#include "HostActionTestSupport.h"

#include "Orvex/Audio/PluginHost/DSP/CProcessorIOMap.h"
#include "Orvex/Audio/PluginHost/GUI/CAudioPluginIOWindow.h"
#include "Orvex/Audio/PluginHost/MIDI/CMIDIRoutingTable.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysStringFineEditDialog.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Orvex/GUI/Widgets/CButton.h"
#include "Orvex/Runtime/CObjectsFactory.h"
#include "Orvex/Runtime/TStaticFactory.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

#include "Support/FunctionCommand.h"

#include <gtest/gtest.h>

#include <functional>

#include <memory>
#include <string>
#include <vector>

namespace OrvexTest::HostAction
{

// A fake value that the object factory can make again from its saved name:
// "Audio I/O..." reloads through it.
class CStoredValue : public CFakeValue
{
public:
    static constexpr char kClassGUID[] = "{7C0E1F2A-3B4D-4E5F-8A9B-0C1D2E3F4A5B}";
    static const char* GetStaticTypeName() { return "CStoredValue"; }
    static const char* GetStaticTypeGUID() { return kClassGUID; }
    // Counts the reads that found the saved state, over all values of this type. Nothing resets
    // it, so tests take the count beforehand and compare differences.
    static int& Reads()
    {
        static int reads = 0;
        return reads;
    }

    CStoredValue() : CFakeValue("Stored", nullptr) {}
    CStoredValue(const char* name, CFakePlugin* plugin) : CFakeValue(name, plugin) {}
    DMO::IDynamicPropertyValue* Clone() const override { return new CStoredValue(*this); }
    const char* GetClassGUID() const override { return kClassGUID; }
    bool SerializeTo(Orvex::Serialization::IWriteDataStream& stream) const override
    {
        return stream.WriteInt("state", 42);
    }
    // Succeeds even without the saved state; only the count tells the difference. The new plug-in
    // is called Stored whatever the old one was called, which lets a test recognise a reloaded one
    // by its name.
    bool DeSerializeFrom(const Orvex::Serialization::IReadDataStream& stream) override
    {
        std::int32_t state = 0;
        stream.ReadInt("state", state);
        if (state == 42)
            ++Reads();
        SetFakePlugin(new CFakePlugin("Stored", 1, true));
        return true;
    }
    // Answers to its own GUID and passes other keys to CFakeValue, so a stored value is also found
    // under the base GUID. The overload below must give the same answers.
    const void* GetObject(const char* key) const override
    {
        return std::strcmp(key, kClassGUID) == 0 ? this : CFakeValue::GetObject(key);
    }
    void* GetObject(const char* key) override
    {
        return std::strcmp(key, kClassGUID) == 0 ? this : CFakeValue::GetObject(key);
    }
};

} // namespace OrvexTest::HostAction

template struct Orvex::Runtime::TStaticFactory<OrvexTest::HostAction::CStoredValue,
                                               Orvex::DataModel::Objects::IDynamicPropertyValue>;

namespace OrvexTest::HostAction
{
namespace
{

using Orvex::Audio::MIDI::CMIDIRoutingTable;
using Connection = CMIDIRoutingTable::MIDIConnection;

class LoadAudioPluginActionMIDITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m.model.AddProperty("routing", routing);
        routing.GetBeginCaptureEvent().Connect(captures);
        action = m.MakeAction({});
        action->GetAttributes().midiRoutingPropertyId = "routing";
        // Three inputs and two outputs: a choice of -1 below gives three routes or two.
        action->GetAttributes().midiInputPorts = {"In A", "In B", "In C"};
        action->GetAttributes().midiOutputPorts = {"Out A", "Out B"};
        ASSERT_TRUE(action->Connect(m.model));
    }
    void TearDown() override
    {
        action->Disconnect();
        // The counter is declared after the property and so destroyed before it; the event has to
        // let go of it here.
        routing.GetBeginCaptureEvent().DisconnectAll(&captures);
    }

    // Gives an empty list when the property holds no routing table, so a property never written
    // reads the same as one whose routes were all removed.
    CMIDIRoutingTable::Connections Routes() const
    {
        const auto* table =
            static_cast<const CMIDIRoutingTable*>(routing.GetValue().GetObject(CMIDIRoutingTable::GetStaticTypeGUID()));
        return table != nullptr ? table->GetConnections() : CMIDIRoutingTable::Connections();
    }

    CHostModel m;
    DMO::CCaptureCustomProperty routing;
    CCounter captures;
    std::unique_ptr<CLoadAudioPluginAction> action;
};

TEST_F(LoadAudioPluginActionMIDITest, AllInputsThenNoneInOneCaptureEach)
{
    action->OnConnectMIDIInput({-1, 0});
    // One route for each input port: the port stands second and the channel last, while the
    // plug-in's side, 1 and 3, is the same in all three. They are written together, hence the
    // single capture.
    EXPECT_EQ(Routes(), (CMIDIRoutingTable::Connections{{0, 0, 1, 3, 0}, {0, 1, 1, 3, 0}, {0, 2, 1, 3, 0}}));
    EXPECT_EQ(captures.runs, 1);
    action->OnDisconnectMIDIInput({-1, 0});
    EXPECT_TRUE(Routes().empty());
    EXPECT_EQ(captures.runs, 2);
}

TEST_F(LoadAudioPluginActionMIDITest, APresentConnectionIsNotWrittenAgain)
{
    action->OnConnectMIDIInput({1, 0});
    action->OnConnectMIDIInput({1, 0});
    // Output 0 was never connected, so this changes nothing either; of the three calls only the
    // first writes.
    action->OnDisconnectMIDIOutput(0);
    EXPECT_EQ(captures.runs, 1);
}

TEST_F(LoadAudioPluginActionMIDITest, AChannelItemRoutesThatChannelOfThatPort)
{
    action->OnConnectMIDIInput({2, 5});
    // Port 2 lands in the second place and channel 5 in the last. The disconnect names the same
    // pair to find the route again.
    EXPECT_EQ(Routes(), (CMIDIRoutingTable::Connections{{0, 2, 1, 3, 5}}));
    action->OnDisconnectMIDIInput({2, 5});
    EXPECT_TRUE(Routes().empty());
}

TEST_F(LoadAudioPluginActionMIDITest, OutputsRouteFromThePlugin)
{
    action->OnConnectMIDIOutput(-1);
    // The sides are swapped against the inputs: the plug-in comes first and the output port
    // fourth. Switching off port 1 leaves the route to port 0.
    EXPECT_EQ(Routes(), (CMIDIRoutingTable::Connections{{1, 3, 0, 0, 0}, {1, 3, 0, 1, 0}}));
    action->OnDisconnectMIDIOutput(1);
    EXPECT_EQ(Routes(), (CMIDIRoutingTable::Connections{{1, 3, 0, 0, 0}}));
}

// One choice changes its own routes only, over a table that holds routes of
// the other direction and of the same port.
TEST_F(LoadAudioPluginActionMIDITest, OneChoiceChangesOnlyItsOwnRoutes)
{
    // Each case starts from its own table, so their order does not matter. The second keeps
    // channel 1 of port 1 while channel 2 goes; the third and fourth show that routes of the other
    // direction stay.
    const struct
    {
        const char* choice;
        CMIDIRoutingTable::Connections start;
        std::function<void(CLoadAudioPluginAction&)> choose;
        CMIDIRoutingTable::Connections expected;
    } cases[] = {
        {"one output port", {{0, 1, 1, 3, 2}}, [](CLoadAudioPluginAction& a) { a.OnConnectMIDIOutput(1); },
         {{0, 1, 1, 3, 2}, {1, 3, 0, 1, 0}}},
        {"one of two channels of a port unticked", {{0, 1, 1, 3, 1}, {0, 1, 1, 3, 2}},
         [](CLoadAudioPluginAction& a) { a.OnDisconnectMIDIInput({1, 2}); }, {{0, 1, 1, 3, 1}}},
        {"one channel of a port", {{1, 3, 0, 0, 0}}, [](CLoadAudioPluginAction& a) { a.OnConnectMIDIInput({2, 7}); },
         {{0, 2, 1, 3, 7}, {1, 3, 0, 0, 0}}},
        {"one of two output ports off", {{0, 0, 1, 3, 0}, {1, 3, 0, 0, 0}, {1, 3, 0, 1, 0}},
         [](CLoadAudioPluginAction& a) { a.OnDisconnectMIDIOutput(0); }, {{0, 0, 1, 3, 0}, {1, 3, 0, 1, 0}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.choice);
        CMIDIRoutingTable start;
        for (const Connection& route : c.start)
            start.AddConnection(route);
        routing.SetValue(start);
        // The expected routes pass through a table as well, so both sides of the comparison have
        // the form that the table gives its connections.
        CMIDIRoutingTable expected;
        for (const Connection& route : c.expected)
            expected.AddConnection(route);
        c.choose(*action);
        EXPECT_EQ(Routes(), expected.GetConnections());
    }
}

TEST(LoadAudioPluginActionMIDI, WithoutAPluginIndexNothingIsRouted)
{
    CHostModel m;
    DMO::CCaptureCustomProperty routing;
    DMO::CCaptureCustomProperty other;
    m.model.AddProperty("routing", routing);
    m.model.AddProperty("other", other);
    CCounter captures;
    routing.GetBeginCaptureEvent().Connect(captures);
    const auto action = m.MakeAction({});
    // Points the action at a property that supplies no plug-in index. A route would then lack its
    // plug-in side, so the command must not even begin a capture.
    action->GetAttributes().pluginPropertyId = "other";
    action->GetAttributes().midiRoutingPropertyId = "routing";
    action->Connect(m.model);
    action->OnConnectMIDIInput({0, 0});
    EXPECT_EQ(captures.runs, 0);
    action->Disconnect();
    routing.GetBeginCaptureEvent().DisconnectAll(&captures);
}

// --- Bypass, audio I/O, renaming ------------------------------------------------------

class LoadAudioPluginActionCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plugin = new CFakePlugin("Echo", 2, true);
        m.property.SetValue(CStoredValue("Echo", plugin));
        // Connected after the first value is in place, so set-up is not counted.
        m.property.GetBeginCaptureEvent().Connect(propertyCaptures);
        action = m.MakeFullAction();
        ASSERT_TRUE(action->Connect(m.model));
        // The property must hand out this very object; later tests compare with its address to see
        // whether a reload took place.
        ASSERT_EQ(action->GetLoadedPlugin(), plugin);
    }
    void TearDown() override
    {
        action->Disconnect();
        m.property.GetBeginCaptureEvent().DisconnectAll(&propertyCaptures);
    }

    CHostModel m;
    CFakePlugin* plugin = nullptr;
    CCounter propertyCaptures;
    std::unique_ptr<CLoadAudioPluginAction> action;
};

TEST_F(LoadAudioPluginActionCommandsTest, BypassTwiceReturnsToTheStart)
{
    action->OnToggleBypass();
    EXPECT_TRUE(plugin->processor.IsBypassed());
    // The toggle moves processor and parameter together. The direct write further down shows that
    // the processor follows the parameter without the command too.
    EXPECT_EQ(m.bypass.GetValue(), 1.0);
    action->OnToggleBypass();
    EXPECT_FALSE(plugin->processor.IsBypassed());
    EXPECT_EQ(m.bypass.GetValue(), 0.0);
    m.bypass.SetValue(1.0);
    EXPECT_TRUE(plugin->processor.IsBypassed()) << "the parameter drives the processor";
}

TEST_F(LoadAudioPluginActionCommandsTest, TheProcessingSetupTruncatesTheBoundValues)
{
    m.blockSize.SetValue(511.9);
    m.channels.SetValue(-1.5);
    // 511.9 becomes 511 and -1.5 becomes -1: the fraction is cut towards zero, where rounding down
    // would give -2. One channel value fills both inputs and outputs.
    const Orvex::Audio::DSP::AudioInitParams setup = action->GetProcessingSetup();
    EXPECT_EQ(setup.sampleRate, 48000.0);
    EXPECT_EQ(setup.maxBlockSize, 511);
    EXPECT_EQ(setup.inputsCount, -1);
    EXPECT_EQ(setup.outputsCount, -1);
    EXPECT_EQ(setup.inputBussesCount, 0);
}

TEST_F(LoadAudioPluginActionCommandsTest, AnUnchangedIOMapWritesNothingAChangedOneReloadsWithTheState)
{
    const auto* value = static_cast<const CFakeValue*>(m.property.GetValue().GetObject(CFakeValue::kClassGUID));
    action->ApplyAudioIOMap(value->GetIOMap());
    EXPECT_EQ(propertyCaptures.runs, 0);
    Orvex::Audio::DSP::CProcessorIOMap map;
    map.SetInputsCount(1);
    const int reads = CStoredValue::Reads();
    action->ApplyAudioIOMap(map);
    EXPECT_EQ(propertyCaptures.runs, 1);
    // One more read means that the new value was made from the saved state and not copied from the
    // old one.
    EXPECT_EQ(CStoredValue::Reads(), reads + 1);
    const auto* reloaded = static_cast<const CFakeValue*>(m.property.GetValue().GetObject(CFakeValue::kClassGUID));
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->GetIOMap(), map);
    EXPECT_NE(action->GetLoadedPlugin(), plugin);
    EXPECT_STREQ(m.name.GetValue(), "Stored");
}

// "Audio I/O..." from the action's own handler: the I/O window runs modally
// over the skin; confirmed unchanged nothing is written, confirmed with one
// input the plug-in reloads with its state and that map, cancelled nothing
// is written either.
TEST_F(LoadAudioPluginActionCommandsTest, AudioIOFromItsHandlerReloadsThePluginOnlyWhenAConfirmedMapChanged)
{
    namespace W = Platform::Windowing;
    // A negative inputs value leaves the window's field untouched. The captures number serves
    // twice, for the writes and for the reads of saved state, because a reload does each once.
    struct Case
    {
        const char* what;
        double inputs;
        bool ok;
        int captures;
    };
    // The changing case stands last: its reload replaces the plug-in called Echo, and the title
    // check expects that name in each round.
    const Case cases[] = {
        {"unchanged", -1.0, true, 0},
        {"one input, cancelled", 1.0, false, 0},
        {"one input", 1.0, true, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const int captures = propertyCaptures.runs;
        const int reads = CStoredValue::Reads();
        Orvex::Audio::PluginHost::CAudioPluginIOWindow* shown = nullptr;
        std::string title;
        // Runs inside the window's modal loop, then ends it.
        m.skin.widget->GetThreadInvoker().InvokeAsync(
            new HalvaneTests::CFunctionCommand([&] {
                // The top-level windows, topmost first.
                W::WindowSystem& system = W::WindowSystem::Instance();
                // Starts at the topmost window and goes down. Windows of other kinds give a null
                // cast and are passed over; the walk ends at the first I/O window.
                for (W::WindowHandle window = system.GetWindow(m.skin.top, W::GW_HWNDFIRST);
                     window && shown == nullptr; window = system.GetWindow(window, W::GW_HWNDNEXT))
                {
                    shown = dynamic_cast<Orvex::Audio::PluginHost::CAudioPluginIOWindow*>(
                        Orvex::GUI::GetWindowFromHandle(window));
                    if (shown != nullptr)
                        title = system.GetWindowText(window);
                }
                ASSERT_NE(shown, nullptr) << "no I/O window is shown";
                EXPECT_TRUE(shown->IsModalRunning());
                EXPECT_EQ(system.GetOwner(shown->GetNativeHandle()), m.skin.top);
                if (c.inputs >= 0.0)
                    shown->GetInputsCountParam().SetValue(c.inputs);
                (c.ok ? shown->GetOkButton() : shown->GetCancelButton())->Click();
            }),
            true);
        // Returns only when the modal loop has ended, so the queued command, which captures this
        // round's locals by reference, runs while they still exist.
        action->OnAudioIO();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(title, "Echo Audio I/O");
        EXPECT_EQ(propertyCaptures.runs, captures + c.captures);
        EXPECT_EQ(CStoredValue::Reads(), reads + c.captures) << "the reloaded value reads the saved state";
        if (c.captures == 0)
            continue;
        const auto* reloaded = static_cast<const CFakeValue*>(m.property.GetValue().GetObject(CFakeValue::kClassGUID));
        ASSERT_NE(reloaded, nullptr);
        EXPECT_EQ(reloaded->GetIOMap().GetInputsCount(), 1);
        EXPECT_NE(action->GetLoadedPlugin(), plugin);
        EXPECT_NE(action->GetLoadedPlugin(), nullptr);
        EXPECT_STREQ(m.name.GetValue(), "Stored");
    }
}

TEST_F(LoadAudioPluginActionCommandsTest, TheRenameDialogIs120WideAtTheMenusPoint)
{

    action->SetNameEditDialogPosition(Orvex::Core::C2DPoint(140, 160));
    // Filled inside the modal loop, because the dialog's native window is already destroyed when
    // OnRename returns. The position must come out as the 140, 160 set beforehand.
    Orvex::Core::C2DPoint shownAt;
    int editWidth = 0;
    bool ran = false;
    // Runs inside the dialog's modal loop, then ends it.
    m.skin.widget->GetThreadInvoker().InvokeAsync(new HalvaneTests::CFunctionCommand([&] {
                                                      auto* dialog = action->GetNameEditDialog();
                                                      ASSERT_NE(dialog, nullptr);
                                                      ran = true;
                                                      shownAt = dialog->GetPosition();
                                                      editWidth = dialog->GetEditBox().GetSize().width;
                                                      dialog->DestroyNative();
                                                  }),
                                                  true);
    action->OnRename();
    EXPECT_TRUE(ran);
    EXPECT_EQ(shownAt.x, 140);
    EXPECT_EQ(shownAt.y, 160);
    EXPECT_EQ(editWidth, 120);
    EXPECT_NE(action->GetNameEditDialog(), nullptr) << "kept until the next rename";
}

} // namespace
} // namespace OrvexTest::HostAction
