/*
 * Builds, copies and destroys a scripting audio filter, and lays out the parameters and strings it
 * shows. The constructor may first load a default script, so that its declarations shape the
 * parameter layout, then declares the collections and ends in Finish, which sizes the working
 * buffers; a copy takes over the source's layout and ends there too. Loading and deleting the
 * script run as commands on a worker thread. The hand-over mutex guards those commands, so a copy
 * or a new load first waits for a running one. Descriptions that depend only on the layout are
 * shared between filters.
 */
#include "Filters/CHalvaneFilter.h"

#include "Filters/HalvaneFolders.h"
#include "Filters/HalvaneSettings.h"
#include "Orvex/Audio/DSP/CFilterProductInfo.h"
#include "Orvex/Audio/DSP/CIOConfiguration.h"
#include "Orvex/Audio/DSP/Filters/CPeakMeter.h"
#include "Orvex/Audio/DSP/ProcessingSetup.h"
#include "Orvex/CoreUtilities/PathUtilities.h"
#include "Orvex/DataModel/Objects/CEnumToText.h"
#include "Orvex/DataModel/Objects/CLinearPositionMapper.h"
#include "Orvex/DataModel/Objects/CMTSharedMetadata.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/DataModel/Objects/CParamValueToText.h"
#include "Orvex/DataModel/Objects/CSharedMetadata.h"
#include "Orvex/DataModel/Objects/CStringInfo.h"
#include "Orvex/Runtime/IClonableNamedObjectsFactory.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/System/FilesAndFolders.h"
#include "Orvex/System/SpecialFolders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <string>

namespace PluginsFilters
{

namespace
{

using Orvex::Core::CCharString;
using Orvex::DataModel::Objects::CEnumToText;
using Orvex::DataModel::Objects::CMTSharedMetadata;
using Orvex::DataModel::Objects::CParamInfo;
using Orvex::DataModel::Objects::CParamValueToText;
using Orvex::DataModel::Objects::CStringInfo;
namespace Params = Orvex::DataModel::Objects;

// Joins prefix and index with a space, so "Param" and 3 give "Param 3". The result is a temporary:
// callers that pass its c_str() on may use the pointer only within the same full expression.
std::string Numbered(const char* prefix, std::int32_t index)
{
    return std::string(prefix) + " " + std::to_string(index);
}

// The converters of the generic descriptions: clones of one made once per
// process, which share its options.
Params::IParamValueToText* FormatText(const char* format)
{
    static const CParamValueToText oneDecimal("%.1f");
    static const CParamValueToText whole("%.0f");
    static const CParamValueToText level("%+.2f");
    // Matches on the format text itself, so a caller gets a clone just for the three formats
    // spelled exactly as above. Another format, such as "%.3f", falls through to a converter of
    // its own below.
    for (const CParamValueToText* made : {&oneDecimal, &whole, &level})
        if (std::strcmp(made->GetFormat(), format) == 0)
            return made->Clone();
    return new CParamValueToText(format);
}

// The 0 to 100 range is what ApplyDeclaration counts on when a script gives no range: it then
// scales the declared default by 100 and leaves these limits in place.
CParamInfo GenericPercent(const char* name)
{
    return CParamInfo(Params::kParamReal, 0.0, 100.0, 0.0, name, "%", nullptr, FormatText("%.1f"));
}

// Carries numbers whose real limits are set by a script, hence the very wide bounds.
// DeclarePrivateOutputs passes 0 as the default for minimum and default fields and 1 for maximum
// fields, which together describe a plain 0 to 1 range.
CParamInfo WideReal(const std::string& name, double defaultValue)
{
    return CParamInfo(Params::kParamReal, -99999999.0, 99999999.0, defaultValue, name.c_str(), nullptr, nullptr,
                      FormatText("%.1f"));
}

// An integer from 0 up to and including max, so max has to be the greatest count that can be
// reported, not one past it.
CParamInfo Count(const char* name, std::int32_t max)
{
    return CParamInfo(Params::kParamInteger, 0.0, max, 0.0, name, nullptr, nullptr, FormatText("%.0f"));
}

// The default equals the minimum, so an untouched meter is described as being at the bottom of its
// scale, -60 dB, and not at full level.
CParamInfo Level(const char* name)
{
    return CParamInfo(Params::kParamReal, -60.0, 0.0, -60.0, name, "dB", nullptr, FormatText("%+.2f"));
}

// "display_name": the parameter's name as the default, not saved with presets.
CMTSharedMetadata* DisplayNameMetadata(const char* name)
{
    CMTSharedMetadata inner;
    inner.AddPersistenceContext("-Preset;Init");
    CStringInfo info("Display Name", nullptr, name);
    info.SetMetadata(&inner);
    auto* metadata = new CMTSharedMetadata();
    metadata->AddString("display_name", info);
    return metadata;
}

// The description of an input string's "persistent" item, the same for every
// filter: the item itself is not saved with the string, and the store that
// says so is one that every copy of the description shares.
const CParamInfo& PersistentItemInfo()
{
    static const CParamInfo info = [] {
        auto inner = std::make_shared<CMTSharedMetadata>();
        inner->AddPersistentParam(false);
        CParamInfo made(Params::kParamBoolean, 0.0, 1.0, 1.0, "Persistent", nullptr, "Object not saved if false",
                        new CEnumToText("No;Yes"));
        made.SetMetadata(new Params::CSharedMetadata(inner), true);
        return made;
    }();
    return info;
}

// "persistent" of an input string: Yes by default, a value of the filter's
// own.
CMTSharedMetadata* PersistentMetadata()
{
    auto* metadata = new CMTSharedMetadata();
    metadata->AddParam("persistent", PersistentItemInfo());
    return metadata;
}

// The first value of an enumeration from a declared minimum: a NaN gives 0,
// values outside the int32 range are clamped, never cast undefined.
std::int32_t EnumFirstValue(double min)
{
    if (std::isnan(min))
        return 0;
    if (min <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (min >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    // Both limits were dealt with above, so the cast is defined here. It cuts toward zero: 2.9
    // gives 2 and -2.9 gives -2.
    return static_cast<std::int32_t>(min);
}

// The finite test is needed for infinities, because floor leaves an infinity unchanged and the
// comparison alone would accept it. A NaN gives false as well.
bool IsWhole(double value)
{
    return std::isfinite(value) && std::floor(value) == value;
}

// Resizes through the storage object, which lets one helper serve parameter, string and flag
// collections alike.
template <typename TCollection>
void SetCollectionCount(TCollection& collection, std::int32_t count)
{
    collection.GetStorage().SetSize(count, true);
}

// Descriptions that every filter of one layout (the key) builds alike: built
// by the first such filter under one lock, then shared read-only. Kept while
// the module is loaded (the layouts it sees are few); a static object, so a
// plug-in module that its host unloads takes them with it, and a filter
// still alive then keeps its own.
template <typename TCollection, typename TBuild>
std::shared_ptr<const TCollection> SharedDescriptions(const std::string& key, TBuild build)
{
    // These statics exist once per instantiation. Each call site passes its own lambda type, so
    // the parameter and the string descriptions have separate maps and locks, and equal keys from
    // the two cannot collide. The mutex is not recursive: build must not come back to the same
    // instantiation.
    static std::mutex lock;
    static std::map<std::string, std::shared_ptr<const TCollection>> made;
    const std::lock_guard<std::mutex> guard(lock);
    // Looking up an unseen key inserts a null entry. The entry is filled only after build has
    // finished, so if build throws it stays null and the next filter with that key builds again.
    std::shared_ptr<const TCollection>& entry = made[key];
    if (entry == nullptr)
    {
        // The key has to contain everything that build reads from its filter. A value left out of
        // it would give a second filter the descriptions made for the first.
        auto collection = std::make_shared<TCollection>();
        build(*collection);
        entry = std::move(collection);
    }
    return entry;
}

} // namespace

// ---------------------------------------------------------------------------
// TransportCache

[[gnu::hot]] bool CHalvaneFilter::TransportCache::Update(const Orvex::Audio::DSP::ITransportInfo* transport)
{
    // Returns true when a value that rarely moves has changed, or when the transport has appeared
    // or gone. With 120 as tempo in two calls and the other values equal, the second returns
    // false; if playback starts in between, it returns true. Positions take no part in the
    // comparison, since they advance during playback and would report a change each time.
    const bool hadTransport = m_source != nullptr;
    m_source = transport;
    // The cached values stay as they were when the transport goes. That does no harm to the
    // result, because hadTransport is false on its return and forces a reported change then.
    if (transport == nullptr)
        return hadTransport;
    const double tempo = transport->GetTempo();
    const std::int32_t numerator = transport->GetTimeSignatureNumerator();
    const std::int32_t denominator = transport->GetTimeSignatureDenominator();
    const bool playing = transport->IsPlaying();
    const bool looping = transport->IsLooping();
    const bool recording = transport->IsRecording();
    const bool changed = !hadTransport || tempo != m_tempo || numerator != m_numerator ||
                         denominator != m_denominator || playing != m_playing || looping != m_looping ||
                         recording != m_recording;
    m_tempo = tempo;
    m_numerator = numerator;
    m_denominator = denominator;
    m_playing = playing;
    m_looping = looping;
    m_recording = recording;
    return changed;
}

// This getter and the ones after it ask the source at the time of the call instead of using a
// cached value, and give zero without a source. The pointer is not owned, so the transport passed
// to Update has to stay alive until the last of these calls or the next Update.
std::int64_t CHalvaneFilter::TransportCache::GetPositionInSamples() const
{
    return m_source != nullptr ? m_source->GetPositionInSamples() : 0;
}

double CHalvaneFilter::TransportCache::GetPositionInSeconds() const
{
    return m_source != nullptr ? m_source->GetPositionInSeconds() : 0.0;
}

double CHalvaneFilter::TransportCache::GetPositionInQuarterNotes() const
{
    return m_source != nullptr ? m_source->GetPositionInQuarterNotes() : 0.0;
}

double CHalvaneFilter::TransportCache::GetLastBarStartInQuarterNotes() const
{
    return m_source != nullptr ? m_source->GetLastBarStartInQuarterNotes() : 0.0;
}

double CHalvaneFilter::TransportCache::GetLoopStartInQuarterNotes() const
{
    return m_source != nullptr ? m_source->GetLoopStartInQuarterNotes() : 0.0;
}

double CHalvaneFilter::TransportCache::GetLoopEndInQuarterNotes() const
{
    return m_source != nullptr ? m_source->GetLoopEndInQuarterNotes() : 0.0;
}

std::int32_t CHalvaneFilter::TransportCache::GetSMPTEFrameRate() const
{
    return m_source != nullptr ? m_source->GetSMPTEFrameRate() : 0;
}

double CHalvaneFilter::TransportCache::GetSMPTEOffsetInFrames() const
{
    return m_source != nullptr ? m_source->GetSMPTEOffsetInFrames() : 0.0;
}

// ---------------------------------------------------------------------------
// Construction and destruction

CHalvaneFilter::CHalvaneFilter(const FilterSetup& setup, std::int32_t inputMeterChannels,
                               std::int32_t outputMeterChannels)
    : m_worker(std::make_unique<Orvex::System::CSingleThreadInvoker>(1.0f)),
      m_loadCommand(this, &CHalvaneFilter::LoadScript), m_deleteImplCommand(this, &CHalvaneFilter::DeleteScriptImpl)
{
    // This count comes first because the value and declaration arrays below, and later the
    // parameter and string layouts, are sized from it.
    m_maxInputParamsCount =
        PluginsFilters::GetMaxInputParamsCount(setup.vendorName.GetString(), setup.productName.GetString());
    m_rawParamValues.assign(static_cast<std::size_t>(m_maxInputParamsCount), 0.0);
    // With script parameters and hidden unused ones the reserved slots disappear, and script
    // parameter 0 then sits at index 0 of the input collection. In the other cases it comes after
    // the reserved ones.
    m_reservedParamsCount = setup.useScriptParameters && setup.hideUnusedParameters ? 0 : kReservedParamsCount;
    m_metadata.reservedParamsCount = m_reservedParamsCount;
    m_metadata.useScriptParameters = setup.useScriptParameters;
    m_metadata.inputDeclarations.resize(static_cast<std::size_t>(m_maxInputParamsCount));
    m_metadata.outputDeclarations.resize(kOutputParamsCount);
    m_metadata.inputStringNames.resize(kInputStringsCount);
    m_metadata.inputStringPersistency.assign(kInputStringsCount + 1, true);
    m_metadata.outputStringNames.resize(kOutputStringsCount);
    // A negative channel count is taken as no meters, which keeps the layout arithmetic in
    // DeclarePrivateOutputs and the sizes in Finish from going below zero.
    m_positions.inputMeterChannels = inputMeterChannels > 0 ? inputMeterChannels : 0;
    m_positions.outputMeterChannels = outputMeterChannels > 0 ? outputMeterChannels : 0;

    if (setup.scriptsFolder.IsEmpty())
        m_factoryScriptsFolder.Attach(PluginsFilters::GetFactoryScriptsFolder());
    else
        m_factoryScriptsFolder = setup.scriptsFolder;
    m_userScriptsFolder.Attach(PluginsFilters::GetUserScriptsFolder());
    // Both folders get the same form, wherever they came from: normalized and ending in a
    // backslash. This has to happen before the library is copied and the default script's path is
    // put together from them.
    for (CCharString* folder : {&m_factoryScriptsFolder, &m_userScriptsFolder})
    {
        Orvex::CoreUtilities::NormalizePath(*folder);
        Orvex::CoreUtilities::EnsureTrailingBackslash(*folder);
    }

    m_vendorName = setup.vendorName;
    m_productName = setup.productName;
    m_enableMeters = setup.enableMeters;
    std::memcpy(m_metadata.scriptKey, setup.scriptKey, kScriptKeyLength);
    // The filter keeps a copy of its own, so the caller's process info need not outlive the
    // constructor.
    if (setup.processInfo != nullptr)
        m_processInfo = std::make_unique<Orvex::Audio::DSP::CProcessInfo>(*setup.processInfo);

    CopyLibraryOnce(m_factoryScriptsFolder, m_vendorName, m_productName);

    m_hideUnusedParameters = setup.hideUnusedParameters;
    // The load comes before the declarations because DeclareParameters and DeclareStrings read
    // names and ranges from m_metadata. The names, folders and script key are set above for the
    // same reason: the load runs to its end inside RequestLoad.
    if (setup.useScriptParameters)
    {
        // The default script's load messages belong in this filter's file.
        OpenLog();
        Orvex::Audio::DSP::ProcessingSetup processing;
        processing.maxBlockSize = 64;
        SetProcessingSetup(44100.0, processing);
        CCharString path(m_factoryScriptsFolder);
        Orvex::CoreUtilities::AppendPathComponent(path, setup.defaultScriptName.GetString());
        RequestLoad(path.GetString(), true);
    }

    DeclareParameters(setup);
    DeclarePrivateOutputs();
    DeclareStrings(setup);
    Finish();
    // Both tests matter: the script may have failed, or no implementation may have been left
    // behind by the load. In either case nothing is published and the counts stay as declared.
    if (setup.useScriptParameters && m_scriptOk.load() && m_scriptImpl != nullptr)
    {
        // Only now do the collections exist that a load fills.
        PublishLoadedScript();
        // A failed default script leaves the generic layout as it is.
        if (setup.hideUnusedParameters)
            AdjustCountsCommand();
    }
    m_skippedProperties.Resize(*this);
}

// The lock is taken while the arguments are evaluated, before the other constructor starts on the
// base class and the member list. Locking in a constructor body would be too late, as the members
// would already have been copied.
CHalvaneFilter::CHalvaneFilter(const CHalvaneFilter& other) : CHalvaneFilter(other, other.LockForCopy()) {}

std::unique_lock<CTryFirstMutex> CHalvaneFilter::LockForCopy() const
{
    // The source is const to its copier, but locking and using its worker change it. With the
    // mutex held no new command can be handed over through this class's methods, so after the wait
    // below the worker stays idle until the guard is released.
    auto* self = const_cast<CHalvaneFilter*>(this);
    std::unique_lock<CTryFirstMutex> guard(self->m_handOver);
    // A load started by a block writes the counts, flags and paths copied
    // below until it ends.
    if (m_loading.load())
    {
        Orvex::Core::TCommand<CHalvaneFilter> idle;
        // Goes to the worker directly, not through WaitForWorker, because that would lock
        // m_handOver a second time while this guard holds it.
        self->m_worker->Invoke(&idle, false);
    }
    return guard;
}

CHalvaneFilter::CHalvaneFilter(const CHalvaneFilter& other, std::unique_lock<CTryFirstMutex> sourceGuard)
    : CBaseCoreDSPFilter(other), m_worker(std::make_unique<Orvex::System::CSingleThreadInvoker>(1.0f)),
      m_loadCommand(this, &CHalvaneFilter::LoadScript), m_deleteImplCommand(this, &CHalvaneFilter::DeleteScriptImpl),
      m_metersActive(other.m_metersActive.load()), m_positions(other.m_positions),
      m_maxInputParamsCount(other.m_maxInputParamsCount), m_reservedParamsCount(other.m_reservedParamsCount),
      m_rawParamValues(other.m_rawParamValues),
      m_privateOutputInfos(other.m_privateOutputInfos), m_outputStringInfos(other.m_outputStringInfos),
      m_outputValues(other.m_outputValues),
      m_privateOutputValues(other.m_privateOutputValues), m_outputStringValues(other.m_outputStringValues),
      m_outputStringsDirty(other.m_outputStringsDirty), m_factoryScriptsFolder(other.m_factoryScriptsFolder),
      m_userScriptsFolder(other.m_userScriptsFolder), m_vendorName(other.m_vendorName),
      m_productName(other.m_productName), m_enableMeters(other.m_enableMeters), m_reloadToggle(other.m_reloadToggle),
      m_metadataChanged(other.m_metadataChanged), m_countsChanged(other.m_countsChanged)
{
    // The script implementation is not copied, and neither are the declarations, which start empty
    // below. The clone has its own worker and commands bound to itself, and needs a load of its
    // own before it has a script.
    m_scriptOk.store(other.m_scriptOk.load());
    m_hideUnusedParameters = other.m_hideUnusedParameters;
    m_metadata.reservedParamsCount = other.m_metadata.reservedParamsCount;
    m_metadata.useScriptParameters = other.m_metadata.useScriptParameters;
    m_metadata.inputDeclarations.resize(static_cast<std::size_t>(m_maxInputParamsCount));
    m_metadata.outputDeclarations.resize(kOutputParamsCount);
    m_metadata.inputStringNames.resize(kInputStringsCount);
    m_metadata.inputStringPersistency.assign(kInputStringsCount + 1, true);
    m_metadata.outputStringNames.resize(kOutputStringsCount);
    std::memcpy(m_metadata.scriptKey, other.m_metadata.scriptKey, kScriptKeyLength);
    if (other.m_processInfo)
        m_processInfo = std::make_unique<Orvex::Audio::DSP::CProcessInfo>(*other.m_processInfo);
    // Taken from the source because the clone cannot work them out: its declarations are empty, so
    // NewOutputTextRoom would find texts of length zero for a filter on script parameters and
    // reserve nothing for them.
    const std::vector<std::int32_t> textRooms = other.OutputTextRooms();
    // Everything needed from the source has been read by now. The rest works on the clone alone,
    // so the source can be used again while the clone opens its log and allocates.
    sourceGuard.unlock();
    Finish(&textRooms);
    // The copied processing setup is the clone's layout: its first load must
    // not see zero channels and no work room.
    Orvex::Audio::DSP::ProcessingSetup layout;
    layout.maxBlockSize = GetMaxBlockSize();
    Prepare(layout, true);
    m_skippedProperties.Resize(*this);
}

CHalvaneFilter::~CHalvaneFilter()
{
    // The script's shutdown runs where its code always runs.
    RunOnWorker(m_deleteImplCommand);
    // Released here and not left to the members, because ReleaseMetadata calls into stores that
    // belong to the descriptions, and those are gone once the members and the base class are
    // destroyed.
    ReleaseInputStrings();
    ReleaseMetadata();
}

CHalvaneFilter::MetadataReference CHalvaneFilter::LookUpItem(const Orvex::DataModel::IConstObjectInfo* info,
                                                             const char* name, const char* interfaceGUID)
{
    // A missing description or store gives an empty reference, which the getters turn into null
    // and ReleaseMetadata skips.
    MetadataReference reference;
    if (info == nullptr || info->GetMetadata() == nullptr)
        return reference;
    // The descriptions belong to this filter, so their stores may hand out
    // writable items.
    reference.store = const_cast<Orvex::Runtime::IClonableNamedObjectsFactory*>(info->GetMetadata());
    // The object has to go back to the same store with the same interface GUID, which is why the
    // reference keeps all three together.
    reference.object = reference.store->CreateObject(name, interfaceGUID, nullptr);
    reference.interfaceGUID = interfaceGUID;
    return reference;
}

void CHalvaneFilter::LookUpMetadata()
{
    // Dropping the old references first makes it possible to call this again after the
    // descriptions change, without leaking objects or doubling the lists.
    ReleaseMetadata();
    namespace Type = Orvex::Runtime::GUIDs::TypeGUID;
    // With script parameters the descriptions get no "display_name" item, as DeclareParameters
    // returns before adding it. Both name lists then stay empty and their getters return null.
    if (!m_metadata.useScriptParameters)
    {
        const auto& inputs = GetInputParamsInfos();
        for (std::int32_t i = 0; i < m_maxInputParamsCount; ++i)
            m_inputDisplayNames.push_back(
                LookUpItem(inputs.GetAt(m_reservedParamsCount + i), "display_name", Type::ICaptureString));
        const auto& outputs = GetOutputParamsInfos();
        for (std::int32_t j = 0; j < outputs.GetCount(); ++j)
            m_outputDisplayNames.push_back(LookUpItem(outputs.GetAt(j), "display_name", Type::ICaptureString));
    }
    // The persistent items are the filter's own stores' items, written only
    // by its loads: no proxy is needed to reach them.
    const auto& strings = GetInputStringsInfos();
    // String 0 is the script file, so input string k is described at k + 1. An entry is added even
    // when no item is found, which keeps the list index equal to k.
    for (std::int32_t k = 0; k < kInputStringsCount; ++k)
    {
        const Orvex::DataModel::IConstObjectInfo* info = strings.GetAt(k + 1);
        auto* store = info != nullptr ? dynamic_cast<const CMTSharedMetadata*>(info->GetMetadata()) : nullptr;
        // The store member stays null on purpose: this item was not made by CreateObject, and
        // ReleaseMetadata destroys only references that have a store.
        MetadataReference reference;
        if (store != nullptr)
            reference.object = const_cast<CMTSharedMetadata*>(store)->GetParamItem("persistent");
        m_inputStringPersistent.push_back(reference);
    }
}

void CHalvaneFilter::ReleaseMetadata()
{
    // Clearing the lists makes a second call harmless. Pointers obtained earlier from the getters
    // below are dead after this.
    for (auto* references : {&m_inputDisplayNames, &m_outputDisplayNames, &m_inputStringPersistent})
    {
        for (const MetadataReference& reference : *references)
            if (reference.object != nullptr && reference.store != nullptr)
                reference.store->DestroyObject(reference.object, reference.interfaceGUID);
        references->clear();
    }
}

namespace
{

template <typename T>
const T* ReferenceAt(const std::vector<T>& references, std::int32_t index)
{
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one. The returned pointer leads into the vector and holds only until the next LookUpMetadata
    // or ReleaseMetadata.
    return index >= 0 && static_cast<std::size_t>(index) < references.size() ? &references[index] : nullptr;
}

} // namespace

// Index i counts script parameters without the reserved ones. Null means there is no such entry or
// no such item. The cast matches the interface that LookUpMetadata asked for, so the two have to
// change together.
Orvex::DataModel::ICaptureString* CHalvaneFilter::GetInputDisplayName(std::int32_t i) const
{
    const auto* reference = ReferenceAt(m_inputDisplayNames, i);
    return reference != nullptr ? static_cast<Orvex::DataModel::ICaptureString*>(reference->object) : nullptr;
}

Orvex::DataModel::ICaptureString* CHalvaneFilter::GetOutputDisplayName(std::int32_t j) const
{
    const auto* reference = ReferenceAt(m_outputDisplayNames, j);
    return reference != nullptr ? static_cast<Orvex::DataModel::ICaptureString*>(reference->object) : nullptr;
}

// Index k counts the input strings without the script file. The result is null when the
// description has no store of the expected type.
Orvex::DataModel::ICaptureParam* CHalvaneFilter::GetInputStringPersistent(std::int32_t k) const
{
    const auto* reference = ReferenceAt(m_inputStringPersistent, k);
    return reference != nullptr ? static_cast<Orvex::DataModel::ICaptureParam*>(reference->object) : nullptr;
}

// May block: the copy constructor waits for a load that is running in this filter. The caller
// receives a new filter to own.
Orvex::Audio::DSP::IFilter* CHalvaneFilter::Clone() const
{
    return new CHalvaneFilter(*this);
}

void CHalvaneFilter::CopyLibraryOnce(const CCharString& factoryFolder, const CCharString& vendor,
                                     const CCharString& product)
{
    static std::once_flag once;
    // Runs once per process, so the folder and names of the first filter built decide the outcome,
    // and those of later filters are ignored. The copy is made only if both the vendor and the
    // product name are empty.
    std::call_once(once, [&factoryFolder, &vendor, &product] {
        const CCharString userFolder(PluginsFilters::GetUserFolder(vendor.GetString(), product.GetString()), true);
        if (!vendor.IsEmpty() || !product.IsEmpty())
            return;
        const CCharString scripts(PluginsFilters::GetUserScriptsFolder(), true);
        Orvex::System::CreateFolder(scripts.GetString());
        CCharString source(factoryFolder);
        Orvex::CoreUtilities::AppendPathComponent(source, "library");
        CCharString destination(scripts);
        Orvex::CoreUtilities::AppendPathComponent(destination, "library");
        // Failures are ignored: the user scripts then lack the library.
        if (Orvex::System::IsFolder(source.GetString()))
            Orvex::System::CopyFolder(source.GetString(), destination.GetString());
    });
}

// ---------------------------------------------------------------------------
// Declarations

void CHalvaneFilter::DeclareParameters(const FilterSetup& setup)
{
    // The input collection holds r reserved parameters followed by n script parameters, so script
    // parameter i is at r + i. The other methods that map between the two indices rely on this
    // order.
    const std::int32_t n = m_maxInputParamsCount;
    const std::int32_t r = m_reservedParamsCount;
    auto& inputs = GetEditableInputParams();
    auto& outputs = GetEditableOutputParams();
    SetCollectionCount(inputs, n + r);
    SetCollectionCount(outputs, kOutputParamsCount);

    auto& in = inputs.GetStorage();
    // Starts at 2 because slots 0 and 1 have meanings of their own, set below. The separate tests
    // on r keep those writes inside the collection when fewer slots, or none, are reserved.
    for (std::int32_t i = 2; i < r; ++i)
        in[i] = GenericPercent(Numbered("Reserved", i).c_str());
    if (r > 0)
        in[0] = CParamInfo(Params::kParamTrigger, 0.0, 1.0, 0.0, "Reload");
    if (r > 1)
    {
        CMTSharedMetadata locked;
        locked.AddLockedParamDefault(false);
        in[1] = CParamInfo(Params::kParamBoolean, 0.0, 1.0, 1.0, "Enable Meters", nullptr, nullptr, nullptr, nullptr,
                           &locked);
    }
    for (std::int32_t i = 0; i < n; ++i)
        in[r + i] = GenericPercent(Numbered("Param", i).c_str());
    auto& out = outputs.GetStorage();
    for (std::int32_t j = 0; j < kOutputParamsCount; ++j)
        out[j] = GenericPercent(Numbered("Param", j).c_str());

    if (setup.useScriptParameters)
    {
        // The load may have changed the number of declarations, so the loops stop at whichever
        // ends first: the declared list or the collection. Parameters beyond the list keep their
        // generic description.
        const auto declared = static_cast<std::int32_t>(m_metadata.inputDeclarations.size());
        for (std::int32_t i = 0; i < n && i < declared && r + i < in.GetCount(); ++i)
            ApplyDeclaration(m_metadata.inputDeclarations[static_cast<std::size_t>(i)], in[r + i]);
        const auto outputsDeclared = static_cast<std::int32_t>(m_metadata.outputDeclarations.size());
        for (std::int32_t j = 0; j < kOutputParamsCount && j < outputsDeclared; ++j)
            ApplyDeclaration(m_metadata.outputDeclarations[static_cast<std::size_t>(j)], out[j]);
        return;
    }
    // The generic layout knows nothing of a script in advance, so each parameter gets a
    // "display_name" item that starts with the generic name and can be written later through the
    // references LookUpMetadata collects.
    for (std::int32_t i = 0; i < n; ++i)
        in[r + i].SetMetadata(DisplayNameMetadata(in[r + i].GetName()), true);
    for (std::int32_t j = 0; j < kOutputParamsCount; ++j)
        out[j].SetMetadata(DisplayNameMetadata(out[j].GetName()), true);
}

void CHalvaneFilter::DeclarePrivateOutputs()
{
    const std::int32_t n = m_maxInputParamsCount;
    const std::int32_t inMeters = m_positions.inputMeterChannels;
    const std::int32_t outMeters = m_positions.outputMeterChannels;
    // The order is: status and two counts (3), four fields per input parameter, three per output
    // parameter, a level and a hold per meter channel, and three closing values. The build code
    // below repeats these offsets, so a new field means changing both.
    const std::int32_t p = 3 + 4 * n + 3 * kOutputParamsCount + 2 * (inMeters + outMeters) + 3;
    const std::int32_t levels = 3 + 4 * n + 3 * kOutputParamsCount;
    // Level and hold alternate, inputs before outputs. With two input and two output channels the
    // input levels are at levels + 0 and + 2, their holds at + 1 and + 3, the first output level
    // at + 4, and the closing values start at + 8.
    m_positions.firstInputLevel = levels;
    m_positions.firstInputLevelHold = levels + 1;
    m_positions.firstOutputLevel = levels + 2 * inMeters;
    m_positions.firstOutputLevelHold = levels + 2 * inMeters + 1;
    m_positions.inStringsCount = p - 3;
    m_positions.outStringsCount = p - 2;
    m_positions.sourceType = p - 1;
    m_positions.privateOutputsCount = p;

    m_privateOutputValues = Orvex::Audio::DSP::CParamsValues(p);
    // The separators keep different layouts apart: without them 1 and 12 would read the same as 11
    // and 2. These three numbers suffice, as the build uses nothing else that varies between
    // filters.
    const std::string key = std::to_string(n) + ':' + std::to_string(inMeters) + ':' + std::to_string(outMeters);
    m_privateOutputInfos = SharedDescriptions<ParamInfoCollection>(key, [&](ParamInfoCollection& privates) {
        SetCollectionCount(privates, p);
        auto& item = privates.GetStorage();
        // The texts are numbered from 0 in the order given, Running 0 to Loading 3, which matches
        // the declared range.
        item[0] = CParamInfo(Params::kParamInteger, 0.0, 3.0, 0.0, "Status", nullptr, nullptr,
                             new CEnumToText("Running;Warning;Error;Loading", 0));
        item[1] = Count("In Params Count", n);
        item[2] = Count("Out Params Count", kOutputParamsCount);
        // Four fields per parameter from slot 3 on: parameter 1 has its minimum at 7, maximum at
        // 8, default at 9 and steps at 10. The outputs that follow have no steps field, so they
        // advance by three.
        for (std::int32_t i = 0; i < n; ++i)
        {
            item[3 + 4 * i] = WideReal(Numbered("Input Min", i), 0.0);
            item[4 + 4 * i] = WideReal(Numbered("Input Max", i), 1.0);
            item[5 + 4 * i] = WideReal(Numbered("Input Default", i), 0.0);
            item[6 + 4 * i] =
                CParamInfo(Params::kParamInteger, -1.0, 999999999.0, -1.0, Numbered("Input Steps", i).c_str());
        }
        for (std::int32_t j = 0; j < kOutputParamsCount; ++j)
        {
            item[3 + 4 * n + 3 * j] = WideReal(Numbered("Output Min", j), 0.0);
            item[4 + 4 * n + 3 * j] = WideReal(Numbered("Output Max", j), 1.0);
            item[5 + 4 * n + 3 * j] = WideReal(Numbered("Output Default", j), 0.0);
        }
        const CParamInfo level = Level("Level");
        const CParamInfo hold = Level("Level Hold");
        // One run over input and output channels together, which puts the first output level at
        // levels + 2 * inMeters, the position stored above.
        for (std::int32_t c = 0; c < inMeters + outMeters; ++c)
        {
            item[levels + 2 * c] = level;
            item[levels + 2 * c + 1] = hold;
        }
        item[p - 3] = Count("In Strings Count", kInputStringsCount);
        item[p - 2] = Count("Out Strings Count", kOutputStringsCount);
        item[p - 1] = CParamInfo(Params::kParamInteger, 0.0, 1.0, 0.0, "Source Type", nullptr, nullptr,
                                 new CEnumToText("text;binary"));
    });
}

void CHalvaneFilter::DeclareStrings(const FilterSetup& setup)
{
    auto& inputs = GetEditableInputStrings();
    SetCollectionCount(inputs, kInputStringsCount + 1);
    auto& in = inputs.GetStorage();
    // The default path is kept with the folder macro in it, not with the actual factory folder.
    const std::string scriptDefault = std::string(kFactoryScriptsMacro) + "/" + setup.defaultScriptName.GetString();
    in[0] = CStringInfo("Script File", "Location (path) of the script file", scriptDefault.c_str());
    for (std::int32_t k = 0; k < kInputStringsCount; ++k)
    {
        in[k + 1] = CStringInfo(Numbered("Input String", k).c_str());
        // Made anew for each string, so that the "persistent" value of one input string can be set
        // without touching that of another.
        const CMTSharedMetadata* persistent = PersistentMetadata();
        in[k + 1].SetMetadata(persistent, true);
        if (setup.useScriptParameters && !m_metadata.inputStringNames[static_cast<std::size_t>(k)].IsEmpty())
            in[k + 1].SetName(m_metadata.inputStringNames[static_cast<std::size_t>(k)].GetString());
    }

    const std::int32_t n = m_maxInputParamsCount;
    // Counts the slots before the script's own output strings: 8 fixed ones, four texts per input
    // and output parameter, then sixteen input string names and sixteen output string names. Those
    // two blocks start at 8 and 24 past the parameter texts, so the constants hold only as long as
    // both string counts are 16.
    const std::int32_t f = 40 + 4 * n + 4 * kOutputParamsCount;
    const std::int32_t s = f + kOutputStringsCount;
    m_positions.firstScriptOutputString = f;
    // One flag per output string value, so flags and values must have the same count and order.
    SetCollectionCount(m_outputStringsDirty, s);
    m_outputStringValues.SetCount(s);
    // The status takes the log's last message in output passes, on the audio
    // thread too: room for usual messages, so that a new one needs no
    // allocation there.
    constexpr std::int32_t kStatusRoom = 1024;
    m_outputStringValues.GetStorage()[0].Reserve(kStatusRoom);
    // The script's output string names are part of the layout: a filter over
    // another script shares another set.
    std::string key = std::to_string(n);
    // Each name is preceded by its length, so a colon inside a name cannot make two lists look
    // alike: "a" followed by an empty name adds ":1:a:0:". A filter without script parameters adds
    // empty texts, so those with the same n share one set.
    for (std::int32_t k = 0; k < kOutputStringsCount; ++k)
    {
        const auto& name = m_metadata.outputStringNames[static_cast<std::size_t>(k)];
        const char* text = setup.useScriptParameters && !name.IsEmpty() ? name.GetString() : "";
        key += ':' + std::to_string(std::strlen(text)) + ':' + text;
    }
    m_outputStringInfos = SharedDescriptions<StringInfoCollection>(key, [&](StringInfoCollection& outputs) {
        SetCollectionCount(outputs, s);
        auto& out = outputs.GetStorage();
        // The order is fixed by other code: Finish writes the log path to slot 5, and
        // NewOutputTextRoom keeps one room size per slot in the same order.
        static const char* const kFixed[8][2] = {
            {"Status", "Last Error Message"},
            {nullptr, nullptr},
            {"Description", "Script description"},
            {"Author", "Script author"},
            {"Script File", "Path to script file"},
            {"Log File", "Path to log file"},
            {"Documentation File", "Path to doc file for the script"},
            {"GUI File", "Path to GUI file for the script"},
        };
        for (std::int32_t i = 0; i < 8; ++i)
            out[i] = CStringInfo(kFixed[i][0], kFixed[i][1]);
        // Name, unit, enumeration texts and value format, in this order for inputs and outputs.
        // NewOutputTextRoom picks the matching text of a declaration by the same field number.
        static const char* const kParamFields[4] = {"Param Name", "Param Unit", "Param Enum Values",
                                                    "Param Value Format"};
        for (std::int32_t i = 0; i < n; ++i)
            for (std::int32_t k = 0; k < 4; ++k)
                out[8 + 4 * i + k] = CStringInfo((std::string("Input ") + kParamFields[k]).c_str());
        for (std::int32_t j = 0; j < kOutputParamsCount; ++j)
            for (std::int32_t k = 0; k < 4; ++k)
                out[8 + 4 * n + 4 * j + k] = CStringInfo((std::string("Output ") + kParamFields[k]).c_str());
        for (std::int32_t k = 0; k < kInputStringsCount; ++k)
            out[8 + 4 * n + 4 * kOutputParamsCount + k] = CStringInfo("Input String Name");
        for (std::int32_t k = 0; k < kOutputStringsCount; ++k)
            out[24 + 4 * n + 4 * kOutputParamsCount + k] = CStringInfo("Output String Name");
        // These describe the script's own output strings, while the block before them describes
        // the slots that hold the names of those strings.
        for (std::int32_t k = 0; k < kOutputStringsCount; ++k)
        {
            const auto& name = m_metadata.outputStringNames[static_cast<std::size_t>(k)];
            out[f + k] =
                CStringInfo(setup.useScriptParameters && !name.IsEmpty() ? name.GetString() : "Output String");
        }
    });
}

void CHalvaneFilter::ApplyDeclaration(const ParamDeclaration& declaration, CParamInfo& info)
{
    if (declaration.hasRange)
    {
        // Any mapper is dropped along with the range it was set for, before the new limits go in.
        info.SetPositionMapper(nullptr, false);
        info.SetMin(declaration.min);
        info.SetMax(declaration.max);
        info.SetDefault(declaration.defaultValue);
        // A step count that hits each whole number of the range makes the parameter discrete: 0 to
        // 10 with 11 steps becomes an integer, 0 to 1 with 2 steps a boolean. With 0 to 10 and 5
        // steps, or with no steps, the type stays as it was.
        if (declaration.steps != 0 && IsWhole(declaration.min) && IsWhole(declaration.max) &&
            static_cast<double>(declaration.steps) == std::fabs(declaration.max - declaration.min) + 1.0)
            info.SetValueType(declaration.steps == 2 ? Params::kParamBoolean : Params::kParamInteger);
    }
    else
    {
        // Without a declared range the parameter stays a percentage from 0 to 100 while the
        // script's default is a fraction, so 0.25 is shown as 25.
        info.SetDefault(declaration.defaultValue * 100.0);
    }
    // Name and unit are written even if the declaration leaves them empty, unlike the value texts
    // below, which replace the existing converter only when given.
    info.SetName(declaration.name.GetString());
    info.SetUnit(declaration.unit.GetString());
    // Enumeration texts win over a number format. The declared minimum is the value of the first
    // text: with a minimum of 2 the texts stand for 2, 3 and so on. A format holds just the middle
    // part, so ".2" becomes "%.2f".
    if (!declaration.enumValues.IsEmpty())
        info.SetValueToText(new CEnumToText(declaration.enumValues.GetString(), EnumFirstValue(declaration.min)), true);
    else if (!declaration.format.IsEmpty())
        info.SetValueToText(new CParamValueToText((std::string("%") + declaration.format.GetString() + "f").c_str()),
                            true);
}

void CHalvaneFilter::OpenLog()
{
    // Makes repeated calls harmless: with a default script the constructor opens the log before
    // the load, and Finish calls this again. The vendor and product names must be set before the
    // first call, since they choose the folder.
    if (m_log.GetFilePath()[0] != '\0')
        return;
    CCharString logs(PluginsFilters::GetUserFolder(m_vendorName.GetString(), m_productName.GetString()), true);
    Orvex::CoreUtilities::AppendPathComponent(logs, "Logs");
    m_log.Open(logs.GetString());
}

std::int32_t CHalvaneFilter::NewOutputTextRoom(std::int32_t index) const
{
    // One size for each of the eight fixed strings, in the order DeclareStrings describes them.
    static constexpr std::int32_t kFixedRooms[8] = {1024, 256, 512, 200, 1024, 1024, 1024, 1024};
    if (index >= 0 && index < 8)
        return kFixedRooms[index];
    const std::int32_t n = m_maxInputParamsCount;
    const std::int32_t names = 8 + 4 * n + 4 * kOutputParamsCount;
    // A filter on the script's parameters has the descriptions of its
    // default script, whose texts these are: each gets exactly the room of
    // its text. Such filters are players, which load only that script again;
    // another script with longer texts would make its output pass grow them.
    // Without script parameters (or when that script failed) any script may
    // come: the usual room.
    if (!m_metadata.useScriptParameters || !m_scriptOk.load() || index < 8 ||
        index >= names + kInputStringsCount + kOutputStringsCount)
        return 256;
    const auto length = [](const CCharString& text) { return text.GetLength(); };
    if (index >= names)
    {
        // Input string names come first and output string names directly after, so the second list
        // is indexed from the end of the first. A name missing from its list needs no room.
        const std::int32_t k = index - names;
        const auto& list = k < kInputStringsCount ? m_metadata.inputStringNames : m_metadata.outputStringNames;
        const std::size_t at = static_cast<std::size_t>(k < kInputStringsCount ? k : k - kInputStringsCount);
        return at < list.size() ? length(list[at]) : 0;
    }
    // The parameter texts run in groups of four, inputs first. With n = 2, index 17 is field 9,
    // which lies past the 8 input fields: field 1 of the outputs, so the unit of output 0. Taking
    // field % 4 without removing 4 * n is right, as 4 * n is a multiple of four.
    const std::int32_t field = index - 8;
    const bool input = field < 4 * n;
    const auto& declarations = input ? m_metadata.inputDeclarations : m_metadata.outputDeclarations;
    const std::size_t at = static_cast<std::size_t>((input ? field : field - 4 * n) / 4);
    if (at >= declarations.size())
        return 0;
    const ParamDeclaration& declaration = declarations[at];
    const CCharString* texts[4] = {&declaration.name, &declaration.unit, &declaration.enumValues,
                                   &declaration.format};
    return length(*texts[field % 4]);
}

std::vector<std::int32_t> CHalvaneFilter::OutputTextRooms() const
{
    // Reads the capacity of each string and not its present length, so a clone can reserve as much
    // as its source even where a text is short or empty at the time.
    const auto& strings = m_outputStringValues.GetStorage();
    std::vector<std::int32_t> rooms(static_cast<std::size_t>(strings.GetCount()));
    for (std::int32_t i = 0; i < strings.GetCount(); ++i)
        rooms[static_cast<std::size_t>(i)] = strings[i].GetMaxLength();
    return rooms;
}

void CHalvaneFilter::Finish(const std::vector<std::int32_t>* textRooms)
{
    // Expects the layout to be settled: the parameter counts, the meter positions and the number
    // of output strings must be set before the call, because the buffers here are sized from them.
    const std::size_t rangeValues = static_cast<std::size_t>(m_maxInputParamsCount + m_reservedParamsCount);
    for (auto& values : m_scriptRangeValues)
        values.assign(rangeValues, 0.0);
    // A raw pointer into the first array, so that vector must not be resized afterwards without
    // setting the pointer again.
    m_metadata.inputParamValues = m_scriptRangeValues[0].data();
    m_blockEndValues.assign(rangeValues, 0.0);
    const std::int32_t meterChannels = m_positions.inputMeterChannels + m_positions.outputMeterChannels;
    // A level and a hold per channel: two input and two output channels need 8 values. Sets that
    // fit use the array inside the object, larger ones go to the heap, and m_meterLevels hides the
    // difference from the code that uses it.
    const auto levels = static_cast<std::size_t>(2 * meterChannels);
    if (levels > kInlineMeterLevels)
        m_meterLevelsStorage = std::make_unique<std::atomic<double>[]>(levels);
    m_meterLevels = levels > kInlineMeterLevels ? m_meterLevelsStorage.get() : m_meterLevelsInline;
    // The starting value set below is a NaN because it compares unequal to every number, a real
    // level of zero included.
    m_meterLevelsPublished = std::make_unique<double[]>(static_cast<std::size_t>(2 * meterChannels));
    for (std::int32_t i = 0; i < 2 * meterChannels; ++i)
    {
        m_meterLevels[static_cast<std::size_t>(i)].store(0.0);
        // Nothing published yet: the first output pass converts every level.
        m_meterLevelsPublished[static_cast<std::size_t>(i)] = std::numeric_limits<double>::quiet_NaN();
    }
    // A clone arrives with copied values of the right count and keeps them. Otherwise the fresh
    // vector is marked as a changed group, so that its values get reported.
    if (m_outputValues.GetCount() != kOutputParamsCount)
    {
        m_outputValues = Orvex::Audio::DSP::CParamsValues(kOutputParamsCount);
        m_changedOutputGroups.fetch_or(Orvex::Audio::DSP::kOutputParamsGroup, std::memory_order_release);
    }

    // Must come before the log path is written to the output strings below. A clone does not
    // inherit the source's log and opens one here.
    OpenLog();

    // Texts published by the audio side never grow past these without a
    // warning, so they are reserved once here.
    auto& strings = m_outputStringValues.GetStorage();
    // Capacities passed in belong to a clone and take precedence. For a new filter, or an index
    // past the given list, the room is worked out from the string's position.
    for (std::int32_t i = 0; i < strings.GetCount(); ++i)
    {
        const std::int32_t room = textRooms != nullptr && static_cast<std::size_t>(i) < textRooms->size()
                                      ? (*textRooms)[static_cast<std::size_t>(i)]
                                      : NewOutputTextRoom(i);
        // No room for no text: an empty text is never written over itself.
        if (room > 0)
            strings[i].Reserve(room);
    }
    // Written into the reserved room (the vector's SetValue would shrink it).
    if (strings.GetCount() > 5)
        strings[5].Assign(m_log.GetFilePath());

    // The trailing separator is added as a backslash first and converted with the rest. In the
    // reverse order the path would end in a backslash after forward slashes.
    CCharString documents(Orvex::System::GetDocumentsFolder(), true);
    Orvex::CoreUtilities::NormalizePath(documents);
    Orvex::CoreUtilities::EnsureTrailingBackslash(documents);
    Orvex::CoreUtilities::ToForwardSlashes(documents);
    m_metadata.userDocumentsPath = documents;

    // Comes last because it searches the finished descriptions. References taken before the
    // collections were set up would be missing or out of date.
    LookUpMetadata();
}

// ---------------------------------------------------------------------------
// Descriptions

const Orvex::Audio::DSP::IConstFilterProductInfo& CHalvaneFilter::GetProductInfo() const
{
    static const Orvex::Audio::DSP::CFilterProductInfo product(HalvaneSettings::kMakerName,
                                                               HalvaneSettings::kProductName, "2.0", "(c) Tollan Audio",
                                                               "Scripting DSP Filter", 13, "");
    return product;
}

const Orvex::Audio::DSP::IProcessInfo* CHalvaneFilter::GetProcessInfo() const
{
    // A process info given at construction, or copied from the source filter, replaces the
    // built-in list entirely.
    if (m_processInfo)
        return m_processInfo.get();
    // Made on the first call and then shared by the filters without an info of their own. It
    // offers equal input and output channel counts from 1 to 8, and mono in with stereo out.
    static const Orvex::Audio::DSP::CProcessInfo builtIn = [] {
        using Orvex::Audio::DSP::CIOConfiguration;
        const CIOConfiguration configurations[] = {
            CIOConfiguration(1, 1, "Mono", nullptr, nullptr),     CIOConfiguration(2, 2, "Stereo", nullptr, nullptr),
            CIOConfiguration(3, 3, "Surround", nullptr, nullptr), CIOConfiguration(4, 4, "Surround", nullptr, nullptr),
            CIOConfiguration(5, 5, "Surround", nullptr, nullptr), CIOConfiguration(6, 6, "Surround", nullptr, nullptr),
            CIOConfiguration(7, 7, "Surround", nullptr, nullptr), CIOConfiguration(8, 8, "Surround", nullptr, nullptr),
            CIOConfiguration(1, 2, "M2S", nullptr, nullptr),
        };
        const Orvex::Audio::DSP::IIOConfiguration* list[9];
        for (int i = 0; i < 9; ++i)
            list[i] = &configurations[i];
        return Orvex::Audio::DSP::CProcessInfo(9, list, 1);
    }();
    return &builtIn;
}

const Orvex::Audio::DSP::ParamInfos& CHalvaneFilter::GetPrivateOutputParamsInfos() const
{
    // The pointer is still null while the constructor loads the default script, since the private
    // outputs are declared later. A caller then gets an empty collection, not a null reference.
    // The output strings below work the same way.
    static const ParamInfoCollection none;
    return m_privateOutputInfos != nullptr ? *m_privateOutputInfos : none;
}

const Orvex::Audio::DSP::StringInfos& CHalvaneFilter::GetOutputStringsInfos() const
{
    static const StringInfoCollection none;
    return m_outputStringInfos != nullptr ? *m_outputStringInfos : none;
}

const Orvex::Containers::IConstValueVector<double>& CHalvaneFilter::GetOutputParamsValues() const
{
    return m_outputValues;
}

const Orvex::Containers::IConstValueVector<double>& CHalvaneFilter::GetPrivateOutputParamsValues() const
{
    return m_privateOutputValues;
}

const Orvex::Containers::IConstValueVector<const char*>& CHalvaneFilter::GetOutputStringsValues() const
{
    return m_outputStringValues;
}

Orvex::Audio::DSP::ChangedFlags& CHalvaneFilter::GetOutputStringsChanged()
{
    return m_outputStringsDirty;
}

CHalvaneFilter::ScriptSlots CHalvaneFilter::GetScriptSlots() const
{
    ScriptSlots slots;
    // Counts what the collections hold at the moment, without the reserved parameters and the
    // script file string. Before the declarations they may hold less than is subtracted: an empty
    // string collection would give -1, which becomes 0. The output strings have a fixed count.
    slots.params = std::max(0, GetInputParamsInfos().GetCount() - m_reservedParamsCount);
    slots.outParams = GetOutputParamsInfos().GetCount();
    slots.strings = std::max(0, GetInputStringsInfos().GetCount() - 1);
    slots.outStrings = kOutputStringsCount;
    return slots;
}

// An index outside the range reads as 0, and the setter below ignores one, so callers need no
// check of their own. A real value of 0 cannot be told from a bad index here.
double CHalvaneFilter::GetRawParamValue(std::int32_t index) const
{
    return index >= 0 && index < GetRawParamsCount() ? m_rawParamValues[static_cast<std::size_t>(index)] : 0.0;
}

void CHalvaneFilter::SetRawParamValue(std::int32_t index, double value)
{
    if (index >= 0 && index < GetRawParamsCount())
        m_rawParamValues[static_cast<std::size_t>(index)] = value;
}

// ---------------------------------------------------------------------------
// Worker

void CHalvaneFilter::RunOnWorker(Orvex::Core::ICommand& command)
{
    // Holding the mutex through the call means that commands from different threads reach the
    // worker one after the other. Invoke returns when the command has finished, so the command may
    // live on the caller's stack.
    std::lock_guard<CTryFirstMutex> guard(m_handOver);
    m_worker->Invoke(&command, false);
}

void CHalvaneFilter::WaitForWorker()
{
    // A default-made command has nothing to do. Its completion shows that whatever was queued
    // before it has ended.
    Orvex::Core::TCommand<CHalvaneFilter> idle;
    RunOnWorker(idle);
}

void CHalvaneFilter::RunGuarded(Orvex::Core::ICommand& command)
{
    std::lock_guard<CTryFirstMutex> guard(m_handOver);
    // A load still running on the worker may be replacing the implementation:
    // wait for it before looking at it.
    Orvex::Core::TCommand<CHalvaneFilter> idle;
    m_worker->Invoke(&idle, false);
    // Code of the script engine has to run on the worker, other implementations run directly on
    // the calling thread. The mutex is still held while the command runs, so a load cannot replace
    // the implementation under it. A null implementation also takes the direct way, so the command
    // must cope with that.
    if (m_scriptImpl != nullptr && m_scriptImpl->IsScriptEngineCode())
        m_worker->Invoke(&command, false);
    else
        command.Execute();
}

void CHalvaneFilter::RequestLoad(const char* path, bool wait)
{
    std::lock_guard<CTryFirstMutex> guard(m_handOver);
    // An empty command waits for whatever the worker is still running.
    Orvex::Core::TCommand<CHalvaneFilter> idle;
    m_worker->Invoke(&idle, false);
    // Path and flags change only while the worker is idle and the mutex is held, so a running load
    // never sees them half replaced. A null path is stored as an empty one.
    m_currentScriptPath.Assign(path != nullptr ? path : "");
    m_initialized.store(false);
    m_layoutStale.store(false);
    // Set before the command is handed over, so that LockForCopy sees a load as running from the
    // moment the worker may start on it.
    m_loading.store(true);
    // Without waiting, the call returns while the load is still to run. That is why the load
    // command is a member: one on the stack, like the empty command above, would be gone before
    // the worker got to it.
    if (wait)
        m_worker->Invoke(&m_loadCommand, false);
    else
        m_worker->InvokeAsync(&m_loadCommand, false);
}

void CHalvaneFilter::DeleteScriptImpl()
{
    // Cleared before the implementation is destroyed, so that the pointer does not outlast it. The
    // destructor has this run on the worker through m_deleteImplCommand.
    m_engineScript = nullptr;
    m_scriptImpl.reset();
}

} // namespace PluginsFilters
