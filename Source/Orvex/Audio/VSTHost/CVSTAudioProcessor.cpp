/*
 * Runs one VST 2 effect behind the host's processor interface, cutting a block into slices no
 * longer than the prepared size. Construction builds the event list and asks the effect what it
 * can do; Prepare stops it, sets rate, block size and speakers, starts it again and sizes the
 * buffers. Process checks the channel counts against those buffers, then either delays the input
 * itself for a bypass or has RunSlices feed events and samples to the effect. MIDI the effect
 * sends back finds the running block through two atomics, the thread id and the block's MIDI
 * output, and otherwise goes through a locked buffer.
 */
#include "Orvex/Audio/VSTHost/CVSTAudioProcessor.h"

#include "Orvex/Audio/DSP/CInputInfo.h"
#include "Orvex/Audio/DSP/COutputInfo.h"
#include "Orvex/Audio/DSP/FilterProcessData.h"
#include "Orvex/Audio/DSP/IAudioStream.h"
#include "Orvex/Audio/DSP/ITransportInfo.h"
#include "Orvex/Audio/DSP/ProcessingSetup.h"
#include "Orvex/Audio/MIDI/CMIDIEvent.h"
#include "Orvex/Audio/MIDI/IConstMIDIEvent.h"
#include "Orvex/Audio/VSTHost/VSTHostSettings.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <memory>

namespace Orvex::Audio::VSTHost
{

namespace
{

// An effect without a dispatcher answers 0 to everything, which the callers here read as "no" or
// "not supported". The effect pointer itself must not be null.
VstIntPtr DispatchToVst(AEffect* effect, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                        void* ptr = nullptr, float opt = 0.0F)
{
    return effect->dispatcher != nullptr ? effect->dispatcher(effect, opcode, index, value, ptr, opt) : 0;
}

bool VstCanDo(AEffect* effect, const char* text)
{
    // The dispatcher takes a writable pointer, so the effect gets a copy instead of the literal.
    // One byte less than the buffer is copied, which keeps the text terminated.
    char buffer[64] = {};
    std::strncpy(buffer, text, sizeof(buffer) - 1);
    // Only 1 is a yes; any other answer, negative ones included, counts as no.
    return DispatchToVst(effect, effCanDo, 0, 0, buffer) == 1;
}

// The transport's frame-rate number to the effect's frame-rate code.
VstInt32 VstSmpteRate(std::int32_t rate)
{
    static const VstInt32 kRates[] = {0, kVstSmpte24fps, kVstSmpte25fps, kVstSmpte2997fps, kVstSmpte2997dfps,
                                      kVstSmpte30fps, kVstSmpte30dfps, kVstSmpte239fps, kVstSmpte249fps,
                                      kVstSmpte599fps, kVstSmpte60fps};
    // The rate is an index into the table: 3 gives kVstSmpte2997fps, while 0, a negative number or
    // 11 and above give 0.
    return rate > 0 && rate < static_cast<std::int32_t>(std::size(kRates)) ? kRates[rate] : 0;
}

// One reading of a channel count of the effect's record: an effect may
// change its counts from a thread of its own (its editor's) while a block
// runs, so the audio thread reads each once, atomically, and keeps to it.
std::int32_t ReadVstCount(const VstInt32& count)
{
    return __atomic_load_n(&count, __ATOMIC_RELAXED);
}

// A negative count becomes 0 and a large one stops at the limit: with a limit of 64, -1 gives 0
// and 80 gives 64. The limit must not be negative.
std::int32_t VstClampedCount(std::int32_t count, std::int32_t limit)
{
    return std::clamp(count, 0, limit);
}

// Copies `count` samples of a stream from `offset` on into `out`; what the
// stream does not hold reads as silence.
void CopyStreamSlice(const DSP::IAudioStream* stream, std::int32_t offset, std::int32_t count, float* out)
{
    const float* samples = stream != nullptr ? stream->GetSamples() : nullptr;
    if (samples == nullptr)
    {
        std::fill(out, out + count, 0.0F);
        return;
    }
    // The step is 64 bits wide so that at * step is computed without 32-bit overflow. With a step
    // of 2, sample 5 is read from index 10.
    const std::int64_t step = stream->GetIncrement();
    const std::int32_t length = stream->GetLength();
    for (std::int32_t s = 0; s < count; ++s)
    {
        const std::int32_t at = offset + s;
        // A stream of 100 samples read from offset 64 for 64 samples gives 36 samples and then 28
        // zeros.
        out[s] = at < length ? samples[at * step] : 0.0F;
    }
}

} // namespace

CVSTAudioProcessor::CVSTAudioProcessor(AEffect* effect, audioMasterCallback host)
    : m_parameters(effect, host), m_effect(effect)
{
    // VstEvents already holds two event pointers, so only kMaxEvents - 2 more are added to its
    // size.
    m_eventListStorage.assign(sizeof(VstEvents) + (kMaxEvents - 2) * sizeof(VstEvent*), 0);
    m_eventList = reinterpret_cast<VstEvents*>(m_eventListStorage.data());
    m_eventRecords.assign(kMaxEvents, VstMidiEvent{});
    // The list's pointers run past the two the record declares.
    auto* slots = reinterpret_cast<VstEvent**>(m_eventListStorage.data() + offsetof(VstEvents, events));
    // The pointers are set once, here. They stay good because m_eventRecords is never resized
    // afterwards; SendMIDIInput only overwrites the records and sets the count.
    for (std::int32_t k = 0; k < kMaxEvents; ++k)
        slots[k] = reinterpret_cast<VstEvent*>(&m_eventRecords[static_cast<std::size_t>(k)]);
    // Until the first refresh, GetTimeInfo hands out a record in which the sample rate is the only
    // value filled in.
    m_timeInfo.sampleRate = m_sampleRate;
    NameChannels();
    SizeChannelBuffers();
    // Asked once and then fixed: this decides for the processor's whole life whether bypass goes
    // to the effect or through the delay line.
    m_effectBypass = VstCanDo(effect, "bypass");
    // Effects ask for time info under either name.
    m_timeInfoWanted = VstCanDo(effect, "receiveTimeInfo") || VstCanDo(effect, "receiveVstTimeInfo");
    // Here any answer but 0 counts, so the question does not go through VstCanDo, which accepts
    // just 1.
    if (DispatchToVst(effect, effCanDo, 0, 0, const_cast<char*>("hasCockosExtensions")) != 0)
        m_parameters.SetExtensionMode(true);
}

CVSTAudioProcessor::~CVSTAudioProcessor() = default;

void CVSTAudioProcessor::NameChannels()
{
    const VSTHostSettings& settings = GetVSTHostSettings();
    const std::int32_t inputs = VstClampedCount(m_effect->numInputs, settings.maxChannels);
    const std::int32_t outputs = VstClampedCount(m_effect->numOutputs, settings.maxChannels);
    std::vector<std::unique_ptr<DSP::CInputInfo>> inputInfos;
    std::vector<std::unique_ptr<DSP::COutputInfo>> outputInfos;
    std::vector<const DSP::IInputInfo*> inputPointers;
    std::vector<const DSP::IOutputInfo*> outputPointers;
    // One loop covers both sides, inputs first. With 2 inputs and 2 outputs, i = 3 is output pin
    // 1.
    for (std::int32_t i = 0; i < inputs + outputs; ++i)
    {
        const bool input = i < inputs;
        const std::int32_t pin = input ? i : i - inputs;
        VstPinProperties properties{};
        const bool named =
            DispatchToVst(m_effect, input ? effGetInputProperties : effGetOutputProperties, pin, 0, &properties) != 0;
        // The effect fills the label and may leave it without an end, so the last byte is forced
        // to zero before the text is used.
        properties.label[sizeof(properties.label) - 1] = '\0';
        const char* label = named ? properties.label : nullptr;
        if (input)
        {
            // Each info lives in its own allocation, so the raw pointers collected beside it stay
            // valid while the owning vector grows.
            inputInfos.push_back(std::make_unique<DSP::CInputInfo>(label));
            inputPointers.push_back(inputInfos.back().get());
        }
        else
        {
            outputInfos.push_back(std::make_unique<DSP::COutputInfo>(label));
            outputPointers.push_back(outputInfos.back().get());
        }
    }
    m_processInfo = DSP::CProcessInfo(inputs, outputs, inputPointers.data(), outputPointers.data());
    // The starting configuration is the full channel set. SetSpeakerArrangement goes back to this
    // same set when the effect refuses an arrangement.
    m_configuration = static_cast<const DSP::CIOConfiguration&>(m_processInfo);
}

// Allocates what a block needs, so that Process does not have to. The scratch buffers take their
// length from GetMaxBlockSize, so m_maxBlockSize must be set before this runs.
void CVSTAudioProcessor::SizeChannelBuffers()
{
    const VSTHostSettings& settings = GetVSTHostSettings();
    const std::int32_t inputs = VstClampedCount(m_effect->numInputs, settings.maxChannels);
    const std::int32_t outputs = VstClampedCount(m_effect->numOutputs, settings.maxChannels);
    const std::size_t slice = static_cast<std::size_t>(GetMaxBlockSize());
    m_inputPointers.assign(static_cast<std::size_t>(inputs), nullptr);
    m_outputPointers.assign(static_cast<std::size_t>(outputs), nullptr);
    m_inputScratch.assign(static_cast<std::size_t>(inputs), std::vector<float>(slice, 0.0F));
    m_outputScratch.assign(static_cast<std::size_t>(outputs), std::vector<float>(slice, 0.0F));
    // The latency at this moment is the most the bypass delay can hold until the next sizing;
    // later changes are clamped to it. Sized at 512, a latency that grows to 1000 is still
    // compensated with 512.
    m_delayCapacity = std::clamp(m_effect->initialDelay, 0, settings.maxLatency);
    // Only channels with both an input and an output can pass through: 2 inputs and 6 outputs give
    // 2 delayed channels, and ProcessBypassed silences the other 4.
    m_bypassDelay.Setup(m_delayCapacity, std::min(inputs, outputs));
    m_bypassDelay.SetDelay(m_delayCapacity);
    // A count cut down to maxChannels leaves the effect with more channels than buffers, and
    // Process must not call it then.
    m_outgrown.store(m_effect->numInputs > inputs || m_effect->numOutputs > outputs, std::memory_order_relaxed);
}

std::int32_t CVSTAudioProcessor::GetTailSize() const
{
    const VstIntPtr tail = DispatchToVst(m_effect, effGetTailSize);
    // The effect's 0 means that it gives no tail, which is reported as -1, and its 1 means no tail
    // at all, reported as 0. Other values pass through as samples.
    if (tail == 0)
        return -1;
    if (tail == 1)
        return 0;
    return static_cast<std::int32_t>(tail);
}

std::int32_t CVSTAudioProcessor::GetLatency() const
{
    return m_effect->initialDelay;
}

// Offers the effect an arrangement and makes m_configuration follow its answer. Both counts must
// be 0 or more, which Prepare ensures.
void CVSTAudioProcessor::SetSpeakerArrangement(std::int32_t inputs, std::int32_t outputs)
{
    // Room for eight speakers is part of the record; more grow it.
    const auto build = [](std::int32_t channels, std::vector<unsigned char>& storage) {
        // 10 channels need 2 speaker records beyond the built-in 8; 8 or fewer need none.
        const std::size_t extra = channels > 8 ? static_cast<std::size_t>(channels - 8) : 0;
        storage.assign(sizeof(VstSpeakerArrangement) + extra * sizeof(VstSpeakerProperties), 0);
        auto* arrangement = reinterpret_cast<VstSpeakerArrangement*>(storage.data());
        // The record's array type says eight: the speakers are reached
        // through a pointer to the storage's real extent.
        auto* speakers = reinterpret_cast<VstSpeakerProperties*>(storage.data() + offsetof(VstSpeakerArrangement, speakers));
        arrangement->type = channels == 0   ? kSpeakerArrEmpty
                            : channels == 1 ? kSpeakerArrMono
                            : channels == 2 ? kSpeakerArrStereo
                                            : kSpeakerArrUserDefined;
        arrangement->numChannels = channels;
        for (std::int32_t c = 0; c < channels; ++c)
            speakers[c].type = kSpeakerUndefined;
        // The result points into the caller's storage, so both vectors have to live until the
        // dispatch below is over.
        return arrangement;
    };
    std::vector<unsigned char> inputStorage;
    std::vector<unsigned char> outputStorage;
    VstSpeakerArrangement* input = build(inputs, inputStorage);
    VstSpeakerArrangement* output = build(outputs, outputStorage);
    const bool accepted =
        DispatchToVst(m_effect, effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(input), output) != 0;
    // On refusal the configuration returns to the counts found at construction instead of keeping
    // those of an earlier Prepare.
    if (accepted)
    {
        m_configuration.SetInputsCount(inputs);
        m_configuration.SetOutputsCount(outputs);
    }
    else
    {
        m_configuration = static_cast<const DSP::CIOConfiguration&>(m_processInfo);
    }
}

void CVSTAudioProcessor::Prepare(double sampleRate, const DSP::ProcessingSetup& setup)
{
    // The effect is switched off before its rate, block size and speakers change, since VST 2
    // effects expect these calls while suspended. If it was not started, this does nothing.
    Stop();
    m_sampleRate = sampleRate;
    DispatchToVst(m_effect, effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
    // Stored as 0 when no size is given. GetMaxBlockSize then answers kDefaultBlockSize, the same
    // length the effect is told on the next line.
    m_maxBlockSize = setup.maxBlockSize > 0 ? setup.maxBlockSize : 0;
    DispatchToVst(m_effect, effSetBlockSize, 0, setup.maxBlockSize > 0 ? setup.maxBlockSize : kDefaultBlockSize);
    // A negative count means every channel of the effect: the effect never
    // hears of a negative count.
    const std::int32_t effectInputs = std::max(m_effect->numInputs, 0);
    const std::int32_t effectOutputs = std::max(m_effect->numOutputs, 0);
    // The setup can only narrow the effect: 8 effect inputs with a setup of 2 give 2, and a setup
    // of 12 still gives 8.
    const std::int32_t inputs = setup.inputsCount < 0 ? effectInputs : std::min(effectInputs, setup.inputsCount);
    const std::int32_t outputs = setup.outputsCount < 0 ? effectOutputs : std::min(effectOutputs, setup.outputsCount);
    SetSpeakerArrangement(inputs, outputs);
    Start();
    // Sized last, because the effect may change its channel counts or latency while it takes the
    // new arrangement or starts.
    SizeChannelBuffers();
    // Samples left from before this preparation must not come out of the delay at the next bypass.
    m_bypassDelay.ClearAll();
}

void CVSTAudioProcessor::Start()
{
    // Repeated calls send nothing, so the effect hears effMainsChanged only when the state really
    // turns.
    if (m_started)
        return;
    m_started = true;
    DispatchToVst(m_effect, effMainsChanged, 0, 1);
}

void CVSTAudioProcessor::Stop()
{
    if (!m_started)
        return;
    m_started = false;
    DispatchToVst(m_effect, effMainsChanged, 0, 0);
}

void CVSTAudioProcessor::SetBypass(bool bypassed)
{
    if (m_effectBypass)
        DispatchToVst(m_effect, effSetBypass, 0, bypassed ? 1 : 0);
    // The exchange returns the old value in the same step, so listeners are told only of a real
    // change. An effect with its own bypass is still sent every call.
    const bool previous = m_bypassed.exchange(bypassed, std::memory_order_acq_rel);
    if (previous != bypassed)
        m_bypassChanged.Notify();
}

Core::IEventProvider* CVSTAudioProcessor::GetBypassChangedEvent()
{
    // Null when the effect does the bypass itself, so a caller has to test the result before
    // subscribing.
    return m_effectBypass ? nullptr : &m_bypassChanged;
}

void CVSTAudioProcessor::SetParameter(std::int32_t index, double value)
{
    // An index outside the parameter list or an effect without a setter is ignored. The value is
    // narrowed to float, the precision VST 2 parameters have.
    if (index < 0 || index >= m_parameters.GetCount() || m_effect->setParameter == nullptr)
        return;
    m_effect->setParameter(m_effect, index, static_cast<float>(value));
}

VstTimeInfo* CVSTAudioProcessor::GetTimeInfo()
{
    // Asking once is enough: from the next block on, Process refreshes the record each time, even
    // for an effect that never announced its interest.
    m_timeInfoWanted.store(true, std::memory_order_release);
    return &m_timeInfo;
}

void CVSTAudioProcessor::RefreshTimeInfo(const DSP::FilterProcessData& data)
{
    VstTimeInfo& info = m_timeInfo;
    // Starting from an empty record keeps values of the last block, such as loop points, from
    // lingering when the transport no longer gives them.
    info = VstTimeInfo{};
    info.sampleRate = m_sampleRate;
    std::int32_t flags = 0;
    if (const DSP::ITransportInfo* transport = data.transport)
    {
        info.samplePos = static_cast<double>(transport->GetPositionInSamples());
        info.tempo = transport->GetTempo();
        info.timeSigNumerator = transport->GetTimeSignatureNumerator();
        info.timeSigDenominator = transport->GetTimeSignatureDenominator();
        info.ppqPos = transport->GetPositionInQuarterNotes();
        info.barStartPos = transport->GetLastBarStartInQuarterNotes();
        if (transport->IsPlaying())
            flags |= kVstTransportPlaying;
        if (transport->IsRecording())
            flags |= kVstTransportRecording;
        const std::int32_t motion = kVstTransportPlaying | kVstTransportRecording;
        // Only playing and recording are compared with the previous block. Going from stopped to
        // playing sets the changed flag for one block; a tempo or loop change does not.
        if ((flags & motion) != (m_previousTransportFlags & motion))
            flags |= kVstTransportChanged;
        if (transport->IsLooping())
        {
            info.cycleStartPos = transport->GetLoopStartInQuarterNotes();
            info.cycleEndPos = transport->GetLoopEndInQuarterNotes();
            flags |= kVstCyclePosValid | kVstTransportCycleActive;
        }
        // VST 2 counts this offset in 80ths of a frame, so 10 frames become 800.
        info.smpteOffset = static_cast<VstInt32>(transport->GetSMPTEOffsetInFrames() * 80.0);
        const std::int32_t rate = transport->GetSMPTEFrameRate();
        info.smpteFrameRate = VstSmpteRate(rate);
        if (rate != 0)
            flags |= kVstSmpteValid;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    info.nanoSeconds = static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
    flags |= kVstNanosValid;
    // A tempo of 0, as when there is no transport, becomes 100 so that an effect dividing by it
    // gets a usable number. The tempo flag stays off to mark it as a filler.
    if (info.tempo == 0.0)
        info.tempo = 100.0;
    else
        flags |= kVstTempoValid;
    if (info.timeSigNumerator != 0 && info.timeSigDenominator != 0)
    {
        flags |= kVstTimeSigValid | kVstBarsValid | kVstPpqPosValid;
    }
    else
    {
        // A missing or half-given time signature reads as 4/4, without kVstTimeSigValid.
        info.timeSigNumerator = 4;
        info.timeSigDenominator = 4;
        flags |= kVstBarsValid | kVstPpqPosValid;
    }
    info.flags = flags;
    // Kept for the next block's comparison, so this must come after the changed flag has been
    // worked out.
    m_previousTransportFlags = flags;
}

// Hands the block the events that ReceiveEvents kept aside. With no target, or while another
// thread holds the lock, they stay in the buffer for a later block, and the audio thread does not
// wait.
void CVSTAudioProcessor::DeliverPendingMIDI(MIDI::IMIDITarget* target)
{
    if (target == nullptr || !m_midiLock.TryLock())
        return;
    if (m_pendingMIDI.GetEventArray().GetCount() > 0)
    {
        target->ReceiveEvents(m_pendingMIDI.GetBlockEvents());
        // Cleared under the same lock as the delivery, so an event that another thread adds is
        // neither lost nor sent twice.
        m_pendingMIDI.Clear();
    }
    m_midiLock.Unlock();
}

bool CVSTAudioProcessor::ReceiveEvents(const VstEvents* events)
{
    if (events == nullptr || events->numEvents <= 0)
        return false;
    const bool onBlockThread = m_processThread.load(std::memory_order_acquire) == std::this_thread::get_id();
    // The direct way is open only to the thread running the block. Any other thread, or a block
    // without a MIDI output, falls back to the pending buffer.
    MIDI::IMIDITarget* blockTarget = onBlockThread ? m_blockTarget.load(std::memory_order_acquire) : nullptr;
    // The pending buffer is shared with other threads; the block's own thread
    // only tries its lock.
    bool locked = false;
    if (blockTarget == nullptr)
    {
        if (onBlockThread)
        {
            // Waiting here would stall the audio thread, so the events are given up and the caller
            // is told with false.
            if (!m_midiLock.TryLock())
                return false;
        }
        else
        {
            m_midiLock.Lock();
        }
        locked = true;
    }
    MIDI::IMIDITarget* target = blockTarget != nullptr ? blockTarget : &m_pendingMIDI;
    bool accepted = true;
    const auto* slots = reinterpret_cast<const VstEvent* const*>(reinterpret_cast<const unsigned char*>(events) +
                                                                 offsetof(VstEvents, events));
    for (VstInt32 k = 0; k < events->numEvents; ++k)
    {
        const VstEvent* event = slots[k];
        // Null entries and events of other types are skipped and do not turn the answer to false.
        if (event == nullptr || event->type != kVstMidiType)
            continue;
        // In a slice that starts at 1024, an event at deltaFrames 10 gets the block time 1034.
        // Events for the pending buffer keep the effect's own time.
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
        // Inside a block, the effect's times count from the slice it runs.
        const double time = static_cast<double>(midi->deltaFrames) + (blockTarget != nullptr ? m_sliceOffset : 0);
        MIDI::CMIDIEvent converted(static_cast<std::uint8_t>(midi->midiData[0]),
                                   static_cast<std::uint8_t>(midi->midiData[1]),
                                   static_cast<std::uint8_t>(midi->midiData[2]), time, 3);
        converted.GetData()[3] = static_cast<std::uint8_t>(midi->midiData[3]);
        // The call stands before the && so that later events are still offered after one was
        // refused; the other way round, the first refusal would drop the rest.
        accepted = target->ReceiveEvent(converted) && accepted;
    }
    if (locked)
        m_midiLock.Unlock();
    return accepted;
}

void CVSTAudioProcessor::Silence(const DSP::FilterProcessData& data)
{
    if (data.outputs == nullptr)
        return;
    for (std::int32_t k = 0; k < data.outputs->GetCount(); ++k)
        if (DSP::IAudioStream* output = data.outputs->GetAt(k))
            output->SetSilent(true);
}

void CVSTAudioProcessor::ProcessBypassed(const DSP::FilterProcessData& data)
{
    // The effect may have changed its latency since the last block. The clamp keeps the delay
    // within what SizeChannelBuffers set up.
    m_bypassDelay.SetDelay(std::clamp(m_effect->initialDelay, 0, m_delayCapacity));
    m_bypassDelay.Process(data);
    // The delay covers only the channels that exist on both sides, so the outputs past them are
    // marked silent here.
    if (data.outputs != nullptr)
        for (std::int32_t k = m_bypassDelay.GetChannelCount(); k < data.outputs->GetCount(); ++k)
            if (DSP::IAudioStream* output = data.outputs->GetAt(k))
                output->SetSilent(true);
    if (data.midiInput != nullptr && data.midiOutput != nullptr)
        data.midiOutput->ReceiveEvents(*data.midiInput);
}

// Sends the effect the input events of the slice from `from` up to but not including `to`, timed
// from the slice's start. It reuses the preallocated records, so each call overwrites the events
// of the slice before.
void CVSTAudioProcessor::SendMIDIInput(const DSP::FilterProcessData& data, std::int32_t from, std::int32_t to)
{
    if (data.midiInput == nullptr)
        return;
    // The records number kMaxEvents, so input events at index 2048 and beyond are not looked at.
    const std::int32_t count = std::min(data.midiInput->GetCount(), kMaxEvents);
    const bool last = to >= data.samplesCount;
    std::int32_t n = 0;
    for (std::int32_t k = 0; k < count; ++k)
    {
        const MIDI::IConstMIDIEvent* event = data.midiInput->GetAt(k);
        if (event == nullptr)
            continue;
        const auto time = static_cast<std::int32_t>(event->GetTimeStamp());
        // Events before the block go with its first slice, events after it
        // with its last.
        if ((time < from && from > 0) || (time >= to && !last))
            continue;
        VstMidiEvent& record = m_eventRecords[static_cast<std::size_t>(n)];
        record = VstMidiEvent{};
        record.type = kVstMidiType;
        record.byteSize = sizeof(VstMidiEvent);
        // In a block of 2500 samples cut at 1024, an event at 1500 goes with the second slice at
        // 476. One at 3000 goes with the last slice, clamped to its final sample 451, and one at
        // -5 goes with the first at 0.
        record.deltaFrames = std::clamp(time - from, 0, to - from - 1);
        const std::int32_t size = std::clamp(event->GetSize(), 0, 4);
        const std::uint8_t* bytes = event->GetData();
        for (std::int32_t b = 0; b < size && bytes != nullptr; ++b)
            record.midiData[b] = static_cast<char>(bytes[b]);
        // Counted apart from k, so skipped events leave no holes in the list.
        ++n;
    }
    m_eventList->numEvents = n;
    if (n > 0)
        DispatchToVst(m_effect, effProcessEvents, 0, 0, m_eventList);
}

void CVSTAudioProcessor::RunSlices(const DSP::FilterProcessData& data, std::int32_t numInputs, std::int32_t numOutputs)
{
    const std::int32_t inputStreams = data.inputs != nullptr ? data.inputs->GetCount() : 0;
    const std::int32_t outputStreams = data.outputs != nullptr ? data.outputs->GetCount() : 0;
    const std::int32_t configuredOutputs = m_configuration.GetOutputs().GetCount();
    const std::int32_t slice = GetMaxBlockSize();
    const std::int32_t total = data.samplesCount;
    // 2500 samples with a slice of 1024 run as 1024, 1024 and 452.
    for (std::int32_t offset = 0; offset < total; offset += slice)
    {
        const std::int32_t length = std::min(slice, total - offset);
        SendMIDIInput(data, offset, offset + length);
        for (std::int32_t j = 0; j < numInputs; ++j)
        {
            const DSP::IAudioStream* stream = j < inputStreams ? data.inputs->GetAt(j) : nullptr;
            const float* samples = stream != nullptr && stream->GetIncrement() == 1 ? stream->GetSamples() : nullptr;
            // The effect reads the host's samples directly only if they are contiguous and cover
            // the whole slice. Otherwise it would read past the stream's end or misread the
            // spacing, so the scratch copy below is used.
            if (samples != nullptr && stream->GetLength() >= offset + length)
            {
                // The cast is needed because processReplacing takes its inputs as non-const
                // pointers.
                m_inputPointers[static_cast<std::size_t>(j)] = const_cast<float*>(samples) + offset;
                continue;
            }
            // A mono input feeds every input of the effect.
            const DSP::IAudioStream* source = stream != nullptr       ? stream
                                              : inputStreams == 1 ? data.inputs->GetAt(0)
                                                                  : nullptr;
            float* scratch = m_inputScratch[static_cast<std::size_t>(j)].data();
            CopyStreamSlice(source, offset, length, scratch);
            m_inputPointers[static_cast<std::size_t>(j)] = scratch;
        }
        for (std::int32_t j = 0; j < numOutputs; ++j)
        {
            DSP::IAudioStream* stream = j < outputStreams ? data.outputs->GetAt(j) : nullptr;
            // The same test decides whether the effect may write straight into the stream. An
            // output without a suitable stream still gets a scratch buffer, because the effect
            // expects a pointer for each of its outputs.
            float* samples = stream != nullptr && stream->GetIncrement() == 1 && stream->GetLength() >= offset + length
                                 ? stream->GetWriteSamples()
                                 : nullptr;
            m_outputPointers[static_cast<std::size_t>(j)] =
                samples != nullptr ? samples + offset : m_outputScratch[static_cast<std::size_t>(j)].data();
        }
        // ReceiveEvents adds this to the times of events that the effect sends while it processes
        // the slice.
        m_sliceOffset = offset;
        if (m_effect->processReplacing != nullptr)
            m_effect->processReplacing(m_effect, m_inputPointers.data(), m_outputPointers.data(), length);
        const std::int32_t copied = std::min({outputStreams, configuredOutputs, numOutputs});
        for (std::int32_t k = 0; k < copied; ++k)
        {
            DSP::IAudioStream* stream = data.outputs->GetAt(k);
            const float* scratch = m_outputScratch[static_cast<std::size_t>(k)].data();
            // A pointer other than the scratch buffer means that the effect already wrote into the
            // stream, so there is nothing to copy.
            if (stream == nullptr || m_outputPointers[static_cast<std::size_t>(k)] != scratch)
                continue;
            float* out = stream->GetWriteSamples();
            if (out == nullptr)
                continue;
            const std::int64_t step = stream->GetIncrement();
            // A stream of 1500 samples takes 476 from the slice at 1024. At offset 2048 the result
            // is negative and the loop does not run.
            const std::int32_t end = std::min(length, stream->GetLength() - offset);
            for (std::int32_t s = 0; s < end; ++s)
                out[(offset + s) * step] = scratch[s];
        }
    }
}

void CVSTAudioProcessor::Process(const DSP::FilterProcessData& data)
{
    // The block keeps to this one reading, checked against the buffers; a
    // change is taken up by the next block.
    const std::int32_t numInputs = ReadVstCount(m_effect->numInputs);
    const std::int32_t numOutputs = ReadVstCount(m_effect->numOutputs);
    // The buffers' own sizes are the limit, so the check holds for whatever was last sized. A
    // negative count is refused first, before the cast would turn it into a huge number.
    if (numInputs < 0 || numOutputs < 0 || static_cast<std::size_t>(numInputs) > m_inputPointers.size() ||
        static_cast<std::size_t>(numOutputs) > m_outputPointers.size())
    {
        // The effect grew past what Prepare sized: growing here would
        // allocate on the audio thread, so it stays silent until its counts
        // fit again or Prepare sizes for them.
        m_outgrown.store(true, std::memory_order_relaxed);
        Silence(data);
        return;
    }
    m_outgrown.store(false, std::memory_order_relaxed);
    if (m_timeInfoWanted.load(std::memory_order_acquire))
        RefreshTimeInfo(data);
    // The target is published before the thread id, so once ReceiveEvents recognises this thread
    // it also finds this block's target.
    m_blockTarget.store(data.midiOutput, std::memory_order_release);
    m_processThread.store(std::this_thread::get_id(), std::memory_order_release);
    // Runs before the effect does, so events kept from earlier reach the output ahead of those the
    // effect sends in this block.
    DeliverPendingMIDI(data.midiOutput);
    if (!m_effectBypass)
    {
        // In a bypass done here the effect is not called for the block. An effect with its own
        // bypass skips this whole part and keeps running.
        if (m_bypassed.load(std::memory_order_acquire))
        {
            ProcessBypassed(data);
            // Cleared on this way out too; otherwise a later callback on this thread would be
            // taken for one inside a block.
            m_processThread.store(std::thread::id(), std::memory_order_release);
            m_blockTarget.store(nullptr, std::memory_order_release);
            return;
        }
        // The line follows the input, so a later bypass has no gap.
        m_bypassDelay.SetDelay(std::clamp(m_effect->initialDelay, 0, m_delayCapacity));
        m_bypassDelay.PushInput(data);
    }
    RunSlices(data, numInputs, numOutputs);
    // Back to 0, so the next block does not start with the offset of this one's last slice.
    m_sliceOffset = 0;
    m_processThread.store(std::thread::id(), std::memory_order_release);
    m_blockTarget.store(nullptr, std::memory_order_release);
}

} // namespace Orvex::Audio::VSTHost
