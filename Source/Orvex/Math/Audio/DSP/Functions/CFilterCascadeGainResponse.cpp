/*
 * Multiplies the gains of a list of biquads and an optional first-order stage, and saves and
 * restores that chain. Loading hands the list to CStagesReader, which settles its size before any
 * stage is read, then reads the switch and the first-order stage separately. The switch alone
 * decides whether that stage counts; its coefficients are saved either way.
 */
#include "Orvex/Math/Audio/DSP/Functions/CFilterCascadeGainResponse.h"

#include "Orvex/Serialization/CStdContainerNames.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"
#include "Orvex/Serialization/TDynamicVectorDeSerializer.h"
#include "Orvex/Serialization/TVectorDeSerializer.h"
#include "Orvex/Serialization/TVectorSerializer.h"

namespace Orvex::Audio::DSP::Functions
{

namespace
{

constexpr char kStagesName[] = "biquads";
constexpr char kStagePrefix[] = "filter";
constexpr char kUseOddStageName[] = "useOddStage";
constexpr char kOddFilterName[] = "oddFilter";

// Reads the stage list. Counts up to the bound size the chain directly, so a
// stage missing from the data simply stays default; beyond it the generic
// reader checks that the data holds every announced stage before it grows.
class CStagesReader final : public Serialization::IDeSerialize
{
public:
    // Keeps only a pointer, so the list must outlive the reader; DeSerializeFrom below uses it on
    // its own member within one call.
    explicit CStagesReader(CFilterCascadeGainResponse::Stages& stages) : m_stages(&stages) {}

    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override
    {
        using Stages = CFilterCascadeGainResponse::Stages;
        const Serialization::CStdContainerNames names(kStagePrefix);
        std::int32_t count = 0;
        // The count is tested only once it has been read. A missing, negative or too large count
        // goes to the generic reader, and the list is not resized here.
        if (!stream.ReadInt(names.CountName().GetString(), count) || count < 0 ||
            count > CFilterCascadeGainResponse::kMaxUncheckedStages)
            return Serialization::TDynamicVectorDeSerializer<Stages>(*m_stages, kStagePrefix).DeSerializeFrom(stream);
        const std::int32_t previous = m_stages->GetCount();
        m_stages->SetSize(count, true);
        // Only slots that are new get defaults: growing from 2 to 5 resets 2, 3 and 4, while
        // stages 0 and 1 keep their values for an incremental read. When the list shrinks, the
        // loop does not run.
        for (std::int32_t i = previous; i < count; ++i)
            (*m_stages)[i] = CBiquadGain();
        return Serialization::TVectorDeSerializer<Stages>(*m_stages, kStagePrefix).DeSerializeFrom(stream);
    }

private:
    CFilterCascadeGainResponse::Stages* m_stages;
};

} // namespace

double CFilterCascadeGainResponse::Evaluate(double x) const
{
    // 1.0 is the neutral start of the product: gains 0.5 and 0.8 give 0.4. An odd stage switched
    // on with its default coefficients has gain 0 and silences the whole chain.
    double gain = useOddStage ? oddFilter.Evaluate(x) : 1.0;
    const std::int32_t count = biquads.GetCount();
    for (std::int32_t i = 0; i < count; ++i)
        gain *= biquads[i].Evaluate(x);
    return gain;
}

Math::IFunction* CFilterCascadeGainResponse::Clone() const
{
    return new CFilterCascadeGainResponse(*this);
}

const char* CFilterCascadeGainResponse::GetClassGUID() const
{
    return GetStaticTypeGUID();
}

bool CFilterCascadeGainResponse::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    const Serialization::TVectorSerializer<Stages> stages(biquads, kStagePrefix);
    bool result = stream.WriteObject(kStagesName, stages);
    // Each part is written even if an earlier one failed.
    result = stream.WriteBool(kUseOddStageName, useOddStage) && result;
    result = stream.WriteObject(kOddFilterName, oddFilter) && result;
    return result;
}

bool CFilterCascadeGainResponse::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    const bool incremental = stream.IsIncremental();
    CStagesReader stages(biquads);
    bool result = stream.ReadObject(kStagesName, stages);
    if (!stream.ReadBool(kUseOddStageName, useOddStage))
    {
        // On an incremental stream the switch keeps its value, and the false result set below is
        // overridden by the final return.
        if (!incremental)
            useOddStage = false;
        result = false;
    }
    result = stream.ReadObject(kOddFilterName, oddFilter) && result;
    return result || incremental;
}

} // namespace Orvex::Audio::DSP::Functions
