/*
 * Drives a filter through set-up and then block by block, leaving the signal work to virtual
 * hooks. Set-up resolves the channel counts, prepares the filter, optionally applies default
 * properties and ends with a reset. After that, a block with signal goes through Process, which
 * restarts the tail count, and a silent one through ProcessSilentInput, which either runs the same
 * hooks on empty inputs or only clears the outputs and advances the count. The output getters at
 * the end serve one shared set of empty values.
 */
#include "Orvex/Audio/DSP/CBaseCoreDSPFilter.h"

#include "Orvex/Audio/DSP/CDynamicStringsValues.h"
#include "Orvex/Audio/DSP/CEmptyStreams.h"
#include "Orvex/Audio/DSP/CFilterProperties.h"
#include "Orvex/Audio/DSP/CParamsValues.h"
#include "Orvex/Audio/DSP/FilterProcessData.h"
#include "Orvex/Audio/DSP/IConstFilterPropertiesVariations.h"
#include "Orvex/Audio/DSP/IProcessInfo.h"
#include "Orvex/Audio/MIDI/IConstMIDIEvent.h"
#include "Orvex/Containers/TPointersValueVector.h"
#include "Orvex/Core/CDirty.h"

#include <algorithm>
#include <limits>

namespace Orvex::Audio::DSP
{

namespace
{

using EmptyFlags = CoreUtilities::TDynamicCollection<Core::CDirty, Core::IDirty>;

// The process-wide empty output values, shared by every filter that has none.
// Their count is 0 and stays 0, so sharing them across threads is safe.
struct SharedEmptyValues
{
    CParamsValues params;
    CParamsValues privateParams;
    CDynamicStringsValues strings;
    Containers::TPointersValueVector<const Math::IFunction> curves;
    Containers::TPointersValueVector<const Math::IBinaryFunction> surfaces;
    Containers::TPointersValueVector<const DataModel::Objects::IDynamicPropertyValue> customProperties;
    EmptyFlags stringsChanged;
    EmptyFlags curvesChanged;
    EmptyFlags surfacesChanged;
    EmptyFlags customPropertiesChanged;
};

// The static is built on the first call, and the language makes that initialisation thread-safe.
// The reference is not const because the changed flags are handed out as writable collections.
SharedEmptyValues& GetSharedEmptyValues()
{
    static SharedEmptyValues values;
    return values;
}

} // namespace

void CBaseCoreDSPFilter::SetProcessingSetup(double sampleRate, const ProcessingSetup& setup)
{
    // The previous values are compared with the resolved ones, not with the request: asking for -1
    // inputs and later for 2, with 2 available, counts as no change.
    const double previousRate = m_sampleRate;
    const std::int32_t previousIndex = m_ioConfigIndex;
    const std::int32_t previousInputs = m_inputsCount;
    const std::int32_t previousOutputs = m_outputsCount;
    const std::int32_t previousBlock = m_maxBlockSize;

    // The index must be stored before GetIOConfiguration runs, since the default
    // GetCurrentIOConfigurationIndex reads it.
    m_ioConfigIndex = setup.ioConfigIndex;
    m_inputsCount = setup.inputsCount;
    m_outputsCount = setup.outputsCount;
    const IIOConfiguration* configuration = GetIOConfiguration();
    const std::int32_t available = configuration != nullptr ? configuration->GetInputs().GetCount() : 0;
    const std::int32_t availableOutputs = configuration != nullptr ? configuration->GetOutputs().GetCount() : 0;
    // A negative count asks for all available channels, and a larger one is cut down: with 2
    // available, both -1 and 6 end as 2. Without a configuration the counts cannot exceed 0.
    if (m_inputsCount < 0)
        m_inputsCount = available;
    if (m_outputsCount < 0)
        m_outputsCount = availableOutputs;
    m_inputsCount = std::min(m_inputsCount, available);
    m_outputsCount = std::min(m_outputsCount, availableOutputs);
    m_sampleRate = sampleRate;
    m_maxBlockSize = setup.maxBlockSize;

    // A NaN rate differs from everything, itself included.
    const bool changed = !(m_sampleRate == previousRate) || m_ioConfigIndex != previousIndex ||
                         m_inputsCount != previousInputs || m_outputsCount != previousOutputs ||
                         m_maxBlockSize != previousBlock;
    // The hook runs once the new setup is stored, so it can use the getters, and before the
    // defaults arrive, so they meet a prepared filter.
    PrepareForwarder(setup, changed);

    if (setup.initialize)
    {
        CFilterProperties defaults;
        defaults.LoadDefaults(*this);
        ApplyProperties(defaults);
        defaults.ReleaseItems();
    }
    // Clearing both means that no tail is due until Process has seen a block with samples again.
    m_tailCounter = 0;
    m_active = false;
    Reset();
}

void CBaseCoreDSPFilter::ApplyProperties(const IConstFilterProperties& properties)
{
    // Only parameters are handled here, and only when marked dirty; a filter with other kinds of
    // input has to override this.
    if (IsKindDirty(properties, kFilterParams))
        DoUpdateParams(&properties.GetParamValues());
}

const IIOConfiguration* CBaseCoreDSPFilter::GetIOConfiguration() const
{
    const IProcessInfo* info = GetProcessInfo();
    if (info == nullptr)
        return nullptr;
    const std::int32_t index = GetCurrentIOConfigurationIndex();
    const Containers::IConstVector<IIOConfiguration>& list = info->GetIOConfigurations();
    // An index outside the list, such as the initial -1, selects the process info itself, which is
    // a configuration too.
    if (index >= 0 && index < list.GetCount())
        return list.GetAt(index);
    return info;
}

bool CBaseCoreDSPFilter::NeedsProcessing(const FilterProcessData& data)
{
    const std::int32_t tail = GetTailSize();
    // A negative tail never ends. With a tail of 1000 and blocks of 512, the counter reads 0, 512
    // and 1024 before successive silent blocks, so two are processed and the third is not. A
    // filter that was never active has no tail to play out.
    if (m_active && (tail < 0 || m_tailCounter < tail))
        return true;
    if (WantsSilence())
        return true;
    return data.midiInput != nullptr && ProcessesMIDIWhenSilent() && data.midiInput->GetCount() > 0;
}

// Every block of every filter: hot, with the blocks' other code.
[[gnu::hot]] void CBaseCoreDSPFilter::Process(const FilterProcessData& data)
{
    m_tailCounter = 0;
    // A block without samples still restarts the tail count but does not make an idle filter
    // active.
    m_active = m_active || data.samplesCount > 0;
    // PreProcess takes references, so it needs both stream vectors; DoProcess runs in either case
    // and gets the pointers as they are.
    if (data.inputs != nullptr && data.outputs != nullptr)
        PreProcess(*data.inputs, *data.outputs, data.samplesCount, data.propertyChanges);
    DoProcess(data);
}

// Returns true when the filter really ran, and false when its outputs were only cleared or there
// were none.
bool CBaseCoreDSPFilter::ProcessSilentInput(const FilterProcessData& data)
{
    if (data.outputs == nullptr)
        return false;
    const std::int32_t n = std::max(data.samplesCount, 0);
    if (NeedsProcessing(data))
    {
        // Counted before the hooks run, so GetTailCounter already includes this block while they
        // execute.
        m_tailCounter += n;
        const IIOConfiguration* configuration = GetIOConfiguration();
        // The stream count is that of the configuration, not the clamped m_inputsCount.
        CEmptyStreams empty(configuration != nullptr ? configuration->GetInputs().GetCount() : 0, n);
        PreProcess(empty, *data.outputs, data.samplesCount, data.propertyChanges);
        // The caller's data is const, so a copy carries the replaced input pointer; it stays valid
        // because the empty streams outlive the call.
        FilterProcessData silent = data;
        silent.inputs = &empty;
        DoProcess(silent);
        return true;
    }
    // Even a skipped block applies its current set, lets the filter move on in time and then
    // applies its next set, so parameters are up to date when processing resumes.
    if (data.propertyChanges != nullptr)
        ApplySkippedProperties(data.propertyChanges->GetCurrentProperties());
    SkipSilentSamples(data.samplesCount);
    ClearStreams(*data.outputs, data.samplesCount);
    // The counter stops at the largest value instead of overflowing, as silence may go on without
    // limit.
    const std::int64_t room = std::numeric_limits<std::int64_t>::max() - m_tailCounter;
    m_tailCounter = n > room ? std::numeric_limits<std::int64_t>::max() : m_tailCounter + n;
    if (data.propertyChanges != nullptr)
        ApplySkippedProperties(data.propertyChanges->GetNextProperties());
    return false;
}

void CBaseCoreDSPFilter::ComputeOutputData()
{
    ComputeOutputs();
    PublishOutputs();
}

// Matches an empty list of output parameters. A filter that declares some overrides this getter,
// and the same goes for the other kinds of output below.
const Containers::IConstValueVector<double>& CBaseCoreDSPFilter::GetOutputParamsValues() const
{
    return GetSharedEmptyValues().params;
}

const Containers::IConstValueVector<double>& CBaseCoreDSPFilter::GetPrivateOutputParamsValues() const
{
    return GetSharedEmptyValues().privateParams;
}

const Containers::IConstValueVector<const char*>& CBaseCoreDSPFilter::GetOutputStringsValues() const
{
    return GetSharedEmptyValues().strings;
}

// The flags are writable but shared between filters, which works only because the collection has
// no entries.
ChangedFlags& CBaseCoreDSPFilter::GetOutputStringsChanged()
{
    return GetSharedEmptyValues().stringsChanged;
}

const Containers::IConstValueVector<const Math::IFunction*>& CBaseCoreDSPFilter::GetOutputCurvesValues() const
{
    return GetSharedEmptyValues().curves;
}

ChangedFlags& CBaseCoreDSPFilter::GetOutputCurvesChanged()
{
    return GetSharedEmptyValues().curvesChanged;
}

const Containers::IConstValueVector<const Math::IBinaryFunction*>& CBaseCoreDSPFilter::GetOutputSurfacesValues() const
{
    return GetSharedEmptyValues().surfaces;
}

ChangedFlags& CBaseCoreDSPFilter::GetOutputSurfacesChanged()
{
    return GetSharedEmptyValues().surfacesChanged;
}

const Containers::IConstValueVector<const DataModel::Objects::IDynamicPropertyValue*>& CBaseCoreDSPFilter::
    GetOutputCustomPropertiesValues() const
{
    return GetSharedEmptyValues().customProperties;
}

ChangedFlags& CBaseCoreDSPFilter::GetOutputCustomPropertiesChanged()
{
    return GetSharedEmptyValues().customPropertiesChanged;
}

} // namespace Orvex::Audio::DSP
