/*
 * Holds one set of a filter's input values: a value vector for each property kind beside a
 * collection of changed flags for that kind. SetCount gives both the same length, so an index
 * means the same item in the values and in the flags. Resize or LoadDefaults has to run first,
 * since a new set has no items. CopyChangedFrom then moves only flagged items from another set and
 * adds their flags here, leaving the source's flags as they are. Everything except the numeric
 * parameters is a reference-counted item, so copying between sets shares the item instead of
 * cloning it.
 */
#include "Orvex/Audio/DSP/CFilterProperties.h"

#include "Orvex/Audio/DSP/IFilter.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/MTRefCountItem.h"
#include "Orvex/Core/OwnedPtr.h"
#include "Orvex/DataModel/Objects/IConstCurveInfo.h"
#include "Orvex/DataModel/Objects/IConstCustomPropertyInfo.h"
#include "Orvex/DataModel/Objects/IConstParamInfo.h"
#include "Orvex/DataModel/Objects/IConstStringInfo.h"
#include "Orvex/DataModel/Objects/IConstSurfaceInfo.h"
#include "Orvex/DataModel/Objects/IDynamicPropertyValue.h"
#include "Orvex/Math/IBinaryFunction.h"
#include "Orvex/Math/IFunction.h"

#include <algorithm>

namespace Orvex::Audio::DSP
{

namespace
{

using Core::MTRefCountItem;
using Core::OwnedPtr;
using DataModel::Objects::IDynamicPropertyValue;

// A kind outside the range falls back to the parameters, so it never indexes outside m_dirty: -1
// gives the parameters' flags and count.
std::int32_t ClampKind(std::int32_t kind)
{
    return kind >= 0 && kind < kFilterPropertyKindsCount ? kind : kFilterParams;
}

// Copies the flagged items of one kind (sharing items); true when any was
// copied.
template <typename T>
bool CopyFlagged(const IConstFilterProperties& source, std::int32_t kind, const Containers::IConstValueVector<T>& from,
                 Containers::IValueVector<T>& to, CFilterProperties::DirtyFlags& flags)
{
    const Containers::IConstVector<Core::IDirty>& sourceFlags = source.GetDirtyFlags(kind);
    // The smallest of the four counts bounds the loop, so sets of different sizes can be combined:
    // with 5 source items and 3 here, only items 0 to 2 are looked at and a flag on item 4 has no
    // effect.
    const std::int32_t count = std::min({sourceFlags.GetCount(), from.GetCount(), to.GetCount(), flags.GetCount()});
    bool copied = false;
    for (std::int32_t i = 0; i < count; ++i)
    {
        const Core::IDirty* flag = sourceFlags.GetAt(i);
        if (flag == nullptr || !flag->IsDirty())
            continue;
        to.SetValue(i, from.GetValue(i));
        // The flag is only ever added, so changes from several copies accumulate here until
        // ClearDirty.
        flags.GetStorage()[i].SetDirty();
        copied = true;
    }
    return copied;
}

// Every slot gets a new shared item owning a copy of its description's
// default (made by `clone`).
template <typename X, typename TInfos, typename TClone>
void FillOwnedDefaults(TSharedItemsVector<const X&>& values, const TInfos& infos, TClone clone)
{
    for (std::int32_t i = 0; i < values.GetCount(); ++i)
    {
        const auto* info = infos.GetAt(i);
        // Without a description the slot keeps the item it had, or stays empty.
        if (info == nullptr)
            continue;
        // The item owns a clone, so the value does not depend on the description staying alive.
        auto* item = new MTRefCountItem<const X&, OwnedPtr<const X>>(clone(*info));
        values.SetValue(i, item);
        // Drops the creator's reference once the vector holds the item. Releasing before SetValue
        // could destroy the item while it is being stored.
        item->Release();
    }
}

} // namespace

bool IsAnyDirty(const IConstFilterProperties& properties)
{
    for (std::int32_t kind = 0; kind < kFilterPropertyKindsCount; ++kind)
        if (IsKindDirty(properties, kind))
            return true;
    return false;
}

// A null flag counts as unchanged, and a kind with no items is never dirty.
bool IsKindDirty(const IConstFilterProperties& properties, std::int32_t kind)
{
    const Containers::IConstVector<Core::IDirty>& flags = properties.GetDirtyFlags(kind);
    for (std::int32_t i = 0; i < flags.GetCount(); ++i)
    {
        const Core::IDirty* flag = flags.GetAt(i);
        if (flag != nullptr && flag->IsDirty())
            return true;
    }
    return false;
}

const Containers::IConstVector<Core::IDirty>& CFilterProperties::GetDirtyFlags(std::int32_t kind) const
{
    return m_dirty[ClampKind(kind)];
}

Containers::IVector<Core::IDirty>& CFilterProperties::GetDirtyFlags(std::int32_t kind)
{
    return m_dirty[ClampKind(kind)];
}

// The flags' count stands for the values' count, because SetCount keeps the two equal.
std::int32_t CFilterProperties::GetCount(std::int32_t kind) const
{
    return m_dirty[ClampKind(kind)].GetCount();
}

void CFilterProperties::SetCount(std::int32_t kind, std::int32_t count)
{
    switch (kind)
    {
    case kFilterParams: m_params.SetCount(count); break;
    case kFilterStrings: m_strings.SetCount(count); break;
    case kFilterCurves: m_curves.SetCount(count); break;
    case kFilterSurfaces: m_surfaces.SetCount(count); break;
    default: m_customProperties.SetCount(count); break;
    }
    auto& storage = m_dirty[kind].GetStorage();
    // The old count has to be read before the resize: only the added flags are cleared, and items
    // that were already flagged stay flagged. Growing from 2 to 5 clears flags 2 to 4.
    const std::int32_t old = storage.GetCount();
    storage.SetSize(count, true);
    for (std::int32_t i = old; i < count; ++i)
        storage[i].ClearDirty();
}

void CFilterProperties::Resize(const IFilter& filter)
{
    SetCount(kFilterParams, filter.GetInputParamsInfos().GetCount());
    SetCount(kFilterStrings, filter.GetInputStringsInfos().GetCount());
    SetCount(kFilterCurves, filter.GetInputCurvesInfos().GetCount());
    SetCount(kFilterSurfaces, filter.GetInputSurfacesInfos().GetCount());
    SetCount(kFilterCustomProperties, filter.GetInputCustomPropertiesInfos().GetCount());
}

void CFilterProperties::LoadDefaults(const IFilter& filter)
{
    // Sizing comes first because the loops below run over this set's own counts.
    Resize(filter);
    const ParamInfos& params = filter.GetInputParamsInfos();
    for (std::int32_t i = 0; i < m_params.GetCount(); ++i)
        if (const auto* info = params.GetAt(i))
            m_params.SetValue(i, info->GetDefault());
    const StringInfos& strings = filter.GetInputStringsInfos();
    for (std::int32_t i = 0; i < m_strings.GetCount(); ++i)
        if (const auto* info = strings.GetAt(i))
        {
            // The item holds the text in a CCharString of its own, and the reference from `new` is
            // released once the vector has the item.
            auto* item = new MTRefCountItem<const char*, Core::CCharString>(info->GetDefault());
            m_strings.SetValue(i, item);
            item->Release();
        }
    FillOwnedDefaults(m_curves, filter.GetInputCurvesInfos(),
                      [](const auto& info) { return info.GetDefaultFunction().Clone(); });
    FillOwnedDefaults(m_surfaces, filter.GetInputSurfacesInfos(),
                      [](const auto& info) { return info.GetDefaultFunction().Clone(); });
    FillOwnedDefaults(m_customProperties, filter.GetInputCustomPropertiesInfos(),
                      [](const auto& info) { return info.GetDefaultValue().Clone(); });
    // Flags every item, including one whose description was null and whose value was therefore
    // left alone, so a following CopyChangedFrom into another set passes on the whole set.
    for (DirtyFlags& flags : m_dirty)
        for (Core::CDirty& flag : flags.GetStorage())
            flag.SetDirty();
}

// The parameters are plain numbers and have nothing to release. The flags are not touched either.
void CFilterProperties::ReleaseItems()
{
    m_strings.ReleaseItems();
    m_curves.ReleaseItems();
    m_surfaces.ReleaseItems();
    m_customProperties.ReleaseItems();
}

void CFilterProperties::ClearDirty()
{
    for (DirtyFlags& flags : m_dirty)
        for (Core::CDirty& flag : flags.GetStorage())
            flag.ClearDirty();
}

bool CFilterProperties::CopyChangedFrom(const IConstFilterProperties& source)
{
    bool copied = CopyFlagged(source, kFilterParams, source.GetParamValues(), GetParamValues(), m_dirty[kFilterParams]);
    // CopyFlagged stands to the left of `||` on purpose. With `copied` first, a changed parameter
    // would short-circuit the expression and the changed strings would never be copied. The calls
    // below keep the same order.
    copied =
        CopyFlagged(source, kFilterStrings, source.GetStringValues(), GetStringValues(), m_dirty[kFilterStrings]) ||
        copied;
    copied =
        CopyFlagged(source, kFilterCurves, source.GetCurveValues(), GetCurveValues(), m_dirty[kFilterCurves]) || copied;
    copied =
        CopyFlagged(source, kFilterSurfaces, source.GetSurfaceValues(), GetSurfaceValues(), m_dirty[kFilterSurfaces]) ||
        copied;
    return CopyFlagged(source, kFilterCustomProperties, source.GetCustomPropertyValues(), GetCustomPropertyValues(),
                       m_dirty[kFilterCustomProperties]) ||
           copied;
}

} // namespace Orvex::Audio::DSP
