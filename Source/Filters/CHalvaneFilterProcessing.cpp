#include "Filters/CHalvaneFilter.h"
#include "Filters/CASImpl.h"
#include "Filters/ScopedFlushDenormals.h"

#include "Orvex/Audio/DSP/AudioStreamOperations.h"
#include "Orvex/Audio/DSP/FilterProcessData.h"
#include "Orvex/Audio/DSP/FilterPropertyKind.h"
#include "Orvex/Audio/DSP/Filters/CPeakMeter.h"
#include "Orvex/Audio/DSP/Filters/PeakMeterSettings.h"
#include "Orvex/Audio/DSP/IAudioStream.h"
#include "Orvex/Audio/DSP/IConstFilterPropertiesVariations.h"
#include "Orvex/Audio/DSP/ProcessingSetup.h"
#include "Orvex/Audio/MIDI/IMIDITarget.h"
#include "Orvex/DataModel/Objects/IConstParamInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace PluginsFilters
{

namespace
{

namespace DSP = Orvex::Audio::DSP;

// Generic parameters are percentages; the factor is single precision on
// purpose, so that saved values keep mapping to the same script values.
constexpr double kPercent = static_cast<double>(0.01f);

enum Status : std::int32_t
{
    kRunning = 0,
    kWarning = 1,
    kError = 2,
    kLoading = 3
};

void ForwardMidi(const DSP::FilterProcessData& data)
{
    if (data.midiInput != nullptr && data.midiOutput != nullptr && data.midiInput->GetCount() > 0)
        data.midiOutput->ReceiveEvents(*data.midiInput);
}

bool IsFlagged(const DSP::IConstFilterProperties& properties, std::int32_t kind, std::int32_t index)
{
    const auto& flags = properties.GetDirtyFlags(kind);
    return index < flags.GetCount() && flags.GetAt(index)->IsDirty();
}

const DSP::ConstStreamVector* AsInputs(const DSP::StreamVector* streams)
{
    return streams;
}

} // namespace

// ---------------------------------------------------------------------------
// The engine guard and the script's initialisation

class CHalvaneFilter::CCallingThreadScope
{
public:
    explicit CCallingThreadScope(CHalvaneFilter& filter) : m_filter(filter) { m_filter.m_onCallingThread = true; }
    ~CCallingThreadScope() { m_filter.m_onCallingThread = false; }
    CCallingThreadScope(const CCallingThreadScope&) = delete;
    CCallingThreadScope& operator=(const CCallingThreadScope&) = delete;

private:
    CHalvaneFilter& m_filter;
};

[[gnu::hot]] void CHalvaneFilter::RunLocked(Orvex::Core::ICommand& command)
{
    if (!m_onCallingThread && m_scriptImpl != nullptr && m_scriptImpl->IsScriptEngineCode())
        m_worker->Invoke(&command, false);
    else
        command.Execute();
}

[[gnu::hot]] void CHalvaneFilter::Fold(bool ok)
{
    if (!ok)
        m_scriptOk.store(false);
}

std::int32_t CHalvaneFilter::ScriptParamsCount() const
{
    const auto declared = static_cast<std::int32_t>(m_metadata.inputDeclarations.size());
    const auto room = static_cast<std::int32_t>(m_scriptRangeValues[0].size());
    return std::min({m_maxInputParamsCount, declared, room});
}

double CHalvaneFilter::MapValue(std::int32_t i, double value, Mapping mapping) const
{
    const ParamDeclaration& declaration = m_metadata.inputDeclarations[static_cast<std::size_t>(i)];
    if (m_metadata.useScriptParameters && declaration.hasRange)
        return value;
    const double span = declaration.max - declaration.min;
    switch (mapping)
    {
    case Mapping::kFirstBlock: return (span * value) * kPercent + declaration.min;
    case Mapping::kAbsolute: return span * (value * kPercent) + declaration.min;
    case Mapping::kIncrement: return span * (value * kPercent);
    }
    return value;
}

void CHalvaneFilter::MapRawValues()
{
    double* row = m_scriptRangeValues[0].data();
    const std::int32_t count = std::min(ScriptParamsCount(), GetRawParamsCount());
    for (std::int32_t i = 0; i < count; ++i)
        row[i] = MapValue(i, m_rawParamValues[static_cast<std::size_t>(i)], Mapping::kFirstBlock);
}

void CHalvaneFilter::MapParamValues(const Orvex::Containers::IConstValueVector<double>& values, double* row,
                                    Mapping mapping) const
{
    const std::int32_t count = std::min(ScriptParamsCount(), values.GetCount() - m_reservedParamsCount);
    for (std::int32_t i = 0; i < count; ++i)
        row[i] = MapValue(i, values.GetValue(m_reservedParamsCount + i), mapping);
}

bool CHalvaneFilter::IsScriptRunnable() const
{
    return !m_loading.load() && !m_layoutStale.load() && m_scriptOk.load() && m_scriptImpl != nullptr;
}

[[gnu::hot]] bool CHalvaneFilter::EnsureScriptInitialized()
{
    if (m_initialized.load())
        return true;
    if (!IsScriptRunnable())
        return false;
    MapRawValues();
    m_metadata.transport.Update(m_currentTransport);
    RunLocked(m_updateInputsCommand);
    m_initialized.store(true);
    return true;
}

void CHalvaneFilter::UpdateInputsCommand()
{
    if (m_scriptImpl != nullptr)
        Fold(m_scriptImpl->UpdateInputs());
}

// ---------------------------------------------------------------------------
// Properties

void CHalvaneFilter::ApplyProperties(const DSP::IConstFilterProperties& properties)
{
    std::lock_guard<CTryFirstMutex> guard(m_handOver);
    // An earlier load that did not wait may still be running.
    if (m_loading.load())
    {
        Orvex::Core::TCommand<CHalvaneFilter> idle;
        m_worker->Invoke(&idle, false);
    }
    bool reload = false;
    TakeSkippedProperties(reload);
    // Hosts and wrappers often set a provisional setup, without a block
    // size, before the one they run with: the script waits for that one
    // rather than being built for both. A block never waits for it.
    bool deferred = false;
    ApplyPropertiesLocked(properties, reload, m_metadata.maxBlockSize < 1, &deferred);
    if (reload)
    {
        m_loading.store(true);
        if (m_firstLoadWaits)
            m_worker->Invoke(&m_loadCommand, false);
        else
            m_worker->InvokeAsync(&m_loadCommand, false);
    }
    if (!m_loading.load())
    {
        // The load above may have brought a script whose inputs were not
        // handed over yet.
        EnsureScriptInitialized();
    }
    // The first load that runs is the one that waits.
    m_firstLoadWaits = m_firstLoadWaits && deferred;
}

void CHalvaneFilter::ApplyPropertiesLocked(const DSP::IConstFilterProperties& properties, bool& reload,
                                           bool setupLoadMayWait, bool* deferred)
{
    const auto& params = properties.GetParamValues();
    const bool paramsChanged = DSP::IsKindDirty(properties, DSP::kFilterParams);
    const bool stringsChanged = DSP::IsKindDirty(properties, DSP::kFilterStrings);
    if (DSP::IsAnyDirty(properties))
    {
        if (m_reservedParamsCount > 0 && params.GetCount() > 0)
        {
            const bool on = params.GetValue(0) + 0.5 > 0.5;
            if (on != m_reloadToggle)
            {
                m_reloadToggle = on;
                reload = true;
            }
        }
        const char* text = GetScriptFileFromProperties(properties);
        // The path is stored resolved: a text with macros that resolved to it
        // is the same script.
        const bool sameScript = std::strcmp(text, m_currentScriptPath.GetString()) == 0 ||
                                (!m_currentScriptPath.IsEmpty() && std::strcmp(text, m_loadedScriptText.GetString()) == 0);
        if ((IsFlagged(properties, DSP::kFilterStrings, 0) || m_currentScriptPath.IsEmpty()) && !sameScript)
        {
            const bool onlyTheSetup = !reload && m_currentScriptPath.IsEmpty() && m_layoutStale.load() &&
                                      setupLoadMayWait && NamesLoadedScript(text);
            if (onlyTheSetup && deferred != nullptr)
                *deferred = true;
            else
                reload = true;
        }
        if (reload)
            m_currentScriptPath.Assign(text);

        const std::int32_t count = std::min(GetRawParamsCount(), params.GetCount() - m_reservedParamsCount);
        for (std::int32_t i = 0; i < count; ++i)
            m_rawParamValues[static_cast<std::size_t>(i)] = params.GetValue(m_reservedParamsCount + i);
        if (stringsChanged)
            ReplaceInputStrings(properties);

        const bool active =
            m_enableMeters && (m_reservedParamsCount < 2 || params.GetCount() < 2 || params.GetValue(1) > 0.5);
        // The audio thread owns the meters: it resets them when it sees this.
        if (m_metersActive.exchange(active) && !active)
            m_resetMeters.store(true);
        if (reload)
        {
            m_initialized.store(false);
            m_layoutStale.store(false);
            return;
        }
    }
    // A load is due or running: the script takes the stored values when it
    // is initialised after it.
    if (reload || m_loading.load())
        return;
    m_transportChanged = m_metadata.transport.Update(m_currentTransport) || m_transportChanged;
    if (paramsChanged)
        MapParamValues(params, m_scriptRangeValues[0].data(), Mapping::kAbsolute);
    if ((m_transportChanged || paramsChanged || stringsChanged) && m_scriptImpl != nullptr && !m_layoutStale.load())
        RunLocked(m_updateInputsCommand);
}

void CHalvaneFilter::ReplaceInputStrings(const DSP::IConstFilterProperties& properties)
{
    const auto& strings = properties.GetStringValues();
    const std::int32_t count = std::min(kInputStringsCount, strings.GetCount() - 1);
    for (std::int32_t k = 0; k < count; ++k)
    {
        DSP::StringItem* item = strings.GetValue(k + 1);
        if (item != nullptr)
            item->AddRef();
        if (m_inputStringItems[k] != nullptr)
            m_inputStringItems[k]->Release();
        m_inputStringItems[k] = item;
        m_metadata.inputStringValues[k] = item != nullptr ? item->Get() : nullptr;
    }
}

void CHalvaneFilter::ReleaseInputStrings()
{
    for (std::int32_t k = 0; k < kInputStringsCount; ++k)
    {
        if (m_inputStringItems[k] != nullptr)
            m_inputStringItems[k]->Release();
        m_inputStringItems[k] = nullptr;
        m_metadata.inputStringValues[k] = nullptr;
    }
}

void CHalvaneFilter::KeepSkippedProperties(const DSP::IConstFilterProperties& properties)
{
    auto& params = m_skippedProperties.GetParamValues();
    const auto& values = properties.GetParamValues();
    const std::int32_t paramsCount = std::min(params.GetCount(), values.GetCount());
    for (std::int32_t i = 0; i < paramsCount; ++i)
        params.SetValue(i, values.GetValue(i));
    auto& strings = m_skippedProperties.GetStringValues();
    const auto& texts = properties.GetStringValues();
    const std::int32_t stringsCount = std::min(strings.GetCount(), texts.GetCount());
    for (std::int32_t i = 0; i < stringsCount; ++i)
        if (strings.GetValue(i) != texts.GetValue(i))
            strings.SetValue(i, texts.GetValue(i));
    for (const std::int32_t kind : {DSP::kFilterParams, DSP::kFilterStrings})
    {
        auto& kept = m_skippedProperties.GetDirtyFlags(kind);
        const auto& flags = properties.GetDirtyFlags(kind);
        const std::int32_t count = std::min(kept.GetCount(), flags.GetCount());
        for (std::int32_t i = 0; i < count; ++i)
            if (flags.GetAt(i)->IsDirty())
                kept.GetAt(i)->SetDirty();
    }
    m_hasSkippedProperties = true;
}

[[gnu::hot]] void CHalvaneFilter::TakeSkippedProperties(bool& reload)
{
    if (!m_hasSkippedProperties)
        return;
    m_hasSkippedProperties = false;
    ApplyPropertiesLocked(m_skippedProperties, reload);
    m_skippedProperties.ClearDirty();
}

void CHalvaneFilter::StartLoadFromBlock()
{
    // The worker is idle (no load pending under the guard): the load is
    // queued without waiting, and the block passes through.
    m_loading.store(true);
    m_worker->InvokeAsync(&m_loadCommand, false);
}

void CHalvaneFilter::ApplySkippedProperties(const DSP::IConstFilterProperties& properties)
{
    ApplyOutsideBlock(&properties);
}

void CHalvaneFilter::SkipSilentSamples(std::int32_t samplesCount)
{
    (void)samplesCount;
    if (m_hasSkippedProperties)
        ApplyOutsideBlock(nullptr);
}

void CHalvaneFilter::ApplyOutsideBlock(const DSP::IConstFilterProperties* properties)
{
    std::unique_lock<CTryFirstMutex> guard(m_handOver, std::try_to_lock);
    if (!guard.owns_lock() || m_loading.load())
    {
        if (properties != nullptr)
            KeepSkippedProperties(*properties);
        return;
    }
    const CCallingThreadScope callingThread(*this);
    bool reload = false;
    TakeSkippedProperties(reload);
    if (properties != nullptr)
        ApplyPropertiesLocked(*properties, reload);
    if (reload)
        StartLoadFromBlock();
}

// ---------------------------------------------------------------------------
// Processing setup

void CHalvaneFilter::Prepare(const DSP::ProcessingSetup& setup, bool changed)
{
    (void)changed;
    const std::int32_t e = std::max(GetInputsCount(), 0);
    const std::int32_t l = std::max(GetOutputsCount(), 0);
    const std::int32_t m = std::min(e, l);
    const auto same = [](std::int32_t count, std::uint32_t field) {
        return static_cast<std::uint32_t>(count) == field;
    };
    if (same(m, m_metadata.audioInputsCount) && same(m, m_metadata.audioOutputsCount) &&
        same(e - m, m_metadata.auxAudioInputsCount) && same(l - m, m_metadata.auxAudioOutputsCount) &&
        setup.maxBlockSize == m_metadata.maxBlockSize && GetSampleRate() == m_metadata.sampleRate)
        return;

    std::lock_guard<CTryFirstMutex> guard(m_handOver);
    // The script reads these values: no load or command may run meanwhile.
    Orvex::Core::TCommand<CHalvaneFilter> idle;
    m_worker->Invoke(&idle, false);
    m_metadata.audioInputsCount = static_cast<std::uint32_t>(m);
    m_metadata.audioOutputsCount = static_cast<std::uint32_t>(m);
    m_metadata.auxAudioInputsCount = static_cast<std::uint32_t>(e - m);
    m_metadata.auxAudioOutputsCount = static_cast<std::uint32_t>(l - m);
    m_metadata.maxBlockSize = setup.maxBlockSize;
    m_metadata.blockBufferLength = std::max(setup.maxBlockSize, 0);
    m_metadata.sampleRate = GetSampleRate();

    const auto inputs = static_cast<std::size_t>(e);
    const auto outputs = static_cast<std::size_t>(l);
    m_frameInputs.assign(inputs, nullptr);
    m_frameInputStrides.assign(inputs, 0);
    m_frameInputPositions.assign(inputs, 0);
    m_frameOutputs.assign(outputs, nullptr);
    m_frameOutputStrides.assign(outputs, 0);
    m_frameOutputPositions.assign(outputs, 0);

    const auto makeMeter = [this, &setup](std::unique_ptr<DSP::Filters::CPeakMeter>& meter, std::int32_t channels) {
        channels = std::min(channels, m_enableMeters ? channels : 0);
        if (channels <= 0)
        {
            meter.reset();
            return;
        }
        DSP::Filters::PeakMeterSettings settings;
        settings.channelsCount = channels;
        settings.onlyWhenObserved = false;
        meter = std::make_unique<DSP::Filters::CPeakMeter>(settings);
        DSP::ProcessingSetup meterSetup;
        meterSetup.maxBlockSize = setup.maxBlockSize;
        // A new meter's ballistics (release, hold, fall) are its defaults.
        meterSetup.initialize = true;
        meter->SetProcessingSetup(GetSampleRate(), meterSetup);
    };
    makeMeter(m_inputMeter, std::min(e, m_positions.inputMeterChannels));
    makeMeter(m_outputMeter, std::min(l, m_positions.outputMeterChannels));
    KeepOutputMeterTail();

    // The loaded script was built for the old layout: it runs again only
    // after the reload that the next property application starts.
    m_currentScriptPath.Assign("");
    m_initialized.store(false);
    m_layoutStale.store(true);
}

void CHalvaneFilter::Reset()
{
    // A processing setup's reset: never on the audio thread.
    std::lock_guard<CTryFirstMutex> guard(m_handOver);
    if (m_loading.load())
        return;
    if (EnsureScriptInitialized() && m_scriptImpl != nullptr && m_scriptImpl->HasReset())
        RunLocked(m_resetCommand);
}

void CHalvaneFilter::ResetCommand()
{
    Fold(m_scriptImpl->reset());
}

// ---------------------------------------------------------------------------
// Blocks

[[gnu::hot]] void CHalvaneFilter::DoProcess(const DSP::FilterProcessData& data)
{
    const ScopedFlushDenormals flush;
    m_outputsWritten = false;
    // The audio thread never waits for another thread's hand-over: when the
    // guard is busy (a load, a query, a command, an output pass) the block
    // passes through and its property changes wait for the next block.
    std::unique_lock<CTryFirstMutex> guard(m_handOver, std::try_to_lock);
    const bool running = guard.owns_lock() && !m_loading.load();
    // After a pause the script's lines come in while the input meter runs.
    if (running && m_engineScript != nullptr)
        m_engineScript->WarmBlock();
    // The meters are measured directly (they take no property changes):
    // the base filter's steps around a Process cost more than a short block.
    if (m_metersActive && m_inputMeter != nullptr && data.inputs != nullptr && data.outputs != nullptr)
        m_inputMeter->Measure(*data.inputs, data.samplesCount);

    bool processed = false;
    if (running)
        processed = PassThroughBlock(data);
    else if (data.propertyChanges != nullptr)
    {
        KeepSkippedProperties(data.propertyChanges->GetCurrentProperties());
        KeepSkippedProperties(data.propertyChanges->GetNextProperties());
    }
    // Whatever happened above, a block that the script did not write
    // carries the dry input.
    if (!m_outputsWritten)
        CopyDryInput(data, 0);
    if (!processed)
        ForwardMidi(data);
    MeasureOutputs(data);
}

[[gnu::hot]] void CHalvaneFilter::MeasureOutputs(const DSP::FilterProcessData& data)
{
    // A locked exchange on every block would wait for the block's stores to
    // drain: the flag is read plainly first and exchanged only when set.
    if (m_resetMeters.load(std::memory_order_acquire) && m_resetMeters.exchange(false))
        for (auto* meter : {m_inputMeter.get(), m_outputMeter.get()})
            if (meter != nullptr)
            {
                DSP::ProcessingSetup meterSetup;
                meterSetup.maxBlockSize = GetMaxBlockSize();
                meter->SetProcessingSetup(GetSampleRate(), meterSetup);
                KeepOutputMeterTail();
            }
    const bool active = m_metersActive.load();
    // Meters that are off publish their zeros once, not every block.
    if (!active && m_meterLevelsAtRest)
        return;
    m_meterLevelsAtRest = !active;
    if (active && m_outputMeter != nullptr && data.outputs != nullptr)
        m_outputMeter->Measure(*AsInputs(data.outputs), data.samplesCount);
    // Linear levels: the dB conversion is left to the output pass that reads
    // them, off the audio thread. A meter that is off reads 0, the floor.
    const auto publish = [this, active](const DSP::Filters::CPeakMeter* meter, std::int32_t first,
                                        std::int32_t channels) {
        const std::int32_t measured = active && meter != nullptr ? meter->GetInputsCount() : 0;
        for (std::int32_t c = 0; c < channels; ++c)
        {
            double level = 0.0;
            double hold = 0.0;
            if (c < measured)
            {
                level = meter->GetLinearLevel(c, DSP::Filters::CPeakMeter::kPeak);
                hold = meter->GetLinearLevel(c, DSP::Filters::CPeakMeter::kPeakHold);
            }
            m_meterLevels[static_cast<std::size_t>(2 * (first + c))].store(level, std::memory_order_relaxed);
            m_meterLevels[static_cast<std::size_t>(2 * (first + c) + 1)].store(hold, std::memory_order_relaxed);
        }
    };
    publish(m_inputMeter.get(), 0, m_positions.inputMeterChannels);
    publish(m_outputMeter.get(), m_positions.inputMeterChannels, m_positions.outputMeterChannels);
}

[[gnu::hot]] bool CHalvaneFilter::PassThroughBlock(const DSP::FilterProcessData& data)
{
    // The block's script calls run here, on the thread that called Process:
    // handing them to the worker cost more than most blocks' work.
    const CCallingThreadScope callingThread(*this);
    m_currentTransport = data.transport;
    bool reload = false;
    TakeSkippedProperties(reload);
    if (data.propertyChanges != nullptr)
        ApplyPropertiesLocked(data.propertyChanges->GetCurrentProperties(), reload);
    if (reload)
    {
        // The block's end values reach the script after the load.
        if (data.propertyChanges != nullptr)
            KeepSkippedProperties(data.propertyChanges->GetNextProperties());
        StartLoadFromBlock();
        m_currentTransport = nullptr;
        return false;
    }
    ApplyBlockStart(data);
    m_transportChanged = m_metadata.transport.Update(data.transport) || m_transportChanged;

    bool processed = false;
    if (EnsureScriptInitialized() && m_scriptOk.load() && m_scriptImpl != nullptr && !m_layoutStale.load())
    {
        // On the calling thread (the scope above), where a command would run
        // directly anyway: called as it is, without the indirect calls.
        RunBlock(data);
        processed = true;
    }
    m_metadata.blockBeginParamValues = nullptr;
    m_metadata.blockEndParamValues = nullptr;
    m_rampRows = 0;

    if (data.propertyChanges != nullptr)
    {
        ApplyPropertiesLocked(data.propertyChanges->GetNextProperties(), reload);
        if (reload)
            StartLoadFromBlock();
    }
    m_currentTransport = nullptr;
    return processed;
}

[[gnu::hot]] void CHalvaneFilter::ApplyBlockStart(const DSP::FilterProcessData& data)
{
    if (data.propertyChanges == nullptr)
        return;
    const auto& ramps = data.propertyChanges->GetVariations(DSP::kFilterParams);
    // Two ramp rows exist; further variation vectors are not followed.
    m_rampRows = std::min(ramps.GetCount(), 2);
    for (std::int32_t k = 0; k < m_rampRows; ++k)
        MapParamValues(*ramps.GetAt(k), m_scriptRangeValues[k + 1].data(), Mapping::kIncrement);
    MapParamValues(data.propertyChanges->GetNextProperties().GetParamValues(), m_blockEndValues.data(),
                   Mapping::kAbsolute);
    m_metadata.blockBeginParamValues = m_scriptRangeValues[0].data();
    m_metadata.blockEndParamValues = m_blockEndValues.data();
}

[[gnu::hot]] void CHalvaneFilter::RunBlock(const DSP::FilterProcessData& data)
{
    if (m_engineScript != nullptr)
        RunBlockOn(*m_engineScript, data);
    else
        RunBlockOn(*m_scriptImpl, data);
}

template <typename TImpl>
[[gnu::hot]] void CHalvaneFilter::RunBlockOn(TImpl& impl, const DSP::FilterProcessData& data)
{
    const std::int32_t n = std::max(data.samplesCount, 0);
    // Every way below writes every output, the dry input where the script
    // leaves one as it is.
    m_outputsWritten = true;
    if (!m_scriptOk.load())
    {
        if (data.outputs != nullptr)
            DSP::ClearStreams(*data.outputs, n);
        return;
    }
    if (m_transportChanged && impl.HasUpdateInputParametersForBlock())
        Fold(impl.updateInputParametersForBlock());
    m_transportChanged = false;

    if (impl.HasProcessSample())
    {
        CopyDryInput(data, 0);
        ProcessSamples(data);
    }
    else if (impl.HasProcessBlock())
    {
        if (!impl.WritesEveryOutput())
            CopyDryInput(data, 0);
        Fold(impl.processBlock(data));
    }
    else
    {
        if (data.inputs != nullptr && data.outputs != nullptr)
            DSP::CopyStreamsAndClear(*data.inputs, *data.outputs, n);
        ForwardMidi(data);
    }
    if (!m_scriptOk.load())
        m_log.LogFromAudioThread(0, "Error: processing script failed");
}

[[gnu::hot]] void CHalvaneFilter::CopyDryInput(const DSP::FilterProcessData& data, std::int32_t firstOutput,
                                               std::int32_t endOutput)
{
    if (data.inputs == nullptr || data.outputs == nullptr)
        return;
    const std::int32_t inputs = data.inputs->GetCount();
    const std::int32_t outputs = std::min(data.outputs->GetCount(), endOutput);
    if (inputs < 1)
        return;
    for (std::int32_t i = std::max(firstOutput, 0); i < outputs; ++i)
    {
        const DSP::IAudioStream* input = data.inputs->GetAt(std::min(i, inputs - 1));
        DSP::IAudioStream* output = data.outputs->GetAt(i);
        if (input != nullptr && output != nullptr)
            DSP::CopySamples(*input, *output, data.samplesCount);
    }
}

void CHalvaneFilter::ProcessSamples(const DSP::FilterProcessData& data)
{
    Fold(m_scriptImpl->ClampInputParametersCount());
    const std::int32_t inputs =
        std::min(data.inputs != nullptr ? data.inputs->GetCount() : 0, static_cast<std::int32_t>(m_frameInputs.size()));
    const std::int32_t outputs = std::min(data.outputs != nullptr ? data.outputs->GetCount() : 0,
                                          static_cast<std::int32_t>(m_frameOutputs.size()));
    for (std::int32_t i = 0; i < inputs; ++i)
    {
        const DSP::IAudioStream* stream = data.inputs->GetAt(i);
        m_frameInputs[static_cast<std::size_t>(i)] = stream->GetSamples();
        m_frameInputStrides[static_cast<std::size_t>(i)] = stream->GetIncrement();
        m_frameInputPositions[static_cast<std::size_t>(i)] = 0;
    }
    for (std::int32_t i = 0; i < outputs; ++i)
    {
        DSP::IAudioStream* stream = data.outputs->GetAt(i);
        m_frameOutputs[static_cast<std::size_t>(i)] = stream->GetWriteSamples();
        m_frameOutputStrides[static_cast<std::size_t>(i)] = stream->GetIncrement();
        m_frameOutputPositions[static_cast<std::size_t>(i)] = 0;
    }
    SampleFrameChannels frame;
    frame.inputs = m_frameInputs.data();
    frame.inputsCount = inputs;
    frame.inputStrides = m_frameInputStrides.data();
    frame.inputPositions = m_frameInputPositions.data();
    frame.outputs = m_frameOutputs.data();
    frame.outputsCount = outputs;
    frame.outputStrides = m_frameOutputStrides.data();
    frame.outputPositions = m_frameOutputPositions.data();

    Fold(m_scriptImpl->ClearIOSample());
    if (!m_scriptOk.load())
        return;
    const std::int32_t params = std::min(m_metadata.scriptInputParamsCount, ScriptParamsCount());
    const std::int32_t n = std::max(data.samplesCount, 0);
    for (std::int32_t f = 0; f < n; ++f)
    {
        // After a failure the remaining frames keep the dry input: a script
        // that throws on every sample would flood the log.
        if (!m_scriptImpl->processSample(frame))
        {
            Fold(false);
            return;
        }
        for (std::int32_t i = 0; i < inputs; ++i)
            m_frameInputPositions[static_cast<std::size_t>(i)] += m_frameInputStrides[static_cast<std::size_t>(i)];
        for (std::int32_t i = 0; i < outputs; ++i)
            m_frameOutputPositions[static_cast<std::size_t>(i)] += m_frameOutputStrides[static_cast<std::size_t>(i)];
        if (m_rampRows == 0)
            continue;
        for (std::int32_t row = m_rampRows - 1; row >= 0; --row)
        {
            double* target = m_scriptRangeValues[row].data();
            const double* step = m_scriptRangeValues[row + 1].data();
            for (std::int32_t i = 0; i < params; ++i)
                target[i] += step[i];
        }
        Fold(m_scriptImpl->updateInputParameters());
    }
}

// ---------------------------------------------------------------------------
// Queries

void CHalvaneFilter::KeepOutputMeterTail()
{
    m_outputMeterTail.store(m_outputMeter != nullptr ? m_outputMeter->GetTailSize() : 0);
}

namespace
{

// Keeps a query's answer for the calls that find the guard busy; written
// only when it changed, as the blocks ask every time.
std::int32_t KeepAnswer(std::atomic<std::int32_t>& last, std::int32_t answer)
{
    if (last.load(std::memory_order_relaxed) != answer)
        last.store(answer);
    return answer;
}

} // namespace

std::int32_t CHalvaneFilter::GetTailSize() const
{
    auto* self = const_cast<CHalvaneFilter*>(this);
    // An initialised script without the query (or a load under way, which
    // skips it) leaves only the meter's tail.
    if (m_loading.load() || (m_initialized.load() && !m_scriptReportsTail.load()))
        return KeepAnswer(self->m_lastTail, m_metersActive ? m_outputMeterTail.load() : 0);
    std::unique_lock<CTryFirstMutex> guard(self->m_handOver, std::try_to_lock);
    if (!guard.owns_lock())
        return m_lastTail.load();
    const CCallingThreadScope callingThread(*self);
    std::int32_t tail = 0;
    if (!m_loading.load() && self->EnsureScriptInitialized() && m_scriptImpl->HasGetTailSize())
    {
        self->m_intResult = 0;
        self->RunLocked(self->m_tailCommand);
        tail = m_intResult;
    }
    if (tail != -1 && m_metersActive)
        tail += m_outputMeterTail.load();
    return KeepAnswer(self->m_lastTail, tail);
}

void CHalvaneFilter::TailCommand()
{
    std::int32_t tail = m_intResult;
    Fold(m_scriptImpl->getTailSize(tail));
    m_intResult = tail;
}

std::int32_t CHalvaneFilter::GetLatency() const
{
    auto* self = const_cast<CHalvaneFilter*>(this);
    if (!m_scriptReportsLatency.load())
        return KeepAnswer(self->m_lastLatency, 0);
    std::unique_lock<CTryFirstMutex> guard(self->m_handOver, std::try_to_lock);
    if (!guard.owns_lock())
        return m_lastLatency.load();
    const CCallingThreadScope callingThread(*self);
    std::int32_t latency = 0;
    if (!m_loading.load() && m_initialized.load() && m_scriptImpl != nullptr && m_scriptImpl->HasGetLatency())
    {
        self->m_intResult = 0;
        self->RunLocked(self->m_latencyCommand);
        latency = m_intResult;
    }
    return KeepAnswer(self->m_lastLatency, latency);
}

void CHalvaneFilter::LatencyCommand()
{
    std::int32_t latency = m_intResult;
    Fold(m_scriptImpl->getLatency(latency));
    m_intResult = latency;
}

bool CHalvaneFilter::WantsSilence() const
{
    return const_cast<CHalvaneFilter*>(this)->WantsSilentInput();
}

bool CHalvaneFilter::WantsSilentInput()
{
    if (GetTailSize() < 0)
        return true;
    std::unique_lock<CTryFirstMutex> guard(m_handOver, std::try_to_lock);
    if (!guard.owns_lock())
        return m_lastSilence.load();
    const CCallingThreadScope callingThread(*this);
    bool answer = false;
    if (!m_loading.load() && m_scriptImpl != nullptr)
    {
        answer = m_scriptImpl->HasProcessBlock() || !m_scriptImpl->HasProcessSample();
        if (answer && m_initialized.load() && m_scriptImpl->HasWantSilence())
        {
            m_boolResult = false;
            RunLocked(m_silenceCommand);
            answer = m_boolResult;
        }
    }
    m_lastSilence.store(answer);
    return answer;
}

void CHalvaneFilter::SilenceCommand()
{
    bool silence = false;
    const bool ok = m_scriptImpl->wantSilence(silence);
    Fold(ok);
    m_boolResult = ok && silence;
}

// ---------------------------------------------------------------------------
// Outputs

[[gnu::hot]] void CHalvaneFilter::ComputeOutputData()
{
    // Output passes run on the audio thread too: they never wait for a load,
    // a query or a command, nor hand the script's calls to the worker. A pass
    // that finds the guard busy changes nothing; what it would have published
    // (countsChanged, the meters) stays for the next one.
    std::unique_lock<CTryFirstMutex> guard(m_handOver, std::try_to_lock);
    if (!guard.owns_lock())
        return;
    const CCallingThreadScope callingThread(*this);
    if (m_loading.load())
        SetPrivateOutput(0, kLoading);
    else
    {
        if (m_scriptHasOutputPass || m_countsChanged)
            RunLocked(m_outputPassCommand);
        const std::int32_t status = !m_scriptOk.load() ? kError : m_log.HasMessages(1) ? kWarning : kRunning;
        SetPrivateOutput(0, status);
        SetPrivateOutput(m_positions.sourceType, m_metadata.binarySource ? 1.0 : 0.0);
        // The audio side's messages and the file's flush: the worker's work,
        // as writing the file may block.
        if (m_log.NeedsHousekeeping())
            m_worker->TryPost(&m_logHousekeepingCommand);
    }
    PublishMeters();
    JoinPassPrivateOutputs();
    // One locked change for the whole pass, after all its values are stored
    // and their range joined.
    if (m_passChangedGroups != 0)
    {
        m_changedOutputGroups.fetch_or(m_passChangedGroups, std::memory_order_release);
        m_passChangedGroups = 0;
    }
}

void CHalvaneFilter::OutputPassCommand()
{
    if (m_scriptImpl != nullptr && m_scriptImpl->HasComputeOutputData() && m_initialized.load())
        Fold(m_scriptImpl->computeOutputData());
    if (m_countsChanged)
        PublishCounts();
    if (m_scriptImpl != nullptr && m_scriptImpl->HasOutputParameters())
        PublishOutputValues();
}

[[gnu::hot]] void CHalvaneFilter::SetPrivateOutput(std::int32_t index, double value)
{
    if (!SetFollowedValue(m_privateOutputValues, index, value, DSP::kPrivateOutputsGroup))
        return;
    m_passPrivateFirst = std::min(m_passPrivateFirst, index);
    m_passPrivateEnd = std::max(m_passPrivateEnd, index + 1);
}

[[gnu::hot]] void CHalvaneFilter::JoinPassPrivateOutputs()
{
    if (m_passPrivateFirst >= m_passPrivateEnd)
        return;
    const auto first = static_cast<std::uint64_t>(m_passPrivateFirst);
    const auto end = static_cast<std::uint64_t>(m_passPrivateEnd);
    m_passPrivateFirst = INT32_MAX;
    m_passPrivateEnd = 0;
    // A reader takes the range with one exchange meanwhile: widen what is
    // there now, the values stored before (release).
    std::uint64_t range = m_changedPrivateOutputs.load(std::memory_order_relaxed);
    for (;;)
    {
        const std::uint64_t wider = (std::min(range >> 32, first) << 32) | std::max(range & 0xFFFFFFFFu, end);
        if (wider == range || m_changedPrivateOutputs.compare_exchange_weak(range, wider, std::memory_order_release,
                                                                           std::memory_order_relaxed))
            return;
    }
}

[[gnu::hot]] DSP::OutputRange CHalvaneFilter::TakeChangedPrivateOutputs()
{
    // A plain read first, as for the groups: most refreshes find one range.
    if (m_changedPrivateOutputs.load(std::memory_order_relaxed) == kNoPrivateOutputs)
        return {};
    const std::uint64_t range = m_changedPrivateOutputs.exchange(kNoPrivateOutputs, std::memory_order_acquire);
    return {static_cast<std::int32_t>(range >> 32), static_cast<std::int32_t>(range & 0xFFFFFFFFu)};
}

void CHalvaneFilter::SetOutputValue(std::int32_t index, double value)
{
    SetFollowedValue(m_outputValues, index, value, DSP::kOutputParamsGroup);
}

[[gnu::hot]] bool CHalvaneFilter::SetFollowedValue(DSP::CParamsValues& values, std::int32_t index, double value,
                                      std::uint32_t group)
{
    const double given = values.GetValue(index);
    // A NaN equals only a NaN.
    if (value == given || (std::isnan(value) && std::isnan(given)))
        return false;
    values.SetValue(index, value);
    m_passChangedGroups |= group;
    return true;
}

[[gnu::hot]] std::uint32_t CHalvaneFilter::TakeChangedOutputGroups(std::uint32_t groups)
{
    constexpr std::uint32_t kFollowed = DSP::kPrivateOutputsGroup | DSP::kOutputStringsGroup | DSP::kOutputParamsGroup;
    // A plain read first: most refreshes find nothing to take, and a locked
    // exchange would cost every one of them.
    std::uint32_t changed = m_changedOutputGroups.load(std::memory_order_acquire) & groups & kFollowed;
    if (changed != 0)
        changed = m_changedOutputGroups.fetch_and(~(groups & kFollowed), std::memory_order_acq_rel) & groups;
    return (changed & kFollowed) | (groups & ~kFollowed);
}

void CHalvaneFilter::PublishCounts()
{
    m_countsChanged = false;
    for (std::int32_t j = 0; j < m_outputValues.GetCount(); ++j)
        SetOutputValue(j, 0.0);
    IDSPScriptImpl* impl = m_scriptImpl.get();
    SetPrivateOutput(1, impl != nullptr ? impl->GetInputParametersCount() : 0);
    SetPrivateOutput(2, impl != nullptr ? impl->GetOutputParametersCount() : 0);
    SetPrivateOutput(m_positions.inStringsCount, impl != nullptr ? impl->GetInputStringsCount() : 0);
    SetPrivateOutput(m_positions.outStringsCount, impl != nullptr ? impl->GetOutputStringsCount() : 0);
    const auto publish = [this](const ParamDeclaration& declaration, std::int32_t at, bool steps) {
        SetPrivateOutput(at, declaration.hasRange ? declaration.min : 0.0);
        SetPrivateOutput(at + 1, declaration.hasRange ? declaration.max : 100.0);
        SetPrivateOutput(at + 2, declaration.hasRange ? declaration.defaultValue
                                                                    : declaration.defaultValue * 100);
        if (steps)
            SetPrivateOutput(at + 3, declaration.steps != 0 ? declaration.steps : 101);
    };
    const std::int32_t n = m_maxInputParamsCount;
    const std::int32_t inputs = ScriptParamsCount();
    for (std::int32_t i = 0; i < inputs; ++i)
        publish(m_metadata.inputDeclarations[static_cast<std::size_t>(i)], 3 + 4 * i, true);
    const std::int32_t outputs =
        std::min(kOutputParamsCount, static_cast<std::int32_t>(m_metadata.outputDeclarations.size()));
    for (std::int32_t j = 0; j < outputs; ++j)
        publish(m_metadata.outputDeclarations[static_cast<std::size_t>(j)], 3 + 4 * n + 3 * j, false);
}

void CHalvaneFilter::PublishOutputValues()
{
    const auto& infos = GetOutputParamsInfos();
    const std::int32_t count =
        std::min({static_cast<std::int32_t>(m_metadata.outputDeclarations.size()),
                  m_scriptImpl->GetOutputParametersCount(), m_outputValues.GetCount(), infos.GetCount()});
    for (std::int32_t i = 0; i < count; ++i)
    {
        double value = 0.0;
        if (m_scriptImpl->GetOutputParameter(i, value))
        {
            const ParamDeclaration& declaration = m_metadata.outputDeclarations[static_cast<std::size_t>(i)];
            const double f = infos.GetAt(i)->GetMin();
            const double g = infos.GetAt(i)->GetMax();
            if (g != f)
            {
                const double s = (declaration.max - declaration.min) / (g - f);
                value = s == 0.0 ? f : std::clamp(f + (value - declaration.min) / s, std::min(f, g), std::max(f, g));
            }
        }
        SetOutputValue(i, value);
    }
    for (std::int32_t i = count; i < m_outputValues.GetCount(); ++i)
        SetOutputValue(i, 0.0);
}

[[gnu::hot]] void CHalvaneFilter::PublishMeters()
{
    // The filter's meters keep the default range.
    const DSP::Filters::PeakMeterSettings range;
    // A level that did not move since the last pass gives the decibels
    // published then.
    const auto publish = [this, &range](std::int32_t index, std::int32_t at) {
        const double level = m_meterLevels[static_cast<std::size_t>(index)].load(std::memory_order_relaxed);
        double& published = m_meterLevelsPublished[static_cast<std::size_t>(index)];
        if (level == published)
            return;
        published = level;
        SetPrivateOutput(at, DSP::Filters::CPeakMeter::ToDecibels(level, range.floor, range.peakCeiling));
    };
    const std::int32_t inputs = m_positions.inputMeterChannels;
    for (std::int32_t c = 0; c < inputs + m_positions.outputMeterChannels; ++c)
    {
        const std::int32_t at =
            c < inputs ? m_positions.firstInputLevel + 2 * c : m_positions.firstOutputLevel + 2 * (c - inputs);
        publish(2 * c, at);
        publish(2 * c + 1, at + 1);
    }
}

bool CHalvaneFilter::SetOutputString(std::int32_t index, const char* text)
{
    auto& strings = m_outputStringValues.GetStorage();
    if (index < 0 || index >= strings.GetCount())
        return false;
    Orvex::Core::CCharString& value = strings[index];
    if (std::strcmp(value.GetString(), text) == 0)
        return false;
    const std::int32_t room = value.GetMaxLength();
    value.Assign(text);
    if (index < m_outputStringsDirty.GetCount())
    {
        m_outputStringsDirty.GetStorage()[index].SetDirty();
        m_changedOutputGroups.fetch_or(DSP::kOutputStringsGroup, std::memory_order_release);
    }
    return room < static_cast<std::int32_t>(std::strlen(text));
}

[[gnu::hot]] void CHalvaneFilter::UpdateOutputData()
{
    // As ComputeOutputData: a busy guard leaves metadataChanged and the
    // script's strings for the next pass.
    std::unique_lock<CTryFirstMutex> guard(m_handOver, std::try_to_lock);
    if (!guard.owns_lock())
        return;
    const CCallingThreadScope callingThread(*this);
    if (m_loading.load())
    {
        SetOutputString(0, "Loading script file");
        // The status line goes back over this text once the load is done.
        m_statusVersionShown = 0;
        return;
    }
    InstallScriptOutputStrings();
    // The status lock is busy only while a message is being logged, never
    // over the file work this refresh may just have posted; a busy one keeps
    // the status for the next pass. A status that did not change since it
    // was shown is not read again.
    const std::uint32_t statusVersion = m_log.GetStatusVersion();
    if (statusVersion != m_statusVersionShown &&
        m_log.TryReadStatus([this](const char* text) { SetOutputString(0, text); }))
        m_statusVersionShown = statusVersion;
    if (m_metadataChanged)
    {
        m_metadataChanged = false;
        SetOutputString(2, m_metadata.description.GetString());
        SetOutputString(1, m_metadata.name.GetString());
        SetOutputString(3, m_metadata.author.GetString());
        SetOutputString(4, m_currentScriptPath.GetString());
        SetOutputString(6, m_documentationPath.GetString());
        SetOutputString(7, m_guiPath.GetString());
        std::int32_t at = 8;
        for (const auto* declarations : {&m_metadata.inputDeclarations, &m_metadata.outputDeclarations})
        {
            const std::size_t offered = declarations == &m_metadata.inputDeclarations
                                            ? static_cast<std::size_t>(m_maxInputParamsCount)
                                            : static_cast<std::size_t>(kOutputParamsCount);
            for (std::size_t i = 0; i < offered; ++i, at += 4)
            {
                if (i >= declarations->size())
                    continue;
                const ParamDeclaration& declaration = (*declarations)[i];
                SetOutputString(at, declaration.name.GetString());
                SetOutputString(at + 1, declaration.unit.GetString());
                SetOutputString(at + 2, declaration.enumValues.GetString());
                SetOutputString(at + 3, declaration.format.GetString());
            }
        }
        for (const auto* names : {&m_metadata.inputStringNames, &m_metadata.outputStringNames})
            for (const auto& name : *names)
                SetOutputString(at++, name.GetString());
    }
    if (m_scriptHasOutputStrings)
        RunLocked(m_outputStringsCommand);
}

void CHalvaneFilter::InstallScriptOutputStrings()
{
    if (!m_scriptStringsLoaded)
        return;
    m_scriptStringsLoaded = false;
    auto& strings = m_outputStringValues.GetStorage();
    const std::int32_t first = m_positions.firstScriptOutputString;
    for (std::int32_t j = 0; j < kOutputStringsCount; ++j)
    {
        const std::int32_t index = first + j;
        if (j >= m_loadedScriptStringsCount)
        {
            SetOutputString(index, "");
            continue;
        }
        // A swap, not a copy: no allocation here. The output object is
        // pointed at the new buffer in this same publication (the flag), so
        // the old one, kept until the next load, is no longer read.
        strings[index].Swap(m_loadedScriptStrings[j]);
        if (index < m_outputStringsDirty.GetCount())
        {
            m_outputStringsDirty.GetStorage()[index].SetDirty();
            m_changedOutputGroups.fetch_or(DSP::kOutputStringsGroup, std::memory_order_release);
        }
    }
}

void CHalvaneFilter::OutputStringsCommand()
{
    const std::int32_t count = std::min(kOutputStringsCount, m_scriptImpl->GetOutputStringsCount());
    for (std::int32_t k = 0; k < count; ++k)
    {
        const char* text = nullptr;
        if (!m_scriptImpl->GetOutputString(k, text) || text == nullptr)
            continue;
        if (SetOutputString(m_positions.firstScriptOutputString + k, text))
        {
            char warning[160];
            std::snprintf(warning, sizeof(warning),
                          "Warning: output string #%d larger than max length. Increase outputStringsMaxLengths[%d] "
                          "to avoid allocations in the DSP",
                          static_cast<int>(k), static_cast<int>(k));
            m_log.LogMessage(1, warning, 0);
        }
    }
}

} // namespace PluginsFilters
