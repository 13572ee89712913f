#pragma once

#include "Orvex/Containers/IConstValueVector.h"
#include "Orvex/Containers/IConstVector.h"
#include "Orvex/Containers/IVector.h"
#include "Orvex/Core/IDirty.h"

#include <cstdint>

namespace Orvex::Math
{
class IFunction;
class IBinaryFunction;
} // namespace Orvex::Math

namespace Orvex::DataModel::Objects
{
class IConstParamInfo;
class IConstStringInfo;
class IConstCurveInfo;
class IConstSurfaceInfo;
class IConstCustomPropertyInfo;
class IDynamicPropertyValue;
} // namespace Orvex::DataModel::Objects

namespace Orvex::Serialization
{
class ISerializable;
}

namespace Orvex::Audio::DSP
{

class IConstFilterProductInfo;
class IConstFilterProperties;
class IConstFilterPropertiesVariations;
class IIOConfiguration;
class IProcessInfo;
class IOutputDataSync;
struct FilterProcessData;
struct ProcessingSetup;

template <typename T>
using InfoVector = Containers::IConstVector<T>;
using ParamInfos = InfoVector<DataModel::Objects::IConstParamInfo>;
using StringInfos = InfoVector<DataModel::Objects::IConstStringInfo>;
using CurveInfos = InfoVector<DataModel::Objects::IConstCurveInfo>;
using SurfaceInfos = InfoVector<DataModel::Objects::IConstSurfaceInfo>;
using CustomPropertyInfos = InfoVector<DataModel::Objects::IConstCustomPropertyInfo>;
using ChangedFlags = Containers::IVector<Core::IDirty>;

// The groups of a filter's outputs that a refresh publishes, as bits.
enum OutputGroup : std::uint32_t
{
    kPrivateOutputsGroup = 1u << 0,
    kOutputStringsGroup = 1u << 1,
    kOutputCurvesGroup = 1u << 2,
    kOutputSurfacesGroup = 1u << 3,
    kOutputCustomPropertiesGroup = 1u << 4,
    // The output parameter values (GetOutputParamsValues), which a refresh
    // copies into the host's output parameters.
    kOutputParamsGroup = 1u << 5,
    kAllOutputGroups = (1u << 6) - 1
};

// Indexes [first, end) of a filter's outputs; first >= end: none.
struct OutputRange
{
    std::int32_t first = 0;
    std::int32_t end = 0;
};

// The DSP filter that the plug-in internals, the bypass manager and the format
// wrappers drive. Threads: Process, ProcessSilentInput and NeedsProcessing run
// on the audio thread and must not allocate, lock or block; the set-up,
// property, output and description calls come from the plug-in internals,
// which serialise them with processing. Returned references live as long as the
// filter.
class IFilter
{
public:
    // A new filter of the same class built from this one; the caller owns it.
    virtual IFilter* Clone() const = 0;
    virtual const IConstFilterProductInfo& GetProductInfo() const = 0;
    virtual void SetProcessingSetup(double sampleRate, const ProcessingSetup& setup) = 0;
    // The host side stopped processing; called outside any block.
    virtual void ProcessIdle() = 0;

    virtual const ParamInfos& GetInputParamsInfos() const = 0;
    virtual const StringInfos& GetInputStringsInfos() const = 0;
    virtual const CurveInfos& GetInputCurvesInfos() const = 0;
    virtual const SurfaceInfos& GetInputSurfacesInfos() const = 0;
    virtual const CustomPropertyInfos& GetInputCustomPropertiesInfos() const = 0;
    // New values for the inputs.
    virtual void ApplyProperties(const IConstFilterProperties& properties) = 0;

    // May be null.
    virtual const IProcessInfo* GetProcessInfo() const = 0;
    // The selected configuration, else the main one; null without a process info.
    virtual const IIOConfiguration* GetIOConfiguration() const = 0;
    // Samples; negative for an endless tail.
    virtual std::int32_t GetTailSize() const = 0;
    virtual std::int32_t GetLatency() const = 0;
    // The most latency the filter can report until its next processing set-up,
    // for the room of its owner's latency-compensated paths; negative: any.
    // Asked in the set-up, off the audio thread.
    virtual std::int32_t GetLatencyBound() const { return -1; }
    // Whether a block with silent inputs still needs processing.
    virtual bool NeedsProcessing(const FilterProcessData& data) = 0;
    virtual void Process(const FilterProcessData& data) = 0;
    // Called instead of Process for a block whose inputs are all silent; true
    // when the filter processed it.
    virtual bool ProcessSilentInput(const FilterProcessData& data) = 0;
    // Null when called with no values.
    virtual void UpdateParams(const Containers::IConstValueVector<double>* values = nullptr) = 0;
    // The filter bypasses itself: the bypass manager hands it every block.
    virtual bool HandlesBypass(const FilterProcessData& data) const = 0;
    virtual void SetBypass(bool bypassed) = 0;
    virtual bool AddsInputToOutput() const = 0;
    virtual bool ProducesMIDIOutput() const = 0;
    // The filter's internal state, saved with the plug-in state; may be null.
    virtual Serialization::ISerializable* GetInternalState() = 0;
    virtual void UpdateOutputs() = 0;
    // Whether UpdateOutputs has work to do: its owner calls it under a lock
    // of its own every block, so an empty one is better not called at all.
    // Asked once, when the owner takes the filter.
    virtual bool UpdatesOutputs() const { return true; }
    virtual void OnInputParamsChanged() = 0;
    // The filter's own output refresh flag, or null.
    virtual IOutputDataSync* GetOutputChangedFlag() = 0;
    virtual void ComputeOutputData() = 0;
    virtual void UpdateOutputData() = 0;
    // Which of `groups` (OutputGroup bits) may have changed since they were
    // last taken; the answered groups are cleared. A refresh reads one flag
    // per group and leaves the groups that did not change unread. Called by
    // the thread that publishes the outputs, any thread; never locks. A
    // filter that does not follow its changes answers every group asked.
    virtual std::uint32_t TakeChangedOutputGroups(std::uint32_t groups) = 0;
    // The private outputs whose values may have changed since they were last
    // taken, the range cleared; asked after the private group's flag was
    // taken, so a value written meanwhile is in this range or the next. A
    // refresh then compares a filter's few changed values, not hundreds.
    // A filter that does not follow them answers all of them.
    virtual OutputRange TakeChangedPrivateOutputs() { return {0, INT32_MAX}; }

    virtual const ParamInfos& GetOutputParamsInfos() const = 0;
    virtual const Containers::IConstValueVector<double>& GetOutputParamsValues() const = 0;
    virtual const ParamInfos& GetPrivateOutputParamsInfos() const = 0;
    virtual const Containers::IConstValueVector<double>& GetPrivateOutputParamsValues() const = 0;
    virtual const StringInfos& GetOutputStringsInfos() const = 0;
    virtual const Containers::IConstValueVector<const char*>& GetOutputStringsValues() const = 0;
    virtual ChangedFlags& GetOutputStringsChanged() = 0;
    virtual const CurveInfos& GetOutputCurvesInfos() const = 0;
    virtual const Containers::IConstValueVector<const Math::IFunction*>& GetOutputCurvesValues() const = 0;
    virtual ChangedFlags& GetOutputCurvesChanged() = 0;
    virtual const SurfaceInfos& GetOutputSurfacesInfos() const = 0;
    virtual const Containers::IConstValueVector<const Math::IBinaryFunction*>& GetOutputSurfacesValues() const = 0;
    virtual ChangedFlags& GetOutputSurfacesChanged() = 0;
    virtual const CustomPropertyInfos& GetOutputCustomPropertiesInfos() const = 0;
    virtual const Containers::IConstValueVector<const DataModel::Objects::IDynamicPropertyValue*>&
    GetOutputCustomPropertiesValues() const = 0;
    virtual ChangedFlags& GetOutputCustomPropertiesChanged() = 0;

    virtual std::int32_t GetExtraCount() const = 0;
    virtual std::int32_t GetExtraIndex() const = 0;
    virtual ~IFilter() = default;
};

} // namespace Orvex::Audio::DSP
