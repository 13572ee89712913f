/*
 * Adds writable overloads to the getters of a read-only property set, so a const reference gets
 * the read-only views and a non-const one gets the writable views, even for plain reading.
 */
#pragma once

#include "Orvex/Audio/DSP/IConstFilterProperties.h"
#include "Orvex/Containers/IValueVector.h"
#include "Orvex/Containers/IVector.h"

namespace Orvex::Audio::DSP
{

// The writable form of a property set.
class IFilterProperties : public virtual IConstFilterProperties
{
public:
    using IConstFilterProperties::GetCurveValues;
    using IConstFilterProperties::GetCustomPropertyValues;
    using IConstFilterProperties::GetDirtyFlags;
    using IConstFilterProperties::GetParamValues;
    using IConstFilterProperties::GetStringValues;
    using IConstFilterProperties::GetSurfaceValues;

    // Overloads declared here would hide the const getters of the base; the using lines above keep
    // both forms callable through this type.
    virtual Containers::IValueVector<double>& GetParamValues() = 0;
    virtual Containers::IValueVector<StringItem*>& GetStringValues() = 0;
    virtual Containers::IValueVector<CurveItem*>& GetCurveValues() = 0;
    virtual Containers::IValueVector<SurfaceItem*>& GetSurfaceValues() = 0;
    virtual Containers::IValueVector<CustomPropertyItem*>& GetCustomPropertyValues() = 0;
    virtual Containers::IVector<Core::IDirty>& GetDirtyFlags(std::int32_t kind) = 0;
};

} // namespace Orvex::Audio::DSP
