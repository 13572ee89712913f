/*
 * Defines the base that filters derive from: a public interface with working defaults, and
 * protected hooks that the base calls at fixed points. SetProcessingSetup must come first, as it
 * resolves the counts and resets the tail state; then each block goes to Process or
 * ProcessSilentInput, both of which end up in DoProcess when there is work to do. Descriptions of
 * inputs and outputs live in collections that derived classes edit through protected accessors and
 * callers read through const getters. Output values are not stored here, so a filter with outputs
 * supplies them by overriding the value getters.
 */
#pragma once

#include "Orvex/Audio/DSP/AudioStreamOperations.h"
#include "Orvex/Audio/DSP/IFilter.h"
#include "Orvex/Audio/DSP/ProcessingSetup.h"
#include "Orvex/CoreUtilities/TDynamicCollection.h"
#include "Orvex/DataModel/Objects/CCurveInfo.h"
#include "Orvex/DataModel/Objects/CCustomPropertyInfo.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/DataModel/Objects/CStringInfo.h"
#include "Orvex/DataModel/Objects/CSurfaceInfo.h"

#include <cstdint>

namespace Orvex::Audio::DSP
{

// The common part of every filter: it stores the setup and clamps the channel
// counts to the selected I/O configuration, counts the tail after the last
// active block, turns silent blocks into processing of empty inputs or cleared
// outputs, and owns the collections that describe the filter's inputs and
// outputs. A concrete filter fills the collections in its constructor and
// overrides the protected hooks. No lock of its own: the plug-in internals
// serialise set-up and processing.
class CBaseCoreDSPFilter : public virtual IFilter
{
public:
    // Holds TInfo elements and presents them as a vector of TItf, which is why the getters below
    // can return the members directly as read-only lists.
    template <typename TInfo, typename TItf>
    using Infos = CoreUtilities::TDynamicCollection<TInfo, TItf, InfoVector<TItf>>;
    using ParamInfoCollection = Infos<DataModel::Objects::CParamInfo, DataModel::Objects::IConstParamInfo>;
    using StringInfoCollection = Infos<DataModel::Objects::CStringInfo, DataModel::Objects::IConstStringInfo>;
    using CurveInfoCollection = Infos<DataModel::Objects::CCurveInfo, DataModel::Objects::IConstCurveInfo>;
    using SurfaceInfoCollection = Infos<DataModel::Objects::CSurfaceInfo, DataModel::Objects::IConstSurfaceInfo>;
    using CustomPropertyInfoCollection =
        Infos<DataModel::Objects::CCustomPropertyInfo, DataModel::Objects::IConstCustomPropertyInfo>;

    CBaseCoreDSPFilter() = default;
    // The copy takes over the tail counter and the active flag along with the setup, so it
    // continues in the middle of a tail until SetProcessingSetup is called on it.
    CBaseCoreDSPFilter(const CBaseCoreDSPFilter& other) = default;
    CBaseCoreDSPFilter& operator=(const CBaseCoreDSPFilter&) = delete;
    ~CBaseCoreDSPFilter() override = default;

    void SetProcessingSetup(double sampleRate, const ProcessingSetup& setup) override;
    // Nothing to do between blocks by default.
    void ProcessIdle() override {}

    const ParamInfos& GetInputParamsInfos() const override { return m_inputParams; }
    const StringInfos& GetInputStringsInfos() const override { return m_inputStrings; }
    const CurveInfos& GetInputCurvesInfos() const override { return m_inputCurves; }
    const SurfaceInfos& GetInputSurfacesInfos() const override { return m_inputSurfaces; }
    const CustomPropertyInfos& GetInputCustomPropertiesInfos() const override { return m_inputCustomProperties; }
    void ApplyProperties(const IConstFilterProperties& properties) override;

    const IIOConfiguration* GetIOConfiguration() const override;
    // In samples; a negative size means a tail without end, so that silent blocks are processed
    // for as long as the filter is active.
    std::int32_t GetTailSize() const override { return m_tailSize; }
    std::int32_t GetLatency() const override { return m_latency; }
    // ProcessSilentInput asks this before it touches the tail counter, so the answer concerns the
    // block about to come.
    bool NeedsProcessing(const FilterProcessData& data) override;
    void Process(const FilterProcessData& data) override;
    bool ProcessSilentInput(const FilterProcessData& data) override;
    void UpdateParams(const Containers::IConstValueVector<double>* values = nullptr) override
    {
        // Null passes straight through, so every DoUpdateParams override has to cope with missing
        // values.
        DoUpdateParams(values);
    }
    bool HandlesBypass(const FilterProcessData&) const override { return false; }
    // Only records the flag. Process does not look at it, so a filter that deals with bypass
    // itself reads IsBypassed and overrides HandlesBypass.
    void SetBypass(bool bypassed) override { m_bypassed = bypassed; }
    bool AddsInputToOutput() const override { return false; }
    bool ProducesMIDIOutput() const override { return false; }
    Serialization::ISerializable* GetInternalState() override { return nullptr; }
    // A derived filter that gives UpdateOutputs work answers true below.
    void UpdateOutputs() override {}
    bool UpdatesOutputs() const override { return false; }
    void OnInputParamsChanged() override {}
    IOutputDataSync* GetOutputChangedFlag() override { return nullptr; }
    // Changes are not followed here: every group may have changed.
    std::uint32_t TakeChangedOutputGroups(std::uint32_t groups) override { return groups; }
    // Runs ComputeOutputs and then PublishOutputs, so results are complete before they are
    // published.
    void ComputeOutputData() override;
    void UpdateOutputData() override {}

    const ParamInfos& GetOutputParamsInfos() const override { return m_outputParams; }
    // This and the other value getters below return an empty collection by default. An override
    // should keep its values in the order and number of the matching infos.
    const Containers::IConstValueVector<double>& GetOutputParamsValues() const override;
    const ParamInfos& GetPrivateOutputParamsInfos() const override { return m_privateOutputParams; }
    const Containers::IConstValueVector<double>& GetPrivateOutputParamsValues() const override;
    const StringInfos& GetOutputStringsInfos() const override { return m_outputStrings; }
    const Containers::IConstValueVector<const char*>& GetOutputStringsValues() const override;
    ChangedFlags& GetOutputStringsChanged() override;
    const CurveInfos& GetOutputCurvesInfos() const override { return m_outputCurves; }
    const Containers::IConstValueVector<const Math::IFunction*>& GetOutputCurvesValues() const override;
    ChangedFlags& GetOutputCurvesChanged() override;
    const SurfaceInfos& GetOutputSurfacesInfos() const override { return m_outputSurfaces; }
    const Containers::IConstValueVector<const Math::IBinaryFunction*>& GetOutputSurfacesValues() const override;
    ChangedFlags& GetOutputSurfacesChanged() override;
    const CustomPropertyInfos& GetOutputCustomPropertiesInfos() const override { return m_outputCustomProperties; }
    const Containers::IConstValueVector<const DataModel::Objects::IDynamicPropertyValue*>&
    GetOutputCustomPropertiesValues() const override;
    ChangedFlags& GetOutputCustomPropertiesChanged() override;

    // A count of 0 and an index of -1 together say that the filter has no extras.
    std::int32_t GetExtraCount() const override { return 0; }
    std::int32_t GetExtraIndex() const override { return -1; }

    double GetSampleRate() const { return m_sampleRate; }
    // The resolved counts after clamping to the configuration, which may be lower than those the
    // setup asked for.
    std::int32_t GetInputsCount() const { return m_inputsCount; }
    std::int32_t GetOutputsCount() const { return m_outputsCount; }
    std::int32_t GetMaxBlockSize() const { return m_maxBlockSize; }
    bool IsBypassed() const { return m_bypassed; }
    // Becomes true with the first non-empty block given to Process and stays so until the next
    // setup. Silent blocks do not set it, and the end of a tail does not clear it.
    bool IsActive() const { return m_active; }
    // Samples of silence since the last call of Process, whether those blocks were processed or
    // skipped.
    std::int64_t GetTailCounter() const { return m_tailCounter; }

protected:
    // The hooks a concrete filter overrides.
    // The block's input parameter values; may be null (UpdateParams without values).
    virtual void DoUpdateParams(const Containers::IConstValueVector<double>* values) { (void)values; }
    // Called in place of DoProcess for a skipped block, so that anything running on time, such as
    // a phase, can advance. The count arrives as the host gave it, not clamped to 0.
    virtual void SkipSilentSamples(std::int32_t samplesCount) { (void)samplesCount; }
    // The property sets of a silent block that is not processed (its current
    // set, then its next one). Audio thread: a filter whose ApplyProperties
    // may wait overrides this with a form that never does.
    virtual void ApplySkippedProperties(const IConstFilterProperties& properties) { ApplyProperties(properties); }
    // These two hooks are called one after the other by ComputeOutputData; the first works out the
    // values and the second makes them visible.
    virtual void ComputeOutputs() {}
    virtual void PublishOutputs() {}
    // An override changes which configuration GetIOConfiguration returns, and with it the limits
    // for the channel counts.
    virtual std::int32_t GetCurrentIOConfigurationIndex() const { return m_ioConfigIndex; }
    // Runs on every setup; `changed` tells whether rate, configuration, channel
    // counts or block size differ from the previous setup.
    virtual void Prepare(const ProcessingSetup& setup, bool changed)
    {
        (void)setup;
        (void)changed;
    }
    // SetProcessingSetup calls this one, not Prepare. It lets an intermediate class put its own
    // step around Prepare; an override that does not call Prepare cuts off the classes below it.
    virtual void PrepareForwarder(const ProcessingSetup& setup, bool changed) { Prepare(setup, changed); }
    // The last step of every setup, after any defaults have been applied, so it may rely on
    // current parameters.
    virtual void Reset() {}
    // For a silent block that still needs work, the inputs are empty streams and the rest of the
    // data is the caller's.
    virtual void DoProcess(const FilterProcessData& data) { (void)data; }
    // True keeps silent blocks going to DoProcess even after the tail, as a filter that generates
    // sound without input requires.
    virtual bool WantsSilence() const { return false; }
    // True lets MIDI events in a silent block trigger processing; a block without events is still
    // skipped once the tail is over.
    virtual bool ProcessesMIDIWhenSilent() const { return false; }
    // Runs just before DoProcess on the same block. Process leaves it out when inputs or outputs
    // are null, so DoProcess must not depend on it in that case.
    virtual void PreProcess(const ConstStreamVector& inputs, StreamVector& outputs, std::int32_t samplesCount,
                            const IConstFilterPropertiesVariations* propertyChanges)
    {
        (void)inputs;
        (void)outputs;
        (void)samplesCount;
        (void)propertyChanges;
    }

    // Takes effect with the next silent block, since NeedsProcessing reads the size anew each
    // time. Raising it from 500 to 2000 after 800 silent samples makes the filter run again, if it
    // was active.
    void SetTailSize(std::int32_t samples) { m_tailSize = samples; }
    void SetLatency(std::int32_t samples) { m_latency = samples; }

    // These accessors return the very collections that the public getters expose, so an edit shows
    // at once to anyone holding such a list; that is why they belong in the constructor.
    ParamInfoCollection& GetEditableInputParams() { return m_inputParams; }
    StringInfoCollection& GetEditableInputStrings() { return m_inputStrings; }
    CurveInfoCollection& GetEditableInputCurves() { return m_inputCurves; }
    SurfaceInfoCollection& GetEditableInputSurfaces() { return m_inputSurfaces; }
    CustomPropertyInfoCollection& GetEditableInputCustomProperties() { return m_inputCustomProperties; }
    // Adding an output here adds only its description; the value getter of the same kind must be
    // overridden as well.
    ParamInfoCollection& GetEditableOutputParams() { return m_outputParams; }
    ParamInfoCollection& GetEditablePrivateOutputParams() { return m_privateOutputParams; }
    StringInfoCollection& GetEditableOutputStrings() { return m_outputStrings; }
    CurveInfoCollection& GetEditableOutputCurves() { return m_outputCurves; }
    SurfaceInfoCollection& GetEditableOutputSurfaces() { return m_outputSurfaces; }
    CustomPropertyInfoCollection& GetEditableOutputCustomProperties() { return m_outputCustomProperties; }

private:
    // Stays 0 until the first setup, so nothing should divide by it before then.
    double m_sampleRate = 0.0;
    std::int32_t m_tailSize = 0;
    std::int32_t m_latency = 0;
    bool m_bypassed = false;
    std::int32_t m_inputsCount = 0;
    std::int32_t m_outputsCount = 0;
    ParamInfoCollection m_inputParams;
    StringInfoCollection m_inputStrings;
    CurveInfoCollection m_inputCurves;
    SurfaceInfoCollection m_inputSurfaces;
    CustomPropertyInfoCollection m_inputCustomProperties;
    ParamInfoCollection m_outputParams;
    ParamInfoCollection m_privateOutputParams;
    StringInfoCollection m_outputStrings;
    CurveInfoCollection m_outputCurves;
    SurfaceInfoCollection m_outputSurfaces;
    CustomPropertyInfoCollection m_outputCustomProperties;
    // Wider than the block counts because it keeps growing through skipped silence: at 48000
    // samples a second, 32 bits would be full after about 12 hours.
    std::int64_t m_tailCounter = 0;
    bool m_active = false;
    // The initial -1 lies outside any list, so GetIOConfiguration falls back to the process info.
    std::int32_t m_ioConfigIndex = -1;
    std::int32_t m_maxBlockSize = 0;
};

} // namespace Orvex::Audio::DSP
