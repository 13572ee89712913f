#pragma once

#include "Orvex/Containers/IConstValueVector.h"
#include "Orvex/Containers/IConstVector.h"
#include "Orvex/Core/IDirty.h"
#include "Orvex/Core/IRefCountItem.h"

#include <cstdint>

namespace Orvex::Math
{
class IFunction;
class IBinaryFunction;
} // namespace Orvex::Math

namespace Orvex::DataModel::Objects
{
class IDynamicPropertyValue;
}

namespace Orvex::Audio::DSP
{

using StringItem = Core::IRefCountItem<const char*>;
using CurveItem = Core::IRefCountItem<const Math::IFunction&>;
using SurfaceItem = Core::IRefCountItem<const Math::IBinaryFunction&>;
using CustomPropertyItem = Core::IRefCountItem<const DataModel::Objects::IDynamicPropertyValue&>;

// One complete set of a filter's input values with a changed flag per item.
// Object values are shared reference-counted items; an empty slot reads as
// null. Read on the audio thread; no operation allocates.
class IConstFilterProperties
{
public:
    virtual const Containers::IConstValueVector<double>& GetParamValues() const = 0;
    virtual const Containers::IConstValueVector<StringItem*>& GetStringValues() const = 0;
    virtual const Containers::IConstValueVector<CurveItem*>& GetCurveValues() const = 0;
    virtual const Containers::IConstValueVector<SurfaceItem*>& GetSurfaceValues() const = 0;
    virtual const Containers::IConstValueVector<CustomPropertyItem*>& GetCustomPropertyValues() const = 0;
    // One flag per item of the kind (FilterPropertyKind).
    virtual const Containers::IConstVector<Core::IDirty>& GetDirtyFlags(std::int32_t kind) const = 0;
    virtual ~IConstFilterProperties() = default;
};

// Whether any flag of any kind is set.
bool IsAnyDirty(const IConstFilterProperties& properties);
// Whether any flag of that kind is set.
bool IsKindDirty(const IConstFilterProperties& properties, std::int32_t kind);

} // namespace Orvex::Audio::DSP
