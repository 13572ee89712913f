/*
 * Prepares the ramps that take a filter from its current property set to the next one over a
 * block, and moves on when the block is done. The sizes are set first by Resize or LoadDefaults.
 * For each block the changes are then written and flagged in the next set, ComputeVariations turns
 * them into per-sample steps, and Commit makes the next set current. The flags drive both steps:
 * an unflagged difference between the sets is neither ramped nor copied. An empty variation
 * collection means that nothing of that kind changes in the block.
 */
#include "Orvex/Audio/DSP/CFilterPropertiesVariations.h"

#include "Orvex/Audio/DSP/IFilter.h"

#include <algorithm>
#include <utility>

namespace Orvex::Audio::DSP
{

namespace
{

bool IsFlagged(const IConstFilterProperties& properties, std::int32_t kind, std::int32_t index)
{
    const Core::IDirty* flag = properties.GetDirtyFlags(kind).GetAt(index);
    return flag != nullptr && flag->IsDirty();
}

// Leaves the flags of both sets alone; Commit deals with them after all kinds are copied.
template <typename T>
void CopyFlaggedValues(const IConstFilterProperties& next, std::int32_t kind,
                       const Containers::IConstValueVector<T>& from, Containers::IValueVector<T>& to)
{
    const std::int32_t count = std::min(from.GetCount(), to.GetCount());
    for (std::int32_t i = 0; i < count; ++i)
        if (IsFlagged(next, kind, i))
            to.SetValue(i, from.GetValue(i));
}

} // namespace

// The pointers refer to this object's own members, so a memberwise copy would point into the
// source object.
CFilterPropertiesVariations::CFilterPropertiesVariations() : m_current(&m_first), m_next(&m_second) {}

const VariationsVector& CFilterPropertiesVariations::GetVariations(std::int32_t kind) const
{
    return m_variations[kind >= 0 && kind < kFilterPropertyKindsCount ? kind : kFilterParams];
}

// Must follow the sizing of the sets, as it takes the counts from m_first; both sets are sized
// from the same filter, so these fit m_second too.
void CFilterPropertiesVariations::SizeVariations(std::int32_t vectorsCount)
{
    // The standalone asks for 0 vectors; a block still needs one.
    vectorsCount = std::max(vectorsCount, 1);
    for (std::int32_t kind = 0; kind < kFilterPropertyKindsCount; ++kind)
    {
        auto& storage = m_variations[kind].GetStorage();
        storage.SetSize(vectorsCount, false);
        for (CDynamicParamsValues& vector : storage)
            vector.SetCount(m_first.GetCount(kind));
        // Empties the collection after its vectors have been sized, so that OpenVariation can
        // later take one up again within the prepared storage.
        storage.SetSize(0, false);
    }
}

void CFilterPropertiesVariations::Resize(const IFilter& filter, std::int32_t vectorsCount)
{
    m_first.Resize(filter);
    m_second.Resize(filter);
    SizeVariations(vectorsCount);
}

void CFilterPropertiesVariations::LoadDefaults(const IFilter& filter, std::int32_t vectorsCount)
{
    m_current->LoadDefaults(filter);
    m_next->LoadDefaults(filter);
    // The current set stays fully flagged, while the next one starts with no pending change.
    m_next->ClearDirty();
    SizeVariations(vectorsCount);
}

CDynamicParamsValues& CFilterPropertiesVariations::OpenVariation(std::int32_t kind, std::int32_t count)
{
    auto& storage = m_variations[kind].GetStorage();
    // Old contents are not asked to be kept, so the caller has to write every value of the
    // returned vector.
    storage.SetSize(1, false);
    CDynamicParamsValues& vector = storage[0];
    vector.SetCount(count);
    return vector;
}

bool CFilterPropertiesVariations::ComputeVariations(std::int32_t samplesCount,
                                                    const Containers::IConstValueVector<double>* riseLimits,
                                                    const Containers::IConstValueVector<double>* fallLimits)
{
    // The share of a change made per sample: 100 samples give 0.01. With no samples the step is 0,
    // so no limit applies and the next values stay as set.
    const double step = samplesCount > 0 ? 1.0 / samplesCount : 0.0;
    const std::int32_t paramsCount = m_next->GetCount(kFilterParams);
    CDynamicParamsValues& params = OpenVariation(kFilterParams, paramsCount);
    Containers::IValueVector<double>& nextValues = m_next->GetParamValues();
    const Containers::IConstValueVector<double>& currentValues = m_current->GetParamValues();
    bool anyParam = false;
    bool anyLimited = false;
    for (std::int32_t i = 0; i < paramsCount; ++i)
    {
        if (!IsFlagged(*m_next, kFilterParams, i))
        {
            // The vector is reused between blocks, so an unchanged parameter needs an explicit
            // zero.
            params.SetValue(i, 0.0);
            continue;
        }
        anyParam = true;
        const double current = currentValues.GetValue(i);
        double variation = (nextValues.GetValue(i) - current) * step;
        bool limited = false;
        // Parameters beyond the end of the limits are not limited.
        if (variation > 0.0 && riseLimits != nullptr && i < riseLimits->GetCount())
        {
            const double limit = riseLimits->GetValue(i);
            if (limit != 0.0 && limit < variation)
            {
                variation = limit;
                limited = true;
            }
        }
        else if (variation < 0.0 && fallLimits != nullptr && i < fallLimits->GetCount())
        {
            // Fall limits are positive amounts: a variation of -0.03 with a limit of 0.01 becomes
            // -0.01.
            const double limit = fallLimits->GetValue(i);
            if (limit != 0.0 && -variation > limit)
            {
                variation = -limit;
                limited = true;
            }
        }
        if (limited)
        {
            // Going from 0 to 1 in 100 samples with a rise limit of 0.002 ends at 0.2, which
            // replaces the 1 in the next set. The original target is not kept here, so the caller
            // must set it again for a later block.
            nextValues.SetValue(i, current + samplesCount * variation);
            anyLimited = true;
        }
        params.SetValue(i, variation);
    }
    if (!anyParam)
        m_variations[kFilterParams].GetStorage().SetSize(0, false);

    for (std::int32_t kind = kFilterStrings; kind < kFilterPropertyKindsCount; ++kind)
    {
        const std::int32_t count = m_next->GetCount(kind);
        CDynamicParamsValues& vector = OpenVariation(kind, count);
        bool any = false;
        for (std::int32_t i = 0; i < count; ++i)
        {
            const bool flagged = IsFlagged(*m_next, kind, i);
            // These kinds have no numeric difference, so a changed item gets the plain step, which
            // adds up to 1 over the block.
            vector.SetValue(i, flagged ? step : 0.0);
            any = any || flagged;
        }
        if (!any)
            m_variations[kind].GetStorage().SetSize(0, false);
    }
    return anyLimited;
}

void CFilterPropertiesVariations::Commit(bool clearCurrentFlags)
{
    const CFilterProperties& next = *m_next;
    CFilterProperties& current = *m_current;
    // Copying before the swap leaves both sets with the same values for the changed items;
    // otherwise the new next set would still hold the old ones and a later swap would bring them
    // back.
    CopyFlaggedValues(next, kFilterParams, next.GetParamValues(), current.GetParamValues());
    CopyFlaggedValues(next, kFilterStrings, next.GetStringValues(), current.GetStringValues());
    CopyFlaggedValues(next, kFilterCurves, next.GetCurveValues(), current.GetCurveValues());
    CopyFlaggedValues(next, kFilterSurfaces, next.GetSurfaceValues(), current.GetSurfaceValues());
    CopyFlaggedValues(next, kFilterCustomProperties, next.GetCustomPropertyValues(), current.GetCustomPropertyValues());
    std::swap(m_current, m_next);
    if (clearCurrentFlags)
        m_current->ClearDirty();
    m_next->ClearDirty();
    for (Variations& variations : m_variations)
        variations.GetStorage().SetSize(0, false);
}

// Both sets may share the same items after a Commit, so releasing only one would keep them alive.
void CFilterPropertiesVariations::ReleaseItems()
{
    m_first.ReleaseItems();
    m_second.ReleaseItems();
}

} // namespace Orvex::Audio::DSP
