#pragma once

#include "Orvex/Core/CStepGrowthStrategy.h"
#include "Orvex/Core/TDynamicVector.h"
#include "Orvex/Core/TEqualOperatorCopier.h"
#include "Orvex/Math/Audio/DSP/Functions/CBiquadGain.h"
#include "Orvex/Math/Audio/DSP/Functions/CMonoQuadGain.h"
#include "Orvex/Math/IFunction.h"
#include "Orvex/Runtime/TypeGUIDs.h"

#include <cstdint>

namespace Orvex::Audio::DSP::Functions
{

// The total linear gain of a chain of biquads, with an optional first-order
// stage for odd filter orders. Each stage carries its own sample rate.
class CFilterCascadeGainResponse : public virtual Math::IFunction
{
public:
    using Stages = Core::TDynamicVector<CBiquadGain, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>;

    // Saved state never holds more stages than this unless every one of them
    // is present, so a corrupt count cannot size the chain.
    static constexpr std::int32_t kMaxUncheckedStages = 1024;

    CFilterCascadeGainResponse() = default;
    CFilterCascadeGainResponse(const CFilterCascadeGainResponse& other) = default;
    CFilterCascadeGainResponse& operator=(const CFilterCascadeGainResponse& other) = default;

    // The product of every stage's gain at x (1 for an empty chain); allocates
    // nothing.
    double Evaluate(double x) const override;
    Math::IFunction* Clone() const override;
    const char* GetClassGUID() const override;
    // The sub-object "biquads" (int "filterCount", stage sub-objects "filter0",
    // "filter1", ...), the bool "useOddStage" and the sub-object "oddFilter".
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    // True when all three parts were read, or on an incremental stream. A stage
    // count is taken as the new size (new stages default, a missing stage keeps
    // its values) when it lies between 0 and kMaxUncheckedStages; a larger
    // count is taken only when every stage it announces is present, and a
    // negative one is refused with the chain unchanged.
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    static const char* GetStaticTypeName() { return "CFilterCascadeGainResponse"; }
    static const char* GetStaticTypeGUID() { return Runtime::GUIDs::Class::CFilterCascadeGainResponse; }

    Stages biquads{};
    bool useOddStage = false;
    CMonoQuadGain oddFilter{};
};

} // namespace Orvex::Audio::DSP::Functions
