/*
 * Saves and restores the state of one plug-in instance as named records in a data stream.
 * SerializeTo and DeSerializeFrom are the two entry points, and small serializer classes built on
 * the stack adapt the parameter and object collections to the stream. The stream's context
 * attribute ("Preset", "Init" or another) decides which records take part, the stored version
 * decides which ones an older document can supply, and the incremental flag decides whether
 * missing data keeps the current value or brings back a default. A read disables the models first,
 * opens captures on the inputs, applies the records and then undoes both.
 */
#include "Orvex/Audio/Plugin/CAudioPluginInternalsBase.h"

#include "Orvex/Audio/DSP/IFilter.h"
#include "Orvex/Audio/Plugin/CAudioPluginInternalsBaseHelpers.h"
#include "Orvex/Audio/Plugin/CCustomPropertyValuePostCreateCallback.h"
#include "Orvex/Audio/Plugin/IAudioPluginDataPath.h"
#include "Orvex/Audio/Plugin/IAudioPluginDefaultSettings.h"
#include "Orvex/Audio/Plugin/IPluginGUI.h"
#include "Orvex/Audio/Plugin/IStaticSettings.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/DataModel/IDataModelPersistencyPolicy.h"
#include "Orvex/DataModel/PersistenceContext.h"
#include "Orvex/DataModel/Serialization/ObjectPersistence.h"
#include "Orvex/Serialization/CEmptyDataObject.h"
#include "Orvex/Serialization/CTypeDeSerializerTester.h"
#include "Orvex/Serialization/CTypeSerializer.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"
#include "Orvex/Serialization/TRuntimeDeSerializer.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace Orvex::Audio::Plugin
{

namespace
{

using InternalsBase::ConfigurationsCount;
using InternalsBase::Lock;
using InternalsBase::Policy;

// Written as "version" and compared on reading: input objects need a version above 2, the filter's
// internal state one above 3. Raise it when a reader has to tell a new layout from the present
// one.
constexpr std::int32_t kStateVersion = 4;

// Null means that the stream has no attributes or no context among them. IsContext matches null
// with nothing, so such a stream is handled as a full state, neither preset nor init.
const char* ContextOf(const Containers::IConstNamedAttributes* attributes)
{
    return attributes != nullptr ? attributes->GetAttribute(DataModel::kApplicativeContextAttribute) : nullptr;
}

bool IsContext(const char* context, const char* name)
{
    return context != nullptr && std::strcmp(context, name) == 0;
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
    // On a complete stream, a record that could not be read is replayed from an empty object. On
    // an incremental one nothing happens, so the current values survive a patch that does not
    // mention them.
    if (!stream.ReadObject(name, reader) && !stream.IsIncremental())
        ResetFromEmpty(stream, reader);
}

// ItemName("p", 3) gives "p3". The number is the item's position, so the order of a collection is
// part of the stored format: moving an item would hand it another item's stored value.
std::string ItemName(const char* prefix, std::int32_t index)
{
    return prefix + std::to_string(index);
}

// A collection of input objects as a record: none at all without items.
template <typename TSerializer, typename TItems>
bool WriteObjectsRecord(Serialization::IWriteDataStream& stream, const char* name, TItems& items)
{
    // Having nothing to write counts as success, so an empty collection does not turn the caller's
    // combined result into a failure.
    if (items.GetCount() == 0)
        return true;
    TSerializer record(items);
    return stream.WriteObject(name, record);
}

// The access pack is either empty, and the serializer default-constructs its access, or holds one
// access object that is passed on to the serializer's constructor. Custom properties use the
// second form to bring their hooks along.
template <typename TSerializer, typename TItems, typename... TAccess>
void ReadObjectsRecord(const Serialization::IReadDataStream& stream, const char* name, TItems& items, TAccess... access)
{
    if (items.GetCount() == 0)
        return;
    TSerializer record(items, access...);
    ReadRecord(stream, name, record);
}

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

    // Keeps a reference to the collection but a copy of the access object. The collection, and
    // whatever the access points to, must outlive the serializer.
    explicit TItemsRecordSerializer(Items& items, TAccess access = {}) : m_items(items), m_access(access) {}

    bool SerializeTo(Serialization::IWriteDataStream& stream) const override
    {
        // Without values the first operand is already true, so "count" is not written and the
        // result starts as success.
        bool result = !TAccess::kValues || stream.WriteInt("count", m_items.GetCount());
        for (std::int32_t i = 0; i < m_items.GetCount(); ++i)
        {
            const auto& item = TAccess::ItemAt(m_items, i);
            const std::string name = ItemName(TAccess::kPrefix, i);
            // Metadata is written before the value and also for an item whose value is then held
            // back; holding a value back is not a failure. The write call stands left of "&&
            // result" so that it still runs after an earlier item has failed.
            if (Serialization::WriteObjectMetadata(stream, name.c_str(), &item.GetInfo(), Policy()) && TAccess::kValues)
                result = TAccess::Write(stream, name.c_str(), item) && result;
        }
        return result;
    }

    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override
    {
        std::int32_t count = 0;
        // The number itself is not used; whether the key exists matters for the return value at
        // the end.
        const bool hasCount = stream.ReadInt("count", count);
        // Runs over the items that exist here. With 3 items and 5 stored values, the last two
        // stored ones are ignored; with 2 stored values on a complete stream, item 2 gets its
        // default.
        for (std::int32_t i = 0; i < m_items.GetCount(); ++i)
        {
            auto& item = TAccess::ItemAt(m_items, i);
            const std::string name = ItemName(TAccess::kPrefix, i);
            // An item refused here is skipped before the reset below, so it keeps its current
            // value even on a complete stream.
            if (!Serialization::ReadObjectMetadata(stream, name.c_str(), &item.GetInfo(), Policy()) ||
                !TAccess::kValues)
                continue;
            if (!m_access.Read(stream, name.c_str(), item, i) && !stream.IsIncremental())
                m_access.Reset(item, i);
        }
        // False is returned only for a record with values on a complete stream that lacks "count".
        // The items have already been read or reset by then.
        return hasCount || stream.IsIncremental() || !TAccess::kValues;
    }

private:
    Items& m_items;
    TAccess m_access;
};

// Reads and writes parameter values as doubles. The pointer from GetAt is dereferenced unchecked,
// so each index below GetCount must hold a parameter.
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
        // The parameter is set only after a successful read. On failure it stays untouched, and
        // the serializer decides from the stream kind whether Reset follows.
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
    // Hides the inherited true. The serializer asks the access type it was given, so this one
    // constant switches off the count, the values and the resets, while the prefix and item lookup
    // are still inherited and give keys such as "p0.meta".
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
        // A null text is stored as an empty one, so the key exists and a later complete read does
        // not mistake the item for a missing one and give it the default.
        const char* text = item.GetValue();
        return stream.WriteString(name, text != nullptr ? text : "");
    }
    static bool Read(const Serialization::IReadDataStream& stream, const char* name, Item& item, std::int32_t)
    {
        // Starts as null so that the pointer can be owned and tested even if the read leaves it
        // alone.
        char* text = nullptr;
        const bool present = stream.ReadString(name, text);
        // The array belongs to the caller of ReadString. Taking it over before looking at the
        // outcome frees it on both paths.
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
    // Returns a newly allocated command that the caller owns and deletes after the read.
    virtual Core::TIArgCommand<Value*>* MakeCreationHook(std::int32_t index) = 0;
    // Called while the reader still owns the value, before it is stored in its item.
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
    // Curves, surfaces and custom properties can share this prefix because each collection is
    // written inside its own named record.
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
        // The writer gets a pointer to the live value rather than a copy, which is why the lock
        // has to last until WriteObject returns.
        const Serialization::CTypeSerializer writer(&item.GetValue());
        return stream.WriteObject(name, writer);
    }

    bool Read(const Serialization::IReadDataStream& stream, const char* name, Item& item, std::int32_t index) const
    {
        // The record is read twice: first by this probe, which only finds out what the record
        // holds, and then by the real reader below. The choice between patching and creating must
        // be made before a start object is handed over.
        Serialization::CTypeDeSerializerTester probe;
        stream.ReadObject(name, probe);
        // HasRun tells a record without "type" from a record that is absent. An incremental record
        // holding only content patches the current value; one that also holds "type" describes a
        // new object, and a complete stream never patches.
        const bool patch = probe.IsIncremental() && probe.HasRun() && !probe.HasType();
        // The condition groups as (patch || reference) ? clone : null. Starting from a clone lets
        // the reader change the object freely while the stored value stays as it is.
        Value* start = patch || Serialization::IsReferenceObject(&item.GetInfo()) ? CloneCurrent(item) : nullptr;

        Value* slot = start;
        // Declared before the reader, which receives only the raw pointer, so the hook lives at
        // least as long as the reader does.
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
        // If the slot still holds the start object, result already owns it and it must not be
        // deleted here. If the reader replaced it or set null, the clone is left over and is
        // freed; without a clone this deletes null, which does nothing.
        if (slot != start)
            delete start;
        // Result frees the unused clone or object on return. The item is unchanged, and false lets
        // the serializer reset it if the stream is complete.
        if (!read)
            return false;
        if (!result)
        {
            // A stored "no object": the item takes its default.
            Reset(item, index);
            // Counts as read, so the serializer does not reset the item a second time. A stored
            // null therefore gives the default on an incremental stream too.
            return true;
        }
        if constexpr (kCustomProperties)
        {
            // Must come before the store: release gives up ownership, and from then on the value
            // belongs to the item.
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
            // With hooks, the default of a custom property is also prepared for the instance, so
            // the owner does the whole reset instead of storing the bare default below.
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
        // The lock covers only the copying. The clone belongs to the caller, which works on it
        // after the lock is released.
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
        // With 10 settings here and 8 stored, the last two keep their present content, even on a
        // complete stream. The records go straight into the storage, so the caller has to refresh
        // the mapping afterwards.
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

// Uses ReadObject directly and not ReadRecord: a missing record must leave the settings alone
// instead of being replayed from an empty object.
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

// ---- presets ---------------------------------------------------------------

bool CAudioPluginInternalsBase::ReadPresetState(const Serialization::IReadDataStream& document)
{
    // The document's own context attribute selects the preset rules, not this entry point. A
    // document without the "Preset" context is read here as a full or init state.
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
    // A path that is not supplied arrives as null and becomes empty text, so neither field is
    // assigned a null pointer.
    folders.factory = presets != nullptr ? presets : "";
    folders.user = user != nullptr ? user : "";
    return folders;
}

// Resets input values only: the host's input parameters and the strings, curves, surfaces and
// custom properties. MIDI settings, preset name and path, filter state, model and GUI stay as they
// are, and no captures are opened here.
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
    // A preset leaves out what belongs to the instance: the selected configuration, the preset
    // name and path, the program change channel and the next and previous preset triggers. An init
    // document leaves out only the selected configuration.
    const bool preset = IsContext(context, "Preset");
    const bool init = IsContext(context, "Init");
    bool result = stream.WriteInt("version", kStateVersion);
    if (m_options.ioSelection && !preset && !init)
        stream.WriteInt("selectedIOConfig", m_selectedIOConfig);
    if (!preset)
    {
        // Name and path as one pair.
        const Lock presets(m_presets->GetLock());
        // Both getters return arrays that the caller owns; the unique pointers free them at the
        // end of the block.
        const std::unique_ptr<char[]> name(m_presets->GetCurrentPresetName());
        const std::unique_ptr<char[]> path(m_presets->GetCurrentPresetFilePath());
        result = stream.WriteString("progName", name.get()) && result;
        WritePresetPathKeys(stream, path.get(), GetPresetFolders());
    }
    {
        // The lock is released between this block and the next. The MIDI settings and the input
        // values are each written under it, but not as one common snapshot.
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
    // An instance without a GUI writes no "GUI" record. When an instance with a GUI reads such a
    // complete document, ReadRecord replays the GUI from an empty object.
    if (m_gui != nullptr)
        result = stream.WriteObject("GUI", *m_gui) && result;
    return result;
}

// The caller must hold the parameters lock, because the typed values are written from the live
// objects and not from copies.
bool CAudioPluginInternalsBase::WriteInputRecords(Serialization::IWriteDataStream& stream) const
{
    bool result = true;
    if (m_hostInputs != nullptr && m_hostInputs->GetCount() > 0)
    {
        CInputParamsSerializer params(*m_hostInputs);
        result = stream.WriteObject("inputParams", params) && result;
    }
    // The serializers take non-const collections because the same classes also read. Writing uses
    // only their SerializeTo, which does not change the items.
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
            // The element is bound as a reference, so the reference has to be stripped from its
            // type before the nested Kind can be named. Kind supplies the default, which lets one
            // lambda serve all three collections.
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

// Must be matched by EndInputCaptures, which closes in the opposite order, input objects before
// host parameters, so that the two groups nest.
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

// Called with the parameters lock held. A missing record on a complete stream sends the parameters
// back to their defaults, except those whose metadata check refuses the item.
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
    // A complete document of version 2 goes to the reset below, while versions 3 and 4 are read.
    // An incremental stream is read whatever its version, since a patch may carry none and then
    // counts as version 0.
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
                // Ownership passes to the reading code. The callback receives the address of the
                // property's own info, so the property must outlive the read.
                return new CCustomPropertyValuePostCreateCallback(&info, nullptr, m_settings);
            }
            void OnValueRead(std::int32_t index, Value* value) override
            {
                // There may be fewer handlers than properties; a value without a handler is stored
                // normally but not followed.
                if (static_cast<std::size_t>(index) < m_owner.m_delayLoadHandlers.size())
                    m_owner.m_delayLoadHandlers[static_cast<std::size_t>(index)]->Watch(value);
            }
            void Reset(std::int32_t index) override { m_owner.ResetInputCustomProperty(index); }

        private:
            CAudioPluginInternalsBase& m_owner;
            DSP::AudioInitParams m_settings;
        };
        // The access object stores only a pointer to these hooks and is copied into the
        // serializer, so they must stay alive until the read below has returned.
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
    // Written even when the policy withholds the settings; ShouldSave guards only the default
    // flags and the CC records.
    Serialization::WriteObjectMetadata(stream, "MIDIController", &m_midiControllerInfo, Policy());
    CMIDIController& midi = const_cast<CMIDIController&>(m_midiController);
    if (Policy()->ShouldSave(stream.GetAttributes(), &m_midiControllerInfo))
    {
        // Read once, so that the flag in the stream and the branch taken below agree even if the
        // member changes in between.
        const bool inputDefault = m_midiInputDefault;
        result = stream.WriteBool("MIDIInputDefault", inputDefault) && result;
        // While the instance follows the defaults, no settings are stored. Loading such a state
        // copies the defaults in force at that time, which may differ from those in use when it
        // was saved.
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
    // If either check refuses, the default flags and CC settings all keep their present values.
    // The program change channel and the preset triggers further down do not depend on these
    // checks.
    if (Serialization::ReadObjectMetadata(stream, "MIDIController", &m_midiControllerInfo, Policy()) &&
        Policy()->ShouldLoad(stream.GetAttributes(), &m_midiControllerInfo))
    {
        // Preset with the current flag, so a missing key keeps it on complete and incremental
        // streams alike.
        bool inputDefault = m_midiInputDefault;
        stream.ReadBool("MIDIInputDefault", inputDefault);
        // Must be stored before the copy below, because CopyDefaultInputCCSettings returns at once
        // while the member is false.
        m_midiInputDefault = inputDefault;
        if (inputDefault)
            CopyDefaultInputCCSettings();
        else
        {
            ReadCCSettings(stream, "MIDIInputSettings", m_midiController.GetInputCCSettingCollection());
            bool out = m_midiController.IsMIDIOutForInputParamsEnabled();
            // A complete stream without this key switches the output off, while an incremental one
            // keeps the current choice.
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
        // If a complete document has no channel, the default settings supply one, except in the
        // built-in host, where the current channel stays. An incremental stream without the key
        // also keeps it.
        if (!stream.ReadInt("MIDIProgramChangeChannel", channel) && complete &&
            std::strcmp(m_hostKindName, kSelfBuiltinHost) != 0)
            channel = m_staticSettings.GetDefaultSettings().GetProgramChangeChannel();
        SetProgramChangeChannel(channel);
        for (auto [name, trigger] : {std::pair{"MIDINextPresetSetting", &m_midiController.GetNextPresetTrigger()},
                                     std::pair{"MIDIPrevPresetSetting", &m_midiController.GetPrevPresetTrigger()}})
        {
            // A trigger missing from a complete document returns to its default-constructed
            // setting.
            if (!stream.ReadObject(name, *trigger) && complete)
                *trigger = CMIDIActionTriggerSetting();
        }
    }
    // The records are read past the settings' events.
    m_midiMapping->UpdateSettings();
}

void CAudioPluginInternalsBase::SetMIDIInputDefault(bool follow)
{
    // The flag comes first because the copy checks it. Switching it off copies nothing, so the
    // last followed defaults remain as the starting point for the instance's own settings.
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

// Does nothing while the instance has its own input settings, so a caller need not test the flag
// first. The MIDI output switch for input parameters follows the same flag and is copied along.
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
    // Tests the flag itself because it can also be called apart from the CC copy above.
    if (m_midiInputDefault)
        m_midiController.SetMIDIOutForInputParamsEnabled(
            m_staticSettings.GetDefaultSettings().IsMIDIOutForInputParamsEnabled());
}

void CAudioPluginInternalsBase::ReadPresetKeys(const Serialization::IReadDataStream& stream)
{
    // Held from reading the current path to storing the new pair, so the comparison below is made
    // against the path that is still set.
    const Lock presets(m_presets->GetLock());
    // Hosts and pasted text supply this path and a later save writes there:
    // only a ".preset" file inside a presets folder is kept.
    const std::unique_ptr<char[]> current(m_presets->GetCurrentPresetFilePath());
    const std::string path =
        ReadPresetPathKeys(stream, current.get(), GetPresetFolders(), m_options.defaultPresetMode != 0);
    // Compares the text, not the pointers. An unchanged path is not set again, which also spares
    // the current name: with no "progName" in the stream, the name stays for the same path and is
    // taken from the file for a new one.
    if (path != current.get())
        m_presets->SetCurrentPresetFilePath(path.c_str());
    // After the path, which names the preset after its file: the stored name
    // wins. A binary state may hold a text without data.
    char* name = nullptr;
    if (stream.ReadString("progName", name) && name != nullptr)
        m_presets->SetCurrentPresetName(name);
    // Frees the text whether or not it was used; deleting null does nothing.
    delete[] name;
}

bool CAudioPluginInternalsBase::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    // Stays set for the whole read and is cleared as the last step, so other members can tell a
    // restore from ordinary changes.
    m_readingState = true;
    // Every mapped value goes out again after the read.
    m_midiMapping->RequestLastSentReset();
    if (m_gui != nullptr)
        m_gui->DisableSkinModel();
    m_model->SetEnabled(false);

    // A stream without a version counts as 0, older than every version tested below.
    std::int32_t version = 0;
    stream.ReadInt("version", version);
    const char* context = ContextOf(stream.GetAttributes());
    const bool preset = IsContext(context, "Preset");
    const bool init = IsContext(context, "Init");
    const bool complete = !stream.IsIncremental();

    if (m_options.ioSelection && !preset && !init && m_filter != nullptr)
    {
        // Starts from the current selection. Without the key, a complete document selects -1 and
        // an incremental one changes nothing.
        std::int32_t selected = m_selectedIOConfig;
        if (!stream.ReadInt("selectedIOConfig", selected) && complete)
            selected = -1;
        // With 3 configurations, -1 to 2 are accepted and 3 is ignored, leaving the current
        // selection. The change is made before the captures open and outside the locks taken
        // below.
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
        // A complete document of version 3 or lower does not touch the internal state, whereas an
        // incremental stream may carry it without a version.
        if (m_filterHasInternalState && m_filter != nullptr && (version > 3 || !complete))
        {
            if (Serialization::ISerializable* internal = m_filter->GetInternalState())
            {
                // Taken inside the parameters lock. Code that needs both locks must take them in
                // this order, or two threads could wait for each other.
                const Lock state(m_filterStateLock);
                internalStateRead = stream.ReadObject("internalDSPState", *internal);
                // Set only when the record was really read. A missing record leaves the filter's
                // state as it is, even on a complete stream, because nothing is replayed from an
                // empty object here.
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
    // Runs after the captures are closed and with neither lock held by this method, so the
    // callback can take those locks itself.
    if (internalStateRead && m_hostStateChanged != nullptr)
        m_hostStateChanged->Execute();
    m_model->SetEnabled(true);
    if (m_gui != nullptr)
        m_gui->EnableSkinModel();
    m_readingState = false;
    // Missing records have been handled by keeping values or restoring defaults, so the read does
    // not report them as a failure.
    return true;
}

} // namespace Orvex::Audio::Plugin
