/*
 * Loads VST 2 modules, creates effects from them and answers the calls those effects make to the
 * host. Creation goes from load check to module, entry point, count check and adapter, and each
 * failure undoes the steps before it. The adapter stores its own address in the effect's resvd1,
 * which is how the static callback finds it again; until the adapter is marked ready, the callback
 * gives fixed answers. Saved state is either one opaque chunk or one value per parameter, as the
 * effect's flags say. A separate iterator lists the plug-ins inside a shell module.
 */
#include "Orvex/Audio/VSTHost/CVSTPluginAdapter.h"

#include "Orvex/Audio/VSTHost/VSTChunk.h"
#include "Orvex/Audio/VSTHost/VSTHostSettings.h"
#include "Orvex/Audio/VSTHost/VSTInputBounds.h"
#include "Orvex/Audio/VSTHost/VSTLoadCheck.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"
#include "Orvex/System/CCriticalSection.h"
#include "Platform/OS/PluginModule.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Orvex::Audio::VSTHost
{

namespace
{

// Holds a requested ID only while CallVstEntry runs and is 0 otherwise. It is global because an
// effect may ask for it before its AEffect exists, when no adapter could supply it.
std::atomic<std::int32_t> g_currentShellID{0};

// Serialises entry calls, so two threads creating shell plug-ins cannot overwrite each other's
// requested ID. The static is built on first use.
System::CCriticalSection& GetPluginEntryLock()
{
    static System::CCriticalSection lock;
    return lock;
}

VstIntPtr DispatchVstEffect(AEffect* effect, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                            void* ptr = nullptr, float opt = 0.0F)
{
    return effect->dispatcher != nullptr ? effect->dispatcher(effect, opcode, index, value, ptr, opt) : 0;
}

// Why a loaded module gives no effect, for Platform::OS::GetLastErrorText.
constexpr const char kNoVstEntryText[] = "exports neither VSTPluginMain nor main";
constexpr const char kNoVstEffectText[] = "created no effect";

// Tries the current entry name first and the older "main" second; null when the module exports
// neither.
VstPluginMainProc FindVstEntry(void* module)
{
    void* entry = Platform::OS::FindPluginSymbol(module, "VSTPluginMain");
    if (entry == nullptr)
        entry = Platform::OS::FindPluginSymbol(module, "main");
    return reinterpret_cast<VstPluginMainProc>(entry);
}

// The entry point under the process-wide lock, with the shell ID that
// audioMasterCurrentId answers meanwhile.
AEffect* CallVstEntry(VstPluginMainProc entry, std::int32_t shellID)
{
    System::CCriticalSection& lock = GetPluginEntryLock();
    lock.Lock();
    // Must be stored before the entry call, since a shell reads it from inside that call to choose
    // which plug-in to build.
    g_currentShellID.store(shellID);
    AEffect* effect = entry(&VSTHostCallback);
    g_currentShellID.store(0);
    lock.Unlock();
    return effect;
}

// Cuts the folder and the last extension: "/fx/Echo.v2.so" gives "Echo.v2". A name whose only dot
// comes first, such as ".so", is kept whole, so the result does not become empty.
std::string VstFileNameWithoutExtension(const char* path)
{
    std::string name = path;
    const std::size_t slash = name.find_last_of('/');
    if (slash != std::string::npos)
        name = name.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        name = name.substr(0, dot);
    return name;
}

// The first count beyond the host's bounds as the refusal's text; empty
// when every count is sound.
std::string DescribeAbsurdVstCounts(const AEffect* effect)
{
    // Both ends of each range are tested, because the counts are signed and come from the effect:
    // -1 inputs gives "reports -1 input channels". Zero and the limit itself are accepted.
    const VSTHostSettings& settings = GetVSTHostSettings();
    char text[128] = {};
    if (effect->numInputs < 0 || effect->numInputs > settings.maxChannels)
        std::snprintf(text, sizeof(text), "reports %d input channels", effect->numInputs);
    else if (effect->numOutputs < 0 || effect->numOutputs > settings.maxChannels)
        std::snprintf(text, sizeof(text), "reports %d output channels", effect->numOutputs);
    else if (effect->numParams < 0 || effect->numParams > settings.maxParameters)
        std::snprintf(text, sizeof(text), "reports %d parameters", effect->numParams);
    else if (effect->numPrograms < 0 || effect->numPrograms > settings.maxPrograms)
        std::snprintf(text, sizeof(text), "reports %d programs", effect->numPrograms);
    return text;
}

// Writes up to 64 bytes, 63 characters and a terminator, so the effect's buffer must hold at least
// that many. A null target is skipped.
void CopyVstHostText(void* ptr, const char* text)
{
    if (ptr == nullptr)
        return;
    auto* out = static_cast<char*>(ptr);
    std::strncpy(out, text, 63);
    out[63] = '\0';
}

} // namespace

// The returned data pointer is the effect's own memory, neither copied nor freed here. Use it
// before calling the effect again, as the effect may then reuse or release it.
VSTChunk GetVSTChunk(AEffect* effect, VstInt32 index)
{
    VSTChunk chunk;
    void* data = nullptr;
    const VstIntPtr size = DispatchVstEffect(effect, effGetChunk, index, 0, &data);
    chunk.size = static_cast<std::int64_t>(size);
    chunk.data = static_cast<const unsigned char*>(data);
    // An empty chunk is valid even without a pointer, but a positive size with null data is not. A
    // negative size or one above the host's limit is refused too, so check valid before reading
    // data.
    chunk.valid = size >= 0 && chunk.size <= GetVSTHostSettings().maxChunkBytes && (size == 0 || data != nullptr);
    return chunk;
}

// ---------------------------------------------------------------------------
// CVSTPreset

const char* CVSTPreset::GetName() const
{
    // The name is fetched from the effect on every call into a member buffer, so a returned
    // pointer shows the new text after the next call. An effect that does not answer leaves an
    // empty string.
    std::memset(m_name, 0, sizeof(m_name));
    DispatchVstEffect(m_effect, effGetProgramNameIndexed, m_index, 0, m_name);
    m_name[sizeof(m_name) - 1] = '\0';
    return m_name;
}

bool CVSTPreset::Load()
{
    // Programs run from 0 to numPrograms - 1; with 8 programs, index 8 is refused without calling
    // the effect.
    if (m_index < 0 || m_index >= m_effect->numPrograms)
        return false;
    DispatchVstEffect(m_effect, effSetProgram, 0, m_index);
    return true;
}

// ---------------------------------------------------------------------------
// CVSTPluginAdapter

CVSTPluginAdapter::CVSTPluginAdapter(void* module, AEffect* effect, const char* fallbackName)
    : m_productInfo(nullptr, nullptr, nullptr, nullptr, nullptr, DSP::kFilterCategoryUndefined),
      m_module(module),
      m_effect(effect)
{
    // Set before effOpen, so callbacks the effect makes while opening already find this adapter.
    // They still get the not-ready answers, because no processor exists yet.
    effect->resvd1 = reinterpret_cast<VstIntPtr>(this);
    effect->resvd2 = 0;
    DispatchVstEffect(effect, effOpen);
    // Counts may be set in effOpen: they size the host's buffers, so they
    // are checked again before anything is built over them.
    m_refusal = DescribeAbsurdVstCounts(effect);
    // A refused adapter has no processor, editor or presets and must only be asked for its refusal
    // and deleted. The destructor still closes the effect and frees the module.
    if (!m_refusal.empty())
        return;
    m_processor = std::make_unique<CVSTAudioProcessor>(effect, &VSTHostCallback);
    m_presetFile = std::make_unique<CVSTPresetFile>(effect);
    // From here the callback may reach the processor from any thread. The release store makes the
    // finished objects visible to a thread that sees the flag.
    m_ready.store(true, std::memory_order_release);

    VSTTextBuffer text;
    text.Ask(effect, effGetEffectName);
    // The file name passed as fallback is used only when the effect reports no name.
    m_productInfo.SetName(text.IsEmpty() && fallbackName != nullptr ? fallbackName : text.text);
    text.Ask(effect, effGetVendorString);
    m_productInfo.SetManufacturer(text.text);
    m_productInfo.SetCopyright(text.text);
    text.Ask(effect, effGetProductString);
    m_productInfo.SetComment(text.text);
    // Kept when the effect reports a category not listed in the switch.
    std::int32_t category = 14;
    switch (DispatchVstEffect(effect, effGetPlugCategory))
    {
    case kPlugCategUnknown:
        category = 13;
        break;
    case kPlugCategEffect:
        category = 0;
        break;
    case kPlugCategSynth:
        category = 1;
        break;
    case kPlugCategAnalysis:
        category = 3;
        break;
    case kPlugCategMastering:
        category = 4;
        break;
    case kPlugCategRoomFx:
        category = 9;
        break;
    case kPlugCategGenerator:
        category = 12;
        break;
    default:
        break;
    }
    // The synth flag overrides the reported category: an effect that answers kPlugCategEffect but
    // has the flag ends as 1, not 0.
    if ((effect->flags & effFlagsIsSynth) != 0)
        category = 1;
    m_productInfo.SetCategory(category);
    if ((effect->flags & effFlagsHasEditor) != 0)
        m_editor = std::make_unique<CVSTEditorAdapter>(effect);
    for (std::int32_t i = 0; i < effect->numPrograms; ++i)
        m_presets.items.emplace_back(i, effect);
}

CVSTPluginAdapter::~CVSTPluginAdapter()
{
    // The editor goes first, because closing it sends effEditClose and that needs an effect that
    // is still open.
    m_editor.reset();
    // Callbacks made during effClose must no longer reach the processor, so the ready flag and the
    // back pointer are cleared before it.
    m_ready.store(false, std::memory_order_release);
    m_effect->resvd1 = 0;
    DispatchVstEffect(m_effect, effClose);
    // Last of these steps, since the effect's dispatcher is code inside the module.
    Platform::OS::FreePluginModule(m_module);
}

bool CVSTPluginAdapter::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    bool written = stream.WriteInt("version", 2);
    // The write stands left of the && so that it still runs after an earlier failure; the result
    // stays false once any step has failed.
    written = stream.WriteBool("bypassed", m_processor->IsBypassed()) && written;
    written = stream.WriteInt("uniqueID", m_effect->uniqueID) && written;
    if ((m_effect->flags & effFlagsProgramChunks) != 0)
    {
        // Index 0 asks for the whole bank, not just the current program. An invalid chunk is not
        // written and makes the result false, but the remaining entries still follow.
        const VSTChunk chunk = GetVSTChunk(m_effect, 0);
        written = chunk.valid && stream.WriteBytes("chunk", chunk.data, static_cast<std::size_t>(chunk.size)) && written;
    }
    else
    {
        CVSTHostParamsAdapter& parameters = m_processor->GetParamsAdapter();
        for (std::int32_t i = 0; i < parameters.GetCount(); ++i)
        {
            // Keys follow the parameter index, "p0", "p1" and so on, and DeSerializeFrom builds
            // the same ones. A plug-in that reorders its parameters would therefore read values
            // into the wrong places.
            const std::string name = "p" + std::to_string(i);
            written = stream.WriteDouble(name.c_str(), parameters.Find(i)->GetValue()) && written;
        }
    }
    written = stream.WriteInt("programNumber", static_cast<std::int32_t>(DispatchVstEffect(m_effect, effGetProgram))) &&
              written;
    VSTTextBuffer name;
    name.Ask(m_effect, effGetProgramName);
    written = stream.WriteString("programName", name.text) && written;
    return written;
}

bool CVSTPluginAdapter::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    // An incremental stream may omit the version and then keeps the one read earlier. A full
    // stream without it counts as version 1, which passes chunk index 1 and skips the program
    // number and name.
    const bool incremental = stream.IsIncremental();
    std::int32_t version = 0;
    if (stream.ReadInt("version", version))
        m_stateVersion = version;
    else if (!incremental)
        m_stateVersion = 1;
    bool bypassed = false;
    const bool hasBypassed = stream.ReadBool("bypassed", bypassed);
    if (hasBypassed)
        m_processor->SetBypass(bypassed);
    std::int32_t id = 0;
    const bool hasID = stream.ReadInt("uniqueID", id);
    // A state of another plug-in is never applied.
    if (hasID && id != m_effect->uniqueID)
        return false;
    const bool chunks = (m_effect->flags & effFlagsProgramChunks) != 0;
    bool hasChunk = false;
    if (chunks)
    {
        unsigned char* data = nullptr;
        std::size_t size = 0;
        hasChunk = stream.ReadBytes("chunk", data, size);
        // Takes over the array from ReadBytes, so it is freed at the end of this block on every
        // path, after the effect has been given it.
        std::unique_ptr<unsigned char[]> owned(hasChunk ? data : nullptr);
        if (hasChunk && size > 0 && size <= static_cast<std::uint64_t>(GetVSTHostSettings().maxChunkBytes))
            DispatchVstEffect(m_effect, effSetChunk, m_stateVersion == 1 ? 1 : 0, static_cast<VstIntPtr>(size),
                              owned.get());
    }
    // Applied after the chunk, so the stored program number and name act on the restored bank.
    if (m_stateVersion >= 2)
    {
        // A program the effect does not have is skipped, as CVSTPreset does.
        std::int32_t program = 0;
        if (stream.ReadInt("programNumber", program) && IsVstProgramOfEffect(m_effect, program))
            DispatchVstEffect(m_effect, effSetProgram, 0, program);
        char* name = nullptr;
        if (stream.ReadString("programName", name))
        {
            std::unique_ptr<char[]> owned(name);
            VSTProgramName copy(owned.get(), std::strlen(owned.get()));
            DispatchVstEffect(m_effect, effSetProgramName, 0, 0, copy.text);
        }
    }
    if (!chunks)
    {
        CVSTHostParamsAdapter& parameters = m_processor->GetParamsAdapter();
        for (std::int32_t i = 0; i < parameters.GetCount(); ++i)
        {
            CVSTHostParamAdapter* parameter = parameters.Find(i);
            const std::string key = "p" + std::to_string(i);
            double value = parameter->GetInfo().GetDefault();
            stream.ReadDouble(key.c_str(), value);
            float bounded = 0.0F;
            // A value the bounding refuses leaves the parameter as it is. An accepted one goes
            // through SetValue, so listeners hear of the change.
            if (BoundVstParameterValue(value, bounded))
                parameter->SetValue(bounded);
        }
    }
    // A full state counts as complete only with the bypass flag, the ID and, for a chunk effect,
    // the chunk. Missing parameter or program entries do not make it fail. An incremental state
    // that gets this far succeeds whatever it holds.
    return (hasBypassed && hasID && (!chunks || hasChunk)) || incremental;
}

// ---------------------------------------------------------------------------
// CVSTShellIterator

void CVSTPluginAdapter::CVSTShellIterator::First()
{
    // An ID of -1 marks that there is no current entry, so the early returns below leave the
    // iterator at its end.
    m_id = -1;
    if (m_module == nullptr)
    {
        // Runs only when the module has to be loaded; a later First reuses the loaded module and
        // just creates a new effect.
        if (!PassVSTLoadCheck(m_path.c_str(), 0, true))
            return;
        m_module = Platform::OS::LoadPluginModule(m_path.c_str());
        if (m_module == nullptr)
            return;
    }
    // Freeing the module clears the thread's last failure: the reason is
    // given after it.
    const VstPluginMainProc entry = FindVstEntry(m_module);
    if (entry == nullptr)
    {
        SetDone();
        Platform::OS::SetLastErrorText(kNoVstEntryText);
        return;
    }
    // A shell's listing is a cursor that cannot be rewound: starting again
    // takes a new effect, or a second walk would miss the first entries.
    if (m_effect != nullptr)
    {
        DispatchVstEffect(m_effect, effClose);
        m_effect = nullptr;
    }
    m_effect = CallVstEntry(entry, 0);
    if (m_effect == nullptr)
    {
        SetDone();
        Platform::OS::SetLastErrorText(kNoVstEffectText);
        return;
    }
    // No adapter answers for the listing's effect.
    m_effect->resvd1 = 0;
    m_effect->resvd2 = 0;
    // A shell is not opened: its effect stays alive as the listing cursor and Next asks it for one
    // entry at a time.
    m_shell = DispatchVstEffect(m_effect, effGetPlugCategory) == kPlugCategShell;
    if (m_shell)
    {
        Next();
        return;
    }
    // An ordinary plug-in is a list of one entry with ID 0. It is opened only to read its name and
    // closed at once; the null effect then makes Next end the list.
    DispatchVstEffect(m_effect, effOpen);
    VSTTextBuffer name;
    name.Ask(m_effect, effGetEffectName);
    m_name = name.IsEmpty() ? VstFileNameWithoutExtension(m_path.c_str()) : name.text;
    m_id = 0;
    DispatchVstEffect(m_effect, effClose);
    m_effect = nullptr;
}

// Moves to the shell's next entry, and also fetches the first one for First. Once the list has
// ended, m_name still holds the last name, so test the ID and not the name.
void CVSTPluginAdapter::CVSTShellIterator::Next()
{
    if (!m_shell || m_effect == nullptr)
    {
        m_id = -1;
        return;
    }
    VSTTextBuffer name;
    const VstIntPtr id = name.Ask(m_effect, effShellGetNextPlugin);
    // A shell answers 0 when it has no more plug-ins, so 0 is an end mark here and not an entry.
    if (id == 0)
    {
        m_id = -1;
        return;
    }
    m_id = static_cast<std::int32_t>(id);
    m_name = name.text;
}

// Releases everything and ends the walk; it may be called repeatedly. The effect is closed before
// its module is freed, because effClose runs code in that module.
void CVSTPluginAdapter::CVSTShellIterator::SetDone()
{
    if (m_effect != nullptr)
    {
        DispatchVstEffect(m_effect, effClose);
        m_effect = nullptr;
    }
    if (m_module != nullptr)
    {
        Platform::OS::FreePluginModule(m_module);
        m_module = nullptr;
    }
    m_id = -1;
}

// ---------------------------------------------------------------------------
// Creation and the host callback

CVSTPluginAdapter* CreateVSTPluginAdapter(const char* path, std::int32_t shellID)
{
    if (path == nullptr)
    {
        Platform::OS::SetLastErrorText("no path");
        return nullptr;
    }
    if (!PassVSTLoadCheck(path, shellID, false))
        return nullptr;
    void* module = Platform::OS::LoadPluginModule(path);
    if (module == nullptr)
        return nullptr;
    const VstPluginMainProc entry = FindVstEntry(module);
    if (entry == nullptr)
    {
        // Freed before the error text is set, since freeing would clear the text.
        Platform::OS::FreePluginModule(module);
        Platform::OS::SetLastErrorText(kNoVstEntryText);
        return nullptr;
    }
    AEffect* effect = CallVstEntry(entry, shellID);
    if (effect == nullptr)
    {
        Platform::OS::FreePluginModule(module);
        Platform::OS::SetLastErrorText(kNoVstEffectText);
        return nullptr;
    }
    // Checked once before effOpen, so that an effect with impossible counts is not opened at all;
    // the adapter's constructor checks again afterwards.
    std::string refusal = DescribeAbsurdVstCounts(effect);
    if (!refusal.empty())
    {
        DispatchVstEffect(effect, effClose);
        Platform::OS::FreePluginModule(module);
        Platform::OS::SetLastErrorText(refusal.c_str());
        return nullptr;
    }
    // From here the adapter owns module and effect, and deleting it closes the one and frees the
    // other. Doing either here as well would release them twice.
    auto* adapter = new CVSTPluginAdapter(module, effect, VstFileNameWithoutExtension(path).c_str());
    if (!adapter->GetRefusal().empty())
    {
        // Copied before the delete, because the text belongs to the adapter, and set as the error
        // only after it, because the delete frees the module.
        refusal = adapter->GetRefusal();
        delete adapter;
        Platform::OS::SetLastErrorText(refusal.c_str());
        return nullptr;
    }
    // Clears an earlier failure's text, so success leaves no stale reason behind.
    Platform::OS::SetLastErrorText(nullptr);
    return adapter;
}

// Creates the plug-in in full, compares its own ID with the requested one and destroys it again on
// return. This catches a shell that answers a request with a different plug-in.
bool ProbeVSTPluginID(const char* path, std::int32_t shellID)
{
    std::unique_ptr<CVSTPluginAdapter> adapter(CreateVSTPluginAdapter(path, shellID));
    return adapter != nullptr && adapter->GetUniqueID() == shellID;
}

VstIntPtr VSTHostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float)
{
    // Null for effects without an adapter, such as the iterator's, whose resvd1 is set to 0. Every
    // use of the processor or editor below depends on ready.
    CVSTPluginAdapter* adapter = effect != nullptr ? reinterpret_cast<CVSTPluginAdapter*>(effect->resvd1) : nullptr;
    const bool ready = adapter != nullptr && adapter->IsReady();
    switch (opcode)
    {
    case audioMasterAutomate:
        // Find returns null for an index outside the list, so a bad index from the effect is
        // ignored.
        if (ready)
            if (CVSTHostParamAdapter* parameter = adapter->GetVSTProcessor().GetParamsAdapter().Find(index))
                parameter->OnAutomate();
        return 0;
    case audioMasterVersion:
        return kVstVersion;
    case audioMasterCurrentId:
        return g_currentShellID.load();
    case audioMasterGetTime:
        return ready ? reinterpret_cast<VstIntPtr>(adapter->GetVSTProcessor().GetTimeInfo()) : 0;
    case audioMasterProcessEvents:
        return ready && adapter->GetVSTProcessor().ReceiveEvents(static_cast<const VstEvents*>(ptr)) ? 1 : 0;
    // The index carries the width and the value the height. The answer is 1 even when there is no
    // editor to resize.
    case audioMasterSizeWindow:
        if (ready && adapter->GetEditorAdapter() != nullptr)
            adapter->GetEditorAdapter()->SetSizeFromPlugin(index, static_cast<std::int32_t>(value));
        return 1;
    case audioMasterGetSampleRate:
        // Fixed fallbacks, 44100 here and 512 for the block size below, serve effects that ask
        // while they are still opening.
        return ready ? static_cast<VstIntPtr>(adapter->GetVSTProcessor().GetSampleRate()) : 44100;
    case audioMasterGetBlockSize:
        return ready ? std::max(adapter->GetVSTProcessor().GetMaxBlockSize(), 0) : 512;
    case audioMasterGetVendorString:
        CopyVstHostText(ptr, "Tollan Audio");
        return ptr != nullptr ? 1 : 0;
    case audioMasterGetProductString:
        CopyVstHostText(ptr, "Tollan's VST Host");
        return ptr != nullptr ? 1 : 0;
    case audioMasterGetVendorVersion:
        return 1000;
    case audioMasterCanDo:
    {
        if (ptr == nullptr)
            return 0;
        const char* text = static_cast<const char*>(ptr);
        if (std::strcmp(text, "sizeWindow") == 0)
        {
            // Merely asking about "sizeWindow" is taken as a sign that the effect will request its
            // own sizes, so the idle poll of its rectangle stops.
            if (ready && adapter->GetEditorAdapter() != nullptr)
                adapter->GetEditorAdapter()->StopPolling();
            return 1;
        }
        static const char* const kHostCanDo[] = {"sendVstEvents",    "sendVstMidiEvent", "receiveVstMidiEvent",
                                                 "receiveVstEvents", "shellCategory",    "sendVstTimeInfo"};
        // Matches whole strings, case included; any other capability is answered with 0.
        for (const char* can : kHostCanDo)
            if (std::strcmp(text, can) == 0)
                return 1;
        return 0;
    }
    case audioMasterGetLanguage:
        return kVstLangEnglish;
    case audioMasterBeginEdit:
        if (ready)
            if (CVSTHostParamAdapter* parameter = adapter->GetVSTProcessor().GetParamsAdapter().Find(index))
                parameter->OnBeginEdit();
        return 0;
    case audioMasterEndEdit:
        if (ready)
            if (CVSTHostParamAdapter* parameter = adapter->GetVSTProcessor().GetParamsAdapter().Find(index))
                parameter->OnEndEdit();
        return 0;
    default:
        return 0;
    }
}

} // namespace Orvex::Audio::VSTHost
