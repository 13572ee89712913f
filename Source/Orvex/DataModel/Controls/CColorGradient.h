#pragma once

#include <cstdint>

namespace Orvex::DataModel::Controls
{

// The colour scale of colour maps: two end colours held as HSV (hue in
// sectors 0 up to 6, saturation 0..1, value 0..255) and interpolated
// linearly in HSV, never across the 6-to-0 hue boundary. Positions are not
// clamped: outside 0..1 the line goes on, and a hue that leaves the six
// sectors leaves the output as it was. Starts black to white.
class CColorGradient
{
public:
    void SetStartColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    void SetEndColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    // Components truncated to bytes.
    void GetColor(double position, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue) const;
    // Components 0..1.
    void GetColorUnit(double position, double& red, double& green, double& blue) const;

private:
    struct SHSV
    {
        double hue = 0.0;
        double saturation = 0.0;
        double value = 0.0;
    };

    static SHSV FromRGB(double red, double green, double blue);
    // Sets the components at a position, the value scaled by the factor;
    // false, leaving them alone, when the hue leaves the six sectors.
    bool Interpolate(double position, double valueScale, double& red, double& green, double& blue) const;

    SHSV m_start;
    SHSV m_end{0.0, 0.0, 255.0};
};

} // namespace Orvex::DataModel::Controls
