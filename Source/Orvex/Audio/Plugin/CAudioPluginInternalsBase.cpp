#include "Orvex/Audio/Plugin/CAudioPluginInternalsBase.h"

#include "Orvex/Audio/DSP/CFilterProductInfo.h"
#include "Orvex/Audio/DSP/IAudioInit.h"
#include "Orvex/Audio/DSP/IAudioSampleRate.h"
#include "Orvex/Audio/DSP/IFilter.h"
#include "Orvex/Audio/DSP/IIOConfiguration.h"
#include "Orvex/Audio/DSP/IProcessInfo.h"
#include "Orvex/Audio/Plugin/CCustomPropertyValuePostCreateCallback.h"
#include "Orvex/Audio/Plugin/CDSPStateProperty.h"
#include "Orvex/Audio/Plugin/ConnectHostInterfaces.h"
#include "Orvex/Audio/Plugin/IAudioPluginDataPath.h"
#include "Orvex/Audio/Plugin/IAudioPluginDefaultSettings.h"
#include "Orvex/Audio/Plugin/IPluginGUI.h"
#include "Orvex/Audio/Plugin/IPluginModelLoader.h"
#include "Orvex/Audio/Plugin/IStaticSettings.h"
#include "Orvex/Audio/Plugin/PluginDefinition.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Core/TScopedLock.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/DataModel/IDataModelPersistencyPolicy.h"
#include "Orvex/DataModel/Objects/CEnumToText.h"
#include "Orvex/DataModel/Objects/CMTSharedMetadata.h"
#include "Orvex/DataModel/PersistenceContext.h"
#include "Orvex/DataModel/Serialization/ObjectPersistence.h"
#include "Orvex/Serialization/CEmptyDataObject.h"
#include "Orvex/Serialization/CTypeDeSerializerTester.h"
#include "Orvex/Serialization/CTypeSerializer.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"
#include "Orvex/Serialization/TRuntimeDeSerializer.h"
#include "Orvex/System/CThread.h"
#include "Orvex/System/GUI/CMainThreadInvoker.h"
#include "Orvex/System/ITimerProvider.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>

namespace Orvex::Audio::Plugin
{

namespace
{

using Lock = Core::TScopedLock<System::CCriticalSection>;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstParamInfo;

constexpr std::int32_t kStateVersion = 4;
constexpr double kBypassCrossfadeMs = 10.0;
constexpr std::int32_t kIdleAfterMs = 1500;

std::atomic<IPluginModelLoader*>& ModelLoaderSlot()
{
    static std::atomic<IPluginModelLoader*> loader{nullptr};
    return loader;
}

// Stands in when no markup library installed a loader: the instance then has
// no markup models, which the plug-in model handles as missing files.
class CNoModelLoader : public IPluginModelLoader
{
public:
    ISkinModel* CreateModel(System::CMessageLoop&, DataModel::Objects::ICustomPropertyInitFactory*) override
    {
        return nullptr;
    }
    bool LoadModelFile(const char*, ISkinModel&, Core::IMessageLog*, ModelHook) override { return false; }
    bool LoadPluginModel(const char*, ISkinModel&, const void*, Core::IMessageLog*, Core::ICommand*, Core::ICommand*,
                         ISkinModel*, ISkinModel*, ModelHook) override
    {
        return false;
    }
};

const char* ContextOf(const Containers::IConstNamedAttributes* attributes)
{
    return attributes != nullptr ? attributes->GetAttribute(DataModel::kApplicativeContextAttribute) : nullptr;
}

bool IsContext(const char* context, const char* name)
{
    return context != nullptr && std::strcmp(context, name) == 0;
}

DataModel::IDataModelPersistencyPolicy* Policy()
{
    return Serialization::GetDefaultPersistencyPolicy();
}

const DSP::IIOConfiguration* ConfigurationAt(const DSP::IFilter& filter, std::int32_t index)
{
    const DSP::IProcessInfo* info = filter.GetProcessInfo();
    if (info == nullptr)
        return nullptr;
    return info->GetIOConfigurations().GetAt(index);
}

std::int32_t ConfigurationsCount(const DSP::IFilter& filter)
{
    const DSP::IProcessInfo* info = filter.GetProcessInfo();
    return info != nullptr ? info->GetIOConfigurations().GetCount() : 0;
}

// Runs a sub-reader over an empty object that keeps the stream's attributes
// and incremental flag, so every item falls back to its default.
void ResetFromEmpty(const Serialization::IReadDataStream& stream, Serialization::IDeSerialize& reader)
{
    Serialization::CEmptyDataObject empty(stream.GetAttributes(), stream.IsIncremental());
    reader.DeSerializeFrom(empty);
}

void ReadRecord(const Serialization::IReadDataStream& stream, const char* name, Serialization::IDeSerialize& reader)
{
    if (!stream.ReadObject(name, reader) && !stream.IsIncremental())
        ResetFromEmpty(stream, reader);
}

std::string ItemName(const char* prefix, std::int32_t index)
{
    return prefix + std::to_string(index);
}

// Value i of a filter's output vector, null past its end (a filter may
// describe more outputs than it gives values).
template <typename TValues>
auto ValueAt(const TValues& values, std::int32_t i)
{
    return i < values.GetCount() ? values.GetValue(i) : nullptr;
}

// A filter's output value as its output object refers to it: a missing text
// reads as "", a missing object as the description's default.
template <typename TKind, typename IInfo, typename TValue>
typename TKind::ValueType OutputValue(const IInfo& info, TValue* value)
{
    if constexpr (std::is_same_v<typename TKind::ValueType, const char*>)
        return value != nullptr ? value : "";
    else
        return value != nullptr ? *value : TKind::GetDefault(info);
}

// What the output objects of one kind start from: the filter's values.
template <typename TObjects, typename TInfos, typename TValues>
auto OutputGetter(const TInfos& infos, const TValues& values)
{
    using Kind = typename TObjects::Element::Kind;
    return [&infos, &values](std::int32_t i) ->
           typename Kind::ValueType { return OutputValue<Kind>(*infos.GetAt(i), ValueAt(values, i)); };
}

// The filter's output values and changed flags of the kind that objects hold.
auto FilterOutputs(DSP::IFilter& filter, const CAudioPluginInternalsBase::OutputStrings&)
{
    return std::pair{&filter.GetOutputStringsValues(), &filter.GetOutputStringsChanged()};
}

auto FilterOutputs(DSP::IFilter& filter, const CAudioPluginInternalsBase::OutputCurves&)
{
    return std::pair{&filter.GetOutputCurvesValues(), &filter.GetOutputCurvesChanged()};
}

auto FilterOutputs(DSP::IFilter& filter, const CAudioPluginInternalsBase::OutputSurfaces&)
{
    return std::pair{&filter.GetOutputSurfacesValues(), &filter.GetOutputSurfacesChanged()};
}

auto FilterOutputs(DSP::IFilter& filter, const CAudioPluginInternalsBase::OutputCustomProperties&)
{
    return std::pair{&filter.GetOutputCustomPropertiesValues(), &filter.GetOutputCustomPropertiesChanged()};
}

// A collection of input objects as a record: none at all without items.
template <typename TSerializer, typename TItems>
bool WriteObjectsRecord(Serialization::IWriteDataStream& stream, const char* name, TItems& items)
{
    if (items.GetCount() == 0)
        return true;
    TSerializer record(items);
    return stream.WriteObject(name, record);
}

template <typename TSerializer, typename TItems, typename... TAccess>
void ReadObjectsRecord(const Serialization::IReadDataStream& stream, const char* name, TItems& items, TAccess... access)
{
    if (items.GetCount() == 0)
        return;
    TSerializer record(items, access...);
    ReadRecord(stream, name, record);
}

} // namespace

namespace
{

// A collection as a state record: "count" (when it holds values), then per
// item i its metadata ("<prefix><i>.meta") and, when the persistency policy
// lets the item through, its value ("<prefix><i>"). A missing value on a
// complete stream gives the item's default; the stored count does not bound
// the items read. TAccess gives the collection's items and value form; its
// Read and Reset take the item's index as well.
template <typename TAccess>
class TItemsRecordSerializer : public Serialization::ISerializable
{
public:
    using Items = typename TAccess::Items;

    explicit TItemsRecordSerializer(Items& items, TAccess access = {}) : m_items(items), m_access(access) {}

    bool SerializeTo(Serialization::IWriteDataStream& stream) const override
    {
        bool result = !TAccess::kValues || stream.WriteInt("count", m_items.GetCount());
        for (std::int32_t i = 0; i < m_items.GetCount(); ++i)
        {
            const auto& item = TAccess::ItemAt(m_items, i);
            const std::string name = ItemName(TAccess::kPrefix, i);
            if (Serialization::WriteObjectMetadata(stream, name.c_str(), &item.GetInfo(), Policy()) && TAccess::kValues)
                result = TAccess::Write(stream, name.c_str(), item) && result;
        }
        return result;
    }

    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override
    {
        std::int32_t count = 0;
        const bool hasCount = stream.ReadInt("count", count);
        for (std::int32_t i = 0; i < m_items.GetCount(); ++i)
        {
            auto& item = TAccess::ItemAt(m_items, i);
            const std::string name = ItemName(TAccess::kPrefix, i);
            if (!Serialization::ReadObjectMetadata(stream, name.c_str(), &item.GetInfo(), Policy()) ||
                !TAccess::kValues)
                continue;
            if (!m_access.Read(stream, name.c_str(), item, i) && !stream.IsIncremental())
                m_access.Reset(item, i);
        }
        return hasCount || stream.IsIncremental() || !TAccess::kValues;
    }

private:
    Items& m_items;
    TAccess m_access;
};

struct SInputParamsAccess
{
    using Items = CAudioPluginInternalsBase::HostParams;
    static constexpr char kPrefix[] = "p";
    static constexpr bool kValues = true;
    static DataModel::ICaptureParam& ItemAt(Items& items, std::int32_t i) { return *items.GetAt(i); }
    static const DataModel::ICaptureParam& ItemAt(const Items& items, std::int32_t i) { return *items.GetAt(i); }
    static bool Write(Serialization::IWriteDataStream& stream, const char* name, const DataModel::ICaptureParam& item)
    {
        return stream.WriteDouble(name, item.GetValue());
    }
    static bool Read(const Serialization::IReadDataStream& stream, const char* name, DataModel::ICaptureParam& item,
                     std::int32_t)
    {
        double value = 0.0;
        if (!stream.ReadDouble(name, value))
            return false;
        item.SetValue(value);
        return true;
    }
    static void Reset(DataModel::ICaptureParam& item, std::int32_t) { item.SetValue(item.GetInfo().GetDefault()); }
};

// The output parameters keep only their metadata in a state.
struct SOutputParamsAccess : SInputParamsAccess
{
    static constexpr bool kValues = false;
};

struct SInputStringsAccess
{
    using Items = CAudioPluginInternalsBase::InputStrings;
    using Item = Items::Element;
    static constexpr char kPrefix[] = "s";
    static constexpr bool kValues = true;
    static Item& ItemAt(const Items& items, std::int32_t i) { return *items.GetElement(i); }
    static bool Write(Serialization::IWriteDataStream& stream, const char* name, const Item& item)
    {
        const char* text = item.GetValue();
        return stream.WriteString(name, text != nullptr ? text : "");
    }
    static bool Read(const Serialization::IReadDataStream& stream, const char* name, Item& item, std::int32_t)
    {
        char* text = nullptr;
        const bool present = stream.ReadString(name, text);
        const std::unique_ptr<char[]> owned(text);
        if (present)
            item.SetValue(text != nullptr ? text : "");
        return present;
    }
    static void Reset(Item& item, std::int32_t) { item.SetValue(item.GetInfo().GetDefault()); }
};

// What a custom property read needs besides the stream: a callback that
// prepares every value the read creates, a handler that follows values
// loading in the background, and the preparation of a default value.
struct SCustomPropertyReadHooks
{
    using Value = DataModel::Objects::IDynamicPropertyValue;
    virtual Core::TIArgCommand<Value*>* MakeCreationHook(std::int32_t index) = 0;
    virtual void OnValueRead(std::int32_t index, Value* value) = 0;
    virtual void Reset(std::int32_t index) = 0;
    virtual ~SCustomPropertyReadHooks() = default;
};

// Curves, surfaces and custom properties: one typed-pointer record per item
// ("isNull", "type" and the content). The record is read into a copy of the
// current value when the stream is partial and holds no "type" (it patches
// the value) or when the item's metadata "is_reference" is set; otherwise a
// new object is made from "type". Values are never changed in place (the
// audio side may hold them): the result is stored as a new value.
template <typename TItems>
struct TTypedItemsAccess
{
    using Items = TItems;
    using Item = typename Items::Element;
    using Value = typename Item::Object;
    static constexpr char kPrefix[] = "obj";
    static constexpr bool kValues = true;
    static constexpr bool kCustomProperties = std::is_same_v<Value, DataModel::Objects::IDynamicPropertyValue>;

    // Custom properties only; null for the other kinds.
    SCustomPropertyReadHooks* hooks = nullptr;

    static Item& ItemAt(const Items& items, std::int32_t i) { return *items.GetElement(i); }

    // The caller holds the parameters lock, so the value is not replaced
    // while it is written.
    static bool Write(Serialization::IWriteDataStream& stream, const char* name, const Item& item)
    {
        const Serialization::CTypeSerializer writer(&item.GetValue());
        return stream.WriteObject(name, writer);
    }

    bool Read(const Serialization::IReadDataStream& stream, const char* name, Item& item, std::int32_t index) const
    {
        Serialization::CTypeDeSerializerTester probe;
        stream.ReadObject(name, probe);
        const bool patch = probe.IsIncremental() && probe.HasRun() && !probe.HasType();
        Value* start = patch || Serialization::IsReferenceObject(&item.GetInfo()) ? CloneCurrent(item) : nullptr;

        Value* slot = start;
        std::unique_ptr<Core::TIArgCommand<Value*>> hook;
        if constexpr (kCustomProperties)
        {
            if (hooks != nullptr)
                hook.reset(hooks->MakeCreationHook(index));
        }
        Serialization::TRuntimeDeSerializer<Value> reader(&slot, hook.get());
        const bool read = stream.ReadObject(name, reader);
        // The reader leaves the slot at the start object, a new object or
        // null, and never deletes the start object.
        std::unique_ptr<Value> result(slot);
        if (slot != start)
            delete start;
        if (!read)
            return false;
        if (!result)
        {
            // A stored "no object": the item takes its default.
            Reset(item, index);
            return true;
        }
        if constexpr (kCustomProperties)
        {
            if (hooks != nullptr)
                hooks->OnValueRead(index, result.get());
        }
        item.StoreObject(result.release());
        return true;
    }

    void Reset(Item& item, std::int32_t index) const
    {
        if constexpr (kCustomProperties)
        {
            if (hooks != nullptr)
            {
                hooks->Reset(index);
                return;
            }
        }
        item.SetValue(Item::Kind::GetDefault(item.GetInfo()));
    }

private:
    // Under the shared lock: no other thread retires the value meanwhile.
    static Value* CloneCurrent(Item& item)
    {
        item.Lock();
        Value* copy = item.GetValue().Clone();
        item.Unlock();
        return copy;
    }
};

// The CC settings of a controller: "settingCount", then "setting<i>" per
// setting. A reader takes one record per existing setting (the stored count
// is not read); a missing record leaves its setting as it is.
template <typename TSettings>
class TCCSettingsRecord : public Serialization::ISerializable
{
public:
    explicit TCCSettingsRecord(TSettings& settings) : m_settings(settings) {}

    bool SerializeTo(Serialization::IWriteDataStream& stream) const override
    {
        bool result = stream.WriteInt("settingCount", m_settings.GetCount());
        for (std::int32_t i = 0; i < m_settings.GetCount(); ++i)
            result = stream.WriteObject(ItemName("setting", i).c_str(), m_settings.GetStorage()[i]) && result;
        return result;
    }

    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override
    {
        for (std::int32_t i = 0; i < m_settings.GetCount(); ++i)
            stream.ReadObject(ItemName("setting", i).c_str(), m_settings.GetStorage()[i]);
        return true;
    }

private:
    TSettings& m_settings;
};

template <typename TSettings>
bool WriteCCSettings(Serialization::IWriteDataStream& stream, const char* name, TSettings& settings)
{
    TCCSettingsRecord<TSettings> record(settings);
    return stream.WriteObject(name, record);
}

template <typename TSettings>
void ReadCCSettings(const Serialization::IReadDataStream& stream, const char* name, TSettings& settings)
{
    TCCSettingsRecord<TSettings> record(settings);
    stream.ReadObject(name, record);
}

using CInputStringsSerializer = TItemsRecordSerializer<SInputStringsAccess>;
using CInputCurvesSerializer = TItemsRecordSerializer<TTypedItemsAccess<CAudioPluginInternalsBase::InputCurves>>;
using CInputSurfacesSerializer = TItemsRecordSerializer<TTypedItemsAccess<CAudioPluginInternalsBase::InputSurfaces>>;
using CInputCustomPropertiesAccess = TTypedItemsAccess<CAudioPluginInternalsBase::InputCustomProperties>;
using CInputCustomPropertiesSerializer = TItemsRecordSerializer<CInputCustomPropertiesAccess>;

} // namespace

// Both are built on the stack of one write or read over the host's parameter
// objects.
class CAudioPluginInternalsBase::CInputParamsSerializer : public TItemsRecordSerializer<SInputParamsAccess>
{
public:
    explicit CInputParamsSerializer(HostParams& params) : TItemsRecordSerializer(params) {}
};

class CAudioPluginInternalsBase::COutputParamsMetadataSerializer : public TItemsRecordSerializer<SOutputParamsAccess>
{
public:
    explicit COutputParamsMetadataSerializer(HostParams& params) : TItemsRecordSerializer(params) {}
};

// Tells the host that an input object changed, when a saved state would hold
// it (its metadata lets it be written with no applicative context).
class CAudioPluginInternalsBase::CItemDirtyCallback : public Core::ICommand
{
public:
    CItemDirtyCallback(Core::ICommand& hostCommand, const DataModel::IConstObjectInfo& info)
        : m_hostCommand(hostCommand), m_info(info)
    {
    }

    void Execute() override
    {
        if (Policy()->ShouldSave(nullptr, &m_info))
            m_hostCommand.Execute();
    }

private:
    Core::ICommand& m_hostCommand;
    const DataModel::IConstObjectInfo& m_info;
};

void CAudioPluginInternalsBase::SetModelLoader(IPluginModelLoader* loader)
{
    ModelLoaderSlot().store(loader);
}

CAudioPluginInternalsBase::CAudioPluginInternalsBase(const PluginDefinition& definition, IStaticSettings& settings,
                                                     const char* hostKindName, System::ITimerProvider* timers)
    : m_filter(definition.filter), m_gui(definition.gui), m_options(definition.options), m_hostValue(definition.host),
      m_staticSettings(settings), m_inputStrings(m_filter->GetInputStringsInfos(), &m_parametersLock),
      m_inputCurves(m_filter->GetInputCurvesInfos(), &m_parametersLock),
      m_inputSurfaces(m_filter->GetInputSurfacesInfos(), &m_parametersLock),
      m_inputCustomProperties(m_filter->GetInputCustomPropertiesInfos(), &m_parametersLock),
      m_outputStrings(
          m_filter->GetOutputStringsInfos(),
          OutputGetter<OutputStrings>(m_filter->GetOutputStringsInfos(), m_filter->GetOutputStringsValues()),
          &m_outputsLock),
      m_outputCurves(m_filter->GetOutputCurvesInfos(),
                     OutputGetter<OutputCurves>(m_filter->GetOutputCurvesInfos(), m_filter->GetOutputCurvesValues()),
                     &m_outputsLock),
      m_outputSurfaces(
          m_filter->GetOutputSurfacesInfos(),
          OutputGetter<OutputSurfaces>(m_filter->GetOutputSurfacesInfos(), m_filter->GetOutputSurfacesValues()),
          &m_outputsLock),
      m_outputCustomProperties(m_filter->GetOutputCustomPropertiesInfos(),
                               OutputGetter<OutputCustomProperties>(m_filter->GetOutputCustomPropertiesInfos(),
                                                                    m_filter->GetOutputCustomPropertiesValues()),
                               &m_outputsLock),
      m_riseLimits(m_filter->GetInputParamsInfos().GetCount()),
      m_fallLimits(m_filter->GetInputParamsInfos().GetCount()), m_outputRefreshFlag(&m_outputRefreshCounter),
      m_midiController(m_filter->GetInputParamsInfos().GetCount() + 1, m_filter->GetOutputParamsInfos().GetCount()),
      m_undoHistory(this)
{
    // "Bypass" is locked, so loading a preset leaves it alone.
    DataModel::Objects::CMTSharedMetadata bypassMetadata;
    bypassMetadata.AddLockedParamDefault(true);
    m_ownParams.GetStorage().SetSize(1, false);
    m_ownParams.GetStorage()[0] = CParamInfo(DataModel::Objects::kParamBoolean, 0.0, 1.0, 0.0, kBypassName, "", "",
                                             new DataModel::Objects::CEnumToText("Off;On"), nullptr, &bypassMetadata);
    m_inputParamsInfos.SetVectors(&m_ownParams, &m_filter->GetInputParamsInfos());
    // The MIDI settings are not locked: presets change them unless the GUI
    // locks them.
    DataModel::Objects::CMTSharedMetadata midiMetadata;
    midiMetadata.AddLockedParamDefault(false);
    m_midiControllerInfo.SetName("MIDIController");
    m_midiControllerInfo.SetMetadata(&midiMetadata);
    m_undoHistory.SetMaxSteps(m_options.undoHistorySize);

    m_midiMapping = std::make_unique<CPluginMIDIMapping>(m_midiController, m_programChange, m_inputParamsInfos,
                                                         m_filter->GetOutputParamsInfos());
    ForEachOutputKind([](auto& objects, std::vector<unsigned char>& marks) {
        marks.assign(static_cast<std::size_t>(objects.GetCount()), 0);
    });

    if (definition.productInfo != nullptr)
        m_productInfo = std::make_unique<DSP::CFilterProductInfo>(*definition.productInfo);
    if (hostKindName != nullptr)
    {
        std::strncpy(m_hostKindName, hostKindName, sizeof(m_hostKindName) - 1);
        m_hostKindName[sizeof(m_hostKindName) - 1] = '\0';
    }
    m_connections.packageInfo = definition.packageInfo;
    std::memcpy(m_connections.hostKindName, m_hostKindName, sizeof(m_hostKindName));

    IPluginModelLoader* loader = ModelLoaderSlot().load();
    if (loader == nullptr)
    {
        m_nullLoader = std::make_unique<CNoModelLoader>();
        loader = m_nullLoader.get();
    }
    m_model = std::make_unique<CAudioPluginModel>(*loader, definition.modelHook);

    const ParamInfos& privateInfos = m_filter->GetPrivateOutputParamsInfos();
    for (std::int32_t i = 0; i < privateInfos.GetCount(); ++i)
    {
        auto param = std::make_unique<DataModel::Objects::CCaptureParam>();
        param->GetEditableInfo() = *privateInfos.GetAt(i);
        param->SetValue(privateInfos.GetAt(i)->GetDefault());
        m_privateOutputs.push_back(std::move(param));
    }

    ConnectInputCustomProperties();

    m_variations.Resize(*m_filter, 2);
    m_variations.LoadDefaults(*m_filter, 2);

    // The defaults of the module, shared by every instance.
    IAudioPluginDefaultSettings& defaults = m_staticSettings.GetDefaultSettings();
    m_staticSettings.Init(m_inputParamsInfos, m_filter->GetOutputParamsInfos(), definition.defaultOutputRefreshRate);
    if (DSP::IOutputDataSync* own = m_filter->GetOutputChangedFlag())
        m_outputRefreshFlag = own;
    ApplyDefaultOutputRefreshRate();
    defaults.GetOutputRefreshRateChangedEvent().Connect(m_refreshRateCommand);
    // The MIDI settings start as the defaults and follow them while the
    // default flags are set.
    defaults.GetInputCCSettings(m_midiController.GetInputCCSettings());
    defaults.GetOutputCCSettings(m_midiController.GetOutputCCSettings());
    m_midiController.SetMIDIOutForInputParamsEnabled(defaults.IsMIDIOutForInputParamsEnabled());
    m_midiMapping->UpdateSettings();
    defaults.GetInputCCSettingsChangedEvent().Connect(m_inputCCDefaultsCommand);
    defaults.GetOutputCCSettingsChangedEvent().Connect(m_outputCCDefaultsCommand);
    defaults.GetMIDIOutForInputParamsChangedEvent().Connect(m_midiOutDefaultCommand);

    const PresetFolders folders = GetPresetFolders();
    IPluginPresetsHost& presetsHost = *this;
    m_presets = std::make_unique<CPluginPresets>(presetsHost, m_programChange, folders.factory.c_str(),
                                                 folders.user.c_str(), m_options.presetsHoldState);
    m_options.defaultPresetMode = m_presets->Start(m_options.defaultPresetMode);
    m_filterHasInternalState = m_filter->GetInternalState() != nullptr;

    if (const DSP::IProcessInfo* process = m_filter->GetProcessInfo())
    {
        if (const DSP::IIOConfiguration* main = ConfigurationAt(*m_filter, process->GetDefaultIOConfiguration()))
        {
            m_inputsCount = main->GetInputs().GetCount();
            m_outputsCount = main->GetOutputs().GetCount();
        }
    }

    ForEachInputObject([this](auto& object) { object.GetValueChangedEvent().Connect(m_stateChangedForwarder); });
    m_model->GetModelChangedEvent().Connect(m_stateChangedForwarder);
    if (m_gui != nullptr)
        m_gui->GetStateEvent().Connect(m_stateChangedForwarder);

    m_timers = timers;
    if (m_timers == nullptr)
    {
        m_loopThread = m_loopThreadHandle.Get();
        m_loopThread->Start(-1.0F);
        m_timers = m_loopThread;
    }
    m_mainThreadInvoker = std::make_unique<GUI::CMainThreadInvoker>();
    if (HasNonParamInputs())
    {
        // Until a GUI tick names the main thread, the constructing thread
        // stands for it.
        if (m_options.customPropertyUpdatesOnMainThread)
        {
            const std::uint32_t thread = System::CThread::GetCurrentThreadId();
            for (std::int32_t i = 0; i < m_inputCustomProperties.GetCount(); ++i)
                m_inputCustomProperties.GetElement(i)->SetOwnerThread(thread);
        }
        m_timers->StartTimer(kCustomPropertyTimerMs, &m_customPropertyCommand);
    }
    m_timers->StartTimer(kIdleTimerMs, &m_idleCommand);
    m_timers->StartTimer(kPresetTimerMs, &m_presetCommand);

    if (std::strcmp(m_hostKindName, kSelfBuiltinHost) != 0)
        m_midiMapping->SetProgramChangeChannel(defaults.GetProgramChangeChannel());
}

CAudioPluginInternalsBase::~CAudioPluginInternalsBase()
{
    Shutdown();
    IAudioPluginDefaultSettings& defaults = m_staticSettings.GetDefaultSettings();
    defaults.GetOutputRefreshRateChangedEvent().DisconnectAll(&m_refreshRateCommand);
    defaults.GetInputCCSettingsChangedEvent().DisconnectAll(&m_inputCCDefaultsCommand);
    defaults.GetOutputCCSettingsChangedEvent().DisconnectAll(&m_outputCCDefaultsCommand);
    defaults.GetMIDIOutForInputParamsChangedEvent().DisconnectAll(&m_midiOutDefaultCommand);
}

void CAudioPluginInternalsBase::Shutdown()
{
    if (m_shutDown)
        return;
    // No value loading in the background reaches the instance any more.
    m_delayLoadHandlers.clear();
    // Timers next: after this no timer thread touches the instance.
    m_timers->StopTimer(&m_customPropertyCommand, false);
    m_timers->StopTimer(&m_idleCommand, false);
    m_timers->StopTimer(&m_presetCommand, false);
    // Posted work still waiting for the main thread is dropped.
    m_mainThreadInvoker.reset();
    m_itemDirtyCommands.clear();
    ForEachInputObject([this](auto& object) { object.GetValueChangedEvent().DisconnectAll(&m_stateChangedForwarder); });
    DisconnectInputCustomProperties();
    m_guiNotify = nullptr;
    if (m_gui != nullptr)
    {
        m_gui->GetStateEvent().DisconnectAll(&m_stateChangedForwarder);
        m_gui->SetConnections(nullptr);
    }
    m_model->SetConnections(nullptr);
    m_model->GetModelChangedEvent().DisconnectAll(&m_stateChangedForwarder);
    {
        // No block may run on a filter that is going away.
        const Lock processing(m_processing);
        m_bypassManager.Prepare(nullptr, m_sampleRate, 0);
        m_variations.ReleaseItems();
        {
            // The GUI side may still read the output objects.
            const Lock outputs(m_outputsLock);
            KeepOutputCopies();
        }
        delete m_filter;
        m_filter = nullptr;
    }
    // No main thread sweeps any more: whatever thread this is takes over.
    for (std::int32_t i = 0; i < m_inputCustomProperties.GetCount(); ++i)
        m_inputCustomProperties.GetElement(i)->ClearOwnerThread();
    SweepRetiredInputs(true);
    m_shutDown = true;
}

void CAudioPluginInternalsBase::ConnectInputCustomProperties()
{
    for (std::int32_t i = 0; i < m_inputCustomProperties.GetCount(); ++i)
    {
        auto& property = *m_inputCustomProperties.GetElement(i);
        // What the initialiser factory makes, kept as its own class.
        auto& init = *m_customPropertyInits.emplace_back(std::make_unique<CAudioPluginCustomPropertyInit>(*this));
        init.Connect(property.GetInfo());
        // The held value is shared and stays as it is: a connected copy
        // replaces it. There is no set-up to hand over yet.
        property.Lock();
        DataModel::Objects::IDynamicPropertyValue* value = property.GetValue().Clone();
        property.Unlock();
        ConnectHostInterfaces(*value, &property.GetInfo(), nullptr, nullptr);
        property.ReplaceObject(value);
        m_delayLoadHandlers.push_back(std::make_unique<DelayLoadHandler>(&property, nullptr));
    }
}

// The values let go of what the instance handed them (their property's
// metadata) before it goes away.
void CAudioPluginInternalsBase::DisconnectInputCustomProperties()
{
    for (std::int32_t i = 0; i < m_inputCustomProperties.GetCount(); ++i)
    {
        auto& property = *m_inputCustomProperties.GetElement(i);
        property.Lock();
        // Connections are no part of the value that blocks read.
        auto& value = const_cast<DataModel::Objects::IDynamicPropertyValue&>(property.GetValue());
        DisconnectHostInterfaces(value, true);
        property.Unlock();
    }
    m_customPropertyInits.clear();
}

void CAudioPluginInternalsBase::ResetInputCustomProperty(std::int32_t index)
{
    auto& property = *m_inputCustomProperties.GetElement(index);
    DataModel::Objects::IDynamicPropertyValue* value = property.GetInfo().GetDefaultValue().Clone();
    if (static_cast<std::size_t>(index) < m_customPropertyInits.size())
        m_customPropertyInits[static_cast<std::size_t>(index)]->Execute(value);
    property.StoreObject(value);
}

// Values that stand for processors (hosted plug-ins) learn the new set-up.
// The held value is shared with the blocks, so a prepared copy replaces it;
// the stores take their own lock before the parameters lock, as every store
// does.
void CAudioPluginInternalsBase::PrepareInputCustomProperties(double sampleRate)
{
    using Value = DataModel::Objects::IDynamicPropertyValue;
    const DSP::AudioInitParams settings = GetAudioInitParams();
    for (std::int32_t i = 0; i < m_inputCustomProperties.GetCount(); ++i)
    {
        auto& property = *m_inputCustomProperties.GetElement(i);
        property.Lock();
        const Value& held = property.GetValue();
        const bool prepares = held.GetObject(DSP::IAudioSampleRate::GetStaticTypeGUID()) != nullptr ||
                              held.GetObject(DSP::IAudioInit::GetStaticTypeGUID()) != nullptr;
        std::unique_ptr<Value> copy(prepares ? held.Clone() : nullptr);
        property.Unlock();
        if (!copy)
            continue;
        auto* rate = static_cast<DSP::IAudioSampleRate*>(copy->GetObject(DSP::IAudioSampleRate::GetStaticTypeGUID()));
        const bool rateChanged = rate != nullptr && rate->GetSampleRate() != sampleRate;
        if (rateChanged)
            rate->SetSampleRate(sampleRate);
        auto* init = static_cast<DSP::IAudioInit*>(copy->GetObject(DSP::IAudioInit::GetStaticTypeGUID()));
        if (init != nullptr)
            init->SetAudioInit(settings);
        if (init != nullptr || rateChanged)
            property.ReplaceObject(copy.release());
    }
}

DSP::AudioInitParams CAudioPluginInternalsBase::GetAudioInitParams() const
{
    DSP::AudioInitParams settings;
    settings.sampleRate = m_sampleRate;
    settings.maxBlockSize = static_cast<std::int32_t>(std::lround(m_maxBlockSize.load()));
    settings.inputsCount = m_inputsCount;
    settings.outputsCount = m_outputsCount;
    settings.inputBussesCount = m_inputBussesCount;
    settings.outputBussesCount = m_outputBussesCount;
    return settings;
}

const DSP::IConstFilterProductInfo& CAudioPluginInternalsBase::GetFilterProductInfo() const
{
    if (m_productInfo)
        return *m_productInfo;
    if (m_filter != nullptr)
        return m_filter->GetProductInfo();
    static const DSP::CFilterProductInfo empty(nullptr, nullptr, nullptr, nullptr, nullptr, 13);
    return empty;
}

bool CAudioPluginInternalsBase::HasNonParamInputs() const
{
    return m_inputStrings.GetCount() + m_inputCurves.GetCount() + m_inputSurfaces.GetCount() +
               m_inputCustomProperties.GetCount() >
           0;
}

DataModel::ICaptureCustomProperty* CAudioPluginInternalsBase::CreateCustomProperty()
{
    if (!m_filterHasInternalState || m_filter == nullptr)
        return nullptr;
    return new CDSPStateProperty(m_filter, &m_filterStateLock);
}

const CAudioPluginInternalsBase::ParamInfos& CAudioPluginInternalsBase::GetOutputParamsInfos() const
{
    return m_filter->GetOutputParamsInfos();
}

void CAudioPluginInternalsBase::FillGUIConnections(HostParams* inputs, HostParams* outputs,
                                                   Core::ICommand* stateChanged, Core::ICommand* guiNotify)
{
    m_hostInputs = inputs;
    m_hostOutputs = outputs;
    m_hostStateChanged = stateChanged;
    m_midiMapping->SetHostInputParams(inputs);
    FillConnectionsRecord();
    const CPluginModelConnections modelConnections{&m_staticSettings.GetDataPath(), &m_customPropInitFactory,
                                                   &m_connections};
    m_model->SetConnections(&modelConnections);
    if (m_gui != nullptr)
        m_gui->SetConnections(&m_connections);
    m_itemDirtyCommands.clear();
    if (stateChanged != nullptr)
    {
        ForEachInputObject([this, stateChanged](auto& object) {
            m_itemDirtyCommands.push_back(std::make_unique<CItemDirtyCallback>(*stateChanged, object.GetInfo()));
            object.GetValueChangedEvent().Connect(*m_itemDirtyCommands.back());
        });
    }
    m_guiNotify = guiNotify;
}

void CAudioPluginInternalsBase::FillConnectionsRecord()
{
    CGUIConnections& record = m_connections;
    record.productInfo = &GetFilterProductInfo();
    record.processInfo = m_filter->GetProcessInfo();
    record.selectedIOConfiguration = m_options.ioSelection ? &m_selectedIOConfig : nullptr;
    record.inputsCount = &m_inputsCount;
    record.outputsCount = &m_outputsCount;
    record.inputBussesCount = &m_inputBussesCount;
    record.outputBussesCount = &m_outputBussesCount;
    record.inputParams = m_hostInputs;
    record.inputStrings = &m_inputStrings;
    record.inputCurves = &m_inputCurves;
    record.inputSurfaces = &m_inputSurfaces;
    record.inputCustomProperties = &m_inputCustomProperties;
    record.outputParams = m_hostOutputs;
    record.outputStrings = &m_outputStrings;
    record.outputCurves = &m_outputCurves;
    record.outputSurfaces = &m_outputSurfaces;
    record.outputCustomProperties = &m_outputCustomProperties;
    record.privateOutputs = &m_privateOutputs;
    record.pluginModel = m_model.get();
    record.pluginState = this;
    record.undoHistory = &m_undoHistory;
    record.midiController = &m_midiController;
    record.midiControllerInfo = &m_midiControllerInfo;
    record.defaultSettings = &m_staticSettings.GetDefaultSettings();
    record.midiInputDefault = &m_midiInputDefault;
    record.midiOutputDefault = &m_midiOutputDefault;
    record.programChangeChannel = &m_midiMapping->GetProgramChangeChannelValue();
    record.presetsManager = m_presets.get();
    record.dataPaths = &m_staticSettings.GetDataPath();
    record.sampleRate = &m_sampleRate;
    record.maxBlockSize = &m_maxBlockSize;
    record.customPropertyInitFactory = &m_customPropInitFactory;
    record.options = m_options;
    record.guiTickCommand = &m_guiTickCommand;
    record.customPropertyFactory = m_filterHasInternalState ? static_cast<ICustomPropertyFactory*>(this) : nullptr;
    record.hostValue = m_hostValue;
    record.connectNotify = this;
    record.cpuMeter = m_options.dspLoadMeter ? this : nullptr;
}

// ---- block cycle -----------------------------------------------------------

void CAudioPluginInternalsBase::StartWatch()
{
    if (m_options.dspLoadMeter && m_connected)
        m_loadWatch.Start();
}

void CAudioPluginInternalsBase::StopWatch()
{
    if (m_loadWatch.IsRunning())
        m_loadWatch.Stop();
}

void CAudioPluginInternalsBase::BeginBlock()
{
    m_activity = true;
    m_processing.Lock();
    m_processingActive = true;
    StartWatch();
}

void CAudioPluginInternalsBase::HandleMIDIEvents(const Containers::IConstVector<MIDI::IConstMIDIEvent>& events)
{
    m_midiMapping->HandleBlockEvents(events);
}

void CAudioPluginInternalsBase::SendMIDIParamMessages(MIDI::IMIDITarget& target, bool outputsUpdated)
{
    m_midiMapping->SendInputParamMessages(target);
    if (outputsUpdated && m_filter != nullptr)
        m_midiMapping->SendOutputParamMessages(m_filter->GetOutputParamsValues(), target);
}

bool CAudioPluginInternalsBase::IsBypassRequested()
{
    if (m_hostInputs != nullptr && m_hostInputs->GetCount() > 0 && m_parametersLock.TryLock())
    {
        m_bypassRequested = m_hostInputs->GetAt(0)->GetValue() > 0.5;
        m_parametersLock.Unlock();
    }
    return m_bypassRequested;
}

void CAudioPluginInternalsBase::EndBlock(std::int32_t samplesCount)
{
    if (m_options.dspLoadMeter)
    {
        StopWatch();
        if (samplesCount > 0 && m_connected)
            UpdateLoad(samplesCount);
    }
    m_processing.Unlock();
    m_activity = true;
}

void CAudioPluginInternalsBase::UpdateLoad(std::int32_t samplesCount)
{
    const double sampleRate = m_sampleRate;
    if (sampleRate == 0.0)
        return;
    const double seconds = m_loadWatch.GetElapsedSeconds();
    const double blocksPerSecond = sampleRate / samplesCount;
    const double load = seconds * blocksPerSecond;
    // The average moves 90 % of the way to a new level in 1.5 s.
    const double c = std::exp(std::log(10.0) / (-1.5 * blocksPerSecond));
    m_averageLoad = c * (m_averageLoad - load) + load;

    const double magnitude = std::fabs(load);
    double peak = m_peakLoad;
    if (magnitude > peak)
    {
        peak = magnitude;
        m_peakHold = 0;
    }
    else if (m_peakHold < static_cast<std::int32_t>(2.0 * blocksPerSecond))
        ++m_peakHold;
    else
    {
        // After the hold the peak falls straight to the current load (r is 0
        // for any usual rate).
        const double r = std::exp(-std::log(10.0) * static_cast<std::int32_t>(6.0 * blocksPerSecond));
        peak = r * (peak - magnitude) + magnitude;
    }
    m_peakLoad = std::fpclassify(peak) == FP_SUBNORMAL || peak == 0.0 ? 0.0 : peak;
}

void CAudioPluginInternalsBase::TickParamCountdowns(std::int32_t samplesCount)
{
    if (samplesCount > 0)
        m_midiMapping->TickParamCountdowns(samplesCount);
}

namespace
{

// Moves the changed items of one kind of input object into the next set.
template <typename TFactories, typename TValues>
bool GatherChangedItems(TFactories& objects, TValues& values, Containers::IVector<Core::IDirty>& dirty)
{
    bool changed = false;
    const std::int32_t count = std::min(objects.GetCount(), values.GetCount());
    for (std::int32_t i = 0; i < count; ++i)
    {
        auto* item = objects.GetElement(i)->TakeChangedItem();
        if (item == nullptr)
            continue;
        values.SetValue(i, item);
        // The vector took its own reference.
        item->Release();
        dirty.GetAt(i)->SetDirty();
        changed = true;
    }
    return changed;
}

void FlagAll(DSP::CFilterProperties& properties)
{
    for (std::int32_t kind = 0; kind < DSP::kFilterPropertyKindsCount; ++kind)
    {
        auto& flags = properties.GetDirtyFlags(kind);
        for (std::int32_t i = 0; i < flags.GetCount(); ++i)
            flags.GetAt(i)->SetDirty();
    }
}

} // namespace

DSP::CFilterProperties* CAudioPluginInternalsBase::GetBlockParamValuesForAllSlots()
{
    if (m_filter == nullptr)
        return nullptr;
    DSP::CFilterProperties& next = m_variations.GetNext();
    bool changed = false;
    {
        const Lock parameters(m_parametersLock);
        if (m_hostInputs != nullptr)
        {
            auto& values = next.GetParamValues();
            auto& dirty = next.GetDirtyFlags(DSP::kFilterParams);
            const std::int32_t count = std::min(values.GetCount(), m_hostInputs->GetCount() - 1);
            for (std::int32_t i = 0; i < count; ++i)
            {
                const double value = m_hostInputs->GetAt(i + 1)->GetValue();
                const double old = values.GetValue(i);
                // A NaN equals only a NaN.
                const bool same = value == old || (std::isnan(value) && std::isnan(old));
                if (same)
                    continue;
                values.SetValue(i, value);
                dirty.GetAt(i)->SetDirty();
                changed = true;
            }
        }
        changed = GatherChangedItems(m_inputStrings, next.GetStringValues(), next.GetDirtyFlags(DSP::kFilterStrings)) ||
                  changed;
        changed =
            GatherChangedItems(m_inputCurves, next.GetCurveValues(), next.GetDirtyFlags(DSP::kFilterCurves)) || changed;
        changed =
            GatherChangedItems(m_inputSurfaces, next.GetSurfaceValues(), next.GetDirtyFlags(DSP::kFilterSurfaces)) ||
            changed;
        changed = GatherChangedItems(m_inputCustomProperties, next.GetCustomPropertyValues(),
                                     next.GetDirtyFlags(DSP::kFilterCustomProperties)) ||
                  changed;
    }
    if (!m_valuesPushed)
    {
        // The whole set is new to the filter.
        FlagAll(next);
        return &next;
    }
    return changed ? &next : nullptr;
}

const DSP::CFilterPropertiesVariations* CAudioPluginInternalsBase::GetBlockParamValues(std::int32_t samplesCount)
{
    const DSP::CFilterPropertiesVariations* result = nullptr;
    if (m_parametersLock.TryLock())
    {
        DSP::CFilterProperties* next = GetBlockParamValuesForAllSlots();
        if (!m_hadSamples && m_filter != nullptr)
        {
            // The first block after a setup hands the filter the whole set.
            next = &m_variations.GetNext();
            FlagAll(*next);
        }
        if (next != nullptr)
        {
            if (m_hadSamples)
            {
                m_variations.GetCurrent().ClearDirty();
                m_variations.ComputeVariations(samplesCount, &m_riseLimits, &m_fallLimits);
            }
            else
            {
                // The first block after a setup: the filter sees a jump.
                m_variations.Commit(false);
            }
            result = &m_variations;
        }
        if (m_stateRead.exchange(false) && m_filter != nullptr)
            m_filter->OnInputParamsChanged();
        m_parametersLock.Unlock();
    }
    m_hadSamples = m_hadSamples || samplesCount > 0;
    m_blockVariations = result;
    return result;
}

void CAudioPluginInternalsBase::AfterProcess(std::int32_t samplesCount)
{
    if (m_filter != nullptr && m_filter->GetOutputChangedFlag() == nullptr)
        m_outputRefreshCounter.Advance(samplesCount);
    TickParamCountdowns(samplesCount);
}

void CAudioPluginInternalsBase::CommitBlockParamValues()
{
    if (m_blockVariations == nullptr)
        return;
    m_variations.Commit(true);
    m_blockVariations = nullptr;
}

void CAudioPluginInternalsBase::RunOutputUpdate()
{
    if (m_filter == nullptr)
        return;
    m_outputsPending = !PublishOutputObjects(false, true);
    // Nothing was computed when the outputs lock was busy: the host objects
    // keep their values until the pending outputs are published.
    if (!m_outputsPending)
        CopyHostOutputParams();
}

void CAudioPluginInternalsBase::CopyHostOutputParams()
{
    if (m_hostOutputs == nullptr || m_filter == nullptr)
        return;
    const auto& values = m_filter->GetOutputParamsValues();
    const std::int32_t count = std::min(values.GetCount(), m_hostOutputs->GetCount());
    for (std::int32_t i = 0; i < count; ++i)
        m_hostOutputs->GetAt(i)->SetValue(values.GetValue(i));
}

void CAudioPluginInternalsBase::ComputeSlopeLimits(double sampleRate)
{
    const ParamInfos& infos = m_filter->GetInputParamsInfos();
    for (std::int32_t i = 0; i < infos.GetCount(); ++i)
    {
        m_riseLimits.SetValue(i, 0.0);
        m_fallLimits.SetValue(i, 0.0);
        const Runtime::IClonableNamedObjectsFactory* metadata = infos.GetAt(i)->GetMetadata();
        if (metadata == nullptr)
            continue;
        double slope = 0.0;
        if (DataModel::GetMetadataParam(metadata, "max_slope", slope))
        {
            m_riseLimits.SetValue(i, slope / sampleRate);
            m_fallLimits.SetValue(i, slope / sampleRate);
        }
        // "min_slope" is the most negative slope: its fall limit is positive.
        if (DataModel::GetMetadataParam(metadata, "min_slope", slope))
            m_fallLimits.SetValue(i, -slope / sampleRate);
    }
}

void CAudioPluginInternalsBase::PrepareProcessing(double sampleRate, const DSP::ProcessingSetup& setup)
{
    m_activity = true;
    const Lock processing(m_processing);
    m_processingActive = true;
    StartWatch();

    m_sampleRate = sampleRate;
    m_maxBlockSize = std::max<double>(setup.maxBlockSize, 0.0);
    m_midiMapping->SetCountdownReload(static_cast<std::int32_t>(m_maxBlockSize + sampleRate * 0.5));
    if (m_filter != nullptr)
        m_variations.Resize(*m_filter, setup.paramSlotsCount);
    m_outputRefreshCounter.SetSampleRate(sampleRate);

    // The default preset (or the defaults) inside the processing lock, so no
    // block sees half of it.
    if (setup.initialize)
        m_presets->ResetToDefaults();

    if (m_filter != nullptr)
    {
        m_storedSetup = setup;
        m_storedSetup.initialize = false;
        DSP::ProcessingSetup local = m_storedSetup;
        const std::int32_t selected = m_selectedIOConfig;
        if (m_options.ioSelection && selected >= 0 && selected < ConfigurationsCount(*m_filter))
        {
            const DSP::IIOConfiguration* configuration = ConfigurationAt(*m_filter, selected);
            local.ioConfigIndex = selected;
            local.inputsCount = configuration->GetInputs().GetCount();
            local.outputsCount = configuration->GetOutputs().GetCount();
        }
        {
            const Lock outputs(m_outputsLock);
            if (m_filterHasInternalState)
            {
                const Lock state(m_filterStateLock);
                m_filter->SetProcessingSetup(sampleRate, local);
            }
            else
                m_filter->SetProcessingSetup(sampleRate, local);
        }
        const DSP::IIOConfiguration* current = m_filter->GetIOConfiguration();
        m_inputsCount =
            local.inputsCount != -1 ? local.inputsCount : (current != nullptr ? current->GetInputs().GetCount() : 0);
        m_outputsCount =
            local.outputsCount != -1 ? local.outputsCount : (current != nullptr ? current->GetOutputs().GetCount() : 0);
        m_inputBussesCount = current != nullptr ? current->GetInputBusses().GetCount() : 0;
        m_outputBussesCount = current != nullptr ? current->GetOutputBusses().GetCount() : 0;
        if (sampleRate > 0.0)
            ComputeSlopeLimits(sampleRate);
    }

    PrepareInputCustomProperties(sampleRate);
    m_bypassManager.Prepare(m_filter, sampleRate, setup.maxBlockSize);
    m_bypassManager.SetCrossfadeTime(kBypassCrossfadeMs);
    m_valuesPushed = false;
    m_hadSamples = false;

    if (m_filter != nullptr)
    {
        ApplyPropertiesNow();
        m_filter->UpdateParams(nullptr);
        PublishOutputObjects(true, true);
    }
    m_midiMapping->ResetLastSentValues();
    m_prepared = true;
    StopWatch();
    m_activity = true;
}

void CAudioPluginInternalsBase::StopFilter()
{
    m_activity = true;
    {
        const Lock processing(m_processing);
        m_processingActive = true;
        StartWatch();
        if (m_filter != nullptr)
        {
            const Lock outputs(m_outputsLock);
            if (m_filterHasInternalState)
            {
                const Lock state(m_filterStateLock);
                m_filter->ProcessIdle();
            }
            else
                m_filter->ProcessIdle();
        }
        if (m_options.dspLoadMeter)
            StopWatch();
    }
    m_activity = true;
}

void CAudioPluginInternalsBase::SetSelectedIOConfiguration(std::int32_t index)
{
    if (m_selectedIOConfig.exchange(index) == index)
        return;
    OnIOConfigurationChanged();
    m_stateChanged.Notify();
}

void CAudioPluginInternalsBase::OnIOConfigurationChanged()
{
    if (!m_prepared)
        return;
    BeginBlock();
    PrepareProcessing(m_sampleRate, m_storedSetup);
    m_setupChanged.Notify();
    if (m_options.dspLoadMeter)
        StopWatch();
    m_processing.Unlock();
    m_activity = true;
}

void CAudioPluginInternalsBase::OnIdleTimer()
{
    if (m_guiNotify == nullptr || !m_prepared)
        return;
    if (m_activity.exchange(false))
        m_idleTicks = 0;
    else if (m_processingActive)
    {
        ++m_idleTicks;
        if (m_idleTicks * kIdleTimerMs >= kIdleAfterMs && m_processing.TryLock())
        {
            m_idleTicks = 0;
            m_processingActive = false;
            m_processing.Unlock();
        }
    }
    else
        m_idleTicks = 0;

    if (m_processingActive || !m_processing.TryLock())
        return;
    if (m_processingActive)
    {
        m_processing.Unlock();
        return;
    }
    AfterProcess(static_cast<std::int32_t>(m_sampleRate * 0.05));
    Update();
    m_processing.Unlock();
}

void CAudioPluginInternalsBase::OnPresetTimer()
{
    m_midiMapping->PublishReceivedMessage();
    // Nothing happens while no main thread runs the invoker.
    if (m_options.programChangesOnMainThread)
        m_mainThreadInvoker->InvokeAsync(&m_applyPendingCommand, false);
    else
        m_presets->ApplyPendingChanges();
}

void CAudioPluginInternalsBase::OnCustomPropertyTimer()
{
    if (m_options.customPropertyUpdatesOnMainThread)
    {
        SweepRetiredInputs(false);
        m_mainThreadInvoker->InvokeAsync(&m_customPropertyRefreshCommand, false);
    }
    else
        SweepRetiredInputs(true);
}

void CAudioPluginInternalsBase::SweepRetiredInputs(bool customProperties)
{
    auto sweep = [](auto& objects) {
        for (std::int32_t i = 0; i < objects.GetCount(); ++i)
            objects.GetElement(i)->ReleaseRetiredItems();
    };
    sweep(m_inputStrings);
    sweep(m_inputCurves);
    sweep(m_inputSurfaces);
    if (customProperties)
        sweep(m_inputCustomProperties);
}

void CAudioPluginInternalsBase::RefreshCustomProperties()
{
    const std::uint32_t thread = System::CThread::GetCurrentThreadId();
    for (std::int32_t i = 0; i < m_inputCustomProperties.GetCount(); ++i)
    {
        auto& object = *m_inputCustomProperties.GetElement(i);
        object.SetOwnerThread(thread);
        object.ReleaseRetiredItems();
    }
}

void CAudioPluginInternalsBase::OnGUITick()
{
    if (m_shutDown || !m_mainThreadInvoker)
        return;
    if (!m_mainThreadStarted.exchange(true))
        m_mainThreadInvoker->BindToCurrentThread();
    if (m_mainThreadInvoker->HasWindow())
        return;
    if (m_options.customPropertyUpdatesOnMainThread)
        RefreshCustomProperties();
    if (m_options.programChangesOnMainThread)
        ApplyPendingPresetChanges();
}

// ---- outputs ---------------------------------------------------------------

bool CAudioPluginInternalsBase::SyncOutputs(bool forced)
{
    return PublishOutputObjects(forced, false);
}

bool CAudioPluginInternalsBase::HasOutputObjects() const
{
    return m_outputStrings.GetCount() + m_outputCurves.GetCount() + m_outputSurfaces.GetCount() +
               m_outputCustomProperties.GetCount() >
           0;
}

void CAudioPluginInternalsBase::CopyPrivateOutputs()
{
    const auto& values = m_filter->GetPrivateOutputParamsValues();
    const std::size_t count = std::min<std::size_t>(m_privateOutputs.size(), values.GetCount());
    for (std::size_t i = 0; i < count; ++i)
        m_privateOutputs[i]->SetValue(values.GetValue(static_cast<std::int32_t>(i)));
}

bool CAudioPluginInternalsBase::PublishOutputObjects(bool forced, bool compute)
{
    if (m_filter == nullptr)
        return true;
    if (!compute)
        CopyPrivateOutputs();
    const bool hasObjects = HasOutputObjects();
    if (hasObjects)
    {
        if (forced)
            m_outputsLock.Lock();
        else if (!m_outputsLock.TryLock())
            return false;
    }
    // The filter changes its output values only inside the outputs lock, so
    // an output object never refers to memory that the filter rewrites or
    // frees while a reader holds the lock.
    if (compute)
    {
        m_filter->ComputeOutputData();
        CopyPrivateOutputs();
    }
    if (!hasObjects)
        return true;
    m_filter->UpdateOutputData();
    DSP::IFilter& filter = *m_filter;
    ForEachOutputKind([&filter](auto& objects, std::vector<unsigned char>& marks) {
        const auto [values, changed] = FilterOutputs(filter, objects);
        const std::int32_t count = std::min(objects.GetCount(), changed->GetCount());
        for (std::int32_t i = 0; i < count; ++i)
        {
            Core::IDirty* flag = changed->GetAt(i);
            if (!flag->IsDirty())
                continue;
            flag->ClearDirty();
            auto& object = *objects.GetElement(i);
            using Kind = typename std::remove_reference_t<decltype(object)>::Kind;
            object.Refer(OutputValue<Kind>(object.GetInfo(), ValueAt(*values, i)));
            marks[static_cast<std::size_t>(i)] = 1;
        }
    });
    m_outputsLock.Unlock();
    // Observers may read the output objects from their handlers.
    ForEachOutputKind([](auto& objects, std::vector<unsigned char>& marks) {
        for (std::int32_t i = 0; i < objects.GetCount(); ++i)
        {
            if (marks[static_cast<std::size_t>(i)] == 0)
                continue;
            marks[static_cast<std::size_t>(i)] = 0;
            objects.GetElement(i)->NotifyValueChanged();
        }
    });
    return true;
}

void CAudioPluginInternalsBase::KeepOutputCopies()
{
    ForEachOutputKind([](auto& objects, std::vector<unsigned char>&) {
        for (std::int32_t i = 0; i < objects.GetCount(); ++i)
            objects.GetElement(i)->KeepOwnCopy();
    });
}

void CAudioPluginInternalsBase::PublishOutputs()
{
    if (!m_filterHasInternalState || m_filter == nullptr || !m_filterStateLock.TryLock())
        return;
    m_filter->UpdateOutputs();
    m_filterStateLock.Unlock();
}

void CAudioPluginInternalsBase::ApplyPropertiesNow()
{
    if (m_filter == nullptr)
        return;
    DSP::CFilterProperties* next = nullptr;
    {
        const Lock parameters(m_parametersLock);
        next = GetBlockParamValuesForAllSlots();
    }
    if (next != nullptr)
    {
        m_valuesPushed = true;
        m_filter->ApplyProperties(*next);
    }
    m_variations.Commit(true);
}

void CAudioPluginInternalsBase::Update()
{
    ApplyPropertiesNow();
    if (m_filterHasInternalState && m_filter != nullptr)
    {
        const Lock state(m_filterStateLock);
        m_filter->UpdateOutputs();
    }
    // The outputs are computed inside the outputs lock (see RunOutputUpdate);
    // a pending update computes again, as the busy one computed nothing.
    if (m_outputRefreshFlag->IsDue())
    {
        m_outputRefreshFlag->Reset();
        m_outputsPending = !PublishOutputObjects(false, true);
        if (m_guiNotify != nullptr)
            m_guiNotify->Execute();
    }
    if (m_outputsPending)
        m_outputsPending = !PublishOutputObjects(false, true);
}

void CAudioPluginInternalsBase::ApplyDefaultOutputRefreshRate()
{
    m_outputRefreshFlag->SetRate(m_staticSettings.GetDefaultSettings().GetOutputRefreshRate());
}

// ---- presets ---------------------------------------------------------------

bool CAudioPluginInternalsBase::ReadPresetState(const Serialization::IReadDataStream& document)
{
    return DeSerializeFrom(document);
}

bool CAudioPluginInternalsBase::WritePresetState(Serialization::IWriteDataStream& document)
{
    return SerializeTo(document);
}

PresetFolders CAudioPluginInternalsBase::GetPresetFolders() const
{
    const IAudioPluginDataPath& paths = m_staticSettings.GetDataPath();
    const char* presets = paths.GetPresetsPath();
    const char* user = paths.GetUserPresetsPath();
    PresetFolders folders;
    folders.factory = presets != nullptr ? presets : "";
    folders.user = user != nullptr ? user : "";
    return folders;
}

void CAudioPluginInternalsBase::ResetToDefaults()
{
    if (m_hostInputs != nullptr)
    {
        for (std::int32_t i = 0; i < m_hostInputs->GetCount(); ++i)
        {
            DataModel::ICaptureParam* param = m_hostInputs->GetAt(i);
            param->SetValue(param->GetInfo().GetDefault());
        }
    }
    ResetInputObjects();
}

// ---- state -----------------------------------------------------------------

bool CAudioPluginInternalsBase::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    const char* context = ContextOf(stream.GetAttributes());
    const bool preset = IsContext(context, "Preset");
    const bool init = IsContext(context, "Init");
    bool result = stream.WriteInt("version", kStateVersion);
    if (m_options.ioSelection && !preset && !init)
        stream.WriteInt("selectedIOConfig", m_selectedIOConfig);
    if (!preset)
    {
        // Name and path as one pair.
        const Lock presets(m_presets->GetLock());
        const std::unique_ptr<char[]> name(m_presets->GetCurrentPresetName());
        const std::unique_ptr<char[]> path(m_presets->GetCurrentPresetFilePath());
        result = stream.WriteString("progName", name.get()) && result;
        WritePresetPathKeys(stream, path.get(), GetPresetFolders());
    }
    {
        const Lock parameters(m_parametersLock);
        result = WriteMIDISettings(stream, preset) && result;
    }
    {
        // The input values are written as one consistent set.
        const Lock parameters(m_parametersLock);
        result = WriteInputRecords(stream) && result;
    }
    if (m_filterHasInternalState && m_filter != nullptr)
    {
        const Lock state(m_filterStateLock);
        if (Serialization::ISerializable* internal = m_filter->GetInternalState())
            result = stream.WriteObject("internalDSPState", *internal) && result;
    }
    if (m_hostOutputs != nullptr && m_hostOutputs->GetCount() > 0)
    {
        COutputParamsMetadataSerializer outputs(*m_hostOutputs);
        result = stream.WriteObject("outputParams", outputs) && result;
    }
    result = stream.WriteObject("model", *m_model) && result;
    if (m_gui != nullptr)
        result = stream.WriteObject("GUI", *m_gui) && result;
    return result;
}

bool CAudioPluginInternalsBase::WriteInputRecords(Serialization::IWriteDataStream& stream) const
{
    bool result = true;
    if (m_hostInputs != nullptr && m_hostInputs->GetCount() > 0)
    {
        CInputParamsSerializer params(*m_hostInputs);
        result = stream.WriteObject("inputParams", params) && result;
    }
    auto& self = const_cast<CAudioPluginInternalsBase&>(*this);
    result = WriteObjectsRecord<CInputStringsSerializer>(stream, "inputStrings", self.m_inputStrings) && result;
    result = WriteObjectsRecord<CInputCurvesSerializer>(stream, "inputCurves", self.m_inputCurves) && result;
    result = WriteObjectsRecord<CInputSurfacesSerializer>(stream, "inputSurfaces", self.m_inputSurfaces) && result;
    result = WriteObjectsRecord<CInputCustomPropertiesSerializer>(stream, "inputCustomProperties",
                                                                  self.m_inputCustomProperties) &&
             result;
    return result;
}

void CAudioPluginInternalsBase::ResetInputObjects()
{
    auto reset = [](auto& objects) {
        for (std::int32_t i = 0; i < objects.GetCount(); ++i)
        {
            auto& object = *objects.GetElement(i);
            using Kind = typename std::remove_reference_t<decltype(object)>::Kind;
            object.SetValue(Kind::GetDefault(object.GetInfo()));
        }
    };
    reset(m_inputStrings);
    reset(m_inputCurves);
    reset(m_inputSurfaces);
    // A new custom property value is prepared for the instance first.
    for (std::int32_t i = 0; i < m_inputCustomProperties.GetCount(); ++i)
        ResetInputCustomProperty(i);
}

void CAudioPluginInternalsBase::BeginInputCaptures()
{
    if (m_hostInputs != nullptr)
    {
        for (std::int32_t i = 0; i < m_hostInputs->GetCount(); ++i)
            m_hostInputs->GetAt(i)->BeginCapture();
    }
    ForEachInputObject([](auto& object) { object.BeginCapture(); });
}

void CAudioPluginInternalsBase::EndInputCaptures()
{
    ForEachInputObject([](auto& object) { object.EndCapture(); });
    if (m_hostInputs != nullptr)
    {
        for (std::int32_t i = 0; i < m_hostInputs->GetCount(); ++i)
            m_hostInputs->GetAt(i)->EndCapture();
    }
}

void CAudioPluginInternalsBase::ReadInputParams(const Serialization::IReadDataStream& stream)
{
    if (m_hostInputs != nullptr && m_hostInputs->GetCount() > 0)
    {
        CInputParamsSerializer params(*m_hostInputs);
        ReadRecord(stream, "inputParams", params);
    }
}

void CAudioPluginInternalsBase::ReadInputObjects(const Serialization::IReadDataStream& stream, std::int32_t version)
{
    if (version > 2 || stream.IsIncremental())
    {
        ReadObjectsRecord<CInputStringsSerializer>(stream, "inputStrings", m_inputStrings);
        ReadObjectsRecord<CInputCurvesSerializer>(stream, "inputCurves", m_inputCurves);
        ReadObjectsRecord<CInputSurfacesSerializer>(stream, "inputSurfaces", m_inputSurfaces);

        // Every value the read creates is prepared with the set-up of the
        // moment the read began; values loading in the background are
        // followed until they are complete.
        class CHooks : public SCustomPropertyReadHooks
        {
        public:
            explicit CHooks(CAudioPluginInternalsBase& owner) : m_owner(owner), m_settings(owner.GetAudioInitParams())
            {
            }
            Core::TIArgCommand<Value*>* MakeCreationHook(std::int32_t index) override
            {
                const auto& info = m_owner.m_inputCustomProperties.GetElement(index)->GetInfo();
                return new CCustomPropertyValuePostCreateCallback(&info, nullptr, m_settings);
            }
            void OnValueRead(std::int32_t index, Value* value) override
            {
                if (static_cast<std::size_t>(index) < m_owner.m_delayLoadHandlers.size())
                    m_owner.m_delayLoadHandlers[static_cast<std::size_t>(index)]->Watch(value);
            }
            void Reset(std::int32_t index) override { m_owner.ResetInputCustomProperty(index); }

        private:
            CAudioPluginInternalsBase& m_owner;
            DSP::AudioInitParams m_settings;
        };
        CHooks hooks(*this);
        CInputCustomPropertiesAccess access;
        access.hooks = &hooks;
        ReadObjectsRecord<CInputCustomPropertiesSerializer>(stream, "inputCustomProperties", m_inputCustomProperties,
                                                            access);
        return;
    }
    // An older document predates the other inputs: they go back to their
    // defaults.
    ResetInputObjects();
}

bool CAudioPluginInternalsBase::WriteMIDISettings(Serialization::IWriteDataStream& stream, bool preset) const
{
    bool result = true;
    Serialization::WriteObjectMetadata(stream, "MIDIController", &m_midiControllerInfo, Policy());
    CMIDIController& midi = const_cast<CMIDIController&>(m_midiController);
    if (Policy()->ShouldSave(stream.GetAttributes(), &m_midiControllerInfo))
    {
        const bool inputDefault = m_midiInputDefault;
        result = stream.WriteBool("MIDIInputDefault", inputDefault) && result;
        if (!inputDefault)
        {
            result = WriteCCSettings(stream, "MIDIInputSettings", midi.GetInputCCSettingCollection()) && result;
            result = stream.WriteBool("midiOutForInputParamsEnabled", midi.IsMIDIOutForInputParamsEnabled()) && result;
        }
        const bool outputDefault = m_midiOutputDefault;
        result = stream.WriteBool("MIDIOutputDefault", outputDefault) && result;
        if (!outputDefault)
            result = WriteCCSettings(stream, "MIDIOutputSettings", midi.GetOutputCCSettingCollection()) && result;
    }
    if (!preset)
    {
        stream.WriteInt("MIDIProgramChangeChannel", GetProgramChangeChannel());
        stream.WriteObject("MIDINextPresetSetting", midi.GetNextPresetTrigger());
        stream.WriteObject("MIDIPrevPresetSetting", midi.GetPrevPresetTrigger());
    }
    return result;
}

void CAudioPluginInternalsBase::ReadMIDISettings(const Serialization::IReadDataStream& stream, bool preset)
{
    const bool complete = !stream.IsIncremental();
    if (Serialization::ReadObjectMetadata(stream, "MIDIController", &m_midiControllerInfo, Policy()) &&
        Policy()->ShouldLoad(stream.GetAttributes(), &m_midiControllerInfo))
    {
        bool inputDefault = m_midiInputDefault;
        stream.ReadBool("MIDIInputDefault", inputDefault);
        m_midiInputDefault = inputDefault;
        if (inputDefault)
            CopyDefaultInputCCSettings();
        else
        {
            ReadCCSettings(stream, "MIDIInputSettings", m_midiController.GetInputCCSettingCollection());
            bool out = m_midiController.IsMIDIOutForInputParamsEnabled();
            if (!stream.ReadBool("midiOutForInputParamsEnabled", out) && complete)
                out = false;
            m_midiController.SetMIDIOutForInputParamsEnabled(out);
        }
        bool outputDefault = m_midiOutputDefault;
        stream.ReadBool("MIDIOutputDefault", outputDefault);
        m_midiOutputDefault = outputDefault;
        if (outputDefault)
            CopyDefaultOutputCCSettings();
        else
            ReadCCSettings(stream, "MIDIOutputSettings", m_midiController.GetOutputCCSettingCollection());
    }
    if (!preset)
    {
        std::int32_t channel = GetProgramChangeChannel();
        if (!stream.ReadInt("MIDIProgramChangeChannel", channel) && complete &&
            std::strcmp(m_hostKindName, kSelfBuiltinHost) != 0)
            channel = m_staticSettings.GetDefaultSettings().GetProgramChangeChannel();
        SetProgramChangeChannel(channel);
        for (auto [name, trigger] : {std::pair{"MIDINextPresetSetting", &m_midiController.GetNextPresetTrigger()},
                                     std::pair{"MIDIPrevPresetSetting", &m_midiController.GetPrevPresetTrigger()}})
        {
            if (!stream.ReadObject(name, *trigger) && complete)
                *trigger = CMIDIActionTriggerSetting();
        }
    }
    // The records are read past the settings' events.
    m_midiMapping->UpdateSettings();
}

void CAudioPluginInternalsBase::SetMIDIInputDefault(bool follow)
{
    m_midiInputDefault = follow;
    if (follow)
        CopyDefaultInputCCSettings();
}

void CAudioPluginInternalsBase::SetMIDIOutputDefault(bool follow)
{
    m_midiOutputDefault = follow;
    if (follow)
        CopyDefaultOutputCCSettings();
}

void CAudioPluginInternalsBase::CopyDefaultInputCCSettings()
{
    if (!m_midiInputDefault)
        return;
    m_staticSettings.GetDefaultSettings().GetInputCCSettings(m_midiController.GetInputCCSettings());
    CopyDefaultMIDIOutForInputs();
}

void CAudioPluginInternalsBase::CopyDefaultOutputCCSettings()
{
    if (m_midiOutputDefault)
        m_staticSettings.GetDefaultSettings().GetOutputCCSettings(m_midiController.GetOutputCCSettings());
}

void CAudioPluginInternalsBase::CopyDefaultMIDIOutForInputs()
{
    if (m_midiInputDefault)
        m_midiController.SetMIDIOutForInputParamsEnabled(
            m_staticSettings.GetDefaultSettings().IsMIDIOutForInputParamsEnabled());
}

void CAudioPluginInternalsBase::ReadPresetKeys(const Serialization::IReadDataStream& stream)
{
    const Lock presets(m_presets->GetLock());
    // Hosts and pasted text supply this path and a later save writes there:
    // only a ".preset" file inside a presets folder is kept.
    const std::unique_ptr<char[]> current(m_presets->GetCurrentPresetFilePath());
    const std::string path =
        ReadPresetPathKeys(stream, current.get(), GetPresetFolders(), m_options.defaultPresetMode != 0);
    if (path != current.get())
        m_presets->SetCurrentPresetFilePath(path.c_str());
    // After the path, which names the preset after its file: the stored name
    // wins. A binary state may hold a text without data.
    char* name = nullptr;
    if (stream.ReadString("progName", name) && name != nullptr)
        m_presets->SetCurrentPresetName(name);
    delete[] name;
}

bool CAudioPluginInternalsBase::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    m_readingState = true;
    // Every mapped value goes out again after the read.
    m_midiMapping->RequestLastSentReset();
    if (m_gui != nullptr)
        m_gui->BeginStateLoad();
    m_model->SetEnabled(false);

    std::int32_t version = 0;
    stream.ReadInt("version", version);
    const char* context = ContextOf(stream.GetAttributes());
    const bool preset = IsContext(context, "Preset");
    const bool init = IsContext(context, "Init");
    const bool complete = !stream.IsIncremental();

    if (m_options.ioSelection && !preset && !init && m_filter != nullptr)
    {
        std::int32_t selected = m_selectedIOConfig;
        if (!stream.ReadInt("selectedIOConfig", selected) && complete)
            selected = -1;
        if (selected != m_selectedIOConfig && selected >= -1 && selected < ConfigurationsCount(*m_filter))
            SetSelectedIOConfiguration(selected);
    }

    BeginInputCaptures();

    if (!preset && !init)
        ReadPresetKeys(stream);

    bool internalStateRead = false;
    {
        const Lock parameters(m_parametersLock);
        ReadMIDISettings(stream, preset);
        ReadInputParams(stream);
        if (m_filterHasInternalState && m_filter != nullptr && (version > 3 || !complete))
        {
            if (Serialization::ISerializable* internal = m_filter->GetInternalState())
            {
                const Lock state(m_filterStateLock);
                internalStateRead = stream.ReadObject("internalDSPState", *internal);
                if (internalStateRead)
                    m_stateRead = true;
            }
        }
    }

    // The input objects store under their own lock first and the parameters
    // lock second (as every writer does), so they are read outside it; each
    // store is atomic and the next block takes what changed.
    ReadInputObjects(stream, version);

    if (m_hostOutputs != nullptr && m_hostOutputs->GetCount() > 0)
    {
        COutputParamsMetadataSerializer outputs(*m_hostOutputs);
        ReadRecord(stream, "outputParams", outputs);
    }
    ReadRecord(stream, "model", *m_model);
    if (m_gui != nullptr)
        ReadRecord(stream, "GUI", *m_gui);

    EndInputCaptures();
    if (internalStateRead && m_hostStateChanged != nullptr)
        m_hostStateChanged->Execute();
    m_model->SetEnabled(true);
    if (m_gui != nullptr)
        m_gui->EndStateLoad();
    m_readingState = false;
    return true;
}

} // namespace Orvex::Audio::Plugin
