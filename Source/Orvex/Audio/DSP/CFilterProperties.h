#pragma once

#include "Orvex/Audio/DSP/CDynamicParamsValues.h"
#include "Orvex/Audio/DSP/FilterPropertyKind.h"
#include "Orvex/Audio/DSP/IFilterProperties.h"
#include "Orvex/Audio/DSP/TSharedItemsVector.h"
#include "Orvex/Core/CDirty.h"
#include "Orvex/CoreUtilities/TDynamicCollection.h"

#include <cstdint>

namespace Orvex::Audio::DSP
{

class IFilter;

// One complete set of a filter's input values with a changed flag per item;
// the counts of each kind follow the filter's input descriptions. Resize and
// LoadDefaults allocate; the copy and flag operations do not. No lock: the
// owner serialises its use.
class CFilterProperties : public virtual IFilterProperties
{
public:
    using DirtyFlags = CoreUtilities::TDynamicCollection<Core::CDirty, Core::IDirty>;

    CFilterProperties() = default;
    CFilterProperties(const CFilterProperties&) = delete;
    CFilterProperties& operator=(const CFilterProperties&) = delete;

    const Containers::IConstValueVector<double>& GetParamValues() const override { return m_params; }
    const Containers::IConstValueVector<StringItem*>& GetStringValues() const override { return m_strings; }
    const Containers::IConstValueVector<CurveItem*>& GetCurveValues() const override { return m_curves; }
    const Containers::IConstValueVector<SurfaceItem*>& GetSurfaceValues() const override { return m_surfaces; }
    const Containers::IConstValueVector<CustomPropertyItem*>& GetCustomPropertyValues() const override
    {
        return m_customProperties;
    }
    const Containers::IConstVector<Core::IDirty>& GetDirtyFlags(std::int32_t kind) const override;

    Containers::IValueVector<double>& GetParamValues() override { return m_params; }
    Containers::IValueVector<StringItem*>& GetStringValues() override { return m_strings; }
    Containers::IValueVector<CurveItem*>& GetCurveValues() override { return m_curves; }
    Containers::IValueVector<SurfaceItem*>& GetSurfaceValues() override { return m_surfaces; }
    Containers::IValueVector<CustomPropertyItem*>& GetCustomPropertyValues() override { return m_customProperties; }
    Containers::IVector<Core::IDirty>& GetDirtyFlags(std::int32_t kind) override;

    // Item counts of every kind follow the filter's input descriptions; new
    // items are empty, existing ones stay.
    void Resize(const IFilter& filter);
    // Resize, then every item takes its description's default, flagged.
    void LoadDefaults(const IFilter& filter);
    // Releases every shared item; the counts stay.
    void ReleaseItems();
    void ClearDirty();
    // Copies (sharing items) every flagged item of the source below both
    // counts and flags it here; true when anything was copied.
    bool CopyChangedFrom(const IConstFilterProperties& source);
    // The count of items of one kind.
    std::int32_t GetCount(std::int32_t kind) const;

private:
    void SetCount(std::int32_t kind, std::int32_t count);

    CDynamicParamsValues m_params;
    TSharedItemsVector<const char*> m_strings;
    TSharedItemsVector<const Math::IFunction&> m_curves;
    TSharedItemsVector<const Math::IBinaryFunction&> m_surfaces;
    TSharedItemsVector<const DataModel::Objects::IDynamicPropertyValue&> m_customProperties;
    DirtyFlags m_dirty[kFilterPropertyKindsCount];
};

} // namespace Orvex::Audio::DSP
