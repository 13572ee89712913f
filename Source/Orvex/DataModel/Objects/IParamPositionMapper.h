#pragma once

namespace Orvex::DataModel::Objects
{

// Turns a parameter value into a normalised position (0 to 1 for values in
// range) and back: controls, links and host automation work in positions, the
// model stores values. Single-threaded like the info that owns it; the
// conversions do not change the object.
class IParamPositionMapper
{
public:
    virtual double ValueToPosition(double value) const = 0;
    virtual double PositionToValue(double position) const = 0;
    // A new mapper with the same settings; the caller owns it.
    virtual IParamPositionMapper* Clone() const = 0;
    virtual ~IParamPositionMapper() = default;
};

} // namespace Orvex::DataModel::Objects
