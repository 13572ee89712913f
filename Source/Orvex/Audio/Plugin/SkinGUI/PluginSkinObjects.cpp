/*
 * Fills a skin model with the "dsp." and "midi." objects that stand for a plug-in's parameters,
 * engine, meters and MIDI settings. RegisterPluginObjects bundles the model, the exposure filter,
 * the timers and the change commands into one SRegistration, which the Add functions share. A
 * typical value is tested against the filter, wrapped with a description, followed by a timer
 * proxy and added under its id, and writable ones then get their change commands connected.
 * DefinePluginConstants is a separate path that writes counts, product texts and feature flags as
 * named text attributes.
 */
#include "Orvex/Audio/Plugin/SkinGUI/PluginSkinObjects.h"

#include "Orvex/Audio/DSP/IConstFilterProductInfo.h"
#include "Orvex/Audio/DSP/IProcessInfo.h"
#include "Orvex/Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Orvex/Audio/Plugin/IAudioEngineControl.h"
#include "Orvex/Audio/Plugin/IAudioPluginDataPath.h"
#include "Orvex/Audio/Plugin/ICpuMeter.h"
#include "Orvex/Audio/Plugin/ICustomPropertyFactory.h"
#include "Orvex/Audio/Plugin/IIOConfigurationSelection.h"
#include "Orvex/Audio/Plugin/IMIDICCSetting.h"
#include "Orvex/Audio/Plugin/IMIDIController.h"
#include "Orvex/Audio/Plugin/IPluginGUIConnections.h"
#include "Orvex/Audio/Plugin/ITransportControl.h"
#include "Orvex/Audio/Plugin/SkinGUI/CConstMIDICCMessageTimerProxy.h"
#include "Orvex/Audio/Plugin/SkinGUI/PluginObjectAdapters.h"
#include "Orvex/Containers/INamedAttributes.h"
#include "Orvex/Core/IRefreshTime.h"
#include "Orvex/CoreUtilities/CCallbackHelper.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/DataModel/AppEngine/ISkinModelExposure.h"
#include "Orvex/DataModel/Objects/CCaptureParamTimerProxy.h"
#include "Orvex/DataModel/Objects/CConstCaptureParamTimerProxy.h"
#include "Orvex/DataModel/Objects/CEnumToText.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/DataModel/Objects/CParamValueToText.h"
#include "Orvex/DataModel/Objects/CStringInfo.h"
#include "Orvex/DataModel/Serialization/ObjectPersistence.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/DataModelProxies/ModelObjectsExposure.h"
#include "Orvex/DataModelProxies/TCaptureObjectTimerProxy.h"
#include "Orvex/DataModelProxies/TCaptureValueWrapper.h"
#include "Orvex/DataModelProxies/TConstCaptureObjectTimerProxy.h"
#include "Orvex/DataModelProxies/TConstCaptureValueWrapper.h"
#include "Orvex/Runtime/CDynamicObject.h"
#include "Orvex/Runtime/IDynamicObjectsDictionary.h"
#include "Orvex/Runtime/TypeGUIDs.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cstdint>
#include <string>

namespace Orvex::Audio::Plugin
{

namespace
{

namespace O = DataModel::Objects;
using AppEngine::ISkinModel;
using Exposure = AppEngine::ISkinModelExposure;
using Internals = CAudioPluginInternalsBase;

// The bound of a count whose plug-in has no I/O description.
constexpr double kUnboundedCount = 2147483647.0;

// A value of the record that is a plain atomic, as a getter.
template <typename T>
class TAtomicReader
{
public:
    // Only a reference is kept, so the atomic must outlive the reader, and the reader lives as
    // long as the model that owns it.
    explicit TAtomicReader(const std::atomic<T>& value) : m_value(value) {}
    // Gives the wrappers a const member function to point at; the atomic load lets the model's
    // thread read while another thread writes.
    T Get() const { return m_value.load(); }

private:
    const std::atomic<T>& m_value;
};

// One registration: the model, its filter and timer, the commands.
struct SRegistration
{
    ISkinModel& model;
    // Null means that there is no filter and every id is exposed.
    Exposure* exposure;
    System::ITimerProvider& timers;
    // Either command may be null; Connect then makes no connection for it.
    Core::ICommand* changed;
    Core::ICommand* changedExceptTriggers;
    // Used for parameters whose source has a change event. Sources without an event pass true to
    // SetPolling instead, whatever this says.
    bool poll;
    // The model's thread: where a quiet proxy resumes (see CTimerProxyCore).
    System::IThreadInvoker* invoker;

    // Asks about exactly this id, so the functions call it before they allocate anything for the
    // id.
    bool Exposed(const std::string& id) const { return exposure == nullptr || exposure->IsExposed(id.c_str()); }
    // False when nothing under id can be exposed: its sub-objects are skipped.
    bool ExposedBelow(const std::string& id) const
    {
        return exposure == nullptr || exposure->HasExposedBelow(id.c_str());
    }

    template <typename T>
    T* Own(T* object) const
    {
        // Returns the same pointer, so an object can be created, handed to the model and used in
        // one expression. The caller must not delete it afterwards.
        AppEngine::GiveOwnership(model, object);
        return object;
    }

    // A proxy that may park while its target does not change.
    template <typename TProxy>
    TProxy* Quiet(TProxy* proxy) const
    {
        // Ownership does not change here; the proxy still has to be registered or given to the
        // model.
        proxy->SetResumeInvoker(invoker);
        return proxy;
    }

    void Connect(Core::IEventProvider& event, Core::ICommand* command) const
    {
        // The helper that ties the event to the command belongs to the model, so callers have
        // nothing to keep or disconnect.
        if (command != nullptr)
            Own(new CoreUtilities::CCallbackHelper(event, *command));
    }

    // The change commands of a writable object.
    void ConnectChanges(Core::IEventProvider& event, bool triggerParam) const
    {
        // A trigger parameter reaches only the first command, while any other value reaches both.
        // A caller that must not react to triggers therefore listens to the second.
        Connect(event, changed);
        if (!triggerParam)
            Connect(event, changedExceptTriggers);
    }

    // "<id>.paused": 1 while the proxy's refresh is suspended.
    void AddPaused(const std::string& id, DataModel::CTimerProxyCore& proxy) const
    {
        using Paused = DataModel::TCaptureValueWrapper<DataModel::CTimerProxyCore, O::IConstParamInfo, O::CParamInfo,
                                                       bool, bool, bool>;
        // For the id "dsp.input3" this gives "dsp.input3.paused".
        const std::string pausedId = id + ".paused";
        if (!ExposedBelow(id) || !Exposed(pausedId))
            return;
        // The wrapper calls straight into the proxy to read and set the state, so the proxy has to
        // stay alive as long as this object does.
        auto* paused =
            new Paused(&proxy, &DataModel::CTimerProxyCore::IsPaused, &DataModel::CTimerProxyCore::SetPaused);
        // The id doubles as the name in the description.
        paused->GetEditableInfo() = O::CParamInfo(O::kParamBoolean, 0.0, 1.0, 0.0, pausedId.c_str());
        model.AddObject(pausedId.c_str(), static_cast<DataModel::ICaptureParam*>(paused), exposure, 1);
    }
};

O::CParamInfo Described(int valueType, double min, double max, const char* name, const char* unit = nullptr,
                        O::IParamValueToText* valueToText = nullptr, double defaultValue = 0.0)
{
    // CParamInfo takes the default value before the name. It is moved to the end here so that most
    // callers can leave it out and get 0.
    return O::CParamInfo(valueType, min, max, defaultValue, name, unit, nullptr, valueToText);
}

// A read-only value through its wrapper, which the model owns, and a
// parameter proxy registered under the id.
template <typename TWrapper>
void AddConstParam(const SRegistration& r, const char* id, TWrapper* wrapper, const O::CParamInfo& info, bool poll)
{
    // The description is set before the proxy is made, so the proxy never sees the wrapper without
    // its range and name. The caller has already tested the filter.
    wrapper->GetEditableInfo() = info;
    // The proxy only refers to the wrapper, so the model has to keep the wrapper alive.
    r.Own(wrapper);
    auto* proxy = r.Quiet(new O::CConstCaptureParamTimerProxy(*wrapper, r.timers));
    proxy->SetPolling(poll);
    // The cast picks the interface under which the model receives the proxy; here it is the
    // read-only one.
    r.model.AddObject(id, static_cast<AppEngine::IConstParamTimerProxy*>(proxy), r.exposure, 1);
}

// The same for a writable value; returns the proxy for its connections.
template <typename TWrapper>
O::CCaptureParamTimerProxy* AddParam(const SRegistration& r, const char* id, TWrapper* wrapper,
                                     const O::CParamInfo& info, bool poll)
{
    // As in AddConstParam, the description comes first and the model takes the wrapper, so a
    // caller must not delete the wrapper after this call.
    wrapper->GetEditableInfo() = info;
    r.Own(wrapper);
    auto* proxy = r.Quiet(new O::CCaptureParamTimerProxy(*wrapper, r.timers));
    proxy->SetPolling(poll);
    // Registered through the writable interface, so a skin can set the value as well as read it.
    r.model.AddObject(id, static_cast<AppEngine::IParamTimerProxy*>(proxy), r.exposure, 1);
    return proxy;
}

template <typename T>
void AddAtomicParam(const SRegistration& r, const char* id, const std::atomic<T>* value, const O::CParamInfo& info)
{
    // Both tests come before the allocations, because a reader handed to the model would stay
    // there even if nothing used it.
    if (value == nullptr || !r.Exposed(id))
        return;
    using Wrapper = DataModel::TConstCaptureValueWrapper<TAtomicReader<T>, O::IConstParamInfo, O::CParamInfo, T>;
    // The wrapper below holds just a pointer to the reader, so the reader needs an owner of its
    // own.
    auto* reader = r.Own(new TAtomicReader<T>(*value));
    // An atomic has no event: always polled.
    AddConstParam(r, id, new Wrapper(reader, &TAtomicReader<T>::Get), info, true);
}

// "Auto", then "<name> (<i> in-<o> out)" or "<i> in-<o> out" per configuration.
std::string IOConfigurationNames(const DSP::IProcessInfo& description)
{
    // "Auto" takes the first place, so configuration i is entry i + 1. This fits the selection's
    // range, which starts at -1. An unnamed 1-in, 1-out configuration followed by "Stereo" with
    // two of each gives "Auto;1 in-1 out;Stereo (2 in-2 out)".
    std::string names = "Auto";
    const auto& configurations = description.GetIOConfigurations();
    for (std::int32_t i = 0; i < configurations.GetCount(); ++i)
    {
        const DSP::IIOConfiguration* configuration = configurations.GetAt(i);
        const std::string counts = std::to_string(configuration->GetInputs().GetCount()) + " in-" +
                                   std::to_string(configuration->GetOutputs().GetCount()) + " out";
        const char* name = configuration->GetName();
        names += ";";
        // A null name and an empty one are treated alike: the counts stand alone, without
        // brackets.
        names += name != nullptr && *name != '\0' ? std::string(name) + " (" + counts + ")" : counts;
    }
    return names;
}

std::int32_t MaxBusses(const DSP::IProcessInfo& description, bool inputs)
{
    // The process description can be passed here too, as it is itself an I/O configuration.
    auto busses = [inputs](const DSP::IIOConfiguration& configuration) {
        return inputs ? configuration.GetInputBusses().GetCount() : configuration.GetOutputBusses().GetCount();
    };
    // Starting from the description's own layout gives a result even when the list of
    // configurations is empty. With one bus of its own and configurations of two and one, the
    // result is 2.
    std::int32_t most = busses(description);
    const auto& configurations = description.GetIOConfigurations();
    for (std::int32_t i = 0; i < configurations.GetCount(); ++i)
        most = std::max(most, busses(*configurations.GetAt(i)));
    return most;
}

void AddSetupObjects(const SRegistration& r, const IPluginGUIConnections& connections)
{
    // A null pointer from the connections leaves the object out. DBL_MAX as the maximum means that
    // the value has no practical upper bound.
    AddAtomicParam(r, "dsp.sample_rate", connections.GetSampleRate(),
                   Described(O::kParamReal, 0.0, DBL_MAX, "Sample Rate", "Hz"));
    AddAtomicParam(r, "dsp.max_block_size", connections.GetMaxBlockSize(),
                   Described(O::kParamReal, 0.0, DBL_MAX, "Max Block Size", "samples"));

    const DSP::IProcessInfo* description = connections.GetProcessInfo();
    IIOConfigurationSelection* selection = connections.GetSelectedIOConfiguration();
    // The description is needed as well as the selection, because the range and the entry names
    // are built from it.
    if (selection != nullptr && description != nullptr && r.Exposed("dsp.audio_io_configuration"))
    {
        using Wrapper = DataModel::TCaptureValueWrapper<IIOConfigurationSelection, O::IConstParamInfo, O::CParamInfo,
                                                        std::int32_t, std::int32_t>;
        // With three configurations the range is -1 to 2, where -1 is "Auto" and 0 to 2 are
        // indices into the list. The same -1 is given to the text converter as its first value, so
        // that numbers and names line up.
        const O::CParamInfo info = Described(
            O::kParamInteger, -1.0, description->GetIOConfigurations().GetCount() - 1.0, "DSP Audio I/O Config",
            nullptr, new O::CEnumToText(IOConfigurationNames(*description).c_str(), -1));
        auto* wrapper = new Wrapper(selection, &IIOConfigurationSelection::GetSelectedIOConfiguration,
                                    &IIOConfigurationSelection::SetSelectedIOConfiguration);
        // The selection has no event: always polled.
        O::CCaptureParamTimerProxy* proxy = AddParam(r, "dsp.audio_io_configuration", wrapper, info, true);
        // A selection is not a trigger, so both change commands are connected.
        r.ConnectChanges(proxy->GetValueChangedEvent(), false);
    }

    struct SCount
    {
        const char* id;
        const char* name;
        // May be null; AddAtomicParam then skips the row.
        const std::atomic<std::int32_t>* value;
        double max;
    };
    // The argument counts only when there is a description. Without one the callers pass 0, which
    // is ignored in favour of the large bound, so the range does not collapse to 0..0.
    const auto bound = [description](std::int32_t count) {
        return description != nullptr ? static_cast<double>(count) : kUnboundedCount;
    };
    // Connected channels are bounded by the description's own inputs and outputs, but busses by
    // the largest number in any configuration, since the selected configuration may have more
    // busses than the default layout.
    const SCount counts[] = {
        {"dsp.connected_inputs_count", "Connected Audio Inputs", connections.GetInputsCount(),
         bound(description != nullptr ? description->GetInputs().GetCount() : 0)},
        {"dsp.connected_outputs_count", "Connected Audio Outputs", connections.GetOutputsCount(),
         bound(description != nullptr ? description->GetOutputs().GetCount() : 0)},
        {"dsp.input_busses_count", "Audio Input Busses", connections.GetInputBussesCount(),
         bound(description != nullptr ? MaxBusses(*description, true) : 0)},
        {"dsp.output_busses_count", "Audio Output Busses", connections.GetOutputBussesCount(),
         bound(description != nullptr ? MaxBusses(*description, false) : 0)},
    };
    // The filter is asked for each id inside AddAtomicParam, so one count can be exposed without
    // the others.
    for (const SCount& count : counts)
        AddAtomicParam(r, count.id, count.value, Described(O::kParamInteger, 0.0, count.max, count.name));

    if (ICustomPropertyFactory* state = connections.GetCustomPropertyFactory();
        state != nullptr && r.Exposed("dsp.state"))
    {
        // The property is created only once its id is known to be exposed. Creation may give null,
        // in which case nothing is registered.
        if (DataModel::ICaptureCustomProperty* property = state->CreateCustomProperty())
            r.model.AddObject("dsp.state", property, r.exposure, 1);
    }
}

void AddEngineObjects(const SRegistration& r, IAudioEngineControl* engine)
{
    // Without an engine there is no transport either, so none of the objects below can exist.
    if (engine == nullptr)
        return;
    if (r.Exposed("dsp.running"))
    {
        using Wrapper =
            DataModel::TConstCaptureValueWrapper<IAudioEngineControl, O::IConstParamInfo, O::CParamInfo, bool>;
        // The running state has a change event, so the registration's own polling choice applies.
        AddConstParam(r, "dsp.running",
                      new Wrapper(engine, &IAudioEngineControl::IsRunning, &engine->GetRunningChangedEvent()),
                      Described(O::kParamBoolean, 0.0, 1.0, "DSP Running"), r.poll);
    }
    if (r.Exposed("dsp.engine_status"))
    {
        // Why the engine does not run; it changes where the running state does.
        using Text =
            DataModel::TConstCaptureValueWrapper<IAudioEngineControl, O::IConstStringInfo, O::CStringInfo, const char*>;
        // Registered directly, with no timer proxy in between, so neither the polling choice nor a
        // change command applies to it.
        auto* status = new Text(engine, &IAudioEngineControl::GetStatusText, &engine->GetRunningChangedEvent());
        status->GetEditableInfo().SetName("DSP Status");
        r.model.AddObject("dsp.engine_status", static_cast<const DataModel::IConstCaptureString*>(status), r.exposure,
                          1);
    }
    ITransportControl* transport = engine->GetTransportControl();
    // Tested before the wrappers are made, as every add call below allocates one before it asks
    // the filter.
    if (transport == nullptr || !r.ExposedBelow("dsp.transport"))
        return;
    // Takes over the wrapper in every case: it is either deleted here or passed to the model by
    // AddParam. Callers can therefore pass a fresh object and forget it.
    const auto add = [&r](const char* id, auto* wrapper, const O::CParamInfo& info, bool poll) {
        if (!r.Exposed(id))
        {
            // The wrapper was allocated at the call and has no owner yet, so leaving without this
            // would leak it.
            delete wrapper;
            return;
        }
        // Transport values are writable and are not triggers, so a change runs both commands.
        r.ConnectChanges(AddParam(r, id, wrapper, info, poll)->GetValueChangedEvent(), false);
    };
    using T = ITransportControl;
    using Flag = DataModel::TCaptureValueWrapper<T, O::IConstParamInfo, O::CParamInfo, bool, bool>;
    using Position = DataModel::TCaptureValueWrapper<T, O::IConstParamInfo, O::CParamInfo, std::int64_t, std::int64_t>;
    using Tempo = DataModel::TCaptureValueWrapper<T, O::IConstParamInfo, O::CParamInfo, double, double>;
    using Signature = DataModel::TCaptureValueWrapper<T, O::IConstParamInfo, O::CParamInfo, std::int32_t, std::int32_t>;
    add("dsp.transport.playing",
        new Flag(transport, &T::IsPlaying, &T::SetPlaying, &transport->GetPlayingChangedEvent()),
        Described(O::kParamBoolean, 0.0, 1.0, "Playing"), r.poll);
    // The position moves every block and has no event.
    add("dsp.transport.position", new Position(transport, &T::GetPosition, &T::SetPosition),
        Described(O::kParamInteger, 0.0, DBL_MAX, "Position", "spl"), true);
    add("dsp.transport.bpm", new Tempo(transport, &T::GetTempo, &T::SetTempo, &transport->GetTempoChangedEvent()),
        Described(O::kParamInteger, 1.0, 400.0, "BPM", "bpm"), r.poll);
    // Top and bottom share one change event, so a change to either makes both proxies look at
    // their value again.
    add("dsp.transport.timesig.top",
        new Signature(transport, &T::GetTimeSignatureTop, &T::SetTimeSignatureTop,
                      &transport->GetTimeSignatureChangedEvent()),
        Described(O::kParamInteger, 1.0, 32.0, "Time Signature Top"), r.poll);
    add("dsp.transport.timesig.bottom",
        new Signature(transport, &T::GetTimeSignatureBottom, &T::SetTimeSignatureBottom,
                      &transport->GetTimeSignatureChangedEvent()),
        Described(O::kParamInteger, 1.0, 32.0, "Time Signature Bottom"), r.poll);
}

void AddLoadObjects(const SRegistration& r, ICpuMeter* meter)
{
    // Hosts without a meter simply lack both load objects; PLUGIN_HAS_CPU_METER tells a skin which
    // case it has.
    if (meter == nullptr)
        return;
    using Wrapper = DataModel::TConstCaptureValueWrapper<ICpuMeter, O::IConstParamInfo, O::CParamInfo, double>;
    // The meter has no event: both always polled.
    if (r.Exposed("dsp.load"))
        AddConstParam(r, "dsp.load", new Wrapper(meter, &ICpuMeter::GetAverageLoad),
                      Described(O::kParamReal, 0.0, 4.0, "DSP Load"), true);
    // Filtered separately from the average, so a skin can use either one alone.
    if (r.Exposed("dsp.max_load"))
        AddConstParam(r, "dsp.max_load", new Wrapper(meter, &ICpuMeter::GetPeakLoad),
                      Described(O::kParamReal, 0.0, 4.0, "Max DSP Load"), true);
}

// dsp.input%d and dsp.output%d, dsp.private_output%d: the plug-in's own
// parameters behind proxies.
template <typename TItemAt>
void AddParamFamily(const SRegistration& r, const char* prefix, bool input, TItemAt itemAt)
{
    // The loop has no bound of its own. It ends when itemAt returns null, so itemAt must do that
    // for every index past the last item.
    for (std::int32_t i = 0;; ++i)
    {
        DataModel::ICaptureParam* param = itemAt(i);
        if (param == nullptr)
            return;
        // The number is the position in the collection and not a count of exposed items. If only 0
        // and 2 are exposed, the ids are "dsp.input0" and "dsp.input2".
        const std::string id = prefix + std::to_string(i);
        // A hidden item is skipped without ending the family, since later ones may still be
        // exposed.
        if (!r.Exposed(id))
            continue;
        if (!input)
        {
            // Outputs get the read-only proxy and no change commands, because a skin cannot edit
            // them.
            auto* proxy = r.Quiet(new O::CConstCaptureParamTimerProxy(*param, r.timers));
            proxy->SetPolling(r.poll);
            r.model.AddObject(id.c_str(), static_cast<AppEngine::IConstParamTimerProxy*>(proxy), r.exposure, 1);
            r.AddPaused(id, *proxy);
            continue;
        }
        // The proxy works on the plug-in's own parameter with no wrapper or adapter between, so
        // the parameter must outlive the model's objects.
        auto* proxy = r.Quiet(new O::CCaptureParamTimerProxy(*param, r.timers));
        proxy->SetPolling(r.poll);
        r.model.AddObject(id.c_str(), static_cast<AppEngine::IParamTimerProxy*>(proxy), r.exposure, 1);
        // The parameter's own description decides whether it is a trigger. A trigger must not
        // reach the second command.
        r.ConnectChanges(proxy->GetValueChangedEvent(), param->GetInfo().GetValueType() == O::kParamTrigger);
        r.AddPaused(id, *proxy);
        // Connected for inputs only, so that edits to a parameter's metadata are reported as
        // changes too.
        AppEngine::ConnectMetadataCommands(r.model, param->GetInfo(), r.changed, r.changedExceptTriggers);
    }
}

// The input strings, curves, surfaces and custom properties: writable
// proxies over the internals' objects, read under their shared lock. A
// custom property marked read-only is shown read-only, and writable under
// "<id>.rw".
template <typename TCollection>
void AddInputFamily(const SRegistration& r, const char* prefix, void* objects)
{
    using Element = typename TCollection::Element;
    using T = typename Element::ValueType;
    using IInfo = std::remove_cv_t<std::remove_reference_t<decltype(std::declval<const Element&>().GetInfo())>>;
    // The connections hand the collection over as an untyped pointer, and this cast checks
    // nothing. The caller must name the exact collection type that lies behind it.
    auto* collection = static_cast<TCollection*>(objects);
    if (collection == nullptr)
        return;
    for (std::int32_t i = 0; i < collection->GetCount(); ++i)
    {
        Element* element = collection->GetElement(i);
        const std::string id = prefix + std::to_string(i);
        // Only custom properties can be read-only; for the other kinds the type test is false and
        // the object is not asked.
        const bool readOnly =
            std::is_same_v<IInfo, O::IConstCustomPropertyInfo> && Serialization::IsReadOnlyObject(&element->GetInfo());
        // A read-only property 2 appears as "dsp.input_property2" for reading and
        // "dsp.input_property2.rw" for writing. One that is not read-only has the plain id alone,
        // and that is the writable object.
        const std::string writableId = readOnly ? id + ".rw" : id;
        const bool showReadOnly = readOnly && r.Exposed(id);
        // For an ordinary object this is just the test of its id. The ".rw" form must also pass
        // the test for what lies below the plain id.
        const bool showWritable = r.Exposed(writableId) && (!readOnly || r.ExposedBelow(id));
        if (!showReadOnly && !showWritable)
            continue;
        // One adapter serves both proxies, so the readable and the writable object follow the same
        // source. The model owns it because the proxies only refer to it.
        auto* object = r.Own(new TPluginObject<T, IInfo>(*element));
        if (showReadOnly)
        {
            // The element is passed along with the adapter because a value read from it stays
            // valid only while its lock is held.
            auto* proxy = r.Quiet(new DataModel::TConstCaptureObjectTimerProxy<T, IInfo>(*object, r.timers, element));
            r.model.AddObject(id.c_str(), static_cast<DataModel::TIConstCaptureObjectTimerProxy<T, IInfo>*>(proxy),
                              r.exposure, 1);
        }
        if (!showWritable)
            continue;
        auto* proxy = r.Quiet(new DataModel::TCaptureObjectTimerProxy<T, IInfo>(*object, r.timers, element));
        r.model.AddObject(writableId.c_str(), static_cast<DataModel::TICaptureObjectTimerProxy<T, IInfo>*>(proxy),
                          r.exposure, 1);
        // These kinds have no trigger type, so both commands always apply.
        r.ConnectChanges(proxy->GetValueChangedEvent(), false);
        // For a read-only property the pause switch hangs under the writable id, as in
        // "dsp.input_property2.rw.paused".
        r.AddPaused(writableId, *proxy);
        AppEngine::ConnectMetadataCommands(r.model, element->GetInfo(), r.changed, r.changedExceptTriggers);
    }
}

template <typename TCollection>
void AddOutputFamily(const SRegistration& r, const char* prefix, const void* objects)
{
    using Element = typename TCollection::Element;
    using T = typename Element::ValueType;
    using IInfo = std::remove_cv_t<std::remove_reference_t<decltype(std::declval<const Element&>().GetInfo())>>;
    // The same unchecked cast as for the inputs, so the template argument must match the
    // collection that the connections return.
    const auto* collection = static_cast<const TCollection*>(objects);
    if (collection == nullptr)
        return;
    for (std::int32_t i = 0; i < collection->GetCount(); ++i)
    {
        const std::string id = prefix + std::to_string(i);
        // Tested before the element is fetched, so a hidden output costs neither an adapter nor a
        // proxy.
        if (!r.Exposed(id))
            continue;
        Element* element = collection->GetElement(i);
        // The adapter without a setter is enough here, and no change commands are connected for
        // outputs.
        auto* object = r.Own(new TConstPluginObject<T, IInfo>(*element));
        auto* proxy = r.Quiet(new DataModel::TConstCaptureObjectTimerProxy<T, IInfo>(*object, r.timers, element));
        r.model.AddObject(id.c_str(), static_cast<DataModel::TIConstCaptureObjectTimerProxy<T, IInfo>*>(proxy),
                          r.exposure, 1);
        // Pausing affects the proxy's refresh and not the value, so it is offered for outputs too.
        r.AddPaused(id, *proxy);
    }
}

void AddScriptObjects(const SRegistration& r, const IPluginGUIConnections& connections)
{
    // Adapts a parameter list to the contract of AddParamFamily. With three parameters, index 3
    // gives null and ends the family; a null list gives null at index 0, so the family is empty.
    const auto paramsAt = [](IPluginGUIConnections::HostParams* params) {
        return [params](std::int32_t i) -> DataModel::ICaptureParam* {
            return params != nullptr && i < params->GetCount() ? params->GetAt(i) : nullptr;
        };
    };
    AddParamFamily(r, "dsp.input", true, paramsAt(connections.GetInputParams()));
    AddParamFamily(r, "dsp.output", false, paramsAt(connections.GetOutputParams()));
    // Private outputs are held in a container of owning pointers instead of a parameter list, so
    // they need an accessor of their own. It only lends the raw pointer.
    const auto* privates = static_cast<const Internals::PrivateOutputs*>(connections.GetPrivateOutputs());
    AddParamFamily(r, "dsp.private_output", false, [privates](std::int32_t i) -> DataModel::ICaptureParam* {
        return privates != nullptr && static_cast<std::size_t>(i) < privates->size()
                   ? (*privates)[static_cast<std::size_t>(i)].get()
                   : nullptr;
    });
    // From here on, the template argument of each call has to name the type behind the untyped
    // pointer returned by the getter next to it.
    AddInputFamily<Internals::InputCurves>(r, "dsp.input_curve", connections.GetInputCurves());
    AddOutputFamily<Internals::OutputCurves>(r, "dsp.output_curve", connections.GetOutputCurves());
    AddInputFamily<Internals::InputStrings>(r, "dsp.input_string", connections.GetInputStrings());
    AddOutputFamily<Internals::OutputStrings>(r, "dsp.output_string", connections.GetOutputStrings());
    AddInputFamily<Internals::InputSurfaces>(r, "dsp.input_surface", connections.GetInputSurfaces());
    AddOutputFamily<Internals::OutputSurfaces>(r, "dsp.output_surface", connections.GetOutputSurfaces());
    AddInputFamily<Internals::InputCustomProperties>(r, "dsp.input_property", connections.GetInputCustomProperties());
    AddOutputFamily<Internals::OutputCustomProperties>(r, "dsp.output_property",
                                                       connections.GetOutputCustomProperties());
}

// midi.input%d.* or midi.output%d.*: each MIDI CC setting beside the
// parameter it maps (up to the smaller of the two counts).
void AddMIDISettings(const SRegistration& r, const char* prefix, IMIDIController::CCSettings& settings,
                     IPluginGUIConnections::HostParams* params, Core::ICommand* midiChanged)
{
    if (params == nullptr)
        return;
    using Event = DataModel::TCaptureValueWrapper<IMIDIEventSetting, O::IConstParamInfo, O::CParamInfo, int, int>;
    using Flag = DataModel::TCaptureValueWrapper<IMIDIEventSetting, O::IConstParamInfo, O::CParamInfo, bool, bool>;
    using Bound = DataModel::TCaptureValueWrapper<IMIDICCSetting, O::IConstParamInfo, O::CParamInfo, double, double>;
    // With eight settings and five parameters only 0 to 4 are registered, because a setting takes
    // its names and its value range from its parameter.
    const std::int32_t count = std::min(settings.GetCount(), params->GetCount());
    for (std::int32_t i = 0; i < count; ++i)
    {
        IMIDICCSetting* setting = settings.GetAt(i);
        DataModel::ICaptureParam* param = params->GetAt(i);
        const std::string id = prefix + std::to_string(i);
        // A missing half skips this index alone. Asking about the whole group here saves making
        // five wrappers that would all be deleted again.
        if (setting == nullptr || param == nullptr || !r.ExposedBelow(id))
            continue;
        const O::IConstParamInfo& paramInfo = param->GetInfo();
        // A string cannot be built from a null pointer, so a nameless parameter counts as having
        // an empty name.
        const std::string name = paramInfo.GetName() != nullptr ? paramInfo.GetName() : "";
        // Channel, number and enabled state are reached through the base interface, minimum and
        // maximum through the derived one; both pointers refer to the same setting.
        IMIDIEventSetting* event = setting;
        // One event covers the whole setting, so a change to any part of it notifies the proxies
        // of all its exposed values.
        Core::IEventProvider& changedEvent = setting->GetChangedEvent();
        // The bounds are values of the mapped parameter, so they copy its whole description and
        // change only the name. For "Cutoff" the names are "Cutoff min" and "Cutoff max".
        const auto bound = [&paramInfo, &name](const char* suffix) {
            O::CParamInfo info(paramInfo);
            info.SetName((name + suffix).c_str());
            return info;
        };
        // Takes over the wrapper like the helper for the transport does, and adds the command for
        // MIDI changes to the usual two.
        const auto add = [&r, midiChanged](const std::string& settingId, auto* wrapper, const O::CParamInfo& info) {
            if (!r.Exposed(settingId))
            {
                delete wrapper;
                return;
            }
            O::CCaptureParamTimerProxy* proxy = AddParam(r, settingId.c_str(), wrapper, info, r.poll);
            r.ConnectChanges(proxy->GetValueChangedEvent(), false);
            // The third command lets the receiver tell MIDI mapping edits from other changes, with
            // separate commands for input and output settings. It may be null.
            r.Connect(proxy->GetValueChangedEvent(), midiChanged);
        };
        add(id + ".channel",
            new Event(event, &IMIDIEventSetting::GetChannel, &IMIDIEventSetting::SetChannel, &changedEvent),
            Described(O::kParamInteger, 0.0, 16.0, (name + " Channel").c_str(), nullptr,
                      new O::CParamValueToText("%.0f")));
        // The trailing 65 is the default value, which takes the place of the usual 0.
        add(id + ".cc", new Event(event, &IMIDIEventSetting::GetNumber, &IMIDIEventSetting::SetNumber, &changedEvent),
            Described(O::kParamInteger, 0.0, 127.0, (name + " CC").c_str(), nullptr, new O::CParamValueToText("%.0f"),
                      65.0));
        add(id + ".min", new Bound(setting, &IMIDICCSetting::GetMin, &IMIDICCSetting::SetMin, &changedEvent),
            bound(" min"));
        add(id + ".max", new Bound(setting, &IMIDICCSetting::GetMax, &IMIDICCSetting::SetMax, &changedEvent),
            bound(" max"));
        add(id + ".enabled",
            new Flag(event, &IMIDIEventSetting::IsMIDIEnabled, &IMIDIEventSetting::SetMIDIEnabled, &changedEvent),
            Described(O::kParamBoolean, 0.0, 1.0, (name + " Enabled").c_str(), nullptr, new O::CEnumToText("Off;On")));
    }
}

void AddMIDIObjects(const SRegistration& r, const IPluginGUIConnections& connections, Core::ICommand* midiInputChanged,
                    Core::ICommand* midiOutputChanged)
{
    IMIDIController* controller = connections.GetMIDIController();
    if (controller == nullptr)
        return;
    const DataModel::IConstObjectInfo* controllerInfo = connections.GetMIDIControllerInfo();
    // Only metadata is added under this id. The info object is optional, and its absence does not
    // stop the MIDI objects below.
    if (controllerInfo != nullptr && r.Exposed("dsp.controller"))
        r.model.AddMetadata("dsp.controller", controllerInfo->GetMetadata(), r.exposure);

    // Made whatever the filter says, because the dictionary entry and the message parts below all
    // depend on this one proxy.
    auto* last = r.Own(r.Quiet(new CConstMIDICCMessageTimerProxy(controller->GetLastCCMessage(), r.timers)));
    auto* entry = new Runtime::CDynamicObject();
    // The interface is added before the entry goes into the dictionary, so nobody can find the
    // entry without it.
    AddRefreshTimeObject(*entry, *last);
    r.model.GetObjectsDictionary().AddObject("midi.last_message", entry, 1);
    using Message = DataModel::TConstCaptureValueWrapper<CConstMIDICCMessageTimerProxy, O::IConstParamInfo,
                                                         O::CParamInfo, std::int32_t>;
    struct SMessagePart
    {
        const char* id;
        std::int32_t (CConstMIDICCMessageTimerProxy::*getter)() const;
        O::CParamInfo info;
    };
    // The channel range starts at 1, so its default is given as 1; the usual default of 0 would
    // lie outside the range.
    const SMessagePart parts[] = {
        {"midi.last_message.channel", &CConstMIDICCMessageTimerProxy::GetChannel,
         Described(O::kParamInteger, 1.0, 16.0, "Channel", nullptr, nullptr, 1.0)},
        {"midi.last_message.cc", &CConstMIDICCMessageTimerProxy::GetNumber,
         Described(O::kParamInteger, 0.0, 127.0, "CC")},
    };
    for (const SMessagePart& part : parts)
    {
        if (!r.Exposed(part.id))
            continue;
        // The wrapper reads from the proxy and listens to its event. The timer work is already
        // done there, so the parts need no proxies of their own.
        auto* wrapper = new Message(last, part.getter, &last->GetChangedEvent());
        wrapper->GetEditableInfo() = part.info;
        r.model.AddObject(part.id, static_cast<const DataModel::IConstCaptureParam*>(wrapper), r.exposure, 1);
    }
    // The settings are the costly part, with up to five objects per parameter, so they are left
    // out as a group when nothing under "midi" is exposed.
    if (!r.ExposedBelow("midi"))
        return;
    // Settings and parameters must come from the same side, as they are paired by index.
    AddMIDISettings(r, "midi.input", controller->GetInputCCSettings(), connections.GetInputParams(), midiInputChanged);
    AddMIDISettings(r, "midi.output", controller->GetOutputCCSettings(), connections.GetOutputParams(),
                    midiOutputChanged);
}

template <typename TCollection>
std::int32_t CountOf(const void* objects)
{
    // A null collection counts as 0. The cast is unchecked, so the type named by the caller must
    // be the real one.
    return objects != nullptr ? static_cast<const TCollection*>(objects)->GetCount() : 0;
}

} // namespace

void RegisterPluginObjects(const IPluginGUIConnections& connections, AppEngine::ISkinModel& model,
                           AppEngine::ISkinModelExposure* exposure, Core::ICommand* changed,
                           Core::ICommand* changedExceptTriggers, Core::ICommand* midiInputChanged,
                           Core::ICommand* midiOutputChanged, bool poll)
{
    System::ITimerProvider* timers = model.GetTimerProvider();
    // The proxies cannot be made without timers, so nothing at all is registered then, not even
    // the few objects that have no proxy.
    if (timers == nullptr)
        return;
    // The values are given in the order of the members, so a new member must be added at the same
    // place in both. The struct lives only for this call.
    const SRegistration r{model, exposure, *timers, changed, changedExceptTriggers, poll, model.GetThreadInvoker()};
    if (r.ExposedBelow("dsp"))
    {
        AddSetupObjects(r, connections);
        AddEngineObjects(r, connections.GetHostValue());
        AddLoadObjects(r, connections.GetCpuMeter());
        AddScriptObjects(r, connections);
    }
    // Kept outside the "dsp" test because most of its ids start with "midi". It does its own
    // filtering, including for "dsp.controller".
    AddMIDIObjects(r, connections, midiInputChanged, midiOutputChanged);
}

void DefinePluginConstants(const IPluginGUIConnections& connections, Containers::INamedAttributes& constants)
{
    const auto set = [&constants](const char* name, const std::string& value) {
        constants.SetAttribute(name, value.c_str());
    };
    // Product texts and paths may be null, and a string built from null is undefined behaviour, so
    // null becomes an empty text.
    const auto text = [](const char* value) { return std::string(value != nullptr ? value : ""); };
    // Without a description these two constants stay undefined, unlike the parameter counts below,
    // which fall back to "0".
    if (const DSP::IProcessInfo* description = connections.GetProcessInfo())
    {
        set("PLUGIN_AUDIO_INPUTS_COUNT", std::to_string(description->GetInputs().GetCount()));
        set("PLUGIN_AUDIO_OUTPUTS_COUNT", std::to_string(description->GetOutputs().GetCount()));
    }
    // The product texts are set together or not at all; a single missing text is set as an empty
    // one.
    if (const DSP::IConstFilterProductInfo* product = connections.GetProductInfo())
    {
        set("PLUGIN_NAME", text(product->GetName()));
        set("PLUGIN_VERSION", text(product->GetVersion()));
        set("PLUGIN_COPYRIGHT", text(product->GetCopyright()));
        set("PLUGIN_MANUFACTURER", text(product->GetManufacturer()));
    }
    if (const IAudioPluginDataPath* paths = connections.GetDataPaths())
    {
        set("PLUGIN_USER_DOCUMENTS_PATH", text(paths->GetUserDataPath()));
        set("PLUGIN_DATA_PATH", text(paths->GetDataPath()));
    }
    // A missing parameter list and an empty one both give "0", so a skin can use the count without
    // testing whether it exists.
    const auto params = [](const IPluginGUIConnections::HostParams* objects) {
        return std::to_string(objects != nullptr ? objects->GetCount() : 0);
    };
    const auto* privates = static_cast<const Internals::PrivateOutputs*>(connections.GetPrivateOutputs());
    set("PLUGIN_INPUT_PARAMS_COUNT", params(connections.GetInputParams()));
    set("PLUGIN_INPUT_STRINGS_COUNT", std::to_string(CountOf<Internals::InputStrings>(connections.GetInputStrings())));
    set("PLUGIN_INPUT_CURVES_COUNT", std::to_string(CountOf<Internals::InputCurves>(connections.GetInputCurves())));
    set("PLUGIN_INPUT_SURFACES_COUNT",
        std::to_string(CountOf<Internals::InputSurfaces>(connections.GetInputSurfaces())));
    set("PLUGIN_INPUT_CUSTOM_PROPERTIES_COUNT",
        std::to_string(CountOf<Internals::InputCustomProperties>(connections.GetInputCustomProperties())));
    set("PLUGIN_OUTPUT_PARAMS_COUNT", params(connections.GetOutputParams()));
    set("PLUGIN_PRIVATE_OUTPUT_PARAMS_COUNT", std::to_string(privates != nullptr ? privates->size() : 0));
    set("PLUGIN_OUTPUT_STRINGS_COUNT",
        std::to_string(CountOf<Internals::OutputStrings>(connections.GetOutputStrings())));
    set("PLUGIN_OUTPUT_CURVES_COUNT", std::to_string(CountOf<Internals::OutputCurves>(connections.GetOutputCurves())));
    set("PLUGIN_OUTPUT_SURFACES_COUNT",
        std::to_string(CountOf<Internals::OutputSurfaces>(connections.GetOutputSurfaces())));
    set("PLUGIN_OUTPUT_CUSTOM_PROPERTIES_COUNT",
        std::to_string(CountOf<Internals::OutputCustomProperties>(connections.GetOutputCustomProperties())));
    set("PLUGIN_FORMAT", text(connections.GetHostKindName()));
    set("PLUGIN_HAS_CPU_METER", connections.GetCpuMeter() != nullptr ? "1" : "0");
    // The engine may be null, so it is tested before its transport is asked for. The feature flags
    // are always set, as "1" or "0".
    IAudioEngineControl* engine = connections.GetHostValue();
    set("PLUGIN_HAS_TRANSPORT_CONTROL", engine != nullptr && engine->GetTransportControl() != nullptr ? "1" : "0");
    set("PLUGIN_HAS_AUDIO_IO_CONFIG", connections.GetSelectedIOConfiguration() != nullptr ? "1" : "0");
}

// Publishes just the refresh-time interface of an object in the given dictionary entry. The entry
// gets a pointer to it, so the object must stay alive as long as the entry is in use. The result
// is that of the entry's own add call.
bool AddRefreshTimeObject(Runtime::CDynamicObject& object, Core::IRefreshTime& refreshTime)
{
    return object.AddInterfaceUnderLastingKey<Core::IRefreshTime>(&refreshTime, 0,
                                                                  Runtime::GUIDs::TypeGUID::IRefreshTime);
}

} // namespace Orvex::Audio::Plugin
