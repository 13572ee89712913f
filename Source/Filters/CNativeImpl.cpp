/*
 * Runs a native module as the script of a filter: loads it from a temporary copy, exchanges data
 * through its exported variables and calls its exported functions. Load writes the host's values,
 * calls the module's initialize, then looks up functions, texts and arrays. The lock m_calls lets
 * one thread at a time into the module. Updates and resets that find it taken leave a bit in
 * m_pending, and the next CallGuard that gets in does that work first. Sample and block processing
 * skip the module rather than wait, while loading, destruction and the output getters do wait.
 */
#include "Filters/CNativeImpl.h"

#include "Filters/DeclarationRange.h"

#include "Orvex/Audio/DSP/FilterProcessData.h"
#include "Orvex/Audio/DSP/IAudioStream.h"
#include "Orvex/Audio/DSP/ITransportInfo.h"
#include "Orvex/Audio/MIDI/CMIDIEvent.h"
#include "Orvex/Audio/MIDI/IConstMIDIEvent.h"
#include "Orvex/Audio/MIDI/IMIDITarget.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/System/TempNames.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace PluginsFilters
{

namespace
{

// Events each MIDI queue can hold; the storage is allocated once at load and does not grow.
constexpr std::uint32_t kMidiQueueCapacity = 2048;
// Characters reserved per input string, so that later assignments up to this length need no
// allocation.
constexpr std::size_t kInputStringCapacity = 512;
constexpr int kErrorMessage = 0;
constexpr int kInfoMessage = 2;

// Zero and denormals go out as 0; infinities and NaNs are the module's to
// keep (a module may mean them).
float FlushDenormal(double value)
{
    const float sample = static_cast<float>(value);
    // The mask selects the exponent bits, which are all zero just for zero and denormals. Testing
    // after the narrowing matters: 1e-40 is a normal double but a denormal float, and goes out as
    // 0. Negative zero becomes plain 0 as well.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &sample, sizeof(bits));
    return (bits & 0x7f800000u) == 0 ? 0.0f : sample;
}

// Element i of an exported text array: null when the array or the element
// is missing, "" for a null text.
const char* TextAt(const StringArray* array, std::int32_t i)
{
    // A negative index is not tested, so callers must count up from 0.
    if (array == nullptr || array->data == nullptr || i >= array->length)
        return nullptr;
    const char* text = array->data[i];
    return text != nullptr ? text : "";
}

// Null stands for a missing export, a null data pointer and an index out of range alike, so
// callers need a single test. For a StringArray the result points to the text pointer, which may
// itself be null.
template <typename TArray>
auto ElementAt(const TArray* array, std::int32_t i) -> const std::remove_pointer_t<decltype(array->data)>*
{
    if (array == nullptr || array->data == nullptr || i < 0 || i >= array->length)
        return nullptr;
    return &array->data[i];
}

void AssignIndexedName(Orvex::Core::CCharString& target, const char* text, char prefix, std::int32_t index)
{
    if (text != nullptr)
    {
        target.Assign(text);
        return;
    }
    // Sixteen bytes are enough: prefix, space, at most 11 characters of a 32-bit number and the
    // NUL make 14. Prefix 'C' with index 3 gives "C 3". A null element within the array arrives as
    // "" from TextAt and so does not get this fallback.
    char fallback[16];
    std::snprintf(fallback, sizeof(fallback), "%c %d", prefix, static_cast<int>(index));
    target.Assign(fallback);
}

} // namespace

// Holds the call lock for one call when it was free, after making the work
// that earlier calls had to leave.
class CHalvaneFilter::CNativeImpl::CallGuard
{
public:
    // Work left behind by a refused call is not done by the thread that held the lock, but by the
    // next guard that gets in. The relaxed load is merely a quick test; the exchange in RunPending
    // provides the ordering.
    explicit CallGuard(CNativeImpl& impl) : m_impl(impl), m_entered(impl.m_calls.try_lock())
    {
        if (m_entered && m_impl.m_pending.load(std::memory_order_relaxed) != 0)
            m_impl.RunPending();
    }
    ~CallGuard()
    {
        // Unlocking a mutex that this thread does not hold is undefined, hence the test.
        if (m_entered)
            m_impl.m_calls.unlock();
    }
    CallGuard(const CallGuard&) = delete;
    CallGuard& operator=(const CallGuard&) = delete;

    bool Entered() const { return m_entered; }

private:
    CNativeImpl& m_impl;
    const bool m_entered;
};

CHalvaneFilter::CNativeImpl::CNativeImpl(ScriptMetadata& metadata) : m_metadata(metadata) {}

CHalvaneFilter::CNativeImpl::~CNativeImpl()
{
    // Waits for a thread still inside the module.
    std::lock_guard<std::mutex> guard(m_calls);
    // Must come before Unload, while the module's code is still mapped. The pointer is set only
    // after a successful initialize, so a module that refused to start is not asked to shut down.
    if (m_shutdown != nullptr)
        m_shutdown();
    // These pointers all lead into the module's code or data, which go away with Unload.
    m_processSample = nullptr;
    m_processBlock = nullptr;
    m_reset = nullptr;
    m_updateInputParameters = nullptr;
    m_updateForBlock = nullptr;
    m_computeOutputData = nullptr;
    m_getTailSize = nullptr;
    m_getLatency = nullptr;
    m_wantSilence = nullptr;
    m_shutdown = nullptr;
    m_inputParameters = m_outputParameters = nullptr;
    m_inputStrings = m_outputStrings = nullptr;
    m_outputStringsMaxLengths = nullptr;
    m_module.Unload();
}

// The cast cannot check anything, so T must match the module's own declaration. For a function T
// is the function pointer type; for a variable it is a pointer to that variable. Callers take null
// as "not exported".
template <typename T>
T CHalvaneFilter::CNativeImpl::FindExport(const char* name) const
{
    return reinterpret_cast<T>(m_module.FindSymbol(name));
}

// Writes into the module's own variable and skips one it does not export. Callers name T
// explicitly because it fixes how many bytes are written.
template <typename T>
void CHalvaneFilter::CNativeImpl::SetExport(const char* name, const T& value) const
{
    if (T* variable = FindExport<T*>(name))
        *variable = value;
}

// Inputs and outputs share one set of channel buffers, so the larger side counts: 2 inputs with 2
// auxiliary inputs against 2 outputs give 4.
std::int32_t CHalvaneFilter::CNativeImpl::ChannelCount() const
{
    return static_cast<std::int32_t>(std::max(m_metadata.audioInputsCount + m_metadata.auxAudioInputsCount,
                                              m_metadata.audioOutputsCount + m_metadata.auxAudioOutputsCount));
}

bool CHalvaneFilter::CNativeImpl::Load(const char* path, Orvex::Core::IMessageLog& log)
{
    std::lock_guard<std::mutex> guard(m_calls);
    // Stored before the module can run, because initialize may already print through HostPrint.
    // HostPrint goes on using it later, so the log must outlive this object.
    m_log = &log;
    char* copyPath = nullptr;
    if (!Orvex::System::MakeTempFileName("Hlv", &copyPath))
        return false;
    const std::string copy(copyPath);
    // The path was allocated for the caller, so it is released here once it has been copied.
    delete[] copyPath;
    const Platform::OS::ModuleCopy::LoadResult loaded = m_module.Load(path, copy.c_str());
    // A failed copy returns before the array lookup and without a message of its own, whereas a
    // module that fails to load is logged below and carries on to LookUpArrays.
    if (loaded == Platform::OS::ModuleCopy::LoadResult::CopyFailed)
        return false;
    bool ok = loaded == Platform::OS::ModuleCopy::LoadResult::Loaded;
    if (!ok)
    {
        log.LogMessage(kErrorMessage, "Error: Failed to load module:", 0);
        if (!m_module.GetErrorText().empty())
            log.LogMessage(kErrorMessage, m_module.GetErrorText().c_str(), 0);
    }
    else
    {
        // Has to precede initialize, so that the module can already use the sample rate, the
        // channel counts and hostPrint there.
        WriteHostValues();
        // The export is optional: a module without it counts as initialized, and only an explicit
        // false is an error.
        if (auto initialize = FindExport<bool (*)()>("initialize"); initialize != nullptr && !initialize())
        {
            log.LogMessage(kErrorMessage, "'initialize' function returned false", 0);
            ok = false;
        }
        else
        {
            // Comes before LookUpArrays, which allocates the block parameter values only when
            // m_processBlock has been found.
            LookUpEntryPoints();
            ReadTexts();
        }
    }
    // Runs after a failed load or initialize too, so the declarations get at least their fallback
    // names.
    LookUpArrays();
    return ok;
}

void CHalvaneFilter::CNativeImpl::WriteHostValues()
{
    SetExport<std::int32_t>("audioInputsCount", static_cast<std::int32_t>(m_metadata.audioInputsCount));
    SetExport<std::int32_t>("auxAudioInputsCount", static_cast<std::int32_t>(m_metadata.auxAudioInputsCount));
    SetExport<std::int32_t>("audioOutputsCount", static_cast<std::int32_t>(m_metadata.audioOutputsCount));
    SetExport<std::int32_t>("auxAudioOutputsCount", static_cast<std::int32_t>(m_metadata.auxAudioOutputsCount));
    SetExport<std::int32_t>("maxBlockSize", m_metadata.maxBlockSize);
    SetExport<double>("sampleRate", m_metadata.sampleRate);
    // Only the pointers are handed over, so the texts in the metadata must stay in place for as
    // long as the module reads them.
    SetExport<const char*>("scriptFilePath", m_metadata.scriptFilePath.GetString());
    SetExport<const char*>("scriptDataPath", m_metadata.scriptDataPath.GetString());
    SetExport<const char*>("userDocumentsPath", m_metadata.userDocumentsPath.GetString());
    // The module passes this value back as the first argument of hostPrint, where HostPrint casts
    // it to CNativeImpl again; both ends must agree on the type.
    SetExport<void*>("host", static_cast<void*>(this));
    SetExport<HalvaneHostPrint>("hostPrint", &CNativeImpl::HostPrint);
}

void CHalvaneFilter::CNativeImpl::LookUpEntryPoints()
{
    const auto channels = static_cast<std::size_t>(ChannelCount());
    // Per-sample processing takes precedence: processBlock is looked up only when processSample is
    // missing. So at most one of the two is set, and only the buffers it needs are allocated.
    m_processSample = FindExport<void (*)(double*)>("processSample");
    if (m_processSample != nullptr)
        m_frame.assign(channels, 0.0);
    else if ((m_processBlock = FindExport<void (*)(BlockData*)>("processBlock")) != nullptr)
    {
        m_channels.resize(channels);
        // Reserving here lets processBlock resize the channels on the audio thread without
        // allocating, up to blockBufferLength frames.
        for (std::vector<double>& channel : m_channels)
            channel.reserve(static_cast<std::size_t>(std::max(m_metadata.blockBufferLength, 0)));
        m_channelPointers.assign(channels, nullptr);
        for (auto [queue, storage] :
             {std::pair{&m_inputMidi, &m_inputMidiStorage}, {&m_outputMidi, &m_outputMidiStorage}})
        {
            // The record keeps a pointer into this storage, so the storage must not be resized
            // again after this point.
            storage->resize(kMidiQueueCapacity);
            queue->capacity = kMidiQueueCapacity;
            queue->record = MidiQueue{storage->data(), 0, &CNativeImpl::PushMidiEvent};
        }
    }
    // All of these are optional, so each caller tests its pointer for null first.
    m_reset = FindExport<void (*)()>("reset");
    m_updateInputParameters = FindExport<void (*)()>("updateInputParameters");
    m_updateForBlock = FindExport<void (*)(const TransportInfo*)>("updateInputParametersForBlock");
    m_computeOutputData = FindExport<void (*)()>("computeOutputData");
    m_getTailSize = FindExport<std::int32_t (*)()>("getTailSize");
    m_getLatency = FindExport<std::int32_t (*)()>("getLatency");
    m_wantSilence = FindExport<bool (*)()>("wantSilence");
    m_shutdown = FindExport<void (*)()>("shutdown");
}

void CHalvaneFilter::CNativeImpl::ReadTexts()
{
    // The symbol is the address of a variable that holds the text pointer, hence the extra level
    // of indirection. A missing variable and a null text both give null.
    const auto text = [this](const char* name) -> const char* {
        const auto* variable = FindExport<const char* const*>(name);
        return variable != nullptr ? *variable : nullptr;
    };
    const char* description = text("description");
    m_metadata.description.Assign(description != nullptr ? description : "");
    // Unlike the description and the author, the name is not cleared when the module gives none:
    // the earlier one stays.
    if (const char* name = text("name"))
        m_metadata.name.Assign(name);
    const char* author = text("author");
    m_metadata.author.Assign(author != nullptr ? author : "");
}

void CHalvaneFilter::CNativeImpl::LookUpArrays()
{
    m_inputParameters = FindExport<DoubleArray*>("inputParameters");
    m_inputStrings = FindExport<StringArray*>("inputStrings");
    m_outputParameters = FindExport<DoubleArray*>("outputParameters");
    m_outputStrings = FindExport<StringArray*>("outputStrings");
    m_outputStringsMaxLengths = FindExport<IntArray*>("outputStringsMaxLengths");
    // Sized once here, one slot per module parameter, so that processBlock only has to copy into
    // them.
    if (m_processBlock != nullptr)
    {
        m_beginValues.assign(static_cast<std::size_t>(Length(m_inputParameters)), 0.0);
        m_endValues.assign(static_cast<std::size_t>(Length(m_inputParameters)), 0.0);
    }
    // In the other cases the number of declarations set beforehand stands, and entries beyond the
    // module's arrays fall back to default names.
    if (m_metadata.useScriptParameters && m_metadata.reservedParamsCount == 0)
    {
        m_metadata.inputDeclarations.resize(static_cast<std::size_t>(Length(m_inputParameters)));
        m_metadata.outputDeclarations.resize(static_cast<std::size_t>(Length(m_outputParameters)));
    }
    if (m_inputStrings != nullptr && m_inputStrings->data != nullptr)
    {
        // The module's text pointers are aimed at buffers the host owns. A negative length from
        // the module counts as none.
        m_inputStringBuffers.resize(static_cast<std::size_t>(std::max(m_inputStrings->length, 0)));
        for (std::size_t i = 0; i < m_inputStringBuffers.size(); ++i)
        {
            // The reserve comes first because it can move the characters; a pointer taken earlier
            // would dangle.
            m_inputStringBuffers[i].reserve(kInputStringCapacity);
            m_inputStrings->data[i] = m_inputStringBuffers[i].c_str();
        }
    }
    ReadStringDeclarations();
    ReadDeclarations(m_metadata.inputDeclarations, "input", 'C');
    ReadDeclarations(m_metadata.outputDeclarations, "output", 'V');
}

void CHalvaneFilter::CNativeImpl::ReadStringDeclarations()
{
    const auto* inputNames = FindExport<const StringArray*>("inputStringsNames");
    const auto* persistency = FindExport<const IntArray*>("inputStringsPersistency");
    const auto* outputNames = FindExport<const StringArray*>("outputStringsNames");
    for (std::int32_t k = 0; k < static_cast<std::int32_t>(m_metadata.inputStringNames.size()); ++k)
        AssignIndexedName(m_metadata.inputStringNames[static_cast<std::size_t>(k)], TextAt(inputNames, k), 'S', k);
    // Entry 0 is the script file itself.
    for (std::size_t k = 1; k < m_metadata.inputStringPersistency.size(); ++k)
    {
        // The module's flags do not count the script file, so entry 1 uses flag 0, entry 2 flag 1.
        // An entry without a flag counts as persistent.
        const std::int32_t* flag = ElementAt(persistency, static_cast<std::int32_t>(k - 1));
        m_metadata.inputStringPersistency[k] = flag == nullptr || *flag != 0;
    }
    for (std::int32_t k = 0; k < static_cast<std::int32_t>(m_metadata.outputStringNames.size()); ++k)
        AssignIndexedName(m_metadata.outputStringNames[static_cast<std::size_t>(k)], TextAt(outputNames, k), 'S', k);
}

void CHalvaneFilter::CNativeImpl::ReadDeclarations(std::vector<ParamDeclaration>& declarations, const char* prefix,
                                                   char namePrefix) const
{
    const auto find = [&](const char* field) {
        // Builds names such as "inputParametersMin" or "outputParametersFormats", all far shorter
        // than the buffer.
        char name[64];
        std::snprintf(name, sizeof(name), "%sParameters%s", prefix, field);
        return m_module.FindSymbol(name);
    };
    const auto* names = static_cast<const StringArray*>(find("Names"));
    const auto* mins = static_cast<const DoubleArray*>(find("Min"));
    const auto* maxs = static_cast<const DoubleArray*>(find("Max"));
    const auto* defaults = static_cast<const DoubleArray*>(find("Default"));
    // Steps are looked up for inputs only. With a null array ElementAt finds nothing, so outputs
    // end up with 0 steps.
    const auto* steps = namePrefix == 'C' ? static_cast<const IntArray*>(find("Steps")) : nullptr;
    const auto* units = static_cast<const StringArray*>(find("Units"));
    const auto* enums = static_cast<const StringArray*>(find("Enums"));
    const auto* formats = static_cast<const StringArray*>(find("Formats"));
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(declarations.size()); ++i)
    {
        ParamDeclaration& declaration = declarations[static_cast<std::size_t>(i)];
        AssignIndexedName(declaration.name, TextAt(names, i), namePrefix, i);
        // A bound, default or unit that the module does not declare is passed as null, so
        // ApplyDeclaredRange has to cope with each of them missing.
        ApplyDeclaredRange(declaration, ElementAt(mins, i), ElementAt(maxs, i), ElementAt(defaults, i),
                           TextAt(units, i));
        const std::int32_t* step = ElementAt(steps, i);
        declaration.steps = step != nullptr ? *step : 0;
        const char* enumValues = TextAt(enums, i);
        declaration.enumValues.Assign(enumValues != nullptr ? enumValues : "");
        const char* format = TextAt(formats, i);
        declaration.format.Assign(format != nullptr ? format : "");
    }
}

// ---------------------------------------------------------------------------
// Host services the module calls

void CHalvaneFilter::CNativeImpl::HostPrint(void* host, const char* text)
{
    auto* impl = static_cast<CNativeImpl*>(host);
    if (impl == nullptr)
        return;
    // The module prints from whatever thread calls it, the audio thread too.
    Orvex::Core::IMessageLog* log =
        impl->m_metadata.realTimeLog != nullptr ? impl->m_metadata.realTimeLog : impl->m_log;
    if (log != nullptr)
        log->LogMessage(kInfoMessage, text != nullptr ? text : "", 0);
}

void CHalvaneFilter::CNativeImpl::PushMidiEvent(MidiQueue* queue, const MidiEvent* event)
{
    // Standard layout makes a pointer to the struct and a pointer to its first member
    // interchangeable, which the cast below depends on. It holds only while the record stays the
    // first member and the module passes back a queue it got from the host, not one it made
    // itself.
    static_assert(std::is_standard_layout_v<HostMidiQueue>, "the record leads the host queue");
    if (queue == nullptr || event == nullptr)
        return;
    auto* host = reinterpret_cast<HostMidiQueue*>(queue);
    // Beyond the room reserved at load the event is dropped rather than
    // allocated for on the audio thread.
    if (queue->length >= host->capacity)
        return;
    // The event is copied field by field, so the module may pass a temporary one.
    MidiEvent& target = queue->events[queue->length++];
    target.byte0 = event->byte0;
    target.byte1 = event->byte1;
    target.byte2 = event->byte2;
    target.byte3 = event->byte3;
    target.timeStamp = event->timeStamp;
}

// ---------------------------------------------------------------------------
// Calls

void CHalvaneFilter::CNativeImpl::RunPending()
{
    // Runs with the lock held. Taking and clearing the bits in one step means that a bit set by
    // another thread meanwhile is either handled now or kept for the next call, never lost.
    const unsigned pending = m_pending.exchange(0, std::memory_order_acq_rel);
    // An input update already copies the parameters and passes on the transport, so those two bits
    // need no work of their own beside it.
    if ((pending & kPendingInputs) != 0)
        RunInputUpdate();
    else
    {
        if ((pending & kPendingParameters) != 0)
            CopyParameters();
        if ((pending & kPendingTransport) != 0)
            CallUpdateForBlock();
    }
    // The reset comes last, so the module resets with the newest inputs in place.
    if ((pending & kPendingReset) != 0 && m_reset != nullptr)
        m_reset();
}

void CHalvaneFilter::CNativeImpl::CopyInputStrings()
{
    if (m_inputStrings == nullptr || m_inputStrings->data == nullptr)
        return;
    // Three limits apply: the host's value slots, the length the module states now and the buffers
    // made at load. The module may have changed its length since then, and an entry without a
    // buffer must not be touched.
    const std::size_t count =
        std::min({static_cast<std::size_t>(kInputStringsCount),
                  static_cast<std::size_t>(std::max(m_inputStrings->length, 0)), m_inputStringBuffers.size()});
    for (std::size_t i = 0; i < count; ++i)
    {
        const char* text = m_metadata.inputStringValues[i];
        m_inputStringBuffers[i].assign(text != nullptr ? text : "");
        // Set again each time because a text longer than the reserved room makes the buffer
        // reallocate.
        m_inputStrings->data[i] = m_inputStringBuffers[i].c_str();
    }
}

void CHalvaneFilter::CNativeImpl::CopyParameters()
{
    if (m_inputParameters != nullptr && m_inputParameters->data != nullptr && m_metadata.inputParamValues != nullptr)
    {
        // The count comes from ClampInputParametersCount, which therefore has to run first when
        // sizes change. With a module length of 4 and a count of 3, three values are copied; a
        // negative length copies none.
        const std::int32_t count = std::min(m_inputParameters->length, m_metadata.scriptInputParamsCount);
        for (std::int32_t i = 0; i < count; ++i)
            m_inputParameters->data[i] = m_metadata.inputParamValues[i];
    }
    // Called even when nothing was copied, so the module still learns of the update.
    if (m_updateInputParameters != nullptr)
        m_updateInputParameters();
}

void CHalvaneFilter::CNativeImpl::FillTransport(const Orvex::Audio::DSP::ITransportInfo& transport,
                                                TransportInfo& record) const
{
    record.bpm = transport.GetTempo();
    record.timeSigTop = static_cast<std::uint32_t>(transport.GetTimeSignatureNumerator());
    record.timeSigBottom = static_cast<std::uint32_t>(transport.GetTimeSignatureDenominator());
    record.isPlaying = transport.IsPlaying() ? 1 : 0;
    record.isLooping = transport.IsLooping() ? 1 : 0;
    record.isRecording = transport.IsRecording() ? 1 : 0;
    record.positionInSamples = transport.GetPositionInSamples();
    record.positionInQuarterNotes = transport.GetPositionInQuarterNotes();
    record.positionInSeconds = transport.GetPositionInSeconds();
    record.currentMeasureDownBeat = transport.GetLastBarStartInQuarterNotes();
    record.loopStart = transport.GetLoopStartInQuarterNotes();
    record.loopEnd = transport.GetLoopEndInQuarterNotes();
}

void CHalvaneFilter::CNativeImpl::CallUpdateForBlock()
{
    if (m_updateForBlock == nullptr)
        return;
    const Orvex::Audio::DSP::ITransportInfo* handle = m_metadata.transport.GetHandle();
    if (handle == nullptr)
    {
        // Without transport information the module is still called, with null, so that it can tell
        // the two cases apart.
        m_updateForBlock(nullptr);
        return;
    }
    // Lives on the stack; the pointer given to the module is valid only during the call.
    TransportInfo record{};
    FillTransport(*handle, record);
    m_updateForBlock(&record);
}

bool CHalvaneFilter::CNativeImpl::reset()
{
    // A module without a reset function needs neither the lock nor a pending bit.
    if (m_reset == nullptr)
        return true;
    CallGuard call(*this);
    if (!call.Entered())
        m_pending.fetch_or(kPendingReset, std::memory_order_acq_rel);
    else
        m_reset();
    return true;
}

// True means accepted, not done: when another thread is inside the module, the update is made by
// the next call that gets in.
bool CHalvaneFilter::CNativeImpl::UpdateInputs()
{
    CallGuard call(*this);
    if (!call.Entered())
        m_pending.fetch_or(kPendingInputs, std::memory_order_acq_rel);
    else
        RunInputUpdate();
    return true;
}

// The caller must hold the lock. The count is clamped before CopyParameters uses it, and the
// strings are in place before CopyParameters calls the module's own update function.
void CHalvaneFilter::CNativeImpl::RunInputUpdate()
{
    CopyInputStrings();
    ClampInputParametersCount();
    CopyParameters();
    CallUpdateForBlock();
}

bool CHalvaneFilter::CNativeImpl::updateInputParameters()
{
    CallGuard call(*this);
    if (!call.Entered())
        m_pending.fetch_or(kPendingParameters, std::memory_order_acq_rel);
    else
        CopyParameters();
    return true;
}

bool CHalvaneFilter::CNativeImpl::ClampInputParametersCount()
{
    // Written only when it changes: several threads clamp, and in the steady
    // state none of them writes.
    const std::int32_t count =
        std::min(static_cast<std::int32_t>(m_metadata.inputDeclarations.size()), Length(m_inputParameters));
    if (m_metadata.scriptInputParamsCount != count)
        m_metadata.scriptInputParamsCount = count;
    return true;
}

bool CHalvaneFilter::CNativeImpl::updateInputParametersForBlock()
{
    CallGuard call(*this);
    if (!call.Entered())
        m_pending.fetch_or(kPendingTransport, std::memory_order_acq_rel);
    else
        CallUpdateForBlock();
    return true;
}

// When the module is busy or lacks the function, the value is left alone and the result is still
// true, so the caller must set a default beforehand. The same goes for getLatency and wantSilence.
bool CHalvaneFilter::CNativeImpl::getTailSize(std::int32_t& samples)
{
    CallGuard call(*this);
    if (call.Entered() && m_getTailSize != nullptr)
        samples = m_getTailSize();
    return true;
}

bool CHalvaneFilter::CNativeImpl::getLatency(std::int32_t& samples)
{
    CallGuard call(*this);
    if (call.Entered() && m_getLatency != nullptr)
        samples = m_getLatency();
    return true;
}

bool CHalvaneFilter::CNativeImpl::wantSilence(bool& silence)
{
    CallGuard call(*this);
    if (call.Entered() && m_wantSilence != nullptr)
        silence = m_wantSilence();
    return true;
}

bool CHalvaneFilter::CNativeImpl::computeOutputData()
{
    // Skipped when another thread is inside: the next pass publishes.
    CallGuard call(*this);
    if (call.Entered() && m_computeOutputData != nullptr)
        m_computeOutputData();
    return true;
}

bool CHalvaneFilter::CNativeImpl::GetOutputParameter(std::int32_t index, double& value) const
{
    // Waits for the lock, unlike the calls built on CallGuard, and does not work off pending
    // updates. Reading under the lock keeps a value from being fetched while the module is writing
    // it.
    std::lock_guard<std::mutex> guard(m_calls);
    // The filter asks below the count, but a module's array is outside input.
    const double* element = ElementAt(m_outputParameters, index);
    if (element == nullptr)
        return false;
    value = *element;
    return true;
}

bool CHalvaneFilter::CNativeImpl::GetOutputString(std::int32_t index, const char*& text) const
{
    std::lock_guard<std::mutex> guard(m_calls);
    const char* const* element = ElementAt(m_outputStrings, index);
    if (element == nullptr)
        return false;
    // Hands out the module's own text, not a copy; a null element reads as empty.
    text = *element != nullptr ? *element : "";
    return true;
}

bool CHalvaneFilter::CNativeImpl::GetOutputStringMaxLength(std::int32_t index, std::int32_t& length) const
{
    std::lock_guard<std::mutex> guard(m_calls);
    const std::int32_t* element = ElementAt(m_outputStringsMaxLengths, index);
    if (element == nullptr)
        return false;
    length = *element;
    return true;
}

bool CHalvaneFilter::CNativeImpl::ClearIOSample()
{
    // One frame serves as both input and output, so it still holds the results of the last sample
    // until it is cleared or overwritten.
    std::fill(m_frame.begin(), m_frame.end(), 0.0);
    return true;
}

bool CHalvaneFilter::CNativeImpl::processSample(const SampleFrameChannels& frame)
{
    if (m_processSample == nullptr)
        return true;
    // Another thread inside the module: the frame keeps what the filter put
    // in its outputs.
    CallGuard call(*this);
    if (!call.Entered())
        return true;
    const auto length = static_cast<std::int32_t>(m_frame.size());
    // Inputs beyond the buffer sized at load are ignored, and a negative count would copy nothing.
    const std::int32_t inputs = std::min(frame.inputsCount, length);
    for (std::int32_t i = 0; i < inputs; ++i)
        m_frame[static_cast<std::size_t>(i)] = static_cast<double>(frame.inputs[i][frame.inputPositions[i]]);
    // The module works in place: it finds the inputs in the array and replaces them with its
    // outputs.
    m_processSample(m_frame.data());
    // Channels the buffer does not cover (more than at load) get silence.
    for (std::int32_t i = 0; i < frame.outputsCount; ++i)
        frame.outputs[i][frame.outputPositions[i]] =
            i < length ? FlushDenormal(m_frame[static_cast<std::size_t>(i)]) : 0.0f;
    return true;
}

bool CHalvaneFilter::CNativeImpl::processBlock(const Orvex::Audio::DSP::FilterProcessData& data)
{
    if (m_processBlock == nullptr)
        return true;
    CallGuard call(*this);
    if (!call.Entered())
        return true;

    const std::size_t params = m_beginValues.size();
    const double* begin = m_metadata.blockBeginParamValues;
    const double* end = m_metadata.blockEndParamValues;
    // With both sets present, the module gets the values at the start and at the end of the block
    // and can ramp between them.
    if (begin != nullptr && end != nullptr)
    {
        // Bounded by the slots made at load and by the declarations, in case the two differ.
        const std::size_t count = std::min(params, m_metadata.inputDeclarations.size());
        std::copy(begin, begin + count, m_beginValues.begin());
        std::copy(end, end + count, m_endValues.begin());
    }
    else if (m_inputParameters != nullptr && m_inputParameters->data != nullptr)
    {
        // Without block values, start and end both take the current parameter values, so nothing
        // changes across the block. The length is checked anew because the module owns the array
        // and may have altered it.
        const std::size_t count = std::min(params, static_cast<std::size_t>(std::max(m_inputParameters->length, 0)));
        std::copy(m_inputParameters->data, m_inputParameters->data + count, m_beginValues.begin());
        std::copy(m_inputParameters->data, m_inputParameters->data + count, m_endValues.begin());
    }

    // A negative count becomes 0, and the module is then called with an empty block.
    const auto frames = static_cast<std::size_t>(std::max(data.samplesCount, 0));
    const auto buffers = static_cast<std::int32_t>(m_channels.size());
    const std::int32_t inputs = data.inputs != nullptr ? std::min(data.inputs->GetCount(), buffers) : 0;
    for (std::int32_t channel = 0; channel < buffers; ++channel)
    {
        std::vector<double>& samples = m_channels[static_cast<std::size_t>(channel)];
        // Within the room reserved at load unless the block is longer than the setup said.
        samples.resize(frames);
        // Refreshed for every block, since a resize beyond the reserved room moves the samples.
        m_channelPointers[static_cast<std::size_t>(channel)] = samples.data();
        if (channel >= inputs)
            continue;
        const Orvex::Audio::DSP::IAudioStream* stream = data.inputs->GetAt(channel);
        const float* source = stream->GetSamples();
        // Samples of one channel may lie apart: with an increment of 2, frame 3 is read from
        // source[6]. The signed index keeps the product right for a negative increment as well.
        const std::int32_t stride = stream->GetIncrement();
        for (std::size_t frame = 0; frame < frames; ++frame)
            samples[frame] = static_cast<double>(source[static_cast<std::ptrdiff_t>(frame) * stride]);
    }

    MidiQueue& input = m_inputMidi.record;
    input.length = 0;
    if (data.midiInput != nullptr)
    {
        // Beyond the reserved room the queue would have to grow on the audio thread.
        const auto count = static_cast<std::uint32_t>(std::max(data.midiInput->GetCount(), 0));
        // Later events are dropped: of 3000 waiting events, the first 2048 go through.
        input.length = std::min(count, m_inputMidi.capacity);
        for (std::uint32_t i = 0; i < input.length; ++i)
        {
            const Orvex::Audio::MIDI::IConstMIDIEvent& source = *data.midiInput->GetAt(static_cast<std::int32_t>(i));
            // Zeroed first, so a short message is padded: the two bytes C0 05 arrive as C0 05 00
            // 00. The clamp cuts longer messages to 4 bytes and turns a negative size into 0.
            std::uint8_t bytes[4] = {};
            std::memcpy(bytes, source.GetData(), static_cast<std::size_t>(std::clamp(source.GetSize(), 0, 4)));
            input.events[i] = MidiEvent{bytes[0], bytes[1], bytes[2], bytes[3], source.GetTimeStamp()};
        }
    }
    // PushMidiEvent appends at this length, so it must be 0 before the module starts to fill the
    // queue.
    m_outputMidi.record.length = 0;

    TransportInfo transport{};
    if (data.transport != nullptr)
        FillTransport(*data.transport, transport);
    // The record and the transport it may point to are locals, so the module must not keep either
    // pointer after the call.
    BlockData block{};
    block.samples = m_channelPointers.data();
    block.samplesToProcess = static_cast<std::uint32_t>(frames);
    block.inputMidiEvents = &m_inputMidi.record;
    block.outputMidiEvents = &m_outputMidi.record;
    block.beginParamValues = m_beginValues.data();
    block.endParamValues = m_endValues.data();
    block.transport = data.transport != nullptr ? &transport : nullptr;
    m_processBlock(&block);

    if (data.outputs != nullptr)
    {
        // Only channels with a buffer are copied back; further output streams are not written
        // here.
        const std::int32_t outputs = std::min(data.outputs->GetCount(), buffers);
        for (std::int32_t channel = 0; channel < outputs; ++channel)
        {
            const std::vector<double>& samples = m_channels[static_cast<std::size_t>(channel)];
            Orvex::Audio::DSP::IAudioStream* stream = data.outputs->GetAt(channel);
            float* target = stream->GetWriteSamples();
            const std::int32_t stride = stream->GetIncrement();
            for (std::size_t frame = 0; frame < frames; ++frame)
                target[static_cast<std::ptrdiff_t>(frame) * stride] = FlushDenormal(samples[frame]);
        }
    }
    if (data.midiOutput != nullptr)
    {
        const MidiQueue& output = m_outputMidi.record;
        for (std::uint32_t i = 0; i < output.length; ++i)
        {
            const MidiEvent& event = output.events[i];
            // A 3-byte event that still carries the fourth data byte.
            Orvex::Audio::MIDI::CMIDIEvent sent(event.byte0, event.byte1, event.byte2, event.timeStamp, 3);
            sent.GetData()[3] = event.byte3;
            data.midiOutput->ReceiveEvent(sent);
        }
    }
    // Both queues are left empty between blocks. An event pushed outside processBlock is
    // discarded, because the next block starts again from length 0.
    input.length = 0;
    m_outputMidi.record.length = 0;
    return true;
}

// ---------------------------------------------------------------------------
// Factory

bool IsNativeModulePath(const char* path)
{
    if (path == nullptr)
        return false;
    // The dot is searched in the file name alone, so one in a folder name does not count:
    // "/fx.bin/script" is not a module path.
    const char* name = std::strrchr(path, '/');
    name = name != nullptr ? name + 1 : path;
    const char* dot = std::strrchr(name, '.');
    if (dot == nullptr)
        return false;
    // The comparison is case-sensitive, and the extension must match in full.
    return std::strcmp(dot, ".bin") == 0 || std::strcmp(dot, ".x86") == 0 || std::strcmp(dot, ".x64") == 0;
}

Orvex::Core::CCharString GetNativeModuleFilePath(const char* path)
{
    if (!IsNativeModulePath(path))
        return Orvex::Core::CCharString(path != nullptr ? path : "");
    std::string result(path);
    // The check above has shown that the last dot belongs to the extension, so "fx.bin" becomes
    // "fx.x64". Other paths come back unchanged, and null comes back as an empty string.
    result.replace(result.rfind('.'), std::string::npos, ".x64");
    return Orvex::Core::CCharString(result.c_str());
}

CHalvaneFilter::IDSPScriptImpl* CreateNativeImpl(CHalvaneFilter::ScriptMetadata& metadata)
{
    // The caller owns the result. It keeps a reference to the metadata, which must outlive it, and
    // nothing is loaded until Load is called.
    return new CHalvaneFilter::CNativeImpl(metadata);
}

} // namespace PluginsFilters
