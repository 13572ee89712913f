#include "Orvex/Audio/Plugin/CAudioPluginInternalsBase.h"

#include "Orvex/Audio/DSP/IFilter.h"
#include "Orvex/Audio/DSP/IIOConfiguration.h"
#include "Orvex/Audio/Plugin/CAudioPluginInternalsBaseHelpers.h"
#include "Orvex/DataModel/PersistenceContext.h"
#include "Orvex/System/GUI/CMainThreadInvoker.h"

#include <algorithm>
#include <cmath>

namespace Orvex::Audio::Plugin
{

namespace
{

using InternalsBase::ConfigurationAt;
using InternalsBase::ConfigurationsCount;
using InternalsBase::Lock;

constexpr double kBypassCrossfadeMs = 10.0;
constexpr std::int32_t kIdleAfterMs = 1500;

// Moves the changed items of one kind of input object into the next set
// (values(next) gives that kind's values); true when any moved. Out of the
// blocks' way: most blocks move nothing, and the code they run stays on few
// lines.
template <typename TFactories, typename TValuesOf>
[[gnu::noinline]] bool MoveChangedItems(TFactories& objects, DSP::CFilterProperties& next, std::int32_t kind,
                                        TValuesOf values)
{
    auto& into = values(next);
    Containers::IVector<Core::IDirty>& dirty = next.GetDirtyFlags(kind);
    bool changed = false;
    const std::int32_t count = std::min(objects.GetCount(), into.GetCount());
    for (std::int32_t i = 0; i < count; ++i)
    {
        auto* item = objects.GetElement(i)->TakeChangedItem();
        if (item == nullptr)
            continue;
        into.SetValue(i, item);
        // The vector took its own reference.
        item->Release();
        dirty.GetAt(i)->SetDirty();
        changed = true;
    }
    return changed;
}

// The next set is looked at only for a kind some item of which changed: each
// look is a cold line of its own on a block after a sleep.
template <typename TFactories, typename TValuesOf>
bool GatherChangedItems(TFactories& objects, DSP::CFilterProperties& next, std::int32_t kind, TValuesOf values)
{
    return objects.TakeAnyChanged() && MoveChangedItems(objects, next, kind, values);
}

// Compares the host's input values (after "Bypass") with the next set's,
// taking the changed ones; true when any changed.
[[gnu::noinline]] bool TakeChangedParams(const CAudioPluginInternalsBase::HostParams& hostInputs,
                                         DSP::CFilterProperties& next)
{
    auto& values = next.GetParamValues();
    auto& dirty = next.GetDirtyFlags(DSP::kFilterParams);
    bool changed = false;
    const std::int32_t count = std::min(values.GetCount(), hostInputs.GetCount() - 1);
    for (std::int32_t i = 0; i < count; ++i)
    {
        const double value = hostInputs.GetAt(i + 1)->GetValue();
        const double old = values.GetValue(i);
        // A NaN equals only a NaN.
        const bool same = value == old || (std::isnan(value) && std::isnan(old));
        if (same)
            continue;
        values.SetValue(i, value);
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

[[gnu::hot]] void CAudioPluginInternalsBase::StartWatch()
{
    if (m_options.dspLoadMeter && m_connected)
        m_loadWatch.Start();
}

void CAudioPluginInternalsBase::StopWatch()
{
    if (m_loadWatch.IsRunning())
        m_loadWatch.Stop();
}

namespace
{

// Sets a flag that other threads clear: a flag already set is only read, as a
// write (a locked exchange for a sequentially consistent store) would take
// its line from the clearing thread's cache with every block.
void Raise(std::atomic<bool>& flag)
{
    if (!flag.load(std::memory_order_relaxed))
        flag.store(true);
}

} // namespace

[[gnu::hot]] void CAudioPluginInternalsBase::BeginBlock()
{
    m_activity.Raise();
    m_processing.Lock();
    Raise(m_processingActive);
    StartWatch();
}

[[gnu::hot]] void CAudioPluginInternalsBase::HandleMIDIEvents(
    const Containers::IConstVector<MIDI::IConstMIDIEvent>& events)
{
    // Most blocks bring no MIDI: the mapping is not looked at then (a reset
    // of the last values sent waits for the block's sending, which takes it
    // first).
    if (events.GetCount() == 0)
        return;
    m_midiMapping->HandleBlockEvents(events);
    m_countdownsMayRun.store(true, std::memory_order_relaxed);
    m_midiReceived.store(true);
    WakeTimer(m_presetTimer);
}

[[gnu::hot]] void CAudioPluginInternalsBase::SendMappedParamMessages(MIDI::IMIDITarget& target, bool outputsUpdated)
{
    if (m_midiController.IsMIDIOutForInputParamsEnabled())
        m_midiMapping->SendInputParamMessages(target);
    if (outputsUpdated && m_filter != nullptr)
        m_midiMapping->SendOutputParamMessages(m_filter->GetOutputParamsValues(), target);
}

bool CAudioPluginInternalsBase::ReadBypassParam()
{
    // Read before the value: a write during the read moves it on again.
    const std::uint32_t generation = m_inputParamsGeneration.load(std::memory_order_acquire);
    if (m_hostInputs != nullptr && m_hostInputs->GetCount() > 0 && m_parametersLock.TryLock())
    {
        m_bypassRequested = m_hostInputs->GetAt(0)->GetValue() > 0.5;
        m_bypassGeneration = generation;
        m_bypassInputs = m_hostInputs;
        m_bypassRead = true;
        m_parametersLock.Unlock();
    }
    return m_bypassRequested;
}

const CAudioPluginInternalsBase::BlockIO& CAudioPluginInternalsBase::LookUpBlockIO()
{
    static const BlockIO kNone;
    if (m_filter == nullptr)
        return kNone;
    if (!m_blockIOKnown)
    {
        const DSP::IIOConfiguration* configuration = m_filter->GetIOConfiguration();
        m_blockIO.configuration = configuration;
        m_blockIO.inputs = configuration != nullptr ? configuration->GetInputs().GetCount() : 0;
        m_blockIO.outputs = configuration != nullptr ? configuration->GetOutputs().GetCount() : 0;
        m_blockIOKnown = true;
    }
    return m_blockIO;
}

[[gnu::hot]] void CAudioPluginInternalsBase::EndBlock(std::int32_t samplesCount)
{
    if (m_options.dspLoadMeter)
    {
        StopWatch();
        if (samplesCount > 0 && m_connected)
            UpdateLoad(samplesCount);
    }
    m_processing.Unlock();
    m_activity.Raise();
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

void CAudioPluginInternalsBase::TickMappingCountdowns(std::int32_t samplesCount)
{
    m_midiMapping->TickParamCountdowns(samplesCount);
    if (!m_midiMapping->AreParamCountdownsRunning())
        m_countdownsMayRun.store(false, std::memory_order_relaxed);
}

DSP::CFilterProperties* CAudioPluginInternalsBase::GetBlockParamValuesForAllSlots()
{
    const Lock parameters(m_parametersLock);
    return GatherBlockParamValues();
}

DSP::CFilterProperties* CAudioPluginInternalsBase::GatherBlockParamValues()
{
    if (m_filter == nullptr)
        return nullptr;
    DSP::CFilterProperties& next = m_variations.GetNext();
    bool changed = false;
    // Read before the scan and kept after it: a write that lands during
    // the scan moves the generation past the one kept, so the next call
    // scans again. A slope-limited ramp still on its way needs the scan
    // to move its next value on, with or without writes.
    const std::uint32_t generation = m_inputParamsGeneration.load(std::memory_order_acquire);
    const bool scan = !m_inputParamsScanned || generation != m_scannedGeneration || m_rampMoving;
    if (m_hostInputs != nullptr && scan)
    {
        m_scannedGeneration = generation;
        m_inputParamsScanned = true;
        changed = TakeChangedParams(*m_hostInputs, next);
    }
    // Cleared before the kinds are asked, under the lock their writers hold:
    // a change from now on raises it again.
    if (m_inputObjectsRaised.load(std::memory_order_relaxed))
        m_inputObjectsRaised.store(false, std::memory_order_relaxed);
    changed = GatherChangedItems(m_inputStrings, next, DSP::kFilterStrings,
                                 [](DSP::CFilterProperties& set) -> auto& { return set.GetStringValues(); }) ||
              changed;
    changed = GatherChangedItems(m_inputCurves, next, DSP::kFilterCurves,
                                 [](DSP::CFilterProperties& set) -> auto& { return set.GetCurveValues(); }) ||
              changed;
    changed = GatherChangedItems(m_inputSurfaces, next, DSP::kFilterSurfaces,
                                 [](DSP::CFilterProperties& set) -> auto& { return set.GetSurfaceValues(); }) ||
              changed;
    changed = GatherChangedItems(m_inputCustomProperties, next, DSP::kFilterCustomProperties,
                                 [](DSP::CFilterProperties& set) -> auto& { return set.GetCustomPropertyValues(); }) ||
              changed;
    if (!m_valuesPushed)
    {
        // The whole set is new to the filter.
        FlagAll(next);
        return &next;
    }
    return changed ? &next : nullptr;
}

inline bool CAudioPluginInternalsBase::HasBlockParamWork() const
{
    // What the block alone writes needs no lock: set-ups and the idle
    // updates change it only while they hold the processing lock, as the
    // block does. The rest is written by other threads before they move the
    // generation or raise the flag, both read with acquire order.
    if (!m_hadSamples || !m_valuesPushed || m_rampMoving)
        return true;
    if (m_hostInputs != nullptr && (!m_inputParamsScanned ||
                                    m_inputParamsGeneration.load(std::memory_order_acquire) != m_scannedGeneration))
        return true;
    return m_inputObjectsRaised.load(std::memory_order_acquire) || m_stateRead.load(std::memory_order_relaxed);
}

[[gnu::hot]] const DSP::CFilterPropertiesVariations* CAudioPluginInternalsBase::GetBlockParamValues(
    std::int32_t samplesCount)
{
    // Most blocks find nothing written since the last: they leave the
    // parameters lock, the next set and the input objects alone (each a
    // cache miss of its own on a block after a sleep).
    if (!HasBlockParamWork())
    {
        m_blockVariations = nullptr;
        return nullptr;
    }
    return TakeBlockParamValues(samplesCount);
}

const DSP::CFilterPropertiesVariations* CAudioPluginInternalsBase::TakeBlockParamValues(std::int32_t samplesCount)
{
    const DSP::CFilterPropertiesVariations* result = nullptr;
    if (m_parametersLock.TryLock())
    {
        DSP::CFilterProperties* next = GatherBlockParamValues();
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
                m_rampMoving = m_variations.ComputeVariations(samplesCount, &m_riseLimits, &m_fallLimits);
            }
            else
            {
                // The first block after a setup: the filter sees a jump.
                m_variations.Commit(false);
                m_rampMoving = false;
            }
            result = &m_variations;
        }
        else
        {
            // A ramp on its way always shows as a change: none is left.
            m_rampMoving = false;
        }
        // A plain read first: a state is seldom read, and the exchange would
        // write the flag's line every block.
        if (m_stateRead.load(std::memory_order_relaxed) && m_stateRead.exchange(false) && m_filter != nullptr)
            m_filter->OnInputParamsChanged();
        m_parametersLock.Unlock();
    }
    m_hadSamples = m_hadSamples || samplesCount > 0;
    m_blockVariations = result;
    return result;
}

void CAudioPluginInternalsBase::CommitBlockParamValues()
{
    if (m_blockVariations == nullptr)
        return;
    m_variations.Commit(true);
    m_blockVariations = nullptr;
}

// The refresh's functions are marked hot as the block's are, so they sit
// beside them: a refresh comes every few blocks and finds its own code cold,
// which then costs fewer pages and lines.
[[gnu::hot]] void CAudioPluginInternalsBase::RunOutputUpdate()
{
    if (m_filter == nullptr)
        return;
    m_privateOutputsOwed = false;
    m_outputsPending = !PublishOutputObjects(false, true);
    // Nothing was computed when the outputs lock was busy: the host objects
    // keep their values until the pending outputs are published.
    if (!m_outputsPending)
        CopyHostOutputParams();
}

[[gnu::hot]] bool CAudioPluginInternalsBase::RunBlockOutputUpdate()
{
    if (m_filter == nullptr)
        return true;
    if (m_privateOutputsOwed)
    {
        m_privateOutputsOwed = false;
        CopyPrivateOutputs();
        CopyHostOutputParams();
        return true;
    }
    // Two steps only when the block is short beside the period, so the
    // values still reach their readers at the refresh rate.
    constexpr std::int32_t kStepsRoom = 8;
    const bool staged = m_outputRefreshFlag == &m_outputRefreshCounter && m_blockSamples > 0 &&
                        m_blockSamples <= m_outputRefreshCounter.GetPeriod() / kStepsRoom;
    if (!staged)
    {
        RunOutputUpdate();
        return true;
    }
    const bool published = ReferOutputObjects(false, true);
    // A busy lock computed nothing: the next block tries the whole again.
    m_outputsPending = !published;
    m_privateOutputsOwed = published;
    return !published;
}

[[gnu::hot]] void CAudioPluginInternalsBase::CopyHostOutputParams()
{
    if (m_hostOutputs == nullptr || m_filter == nullptr)
        return;
    // The host objects are looked at only when the filter's values changed,
    // another writer changed a host object since the last look, or some
    // output is automated (each refresh writes it): each object is a cache
    // miss of its own on a block that wakes from a sleep.
    const bool valuesChanged = m_filter->TakeChangedOutputGroups(DSP::kOutputParamsGroup) != 0;
    const std::uint32_t generation = m_hostOutputsGeneration.load(std::memory_order_acquire);
    if (!valuesChanged && m_hostOutputsCopied && generation == m_copiedOutputsGeneration &&
        !m_midiMapping->IsAnyOutputAutomated())
        return;
    m_hostOutputsCopied = true;
    const auto& values = m_filter->GetOutputParamsValues();
    const auto& settings = m_midiController.GetOutputCCSettings();
    const std::int32_t count = std::min(values.GetCount(), m_hostOutputs->GetCount());
    std::uint32_t ownChanges = 0;
    for (std::int32_t i = 0; i < count; ++i)
    {
        const double value = values.GetValue(i);
        DataModel::ICaptureParam& output = *m_hostOutputs->GetAt(i);
        // Most outputs hold still between refreshes. A value the output
        // already holds changes nothing unless the output is automated (its
        // write tells the host, and may begin a gesture); a NaN is always
        // written.
        const double held = output.GetValue();
        if (value == held)
        {
            const IMIDICCSetting* setting = settings.GetAt(i);
            if (setting == nullptr || !setting->IsAutomationEnabled())
                continue;
        }
        output.SetValue(value);
        const double now = output.GetValue();
        if (now != held && !(std::isnan(now) && std::isnan(held)))
            ++ownChanges;
    }
    // The look's own changes moved the generation too. Anything beyond them
    // was another writer during the look: the next refresh looks again.
    const std::uint32_t after = m_hostOutputsGeneration.load(std::memory_order_acquire);
    m_copiedOutputsGeneration = after - generation == ownChanges ? after : generation;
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
    const Core::TScopedLock<CProcessingLock> processing(m_processing);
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
        m_blockIOKnown = false;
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
    m_hostOutputsCopied = false;
    m_privateOutputsOwed = false;
    {
        // The sets were sized again: every value is compared anew.
        const Lock parameters(m_parametersLock);
        m_inputParamsScanned = false;
        m_rampMoving = false;
    }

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
        const Core::TScopedLock<CProcessingLock> processing(m_processing);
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
            // The idle updates refresh the outputs the blocks left.
            m_idleRefreshOwed.store(true);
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
    // Read before the update: a change made during it shows next tick.
    const std::uint32_t generation = m_inputParamsGeneration.load(std::memory_order_acquire);
    if (m_inputsTouched.exchange(false) || generation != m_idleSeenGeneration.load())
        m_idleRefreshOwed.store(true);
    m_idleSeenGeneration.store(generation);
    AfterProcess(static_cast<std::int32_t>(m_sampleRate * 0.05));
    const bool refreshing = m_outputRefreshFlag->IsDue();
    Update();
    if (refreshing && !m_outputsPending)
        m_idleRefreshOwed.store(false);
    m_processing.Unlock();
}

bool CAudioPluginInternalsBase::IdleTimerHasWork() const
{
    // Nothing runs before a set-up and the host connection; while the blocks
    // run or stop, the ticks count the time until the idle updates take over.
    if (!m_prepared || m_guiNotify.load() == nullptr)
        return false;
    if (m_activity.load() || m_processingActive)
        return true;
    return m_idleRefreshOwed.load() || m_outputsPending.load() || m_inputsTouched.load() ||
           m_inputParamsGeneration.load(std::memory_order_acquire) != m_idleSeenGeneration.load();
}

void CAudioPluginInternalsBase::OnPresetTimer()
{
    // Cleared first: MIDI arriving from now on is seen by the next tick.
    m_midiReceived.store(false);
    m_midiMapping->PublishReceivedMessage();
    // Nothing happens while no main thread runs the invoker.
    if (m_options.programChangesOnMainThread)
        m_mainThreadInvoker->InvokeAsync(m_mainThreadWork.Wrap(m_applyPendingCommand), true);
    else
        m_presets->ApplyPendingChanges();
}

void CAudioPluginInternalsBase::OnGUITick()
{
    m_mainThreadWork.Run(m_guiTickWork);
}

// Inside the gate: Shutdown keeps the invoker until the tick ends.
void CAudioPluginInternalsBase::RunGUITick()
{
    if (!m_mainThreadStarted.exchange(true))
        m_mainThreadInvoker->BindToCurrentThread();
    if (m_mainThreadInvoker->HasWindow())
        return;
    if (m_options.customPropertyUpdatesOnMainThread)
        RefreshCustomProperties();
    if (m_options.programChangesOnMainThread)
        ApplyPendingPresetChanges();
}

} // namespace Orvex::Audio::Plugin
