#pragma once

#include <cstdint>

namespace Orvex::DataModel::GUIWidgets
{

// A colour as three bytes.
struct RGBBytes
{
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
};

// A colour as three components 0 to 1.
struct RGBComponents
{
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
};

// Maps t in [0, 1] to a colour between a low and a high end.
class I3DColorScale
{
public:
    virtual void SetEnds(const RGBBytes& low, const RGBBytes& high) = 0;
    virtual RGBComponents ColorAt(double t) const = 0;
    virtual ~I3DColorScale() = default;
};

} // namespace Orvex::DataModel::GUIWidgets
