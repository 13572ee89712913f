#pragma once

#include "Orvex/Graphics/DataModel/GUIWidgets/I3DColorScale.h"

namespace Orvex::DataModel::GUIWidgets
{

// The colour-map rule: both ends held as HSV (value = max, saturation =
// (max - min) / max, hue in sextants 0 to 6, 0 for greys), interpolated
// linearly (never across the 6-to-0 boundary) and turned back into RGB.
class CHSVColorScale final : public I3DColorScale
{
public:
    CHSVColorScale();
    void SetEnds(const RGBBytes& low, const RGBBytes& high) override;
    RGBComponents ColorAt(double t) const override;

private:
    struct HSV
    {
        double h = 0.0; // sextants
        double s = 0.0;
        double v = 0.0; // 0 to 255
    };
    static HSV FromBytes(const RGBBytes& colour);

    HSV m_low;
    HSV m_high;
};

} // namespace Orvex::DataModel::GUIWidgets
