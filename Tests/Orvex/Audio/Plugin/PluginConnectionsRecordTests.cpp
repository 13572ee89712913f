/*
 * Checks what a plug-in instance offers its GUI through the connections record, and what the GUI's
 * thread does for the instance. A driver or bare internals build the instance; the record then
 * gives access to the output objects, the undo history, the MIDI controller info, the custom
 * property factory and a tick command. The first tests compare these with the instance's own
 * objects and use them as a GUI would. The later ones run the tick on a separate thread, which
 * makes it the main thread, and then tick the timers so that waiting work is handed to it.
 */
#include "Orvex/Audio/Plugin/CAudioPluginInternalsBase.h"

#include "Orvex/Audio/MIDI/CMIDIEvent.h"
#include "Orvex/Audio/Plugin/IPresetsManager.h"
#include "Orvex/Audio/Support/PluginGUIDouble.h"
#include "Orvex/Audio/Support/PluginInternalsFixture.h"
#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/DataModel/PersistenceContext.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/System/GUI/CGuiTestThread.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace
{

using Orvex::Audio::Plugin::CAudioPluginInternalsBase;
using Orvex::Audio::Plugin::CGUIConnections;
using Orvex::Serialization::CMemDataObject;
using OrvexTest::Audio::COfflinePluginDriver;
using OrvexTest::Audio::CPluginGUIDouble;
using OrvexTest::Audio::PluginInternals;
namespace GUIDs = Orvex::Runtime::GUIDs;

// The "locked" item of an object's metadata, read or written through the
// metadata store as the GUI reaches it.
double ReadLocked(const Orvex::DataModel::IConstObjectInfo& info)
{
    // The info gives its metadata as const, but creating and destroying an item needs a mutable
    // store.
    auto* store = const_cast<Orvex::Runtime::IClonableNamedObjectsFactory*>(info.GetMetadata());
    auto* item = static_cast<Orvex::DataModel::IConstCaptureParam*>(
        store->CreateObject("locked", GUIDs::TypeGUID::IConstCaptureParam, nullptr));
    // -1 stands for a missing item, so it cannot be mistaken for unlocked (0) or locked (1).
    if (item == nullptr)
        return -1.0;
    const double value = item->GetValue();
    // The item goes back to the store under the same type id it was created with, after its value
    // has been read.
    store->DestroyObject(item, GUIDs::TypeGUID::IConstCaptureParam);
    return value;
}

void WriteLocked(const Orvex::DataModel::IConstObjectInfo& info, double value)
{
    auto* store = const_cast<Orvex::Runtime::IClonableNamedObjectsFactory*>(info.GetMetadata());
    auto* item = static_cast<Orvex::DataModel::ICaptureParam*>(
        store->CreateObject("locked", GUIDs::TypeGUID::ICaptureParam, nullptr));
    // ASSERT leaves this function but not the calling test, which goes on with the item unwritten
    // and fails at its own expectations.
    ASSERT_NE(item, nullptr);
    item->SetValue(value);
    store->DestroyObject(item, GUIDs::TypeGUID::ICaptureParam);
}

TEST_F(PluginInternals, TheRecordHoldsTheOutputObjectsTheUndoHistoryAndTheMIDIControllerInfo)
{
    // A local of the test, while the driver belongs to the fixture and would outlive it. That is
    // why the test ends by resetting the driver.
    CPluginGUIDouble gui;
    COfflinePluginDriver::Options options;
    options.gui = &gui;
    // One output object of each kind, so that the comparisons below concern collections that are
    // not empty.
    options.shape.outputCurves = 1;
    options.shape.outputSurfaces = 1;
    options.shape.outputCustomProperties = 1;
    COfflinePluginDriver& d = Driver(options);
    CAudioPluginInternalsBase& in = *d.internals;
    const CGUIConnections& record = gui.connections;
    EXPECT_EQ(record.GetOutputStrings(), &in.GetOutputStrings());
    EXPECT_EQ(record.GetOutputCurves(), &in.GetOutputCurves());
    EXPECT_EQ(record.GetOutputSurfaces(), &in.GetOutputSurfaces());
    EXPECT_EQ(record.GetOutputCustomProperties(), &in.GetOutputCustomProperties());
    EXPECT_EQ(record.GetMIDIControllerInfo(), &in.GetMIDIControllerInfo());
    EXPECT_STREQ(record.GetMIDIControllerInfo()->GetName(), "MIDIController");
    EXPECT_EQ(ReadLocked(*record.GetMIDIControllerInfo()), 0.0);
    // The test filter has no internal state.
    EXPECT_EQ(record.GetCustomPropertyFactory(), nullptr);

    // The GUI's undo steps are steps of the instance's state.
    Orvex::Serialization::IHistoryManager& undo = *record.GetUndoHistory();
    EXPECT_EQ(&undo, &in.GetUndoHistory());
    auto& text = *in.GetInputStrings().GetAt(0);
    // Undo moves between stored states, so the state is stored both before and after the change.
    // With the second one missing, there would be no later state to redo.
    undo.StoreState();
    text.SetValue("changed");
    undo.StoreState();
    ASSERT_TRUE(undo.CanUndo());
    undo.Undo();
    EXPECT_STREQ(text.GetValue(), "default text");
    undo.Redo();
    EXPECT_STREQ(text.GetValue(), "changed");
    // The instance goes before its GUI.
    driver.reset();
}

TEST_F(PluginInternals, UndoHistoryKeepsAsManyStepsAsTheOptionsSay)
{
    for (std::int32_t size : {1, 3})
    {
        COfflinePluginDriver::Options options;
        options.plugin.undoHistorySize = size;
        COfflinePluginDriver& d = Driver(options);
        auto& undo = d.internals->GetUndoHistory();
        auto& text = *d.internals->GetInputStrings().GetAt(0);
        // Five stores hold the texts "0" to "4". A history of 3 keeps "2", "3" and "4", so two
        // undos lead back to "2", which is 5 - 3. A history of 1 keeps "4" alone and has nothing
        // to undo.
        for (int step = 0; step < 5; ++step)
        {
            text.SetValue(std::to_string(step).c_str());
            undo.StoreState();
        }
        int undone = 0;
        while (undo.CanUndo())
        {
            undo.Undo();
            ++undone;
        }
        EXPECT_EQ(undone, size - 1) << size;
        EXPECT_STREQ(text.GetValue(), std::to_string(5 - size).c_str()) << size;
    }
}

TEST_F(PluginInternals, LockingTheMIDIControllerInfoKeepsItsSettingsThroughPresets)
{
    COfflinePluginDriver& d = Driver();
    CAudioPluginInternalsBase& in = *d.internals;
    Orvex::Containers::CNamedAttributes attributes;
    // Marks the data as a preset, the case in which the lock on the MIDI controller info counts.
    attributes.SetAttribute(Orvex::DataModel::kApplicativeContextAttribute, "Preset");
    auto& setting = *in.GetMIDIController().GetInputCCSettings().GetAt(1);
    // A preset made with control change 21 on parameter 1.
    in.SetMIDIInputDefault(false);
    setting.SetNumber(21);
    CMemDataObject preset(&attributes);
    ASSERT_TRUE(in.SerializeTo(preset));

    struct Case
    {
        double locked;
        int expected;
    };
    // The setting is put to 33 before each read, while the preset holds 21. Unlocked, the read
    // brings back 21; locked, 33 stays.
    for (const Case c : {Case{0.0, 21}, Case{1.0, 33}})
    {
        setting.SetNumber(33);
        WriteLocked(in.GetMIDIControllerInfo(), c.locked);
        in.DeSerializeFrom(preset);
        EXPECT_EQ(setting.GetNumber(), c.expected) << c.locked;
    }
}

// A filter with a learnt level as its internal state.
class CStatefulFilter : public OrvexTest::Audio::CTestFilter
{
public:
    CStatefulFilter() : CTestFilter(2, 2) {}
    // A state that is not null is what makes the record offer a custom property factory; the plain
    // test filter above has none. The pointer is to a member and lives as long as the filter.
    Orvex::Serialization::ISerializable* GetInternalState() override { return &state; }

    struct CLevel : Orvex::Serialization::ISerializable
    {
        bool SerializeTo(Orvex::Serialization::IWriteDataStream& stream) const override
        {
            return stream.WriteDouble("level", level);
        }
        bool DeSerializeFrom(const Orvex::Serialization::IReadDataStream& stream) override
        {
            // Reads straight into the member, so setting the property changes the filter's level
            // at once.
            return stream.ReadDouble("level", level);
        }
        double level = 0.25;
    } state;
};

TEST_F(PluginInternals, CustomPropertyFactoryPresentsTheFiltersInternalState)
{
    // The plain pointer is kept so that the test can change the filter's state behind the back of
    // the internals.
    auto* filter = new CStatefulFilter();
    const std::unique_ptr<CAudioPluginInternalsBase> bare = BareInternals(filter);
    CAudioPluginInternalsBase& in = *bare;
    // Even with nothing passed in, this call fills the record with what the instance itself
    // provides.
    in.FillGUIConnections(nullptr, nullptr, nullptr, nullptr);
    Orvex::Audio::Plugin::ICustomPropertyFactory* factory = in.GetGUIConnections().GetCustomPropertyFactory();
    // The factory is the internals object seen through one of its interfaces. The cast converts
    // the address to that base before comparing.
    ASSERT_EQ(factory, static_cast<Orvex::Audio::Plugin::ICustomPropertyFactory*>(&in));

    std::unique_ptr<Orvex::DataModel::ICaptureCustomProperty> property(factory->CreateCustomProperty());
    ASSERT_NE(property, nullptr);
    // The property's value is a copy of the state: setting it back after a
    // change restores the filter.
    std::unique_ptr<Orvex::DataModel::Objects::IDynamicPropertyValue> saved(property->GetValue().Clone());
    // The level was 0.25 when the value was cloned. It is moved to 0.75, and setting the clone
    // brings back 0.25.
    filter->state.level = 0.75;
    property->SetValue(*saved);
    EXPECT_EQ(filter->state.level, 0.25);

    // The internals object still exists after Shutdown, so the factory pointer can be called, but
    // it no longer makes properties.
    in.Shutdown();
    EXPECT_EQ(factory->CreateCustomProperty(), nullptr);
}

// ---- the main thread -----------------------------------------------------------

// Records the thread of its last run.
struct CThreadRecorder : Orvex::Core::ICommand
{
    void Execute() override
    {
        // Plain fields without a lock: the test reads them after the main thread's run has
        // returned.
        thread = std::this_thread::get_id();
        ++runs;
    }
    std::thread::id thread;
    int runs = 0;
};

TEST_F(PluginInternals, TheFirstGUITickMakesItsThreadTheOneThatAppliesProgramChanges)
{
    // Three presets, so that a step from index 0 has somewhere to go.
    for (const char* name : {"a", "b", "c"})
    {
        const std::string path = FactoryPresets() + "/" + name + ".preset";
        std::filesystem::create_directories(FactoryPresets());
        std::ofstream(path) << "<Preset version=\"4\"/>";
    }
    CPluginGUIDouble gui;
    COfflinePluginDriver::Options options;
    options.gui = &gui;
    options.plugin.programChangesOnMainThread = true;
    COfflinePluginDriver& d = Driver(options);
    CAudioPluginInternalsBase& in = *d.internals;
    d.Setup(48000.0, 256);
    in.GetPresets().SelectPreset(0);
    auto& next = in.GetMIDIController().GetNextPresetSetting();
    next.SetNumber(20);
    next.SetMIDIEnabled(true);
    CThreadRecorder changed;
    in.GetPresetsManager().GetPresetChangedEvent().Connect(changed);

    // Without a main thread the step waits.
    d.midiIn.ReceiveEvent(Orvex::Audio::MIDI::CMIDIEvent(0xB0, 20, 1));
    // 0xB0 is a control change on the first MIDI channel, and 20 is the number given to the
    // next-preset setting above. The block takes in the event, and the timer tick then finds no
    // thread to hand the step to.
    d.Block(256);
    d.TickTimers();
    EXPECT_EQ(in.GetPresetsManager().GetCurrentPresetIndex(), 0);

    Orvex::Testing::CGuiTestThread main;
    // The tick only makes its thread the main one; the waiting step is not applied yet, so the
    // index is still 0.
    main.Run([&] { gui.connections.GetGUITickCommand()->Execute(); });
    EXPECT_EQ(in.GetPresetsManager().GetCurrentPresetIndex(), 0);
    // The preset timer hands the step to the main thread.
    d.TickTimers();
    // An empty job queued behind the step: when it has run, the step has run too and the index can
    // be read.
    main.Run([] {});
    EXPECT_EQ(in.GetPresetsManager().GetCurrentPresetIndex(), 1);
    EXPECT_EQ(changed.thread, main.Id());
    // The recorder is a local, so it is disconnected while both it and the presets manager still
    // exist.
    in.GetPresetsManager().GetPresetChangedEvent().DisconnectAll(&changed);
    // The instance goes while its main thread still runs, before its GUI.
    driver.reset();
}

// A filter with one input custom property.
class CCustomPropertyFilter : public OrvexTest::Audio::CTestFilter
{
public:
    CCustomPropertyFilter() : CTestFilter(2, 2)
    {
        // Added in the constructor, so the property is there when the internals are built around
        // the filter.
        GetEditableInputCustomProperties().GetStorage().Add(Orvex::DataModel::Objects::CCustomPropertyInfo("table"));
    }
};

TEST_F(PluginInternals, CustomPropertiesReleaseRetiredValuesOnlyOnTheMainThread)
{
    Orvex::Audio::Plugin::PluginOptions options;
    options.customPropertyUpdatesOnMainThread = true;
    const std::unique_ptr<CAudioPluginInternalsBase> in = BareInternals(new CCustomPropertyFilter(), options);
    in->FillGUIConnections(nullptr, nullptr, nullptr, nullptr);
    auto& property = *in->GetInputCustomProperties().GetElement(0);
    // A value replaced while a block held it stays retired until a sweep.
    auto retire = [&property](int number) {
        property.Lock();
        // The order matters. The value is taken first and released after the store, so the store
        // finds it in use and retires it instead of freeing it. ASSERT leaves the lambda alone,
        // not the test.
        auto* held = property.TakeChangedItem();
        property.Unlock();
        ASSERT_NE(held, nullptr);
        property.SetValue(OrvexTest::CaptureTest::CIntPropertyValue(number));
        held->Release();
    };
    auto sweepOn = [&](Orvex::Testing::CGuiTestThread& main) {
        // The timer hands the sweep to the main thread, and the empty job makes the test wait
        // until it is done.
        bareTimers.TickAll();
        main.Run([] {});
    };

    retire(1);
    bareTimers.TickAll();
    EXPECT_EQ(property.GetRetiredCount(), 1U) << "no main thread yet";

    Orvex::Testing::CGuiTestThread main;
    main.Run([&] { in->GetGUIConnections().GetGUITickCommand()->Execute(); });
    sweepOn(main);
    EXPECT_EQ(property.GetRetiredCount(), 0U);

    retire(2);
    // A direct call from the test's own thread leaves the count at 1 now that another thread is
    // the main one.
    property.ReleaseRetiredItems();
    EXPECT_EQ(property.GetRetiredCount(), 1U) << "swept on another thread";
    sweepOn(main);
    EXPECT_EQ(property.GetRetiredCount(), 0U);

    // Shutdown sweeps whatever is left, on its own thread.
    retire(3);
    // Here the sweep does work on the test's thread, although the main thread is still running:
    // Shutdown must not leave retired values behind.
    in->Shutdown();
    EXPECT_EQ(property.GetRetiredCount(), 0U);
}

} // namespace
