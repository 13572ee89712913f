/*
 * Checks which objects a plug-in's record puts into a skin model, how their values follow the
 * plug-in, and which constants the record yields. SPlugin fills a record with pointers to its own
 * members, SHost or a fake adds engine, transport or meter, and SModel registers the objects and
 * counts the commands they run. The record must be filled before the SModel is built, as
 * registration happens in its constructor. After that, a test writes on either side, ticks the
 * manual timers where a value is polled, and compares. One test has a second thread write the
 * plug-in's values meanwhile.
 */
#include "Orvex/Audio/Plugin/SkinGUI/PluginSkinObjects.h"

#include "Orvex/AppEngine/SkinModel/CSkinModel.h"
#include "Orvex/AppEngine/SkinModel/CSkinModelExposure.h"
#include "Orvex/Audio/DSP/CProcessInfo.h"
#include "Orvex/Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Orvex/Audio/Plugin/CGUIConnections.h"
#include "Orvex/Audio/Plugin/CMIDIController.h"
#include "Orvex/Audio/Plugin/IAudioEngineControl.h"
#include "Orvex/Audio/Plugin/ICpuMeter.h"
#include "Orvex/Audio/Plugin/IIOConfigurationSelection.h"
#include "Orvex/Audio/Plugin/IMIDICCSetting.h"
#include "Orvex/Audio/Plugin/ITransportControl.h"
#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/CoreUtilities/TDynamicCollection.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CMTSharedMetadata.h"
#include "Orvex/DataModel/Objects/IParamValueToText.h"
#include "Orvex/Runtime/IDynamicObject.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Support/TimerTestDoubles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <memory>
#include <string>
#include <vector>

namespace
{

namespace O = Orvex::DataModel::Objects;
namespace P = Orvex::Audio::Plugin;
namespace TypeGUID = Orvex::Runtime::GUIDs::TypeGUID;
using Internals = P::CAudioPluginInternalsBase;

// Counts how often it is run, which lets a test tell one notification from two or none. The count
// is a plain int, so a command has to be run on the thread that reads it.
class CCountingCommand : public Orvex::Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0;
};

// The plug-in's parameters as the processor hands them out.
class CParamList : public P::IPluginGUIConnections::HostParams
{
public:
    // Each parameter sits behind its own unique_ptr, so the returned reference stays valid when
    // later calls make the vector grow. The range is 0 to 10, which the MIDI test meets again as
    // the maximum of a setting.
    O::CCaptureParam& Add(const char* name, int valueType = O::kParamReal)
    {
        m_params.push_back(std::make_unique<O::CCaptureParam>());
        m_params.back()->GetEditableInfo() = O::CParamInfo(valueType, 0.0, 10.0, 0.0, name);
        return *m_params.back();
    }
    std::int32_t GetCount() const override { return static_cast<std::int32_t>(m_params.size()); }
    // The index is not checked, so it must lie from 0 to GetCount() - 1.
    const Orvex::DataModel::ICaptureParam* GetAt(std::int32_t i) const override { return m_params[i].get(); }
    Orvex::DataModel::ICaptureParam* GetAt(std::int32_t i) override { return m_params[i].get(); }

private:
    std::vector<std::unique_ptr<O::CCaptureParam>> m_params;
};

// Setters store the value and raise no event; a test that wants one heard has to notify the
// provider itself. Position is the one changing value here without an event in the interface, so a
// skin object can follow it only by reading it at each tick.
class CFakeTransport : public P::ITransportControl
{
public:
    bool IsPlaying() const override { return playing; }
    void SetPlaying(bool value) override { playing = value; }
    Orvex::Core::IEventProvider& GetPlayingChangedEvent() override { return playingChanged; }
    std::int64_t GetPosition() const override { return position.load(); }
    void SetPosition(std::int64_t value) override { position = value; }
    double GetTempo() const override { return tempo; }
    void SetTempo(double value) override { tempo = value; }
    Orvex::Core::IEventProvider& GetTempoChangedEvent() override { return tempoChanged; }
    std::int32_t GetTimeSignatureTop() const override { return 4; }
    void SetTimeSignatureTop(std::int32_t) override {}
    std::int32_t GetTimeSignatureBottom() const override { return 4; }
    void SetTimeSignatureBottom(std::int32_t) override {}
    Orvex::Core::IEventProvider& GetTimeSignatureChangedEvent() override { return signatureChanged; }

    bool playing = false;
    std::atomic<std::int64_t> position{0};
    double tempo = 120.0;
    Orvex::Core::CEventProvider playingChanged;
    Orvex::Core::CEventProvider tempoChanged;
    Orvex::Core::CEventProvider signatureChanged;
};

// Changing running or status is silent too: the test raises runningChanged by hand. The text
// pointer handed out belongs to status and is good only until that string is next changed.
class CFakeEngine : public P::IAudioEngineControl
{
public:
    void SetRunning(bool value) override { running = value; }
    bool IsRunning() const override { return running; }
    const char* GetStatusText() const override { return status.c_str(); }
    Orvex::Core::IEventProvider& GetRunningChangedEvent() override { return runningChanged; }
    P::ITransportControl* GetTransportControl() override { return transport; }

    bool running = false;
    std::string status;
    P::ITransportControl* transport = nullptr;
    Orvex::Core::CEventProvider runningChanged;
};

// The engine, with or without its transport, in the record or not.
struct SHost
{
    // Being a template lets this constructor take the plug-in type that is defined only further
    // down. The record keeps plain pointers to the two members, so the host has to outlive each
    // model built over that record. With withEngine false the transport cannot be reached either,
    // as it is found through the engine.
    template <typename TPlugin>
    SHost(TPlugin& plugin, bool withEngine, bool withTransport)
    {
        engine.transport = withTransport ? &transport : nullptr;
        plugin.record.hostValue = withEngine ? &engine : nullptr;
    }
    CFakeTransport transport;
    CFakeEngine engine;
};

class CFakeMeter : public P::ICpuMeter
{
public:
    double GetAverageLoad() const override { return average; }
    double GetPeakLoad() const override { return peak; }
    double average = 0.0;
    double peak = 0.0;
};

class CFakeSelection : public P::IIOConfigurationSelection
{
public:
    std::int32_t GetSelectedIOConfiguration() const override { return selected; }
    void SetSelectedIOConfiguration(std::int32_t index) override { selected = index; }
    // -1 lies below the first configuration index and is the value the configuration object shows
    // as "Auto".
    std::int32_t selected = -1;
};

// Stores CInfo objects and hands them out as IInfo: the cases add through GetStorage() and read
// through GetAt().
template <typename CInfo, typename IInfo>
using Infos = Orvex::CoreUtilities::TDynamicCollection<CInfo, IInfo, Orvex::Containers::IConstVector<IInfo>>;

// A plug-in record over the internals' own collections, filled by each case.
struct SPlugin
{
    // The record borrows the addresses of this object's members, so it is good only as long as the
    // object stays where it is. The atomics already forbid copying, which keeps a second SPlugin
    // from sharing these pointers. What is not set here is left for each case to add.
    SPlugin()
    {
        record.sampleRate = &rate;
        record.maxBlockSize = &blockSize;
        record.inputsCount = &inputs;
        record.outputsCount = &outputs;
        record.inputBussesCount = &inputBusses;
        record.outputBussesCount = &outputBusses;
        record.inputParams = &inputParams;
        record.outputParams = &outputParams;
        // This text comes back as the value of PLUGIN_FORMAT.
        std::snprintf(record.hostKindName, sizeof(record.hostKindName), "App");
    }

    void AddOutputCurves(int count)
    {
        for (int i = 0; i < count; ++i)
            curveInfos.GetStorage().Add(O::CCurveInfo("curve"));
        // Made only after the infos are in place, because it is built over them. The function for
        // index i is looked up through curveInfos, which is declared before outputCurves and
        // therefore destroyed after it.
        outputCurves = std::make_unique<Internals::OutputCurves>(
            curveInfos, [this](std::int32_t i) -> const Orvex::Math::IFunction& {
                return curveInfos.GetAt(i)->GetDefaultFunction();
            },
            nullptr);
        record.outputCurves = outputCurves.get();
    }

    // Adds one property, read-only when its metadata has a constant boolean "read_only" of value
    // 1. The record is pointed at the collection last, after the info has been added and the
    // collection built over it. The cases call this once, so the property has index 0 in their
    // ids.
    void AddInputProperty(bool readOnly)
    {
        O::CCustomPropertyInfo info("state");
        if (readOnly)
        {
            O::CMTSharedMetadata metadata;
            metadata.AddConstParam("read_only", O::CParamInfo(O::kParamBoolean, 0.0, 1.0, 1.0, "read_only"));
            info.SetMetadata(&metadata);
        }
        propertyInfos.GetStorage().Add(info);
        inputProperties = std::make_unique<Internals::InputCustomProperties>(propertyInfos, nullptr);
        record.inputCustomProperties = inputProperties.get();
    }

    P::CGUIConnections record;
    std::atomic<double> rate{44100.0};
    std::atomic<double> blockSize{512.0};
    std::atomic<std::int32_t> inputs{2};
    std::atomic<std::int32_t> outputs{2};
    std::atomic<std::int32_t> inputBusses{1};
    std::atomic<std::int32_t> outputBusses{1};
    CParamList inputParams;
    CParamList outputParams;
    Infos<O::CCurveInfo, O::IConstCurveInfo> curveInfos;
    std::unique_ptr<Internals::OutputCurves> outputCurves;
    Infos<O::CCustomPropertyInfo, O::IConstCustomPropertyInfo> propertyInfos;
    std::unique_ptr<Internals::InputCustomProperties> inputProperties;
};

// One skin model of the plug-in, ticked by hand.
struct SModel
{
    // Registers everything at construction, so what a case adds to the record later does not
    // belong to this model. The model's own counting commands are passed in, which ties each count
    // to one model. Polling is off unless asked for, so parameters with an event are expected to
    // follow that event.
    explicit SModel(SPlugin& plugin, Orvex::AppEngine::ISkinModelExposure* exposure = nullptr, bool poll = false)
    {
        P::RegisterPluginObjects(plugin.record, model, exposure, &changed, &changedExceptTriggers, &midiInput,
                                 &midiOutput, poll);
    }

    Orvex::Runtime::IDynamicObject* Entry(const std::string& id) const
    {
        return model.GetObjectsDictionary().GetObject(id.c_str());
    }
    // Finds an object by its read interface, so it also answers for values a skin may not write.
    // Null means there is no such object or it is not a numeric value.
    const Orvex::DataModel::IConstCaptureParam* ConstParam(const std::string& id) const
    {
        Orvex::Runtime::IDynamicObject* entry = Entry(id);
        return entry != nullptr ? static_cast<const Orvex::DataModel::IConstCaptureParam*>(
                                      entry->GetObject(TypeGUID::IConstCaptureParam))
                                : nullptr;
    }
    // Null for a missing object and also for a read-only one. Asking both lookups tells the two
    // apart: dsp.running has a ConstParam but no Param.
    Orvex::DataModel::ICaptureParam* Param(const std::string& id) const
    {
        Orvex::Runtime::IDynamicObject* entry = Entry(id);
        return entry != nullptr ? static_cast<Orvex::DataModel::ICaptureParam*>(entry->GetObject(TypeGUID::ICaptureParam))
                                : nullptr;
    }
    const Orvex::DataModel::IConstCaptureString* ConstString(const std::string& id) const
    {
        Orvex::Runtime::IDynamicObject* entry = Entry(id);
        return entry != nullptr ? static_cast<const Orvex::DataModel::IConstCaptureString*>(
                                      entry->GetObject(TypeGUID::IConstCaptureString))
                                : nullptr;
    }
    // Formats a value with the object's own converter, without setting it. The id must name an
    // existing object, as the lookup is not checked here.
    std::string Text(const std::string& id, double value) const
    {
        char* text = nullptr;
        ConstParam(id)->GetInfo().GetValueToText().ValueToText(value, &text);
        const std::string result = text != nullptr ? text : "";
        // The converter allocates the text and leaves it to the caller, who frees it with
        // delete[]; it has been copied into result before that.
        delete[] text;
        return result;
    }

    // Declared before the model, whose initializer takes its address, so the timers are built
    // first and destroyed last.
    OrvexTest::CManualTimerProvider timers;
    Orvex::AppEngine::CSkinModel model{&timers, nullptr};
    CCountingCommand changed;
    CCountingCommand changedExceptTriggers;
    CCountingCommand midiInput;
    CCountingCommand midiOutput;
};

TEST(PluginSkinObjects, WithoutIODescriptionCountsAreUnboundedAndThereIsNoConfiguration)
{
    SPlugin plugin;
    CFakeSelection selection;
    // A selection alone is not enough: without the description there is no list to choose from, so
    // no configuration object is expected below.
    plugin.record.selectedIOConfiguration = &selection;
    SModel m(plugin);
    for (const char* id : {"dsp.connected_inputs_count", "dsp.connected_outputs_count", "dsp.input_busses_count",
                           "dsp.output_busses_count"})
    {
        ASSERT_NE(m.ConstParam(id), nullptr) << id;
        // With nothing to bound the counts, the maximum is the largest 32-bit signed integer.
        EXPECT_EQ(m.ConstParam(id)->GetInfo().GetMax(), 2147483647.0) << id;
        EXPECT_EQ(m.ConstParam(id)->GetInfo().GetValueType(), O::kParamInteger) << id;
    }
    EXPECT_EQ(m.Entry("dsp.audio_io_configuration"), nullptr);
    ASSERT_NE(m.ConstParam("dsp.sample_rate"), nullptr);
    EXPECT_STREQ(m.ConstParam("dsp.sample_rate")->GetInfo().GetName(), "Sample Rate");
}

TEST(PluginSkinObjects, IOConfigurationNamesEveryConfiguration)
{
    SPlugin plugin;
    Orvex::Audio::DSP::CIOConfiguration mono(1, 1, "Mono");
    Orvex::Audio::DSP::CIOConfiguration stereo(2, 2, "");
    Orvex::Audio::DSP::CIOConfiguration surround(6, 6, "Surround");
    // The middle configuration has an empty name, to see its text built from the counts alone. The
    // list and its entries are locals declared before the model, so they outlive it.
    const Orvex::Audio::DSP::IIOConfiguration* list[] = {&mono, &stereo, &surround};
    Orvex::Audio::DSP::CProcessInfo description(3, list, 0);
    CFakeSelection selection;
    plugin.record.processInfo = &description;
    plugin.record.selectedIOConfiguration = &selection;
    SModel m(plugin);
    Orvex::DataModel::ICaptureParam* configuration = m.Param("dsp.audio_io_configuration");
    ASSERT_NE(configuration, nullptr);
    EXPECT_EQ(configuration->GetInfo().GetMin(), -1.0);
    // Three configurations have the indices 0 to 2, and -1 in front of them stands for "Auto",
    // hence the range -1 to 2.
    EXPECT_EQ(configuration->GetInfo().GetMax(), 2.0);
    EXPECT_EQ(m.Text("dsp.audio_io_configuration", -1.0), "Auto");
    EXPECT_EQ(m.Text("dsp.audio_io_configuration", 0.0), "Mono (1 in-1 out)");
    // With no name, the brackets go too: "2 in-2 out" instead of a blank followed by "(2 in-2
    // out)".
    EXPECT_EQ(m.Text("dsp.audio_io_configuration", 1.0), "2 in-2 out");
    EXPECT_EQ(m.Text("dsp.audio_io_configuration", 2.0), "Surround (6 in-6 out)");
    // The description now bounds the count: of 1, 2 and 6 inputs, the largest is the maximum.
    EXPECT_EQ(m.ConstParam("dsp.connected_inputs_count")->GetInfo().GetMax(), 6.0);

    // Written through the selection at once; both change commands hear it.
    configuration->SetValue(1.0);
    EXPECT_EQ(selection.selected, 1);
    EXPECT_EQ(m.changed.count, 1);
    EXPECT_EQ(m.changedExceptTriggers.count, 1);
    // The selection has no event: a change made elsewhere shows at the next tick.
    selection.selected = 2;
    m.timers.TickAll();
    EXPECT_EQ(configuration->GetValue(), 2.0);
}

TEST(PluginSkinObjects, EngineObjectsNeedTheEngineAndTheTransport)
{
    struct SCase
    {
        bool engine;
        bool transport;
        bool running;
        bool transportObjects;
    };
    // No engine gives nothing, an engine alone gives the running state and the status, and only an
    // engine with a transport gives the five transport objects as well. The pair of transport
    // without engine is not tried.
    const SCase cases[] = {{false, false, false, false}, {true, false, true, false}, {true, true, true, true}};
    for (const SCase& c : cases)
    {
        // Built anew for each case, because the set of objects is decided when the model is
        // constructed.
        SPlugin plugin;
        SHost host(plugin, c.engine, c.transport);
        SModel m(plugin);
        EXPECT_EQ(m.ConstParam("dsp.running") != nullptr, c.running);
        EXPECT_EQ(m.ConstString("dsp.engine_status") != nullptr, c.running);
        for (const char* id : {"dsp.transport.playing", "dsp.transport.position", "dsp.transport.bpm",
                               "dsp.transport.timesig.top", "dsp.transport.timesig.bottom"})
            EXPECT_EQ(m.Param(id) != nullptr, c.transportObjects) << id;
        // The checks below dereference transport objects, which are null in the other cases.
        if (!c.transportObjects)
            continue;
        EXPECT_EQ(m.Param("dsp.transport.bpm")->GetInfo().GetMin(), 1.0);
        EXPECT_EQ(m.Param("dsp.transport.bpm")->GetInfo().GetMax(), 400.0);
        EXPECT_EQ(m.Param("dsp.transport.bpm")->GetInfo().GetValueType(), O::kParamInteger);
        EXPECT_EQ(m.Param("dsp.transport.timesig.top")->GetInfo().GetMax(), 32.0);
        // dsp.running is read-only.
        EXPECT_EQ(m.Param("dsp.running"), nullptr);
    }
}

// The program's status line says why its engine does not run.
TEST(PluginSkinObjects, TheEngineStatusReadsTheEnginesReasonAndFollowsTheRunningState)
{
    SPlugin plugin;
    SHost host(plugin, true, false);
    SModel m(plugin);
    const Orvex::DataModel::IConstCaptureString* status = m.ConstString("dsp.engine_status");
    ASSERT_NE(status, nullptr);
    EXPECT_STREQ(status->GetValue(), "");
    CCountingCommand heard;
    status->GetValueChangedEvent().Connect(heard);
    host.engine.status = "The audio device \"system\" does not run at 44100 Hz (it runs at 48000 Hz).";
    // The fake engine does not notify by itself. No tick follows, so the new text has to arrive
    // through this event alone.
    host.engine.runningChanged.Notify();
    // At least one notification is asked for, not an exact number, as only being told matters
    // here.
    EXPECT_GE(heard.count, 1);
    EXPECT_STREQ(status->GetValue(), host.engine.status.c_str());
    EXPECT_STREQ(status->GetInfo().GetName(), "DSP Status");
    // heard is declared after the model and is destroyed first, so it is taken off the model's
    // event before it goes out of scope.
    status->GetValueChangedEvent().DisconnectAll(&heard);
}

TEST(PluginSkinObjects, ExposureFilterDecidesObjectAndPausedSubObjectApart)
{
    struct SCase
    {
        const char* pattern;
        bool param;
        bool paused;
    };
    // The bare id exposes the parameter without its paused switch. Exposing the switch brings the
    // parameter along, since a switch alone would have nothing to pause. The output's pattern
    // leaves both input objects hidden.
    const SCase cases[] = {{"dsp.input0", true, false}, {"dsp.input0.paused", true, true}, {"dsp.output0", false, false}};
    for (const SCase& c : cases)
    {
        SPlugin plugin;
        O::CCaptureParam& gain = plugin.inputParams.Add("Gain");
        plugin.outputParams.Add("Level");
        Orvex::AppEngine::CSkinModelExposure exposure;
        exposure.AddExposedPattern(c.pattern);
        SModel m(plugin, &exposure);
        EXPECT_EQ(m.Param("dsp.input0") != nullptr, c.param) << c.pattern;
        EXPECT_EQ(m.Param("dsp.input0.paused") != nullptr, c.paused) << c.pattern;
        // No command is connected for a hidden parameter.
        gain.SetValue(3.0);
        m.timers.TickAll();
        EXPECT_EQ(m.changed.count, c.param ? 1 : 0) << c.pattern;
    }
}

TEST(PluginSkinObjects, TriggerInputGetsOnlyTheFirstChangeCommand)
{
    SPlugin plugin;
    plugin.inputParams.Add("Gain", O::kParamReal);
    plugin.inputParams.Add("Reset", O::kParamTrigger);
    SModel m(plugin);
    // Writing through the skin object runs the commands at once, with no tick. The ordinary
    // parameter raises both counts to 1.
    m.Param("dsp.input0")->SetValue(2.0);
    EXPECT_EQ(m.changed.count, 1);
    EXPECT_EQ(m.changedExceptTriggers.count, 1);
    // The trigger raises only the first count, from 1 to 2. The other stays at 1, so whoever
    // listens to it is not told about a mere trigger.
    m.Param("dsp.input1")->SetValue(1.0);
    EXPECT_EQ(m.changed.count, 2);
    EXPECT_EQ(m.changedExceptTriggers.count, 1);
}

// Sets three kinds of source against each other: transport position and load, which have no event,
// a parameter with an event, and plain values of the record. Each is changed on the plug-in's side
// and must show after a tick although polling is off.
TEST(PluginSkinObjects, WithoutPollingOnlyEventlessValuesFollowEveryTick)
{
    SPlugin plugin;
    O::CCaptureParam& gain = plugin.inputParams.Add("Gain");
    CFakeTransport transport;
    CFakeEngine engine;
    engine.transport = &transport;
    CFakeMeter meter;
    plugin.record.hostValue = &engine;
    plugin.record.cpuMeter = &meter;
    SModel m(plugin);
    transport.position = 4096;
    meter.average = 0.25;
    meter.peak = 0.75;
    m.timers.TickAll();
    EXPECT_EQ(m.Param("dsp.transport.position")->GetValue(), 4096.0);
    EXPECT_EQ(m.ConstParam("dsp.load")->GetValue(), 0.25);
    EXPECT_EQ(m.ConstParam("dsp.max_load")->GetValue(), 0.75);
    // A script parameter shows its event's change at the next tick.
    gain.SetValue(6.0);
    // Still the old value: the event of the plug-in's parameter does not write into the skin
    // object right away, the next tick does.
    EXPECT_EQ(m.Param("dsp.input0")->GetValue(), 0.0);
    m.timers.TickAll();
    EXPECT_EQ(m.Param("dsp.input0")->GetValue(), 6.0);
    // The record's plain values have no event: always read.
    plugin.rate = 48000.0;
    m.timers.TickAll();
    EXPECT_EQ(m.ConstParam("dsp.sample_rate")->GetValue(), 48000.0);
}

TEST(PluginSkinObjects, PausedOutputFreezesUntilResumed)
{
    SPlugin plugin;
    O::CCaptureParam& level = plugin.outputParams.Add("Level");
    SModel m(plugin);
    Orvex::DataModel::ICaptureParam* paused = m.Param("dsp.output0.paused");
    ASSERT_NE(paused, nullptr);
    EXPECT_EQ(paused->GetValue(), 0.0);
    // The switch has no name of its own, so its id serves as the name.
    EXPECT_STREQ(paused->GetInfo().GetName(), "dsp.output0.paused");
    paused->SetValue(1.0);
    EXPECT_EQ(paused->GetValue(), 1.0);
    // Changed while paused: the tick after it must leave the skin's value at 0, though the
    // plug-in's parameter already holds 7.
    level.SetValue(7.0);
    m.timers.TickAll();
    EXPECT_EQ(m.ConstParam("dsp.output0")->GetValue(), 0.0);
    // Resuming needs no new change from the plug-in. The next tick catches up with the 7 that was
    // held back.
    paused->SetValue(0.0);
    m.timers.TickAll();
    EXPECT_EQ(m.ConstParam("dsp.output0")->GetValue(), 7.0);
}

TEST(PluginSkinObjects, EachInputMIDISettingIsNamedAfterItsParameter)
{
    SPlugin plugin;
    const char* names[] = {"Bypass", "Gain", "Pan", "Mix"};
    for (const char* name : names)
        plugin.inputParams.Add(name);
    // Four input settings, one for each parameter added above, and no output settings. The two
    // numbers have to match, as setting i takes its name and range from parameter i.
    P::CMIDIController controller(4, 0);
    plugin.record.midiController = &controller;
    SModel m(plugin);
    for (int i = 0; i < 4; ++i)
    {
        const std::string id = "midi.input" + std::to_string(i) + ".cc";
        Orvex::DataModel::ICaptureParam* cc = m.Param(id);
        ASSERT_NE(cc, nullptr) << id;
        // The default is 65 for each input and does not grow with the index.
        EXPECT_EQ(cc->GetInfo().GetDefault(), 65.0) << id;
        EXPECT_EQ(cc->GetInfo().GetMax(), 127.0) << id;
        EXPECT_EQ(std::string(cc->GetInfo().GetName()), std::string(names[i]) + " CC") << id;
        for (const char* part : {".channel", ".min", ".max", ".enabled"})
            EXPECT_NE(m.Param("midi.input" + std::to_string(i) + part), nullptr) << i << part;
    }
    // Ids run from 0 to 3 for four inputs, so number 4 must not exist.
    EXPECT_EQ(m.Param("midi.input4.cc"), nullptr);
    EXPECT_EQ(m.Text("midi.input1.enabled", 1.0), "On");
    EXPECT_STREQ(m.Param("midi.input1.min")->GetInfo().GetName(), "Gain min");
    // Minimum and maximum are values of the parameter, not MIDI values, so their limit is the
    // parameter's 10 and not 127.
    EXPECT_EQ(m.Param("midi.input1.max")->GetInfo().GetMax(), 10.0);
    // A write reaches the setting and the three commands.
    m.Param("midi.input2.cc")->SetValue(74.0);
    // Input 2 is written and setting 2 must hold the number, which shows that the index in the id
    // and the index in the controller agree. The output command stays at 0, as only an input
    // setting was touched.
    EXPECT_EQ(controller.GetInputCCSettings().GetAt(2)->GetNumber(), 74);
    EXPECT_EQ(m.midiInput.count, 1);
    EXPECT_EQ(m.midiOutput.count, 0);
    EXPECT_EQ(m.changed.count, 1);
    // The last message and its two direct parameters.
    ASSERT_NE(m.Entry("midi.last_message"), nullptr);
    EXPECT_NE(m.Entry("midi.last_message")->GetObject(TypeGUID::IRefreshTime), nullptr);
    EXPECT_EQ(m.ConstParam("midi.last_message.channel")->GetInfo().GetDefault(), 1.0);
    EXPECT_NE(m.ConstParam("midi.last_message.cc"), nullptr);
}

TEST(PluginSkinObjects, ReadOnlyInputPropertyHasAWritableTwin)
{
    // A writable property is one object with both interfaces and no twin. A read-only one keeps
    // only the const interface under its plain id and gets a second object ending in ".rw" for
    // writing. The paused switch belongs to whichever of the two can be written.
    for (const bool readOnly : {false, true})
    {
        SPlugin plugin;
        plugin.AddInputProperty(readOnly);
        SModel m(plugin);
        Orvex::Runtime::IDynamicObject* plain = m.Entry("dsp.input_property0");
        ASSERT_NE(plain, nullptr) << readOnly;
        EXPECT_EQ(plain->GetObject(TypeGUID::ICaptureCustomProperty) == nullptr, readOnly);
        EXPECT_NE(plain->GetObject(TypeGUID::IConstCaptureCustomProperty), nullptr);
        Orvex::Runtime::IDynamicObject* twin = m.Entry("dsp.input_property0.rw");
        EXPECT_EQ(twin != nullptr, readOnly);
        const std::string writable = readOnly ? "dsp.input_property0.rw" : "dsp.input_property0";
        EXPECT_NE(m.Param(writable + ".paused"), nullptr) << readOnly;
        EXPECT_EQ(m.Param("dsp.input_property0.paused") != nullptr, !readOnly);
        auto* property = static_cast<Orvex::DataModel::ICaptureCustomProperty*>(
            m.Entry(writable)->GetObject(TypeGUID::ICaptureCustomProperty));
        ASSERT_NE(property, nullptr);
        // A capture that changes nothing. Together with the replacement after it, the count must
        // come to exactly 1, so the two may not each report a change.
        property->BeginCapture();
        property->EndCapture();
        // Replaced on the plug-in's side by a clone, a separate object with the same content, so
        // the tick sees another object in place of the one the skin holds.
        plugin.inputProperties->GetElement(0)->ReplaceObject(property->GetValue().Clone());
        m.timers.TickAll();
        EXPECT_EQ(m.changed.count, 1) << readOnly;
    }
}

// The audio side as it runs: rate, counts, position and load written from
// another thread, no events.
class CThreadedHost : public P::ITransportControl, public P::IAudioEngineControl, public P::ICpuMeter
{
public:
    bool IsPlaying() const override { return false; }
    void SetPlaying(bool) override {}
    Orvex::Core::IEventProvider& GetPlayingChangedEvent() override { return m_event; }
    std::int64_t GetPosition() const override { return position.load(); }
    void SetPosition(std::int64_t value) override { position = value; }
    double GetTempo() const override { return tempo.load(); }
    void SetTempo(double value) override { tempo = value; }
    Orvex::Core::IEventProvider& GetTempoChangedEvent() override { return m_event; }
    std::int32_t GetTimeSignatureTop() const override { return 4; }
    void SetTimeSignatureTop(std::int32_t) override {}
    std::int32_t GetTimeSignatureBottom() const override { return 4; }
    void SetTimeSignatureBottom(std::int32_t) override {}
    Orvex::Core::IEventProvider& GetTimeSignatureChangedEvent() override { return m_event; }
    void SetRunning(bool) override {}
    bool IsRunning() const override { return true; }
    const char* GetStatusText() const override { return ""; }
    Orvex::Core::IEventProvider& GetRunningChangedEvent() override { return m_event; }
    // One object plays engine, transport and meter, so it returns itself here and the test sets it
    // in the record twice.
    P::ITransportControl* GetTransportControl() override { return this; }
    double GetAverageLoad() const override { return load.load(); }
    // Twice the average, so the largest load the test writes, 0.75, gives a peak of 1.5.
    double GetPeakLoad() const override { return 2.0 * load.load(); }

    // Atomic because the audio thread writes these while the GUI thread reads them through the
    // getters. The remaining answers are constants and need no such care.
    std::atomic<std::int64_t> position{0};
    std::atomic<double> tempo{120.0};
    std::atomic<double> load{0.0};

private:
    // Shared by all the event getters and never raised, so no change is announced and the values
    // can be followed only by reading them at ticks.
    Orvex::Core::CEventProvider m_event;
};

TEST(PluginSkinObjects, AudioSideWritesWhileTheGUITicksAndReloads)
{
    SPlugin plugin;
    CThreadedHost host;
    plugin.record.hostValue = &host;
    plugin.record.cpuMeter = &host;
    std::atomic<bool> stop{false};
    // Writes only atomics, as these are shared with the ticking thread without a lock. Each value
    // stays in a small known set: inputs 0 to 2, busses 0 or 1, tempo 100 to 149, load 0 to 0.75.
    // That is what lets the reader check it without knowing which block it met.
    std::thread audio([&] {
        for (std::int64_t block = 1; !stop.load(); ++block)
        {
            plugin.rate = block % 2 == 0 ? 48000.0 : 44100.0;
            plugin.inputs = static_cast<std::int32_t>(block % 3);
            plugin.outputBusses = static_cast<std::int32_t>(block % 2);
            host.position = block * 64;
            host.tempo = 100.0 + static_cast<double>(block % 50);
            host.load = static_cast<double>(block % 4) * 0.25;
            std::this_thread::yield();
        }
    });
    // Each reload is a new model with its own objects.
    for (int reload = 0; reload < 20; ++reload)
    {
        SModel m(plugin);
        for (int tick = 0; tick < 10; ++tick)
        {
            m.timers.TickAll();
            const double rate = m.ConstParam("dsp.sample_rate")->GetValue();
            // A read must give one of the values written, not a mixture of two; 0.0 is accepted as
            // well. EXPECT is used because a failed ASSERT would return while the thread is
            // joinable, and destroying it then terminates the program.
            EXPECT_TRUE(rate == 44100.0 || rate == 48000.0 || rate == 0.0) << rate;
            EXPECT_LE(m.ConstParam("dsp.connected_inputs_count")->GetValue(), 2.0);
            EXPECT_LE(m.ConstParam("dsp.load")->GetValue(), 0.75);
            EXPECT_GE(m.Param("dsp.transport.position")->GetValue(), 0.0);
        }
    }
    // The flag has to be set before joining, as the thread's loop ends on nothing else. The join
    // comes before plugin and host go out of scope, since the thread writes to both.
    stop = true;
    audio.join();
}

TEST(PluginConstants, CountsFormatAndFlags)
{
    SPlugin plugin;
    for (const char* name : {"Bypass", "Gain", "Pan"})
        plugin.inputParams.Add(name);
    plugin.AddOutputCurves(2);
    Orvex::Containers::CNamedAttributes constants;
    P::DefinePluginConstants(plugin.record, constants);
    const auto value = [&constants](const char* name) {
        const char* text = constants.GetAttribute(name);
        return text != nullptr ? std::string(text) : std::string("<none>");
    };
    EXPECT_EQ(value("PLUGIN_INPUT_PARAMS_COUNT"), "3");
    EXPECT_EQ(value("PLUGIN_OUTPUT_CURVES_COUNT"), "2");
    // Most of these collections were never set in the record, while the output parameters are set
    // but empty. Both count as "0", so a skin can rely on the constant being there.
    for (const char* name :
         {"PLUGIN_INPUT_STRINGS_COUNT", "PLUGIN_INPUT_CURVES_COUNT", "PLUGIN_INPUT_SURFACES_COUNT",
          "PLUGIN_INPUT_CUSTOM_PROPERTIES_COUNT", "PLUGIN_OUTPUT_PARAMS_COUNT", "PLUGIN_PRIVATE_OUTPUT_PARAMS_COUNT",
          "PLUGIN_OUTPUT_STRINGS_COUNT", "PLUGIN_OUTPUT_SURFACES_COUNT", "PLUGIN_OUTPUT_CUSTOM_PROPERTIES_COUNT"})
        EXPECT_EQ(value(name), "0") << name;
    EXPECT_EQ(value("PLUGIN_FORMAT"), "App");
    EXPECT_EQ(value("PLUGIN_HAS_CPU_METER"), "0");
    EXPECT_EQ(value("PLUGIN_HAS_AUDIO_IO_CONFIG"), "0");
    // Without a description, product or data paths their constants are not written.
    for (const char* name : {"PLUGIN_AUDIO_INPUTS_COUNT", "PLUGIN_AUDIO_OUTPUTS_COUNT", "PLUGIN_NAME",
                             "PLUGIN_DATA_PATH"})
        EXPECT_EQ(value(name), "<none>") << name;

    // A second call replaces what it writes, and leaves what it does not.
    constants.SetAttribute("PLUGIN_AUDIO_INPUTS_COUNT", "9");
    plugin.inputParams.Add("Mix");
    P::DefinePluginConstants(plugin.record, constants);
    EXPECT_EQ(value("PLUGIN_INPUT_PARAMS_COUNT"), "4");
    EXPECT_EQ(value("PLUGIN_AUDIO_INPUTS_COUNT"), "9");
    Orvex::Audio::DSP::CProcessInfo description(2, 6);
    plugin.record.processInfo = &description;
    // With a description the same constant is written after all, and 2 replaces the marker 9.
    P::DefinePluginConstants(plugin.record, constants);
    EXPECT_EQ(value("PLUGIN_AUDIO_INPUTS_COUNT"), "2");
    EXPECT_EQ(value("PLUGIN_AUDIO_OUTPUTS_COUNT"), "6");
}

TEST(PluginConstants, TransportControlNeedsEngineAndTransport)
{
    struct SCase
    {
        bool engine;
        bool transport;
        const char* expected;
    };
    // The constant is written in each case, with "0" when either part is missing. An engine
    // without a transport counts the same as no engine.
    const SCase cases[] = {{false, false, "0"}, {true, false, "0"}, {true, true, "1"}};
    for (const SCase& c : cases)
    {
        SPlugin plugin;
        SHost host(plugin, c.engine, c.transport);
        Orvex::Containers::CNamedAttributes constants;
        P::DefinePluginConstants(plugin.record, constants);
        EXPECT_STREQ(constants.GetAttribute("PLUGIN_HAS_TRANSPORT_CONTROL"), c.expected);
    }
}

} // namespace
