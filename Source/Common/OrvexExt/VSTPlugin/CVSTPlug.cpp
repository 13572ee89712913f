/*
 * Runs a plug-in definition as a VST2 effect. The constructor builds the internals, parameter
 * adapters, editor and stream arrays, then prepares the filter once so that latency and tail are
 * known. Later setup calls record rate, block size and channel counts, which Prepare turns into a
 * filter setup. Changes found elsewhere reach the host indirectly: a latency change raises a
 * request, the idle timer turns it into a posted command, and posted commands run on the bound
 * thread, also at the start of dispatcher calls. State travels as an XML text chunk.
 */
#include "Common/OrvexExt/VSTPlugin/CVSTPlug.h"

#include "Common/OrvexExt/VSTPlugin/VSTPlugEditor.h"
#include "Common/OrvexExt/VSTPlugin/VSTPluginInstance.h"

#include "Orvex/Audio/DSP/IConstFilterProductInfo.h"
#include "Orvex/Audio/DSP/IFilter.h"
#include "Orvex/Audio/DSP/IProcessInfo.h"
#include "Orvex/Audio/DSP/ProcessingSetup.h"
#include "Orvex/Audio/Plugin/CAudioPluginInternals.h"
#include "Orvex/Audio/Plugin/IPluginGUI.h"
#include "Orvex/Audio/Plugin/PluginDefinition.h"
#include "Orvex/Serialization/CXmlDataObject.h"
#include "Orvex/System/GUI/CMainThreadInvoker.h"
#include "Orvex/System/ITimerProvider.h"
#include "Platform/Windowing/WindowSystem.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace OrvexExt::VSTPlugin
{

namespace
{

using Orvex::Audio::Plugin::CAudioPluginInternalsBase;

constexpr const char* kChunkRootName = "Preset";
// The most messages one dispatcher call runs for the bound thread: work
// posted while it runs waits for the next call.
constexpr int kMaxPostedPerCall = 256;

// A configuration's channel counts as the host sees them: a side without
// channels takes the other side's count, and no channels at all count as
// stereo.
void HostChannelCounts(const Orvex::Audio::DSP::IIOConfiguration* configuration, std::int32_t& inputs,
                       std::int32_t& outputs)
{
    inputs = configuration != nullptr ? configuration->GetInputs().GetCount() : 0;
    outputs = configuration != nullptr ? configuration->GetOutputs().GetCount() : 0;
    // Examples: 0 in and 2 out become 2 and 2, 1 in and 0 out become 1 and 1, and a null
    // configuration becomes 2 and 2.
    if (inputs == 0 && outputs == 0)
        inputs = outputs = 2;
    else if (inputs == 0)
        inputs = outputs;
    else if (outputs == 0)
        outputs = inputs;
}

// One more than the filter's own parameters: 4 inputs and 2 outputs give 7. The base class needs
// the count in its constructor call, before the internals exist, so it is taken from the
// definition.
std::int32_t CountParams(const Orvex::Audio::Plugin::PluginDefinition& definition)
{
    if (definition.filter == nullptr)
        return 1;
    return 1 + definition.filter->GetInputParamsInfos().GetCount() + definition.filter->GetOutputParamsInfos().GetCount();
}

std::unique_ptr<CAudioPluginInternalsBase> MakeInternals(const Orvex::Audio::Plugin::PluginDefinition& definition,
                                                         const CVSTPlug::Environment& environment)
{
    // Settings supplied by the environment are used as they are; without them the derived
    // internals class is built, which is given none.
    if (environment.settings != nullptr)
        return std::make_unique<CAudioPluginInternalsBase>(definition, *environment.settings, CVSTPlug::kHostKindName,
                                                           environment.timers);
    return std::make_unique<Orvex::Audio::Plugin::CAudioPluginInternals>(definition, CVSTPlug::kHostKindName,
                                                                         environment.timers);
}

// A chunk's document, which knows its root's name.
class CChunkDocument : public Orvex::Serialization::CXmlDataObject
{
public:
    CChunkDocument() : CXmlDataObject(kChunkRootName, kAttributeMode) {}
    // Tells a chunk of this plug-in from other well-formed XML, which would parse just as well.
    bool HasChunkRoot() const
    {
        const tinyxml2::XMLElement* root = GetElement();
        return root != nullptr && root->Name() != nullptr && std::strcmp(root->Name(), kChunkRootName) == 0;
    }
};

} // namespace

CVSTPlug::CVSTPlug(audioMasterCallback audioMaster, const Orvex::Audio::Plugin::PluginDefinition& definition,
                   const Environment& environment)
    : AudioEffectX(audioMaster, 1, CountParams(definition)), m_internals(MakeInternals(definition, environment))
{
    IVSTParamHost& host = *this;
    m_inputParams = std::make_unique<CVSTParamsAdapter>(host, m_internals->GetInputParamsInfos(), 0, false);
    // Outputs follow the inputs in the host's numbering, so their offset is the input count: with
    // 5 inputs the first output is VST parameter 5.
    m_outputParams = std::make_unique<CConstVSTParamsAdapter>(host, m_internals->GetOutputParamsInfos(),
                                                              m_inputParams->GetCount(), true);
    programsAreChunks(true);
    // Replaces the dispatcher that the base constructor installed.
    cEffect.dispatcher = &DispatchEffect;

    const Orvex::Audio::DSP::IProcessInfo* processInfo = GetProcessInfo();
    const Orvex::Audio::DSP::IIOConfiguration* defaultConfiguration = nullptr;
    if (processInfo != nullptr)
        defaultConfiguration = processInfo->GetIOConfigurations().GetAt(processInfo->GetDefaultIOConfiguration());
    // Without a usable default entry, the process info itself serves as the configuration; if that
    // is null too, the counts become stereo.
    if (defaultConfiguration == nullptr)
        defaultConfiguration = processInfo;
    // These counts must be set before Prepare, because ChooseIOConfiguration measures the
    // configurations against them.
    HostChannelCounts(defaultConfiguration, m_numInputsInUse, m_numOutputsInUse);
    setNumInputs(m_numInputsInUse);
    setNumOutputs(m_numOutputsInUse);
    canProcessReplacing(true);
    // Category 1 is the code that the VST3 category table lists as "Instrument".
    isSynth(GetProductInfo().GetCategory() == 1);

    m_inputStreamsCount = processInfo != nullptr ? processInfo->GetInputs().GetCount() : 0;
    // At least as many output streams as host outputs, even when the filter declares fewer.
    m_outputStreamsCount =
        std::max(processInfo != nullptr ? processInfo->GetOutputs().GetCount() : 0, m_numOutputsInUse);
    if (m_inputStreamsCount > 0)
        m_inputStreams = std::make_unique<Orvex::Audio::DSP::CAudioStream[]>(static_cast<std::size_t>(m_inputStreamsCount));
    if (m_outputStreamsCount > 0)
        m_outputStreams =
            std::make_unique<Orvex::Audio::DSP::CAudioStream[]>(static_cast<std::size_t>(m_outputStreamsCount));
    // Sized once for the default channel counts. setSpeakerArrangement caps the counts at what was
    // announced here, so these arrays never become too short.
    m_sliceInputs = std::make_unique<float*[]>(static_cast<std::size_t>(m_numInputsInUse));
    m_sliceOutputs = std::make_unique<float*[]>(static_cast<std::size_t>(m_numOutputsInUse));

    m_internals->FillGUIConnections(m_inputParams.get(), m_outputParams.get(), nullptr, &m_outputsChangedCommand);
    if (definition.gui != nullptr)
    {
        // The plug-in takes over the definition's GUI, and the editor works on a plain pointer to
        // it, so m_gui has to stay alive as long as the editor uses it.
        m_gui.reset(definition.gui);
        setEditor(new VSTPlugEditor(*this, m_gui.get()));
    }
    Prepare(true);
    Orvex::Audio::DSP::IFilter* filter = m_internals->GetFilter();
    // Read after Prepare, so the filter has been set up once before it is asked for its latency
    // and tail.
    setInitialDelay(filter != nullptr ? filter->GetLatency() : 0);
    m_tailSize = filter != nullptr ? filter->GetTailSize() : 0;

    // The thread that makes the effect is where notifications from other
    // threads reach the host.
    if (Orvex::GUI::CMainThreadInvoker* invoker = m_internals->GetMainThreadInvoker())
    {
        invoker->BindToCurrentThread();
        m_invoker = invoker;
    }
    // Timers from the environment win over the internals' message loop; with neither, no idle
    // timer runs. The same pointer is kept for the destructor to stop it.
    m_timers = environment.timers != nullptr ? environment.timers : m_internals->GetMessageLoopThread();
    if (m_timers != nullptr)
        m_timers->StartTimer(kIdleTimerMs, &m_idleCommand);
}

CVSTPlug::~CVSTPlug()
{
    // The timer goes first, as its idle command works on the internals that are shut down below.
    if (m_timers != nullptr)
        m_timers->StopTimer(&m_idleCommand, false);
    setEditor(nullptr);
    // From here on, notifications are made at once: the invoker goes with the
    // internals' shutdown.
    m_invoker = nullptr;
    m_internals->Shutdown();
    m_gui.reset();
}

const Orvex::Audio::DSP::IProcessInfo* CVSTPlug::GetProcessInfo() const
{
    const Orvex::Audio::DSP::IFilter* filter = m_internals->GetFilter();
    return filter != nullptr ? filter->GetProcessInfo() : nullptr;
}

const Orvex::Audio::DSP::IIOConfiguration* CVSTPlug::CurrentIOConfiguration() const
{
    const Orvex::Audio::DSP::IFilter* filter = m_internals->GetFilter();
    return filter != nullptr ? filter->GetIOConfiguration() : nullptr;
}

const Orvex::Audio::DSP::IConstFilterProductInfo& CVSTPlug::GetProductInfo() const
{
    return m_internals->GetFilterProductInfo();
}

Orvex::System::IThreadInvoker* CVSTPlug::GetNotificationInvoker() const
{
    return m_invoker.load(std::memory_order_acquire);
}

// Picks the configuration that holds the channels in use with the least surplus, or -1 when none
// does. With 2 in and 2 out in use, 1/1 is skipped, 6/6 is taken with a surplus of 4/4, and a
// later 2/2 replaces it with 0/0.
std::int32_t CVSTPlug::ChooseIOConfiguration() const
{
    const Orvex::Audio::DSP::IProcessInfo* processInfo = GetProcessInfo();
    if (processInfo == nullptr)
        return -1;
    const auto& configurations = processInfo->GetIOConfigurations();
    std::int32_t chosen = -1;
    std::int32_t bestIn = 0;
    std::int32_t bestOut = 0;
    for (std::int32_t i = 0; i < configurations.GetCount(); ++i)
    {
        std::int32_t inputs = 0;
        std::int32_t outputs = 0;
        HostChannelCounts(configurations.GetAt(i), inputs, outputs);
        const std::int32_t dIn = inputs - m_numInputsInUse;
        const std::int32_t dOut = outputs - m_numOutputsInUse;
        if (dIn < 0 || dOut < 0)
            continue;
        // A candidate must improve one side without worsening the other, so 2/8 does not displace
        // 6/6 when 2/2 is in use. Equal candidates leave the earlier one in place.
        if (chosen < 0 || (dIn < bestIn && dOut <= bestOut) || (dIn == bestIn && dOut < bestOut))
        {
            chosen = i;
            bestIn = dIn;
            bestOut = dOut;
        }
    }
    return chosen;
}

// Hands the current rate, block size and channel counts to the internals. The first preparation
// passes -1 for block size and counts instead of values the host has not settled yet.
void CVSTPlug::Prepare(bool initialize)
{
    Orvex::Audio::DSP::ProcessingSetup setup;
    setup.initialize = initialize;
    setup.maxBlockSize = initialize ? -1 : getBlockSize();
    setup.paramSlotsCount = 1;
    setup.ioConfigIndex = ChooseIOConfiguration();
    setup.inputsCount = initialize ? -1 : m_numInputsInUse;
    setup.outputsCount = initialize ? -1 : m_numOutputsInUse;
    m_internals->PrepareProcessing(getSampleRate(), setup);
    m_preparedBlockSize = setup.maxBlockSize;
    // Assigned rather than resized, so the whole buffer is zero again after each preparation.
    m_discard.assign(static_cast<std::size_t>(GetSliceLimit()), 0.0F);
}

void CVSTPlug::setSampleRate(float rate)
{
    // NaN, infinity, zero and negative rates leave the earlier rate in force. An accepted rate is
    // only recorded; the filter receives it with the next Prepare.
    if (std::isfinite(rate) && rate > 0.0F)
        AudioEffectX::setSampleRate(rate);
}

void CVSTPlug::setBlockSize(VstInt32 size)
{
    // Sizes of zero or less are ignored and large ones are cut to kMaxBlockSize. As with the rate,
    // the filter learns of it in Prepare.
    if (size > 0)
        AudioEffectX::setBlockSize(std::min(size, kMaxBlockSize));
}

bool CVSTPlug::setSpeakerArrangement(VstSpeakerArrangement* input, VstSpeakerArrangement* output)
{
    if (input == nullptr || output == nullptr)
        return false;
    m_inputArrangement = input->type;
    m_outputArrangement = output->type;
    const std::int32_t askedIn = std::max(input->numChannels, 0);
    const std::int32_t askedOut = std::max(output->numChannels, 0);
    // The announced counts are the ceiling. With 2 announced inputs, asking for 6 uses 2, sets the
    // arrangement to -1 and returns false; asking for 1 uses 1 and can still succeed.
    m_numInputsInUse = std::min(askedIn, cEffect.numInputs);
    m_numOutputsInUse = std::min(askedOut, cEffect.numOutputs);
    bool fits = true;
    if (askedIn > m_numInputsInUse)
    {
        m_inputArrangement = -1;
        fits = false;
    }
    if (askedOut > m_numOutputsInUse)
    {
        m_outputArrangement = -1;
        fits = false;
    }
    // Runs for a refused arrangement too, so the filter matches the reduced counts now in use.
    Prepare(false);
    return fits;
}

void CVSTPlug::open()
{
    // The host answers 1 for yes, 0 for unknown and -1 for no; only a clear yes counts.
    m_hostSendsTimeInfo = canHostDo("sendVstTimeInfo") == 1;
}

void CVSTPlug::resume()
{
    {
        const std::lock_guard<std::mutex> lock(m_chunkLock);
        // Frees the texts handed out by getChunk, so a chunk pointer is not valid past a resume.
        // The inner scope releases the lock before the longer preparation starts.
        m_chunkTexts.clear();
    }
    Prepare(false);
    Orvex::Audio::DSP::IFilter* filter = m_internals->GetFilter();
    m_internals->BeginBlock();
    // Under the block lock, as every latency write (see ReportLatency).
    setInitialDelay((filter != nullptr ? filter->GetLatency() : 0) + GetExtraLatency());
    SendOutputsToHost();
    m_internals->EndBlock(0);
    AudioEffectX::resume();
}

void CVSTPlug::suspend()
{
    // Closes the gestures that automated outputs opened during block updates; an output without an
    // open gesture returns at once.
    for (std::int32_t i = 0; i < m_outputParams->GetCount(); ++i)
        m_outputParams->Find(i)->EndCapture();
    m_internals->StopFilter();
}

void CVSTPlug::OnOutputsChanged()
{
    Orvex::Audio::DSP::IFilter* filter = m_internals->GetFilter();
    if (filter == nullptr)
        return;
    m_tailSize = filter->GetTailSize();
    // Called by the idle refresh, which holds the block lock (see
    // ReportLatency). No block runs: the bypass manager takes the filter's latency with the
    // next one.
    const VstInt32 latency = filter->GetLatency() + GetExtraLatency();
    if (latency != cEffect.initialDelay)
    {
        // The new delay is in place before the request is raised, so it is already there when the
        // host is told to look again.
        setInitialDelay(latency);
        m_ioChangedRequest.exchange(1);
    }
    const auto& values = filter->GetOutputParamsValues();
    const std::int32_t count = std::min(values.GetCount(), m_outputParams->GetCount());
    // Stored quietly: this refresh brings the displayed values up to date and must not appear as
    // automation.
    for (std::int32_t i = 0; i < count; ++i)
        m_outputParams->Find(i)->StoreQuietly(values.GetValue(i));
}

void CVSTPlug::PostOrRun(Orvex::Core::ICommand& command)
{
    Orvex::GUI::CMainThreadInvoker* invoker = m_invoker.load(std::memory_order_acquire);
    // The pointer is loaded once into a local, so the test and the call use the same invoker even
    // if the destructor clears the member in between. A refused post runs the command on the
    // calling thread.
    if (invoker == nullptr || !invoker->InvokeAsync(&command, false))
        command.Execute();
}

void CVSTPlug::OnIdleTimer()
{
    std::int32_t expected = 1;
    // Taking the request back to 0 merges changes: three latency changes between two ticks cause a
    // single notification.
    if (m_ioChangedRequest.compare_exchange_strong(expected, 0))
        PostOrRun(m_ioChangedCommand);
    if (m_internals->TakeParamDescriptionsChanged())
        PostOrRun(m_updateDisplayCommand);
}

void CVSTPlug::CallUpdateDisplay()
{
    // Names are refreshed first, since updateDisplay prompts the host to read them again.
    m_inputParams->TakeNames(m_internals->GetInputParamsInfos());
    m_outputParams->TakeNames(m_internals->GetOutputParamsInfos());
    updateDisplay();
}

void CVSTPlug::RunPostedWork()
{
    Orvex::GUI::CMainThreadInvoker* invoker = m_invoker.load(std::memory_order_acquire);
    // Only the bound thread may drain the messages; dispatcher calls from other threads go
    // straight on to their opcode.
    if (invoker == nullptr || !invoker->IsCurrentThread())
        return;
    RunThreadMessages();
}

void CVSTPlug::RunThreadMessages()
{
    Platform::Windowing::WindowSystem& windows = Platform::Windowing::WindowSystem::Instance();
    Platform::Windowing::Message message;
    // The limit is tested before Peek, so no message is removed from the queue without being
    // dispatched.
    for (int i = 0; i < kMaxPostedPerCall && windows.Peek(message, Platform::Windowing::PeekMode::Remove); ++i)
        windows.Dispatch(message);
}

VstIntPtr CVSTPlug::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    // Runs before the opcode, so edits posted from other threads reach the host before this call
    // is answered.
    RunPostedWork();
    return AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
}

bool CVSTPlug::SerializeTo(Orvex::Serialization::IWriteDataStream& stream) const
{
    return m_internals->SerializeTo(stream);
}

bool CVSTPlug::DeSerializeFrom(const Orvex::Serialization::IReadDataStream& stream)
{
    // Keeps loaded values from going out as automation. Notifications are switched on again
    // whether or not the read succeeded; otherwise a bad chunk would silence the parameters for
    // good.
    m_inputParams->EnableHostNotifications(false);
    m_outputParams->EnableHostNotifications(false);
    const bool read = m_internals->DeSerializeFrom(stream);
    m_inputParams->EnableHostNotifications(true);
    m_outputParams->EnableHostNotifications(true);
    return read;
}

// Writes the state as text and keeps it, so the host can read it after the return. The preset flag
// is ignored: bank and preset give the same chunk. On failure the result is 0 and *data is left
// untouched.
VstInt32 CVSTPlug::getChunk(void** data, bool)
{
    const std::thread::id caller = std::this_thread::get_id();
    // Written before the lock is taken: the state writing takes the
    // internals' own locks, and another thread's save goes on meanwhile.
    std::unique_ptr<char[]> text;
    if (data != nullptr)
    {
        Orvex::Serialization::CXmlDataObject document(kChunkRootName,
                                                      Orvex::Serialization::CXmlDataObject::kAttributeMode);
        char* written = nullptr;
        const bool ok = SerializeTo(document) && document.ToText(written);
        // Takes over the buffer before the result is checked, so text from a failed write is freed
        // as well.
        text.reset(written);
        if (!ok)
            text.reset();
    }
    const std::lock_guard<std::mutex> lock(m_chunkLock);
    // Only this thread's last chunk is let go: another thread may still be
    // copying its own.
    const auto own = std::find_if(m_chunkTexts.begin(), m_chunkTexts.end(),
                                  [caller](const SChunkText& chunk) { return chunk.thread == caller; });
    if (text == nullptr)
    {
        if (own != m_chunkTexts.end())
            m_chunkTexts.erase(own);
        return 0;
    }
    *data = text.get();
    // The closing NUL is counted: a text of 10 characters returns 11. Moving the unique_ptr below
    // leaves the buffer where it is, so the pointer already given to the host stays right.
    const auto size = static_cast<VstInt32>(std::strlen(text.get()) + 1);
    if (own != m_chunkTexts.end())
        own->text = std::move(text);
    else
        m_chunkTexts.push_back(SChunkText{caller, std::move(text)});
    return size;
}

VstInt32 CVSTPlug::setChunk(void* data, VstInt32 byteSize, bool)
{
    // Host input: nothing to read, or more than any state of ours.
    if (data == nullptr || byteSize <= 0 || byteSize > kMaxChunkBytes)
        return 0;
    CChunkDocument document;
    // The last byte is left out because getChunk counts its NUL: a chunk of 11 bytes is parsed as
    // 10 characters. Text that does not parse, or has another root, is refused before any state
    // changes.
    if (!document.Parse(static_cast<const char*>(data), static_cast<std::size_t>(byteSize - 1)) ||
        !document.HasChunkRoot())
        return 0;
    return DeSerializeFrom(document) ? 1 : 0;
}

} // namespace OrvexExt::VSTPlugin
