#pragma once

#include "Orvex/Audio/DSP/CDynamicParamsValues.h"
#include "Orvex/Audio/DSP/CFilterProperties.h"
#include "Orvex/Audio/DSP/IConstFilterPropertiesVariations.h"
#include "Orvex/CoreUtilities/TDynamicCollection.h"

#include <cstdint>

namespace Orvex::Audio::DSP
{

// Double-buffered property sets for the audio thread: the set in force at the
// start of a block ("current"), the set it moves to ("next") and the per-kind
// variations. Resize and LoadDefaults allocate everything a block needs, so
// ComputeVariations and Commit never allocate. No lock: the owner serialises
// its use.
class CFilterPropertiesVariations : public IConstFilterPropertiesVariations
{
public:
    CFilterPropertiesVariations();
    CFilterPropertiesVariations(const CFilterPropertiesVariations&) = delete;
    CFilterPropertiesVariations& operator=(const CFilterPropertiesVariations&) = delete;

    const IConstFilterProperties& GetCurrentProperties() const override { return *m_current; }
    const IConstFilterProperties& GetNextProperties() const override { return *m_next; }
    const VariationsVector& GetVariations(std::int32_t kind) const override;

    CFilterProperties& GetCurrent() { return *m_current; }
    CFilterProperties& GetNext() { return *m_next; }

    // Sizes both sets to the filter and prepares `vectorsCount` variation
    // vectors per kind (at least one, whatever is asked), then empties the
    // variation collections.
    void Resize(const IFilter& filter, std::int32_t vectorsCount);
    // Both sets take the filter's defaults; the next set's flags are cleared.
    void LoadDefaults(const IFilter& filter, std::int32_t vectorsCount);
    // The per-sample variations of a block of n samples; rise and fall limits
    // (per-sample amounts, 0 = none) may be null. A limited parameter's next
    // value is moved to where the limited ramp ends. True when a limit cut
    // some ramp short, so it still has to move in later blocks. Audio thread.
    bool ComputeVariations(std::int32_t samplesCount, const Containers::IConstValueVector<double>* riseLimits,
                           const Containers::IConstValueVector<double>* fallLimits);
    // Copies the next set's flagged values into the current set and swaps the
    // two; the new next set's flags are cleared, the new current set's only
    // when asked. Audio thread.
    void Commit(bool clearCurrentFlags);
    void ReleaseItems();

private:
    using Variations = CoreUtilities::TDynamicCollection<CDynamicParamsValues, Containers::IConstValueVector<double>,
                                                         VariationsVector>;

    void SizeVariations(std::int32_t vectorsCount);
    // Gives the kind's collection one vector of `count` values; returns it.
    CDynamicParamsValues& OpenVariation(std::int32_t kind, std::int32_t count);

    CFilterProperties m_first;
    CFilterProperties m_second;
    CFilterProperties* m_current;
    CFilterProperties* m_next;
    Variations m_variations[kFilterPropertyKindsCount];
};

} // namespace Orvex::Audio::DSP
