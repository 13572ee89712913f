#include "Orvex/Audio/PluginHost/Plugin/CAudioPluginFromCore.h"

#include "Orvex/Audio/DSP/CProcessInfo.h"
#include "Orvex/Audio/DSP/FilterProcessData.h"
#include "Orvex/Audio/DSP/IFilter.h"
#include "Orvex/Audio/DSP/IIOConfiguration.h"
#include "Orvex/Audio/DSP/IOutputDataSync.h"
#include "Orvex/Audio/DSP/IProcessInfo.h"
#include "Orvex/Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Orvex/Audio/Plugin/IPresetsManager.h"
#include "Orvex/Audio/PluginHost/Plugin/CPluginEditor.h"
#include "Orvex/Core/TScopedLock.h"

#include <algorithm>

namespace Orvex::Audio::Plugin
{

namespace
{

// Below this magnitude a sample counts as silence.
constexpr float kSilenceThreshold = 1e-10F;

using ParamsLock = Core::TScopedLock<System::CCriticalSection>;

// What the processor answers once the filter is gone: no channels.
const DSP::CProcessInfo& NoProcessInfo()
{
    // Static, so the references handed out stay valid without a filter to own them.
    static const DSP::CProcessInfo info;
    return info;
}

std::int32_t CapturesCount(const CAudioPluginInternalsBase& internals)
{
    return internals.GetInputParamsInfos().GetCount() + internals.GetOutputParamsInfos().GetCount();
}

} // namespace

// The captures get their final count before the body runs, and the three views are windows onto
// that one array, so a value set through one view shows in the others.
CAudioPluginFromCore::CAudioProcessor::CAudioProcessor(CAudioPluginInternalsBase& internals)
    : m_internals(internals), m_captures(CapturesCount(internals))
{
    const auto& inputInfos = internals.GetInputParamsInfos();
    const auto& outputInfos = internals.GetOutputParamsInfos();
    const std::int32_t inputs = inputInfos.GetCount();
    for (std::int32_t i = 0; i < m_captures.GetCount(); ++i)
    {
        // Inputs come first: with 3 inputs and 2 outputs, capture 4 takes its description from
        // output 1.
        const DataModel::Objects::IConstParamInfo& info =
            i < inputs ? *inputInfos.GetAt(i) : *outputInfos.GetAt(i - inputs);
        DataModel::Objects::CMTCaptureParam& capture = m_captures[i];
        capture.GetEditableInfo() = info;
        capture.SetValue(info.GetDefault());
    }
    m_inputParams.SetWindow(&m_captures, 0, inputs);
    m_outputParams.SetWindow(&m_captures, inputs, outputInfos.GetCount());
    m_allParams.SetWindow(&m_captures, 0, m_captures.GetCount());

    // The internals copy their output values into the output captures
    // themselves, after every update; a state change needs no word here.
    m_internals.FillGUIConnections(&m_inputParams, &m_outputParams, nullptr, nullptr);
    // Runs before the bypass command is connected, so this reset raises no bypass notification.
    m_internals.GetPresetsManager().ResetToDefaults();
    if (inputs > 0)
    {
        m_captures[0].GetValueChangedEvent().Connect(&m_bypassParamCommand);
        // Called by hand once, because the value the capture already holds was set before the
        // command was connected.
        OnBypassParamChanged();
    }
    UpdateStreamMaps();
    m_internals.GetSetupChangedEvent().Connect(&m_streamMapsCommand);
}

// Both commands are disconnected first, so neither event can call into a processor being torn
// down. The captures are members and still exist while the internals shut down.
CAudioPluginFromCore::CAudioProcessor::~CAudioProcessor()
{
    m_internals.GetSetupChangedEvent().DisconnectAll(&m_streamMapsCommand);
    if (m_inputParams.GetCount() > 0)
        m_captures[0].GetValueChangedEvent().DisconnectAll(&m_bypassParamCommand);
    m_internals.Shutdown();
}

std::int32_t CAudioPluginFromCore::CAudioProcessor::FilterInputsCount() const
{
    return GetIOConfiguration().GetInputs().GetCount();
}

std::int32_t CAudioPluginFromCore::CAudioProcessor::FilterOutputsCount() const
{
    return GetIOConfiguration().GetOutputs().GetCount();
}

const DSP::IProcessInfo& CAudioPluginFromCore::CAudioProcessor::GetIOConfigurations() const
{
    const DSP::IFilter* filter = m_internals.GetFilter();
    const DSP::IProcessInfo* info = filter != nullptr ? filter->GetProcessInfo() : nullptr;
    return info != nullptr ? *info : NoProcessInfo();
}

// Falls back to the empty configuration both without a filter and when the filter has none, so
// callers may use the reference and its counts unchecked.
const DSP::IIOConfiguration& CAudioPluginFromCore::CAudioProcessor::GetIOConfiguration() const
{
    const DSP::IFilter* filter = m_internals.GetFilter();
    const DSP::IIOConfiguration* configuration = filter != nullptr ? filter->GetIOConfiguration() : nullptr;
    return configuration != nullptr ? *configuration : NoProcessInfo();
}

std::int32_t CAudioPluginFromCore::CAudioProcessor::GetTailSize() const
{
    const DSP::IFilter* filter = m_internals.GetFilter();
    return filter != nullptr ? filter->GetTailSize() : 0;
}

std::int32_t CAudioPluginFromCore::CAudioProcessor::GetLatency() const
{
    const DSP::IFilter* filter = m_internals.GetFilter();
    return filter != nullptr ? filter->GetLatency() : 0;
}

// Our filters take no hook calls.
std::int32_t CAudioPluginFromCore::CAudioProcessor::FilterHook(std::intptr_t, std::intptr_t, std::intptr_t)
{
    return 0;
}

void CAudioPluginFromCore::CAudioProcessor::Prepare(double sampleRate, const DSP::ProcessingSetup& setup)
{
    // Stored ahead of PrepareProcessing because UpdateStreamMaps, which also answers the set-up
    // event, reads the output count and block size from here. The internals get the caller's
    // set-up with its flag intact; only the stored copy has it cleared.
    m_setup = setup;
    m_setup.initialize = false;
    m_sampleRate = sampleRate;
    // Only this set-up may bring the core back to its initial state.
    m_internals.PrepareProcessing(sampleRate, setup);
    m_internals.BeginBlock();
    // Follows the preparation so that the maps take the channel counts the filter has now.
    UpdateStreamMaps();
    RefreshOutputs();
    m_internals.EndBlock(0);
}

void CAudioPluginFromCore::CAudioProcessor::Start()
{
    // Also covers a Start without an earlier Prepare, when the set-up still has its initial
    // values.
    m_setup.initialize = false;
    m_internals.PrepareProcessing(m_sampleRate, m_setup);
    // The output objects are published one caller at a time: inside the
    // bracket, the internals' own idle update waits.
    m_internals.BeginBlock();
    RefreshOutputs();
    m_internals.EndBlock(0);
}

void CAudioPluginFromCore::CAudioProcessor::Stop()
{
    m_internals.StopFilter();
}

void CAudioPluginFromCore::CAudioProcessor::RefreshOutputs()
{
    m_internals.RunOutputUpdate();
}

void CAudioPluginFromCore::CAudioProcessor::UpdateStreamMaps()
{
    const std::int32_t inputs = FilterInputsCount();
    const std::int32_t outputs = FilterOutputsCount();
    m_inputMap.Resize(inputs);
    m_outputMap.Resize(outputs);
    m_emptyInputs.SetCount(inputs);
    // A filter with 6 outputs and a set-up announcing 2 gives 4 spares. A negative announced count
    // is taken as 0, which gives 6.
    const std::int32_t spares = std::max(0, outputs - std::max(0, m_setup.outputsCount));
    // Resizing keeps the buffers already there, so only the new, still null entries are allocated
    // below.
    m_spareOutputs.resize(static_cast<std::size_t>(spares));
    for (auto& spare : m_spareOutputs)
        if (!spare)
            spare = std::make_unique<DSP::CDynamicAudioStream>();
    // A negative size means no block length was given; the buffers then keep the length they have.
    if (m_setup.maxBlockSize >= 0)
    {
        for (auto& spare : m_spareOutputs)
            spare->SetLength(m_setup.maxBlockSize);
        m_discard.SetLength(m_setup.maxBlockSize);
    }
}

bool CAudioPluginFromCore::CAudioProcessor::AreHostInputsSilent(const DSP::FilterProcessData& data) const
{
    if (data.inputs == nullptr)
        return true;
    // Host channels beyond the filter's inputs are not looked at, so sound there does not prevent
    // a silent block. Missing streams count as silent.
    const std::int32_t count = std::min(FilterInputsCount(), data.inputs->GetCount());
    for (std::int32_t i = 0; i < count; ++i)
    {
        const DSP::IAudioStream* stream = data.inputs->GetAt(i);
        if (stream != nullptr && !DSP::IsBelow(*stream, kSilenceThreshold))
            return false;
    }
    return true;
}

void CAudioPluginFromCore::CAudioProcessor::MapInputs(const DSP::FilterProcessData& data,
                                                      DSP::FilterProcessData& local)
{
    if (data.inputs == nullptr)
        return;
    // The map always has the filter's full input count. With 4 filter inputs and 2 host streams,
    // entries 2 and 3 point at zero streams, so the filter meets no null entry.
    const std::int32_t entries = m_inputMap.GetCount();
    const std::int32_t provided = std::min(entries, data.inputs->GetCount());
    for (std::int32_t i = 0; i < entries; ++i)
    {
        const DSP::IAudioStream* host = i < provided ? data.inputs->GetAt(i) : nullptr;
        // The cast picks the const GetAt, which gives both branches the same pointer type.
        m_inputMap.Point(i, host != nullptr ? host : static_cast<const DSP::CEmptyStreams&>(m_emptyInputs).GetAt(i));
    }
    local.inputs = &m_inputMap;
}

void CAudioPluginFromCore::CAudioProcessor::MapOutputs(const DSP::FilterProcessData& data,
                                                       DSP::FilterProcessData& local)
{
    if (data.outputs == nullptr)
        return;
    const std::int32_t n = data.samplesCount;
    // Within the capacity the set-up gave them, this allocates nothing.
    for (auto& spare : m_spareOutputs)
        spare->SetLength(n);
    // Spares are handed out in order, then the discard buffer. With 6 filter outputs, 4 announced
    // and 3 provided, there are 2 spares: outputs 3 and 4 take them and output 5 goes to the
    // discard buffer.
    const std::int32_t entries = m_outputMap.GetCount();
    const std::int32_t provided = std::min(entries, data.outputs->GetCount());
    std::size_t spare = 0;
    bool discardSized = false;
    for (std::int32_t i = 0; i < entries; ++i)
    {
        DSP::IAudioStream* host = i < provided ? data.outputs->GetAt(i) : nullptr;
        if (host == nullptr && spare < m_spareOutputs.size())
            host = m_spareOutputs[spare++].get();
        if (host == nullptr)
        {
            if (!discardSized)
                m_discard.SetLength(n);
            discardSized = true;
            // Outputs that end up here share one buffer and overwrite each other.
            host = &m_discard;
        }
        m_outputMap.Point(i, host);
    }
    local.outputs = &m_outputMap;
}

void CAudioPluginFromCore::CAudioProcessor::Process(const DSP::FilterProcessData& data)
{
    CAudioPluginInternalsBase& internals = m_internals;
    // A negative sample count is treated as an empty block.
    const std::int32_t n = std::max(data.samplesCount, 0);
    internals.BeginBlock();
    if (data.midiInput != nullptr)
        internals.HandleMIDIEvents(*data.midiInput);
    internals.TickParamCountdowns(n);
    // The bypass state is taken once per block, before the filter runs, so it stays the same for
    // the whole block.
    internals.GetBypassManager().SetBypass(internals.IsBypassRequested());
    const bool silent = AreHostInputsSilent(data);

    m_emptyInputs.SetLength(n);
    // Works on a copy, so the stream maps and parameter changes put in below never reach the
    // host's own structure.
    DSP::FilterProcessData local = data;
    local.samplesCount = n;
    local.outputsObserved = internals.IsConnected() ? 1 : 0;
    MapInputs(data, local);
    MapOutputs(data, local);
    // Fetched even when the host brings its own property changes, which then take precedence.
    const DSP::CFilterPropertiesVariations* changes = internals.GetBlockParamValues(n);
    if (local.propertyChanges == nullptr)
        local.propertyChanges = changes;

    if (silent)
        internals.GetBypassManager().ProcessSilentInput(local);
    else
        internals.GetBypassManager().Process(local);
    // The countdowns run down a second time here: a block counts them by
    // twice its length.
    internals.AfterProcess(n);
    internals.CommitBlockParamValues();
    internals.PublishOutputs();

    if (data.midiOutput != nullptr)
        internals.SendMIDIParamMessages(*data.midiOutput, false);
    DSP::IOutputDataSync& refresh = internals.GetOutputRefreshFlag();
    // Read once, because the reset below would hide the answer from the later test.
    const bool due = refresh.IsDue();
    if (due)
        refresh.Reset();
    // A refresh that found the outputs busy is tried again, a staged one
    // finished.
    if ((due || internals.IsOutputUpdateOwed()) && internals.RunBlockOutputUpdate() && data.midiOutput != nullptr)
        internals.SendMIDIParamMessages(*data.midiOutput, true);
    internals.EndBlock(n);
}

void CAudioPluginFromCore::CAudioProcessor::OnBypassParamChanged()
{
    // Strictly above one half: 0.5 itself counts as not bypassed.
    const bool bypassed = m_captures[0].GetValue() > 0.5;
    // The exchange returns the previous state, so when several threads report the same change only
    // one of them notifies.
    if (m_bypassed.exchange(bypassed) != bypassed)
        m_bypassChanged.Notify();
}

void CAudioPluginFromCore::CAudioProcessor::SetBypass(bool bypassed)
{
    // Without input parameters there is no bypass capture, so the request is dropped and the state
    // stays off.
    if (m_inputParams.GetCount() == 0)
        return;
    // Set before the capture, so the capture's change command finds the state already equal and
    // does not notify as well. The notification below is sent after the lock is released.
    const bool old = m_bypassed.exchange(bypassed);
    {
        // The blocks read the parameters under this lock.
        const ParamsLock lock(m_internals.GetParametersLock());
        m_captures[0].SetValue(bypassed ? 1.0 : 0.0);
    }
    if (IsBypassed() != old)
        m_bypassChanged.Notify();
}

void CAudioPluginFromCore::CAudioProcessor::SetParameter(std::int32_t index, double value)
{
    // Indices run over inputs, then outputs; others are ignored. Writing index 0 changes the
    // bypass too, through the capture's change event.
    if (index < 0 || index >= m_captures.GetCount())
        return;
    const ParamsLock lock(m_internals.GetParametersLock());
    m_captures[index].SetValue(value);
}

// The pointer must not be null, as the processor is built from it at once. Member order matters:
// the processor is declared after the ownership of the internals, so it is destroyed first and can
// still shut them down.
CAudioPluginFromCore::CAudioPluginFromCore(CAudioPluginInternalsBase* internals)
    : m_internals(internals, 1), m_processor(*internals)
{
    // A core without a GUI leaves the editor null, and GetEditor then returns null.
    if (IPluginGUI* gui = internals->GetGUI())
        m_editor = std::make_unique<CPluginEditor>(*gui);
    // The first GUI tick makes this thread the internals' main thread.
    internals->OnGUITick();
}

CAudioPluginFromCore::~CAudioPluginFromCore()
{
    // The editor refers to the GUI obtained from the internals, so it goes before the processor
    // shuts them down.
    m_editor.reset();
}

CMIDIController& CAudioPluginFromCore::GetMIDIController()
{
    return GetInternals().GetMIDIController();
}

const DSP::IConstFilterProductInfo& CAudioPluginFromCore::GetProductInfo() const
{
    return GetInternals().GetFilterProductInfo();
}

IPluginEditor* CAudioPluginFromCore::GetEditor()
{
    return m_editor.get();
}

Containers::IVector<IPreset>* CAudioPluginFromCore::GetPresets()
{
    return &GetInternals().GetPresetsManager().GetFactoryPresets();
}

IPresetsManager* CAudioPluginFromCore::GetPresetsManager()
{
    return &GetInternals().GetPresetsManager();
}

bool CAudioPluginFromCore::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    // The internals hold the saved state; the wrapper adds nothing of its own.
    return GetInternals().SerializeTo(stream);
}

bool CAudioPluginFromCore::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    return GetInternals().DeSerializeFrom(stream);
}

} // namespace Orvex::Audio::Plugin
