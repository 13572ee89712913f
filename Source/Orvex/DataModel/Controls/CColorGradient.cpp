/*
 * Blends two colours along a line in HSV. The setters convert byte colours once through FromRGB;
 * both getters go through Interpolate, which blends the three components, scales the value and
 * converts back to RGB. They differ in the scale passed in and in the conversion to bytes, and
 * both leave the caller's components untouched when Interpolate refuses the hue.
 */
#include "Orvex/DataModel/Controls/CColorGradient.h"

#include <algorithm>
#include <cmath>

namespace Orvex::DataModel::Controls
{

CColorGradient::SHSV CColorGradient::FromRGB(double red, double green, double blue)
{
    const double max = std::max({red, green, blue});
    const double min = std::min({red, green, blue});
    SHSV hsv;
    // Black has neither hue nor saturation, and leaving here avoids dividing by a maximum of 0.
    if (max <= 0.0)
        return hsv;
    hsv.value = max;
    hsv.saturation = (max - min) / max;
    const double range = max - min;
    if (range <= 0.0)
        return hsv;
    if (red == max)
        hsv.hue = (green - blue) / range;
    else if (green == max)
        hsv.hue = (blue - red) / range + 2.0;
    else
        hsv.hue = (red - green) / range + 4.0;
    // Reds leaning to blue come out negative: 255, 0, 128 gives -128 / 255, about -0.5, which
    // wraps to 5.5.
    if (hsv.hue < 0.0)
        hsv.hue += 6.0;
    return hsv;
}

void CColorGradient::SetStartColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    m_start = FromRGB(red, green, blue);
}

void CColorGradient::SetEndColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    m_end = FromRGB(red, green, blue);
}

bool CColorGradient::Interpolate(double position, double valueScale, double& red, double& green, double& blue) const
{
    const double hue = m_start.hue + (m_end.hue - m_start.hue) * position;
    const double saturation = m_start.saturation + (m_end.saturation - m_start.saturation) * position;
    const double value = (m_start.value + (m_end.value - m_start.value) * position) * valueScale;
    // Grey needs no hue, so a hue outside the sectors is not refused here.
    if (saturation == 0.0)
    {
        red = green = blue = value;
        return true;
    }
    // The smallest component is m, and d is the spread above it: value 200 at saturation 0.25
    // gives m 150 and d 50.
    const double m = (1.0 - saturation) * value;
    const double d = value - m;
    // Truncated towards zero: a hue just below 0 is still sector 0.
    const double sector = std::trunc(hue);
    // Written as a negated range so that NaN is refused too, before the cast to int.
    if (!(sector >= 0.0 && sector <= 5.0))
        return false;
    switch (static_cast<int>(sector))
    {
    case 0: red = value, green = d * hue + m, blue = m; break;
    case 1: red = d * (2.0 - hue) + m, green = value, blue = m; break;
    case 2: red = m, green = value, blue = d * (hue - 2.0) + m; break;
    case 3: red = m, green = d * (4.0 - hue) + m, blue = value; break;
    case 4: red = d * (hue - 4.0) + m, green = m, blue = value; break;
    default: red = value, green = m, blue = d * (6.0 - hue) + m; break;
    }
    return true;
}

void CColorGradient::GetColor(double position, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue) const
{
    double r = 0.0, g = 0.0, b = 0.0;
    if (!Interpolate(position, 1.0, r, g, b))
        return;
    // Saturated into the byte range first: a position outside 0..1 may
    // overshoot, and converting such a double to a byte is undefined.
    const auto toByte = [](double component) {
        return static_cast<std::uint8_t>(std::clamp(std::isnan(component) ? 0.0 : component, 0.0, 255.0));
    };
    red = toByte(r);
    green = toByte(g);
    blue = toByte(b);
}

void CColorGradient::GetColorUnit(double position, double& red, double& green, double& blue) const
{
    Interpolate(position, 1.0 / 255.0, red, green, blue);
}

} // namespace Orvex::DataModel::Controls
