#pragma once

#include "Orvex/DataModel/IReverse.h"

#include <cstdint>

namespace Orvex::Core
{
class IEventProvider;
}

namespace Orvex::Math
{
class IFunction;
}

namespace Orvex::DataModel::Objects
{
class IConstParamInfo;
}

namespace Orvex::DataModel::Controls
{

// How one parameter axis maps values to positions 0..1 (what a widget draws or
// measures) and back. GUI thread only. The order of the operations is the
// order of the virtual table that every viewer shares.
class IParamViewerConfig : public virtual IReverse
{
public:
    // The connected description, or null; not owned.
    virtual const Objects::IConstParamInfo* GetParamInfo() const = 0;
    // Both functions are held, never owned; null stands for the identity.
    virtual void SetCurveFunctions(const Math::IFunction* curve, const Math::IFunction* counterpart) = 0;
    // The response curve of a code 0..12; any other code is the identity.
    virtual void SetResponseCurve(std::int32_t code) = 0;
    virtual void SetLogScale(bool logScale) = 0;
    virtual void SetUseParamCurve(bool useParamCurve) = 0;
    // At least 1: a smaller value (or a NaN) stores 1.
    virtual void SetZoom(double zoom) = 0;
    virtual double GetZoom() const = 0;
    virtual void SetOffset(double offset) = 0;
    virtual double GetOffset() const = 0;
    virtual void SetPositionsZoomEnabled(bool enabled) = 0;
    virtual bool IsPositionsZoomEnabled() const = 0;
    virtual void SetPositionsZoomBaseFactor(std::int32_t factor) = 0;
    // -1 for no bound.
    virtual void SetMaxPositionsZoom(std::int32_t maxZoom) = 0;
    // -1 for a continuous axis; 0 stores 1; an integer or boolean description
    // bounds the count by its number of values.
    virtual void SetPositionsCount(std::int32_t count) = 0;
    virtual std::int32_t GetPositionsCount() const = 0;
    // The count times the positions zoom; saturates at the int32 maximum.
    virtual std::int32_t GetTotalPositionsCount() const = 0;
    // Positions visible in the zoomed window.
    virtual double GetZoomedPositionsCount() const = 0;
    virtual void ResetPositionsCount() = 0;
    // 0 without description.
    virtual double GetDefaultPosition(bool clamp) const = 0;
    virtual double GetStartPosition(bool clamp) const = 0;
    virtual double GetEndPosition(bool clamp) const = 0;
    // Never NaN with clamp: clamped results are in 0..1. Without clamp a value
    // outside the zoomed window lies outside 0..1.
    virtual double ValueToPosition(double value, bool clamp) const = 0;
    // 0 without description.
    virtual double PositionToValue(double position) const = 0;
    // After every change of a setting and every re-read of the description.
    virtual Core::IEventProvider& GetChangedEvent() const = 0;
    virtual Core::IEventProvider& GetZoomChangedEvent() const = 0;
    virtual Core::IEventProvider& GetOffsetChangedEvent() const = 0;
    // After a description was connected.
    virtual Core::IEventProvider& GetInfoChangedEvent() const = 0;
};

} // namespace Orvex::DataModel::Controls
