/*
 * Blends two end colours through hue, saturation and value instead of mixing their RGB bytes.
 * SetEnds converts both ends once, and ColorAt then only interpolates and converts back. The
 * constructor sets black and white, which gives a plain grey ramp until other ends are set.
 */
#include "Orvex/Graphics/DataModel/GUIWidgets/CHSVColorScale.h"

#include <algorithm>
#include <cmath>

namespace Orvex::DataModel::GUIWidgets
{

CHSVColorScale::CHSVColorScale()
{
    SetEnds(RGBBytes{0, 0, 0}, RGBBytes{255, 255, 255});
}

CHSVColorScale::HSV CHSVColorScale::FromBytes(const RGBBytes& colour)
{
    const double r = colour.r, g = colour.g, b = colour.b;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    HSV hsv;
    hsv.v = max;
    hsv.s = max > 0.0 ? (max - min) / max : 0.0;
    const double range = max - min;
    if (range <= 0.0)
        return hsv;
    double h = 0.0;
    if (max == r)
        h = (g - b) / range;
    else if (max == g)
        h = 2.0 + (b - r) / range;
    else
        h = 4.0 + (r - g) / range;
    // Only the red branch can go negative: (255, 0, 128) gives about -0.5, which becomes 5.5.
    if (h < 0.0)
        h += 6.0;
    hsv.h = h;
    return hsv;
}

void CHSVColorScale::SetEnds(const RGBBytes& low, const RGBBytes& high)
{
    m_low = FromBytes(low);
    m_high = FromBytes(high);
}

RGBComponents CHSVColorScale::ColorAt(double t) const
{
    const double h = m_low.h + (m_high.h - m_low.h) * t;
    const double s = m_low.s + (m_high.s - m_low.s) * t;
    const double v = (m_low.v + (m_high.v - m_low.v) * t) / 255.0;
    if (s <= 0.0)
        return RGBComponents{v, v, v};
    // The whole part picks the sextant and the fraction f the place within it. From red (h = 0) to
    // blue (h = 4), t = 0.5 gives h = 2 and f = 0, so p and u are 0 and the result is pure green.
    const double sextant = std::floor(h);
    const double f = h - sextant;
    const double p = v * (1.0 - s);
    const double q = v * (1.0 - s * f);
    const double u = v * (1.0 - s * (1.0 - f));
    switch (static_cast<int>(sextant) % 6)
    {
    case 0:
        return RGBComponents{v, u, p};
    case 1:
        return RGBComponents{q, v, p};
    case 2:
        return RGBComponents{p, v, u};
    case 3:
        return RGBComponents{p, q, v};
    case 4:
        return RGBComponents{u, p, v};
    default:
        return RGBComponents{v, p, q};
    }
}

} // namespace Orvex::DataModel::GUIWidgets
